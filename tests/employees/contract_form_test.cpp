/*
 * Opens the service contract dialog over a payroll with two employees, prints a contract and
 * closes it again. The test follows the shared data module's tables through the dialog's life,
 * open while it is in use and closed after its exit button, and reads the printed text from the
 * preview. What was typed as benefits is checked last, from the employee file itself.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include "employees/forms/TKontrakteForm.h"
#include "payroll_folder_fixture.h"
#include "platform/report/preview_window.h"
#include "platform/system/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/render.h"
#include "when_shown.h"

namespace {

class ContractForm : public PayrollFolderFixture
{
  protected:
    // The data module is registered before a form is built, because the form works on its tables.
    // Both employees have 45 hours at a rate of 20.5, which gives the 922.50 looked for in the
    // contract; the second has no identity number.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        SetFormdata(&formdata);
        TTable people;
        open(people, "AANSTEL.DB");
        for (const auto& [no, name, id] : {std::tuple{1, "Adams A", "7001015009087"}, std::tuple{2, "Botha B", ""}}) {
            people.Append();
            people.FieldByName("Nommer").SetAsInteger(no);
            people.FieldByName("Van & voorletters").SetAsString(name);
            people.FieldByName("ID nommer").SetAsString(id);
            people.FieldByName("Werksure").SetAsFloat(45);
            people.FieldByName("Uurtarief").SetAsFloat(20.5);
            people.Post();
        }
    }
    sys::FixedClock clock{QDate(2026, 12, 27)};
};

TEST_F(ContractForm, OpensItsTablesKeepsTheBenefitsAndPrintsTheContract)
{
    TFormdata& d = formdata;
    {
        TKontrakteForm form;
        form.show();
        EXPECT_EQ(form.windowTitle(), "Dienskontrakte");
        EXPECT_EQ(form.PageControl1->currentIndex(), 0);
        EXPECT_EQ(form.YearEdit->text(), "2026");
        EXPECT_EQ(form.DayEdit->text(), "1ste");
        EXPECT_EQ(form.MonthEdit->text(), "Maart");
        // The test opened none of these tables itself, so finding them active shows that the
        // dialog did.
        for (TTable* t : {&d.Table10, &d.Table30, &d.Table54, &d.Table55, &d.Table56, &d.Table12, &d.Tablemagt})
            EXPECT_TRUE(t->Active()) << t->TableName().toStdString();
        renderToPng(form, "TKontrakteForm.png");
        form.PageControl1->setCurrentIndex(1);
        renderToPng(form, "TKontrakteForm_contracts.png");
        form.PageControl1->setCurrentIndex(0);

        // Typed into the benefits of the first employee, kept when the dialog closes.
        d.Table12.First();
        form.BenefitsMemo->setPlainText("Behuising en vervoer");
        // Hands the typed text on to the field behind the memo, which belongs to the employee the
        // table was just moved to.
        form.BenefitsMemo->UpdateRecord();

        QStringList texts;
        // The handler is registered before the click because the preview appears while click()
        // runs. It takes the first page's texts before closing the window, as the preview is gone
        // once the click returns.
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
            texts = preview.document().texts(0);
            preview.close();
        });
        form.PrintButton->click();
        EXPECT_TRUE(texts.contains("Identity Number : 7001015009087")) << texts.join("|").toStdString();
        EXPECT_TRUE(texts.contains("Commencing on the 1ste day of Maart in the year 2026."));
        EXPECT_TRUE(texts.contains("922.50"));
        EXPECT_TRUE(form.CDS_DienKontrak.IsEmpty()) << "the row goes after the print";
        form.DoneButton->click();
        for (TTable* t : {&d.Table10, &d.Table30, &d.Table54, &d.Table55, &d.Table56, &d.Table12, &d.Tablemagt})
            EXPECT_FALSE(t->Active()) << t->TableName().toStdString();
    }
    // The check uses a new table after the dialog is gone, so it sees what was stored for employee
    // 1 when the dialog closed.
    TTable people;
    open(people, "AANSTEL.DB");
    ASSERT_TRUE(people.Locate("Nommer", {1}));
    EXPECT_EQ(people.FieldByName("Voordele").AsString(), "Behuising en vervoer");
}

} // namespace
