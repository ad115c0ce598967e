/*
 * Drives the monthly ETI form as a user does, over a small payroll built in a temporary folder.
 * One test checks what the form shows when opened, the other goes through preparation, summary,
 * copying a setup and opening the guide. The payroll has to exist before the form, since it opens
 * the tables and sets the data module the program shares. Each question the form will ask is
 * queued with its answer before the click that raises it, and the results are read both from the
 * widgets and from the table files.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include "eti_fixture.h"
#include "platform/ui/render.h"
#include "statutory/forms/TFormETI.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Two monthly periods, March and April 2022, both marked as posted. Employee 2 has no employment
// date and no history, which covers the case of month rows without any figures.
EtiPayroll::Data formPayroll()
{
    EtiPayroll::Data data;
    data.periods = monthlyPeriods(2022, 2, 2);
    data.items = {{{"No", 1}, {"Beskrywing", "Salaris"}, {"ETI", 1}}};
    data.employees = {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"ID nommer", "9001015800085"}},
                      {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}}};
    data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2021, 6, 1)}}};
    // Period 2 is April. The credit on account 1 is pay and the debit on account 24 is ETI, so
    // month 4 of employee 1 later shows Gross 4000 and ETI 1500.
    data.history = {{{"Klok", 1}, {"Periode", 2}, {"Rekening", 1}, {"Krediet", 4000}},
                    {{"Klok", 1}, {"Periode", 2}, {"Rekening", 24}, {"Debiet", 1500}}};
    return data;
}

TEST(EtiForm, PagesInOrderTheHiddenOnesHiddenAndTheMonthSummaryFilled)
{
    QTemporaryDir dir;
    // Declared before the form and therefore destroyed after it: the tables close and the shared
    // data module is cleared once the form is gone.
    EtiPayroll p(dir.path(), formPayroll());
    TestDialogs dialogs;
    TFormETI form;
    form.resize(1500, 600);
    form.show();
    const QStringList pages = {"Procedure / Prosedure vir die Covid19 Periode",
                               "ETI Account Setup",
                               "Pay Periods",
                               "Employees",
                               "Per Period Information",
                               "Personal file summary",
                               "Paysheet file summary",
                               "Summary all Employees",
                               "ETI Corrections and POST ETI",
                               "Report",
                               "PART TIME ETI NOTICE / COVID19 RELIEF NOTICE"};
    ASSERT_EQ(form.PageControl1->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(form.PageControl1->tabText(i), pages[i]);
        // Pages 4 and 6, "Per Period Information" and "Paysheet file summary", stay in the page
        // control but are hidden, so they still count in the indexes of the pages after them.
        EXPECT_EQ(form.PageControl1->isTabVisible(i), i != 4 && i != 6) << i;
    }
    EXPECT_EQ(form.windowTitle(), "ETI Monthly distribution");
    EXPECT_EQ(form.PageControl1->currentWidget(), form.ProcedurePage);
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    EXPECT_FALSE(form.Label3->isVisible());
    for (QWidget* hidden : {static_cast<QWidget*>(form.BitBtn1), static_cast<QWidget*>(form.Button2),
                            static_cast<QWidget*>(form.BitBtn4), static_cast<QWidget*>(form.Button7)})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_FALSE(form.Button4->isEnabled());
    EXPECT_EQ(form.PopupMenu1->actions().size(), 3);
    // The summary table was built without rows; opening the form adds one for each month of the
    // year.
    EXPECT_EQ(p.rowCount("ETImaand.db"), 12);
    // The employment date came from the history.
    EXPECT_EQ(p.employee(1, "Datum indiens").toDate(), QDate(2021, 6, 1));
    renderToPng(form, "TFormETI_procedure.png");
    form.PageControl1->setCurrentWidget(form.EmployeesPage);
    renderToPng(form, "TFormETI_employees.png");
}

TEST(EtiForm, PrepareSummarizeAndTheQuestions)
{
    QTemporaryDir dir;
    EtiPayroll p(dir.path(), formPayroll());
    TestDialogs dialogs;
    TFormETI form;
    form.resize(1500, 600);
    form.show();

    // No to the preparation changes nothing.
    dialogs.expect(Kind::Information, "Prepare ETI data from Period based to Monthly based?", Answer::No);
    // click() runs the handler before it returns, so the answers must be queued beforehand and the
    // tables can be checked straight after.
    form.BitBtn2->click();
    EXPECT_EQ(p.rowCount("ETIReport.db"), 0);

    dialogs.expect(Kind::Information, "Prepare ETI data from Period based to Monthly based?", Answer::Yes);
    dialogs.expect(Kind::Information, "Create new working tables?", Answer::Yes);
    dialogs.expect(Kind::Information, "Preparation completed", Answer::Ok);
    form.BitBtn2->click();
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    EXPECT_FALSE(form.Label3->isVisible());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.PersonalPage);
    // Two employees with 12 month rows each, including the months that have no pay period.
    EXPECT_EQ(p.rowCount("ETIReport.db"), 24);
    EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(p.month(1, 4, "Gross").toDouble(), 4000);
    renderToPng(form, "TFormETI_personal.png");

    dialogs.expect(Kind::Information, "Summarize all employees?", Answer::Yes);
    dialogs.expect(Kind::Information, "Done", Answer::Ok);
    form.BitBtn5->click();
    // No calculation has run, so the calculated total is 0 and the difference is posted less
    // calculated, 1500 - 0. The texts are padded on the left to 12 characters, and the spaces are
    // part of what is compared.
    EXPECT_EQ(form.PostedTotal->text(), "     1500.00");
    EXPECT_EQ(form.CalculatedTotal->text(), "        0.00");
    EXPECT_EQ(form.DifferenceTotal->text(), "     1500.00");
    form.Button1->click();
    EXPECT_EQ(form.CheckPosted->text(), "     1500.00");
    form.PageControl1->setCurrentWidget(form.SummaryPage);
    renderToPng(form, "TFormETI_summary.png");

    // "COPY" to a month that does not follow says so once.
    form.FromBox->setCurrentText("Mar");
    // March to May skips April, so the copy is refused even after the question was answered with
    // Yes.
    form.ToBox->setCurrentText("May");
    dialogs.expect(Kind::Information, "Copy the setup to the following month?", Answer::Yes);
    dialogs.expect(Kind::Information, "Not a following month", Answer::Ok);
    form.BitBtn6->click();

    bool opened = false;
    // Takes the place of the form's own way of opening a document, so that no viewer starts during
    // the test. It returns true to report success and notes whether the expected file name was
    // asked for.
    form.openUrl = [&](const QUrl& url) {
        opened = url.fileName() == "ETIMonthBased.pdf";
        return true;
    };
    // The handler is called directly, as the button itself is hidden on this form.
    form.BitBtn1Click();
    EXPECT_TRUE(opened);
}

} // namespace
