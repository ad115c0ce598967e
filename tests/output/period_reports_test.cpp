/*
 * Tests the period reports from the options dialog through to the stored amounts and the printed
 * pages. The fixture writes a small history whose rows outside the span or range would change the
 * totals if they were let in, and stores the limits in the company record, from which the reports
 * take them. A test either calls the report functions directly or clicks Generate, with a
 * whenShown callback waiting to inspect and close the window that opens. Several tests then check
 * that shared tables such as Table12 are left unfiltered, because the next report works on the
 * same ones.
 */
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "data/screens.h"
#include "output/forms/TFormOpsom.h"
#include "output/forms/TFormOpsomRek.h"
#include "output/forms/TFormdetail.h"
#include "output/forms/TFormkrit.h"
#include "output/forms/output_screens.h"
#include "app/command_access.h"
#include "output/period_reports.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/table/client_dataset.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/render.h"
#include "summary_fixture.h"
#include "when_shown.h"

namespace {

// Employees 5, 7, 8, 9 and 12 with three posted periods of history (2 to 4) and rows of periods
// 1 and 5 on either side; the company's span is periods 2 to 3, its range employees 6 to 8.
class PeriodReports : public SummaryFixture
{
  protected:
    void SetUp() override
    {
        SummaryFixture::SetUp();
        employees({{{"Nommer", 5}, {"Van & voorletters", "Adams A"}},
                   {{"Nommer", 7}, {"Van & voorletters", "Smith J"}, {"ID nommer", "8001015009087"},
                    {"Verwysing", "old ref"}, {"Verw12", "POL-7"}},
                   {{"Nommer", 8}, {"Van & voorletters", "Botha B"}, {"Verwysing", "keep"}, {"Verw12", "POL-8"}},
                   {{"Nommer", 9}, {"Van & voorletters", "Zulu Z"}},
                   {{"Nommer", 12}, {"Van & voorletters", "Twaalf T"}}});
        QList<Row> rows;
        // The period doubles as the month of the date, so period 2 is dated 25 February 2026.
        const auto add = [&](int klok, int item, int period, double debit, double credit, double qty = 0) {
            rows << Row{{"Klok", klok},       {"Rekening", item},  {"Periode", period},
                        {"Debiet", debit},    {"Krediet", credit}, {"Hoev", qty},
                        {"Datum", QDate(2026, period, 25)}, {"Verwysing", "GEGENEREER"}};
        };
        for (int period = 1; period <= 5; ++period) {
            // Employee 7's earning grows with the period, 1000, 2000 and so on, so including a
            // wrong period shows up in the total. Over periods 2 and 3 it is 5000.
            add(7, 1, period, 0, 1000 * period, 160);
            add(8, 1, period, 0, 500, 80);
            add(7, 12, period, 100, 0);
            add(8, 12, period, 50, 0);
            add(7, 23, period, 230.5, 0);
        }
        add(7, 1, 2, 25, 0); // a correction on the earning side
        // Half a cent for employee 8, to test rounding: the stored amount reads as 0.01, while the
        // account summary prints no row for it.
        add(8, 23, 3, 0.005, 0);
        PayrollBuilder(payroll()).table("TRSAKSIE.DB", rows);
        screens::employeesOnIndex(formdata.Table12, "SNumeries");
        formdata.Table12.Refresh();
        // No employee has number 6, so the lower bound lies between existing numbers, while 8 is
        // an exact upper bound that must be included.
        setCompany({{"BPeriode", 2}, {"EPeriode", 3}, {"BKlok", 6}, {"EKlok", 8}, {"BRek", 1}, {"ERek", 12}});
    }
    void TearDown() override
    {
        // The dialog works on the fixture's data, so it has to go before the base takes that down.
        dialog.reset();
        SummaryFixture::TearDown();
    }
    TFormkrit& options(int kind)
    {
        // ReportKind is a global and must be set before the dialog is built. The returned
        // reference lasts until the next call of options(), which replaces the dialog.
        ReportKind = kind;
        dialog = std::make_unique<TFormkrit>();
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    // Each printed row's cells joined by blanks.
    static QStringList rows(const rpt::Document& doc)
    {
        QStringList out;
        for (const rpt::DataRow& r : doc.dataRows)
            out << r.cells.join(' ').simplified();
        return out;
    }
    static QString allText(const rpt::Document& doc)
    {
        QStringList out;
        for (int p = 0; p < doc.pageCount(); ++p)
            out << doc.texts(p);
        return out.join('|');
    }
    // The first page as an image among the artifacts, to look at.
    static void pagePng(const rpt::Document& doc, const QString& name)
    {
        const double dots = 4;
        QImage image(int(doc.page.width * dots), int(doc.page.height * dots), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the paper has to be painted white before the
        // page is drawn at 4 pixels per page unit.
        image.fill(Qt::white);
        QPainter painter(&image);
        rpt::PagePainter(doc).paint(painter, 0, dots);
        painter.end();
        QDir().mkpath(QStringLiteral(VL_ARTIFACTS));
        image.save(QDir(QStringLiteral(VL_ARTIFACTS)).filePath(name));
    }
    output::ReportHeading heading() { return output::reportHeading(formdata, "Plaas"); }
    QVariant companyValue(const char* field) const
    {
        // Opens the table afresh instead of asking formdata, so a test sees what was stored and
        // not what a form has in its buffer.
        TTable t;
        open(t, "FIRMA.DB");
        return t.FieldByName(field).AsVariant();
    }
    // "Nommer Bedrag Verwysing" of every employee.
    QStringList employeeAmounts() const
    {
        TTable t;
        open(t, "AANSTEL.DB");
        // The index puts the employees in number order, which the expected lists rely on.
        t.SetIndexName("Numeries");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(t.FieldByName("Nommer").AsInteger())
                       .arg(money(t.FieldByName("Bedrag").AsFloat()), t.FieldByName("Verwysing").AsString())
                       .trimmed();
        return out;
    }
    std::unique_ptr<TFormkrit> dialog;
};

TEST_F(PeriodReports, TheDialogEnablesTheGroupsTheReportUses)
{
    // The flags say which groups are enabled for a kind. Kind 3 takes a range of accounts, so both
    // ends are open; kind 4 reports on one account, so only the first is, along with the choice of
    // another line.
    struct Case
    {
        int kind;
        bool employees, firstAccount, lastAccount, useOther;
    };
    const Case cases[] = {{1, false, false, false, false}, {2, true, false, false, false},
                          {3, true, true, true, false},    {4, true, true, false, true},
                          {5, true, false, false, false},  {6, false, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TFormkrit& f = options(c.kind);
        EXPECT_EQ(f.windowTitle(), "Report options");
        EXPECT_TRUE(f.FirstPeriod->isEnabled());
        EXPECT_TRUE(f.LastPeriod->isEnabled());
        EXPECT_EQ(f.FirstEmployee->isEnabled(), c.employees);
        EXPECT_EQ(f.LastSearch->isEnabled(), c.employees);
        EXPECT_EQ(f.FirstAccount->isEnabled(), c.firstAccount);
        EXPECT_EQ(f.LastAccount->isEnabled(), c.lastAccount);
        EXPECT_EQ(f.UseOtherCheck->isEnabled(), c.useOther);
        // A disabled field must also look disabled: silver appears in its style exactly when the
        // report does not use it.
        EXPECT_EQ(f.FirstEmployee->styleSheet().contains("silver"), !c.employees);
        EXPECT_EQ(f.LastAccount->styleSheet().contains("silver"), !c.lastAccount);
        if (c.kind == 4)
            renderToPng(f, "report_options_per_account.png");
    }
    EXPECT_EQ((QStringList{dialog->PeriodGroup->title(), dialog->EmployeeGroup->title(), dialog->AccountGroup->title(),
                           dialog->GenerateButton->text(), dialog->DoneButton->text(), dialog->OtherLines->itemText(2)}),
              (QStringList{" Periods ", " Employees ", " Accounts ", "Generate", "Done", "23 - Medical Tax Credit"}));
}

TEST_F(PeriodReports, LeavingThePeriodBoxesStoresTheirDates)
{
    TFormkrit& f = options(1);
    // The exit handlers are called directly, without moving the focus. The span of 2 to 3 becomes
    // the first day of period 2 and the last day of period 3.
    f.FirstPeriodExit();
    f.LastPeriodExit();
    EXPECT_EQ(companyValue("BPerDatum").toDate(), QDate(2026, 2, 1));
    EXPECT_EQ(companyValue("EPerDatum").toDate(), QDate(2026, 3, 31));
}

TEST_F(PeriodReports, ASearchBoxTakesAWholeNumberOnly)
{
    TFormkrit& f = options(2);
    QTest::keyClicks(f.FirstSearch, "12");
    EXPECT_EQ(companyValue("BKlok").toInt(), 12);
    EXPECT_TRUE(f.FirstEmployee->currentText().startsWith("12")) << f.FirstEmployee->currentText().toStdString();
    QTest::keyClicks(f.LastSearch, "9");
    EXPECT_EQ(companyValue("EKlok").toInt(), 9);
    // The box now holds "9a", which is not a whole number, so the last valid value has to stay in
    // the company record.
    QTest::keyClicks(f.LastSearch, "a"); // "9a"
    EXPECT_EQ(companyValue("EKlok").toInt(), 9);
    f.FirstSearch->clear();
    // The first two keys already give 12, and the letter after them must neither clear nor change
    // it.
    QTest::keyClicks(f.FirstSearch, "12a");
    EXPECT_EQ(companyValue("BKlok").toInt(), 12);
}

TEST_F(PeriodReports, TheMainSummarySumsEachItemOverTheSpanOnly)
{
    TFormkrit& f = options(1);
    QStringList totals;
    // Starts as true so that the check below fails if the form never appears and the callback does
    // not run.
    bool firstButtonShown = true;
    // The callback is registered before the click that brings up the form. It copies out what the
    // assertions need, because the form is closed by the time they run.
    whenShown<TFormOpsom>([&](TFormOpsom& opsom) {
        totals << opsom.Edit1->text() << opsom.Edit2->text();
        firstButtonShown = opsom.SpeedButton1->isVisibleTo(&opsom);
        renderToPng(opsom, "report_main_summary.png");
        opsom.close();
    });
    f.GenerateButton->click();
    // Periods 2 and 3: item 1 = 2000 + 3000 + 2 x 500 credit and 25 debit; item 12 = 2 x 150.
    EXPECT_EQ(items(), (QStringList{"1 25.00 6000.00", "12 300.00 0.00"}));
    // The totals add up the two item lines: debit 25 + 300 = 325 and credit 6000. The leading
    // blanks are part of the text, as the amounts are padded to a fixed width.
    EXPECT_EQ(totals, (QStringList{"      325.00", "     6000.00"}));
    EXPECT_FALSE(firstButtonShown);
    EXPECT_FALSE(f.CDS_Dates.Active());
}

TEST_F(PeriodReports, TheDetailedReportFillsItsWorkTablesAtEveryActivation)
{
    // Two accounts and two employees, so a full fill gives 2 x 2 = 4 account rows.
    setCompany({{"BRek", 1}, {"ERek", 2}, {"BKlok", 7}, {"EKlok", 8}});
    TFormdetail form;
    form.show();
    QCoreApplication::processEvents();
    QStringList people, accounts;
    for (formdata.Table22.First(); !formdata.Table22.Eof(); formdata.Table22.Next()) {
        people << formdata.Table22.FieldByName("Nommer").AsString() + ' ' + formdata.Table22.FieldByName("Naam").AsString();
        // Table23 follows the current row of Table22, so this inner loop sees the accounts of one
        // employee and starts over for the next.
        for (formdata.Table23.First(); !formdata.Table23.Eof(); formdata.Table23.Next())
            accounts << formdata.Table23.FieldByName("Nommer").AsString() + '/' +
                            formdata.Table23.FieldByName("Rekening").AsString() + ' ' +
                            formdata.Table23.FieldByName("Beskrywing").AsString();
    }
    EXPECT_EQ(people, (QStringList{"7 Smith J", "8 Botha B"}));
    ASSERT_EQ(accounts.size(), 4);
    EXPECT_TRUE(accounts[0].startsWith("7/1 ")) << accounts[0].toStdString();
    EXPECT_TRUE(accounts[3].startsWith("8/2 ")) << accounts[3].toStdString();

    // A second activation starts at the first employee again, the tables filled afresh.
    formdata.Table22.Last();
    // The cursor was moved to employee 8 first, otherwise a return to 7 would prove nothing. A
    // count still at 2 shows that the refill replaced the rows and did not add to them.
    form.FormActivate();
    EXPECT_EQ(formdata.Table22.FieldByName("Nommer").AsInteger(), 7);
    EXPECT_EQ(formdata.Table22.RecordCount(), 2);

    // Employee 7, account 1: periods 2 and 3.
    EXPECT_EQ(formdata.Table24.RecordCount(), 3);
    form.TotalsClick();
    // Credit 2000 + 3000 = 5000 less debit 25 gives 4975 net. The quantity is 2 x 160 = 320, as
    // the correction carries none.
    EXPECT_EQ((QStringList{form.DebitTotal->text(), form.CreditTotal->text(), form.NetTotal->text(),
                           form.QuantityTotal->text()}),
              (QStringList{"       25.00", "     5000.00", "     4975.00", "      320.00"}));
    renderToPng(form, "detailed_report_form.png");

    // The report is built while the form is still open, since closing it also closes Table22.
    const rpt::Document doc = output::detailedReport(formdata, heading());
    EXPECT_TRUE(doc.page.landscape());
    pagePng(doc, "detailed_report_page.png");
    const QString text = allText(doc);
    for (const char* t : {"DETAILED REPORT OF EARNINGS AND DEDUCTIONS", "Plaas Boerdery", "Date : From :", "2026/02/01",
                          "2026/03/31", "Smith J", "Account :", "Period", "Updated", "Total :", "Printed : "})
        EXPECT_TRUE(text.contains(QLatin1String(t))) << t;
    // The history rows under account 1 of employee 7, and none of account 2.
    EXPECT_EQ(std::count_if(doc.dataRows.begin(), doc.dataRows.end(),
                            [](const rpt::DataRow& r) { return r.cells.value(0) == "2" || r.cells.value(0) == "3"; }),
              3);
    form.close();
    EXPECT_FALSE(formdata.Table22.Active());
}

TEST_F(PeriodReports, TheSummaryPerAccountTakesEachAccountsOwnSide)
{
    // The amounts list all five employees as stored, including those out of range, which must read
    // 0.00. The printed list holds just the rows that reach the page, so the two can differ, as
    // for employee 8 with half a cent.
    struct Case
    {
        int brek;
        bool useOther;
        QStringList amounts; // employees 5, 7, 8, 9, 12
        QString total;
        QStringList printed;
        QString printedTotal; // of the printed rows
    };
    const Case cases[] = {
        // An earning: credit less debit; Verwysing as it was.
        {1, false, {"5 0.00", "7 4975.00 old ref", "8 1000.00 keep", "9 0.00", "12 0.00"}, "      5975.00",
         {"7 Smith J 8001015009087 old ref 4,975.00", "8 Botha B keep 1,000.00"}, "5,975.00"},
        // The medical tax credit is a debit line, positive whatever BRek holds; 0.005 is not
        // printed but is in the total.
        {5, true, {"5 0.00", "7 461.00 old ref", "8 0.01 keep", "9 0.00", "12 0.00"}, "       461.00",
         {"7 Smith J 8001015009087 old ref 461.00"}, "461.00"},
        // A deduction: debit less credit; Verwysing from the employee's reference of that item.
        {12, false, {"5 0.00", "7 200.00 POL-7", "8 100.00 POL-8", "9 0.00", "12 0.00"}, "       300.00",
         {"7 Smith J 8001015009087 POL-7 200.00", "8 Botha B POL-8 100.00"}, "300.00"},
        // BRek 15: the employees have no reference of item 15, so Verwysing is emptied.
        {15, true, {"5 0.00", "7 461.00", "8 0.01", "9 0.00", "12 0.00"}, "       461.00",
         {"7 Smith J 8001015009087 461.00"}, "461.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brek);
        setCompany({{"BRek", c.brek}, {"BKlok", 6}, {"EKlok", 8}});
        {
            // The filter lasts as long as this object. The inner block ends before the check on
            // Filtered(), so that check proves the destructor takes the limit away.
            const output::RangeLimit limit(formdata.Table12, output::rangeFilter("Nommer", 6, 8));
            const output::AccountSummary s = output::summariseAccount(formdata, {c.useOther, "23 - Medical Tax Credit"});
            EXPECT_EQ(output::accountTotalText(s.total), c.total);
            // The order matters: summariseAccount writes each employee's amount and reference into
            // the table, and the report then prints them from there.
            const rpt::Document doc = output::accountSummaryReport(formdata, heading(), s.heading);
            EXPECT_EQ(rows(doc), c.printed);
            if (c.brek == 1)
                pagePng(doc, "summary_per_account_page.png");
            if (c.useOther) {
                EXPECT_EQ(s.heading, "23 - Medical Tax Credit");
                EXPECT_TRUE(allText(doc).contains("SUMMARY PER ACCOUNT 23 - Medical Tax Credit"));
            }
            const QStringList texts = doc.texts(doc.pageCount() - 1);
            const int total = int(texts.indexOf("Total :"));
            // Without this check a missing caption would give index -1, and the next line would
            // compare the first text on the page with the total.
            ASSERT_GE(total, 0);
            EXPECT_EQ(texts.value(total + 1), c.printedTotal);
        }
        EXPECT_FALSE(formdata.Table12.Filtered());
        // Read after the block, from a table of its own, so it also covers the employees that the
        // filter had hidden.
        EXPECT_EQ(employeeAmounts(), c.amounts);
    }
}

TEST_F(PeriodReports, TheSummaryPerAccountFormPrintsItsHeadingEveryTime)
{
    setCompany({{"BRek", 12}});
    TFormkrit& f = options(4);
    QStringList titles;
    QString total, caption;
    whenShown<TFormOpsomRek>([&](TFormOpsomRek& form) {
        total = form.Label1->text();
        caption = form.TotalCaption->text();
        renderToPng(form, "summary_per_account_form.png");
        // Printing twice from one open form shows that the first print does not use up the heading
        // or add to it.
        for (int print = 0; print < 2; ++print) {
            // A nested callback: the preview opens while the summary form is still up and has to
            // be closed before the second print.
            whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
                titles << preview.document().texts(0).value(0);
                preview.close();
            });
            form.PrintButton->click();
        }
        form.close();
    });
    f.GenerateButton->click();
    EXPECT_EQ(caption, "Totaal :");
    EXPECT_EQ(total, "       300.00");
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0], titles[1]);
    EXPECT_TRUE(titles[0].endsWith(formdata.Table1.FindKey({12}) ? formdata.Table1.FieldByName("Beskrywing").AsString()
                                                                  : QString()));
    EXPECT_TRUE(f.ClientDataSet1.IsEmpty()) << "the heading goes with the form";
    EXPECT_FALSE(formdata.Table12.Filtered());
    // All five employees are visible again, although the range 6 to 8 covered two of them.
    EXPECT_EQ(formdata.Table12.RecordCount(), 5);
}

TEST_F(PeriodReports, DaysWorkedCountsPaidHoursOfTheSpan)
{
    // The rows for employee 7 each test one rule: two count, one is out because it is "Nie
    // betaal", and one because period 4 lies past the span. A wrong inclusion would add a distinct
    // 99 or 77.
    PayrollBuilder(payroll()).table(
        "BSTAAT1.DB",
        {{{"Periode", 2}, {"Nommer", 7}, {"Betaal", "Betaal"}, {"Hoev1", 160}, {"Hoev2", 4}, {"Hoev3", 2}, {"UreGewerk", 166}},
         {{"Periode", 3}, {"Nommer", 7}, {"Betaal", "Betaal"}, {"Hoev1", 150}, {"UreGewerk", 150}},
         {{"Periode", 3}, {"Nommer", 7}, {"Betaal", "Nie betaal"}, {"Hoev1", 99}, {"UreGewerk", 99}},
         {{"Periode", 4}, {"Nommer", 7}, {"Betaal", "Betaal"}, {"Hoev1", 77}, {"UreGewerk", 77}},
         {{"Periode", 2}, {"Nommer", 8}, {"Betaal", "Betaal"}, {"Hoev1", 1}},
         {{"Periode", 2}, {"Nommer", 9}, {"Betaal", "Betaal"}, {"Hoev1", 10}, {"UreGewerk", 10}}});
    TClientDataSet days;
    // The dataset needs its columns before it can be filled, so createDaysWorked has to come
    // first.
    output::createDaysWorked(days);
    output::fillDaysWorked(formdata, days);
    EXPECT_EQ(days.RecordCount(), 2); // 7 and 8; 9 is beyond the range
    const rpt::Document doc = output::daysWorkedReport(days, heading());
    // Hoev1 is 160 + 150 = 310, and the last column is UreGewerk, 166 + 150 = 316. Employee 8,
    // whose row has no UreGewerk, is in the dataset but not on the page.
    EXPECT_EQ(rows(doc), (QStringList{"7 Smith J 310.00 4.00 2.00 316.00"}));
    pagePng(doc, "days_worked_page.png");
    const QStringList page = doc.texts(0);
    for (const char* t : {"NUMBER OF HOURS WORKED", "Periods : From :", "Hours worked", "Totals :"})
        EXPECT_TRUE(page.contains(QLatin1String(t))) << t;
    const int totals = int(page.indexOf("Totals :"));
    // The four texts after the caption are the column totals, equal to employee 7's figures as
    // that is the one printed row.
    EXPECT_EQ(page.mid(totals + 1, 4), (QStringList{"310.00", "4.00", "2.00", "316.00"}));
}

TEST_F(PeriodReports, SickLeaveGivesOneDayForEveryTwentySixWorked)
{
    // SV holds the sick leave already taken by employee 7. Employee 9 has a sheet but lies outside
    // the range, so it must not be printed.
    paysheets({{{"Nommer", 7}, {"Naam", "Smith J"}, {"SV", 1}}, {{"Nommer", 9}, {"Naam", "Zulu Z"}}});
    PayrollBuilder(payroll()).table("BSTAAT1.DB", {{{"Periode", 2}, {"Nommer", 7}, {"Betaal", "Betaal"}, {"Hoev1", 30}},
                                                   {{"Periode", 3}, {"Nommer", 7}, {"Betaal", "Betaal"}, {"Hoev1", 22}},
                                                   {{"Periode", 3}, {"Nommer", 7}, {"Betaal", "Nie"}, {"Hoev1", 5}}});
    TFormkrit& f = options(6);
    QStringList printed;
    whenShown<rpt::PreviewWindow>([&](rpt::PreviewWindow& preview) {
        printed = rows(preview.document());
        pagePng(preview.document(), "sick_leave_page.png");
        EXPECT_EQ(preview.document().texts(0).value(0), "SPECIAL SICK LEAVE REPORT : SICK LEAVE ALLOCATED");
        preview.close();
    });
    f.GenerateButton->click();
    // 30 + 22 = 52 paid days, without the 5 marked "Nie". That gives 52 / 26 = 2 days, less the 1
    // in SV, which leaves 1.
    EXPECT_EQ(printed, (QStringList{"7 Smith J 52.00 2.00 1.00 1.00"}));
    // The days worked are also stored on the paysheet, so the report changes data as well as
    // printing it.
    EXPECT_EQ(sheetColumn("TotHoev1"), (QStringList{"7 52.00", "9 0.00"}));
}

TEST_F(PeriodReports, NoReportLeavesItsTablesLimited)
{
    paysheets({{{"Nommer", 7}, {"Naam", "Smith J"}}, {{"Nommer", 9}, {"Naam", "Zulu Z"}}});
    // Opened up front so that its filter state and that of the other two tables can be checked
    // after every kind.
    formdata.Table25.Open();
    for (const int kind : {4, 5, 6}) {
        SCOPED_TRACE(kind);
        TFormkrit& f = options(kind);
        // Kind 4 opens a summary form, while 5 and 6 go straight to a preview, so the callback has
        // to wait for the right window type.
        if (kind == 4)
            whenShown<TFormOpsomRek>([](TFormOpsomRek& form) { form.close(); });
        else
            whenShown<rpt::PreviewWindow>([](rpt::PreviewWindow& preview) { preview.close(); });
        f.GenerateButton->click();
        for (TDataSet* t : {static_cast<TDataSet*>(&formdata.Table12), static_cast<TDataSet*>(&formdata.Table16),
                            static_cast<TDataSet*>(&formdata.Table25)})
            EXPECT_FALSE(t->Filtered());
        // The counts back up the Filtered() checks: all five employees and both paysheets must be
        // reachable again.
        EXPECT_EQ(formdata.Table12.RecordCount(), 5);
        EXPECT_EQ(formdata.Table16.RecordCount(), 2);
    }
}

} // namespace

namespace {

TEST_F(PeriodReports, EachReportCommandShowsTheReportOptions)
{
    ScreenRegistry registry;
    // Uses a registry of its own, so the test sees just what the output screens register.
    output::registerScreens(registry);
    for (MainCommand command :
         {MainCommand::ReportMainSummary, MainCommand::ReportSummaryPerEmployee, MainCommand::ReportDetailedEmployee,
          MainCommand::ReportSummaryPerAccount, MainCommand::ReportDaysAndHoursWorked,
          MainCommand::ReportDetermineSickLeave}) {
        const Screen* screen = registry.find(command);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(bool(screen->form));
        // Declared outside the callback and left empty, so a command that opens no options dialog
        // fails the comparison below.
        QString title;
        whenShown<TFormkrit>([&](TFormkrit& f) {
            title = f.windowTitle();
            // Done closes the dialog without generating a report, so each command can be tried in
            // turn.
            f.DoneButton->click();
        });
        screen->form(nullptr);
        EXPECT_EQ(title, "Report options");
    }
}

} // namespace
