/*
 * Checks how payroll periods, paysheets and employment history become ETI rows per month, and how
 * those rows are totalled. Plain functions such as monthPeriods and hoursWorked are run over
 * tables of cases; the other tests build an EtiPayroll in a temporary folder and work on its open
 * tables through `fd`. There, createWorkingTables makes the rows per employee and period and per
 * employee and month, and prepareEtiData then fills them, so the two are called in that order. An
 * EtiState carries the account flags and the hours per day between the steps. Results are read
 * back by employee and calendar month.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "eti_fixture.h"
#include "test_files.h"

namespace {

using namespace statutory::eti;

// Lets the rows a period table is built from also feed monthPeriods directly. The braces fill
// PayPeriod by position: number, begin date, end date, posted mark.
QList<PayPeriod> toPeriods(const EtiPayroll::Rows& rows)
{
    QList<PayPeriod> out;
    for (const auto& r : rows)
        out.append({r.value("Periodenr").toInt(), r.value("Begindatum").toDate(), r.value("Einddatum").toDate(),
                    r.value("Opdateer").toString()});
    return out;
}

// `count` weekly periods, the first ending on `firstEnd`.
EtiPayroll::Rows weekly(const QDate& firstEnd, int count, int posted)
{
    QList<std::pair<QDate, QDate>> spans;
    // With 4 March 2022 as `firstEnd`, i = 0 gives 26 February to 4 March 2022 and i = 52 gives 25
    // February to 3 March 2023.
    for (int i = 0; i < count; ++i)
        spans.append({firstEnd.addDays(7 * i - 6), firstEnd.addDays(7 * i)});
    // The numbering starts at 1, so with 53 periods and `posted` 48, numbers 49 to 53 are the ones
    // not posted.
    return periodRows(spans, 1, posted);
}

// A period belongs to the month in which it ends, whatever its begin date. The cases then vary the
// year's length, its first month and how far it is posted, to fix when a period ending in the next
// March goes to February and when it does not.
TEST(EtiMonthPeriods, MonthsByEndDateWithTheMarchAndFebruaryRules)
{
    struct Case
    {
        const char* name;
        EtiPayroll::Rows periods;
        // Indexed by calendar month, 1 for January to 12 for December. Element 0 stands for no
        // month but is compared too, so it must be 0. A month without periods has 0 in both
        // arrays.
        std::array<int, 13> start, end;
    };
    // Weeks ending on Fridays from 4 March 2022 to 3 March 2023 (53 periods), all posted but
    // the last five: the last period ends on 3 March of the next year and belongs to February.
    const Case cases[] = {
        {"weekly year ending in March",
         weekly(QDate(2022, 3, 4), 53, 48),
         {0, 45, 49, 1, 5, 10, 14, 18, 23, 27, 32, 36, 40},
         {0, 48, 53, 4, 9, 13, 17, 22, 26, 31, 35, 39, 44}},
        {"monthly payroll in its first month", monthlyPeriods(2022, 1, 0),
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"monthly year: February keeps its own", monthlyPeriods(2022, 12, 11),
         {0, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // The first period is number 5 and ends in July; March comes at 13 (13 - 0 >= 5 + 6).
        {"first period ending in July",
         periodRows({{QDate(2022, 7, 1), QDate(2022, 7, 31)}, {QDate(2022, 8, 1), QDate(2022, 8, 31)},
                     {QDate(2022, 9, 1), QDate(2022, 9, 30)}, {QDate(2022, 10, 1), QDate(2022, 10, 31)},
                     {QDate(2022, 11, 1), QDate(2022, 11, 30)}, {QDate(2022, 12, 1), QDate(2022, 12, 31)},
                     {QDate(2023, 1, 1), QDate(2023, 1, 31)}, {QDate(2023, 2, 1), QDate(2023, 2, 28)},
                     {QDate(2023, 3, 1), QDate(2023, 3, 31)}},
                    5, 0),
         {0, 11, 12, 13, 0, 0, 0, 5, 6, 7, 8, 9, 10},
         {0, 11, 12, 0, 0, 0, 0, 5, 6, 7, 8, 9, 10}},
        {"28 February to 6 March belongs to March",
         periodRows({{QDate(2022, 2, 21), QDate(2022, 2, 27)}, {QDate(2022, 2, 28), QDate(2022, 3, 6)}}, 1, 0),
         {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Eleven periods with one in the next March: February is not moved.
        {"fewer than 12 periods",
         periodRows({{QDate(2022, 3, 1), QDate(2022, 3, 31)}, {QDate(2022, 4, 1), QDate(2022, 4, 30)},
                     {QDate(2022, 5, 1), QDate(2022, 5, 31)}, {QDate(2022, 6, 1), QDate(2022, 6, 30)},
                     {QDate(2022, 7, 1), QDate(2022, 7, 31)}, {QDate(2022, 8, 1), QDate(2022, 8, 31)},
                     {QDate(2022, 9, 1), QDate(2022, 9, 30)}, {QDate(2022, 10, 1), QDate(2022, 10, 31)},
                     {QDate(2023, 1, 1), QDate(2023, 1, 31)}, {QDate(2023, 2, 1), QDate(2023, 2, 28)},
                     {QDate(2023, 3, 1), QDate(2023, 3, 31)}},
                    1, 0),
         {0, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}, {0, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0}},
    };
    // The weekly case by hand: periods 1 to 4 end on 4, 11, 18 and 25 March, and 5 to 9 on the
    // Fridays from 1 to 29 April. By date February 2023 has 49 to 52; period 53 moves its end to
    // 53, while the end of March stays 4.
    for (const Case& c : cases) {
        // All cases share the two comparisons below, so a failure would not tell which case it
        // came from without this name.
        SCOPED_TRACE(c.name);
        const MonthPeriods t = monthPeriods(toPeriods(c.periods));
        EXPECT_EQ(t.start, c.start);
        EXPECT_EQ(t.end, c.end);
    }
}

// Both postings must give February the same end. The walk has to include the last posted period
// itself: if it stopped just before it, period 13 would not be visited in the first half.
TEST(EtiMonthPeriods, TheBackwardWalkStopsAtTheLastPostedPeriod)
{
    // 13 monthly periods, the 13th ending in March 2023; posted up to 13: only that one is walked.
    auto rows = monthlyPeriods(2022, 13, 13);
    MonthPeriods t = monthPeriods(toPeriods(rows));
    EXPECT_EQ(t.end[2], 13);
    // March keeps period 1, of March 2022; period 13 must not stretch it to the end of the list.
    EXPECT_EQ(t.end[3], 1);
    // Posted up to 12 (February): the walk visits 13 and 12, and 13 is the only March period.
    rows = monthlyPeriods(2022, 13, 12);
    t = monthPeriods(toPeriods(rows));
    EXPECT_EQ(t.end[2], 13);
}

// Three sources in order of rank: a DEELTAL of 0 gives 0 hours at once, then hours worked are
// taken if there are any, and last the quantity of the first item.
TEST(EtiHours, UreGewerkElseDaysOrHoursOfTheFirstItem)
{
    struct Case
    {
        double hoev1, ure, perDay;
        bool hourly;
        double hours;
    };
    // The second row is 20 days times 9 = 180. The fourth has 150 hours worked and still gives 0,
    // so DEELTAL is looked at before the hours. The last shows that this holds for an hourly item
    // too.
    const Case cases[] = {
        {20, 150, 9, false, 150}, // hours worked win
        {20, 0, 9, false, 180},   // days times DEELTAL
        {100, 0, 9, true, 100},   // an hourly item: its quantity is the hours
        {20, 150, 0, false, 0},   // DEELTAL 0
        {100, 0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(hoursWorked(c.hoev1, c.ure, c.perDay, c.hourly), c.hours) << c.hoev1 << " " << c.ure;
}

TEST(EtiHours, DeeltalIsReadInTheUsersNumberFormat)
{
    QTemporaryDir dir;
    // The folder has no RESET.INI yet, and 9 is the value without one.
    EXPECT_DOUBLE_EQ(readHoursPerDay(dir.path()), 9);
    putBytes(QDir(dir.path()).filePath("RESET.INI"), "[RESET]\r\nDEELTAL=8.512345\r\n");
    // Three decimals are kept of the six in the file.
    EXPECT_DOUBLE_EQ(readHoursPerDay(dir.path()), 8.512);
    // A value that is present but not a number is an error; it does not fall back to the 9 used
    // when the file is missing.
    putBytes(QDir(dir.path()).filePath("RESET.INI"), "[RESET]\r\nDEELTAL=agt\r\n");
    EXPECT_THROW(readHoursPerDay(dir.path()), std::runtime_error);
}

// Monthly 2022/23 payroll, periods 1 (March) to 4 (June) posted.
EtiPayroll::Data preparedPayroll()
{
    EtiPayroll::Data data;
    // Period n ends in month n + 2, so period 3 is May and period 4 is June. The tests ask by
    // month, the rows below are given by period.
    data.periods = monthlyPeriods(2022, 4, 4);
    // The ETI mark decides whether an item counts towards the gross. Item 1 also sets the unit of
    // the paysheet quantity: "Dag" makes it days, to be multiplied by the hours per day.
    data.items = {{{"No", 1}, {"Beskrywing", "Salaris"}, {"Eenh", "Dag"}, {"ETI", 1}},
                  {{"No", 2}, {"Beskrywing", "Bonus"}, {"ETI", 0}},
                  {{"No", 3}, {"Beskrywing", "Oortyd"}, {"ETI", 1}}};
    // Tool6 is the mark for June; it comes back as DisQ in employee 1's June row and not in May's.
    data.employees = {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"Werksure", 20}, {"Tool6", true}},
                      {{"Nommer", 2}, {"Van & voorletters", "Dlamini S"}},
                      {{"Nommer", 3}, {"Van & voorletters", "Nel P"}},
                      {{"Nommer", 4}, {"Van & voorletters", "Pillay R"}},
                      {{"Nommer", 5}, {"Van & voorletters", "Zulu T"}}};
    // Employees 1 and 2 have an ended employment followed by an open one, 3 and 4 start on either
    // side of 1 October 2013, and 5 has no row at all.
    data.employment = {
        {{"Nommer", 1}, {"Indiensdatum", QDate(2014, 3, 1)}, {"Ontslagdatum", QDate(2015, 12, 31)}},
        {{"Nommer", 1}, {"Indiensdatum", QDate(2022, 6, 1)}},
        {{"Nommer", 2}, {"Indiensdatum", QDate(2022, 3, 1)}, {"Ontslagdatum", QDate(2022, 4, 15)}},
        {{"Nommer", 2}, {"Indiensdatum", QDate(2022, 4, 20)}},
        {{"Nommer", 3}, {"Indiensdatum", QDate(2013, 10, 1)}},
        {{"Nommer", 4}, {"Indiensdatum", QDate(2013, 9, 30)}},
    };
    const auto line = [](int klok, int period, int account, double debit, double credit) {
        return PayrollBuilder::Row{
            {"Klok", klok}, {"Periode", period}, {"Rekening", account}, {"Debiet", debit}, {"Krediet", credit}};
    };
    // Employee 1 in period 4: account 1 gives 3000 and account 3 gives 400 - 100 = 300, so the
    // gross is 3300; the 500 on account 2 and the 300 on account 11 stay out. Account 24 is taken
    // the other way round, debit less credit: 1000 - 250 = 750.
    data.history = {line(1, 4, 1, 0, 3000),   line(1, 4, 2, 0, 500),  line(1, 4, 3, 100, 400),
                    line(1, 4, 24, 1000, 0),  line(1, 4, 24, 0, 250), line(1, 3, 1, 0, 999),
                    line(1, 4, 11, 300, 0),   line(2, 4, 1, 0, 2000), line(3, 4, 1, 0, 1500)};
    const auto sheet = [](int no, int period, const char* paid, double days, double hours) {
        return PayrollBuilder::Row{
            {"Nommer", no}, {"Periode", period}, {"Betaal", paid}, {"Hoev1", days}, {"UreGewerk", hours}};
    };
    // Quantity and hours worked are both given for employee 2, to show which one wins. Employee
    // 3's sheet has a quantity, but its status is not "Betaal".
    data.paysheets = {sheet(1, 4, "Betaal", 20, 0), sheet(1, 3, "Betaal", 10, 0), sheet(2, 4, "Betaal", 20, 150),
                      sheet(3, 4, "Betaal nie", 20, 0)};
    return data;
}

TEST(EtiPreparation, GrossPostedEtiAndHoursPerMonth)
{
    QTemporaryDir dir;
    EtiPayroll p(dir.path(), preparedPayroll());
    EtiState state;
    // prepareEtiData gets the account flags and the hours per day through `state`, so both are set
    // before it runs.
    loadAccountFlags(p.fd, state);
    state.hoursPerDay = 9;
    createWorkingTables(p.fd, state);
    prepareEtiData(p.fd, state);

    // One row for each of 5 employees in each of 4 periods, and one for each of 12 calendar
    // months, months without a period included.
    EXPECT_EQ(p.rowCount("ETI_split.db"), 5 * 4);
    EXPECT_EQ(p.rowCount("ETIReport.db"), 5 * 12);
    // June: items 1 and 3 count (3000 + 300), the bonus does not; ETI 1000 less the 250 credit.
    EXPECT_DOUBLE_EQ(p.month(1, 6, "Gross").toDouble(), 3300);
    EXPECT_DOUBLE_EQ(p.month(1, 6, "ETI").toDouble(), 750);
    // 20 days times 9 hours; May's 10 days give the 90 below.
    EXPECT_DOUBLE_EQ(p.month(1, 6, "Hrs").toDouble(), 180);
    EXPECT_DOUBLE_EQ(p.month(1, 5, "Gross").toDouble(), 999);
    EXPECT_DOUBLE_EQ(p.month(1, 5, "Hrs").toDouble(), 90);
    EXPECT_EQ(p.month(1, 6, "DisQ").toBool(), true);
    EXPECT_EQ(p.month(1, 5, "DisQ").toBool(), false);
    EXPECT_EQ(p.month(1, 6, "StartPer").toInt(), 4);
    EXPECT_EQ(p.month(1, 6, "EndPer").toInt(), 4);
    EXPECT_EQ(p.month(1, 6, "PerEndDate").toDate(), QDate(2022, 6, 30));
    // UreGewerk wins; a paysheet not paid gives no hours, its gross still counts.
    EXPECT_DOUBLE_EQ(p.month(2, 6, "Hrs").toDouble(), 150);
    EXPECT_DOUBLE_EQ(p.month(3, 6, "Hrs").toDouble(), 0);
    EXPECT_DOUBLE_EQ(p.month(3, 6, "Gross").toDouble(), 1500);

    // The re-employment: June 2022 starts anew, with 23 months of the first employment.
    EXPECT_EQ(p.month(1, 6, "StartDate").toDate(), QDate(2022, 6, 1));
    EXPECT_DOUBLE_EQ(p.month(1, 6, "MNo").toDouble(), 24);
    // May comes before the re-employment, so it still shows the start of the first employment,
    // although that one had ended.
    EXPECT_EQ(p.month(1, 5, "StartDate").toDate(), QDate(2014, 3, 1));
    // Employment 2 ended on 15 April and began again on 20 April: April is "Dismissed".
    EXPECT_DOUBLE_EQ(p.month(2, 4, "FullHrs").toDouble(), 1);
    EXPECT_DOUBLE_EQ(p.month(2, 5, "FullHrs").toDouble(), 0);
    EXPECT_EQ(p.month(2, 4, "StartDate").toDate(), QDate(2022, 4, 20));
    // April is month 1 of the second employment, and the first one adds 2 because it touched March
    // and April.
    EXPECT_DOUBLE_EQ(p.month(2, 4, "MNo").toDouble(), 1 + 2);

    // A month without periods and an employee without employment history.
    EXPECT_FALSE(p.month(1, 7, "PerEndDate").isValid());
    EXPECT_FALSE(p.month(1, 7, "StartDate").isValid());
    EXPECT_DOUBLE_EQ(p.month(1, 7, "MNo").toDouble(), 0);
    EXPECT_FALSE(p.month(5, 6, "StartDate").isValid());
    EXPECT_DOUBLE_EQ(p.month(5, 6, "MNo").toDouble(), 0);

    // "1Oct13": 1 October 2013 on, not 30 September.
    EXPECT_EQ(p.employee(3, "Bklere9").toBool(), true);
    EXPECT_EQ(p.employee(4, "Bklere9").toBool(), false);
    // A start in 2022 is enough, whichever employment it comes from. Employee 5 has no start date
    // to compare, so the mark stays false.
    EXPECT_EQ(p.employee(2, "Bklere9").toBool(), true);
    EXPECT_EQ(p.employee(5, "Bklere9").toBool(), false);
}

TEST(EtiPreparation, HoursOfAnHourlyItemAndWithDeeltalZero)
{
    QTemporaryDir dir;
    EtiPayroll::Data data = preparedPayroll();
    data.items[0]["Eenh"] = "Uur";
    // The sheet gives no UreGewerk, so the quantity of 100 has to supply the hours.
    data.paysheets = {{{"Nommer", 1}, {"Periode", 4}, {"Betaal", "Betaal"}, {"Hoev1", 100}}};
    EtiPayroll p(dir.path(), data);
    // The hours per day are left at the state's own starting value. It must not be 0 for the 100
    // hours below to come through.
    EtiState state;
    loadAccountFlags(p.fd, state);
    createWorkingTables(p.fd, state);
    prepareEtiData(p.fd, state);
    EXPECT_DOUBLE_EQ(p.month(1, 6, "Hrs").toDouble(), 100);
    // The second preparation works on rows that already hold 100, so the 0 shows that hours are
    // written again and not merely left when there are none.
    state.hoursPerDay = 0;
    prepareEtiData(p.fd, state);
    EXPECT_DOUBLE_EQ(p.month(1, 6, "Hrs").toDouble(), 0);
}

TEST(EtiPreparation, ANewRunReplacesTheRowsAndLeavesOtherEmployeesRows)
{
    QTemporaryDir dir;
    EtiPayroll::Data data = preparedPayroll();
    EtiPayroll p(dir.path(), data);
    {
        // Rows of an employee who is gone.
        SessionTransaction tx(p.fd.Session1);
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("ETI_split.db");
        t.Open();
        t.Append();
        t.FieldByName("Klok").SetAsInteger(99);
        t.Post();
        tx.Commit();
    }
    EtiState state;
    createWorkingTables(p.fd, state);
    // A second run straight after the first would double the rows if it only appended.
    createWorkingTables(p.fd, state);
    // 20 rows for the payroll's five employees, plus the row of employee 99, who is not among
    // them.
    EXPECT_EQ(p.rowCount("ETI_split.db"), 5 * 4 + 1);
    EXPECT_EQ(p.rowCount("ETIReport.db"), 5 * 12);
}

// Dates are copied from the employment history to the employee record, but a blank never wipes out
// a date that is there. The return value counts the records changed.
TEST(EtiShow, EmploymentDatesFromTheLastHistoryRow)
{
    QTemporaryDir dir;
    EtiPayroll::Data data;
    // Employee 1 has dates but no history and keeps them, 2 and 3 get dates from their history,
    // and 4 already agrees with it.
    data.employees = {{{"Nommer", 1}, {"Datum indiens", QDate(2001, 1, 1)}, {"Datum ontslag", QDate(2002, 2, 2)}},
                      {{"Nommer", 2}, {"Datum ontslag", QDate(2002, 2, 2)}},
                      {{"Nommer", 3}},
                      {{"Nommer", 4}, {"Datum indiens", QDate(2020, 1, 1)}}};
    data.employment = {{{"Nommer", 2}, {"Indiensdatum", QDate(2020, 1, 1)}},
                       {{"Nommer", 3}, {"Indiensdatum", QDate(2014, 3, 1)}, {"Ontslagdatum", QDate(2015, 12, 31)}},
                       {{"Nommer", 3}, {"Indiensdatum", QDate(2022, 6, 1)}},
                       {{"Nommer", 4}, {"Indiensdatum", QDate(2020, 1, 1)}}};
    EtiPayroll p(dir.path(), data);
    EXPECT_EQ(refreshEmploymentDates(p.fd), 2);
    EXPECT_EQ(p.employee(1, "Datum indiens").toDate(), QDate(2001, 1, 1));
    EXPECT_EQ(p.employee(1, "Datum ontslag").toDate(), QDate(2002, 2, 2));
    EXPECT_EQ(p.employee(2, "Datum indiens").toDate(), QDate(2020, 1, 1));
    // The history row has no dismissal date, so the one on the record stays.
    EXPECT_EQ(p.employee(2, "Datum ontslag").toDate(), QDate(2002, 2, 2));
    EXPECT_EQ(p.employee(3, "Datum indiens").toDate(), QDate(2022, 6, 1));
    // The last row is still open; the date comes from the earlier employment.
    EXPECT_EQ(p.employee(3, "Datum ontslag").toDate(), QDate(2015, 12, 31));
    // Nothing differs any more after the first run, so nothing is counted.
    EXPECT_EQ(refreshEmploymentDates(p.fd), 0);
}

TEST(EtiShow, AnEmptyMonthSummaryGetsItsTwelveMonths)
{
    QTemporaryDir dir;
    EtiPayroll p(dir.path(), {});
    fillEmptyMonthSummary(p.fd);
    // The summary is no longer empty at the second call, which must leave the 12 rows as they are.
    fillEmptyMonthSummary(p.fd);
    ASSERT_EQ(p.rowCount("ETImaand.db"), 12);
    TTable& s = p.fd.Table_ETIsummary;
    s.First();
    EXPECT_EQ(s.FieldByName("Maand").AsString(), "January");
    s.Last();
    EXPECT_EQ(s.FieldByName("Nommer").AsInteger(), 12);
    EXPECT_EQ(s.FieldByName("Maand").AsString(), "December");
}

// Marks are one field per month on the employee record. The steps build on each other: the copies
// start from the marks that disableWithoutId leaves.
TEST(EtiMarks, DisableWithoutIdResetAndCopy)
{
    QTemporaryDir dir;
    EtiPayroll::Data data;
    data.employees = {{{"Nommer", 1}, {"ID nommer", "9001015800085"}, {"Tool3", true}},
                      {{"Nommer", 2}, {"ID nommer", ""}, {"Tool3", true}}};
    EtiPayroll p(dir.path(), data);
    disableWithoutId(p.fd);
    // Repeating it must change nothing: employee 2 is marked in every month and employee 1 keeps
    // only the mark for March.
    disableWithoutId(p.fd);
    for (int m = 1; m <= 12; ++m) {
        EXPECT_TRUE(p.employee(2, monthMarkField(m).toLatin1().constData()).toBool()) << m;
        EXPECT_EQ(p.employee(1, monthMarkField(m).toLatin1().constData()).toBool(), m == 3) << m;
    }
    EXPECT_EQ(copyMarks(p.fd, "Mar", "Apr"), CopyResult::Copied);
    EXPECT_TRUE(p.employee(1, "Tool4").toBool());
    // Only the month straight after the source can be the target. The refusal must leave May's
    // mark alone, as the next check shows.
    EXPECT_EQ(copyMarks(p.fd, "Mar", "May"), CopyResult::NotFollowing);
    EXPECT_FALSE(p.employee(1, "Tool5").toBool());
    // From December the year wraps round, so January is the one valid target. February, or an
    // empty month name, gives Nothing and not NotFollowing.
    EXPECT_EQ(copyMarks(p.fd, "Dec", "Feb"), CopyResult::Nothing);
    EXPECT_EQ(copyMarks(p.fd, "", "Jan"), CopyResult::Nothing);
    // December's mark (empty for employee 1) over January's.
    EXPECT_EQ(copyMarks(p.fd, "Dec", "Jan"), CopyResult::Copied);
    EXPECT_FALSE(p.employee(1, "Tool1").isValid());
    EXPECT_TRUE(p.employee(2, "Tool1").toBool());

    clearAllMarks(p.fd);
    for (int m = 1; m <= 12; ++m)
        for (int no : {1, 2})
            EXPECT_FALSE(p.employee(no, monthMarkField(m).toLatin1().constData()).toBool()) << no << " " << m;
}

// Puts calculated amounts into two months by hand and follows them into the totals and the summary
// table. Every difference is posted less calculated.
TEST(EtiSummary, MonthTotalsChecksAndDifference)
{
    QTemporaryDir dir;
    EtiPayroll::Data data = preparedPayroll();
    data.summary.clear();
    // June is left out so that its amounts have no summary row to go to, and row 13 is added as
    // one that matches no month.
    for (int m = 1; m <= 12; ++m)
        if (m != 6)
            data.summary.append({{"Nommer", m}, {"Maand", "m"}});
    data.summary.append({{"Nommer", 13}, {"Maand", "extra"}, {"ETI_per", 5}});
    EtiPayroll p(dir.path(), data);
    EtiState state;
    loadAccountFlags(p.fd, state);
    createWorkingTables(p.fd, state);
    prepareEtiData(p.fd, state);
    {
        TTable& t = p.fd.TableETI_pers;
        // The month rows follow the employee record, so the loop below sees the twelve months of
        // employee 1.
        p.fd.Table12.First(); // employee 1
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Month").AsInteger() == 4 || t.FieldByName("Month").AsInteger() == 6) {
                t.Edit();
                t.FieldByName("ETI_m").SetAsCurrency(t.FieldByName("Month").AsInteger() == 6 ? 1000 : 12.5);
                t.Post();
            }
        // The rows run from January, so three steps on from the first is April. Nothing was posted
        // there, which makes the difference 0 - 12.5.
        t.First();
        t.Next();
        t.Next();
        t.Next(); // April
        EXPECT_DOUBLE_EQ(t.FieldByName("Difference").AsFloat(), -12.5);
    }
    const Totals totals = summarize(p.fd);
    // June has no summary row; its 750 and 1000 still count.
    EXPECT_DOUBLE_EQ(totals.posted, 750);
    // 1000 for June plus 12.5 for April.
    EXPECT_DOUBLE_EQ(totals.calculated, 1012.5);
    // Two decimals, padded on the left to 12 characters; the minus sign takes one of the places:
    // 750 - 1012.5 = -262.50.
    EXPECT_EQ(totalText(totals.posted), "      750.00");
    EXPECT_EQ(totalText(totals.posted - totals.calculated), "     -262.50");
    const Totals check = checkTotals(p.fd);
    EXPECT_DOUBLE_EQ(check.posted, 750);
    EXPECT_DOUBLE_EQ(check.calculated, 1012.5);
    // Still the 11 months and the extra row: summing does not add the June row.
    EXPECT_EQ(p.rowCount("ETImaand.db"), 12);
    TTable& s = p.fd.Table_ETIsummary;
    // Reads the rows again, so that the checks see what was written to the table.
    s.Refresh();
    ASSERT_TRUE(s.Locate("Nommer", {4}));
    EXPECT_DOUBLE_EQ(s.FieldByName("ETI_m").AsFloat(), 12.5);
    // April is period 2 of this payroll.
    EXPECT_EQ(s.FieldByName("BPer").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(s.FieldByName("Difference").AsFloat(), -12.5);
    ASSERT_TRUE(s.Locate("Nommer", {13}));
    // Row 13 belongs to no month, so its value from the fixture must survive.
    EXPECT_DOUBLE_EQ(s.FieldByName("ETI_per").AsFloat(), 5);
}

// The end date of the month's period decides: up to and including 1 January 2015 the hours become
// 180, after it 0.
TEST(EtiMonthRows, IgnoreWorkingHoursBeforeAndAfterJanuary2015)
{
    QTemporaryDir dir;
    EtiPayroll::Data data;
    data.employees = {{{"Nommer", 1}}};
    // The second period is a single day, so that January ends exactly on the boundary. The third
    // ends on 28 February, past it.
    data.periods = periodRows({{QDate(2014, 12, 1), QDate(2014, 12, 31)}, {QDate(2015, 1, 1), QDate(2015, 1, 1)},
                               {QDate(2015, 1, 2), QDate(2015, 2, 28)}});
    EtiPayroll p(dir.path(), data);
    EtiState state;
    createWorkingTables(p.fd, state);
    prepareEtiData(p.fd, state);
    ignoreWorkingHours(p.fd);
    EXPECT_DOUBLE_EQ(p.month(1, 12, "Hrs").toDouble(), 180);
    EXPECT_DOUBLE_EQ(p.month(1, 1, "Hrs").toDouble(), 180);
    EXPECT_DOUBLE_EQ(p.month(1, 2, "Hrs").toDouble(), 0);
    EXPECT_DOUBLE_EQ(p.month(1, 5, "Hrs").toDouble(), 0); // no period, no date
}

// Each rule picks one of three employments and writes its start date to every period row of the
// employee. The rules run one after the other on the same rows, so each must overwrite the last
// one's dates.
TEST(EtiStartDates, FirstLastAndFirstAfterOctober2013)
{
    QTemporaryDir dir;
    EtiPayroll::Data data;
    data.employees = {{{"Nommer", 1}}};
    data.periods = monthlyPeriods(2022, 2);
    data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2012, 1, 1)}, {"Ontslagdatum", QDate(2013, 1, 1)}},
                       {{"Nommer", 1}, {"Indiensdatum", QDate(2014, 1, 1)}, {"Ontslagdatum", QDate(2015, 1, 1)}},
                       {{"Nommer", 1}, {"Indiensdatum", QDate(2020, 1, 1)}}};
    EtiPayroll p(dir.path(), data);
    EtiState state;
    createWorkingTables(p.fd, state);
    // Collects the date of each row. One employee and two periods give two rows, hence the pairs
    // below.
    const auto startDates = [&] {
        QList<QDate> out;
        TTable& t = p.fd.TableEti;
        for (t.First(); !t.Eof(); t.Next())
            out.append(t.FieldByName("StartDate").AsDate());
        return out;
    };
    setStartDates(p.fd, StartDateRule::FirstEmployment);
    EXPECT_EQ(startDates(), (QList<QDate>{QDate(2012, 1, 1), QDate(2012, 1, 1)}));
    setStartDates(p.fd, StartDateRule::LastEmployment);
    EXPECT_EQ(startDates(), (QList<QDate>{QDate(2020, 1, 1), QDate(2020, 1, 1)}));
    // The employment of 2012 is passed over, and of the two later ones the earlier is taken, not
    // the last.
    setStartDates(p.fd, StartDateRule::FirstAfterEtiStart);
    EXPECT_EQ(startDates(), (QList<QDate>{QDate(2014, 1, 1), QDate(2014, 1, 1)}));
}

} // namespace
