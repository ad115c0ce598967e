/*
 * Runs the summary window in its three modes (current period, main summary and employee summary)
 * and checks its texts, its visible controls and the previews it opens. Each test first prepares
 * tables and company settings through the fixture, then calls showIn, which passes the mode
 * through the global LedgerAccountType and builds the form. The tests then click the form's own
 * buttons and read the results straight from its widgets. Data must be in place before showIn,
 * because the totals are checked as the form stands after opening.
 */
#include <memory>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "data/screens.h"
#include "output/forms/TFormOpsom.h"
#include "platform/report/preview_window.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/render.h"
#include "summary_fixture.h"
#include "when_shown.h"

namespace {

// Owns the form under test, so a test can still read its widgets and datasets after the window has
// closed.
class OpsomForm : public SummaryFixture
{
  protected:
    void TearDown() override
    {
        // The form goes first, while the data set up by the base class is still there.
        form.reset();
        SummaryFixture::TearDown();
    }
    // The returned reference is good until the next showIn or TearDown, since either destroys the
    // form. The mode has to be in the global before the constructor runs.
    TFormOpsom& showIn(int mode)
    {
        LedgerAccountType = mode;
        form = std::make_unique<TFormOpsom>();
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    // The names of the controls among these that the form shows.
    QStringList shown(const QList<QWidget*>& controls) const
    {
        // isVisibleTo asks about visibility relative to the form, and the names come out in the
        // order of the list passed in.
        QStringList out;
        for (QWidget* w : controls)
            if (w->isVisibleTo(form.get()))
                out << w->objectName();
        return out;
    }
    // The expected lists in the tests follow this order, so moving an entry here changes them too.
    QList<QWidget*> modeControls() const
    {
        return {form->SpeedButton1, form->SpeedButton2, form->SpeedButton3, form->DBNavigator1,
                form->Button2,      form->Button1,      form->DatesLabel,   form->DateLabel,
                form->NommerLabel,  form->NaamLabel};
    }
    // The title of the preview a click opens, closed again.
    QString previewTitle(QAbstractButton* button)
    {
        QString title;
        // Registered before the click, so that it is waiting when the preview appears. If no
        // preview has been shown by the time click() returns, the title stays empty.
        whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
            title = preview.document().title;
            preview.close();
        });
        button->click();
        return title;
    }
    // Employees 7 and 8 fall in the range 6 to 8, with 5 just below and 9 just above it. The
    // periods run from 2 to 4, so the 999 posted in period 6 must stay out: employee 7 shows
    // 2500.00 in credits, not 3499.00.
    void employeeRange()
    {
        employees({{{"Nommer", 5}, {"Van & voorletters", "Adams A"}},
                   {{"Nommer", 7}, {"Van & voorletters", "Smith J"}},
                   {{"Nommer", 8}, {"Van & voorletters", "Botha B"}},
                   {{"Nommer", 9}, {"Van & voorletters", "Zulu Z"}}});
        PayrollBuilder(payroll()).table("TRSAKSIE.DB",
                                        {{{"Klok", 7}, {"Rekening", 1}, {"Periode", 3}, {"Krediet", 2500}},
                                         {{"Klok", 7}, {"Rekening", 11}, {"Periode", 3}, {"Debiet", 312.40}},
                                         {{"Klok", 8}, {"Rekening", 1}, {"Periode", 3}, {"Krediet", 1800}},
                                         {{"Klok", 7}, {"Rekening", 1}, {"Periode", 6}, {"Krediet", 999}}});
        // The tests expect Next to lead from 7 to 8. By name the order would differ, as Botha
        // sorts before Smith.
        screens::employeesOnIndex(formdata.Table12, "SNumeries");
        formdata.Table12.Refresh();
        setCompany({{"BPeriode", 2}, {"EPeriode", 4}, {"BKlok", 6}, {"EKlok", 8}});
    }

    std::unique_ptr<TFormOpsom> form;
};

TEST_F(OpsomForm, TheCurrentPeriodModeSumsThePaysheetsAsItOpens)
{
    // Earnings come to 1000 + 500 = 1500 and deductions to 120.50. Employee 1 is left with 1000 -
    // 120.50 = 879.50 and employee 2 with 500, which are the amounts expected from sheetColumn
    // below.
    paysheets({{{"Nommer", 1}, {"earn", 1000}, {"Bedrag1", 120.50}, {"Betaalmetode", "Bankoorplasing"}},
               {{"Nommer", 2}, {"earn", 500}, {"Betaalmetode", "Kontantuitbetaling"}}});
    TFormOpsom& f = showIn(output::CurrentPeriodMode);
    EXPECT_EQ(f.windowTitle(), "Summary of period");
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);
    // Totals are padded on the left to 12 characters, so the leading spaces are part of the
    // expected text.
    EXPECT_EQ(f.Edit1->text(), "      120.50");
    EXPECT_EQ(f.Edit2->text(), "     1500.00");
    EXPECT_EQ(company("FBoodsk"), "    0.0000");
    EXPECT_EQ(sheetColumn("Bedrag"), (QStringList{"1 879.50", "2 500.00"}));
    EXPECT_EQ(shown(modeControls()), (QStringList{"SpeedButton1", "DBNavigator1"}));
    EXPECT_EQ((QStringList{f.DBGrid1->ColumnTitle(0), f.DBGrid1->ColumnTitle(1), f.DBGrid1->ColumnTitle(2),
                           f.DBGrid1->ColumnTitle(3), f.Label1->text(), f.BitBtn1->text()}),
              (QStringList{"No", "Description", "Debit", "Credit", "TOTALS", "Done"}));
    renderToPng(f, "opsom_current_period.png");

    // Escape does not end it; "Done" does, and lets the payroll's name go.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so visibility can be checked at once.
    QApplication::sendEvent(&f, &escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.CDS_StelselNaam.FieldByName("StelselNaam").AsString(), "Plaas");
    f.BitBtn1->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.CDS_StelselNaam.Active());
}

TEST_F(OpsomForm, TheMainSummaryPrintsWhatTheReportOptionsLeft)
{
    setCompany({{"BPeriode", 2}, {"EPeriode", 4}});
    ReportKind = 1;
    TFormOpsom& f = showIn(output::MainSummaryMode);
    EXPECT_EQ(shown(modeControls()), (QStringList{"SpeedButton1", "SpeedButton2", "DBNavigator1"}));
    renderToPng(f, "opsom_main_summary.png");
    EXPECT_EQ(previewTitle(f.SpeedButton2), "MAIN SALARY AND WAGE SUMMARY");
    // The print leaves the mode at 0, so the next form needs it set again, as showIn does.
    EXPECT_EQ(LedgerAccountType, 0);
}

TEST_F(OpsomForm, TheEmployeeModeLeafsThroughTheRangeAndClosesBeyondIt)
{
    employeeRange();
    TFormOpsom& f = showIn(output::EmployeeSummaryMode);
    EXPECT_EQ(f.windowTitle(), "EMPLOYEE SUMMARY");
    EXPECT_EQ(shown(modeControls()), (QStringList{"SpeedButton3", "Button2", "Button1", "DatesLabel",
                                                  "DateLabel", "NommerLabel", "NaamLabel"}));
    EXPECT_EQ((QStringList{f.DatesLabel->text(), f.DateLabel->text(), f.Button2->text(), f.Button1->text()}),
              (QStringList{"DATES", "From 2026/02/01 to 2026/04/30", "Previous", "Next"}));
    // The form opens on 7, the first employee not below BKlok.
    EXPECT_EQ((QStringList{f.NommerLabel->text(), f.NaamLabel->text(), f.Edit1->text(), f.Edit2->text()}),
              (QStringList{"7", "Smith J", "      312.40", "     2500.00"}));
    renderToPng(f, "opsom_employee_summary.png");

    // Employee 8 has no debit rows, so that total must fall back to 0.00 and not keep the 312.40
    // of employee 7.
    f.Button1->click();
    EXPECT_EQ((QStringList{f.NommerLabel->text(), f.NaamLabel->text(), f.Edit1->text(), f.Edit2->text()}),
              (QStringList{"8", "Botha B", "        0.00", "     1800.00"}));
    f.Button2->click();
    EXPECT_EQ(f.NaamLabel->text(), "Smith J");
    f.Button1->click();
    ASSERT_TRUE(f.isVisible());
    f.Button1->click(); // 9 is above EKlok
    EXPECT_FALSE(f.isVisible());

    // Previous from the first employee of the range: 5 is below BKlok.
    TFormOpsom& again = showIn(output::EmployeeSummaryMode);
    // A new form starts at the beginning of the range again, although the last one had moved past
    // its end. `f` is no longer valid here.
    EXPECT_EQ(again.NaamLabel->text(), "Smith J");
    again.Button2->click();
    EXPECT_FALSE(again.isVisible());
}

TEST_F(OpsomForm, TheEmployeeSummaryPrintsTheShownEmployee)
{
    employeeRange();
    // The language is chosen before the form is built, as its title is checked right after
    // opening.
    MainForm()->Eng = false;
    TFormOpsom& f = showIn(output::EmployeeSummaryMode);
    EXPECT_EQ(f.windowTitle(), "WERKNEMER OPSOMMING");
    // The expected text is 30 characters long and ends in "04/3"; the English one in the test
    // above has 29 and is whole.
    EXPECT_EQ(f.DateLabel->text(), "Vanaf 2026/02/01 tot 2026/04/3");
    EXPECT_EQ(f.Label1->text(), "TOTALS") << "the window's own texts are English in either language";
    // The report title is expected in English here, although the window title is in Afrikaans.
    EXPECT_EQ(previewTitle(f.SpeedButton3), "EMPLOYEE SALARY/WAGE SUMMARY");
    EXPECT_EQ(LedgerAccountType, 0);
    EXPECT_TRUE(f.isVisible());
}

} // namespace
