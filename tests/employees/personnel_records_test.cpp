/*
 * Tests the calculations behind the personnel records on real payroll files, without a dialog:
 * utilisation, leave totals, consolidation of leave, removal of an employee's records and the
 * today dates. The fixture writes employees and opens the data module's tables; a test adds rows,
 * calls a function on formdata and compares the files as stored. Questions put to the user are
 * scripted with dialogs.expect(), which has to come before the call that asks them. Rows go in
 * through add(), which closes and reopens the tables around the writing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "employees/personnel_records.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/clock.h"

using namespace employees;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;
using Row = PayrollBuilder::Row;

namespace {

// Employees 1 "Botha J" (40 hours) and 2 "Cele B", with the company's leave dates 1 to 30 June
// 2026; the data module's tables open as the personnel records command opens them.
class PersonnelRecords : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        SetFormdata(&formdata);
        employees::installRules(formdata);
        // The table is emptied and closed before PayrollBuilder writes the two employees, so they
        // are the only ones. Their BV of 9 and SV of 7 are old amounts that a leave calculation
        // has to replace.
        TTable t;
        open(t, "AANSTEL.DB");
        t.EmptyTable();
        t.Close();
        PayrollBuilder(payroll()).table(
            "AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Werksure", 40.0}, {"BV", 9.0}},
                           {{"Nommer", 2}, {"Van & voorletters", "Cele B"}, {"Werksure", 45.0}, {"SV", 7.0}}});
        openTables();
    }
    void TearDown() override
    {
        formdata.closeAll();
        PayrollFolderFixture::TearDown();
    }
    void openTables()
    {
        // The casts give the braced list one element type, which the range-based loop needs to
        // deduce it.
        for (TDataSet* t : {static_cast<TDataSet*>(&formdata.Tablemagt), static_cast<TDataSet*>(&formdata.Table12),
                            static_cast<TDataSet*>(&formdata.Table32), static_cast<TDataSet*>(&formdata.Table33),
                            static_cast<TDataSet*>(&formdata.Table34), static_cast<TDataSet*>(&formdata.Table35)})
            t->Open();
    }
    // The tables are closed while the file is written and opened again afterwards, so formdata
    // shows the new rows. Cursors do not keep their place, so a test that needs a certain employee
    // moves there after its last add().
    void add(const QString& table, const QList<Row>& rows)
    {
        formdata.closeAll();
        PayrollBuilder(payroll()).table(table, rows);
        openTables();
    }
    // The rows of a file as stored, one text a row.
    QStringList stored(const QString& file, const QStringList& fields)
    {
        // A table of its own reads the file from first to last, without disturbing the cursors of
        // formdata. Values are joined with a space, so an empty last field leaves a space at the
        // end of the row, as in the expected leave rows without a reason.
        TTable t;
        open(t, file);
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString& f : fields)
                values << t.FieldByName(f).DisplayText();
            rows << values.join(' ');
        }
        return rows;
    }
    QStringList leaveRows()
    {
        return stored("LEAVE.DB", {"KlokNr", "BDatum", "EDatum", "Inkrement", "BV", "OV", "SV", "MV", "ASV",
                                   "VerlofRede"});
    }
    // The order matches leaveRows(): Verlofopgehoop holds the total of Inkrement, and the other
    // five fields have the same names in both files.
    QStringList employeeLeave()
    {
        return stored("AANSTEL.DB", {"Nommer", "Verlofopgehoop", "BV", "OV", "SV", "MV", "ASV"});
    }
};

// The amounts stand in the order of the field names below, and those left out become 0. So {0, 0,
// 0, 2} is an SV of 2 and nothing else.
Row leave(int klok, QDate begin, QDate end, QList<double> amounts, const char* reason = "")
{
    Row r{{"KlokNr", klok}, {"BDatum", begin}, {"EDatum", end}, {"VerlofRede", reason}};
    const char* fields[] = {"Inkrement", "BV", "OV", "SV", "MV", "ASV"};
    for (int i = 0; i < 6; ++i)
        r[fields[i]] = i < amounts.size() ? amounts[i] : 0.0;
    return r;
}

} // namespace

TEST_F(PersonnelRecords, UtilisationIsTheHoursOfTheDutiesPerPayPeriod)
{
    add("PLIGTE.DB", {{{"KlokNr", 1}, {"Beskrywing", "Hek sluit"}, {"Freq", 4.0}, {"Minute", 90.0}}});
    computeUtilisation(formdata);
    EXPECT_EQ(stored("PLIGTE.DB", {"KlokNr", "Beskrywing"}), QStringList{"1 Hek sluit"});
    formdata.Table35.First();
    formdata.Table12.First();
    // 4 times 90 minutes is 360. Divided by 60 this gives the 6 hours expected in Benutting below.
    EXPECT_DOUBLE_EQ(formdata.Table35.FieldByName("Subtot").AsFloat(), 360);
    // Employee 2 has no duties.
    EXPECT_EQ(stored("AANSTEL.DB", {"Nommer", "Benutting"}), (QStringList{"1 6", "2 0"}));
    EXPECT_DOUBLE_EQ(formdata.Table12.FieldByName("Pers").AsFloat(), 15); // 6 of 40 hours
}

// A leave row counts when it lies wholly within 1 to 30 June, both dates included. One that sticks
// out on either side is left out entirely, not cut to fit.
TEST_F(PersonnelRecords, TheLeaveWindowDecidesWhatCalculatorAAndTheConsolidationTake)
{
    const QDate june1(2026, 6, 1), june30(2026, 6, 30);
    const struct
    {
        const char* what;
        Row row;
        bool inWindow;
    } cases[] = {
        {"begins before the begin date", leave(1, QDate(2026, 5, 31), QDate(2026, 6, 5), {0, 1}), false},
        {"ends after the end date", leave(1, QDate(2026, 6, 25), QDate(2026, 7, 1), {0, 0, 0, 2}), false},
        {"exactly on both dates", leave(1, june1, june30, {1.25, 0, 3}), true},
        {"inside", leave(1, QDate(2026, 6, 10), QDate(2026, 6, 12), {0, 5, 0, 0, 4, 0.5}), true},
    };
    QList<Row> rows;
    for (const auto& c : cases)
        rows << c.row;
    add("LEAVE.DB", rows);

    // With true, the dates apply and two rows count: BV is 0 + 5 = 5 and SV is 0. The 9 that
    // employee 1 started with is replaced, not added to.
    totalLeave(formdata, true);
    // Employee 2 has no leave rows: every amount is 0, whatever stood there.
    EXPECT_EQ(employeeLeave(), (QStringList{"1 1.25 5 3 0 4 0.5", "2 0 0 0 0 0 0"}));
    // With false, the dates are ignored and the two outer rows count as well: BV becomes 1 + 5 = 6
    // and SV becomes 2.
    totalLeave(formdata, false);
    EXPECT_EQ(employeeLeave(), (QStringList{"1 1.25 6 3 2 4 0.5", "2 0 0 0 0 0 0"}));

    dialogs.expect(Kind::Warning, ConsolidateQuestionAfrikaans, Answer::Yes);
    ASSERT_TRUE(consolidateLeave(formdata, dialogs, false));
    // In the order stored: the rows outside the dates stay, the sums come after them.
    const QStringList once = {"1 2026/05/31 2026/06/05 0 1 0 0 0 0 ", "1 2026/06/25 2026/07/01 0 0 0 2 0 0 ",
                              "1 2026/06/01 2026/06/30 1.25 5 3 0 4 0.5 Gekonsolideer",
                              "2 2026/06/01 2026/06/30 0 0 0 0 0 0 Gekonsolideer"};
    // The two rows of employee 1 inside the dates have become one, dated with the window itself.
    // Employee 2, who had no leave, still gets a row of zeros.
    EXPECT_EQ(leaveRows(), once);
    // A second run over the same dates sums the consolidated row into one row again.
    dialogs.expect(Kind::Warning, ConsolidateQuestionEnglish, Answer::Yes);
    ASSERT_TRUE(consolidateLeave(formdata, dialogs, true));
    // The consolidated rows lie exactly on both dates, so the second run takes them in and writes
    // them anew. The amounts stay the same and only the reason changes language.
    QStringList twice = once;
    twice[2].replace("Gekonsolideer", "Consolidated");
    twice[3].replace("Gekonsolideer", "Consolidated");
    EXPECT_EQ(leaveRows(), twice);
    // The total over all leave is the same as before the consolidation, so no amount was lost or
    // counted twice.
    totalLeave(formdata, false);
    EXPECT_EQ(employeeLeave(), (QStringList{"1 1.25 6 3 2 4 0.5", "2 0 0 0 0 0 0"}));

    // No leaves everything as it was.
    dialogs.expect(Kind::Warning, ConsolidateQuestionEnglish, Answer::No);
    EXPECT_FALSE(consolidateLeave(formdata, dialogs, true));
    EXPECT_EQ(leaveRows(), twice);
}

TEST_F(PersonnelRecords, AConsolidationThatFailsMidwayLeavesTheLeaveFileAsItWas)
{
    add("LEAVE.DB", {leave(1, QDate(2026, 6, 2), QDate(2026, 6, 3), {0, 1}),
                     leave(1, QDate(2026, 6, 8), QDate(2026, 6, 9), {0, 2}),
                     leave(2, QDate(2026, 6, 4), QDate(2026, 6, 5), {0, 0, 0, 1})});
    const QStringList before = leaveRows();
    // The first employee's rows are deleted and their sum appended; the second's append fails.
    int posts = 0;
    // The counter goes up with each post to Table34: the first is the sum for employee 1, the
    // second that for employee 2. Throwing there stops the work when rows have already been
    // deleted and one sum written.
    formdata.Table34.BeforePost = [&](TDataSet&) {
        if (++posts == 2)
            throw std::runtime_error("disk full");
    };
    dialogs.expect(Kind::Warning, ConsolidateQuestionEnglish, Answer::Yes);
    EXPECT_THROW(consolidateLeave(formdata, dialogs, true), std::runtime_error);
    // Still 2 after the failure, so putting the old rows back does not post through Table34 again.
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(leaveRows(), before);
    // The tables show the file again.
    formdata.Table12.First();
    // The file holds three rows, but Table34 follows the employee in Table12 and shows the two of
    // employee 1.
    EXPECT_EQ(formdata.Table34.RecordCount(), 2);
}

TEST_F(PersonnelRecords, TheRemovalTakesTheCurrentEmployeesRecordsOnlyAfterTwoYes)
{
    add("LEAVE.DB", {leave(1, QDate(2026, 6, 2), QDate(2026, 6, 3), {0, 1}), leave(2, QDate(2026, 6, 4), QDate(2026, 6, 5), {0, 1})});
    add("PLIGTE.DB", {{{"KlokNr", 1}, {"Beskrywing", "Hek"}}, {{"KlokNr", 2}, {"Beskrywing", "Poort"}}});
    add("KURSUSSE.DB", {{{"KlokNr", 1}, {"Kursusbeskrywing", "Eerstehulp"}}, {{"KlokNr", 2}, {"Kursusbeskrywing", "Vurk"}}});
    add("VORDER.DB", {{{"KlokNr", 1}, {"Posnaam", "Voorman"}}, {{"KlokNr", 1}, {"Posnaam", "Bestuurder"}},
                      {{"KlokNr", 2}, {"Posnaam", "Klerk"}}});
    // Collects the employee numbers of the four files in one value, so a single comparison shows
    // whether a row has gone from any of them.
    const auto records = [&] {
        return QList<QStringList>{stored("VORDER.DB", {"KlokNr"}), stored("KURSUSSE.DB", {"KlokNr"}),
                                  stored("LEAVE.DB", {"KlokNr"}), stored("PLIGTE.DB", {"KlokNr"})};
    };
    const auto all = records();
    // The removal works on the employee Table12 stands on, here number 1.
    formdata.Table12.First();

    // A No to the first question ends it, so no second question is scripted. Next comes a Yes
    // followed by a No, which must change nothing either.
    dialogs.expect(Kind::Warning, RemoveQuestionAfrikaans, Answer::No);
    EXPECT_FALSE(removeEmployeeRecords(formdata, dialogs, false));
    dialogs.expect(Kind::Warning, RemoveQuestionEnglish, Answer::Yes)
        .expect(Kind::Warning, RemoveLastWarningEnglish, Answer::No);
    EXPECT_FALSE(removeEmployeeRecords(formdata, dialogs, true));
    EXPECT_EQ(records(), all);

    dialogs.expect(Kind::Warning, RemoveQuestionAfrikaans, Answer::Yes)
        .expect(Kind::Warning, RemoveLastWarningAfrikaans, Answer::Yes);
    EXPECT_TRUE(removeEmployeeRecords(formdata, dialogs, false));
    // One row of employee 2 is left in each file; both promotions of employee 1 are gone, not just
    // the first.
    const QList<QStringList> left = {{"2"}, {"2"}, {"2"}, {"2"}};
    EXPECT_EQ(records(), left);
    // The employee's own record stays; only the records belonging to it are removed.
    EXPECT_EQ(stored("AANSTEL.DB", {"Nommer"}), (QStringList{"1", "2"}));
}

TEST_F(PersonnelRecords, TheTodayItemsPostTheProgramsDate)
{
    const sys::FixedClock clock(QDate(2026, 7, 15));
    setCompanyDateToday(formdata.Tablemagt, "BPerDatum");
    // Only the named field changes: the end date is still 30 June until the second call. Reading
    // from the file shows that the function posts by itself.
    EXPECT_EQ(stored("FIRMA.DB", {"BPerDatum", "EPerDatum"}), QStringList{"2026/07/15 2026/06/30"});
    setCompanyDateToday(formdata.Tablemagt, "EPerDatum");
    EXPECT_EQ(stored("FIRMA.DB", {"BPerDatum", "EPerDatum"}), QStringList{"2026/07/15 2026/07/15"});
}
