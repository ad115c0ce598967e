// The leave file's work: the totals from all rows and over a range, the consolidation, the
// deletes, the payout and the four reports.
#include <algorithm>
#include <optional>

#include <QFile>

#include "leave_file_fixture.h"
#include "payrun/leave_file.h"
#include "paysheet/wage_functions.h"
#include "platform/report/document.h"
#include "platform/report/report.h"
#include "platform/system/errors.h"
#include "platform/table/client_dataset.h"

namespace {

using payrun::ConsolidateScope;
// The same text that leave() gives a row by default, so expected rows can be put together with it.
const QString Increment = QStringLiteral("Normale verlof inkrement");

// Shared ground for the tests of the leave work, which call the payrun functions directly with
// scripted dialogs and no screen.
class LeaveFile : public LeaveFileFixture
{
  protected:
    // Employee 1: 1.25 accrued in each of three periods and two days of paid leave.
    void threePeriods()
    {
        // The sums used throughout: 3 x 1.25 = 3.75 accrued, less 2 days taken, leaves 1.75. The
        // two days lie within May, so a range that includes all of May takes both May rows.
        addLeave({leave(1, {2026, 3, 1}, {2026, 3, 31}, {{"Inkrement", 1.25}}),
                  leave(1, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 1.25}}),
                  leave(1, {2026, 5, 1}, {2026, 5, 31}, {{"Inkrement", 1.25}}),
                  leave(1, {2026, 5, 11}, {2026, 5, 12}, {{"BV", 2}}, "Annual leave")});
    }
    // The selection as the payroll has it stored; it stands for a user who accepts the options
    // dialog without changing anything.
    std::optional<paysheet::AddHoursSelection> stored() { return paysheet::storedAddHoursSelection(formdata, payroll()); }
    // Handed to the reports for their work-group line; they must leave it empty when they are
    // done.
    TClientDataSet workgroup;
};

TEST_F(LeaveFile, RecalcTakesEveryRowOfEachPaysheetEmployeeAndZerosForOneWithoutRows)
{
    threePeriods();
    // Employee 9 has a leave row but no paysheet row, so his total has to stay 7 and not become 4.
    addLeave({leave(9, {2026, 5, 1}, {2026, 5, 31}, {{"Inkrement", 4}})});
    payrun::recalcLeaveTotals(formdata);
    EXPECT_EQ(totals(1), "3.75/2/0/0/0/0");
    EXPECT_EQ(totals(2), "0/0/0/0/0/0");
    EXPECT_EQ(totals(3), "0/0/0/0/0/0"); // the totals it had came from no row
    EXPECT_EQ(totals(9), "7/0/0/0/0/0"); // not on the paysheet
    onPaysheet(1);
    // Accrued less taken: 3.75 - 2 = 1.75. The balance below adds the employee's own increment for
    // the running period: 1.75 + 1.25 = 3.
    EXPECT_DOUBLE_EQ(formdata.Table12.FieldByName("Beskikb").AsFloat(), 1.75);
    EXPECT_DOUBLE_EQ(formdata.Table12.FieldByName("Verlofbal").AsFloat(), 3.0);
    // The leave rows follow the employee again afterwards.
    EXPECT_EQ(formdata.Table34.RecordCount(), 4);
}

// One row and one range per case: whether the summary counts the row and whether the
// consolidation takes it into its row (both use the same test).
TEST_F(LeaveFile, TheRangeHoldsARowThatBeginsAndEndsWithinItBothEndsIncluded)
{
    // A row is counted as a whole or not at all; one that overlaps an end of the range is not
    // split. A row from 10 February to 5 March adds nothing to a range that ends on 28 February.
    const struct
    {
        const char* what;
        QDate rowBegin, rowEnd, from, to;
        bool counted;
    } cases[] = {
        {"begins before the range", {2023, 1, 25}, {2023, 2, 24}, {2023, 2, 1}, {2023, 2, 28}, false},
        {"on both ends of the range", {2023, 1, 25}, {2023, 2, 24}, {2023, 1, 25}, {2023, 2, 24}, true},
        {"ends after the range", {2023, 2, 10}, {2023, 3, 5}, {2023, 2, 1}, {2023, 2, 28}, false},
        {"inside the range", {2023, 2, 10}, {2023, 2, 11}, {2023, 2, 1}, {2023, 2, 28}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is closed for the emptying and opened again, so each case starts from its
        // single row.
        formdata.Table34.Close();
        formdata.Table34.EmptyTable();
        formdata.Table34.Open();
        addLeave({leave(1, c.rowBegin, c.rowEnd, {{"Inkrement", 1.5}, {"SV", 2}})});
        setDates(c.from, c.to);
        // The summary leaves the leave row in place, so the consolidation below can be tried on
        // the same data.
        payrun::summariseLeaveTotals(formdata);
        EXPECT_EQ(totals(1), c.counted ? "1.5/0/0/2/0/0" : "0/0/0/0/0/0");

        // Limits the consolidation to employee 1; otherwise 2 and 3 would add zero rows of their
        // own.
        setCompany({{"BKlok", 1}, {"EKlok", 1}});
        dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::Yes);
        ASSERT_TRUE(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::EmployeeRange, true));
        const QString dates = c.from.toString("yyyy/MM/dd") + "-" + c.to.toString("yyyy/MM/dd");
        const QString row = c.rowBegin.toString("yyyy/MM/dd") + "-" + c.rowEnd.toString("yyyy/MM/dd");
        // A counted row is replaced by one with the dates of the range. An uncounted row stays as
        // it was, with blanks for its nulls, and a zero row is added after it.
        if (c.counted)
            EXPECT_EQ(leaveRows(), QStringList({"1 " + dates + " 1.5/0/0/2/0/0 Consolidated"}));
        else
            EXPECT_EQ(leaveRows(), QStringList({"1 " + row + " 1.5///2// " + Increment,
                                                "1 " + dates + " 0/0/0/0/0/0 Consolidated"}));
    }
}

TEST_F(LeaveFile, ConsolidationSumsEachEmployeesRowsOfTheRangeAndAddsAZeroRowWhereNoneLay)
{
    threePeriods();
    addLeave({leave(2, {2026, 1, 1}, {2026, 1, 31}, {{"Inkrement", 1}}),
              leave(3, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 2}, {"ASV", 1}}),
              leave(9, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 6}})});
    // April and May take three rows of employee 1: 1.25 + 1.25 = 2.5 accrued and 2 days taken. His
    // March row stays, and so does the January row of employee 2.
    setDates({2026, 4, 1}, {2026, 5, 31});
    // Employees 3 and 9 have rows inside the dates but are outside this range, so their rows must
    // remain untouched.
    setCompany({{"BKlok", 1}, {"EKlok", 2}});
    // With the language switched, the new rows carry the Afrikaans reason.
    MainForm()->Eng = false;
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::Yes);
    ASSERT_TRUE(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::EmployeeRange, false));
    EXPECT_EQ(leaveRows(), QStringList({"1 2026/03/01-2026/03/31 1.25///// " + Increment,
                                        "2 2026/01/01-2026/01/31 1///// " + Increment,
                                        "3 2026/04/01-2026/04/30 2/////1 " + Increment,
                                        "9 2026/04/01-2026/04/30 6///// " + Increment,
                                        "1 2026/04/01-2026/05/31 2.5/2/0/0/0/0 Gekonsolideer",
                                        "2 2026/04/01-2026/05/31 0/0/0/0/0/0 Gekonsolideer"}));
    // The totals are not worked out again.
    EXPECT_EQ(totals(1), "0/0/0/0/0/0");
}

TEST_F(LeaveFile, TheHiddenConsolidationsTakeTheCurrentEmployeeOrEveryPaysheetEmployee)
{
    addLeave({leave(1, {2026, 6, 1}, {2026, 6, 30}, {{"Inkrement", 1}}),
              leave(1, {2026, 6, 3}, {2026, 6, 4}, {{"BV", 1}}),
              leave(3, {2026, 6, 1}, {2026, 6, 30}, {{"Inkrement", 2}}),
              leave(9, {2026, 6, 1}, {2026, 6, 30}, {{"Inkrement", 6}})});
    setCompany({{"BKlok", 2}, {"EKlok", 2}}); // not read by either
    // This scope follows the current paysheet row and not the company's range, which is set to
    // employee 2 to tell the two apart.
    onPaysheet(3);
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::Yes);
    ASSERT_TRUE(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::CurrentEmployee, true));
    // The new row goes to the end of the file, after the rows that were left alone, so employee 3
    // now comes after 9.
    EXPECT_EQ(leaveRows(), QStringList({"1 2026/06/01-2026/06/30 1///// " + Increment,
                                        "1 2026/06/03-2026/06/04 /1//// " + Increment,
                                        "9 2026/06/01-2026/06/30 6///// " + Increment,
                                        "3 2026/06/01-2026/06/30 2/0/0/0/0/0 Consolidated"}));

    dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::Yes);
    ASSERT_TRUE(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::AllEmployees, true));
    // The row of employee 3 was consolidated just before and is taken in again. It still holds 2
    // and not 4, because the old row goes when the new one is written. The two rows of employee 1
    // become one, and employee 9 is left out for want of a paysheet row.
    EXPECT_EQ(leaveRows(), QStringList({"9 2026/06/01-2026/06/30 6///// " + Increment,
                                        "1 2026/06/01-2026/06/30 1/1/0/0/0/0 Consolidated",
                                        "2 2026/06/01-2026/06/30 0/0/0/0/0/0 Consolidated",
                                        "3 2026/06/01-2026/06/30 2/0/0/0/0/0 Consolidated"}));

    const QStringList before = leaveRows();
    // After a No the function returns false and the leave rows are the same as before.
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::No);
    EXPECT_FALSE(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::AllEmployees, true));
    EXPECT_EQ(leaveRows(), before);
}

TEST_F(LeaveFile, AConsolidationThatFailsOnItsWayLeavesEveryRow)
{
    threePeriods();
    addLeave({leave(3, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 2}})});
    setDates({2026, 3, 1}, {2026, 5, 31});
    const QStringList before = leaveRows();
    int appended = 0;
    // Throws at the second new row, when the first employee's consolidation has already been
    // written. Posts in any other state pass, so the failure lands on an appended row.
    formdata.Table34.BeforePost = [&](TDataSet& ds) {
        if (ds.State() == TDataSetState::Insert && ++appended == 2)
            throw sys::SysError("disk full");
    };
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::ConsolidateQuestion, Dialogs::Answer::Yes);
    // The error goes on to the caller; it is not turned into a message here.
    EXPECT_THROW(payrun::consolidateLeave(formdata, dialogs, ConsolidateScope::AllEmployees, true), sys::SysError);
    // The hook refers to a local counter, so it must not outlive this test.
    formdata.Table34.BeforePost = nullptr;
    EXPECT_EQ(leaveRows(), before);
    // The row that failed to post must be given up as well, or the next move in the table would
    // try to save it again.
    EXPECT_FALSE(formdata.Table34.Editing());
}

TEST_F(LeaveFile, DeletingTakesTheCurrentEmployeesRowsOrTheWholeTable)
{
    threePeriods();
    addLeave({leave(3, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 2}}),
              leave(9, {2026, 4, 1}, {2026, 4, 30}, {{"Inkrement", 6}})});
    onPaysheet(1);
    // With No the function returns false and all six rows are still there: four of employee 1 and
    // one each of 3 and 9.
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::DeleteCurrentLeaveQuestion, Dialogs::Answer::No);
    EXPECT_FALSE(payrun::deleteCurrentEmployeeLeave(formdata, dialogs));
    EXPECT_EQ(leaveRows().size(), 6);
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::DeleteCurrentLeaveQuestion, Dialogs::Answer::Yes);
    EXPECT_TRUE(payrun::deleteCurrentEmployeeLeave(formdata, dialogs));
    EXPECT_EQ(leaveRows(), QStringList({"3 2026/04/01-2026/04/30 2///// " + Increment,
                                        "9 2026/04/01-2026/04/30 6///// " + Increment}));
    // The linked table still stands on employee 1, who has no rows left, while the file keeps two.
    EXPECT_EQ(formdata.Table34.RecordCount(), 0);

    dialogs.expect(Dialogs::Kind::Confirmation, payrun::DeleteAllLeaveQuestion, Dialogs::Answer::No);
    EXPECT_FALSE(payrun::deleteAllLeave(formdata, dialogs));
    EXPECT_EQ(leaveRows().size(), 2);
    dialogs.expect(Dialogs::Kind::Confirmation, payrun::DeleteAllLeaveQuestion, Dialogs::Answer::Yes);
    EXPECT_TRUE(payrun::deleteAllLeave(formdata, dialogs));
    EXPECT_EQ(leaveRows(), QStringList()); // employee 9, not on the paysheet, too
    // The table has to be open again after the emptying, since the screen goes on using it.
    EXPECT_TRUE(formdata.Table34.Active());
}

// Employee 1: Verlofbal 3 and Tarief1 50.00 in pay group 7; 2: Verlofbal 0; 3: Verlofbal 2 but
// not paid.
class LeavePayout : public LeaveFile
{
  protected:
    // Leaves one employee who qualifies, so each condition has a row that fails it: 2 has no
    // balance and 3 is not paid. Pay group 7 lies outside the range 50 to 60 used below.
    void SetUp() override
    {
        LeaveFile::SetUp();
        setPaysheet(1, {{"Verlofbal", 3}, {"Tarief1", 50.0}, {"BetaalGrp", 7}});
        setPaysheet(2, {{"Verlofbal", 0}, {"Tarief1", 40.0}});
        setPaysheet(3, {{"Verlofbal", 2}, {"Tarief1", 30.0}, {"Betaal", "Betaal nie"}});
    }
    // Writes the pay-group range where the stored selection is read from. With GEBRUIK 1 the range
    // applies; with 0 every group is taken and BEGIN and EIND have no effect.
    void payGroups(const char* use, int begin, int end)
    {
        QFile f(QDir(payroll()).filePath("VERWERK.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[BETAALGROEP]\r\nGEBRUIK=%1\r\nBEGIN=%2\r\nEIND=%3\r\n").arg(use).arg(begin).arg(end).toLatin1());
    }
};

TEST_F(LeavePayout, EachPaidRowWithABalanceInTheRangesGetsTheLineAndALeaveRow)
{
    // The balance of 3 days is booked as paid leave for the company's period, with the other
    // amounts left null.
    const QString paidOut = "1 2026/06/01-2026/06/30 /3//// Leave has been paid out";
    const QStringList untouched = {"1:||", "2:||", "3:||"};
    const struct
    {
        const char* what;
        const char* use; // [BETAALGROEP] GEBRUIK, empty: no file
        int line;
        const char* factor;
        bool accepted; // the options dialog
        Dialogs::Answer answer; // Ok: no question asked
        QStringList line6;
        QStringList rows;
        const char* shown; // the message shown, when one is
    } cases[] = {
        {"factor 9 into line 6", "", 6, "9", true, Dialogs::Answer::Yes, {"1:3|450|Verlof/Leave", "2:||", "3:||"},
         {paidOut}, nullptr},
        {"pay groups not in use: every group", "0", 6, "9", true, Dialogs::Answer::Yes,
         {"1:3|450|Verlof/Leave", "2:||", "3:||"}, {paidOut}, nullptr},
        {"pay groups 50 to 60 in use", "1", 6, "9", true, Dialogs::Answer::Yes, untouched, {}, nullptr},
        {"factor 1 into line 4", "", 4, "1", true, Dialogs::Answer::Yes, untouched, {paidOut}, nullptr},
        {"no line chosen", "", 0, "9", true, Dialogs::Answer::Ok, untouched, {}, "No transferring account is selected!"},
        {"the question answered No", "", 6, "9", true, Dialogs::Answer::No, untouched, {}, nullptr},
        {"the options dialog closed", "", 6, "9", false, Dialogs::Answer::Yes, untouched, {}, nullptr},
        {"a factor that is no number", "", 6, "abc", true, Dialogs::Answer::Yes, untouched, {},
         "'abc' is not a valid floating point value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New dialogs for each case, so a message from one case cannot satisfy the check of the
        // next.
        TestDialogs answers;
        formdata.Table34.Close();
        formdata.Table34.EmptyTable();
        formdata.Table34.Open();
        for (int line : {4, 6})
            for (int n : {1, 2, 3})
                setPaysheet(n, {{QStringLiteral("Hoev%1").arg(line), QVariant()},
                                {QStringLiteral("Tarief%1").arg(line), QVariant()},
                                {QStringLiteral("Beskr%1").arg(line), ""}});
        // The settings file is removed first, so a case with an empty use runs without one.
        QFile::remove(QDir(payroll()).filePath("VERWERK.INI"));
        if (*c.use)
            payGroups(c.use, 50, 60);
        // Ok marks the case in which no question may be asked, so nothing is queued for it.
        if (c.answer != Dialogs::Answer::Ok)
            answers.expect(Dialogs::Kind::Confirmation, payrun::PayoutQuestion, c.answer);
        bool asked = false;
        // Takes the place of the options dialog. An empty result means it was closed, and noting
        // the call shows whether the payout got that far.
        const auto choose = [&]() -> std::optional<paysheet::AddHoursSelection> {
            asked = true;
            if (!c.accepted)
                return std::nullopt;
            return stored();
        };
        try {
            // An exception is added to the messages the way a screen would show it, so the check
            // on shown covers both a message and a thrown error.
            payrun::payOutLeave(formdata, answers, c.line, c.factor, choose);
        } catch (const std::exception& e) {
            answers.error(QString::fromUtf8(e.what()));
        }
        // The options follow only after a Yes. That holds for the factor "abc" too, so the factor
        // is converted after the dialog and before anything is written.
        EXPECT_EQ(asked, c.answer == Dialogs::Answer::Yes);
        EXPECT_EQ(paysheetLine(6), c.line6);
        if (c.line == 4 && c.rows.size() == 1) {
            EXPECT_EQ(paysheetLine(4), QStringList({"1:3|50|Verlof/Leave", "2:||", "3:||"}));
        }
        EXPECT_EQ(leaveRows(), c.rows);
        if (c.shown) {
            EXPECT_TRUE(answers.texts().contains(QLatin1String(c.shown))) << answers.texts().join("; ").toStdString();
        }
    }
}

TEST_F(LeavePayout, ASecondPayoutIntoTheSameLineReplacesItsRowAnotherLineAddsItsOwn)
{
    // Pays out with the stored selection. As the lambda returns nothing, ASSERT can be used in it.
    const auto pay = [&](int line, const char* factor) {
        dialogs.expect(Dialogs::Kind::Confirmation, payrun::PayoutQuestion, Dialogs::Answer::Yes);
        ASSERT_TRUE(payrun::payOutLeave(formdata, dialogs, line, factor, [&] { return stored(); }));
    };
    // An earlier payout with the same reason but for May. It must survive, so the reason alone
    // does not decide which row is replaced.
    addLeave({leave(1, {2026, 5, 1}, {2026, 5, 31}, {{"BV", 1}}, LeavePaidOutReason)});
    pay(6, "9");
    setPaysheet(1, {{"Verlofbal", 2.5}}); // as a pay run would leave it
    pay(6, "1");
    // The second payout overwrites the line: 2.5 days at 1 x 50, in place of 3 days at 450.
    EXPECT_EQ(paysheetLine(6), QStringList({"1:2.5|50|Verlof/Leave", "2:||", "3:||"}));
    // June holds one row with 2.5 days and not a second one beside the 3 of the first payout, or
    // the same leave would be deducted twice.
    EXPECT_EQ(leaveRows(), QStringList({"1 2026/05/01-2026/05/31 /1//// Leave has been paid out",
                                        "1 2026/06/01-2026/06/30 /2.5//// Leave has been paid out"}));
    pay(7, "9");
    EXPECT_EQ(paysheetLine(7), QStringList({"1:2.5|450|Verlof/Leave", "2:||", "3:||"}));
    EXPECT_EQ(leaveRows(), QStringList({"1 2026/05/01-2026/05/31 /1//// Leave has been paid out",
                                        "1 2026/06/01-2026/06/30 /2.5//// Leave has been paid out",
                                        "1 2026/06/01-2026/06/30 /2.5//// Leave has been paid out"}));
}

// ---- The reports

TEST_F(LeaveFile, TheSummaryShowsEachPaysheetRowsTotalsAndTheWorkGroupLine)
{
    threePeriods();
    // The report prints the stored totals, so they are worked out first.
    payrun::recalcLeaveTotals(formdata);
    rpt::Document shown;
    // The callback takes the place of the preview or printer. The document is copied, so it can be
    // examined after the call.
    payrun::printLeaveSummary(formdata, workgroup, true, "Bou", [&](const rpt::Document& d) { shown = d; });
    ASSERT_EQ(shown.pageCount(), 1);
    const QStringList texts = shown.texts(0);
    for (const char* t : {"LEAVE REPORT", "Workgroup :", "Bou", "Nr", "Name", "Accu", "PL", "UL",
                          "SL", "CL", "AWOL", "Avail"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    // Work group Bou holds employees 1 and 3; employee 2 belongs to Plaas and is filtered out.
    ASSERT_EQ(shown.dataRows.size(), 2u);
    // The last column is worked out from the others: 3.75 accrued - 2.00 paid leave = 1.75
    // available.
    EXPECT_EQ(shown.dataRows[0].cells,
              QStringList({"1", "A Botha", "3.75", "2.00", "0.00", "0.00", "0.00", "0.00", "1.75"}));
    EXPECT_EQ(shown.dataRows[1].cells.mid(0, 3), QStringList({"3", "C Dube", "0.00"}));
    // The date of printing differs from run to run, so just the start of the line is compared.
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Printed : "); }));
    // The filter and the work-group row go again.
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_EQ(formdata.Table16.RecordCount(), 3);
    EXPECT_TRUE(workgroup.IsEmpty());

    // By the employee range the work-group line stays empty.
    setCompany({{"BKlok", 2}, {"EKlok", 3}});
    // The group name is passed here as well but must be ignored: employees 2 and 3 are chosen by
    // number, and the heading stands without a name.
    payrun::printLeaveSummary(formdata, workgroup, false, "Bou", [&](const rpt::Document& d) { shown = d; });
    ASSERT_EQ(shown.dataRows.size(), 2u);
    EXPECT_EQ(shown.dataRows[0].cells.first(), "2");
    EXPECT_FALSE(shown.texts(0).contains("Bou"));
    EXPECT_TRUE(shown.texts(0).contains("Workgroup :"));
}

TEST_F(LeaveFile, TheDetailListsEachEmployeesRowsUnderHisAvailableLeave)
{
    threePeriods();
    payrun::recalcLeaveTotals(formdata);
    rpt::Document shown;
    // Leaves out employee 3, so the report holds two employee lines and the four leave rows of
    // employee 1.
    setCompany({{"BKlok", 1}, {"EKlok", 2}});
    payrun::printLeaveDetail(formdata, false, QString(), [&](const rpt::Document& d) { shown = d; });
    ASSERT_EQ(shown.pageCount(), 1);
    const QStringList texts = shown.texts(0);
    for (const char* t : {"Plaas Boerdery", "Page : 1", "LEAVE DETAIL", "Available Leave :", "Begin Date", "End Date",
                          "Increment", "Reason", payrun::LeaveDetailLegend.toLatin1().constData()})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    // Each employee's line holds his number, name and available leave (with the headings), each
    // leave row its dates and amounts in the order of the headings.
    const QList<QStringList> expected = {{"1", "Botha A", "Available Leave :", "1.75"},
                                         {"2026/03/01", "2026/03/31", "1.25", ""},
                                         {"2026/04/01", "2026/04/30", "1.25", ""},
                                         {"2026/05/01", "2026/05/31", "1.25", ""},
                                         {"2026/05/11", "2026/05/12", "", "2.00"},
                                         {"2", "Cele B", "Available Leave :", "0.00"}};
    ASSERT_EQ(shown.dataRows.size(), size_t(expected.size()));
    for (int i = 0; i < expected.size(); ++i) {
        const QStringList& cells = shown.dataRows[size_t(i)].cells;
        // An employee line also holds the column headings, so its texts are looked for anywhere in
        // it. A leave row is compared by position, because an amount in the wrong column would
        // otherwise pass.
        if (expected[i].contains("Available Leave :")) {
            for (const QString& t : expected[i])
                EXPECT_TRUE(cells.contains(t)) << i << " " << t.toStdString();
        } else {
            EXPECT_EQ(cells.mid(0, 4), expected[i]);
        }
    }
    EXPECT_FALSE(formdata.Table16.Filtered());
}

TEST_F(LeaveFile, TheApplicationFormNamesTheCurrentEmployeeAndHisBalance)
{
    threePeriods();
    // The form takes its figure from the employee's totals, which have to be up to date first.
    payrun::recalcLeaveTotals(formdata);
    onPaysheet(1);
    const rpt::Document form = payrun::leaveApplicationForm(formdata);
    ASSERT_EQ(form.pageCount(), 1);
    const QStringList texts = form.texts(0);
    // The 3.00 is the available leave of 1.75 with the increment of 1.25 for the current period
    // added. It differs from the "Avail" column of the summary, which leaves that increment out.
    for (const char* t : {"Plaas Boerdery", "LEAVE APPLICATION", "1", "Botha A", "Department :", "Oes",
                          "Available leave (current period included as if full time worked) :", "3.00", "Begin Date",
                          "End Date", "Reason for leave", "Classification", "Unpaid leave", "Paid leave", "Sick leave",
                          "Humanity leave", "Absent without leave", "Signature", "Name in block letters", "Date",
                          "Approved", "Date approved", "Date requested", "Alternate date", "Rejection reason"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
}

TEST_F(LeaveFile, PrintForAllDatesSummarisesEveryRowAndPutsTheCompanyDatesBackAlsoWhenTheReportFails)
{
    threePeriods();
    // A row this old would be missed if "all dates" began at some recent year.
    addLeave({leave(3, {1850, 1, 1}, {1850, 1, 31}, {{"Inkrement", 2}})});
    rpt::Document shown;
    // All dates and all work groups: no filter is needed, so the three paysheet rows are printed
    // and the work-group heading is left off.
    payrun::printSummarisedTotals(formdata, workgroup, true, true, QString(), [&](const rpt::Document& d) { shown = d; });
    EXPECT_EQ(totals(1), "3.75/2/0/0/0/0");
    EXPECT_EQ(totals(3), "2/0/0/0/0/0");
    EXPECT_FALSE(shown.texts(0).contains("Workgroup :"));
    EXPECT_EQ(shown.dataRows.size(), 3u);
    // The company's dates are changed for the run, so they must read June again although the range
    // used was far wider.
    EXPECT_EQ(companyDate("BPerDatum"), "2026/06/01");
    EXPECT_EQ(companyDate("EPerDatum"), "2026/06/30");
    EXPECT_TRUE(workgroup.IsEmpty());

    // Between the company's dates, for one group.
    setDates({2026, 4, 1}, {2026, 5, 31});
    payrun::printSummarisedTotals(formdata, workgroup, false, false, "Bou", [&](const rpt::Document& d) { shown = d; });
    // The totals now cover April and May alone, 1.25 + 1.25 = 2.5, so a summary replaces the
    // employee's stored totals by those of the range last used.
    EXPECT_EQ(totals(1), "2.5/2/0/0/0/0");
    EXPECT_TRUE(shown.texts(0).contains("Workgroup :"));
    EXPECT_TRUE(shown.texts(0).contains("Bou"));
    EXPECT_EQ(shown.dataRows.size(), 2u);
    EXPECT_FALSE(formdata.Table16.Filtered());

    // Fails in the callback, after the dates, the filter and the work-group row have been set,
    // which is the point where most has to be undone. The error itself still reaches the caller.
    EXPECT_THROW(payrun::printSummarisedTotals(formdata, workgroup, true, false, "Bou",
                                               [](const rpt::Document&) { throw rpt::ReportError("no printer"); }),
                 rpt::ReportError);
    // April and May are the dates set just before, so this shows that the dates in force at the
    // call come back and not some fixed period.
    EXPECT_EQ(companyDate("BPerDatum"), "2026/04/01");
    EXPECT_EQ(companyDate("EPerDatum"), "2026/05/31");
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_TRUE(workgroup.IsEmpty());
}

} // namespace
