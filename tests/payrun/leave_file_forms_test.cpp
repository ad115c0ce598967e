// The leave file screen and its two option dialogs as the clerk sees and uses them.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "leave_file_fixture.h"
#include "output/forms/TBSOpsies.h"
#include "payrun/forms/TFormConsolidateOptions.h"
#include "payrun/forms/TFormLeaveOptions.h"
#include "payrun/forms/TFormVerlof.h"
#include "payrun/leave_file.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"
#include "when_shown.h"

namespace {

// Opens the leave screen over the payroll of the base fixture. Modal dialogs are handled by code
// registered with whenShown before the click that opens them, since that click does not return
// until the dialog has closed.
class LeaveFileForms : public LeaveFileFixture
{
  protected:
    void SetUp() override
    {
        LeaveFileFixture::SetUp();
        // Stored with Plaas first, so the list in the report dialog can be seen to be sorted.
        PayrollBuilder(payroll()).table("WSPAN.DB", {{{"Werkspan", "Plaas"}}, {{"Werkspan", "Bou"}}});
        // Beskr4 and Beskr6 give the account list two named lines among empty ones. Verlofbal 3
        // and Tarief1 50 are the figures the payout works with.
        setPaysheet(1, {{"Beskr4", "Bonus"}, {"Beskr6", "Leave pay"}, {"Verlofbal", 3}, {"Tarief1", 50.0},
                        {"Verlofink", 1.25}});
        addLeave({leave(1, {2026, 5, 1}, {2026, 5, 31}, {{"Inkrement", 1.25}}),
                  leave(2, {2026, 5, 1}, {2026, 5, 31}, {{"Inkrement", 1}})});
        onPaysheet(1);
    }
    void TearDown() override
    {
        // The form works on the tables of the data module, so it has to go before the base fixture
        // takes that module away.
        form.reset();
        LeaveFileFixture::TearDown();
    }
    TFormVerlof& showForm(const QString& number)
    {
        // The new form is built before the assignment destroys an old one. A test that opens the
        // screen twice resets form first, so that two screens never share the tables.
        form = std::make_unique<TFormVerlof>(printOptions);
        // The number must be handed over before show, because the screen looks it up when it
        // opens.
        form->BStaatNommer = number;
        form->show();
        // Lets the events of showing the window run before a test reads its controls.
        QCoreApplication::processEvents();
        return *form;
    }
    int current() { return formdata.Table16.FieldByName("Nommer").AsInteger(); }

    // Declared before form and so destroyed after it, which keeps it alive as long as the screen
    // that was given it.
    TClientDataSet printOptions;
    std::unique_ptr<TFormVerlof> form;
};

TEST_F(LeaveFileForms, TheScreenShowsItsGridPagesMenuAndThePayoutLinesOfTheCurrentRow)
{
    TFormVerlof& f = showForm("1");
    EXPECT_EQ(f.windowTitle(), "Leave file");
    QStringList titles;
    for (int i = 0; i < f.DBGrid1->ColumnCount(); ++i)
        titles << f.DBGrid1->ColumnTitle(i);
    EXPECT_EQ(titles, QStringList({"Start date", "End date", "Inc", "PL", "UL", "SL", "CL", "AWOL", "Reason for leave",
                                   "Nommer"}));
    EXPECT_EQ(f.DBGrid1->toolTip(), "SEE RIGHTCLICK MENU");
    EXPECT_TRUE(f.DBGrid1->ReadOnly());
    // The grid opens read-only; this menu action is what allows editing.
    f.Redigeer2->trigger();
    EXPECT_FALSE(f.DBGrid1->ReadOnly());
    EXPECT_EQ(f.DBGrid1->dataModel().rowCount(), 1); // employee 1's row only

    QStringList pages;
    for (int i = 0; i < f.PageControl1->count(); ++i)
        pages << f.PageControl1->tabText(i);
    EXPECT_EQ(pages, QStringList({"Consolidate Leave between dates + Summarised Reports between dates",
                                  "Leave Summary + Detailled Leave Report", "MAIN SUMMARY", "Leave Payout"}));
    QStringList menu;
    for (QAction* a : f.MainMenu->actions())
        menu << a->text();
    EXPECT_EQ(menu, QStringList({"Recalc", "Delete", "Print Leave Application"}));
    EXPECT_EQ(f.Leavedetailforcurrentemployee1->text(), "Delete leave detail for current employee");
    EXPECT_EQ(f.Emptyallleavedetailforallemployees1->text(), "Delete leave detail for all employees");
    EXPECT_TRUE(f.BitBtn38->isHidden());
    EXPECT_TRUE(f.BitBtn40->isHidden());
    // These two hints are in Afrikaans although the fixture runs in English, and they are compared
    // as they stand.
    EXPECT_EQ(f.SpeedButton43->toolTip(), "Druk verlof totale tussen die datums hierbo");
    EXPECT_EQ(f.SpeedButton45->toolTip(), "Verlofsyfers word bereken vanaf alle beskikbare rekords.");
    EXPECT_EQ(f.TotalLabels[0]->text(), "Accum.");
    EXPECT_EQ(f.TotalLabels[13]->text(), "Available");
    EXPECT_EQ(f.FactorEdit->text(), "1");
    QStringList accounts;
    for (int i = 0; i < f.AccountBox->count(); ++i)
        accounts << f.AccountBox->itemText(i);
    EXPECT_EQ(accounts, QStringList({"Acc 4: Bonus", "Acc 5: ", "Acc 6: Leave pay", "Acc 7: ", "Acc 8: ", "Acc 9: ",
                                     "Acc 10: "}));
    // Nothing is chosen at first, so a payout cannot go to a line by default.
    EXPECT_EQ(f.AccountBox->currentIndex(), -1);
    EXPECT_EQ(f.PayoutLeaveEdit->text(), "3");
    // Draws each page to an image of its own, numbered from 1.
    for (int page = 0; page < 4; ++page) {
        f.PageControl1->setCurrentIndex(page);
        renderToPng(f, QStringLiteral("leave_file_page%1.png").arg(page + 1));
    }
}

TEST_F(LeaveFileForms, TheScreenOpensOnTheHandedOverNumberAndSearchesOnlyWholeNumbersThatHaveARow)
{
    // Starts on another row, so that ending on employee 3 proves the handed-over number was used.
    onPaysheet(2);
    TFormVerlof& f = showForm("3");
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(f.NaamEdit->text(), "Dube C");
    const struct
    {
        const char* typed;
        int row;
    } cases[] = {{"1", 1}, {"12a", 1}, {"7", 1}, {"", 1}, {" 2", 2}};
    // The cases build on one another: after "1" finds its row, "12a", "7" and the empty text must
    // leave it current. The leading space in " 2" does not stop the search.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        f.Edit1->setText(c.typed);
        EXPECT_EQ(current(), c.row);
    }
    form.reset();
    showForm(QString()); // no number: stays on the row
    EXPECT_EQ(current(), 2);
}

TEST_F(LeaveFileForms, ThePayoutRunsOnlyWhenTheOptionsAreAcceptedAndClosesThePrintOptions)
{
    TFormVerlof& f = showForm("1");
    f.AccountBox->setCurrentIndex(2); // line 6
    f.FactorEdit->setText("9");
    const QStringList before = paysheetLine(6);

    dialogs.expect(Dialogs::Kind::Confirmation, payrun::PayoutQuestion, Dialogs::Answer::Yes);
    // Closing the options ends the payout even though the question was answered with Yes: the line
    // is unchanged and the two May rows are still the whole leave file.
    whenShown<TBSOpsies>([](TBSOpsies& o) { o.reject(); });
    f.BitBtn4->click();
    EXPECT_EQ(paysheetLine(6), before);
    EXPECT_EQ(leaveRows().size(), 2);
    // The print options must be closed again on both ways out, after a cancel here and after a
    // payout below.
    EXPECT_FALSE(printOptions.Active());

    dialogs.expect(Dialogs::Kind::Confirmation, payrun::PayoutQuestion, Dialogs::Answer::Yes);
    whenShown<TBSOpsies>([](TBSOpsies& o) { o.AcceptButton->click(); });
    f.BitBtn4->click();
    // The balance of 3 becomes the quantity, and the rate is the factor times Tarief1, 9 x 50 =
    // 450. Employees 2 and 3 have no balance and get no line.
    EXPECT_EQ(paysheetLine(6), QStringList({"1:3|450|Verlof/Leave", "2:||", "3:||"}));
    EXPECT_EQ(leaveRows().last(), "1 2026/06/01-2026/06/30 /3//// Leave has been paid out");
    EXPECT_FALSE(printOptions.Active());

    f.AccountBox->setCurrentIndex(-1);
    // Without a line the screen gives its message at once, so no answer is queued for the
    // question.
    f.BitBtn4->click();
    EXPECT_EQ(dialogs.texts().last(), payrun::NoPayoutLineMessage);
}

TEST_F(LeaveFileForms, TheConsolidationDialogClosesAfterNoAndAfterYes)
{
    TFormVerlof& f = showForm("1");
    const QStringList before = leaveRows();
    // No comes first, so the rows expected after the loop can only come from the second pass.
    for (const Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Yes}) {
        dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, answer);
        bool closed = false;
        whenShown<TFormConsolidateOptions>([&](TFormConsolidateOptions& o) {
            // The dialog proposes the company's period, June 2026.
            EXPECT_EQ(o.StartDateEdit->date(), QDate(2026, 6, 1));
            o.BitBtn1->click();
            // Noted while the dialog still exists, since it cannot be relied on once the click on
            // the screen returns.
            closed = !o.isVisible();
        });
        f.BitBtn2->click();
        EXPECT_TRUE(closed);
    }
    // Yes: a row per employee for June, the May rows untouched.
    EXPECT_EQ(leaveRows(), before + QStringList({"1 2026/06/01-2026/06/30 0/0/0/0/0/0 Consolidated",
                                                 "2 2026/06/01-2026/06/30 0/0/0/0/0/0 Consolidated",
                                                 "3 2026/06/01-2026/06/30 0/0/0/0/0/0 Consolidated"}));
}

TEST_F(LeaveFileForms, TheLeaveReportDialogPreviewsAllDatesAndPutsTheCompanyDatesBack)
{
    TFormVerlof& f = showForm("1");
    QStringList previewed;
    whenShown<TFormLeaveOptions>([&](TFormLeaveOptions& o) {
        EXPECT_EQ(o.AllDatesCheck->text(), "Print for all Dates");
        EXPECT_EQ(o.AllWorkgroupsCheck->text(), "Print all Workgroups");
        o.AllDatesCheck->setChecked(true);
        o.WorkgroupBox->setCurrentText("Bou");
        // The preview opens from within the click on OK, so its handler has to be registered
        // inside this one and before that click.
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& p) {
            // The texts are copied out before the preview closes; the checks run after both
            // windows are gone.
            previewed = p.document().texts(0);
            p.reject();
        });
        o.BitBtn1->click();
    });
    f.SpeedButton43->click();
    EXPECT_TRUE(previewed.contains("Workgroup :"));
    EXPECT_TRUE(previewed.contains("Bou"));
    // The May row lies outside the company's June period, so the 1.25 shows that the dates were
    // really widened for the report.
    EXPECT_EQ(totals(1), "1.25/0/0/0/0/0"); // the May row counted
    EXPECT_EQ(companyDate("BPerDatum"), "2026/06/01");
    EXPECT_EQ(companyDate("EPerDatum"), "2026/06/30");
}

TEST_F(LeaveFileForms, TheTwoOptionDialogsShowTheirChoices)
{
    showForm("1");
    // Both dialogs are opened with show and not run modally, so they can be inspected side by side
    // without handlers.
    TFormConsolidateOptions consolidate(form.get());
    consolidate.show();
    TFormLeaveOptions report(form->WorkgroupData, form.get());
    report.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(consolidate.BitBtn1->text(), "OK");
    EXPECT_EQ(consolidate.BitBtn2->text(), "Cancel");
    QStringList labels;
    for (QLabel* l : consolidate.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains("From Empolyee"));
    EXPECT_TRUE(labels.contains("To Employee"));
    QStringList groups;
    for (int i = 0; i < report.WorkgroupBox->count(); ++i)
        groups << report.WorkgroupBox->itemText(i);
    // Sorted by name, not in the stored order of Plaas, Bou.
    EXPECT_EQ(groups, QStringList({"Bou", "Plaas"}));
    renderToPng(consolidate, "leave_consolidate_options.png");
    renderToPng(report, "leave_report_options.png");
}

} // namespace
