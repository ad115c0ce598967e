/*
 * Opens the period-close warning form over a small payroll and checks what it shows and what its
 * buttons do. The fixture stores one employee marked as not paid and a current period number, and
 * a test adds the period's own row only when it needs one. The form must be constructed after
 * that, because it looks up the dates as it is built.
 */
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "pay_run_fixture.h"
#include "data/globals.h"
#include "payrun/forms/TWaarskuwingForm.h"
#include "platform/ui/render.h"

namespace {

class WarningForm : public PayRun
{
  protected:
    void SetUp() override
    {
        PayRun::SetUp();
        catalogue::createTable(folder, QStringLiteral("PERIODES.DB"));
        fd.Table6.Open();
        // The "Betaal nie" mark is what puts employee 8 in the form's list of people left out.
        paysheet(8, {{"Betaal", "Betaal nie"}});
        // Without a row 4 in Table6 this number leads nowhere, and both dates read "Fout!".
        setField(fd.Tablemagt, "Periode", 4);
    }
    void addPeriod(int no, QDate begin, QDate end)
    {
        fd.Table6.Append();
        fd.Table6.FieldByName("Periodenr").SetAsInteger(no);
        fd.Table6.FieldByName("Begindatum").SetAsDateTime(QDateTime(begin, QTime()));
        fd.Table6.FieldByName("Einddatum").SetAsDateTime(QDateTime(end, QTime()));
        fd.Table6.Post();
    }
};

TEST_F(WarningForm, ThePeriodAndTheEmployeesLeftOutThenItFlashes)
{
    addPeriod(4, QDate(2026, 4, 1), QDate(2026, 4, 30));
    TWaarskuwingForm w;
    renderToPng(w, "period_close_warning.png");
    EXPECT_EQ(w.PeriodEdit->text(), "4");
    EXPECT_EQ(w.BeginEdit->text(), "2026/04/01");
    EXPECT_EQ(w.EndEdit->text(), "2026/04/30");
    ASSERT_EQ(w.NotPaidList->count(), 1);
    EXPECT_EQ(w.NotPaidList->item(0)->text(), "8 P Nel");
    EXPECT_EQ(w.OKButton->text(), "Gaan Voort");
    EXPECT_EQ(w.Panel1->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(w.Timer1->interval(), 300);
    // Calling the tick by hand spares the test a real wait of 300 ms.
    w.Timer1Timer();
    EXPECT_EQ(w.Panel1->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(w.Panel1->palette().color(QPalette::WindowText), QColor(Qt::white));
    w.Timer1Timer();
    EXPECT_EQ(w.Panel1->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(WarningForm, APeriodWithoutItsRowAndTheEnglishTexts)
{
    MainForm()->Eng = true;
    TWaarskuwingForm w;
    EXPECT_EQ(w.BeginEdit->text(), "Fout!");
    EXPECT_EQ(w.EndEdit->text(), "Fout!");
    EXPECT_EQ(w.Panel1->text(), "WARNING");
    EXPECT_EQ(w.OKButton->text(), "OK");
    EXPECT_EQ(w.CancelButton->text(), "Cancel");
    EXPECT_TRUE(w.Label1->text().startsWith("This procedure will do a Period End"));
}

TEST_F(WarningForm, GoOnRunsThePostingCancelDoesNot)
{
    for (bool go : {false, true}) {
        PeriodPosted = true;
        int posted = 0;
        TWaarskuwingForm w;
        // The flag was set to true above, so this shows that constructing the form clears it.
        EXPECT_FALSE(PeriodPosted);
        w.post = [&] {
            ++posted;
            PeriodPosted = true;
        };
        // exec() blocks, so the click is queued first and runs inside its event loop.
        QTimer::singleShot(0, &w, [&] { (go ? w.OKButton : w.CancelButton)->click(); });
        w.exec();
        EXPECT_EQ(posted, go ? 1 : 0);
        EXPECT_EQ(PeriodPosted, go);
    }
    // The last pass leaves this global true, and later tests must not inherit it.
    PeriodPosted = false;
}

} // namespace
