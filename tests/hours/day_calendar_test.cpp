/*
 * Checks the dating of calendar rows and the hour rules of a day, on calendar tables written to
 * temporary folders. DateCalendar takes the period start from the company table and gives the
 * calendar rows consecutive dates in stored order. DayCalendar copies the rows into a snapshot,
 * and its rules then look up a day code there and split the hours worked. The tests also check the
 * cursor, the edit state and the disabled controls afterwards, on failure as well, because a grid
 * may be showing the same table.
 */
#include <memory>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "hours/day_calendar.h"
#include "payroll_builder.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

using hours::DayCalendar;
using Row = PayrollBuilder::Row;

// Only the code is filled in; date, normal hours and holiday stay empty. Two weeks give 14 rows,
// "1M" to "2Su".
QList<Row> dayCodes(int weeks)
{
    QList<Row> rows;
    for (int week = 1; week <= weeks; ++week)
        for (const char* day : {"M", "T", "W", "Th", "F", "S", "Su"})
            rows << Row{{"Day", QString::number(week) + QLatin1String(day)}};
    return rows;
}

class DayCalendarTest : public ::testing::Test
{
  protected:
    // A payroll with the company's period starting on `start` and the calendar `days`.
    void make(const QDate& start, const QList<Row>& days)
    {
        // The period end is set 30 days later, but the dates expected in these tests follow from
        // the start alone.
        PayrollBuilder(folder())
            .table("FIRMA.DB", {{{"BPerDatum", start}, {"EPerDatum", start.addDays(30)}}})
            .table("BSUre.db", days);
    }
    // The session has to be chosen before the table is opened; an empty name leaves the table in
    // its default session.
    void open(TTable& t, const QString& file, const QString& session = QString())
    {
        if (!session.isEmpty())
            t.SetSessionName(session);
        t.SetDatabaseName(folder());
        t.SetTableName(file);
        t.Open();
    }
    QString folder() const { return dir->path(); }
    // Starts again in a new folder.
    void fresh() { dir = std::make_unique<QTemporaryDir>(); }
    // The stored rows as "code date" (an undated row has no date).
    QStringList stored()
    {
        // A table object of its own sees only what has been posted and leaves the cursor of the
        // table under test alone.
        TTable t;
        open(t, "BSURE.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Day").AsString() + " " +
                        (t.FieldByName("Date").IsNull()
                             ? QString("-")
                             : t.FieldByName("Date").AsDate().toString(Qt::ISODate));
        return rows;
    }
    // Held by pointer so that fresh() can replace it, which deletes the old folder with its files.
    // Tables in the old folder should be closed by then, and make() has to be called again.
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
};

TEST_F(DayCalendarTest, EveryRowIsDatedFromTheMondayOnOrBeforeThePeriodStart)
{
    struct Case
    {
        const char* what;
        QDate start;
        QDate firstMonday;
    } cases[] = {
        {"a Sunday goes back six days", QDate(2026, 6, 7), QDate(2026, 6, 1)},
        {"a Monday stays", QDate(2026, 6, 1), QDate(2026, 6, 1)},
        {"a Tuesday goes back one day", QDate(2026, 6, 2), QDate(2026, 6, 1)},
        {"a Saturday goes back five days", QDate(2026, 6, 6), QDate(2026, 6, 1)},
        {"into the year before", QDate(2027, 1, 1), QDate(2026, 12, 28)},
        {"into the month before", QDate(2026, 8, 1), QDate(2026, 7, 27)},
        {"over a leap day", QDate(2024, 3, 2), QDate(2024, 2, 26)},
    };
    // The folder of the last case remains after the loop and serves the leap day check below, so
    // the 2024 case has to stay last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // A template's 56 rows once; two weeks show the rest.
        const int weeks = &c == cases ? 8 : 2;
        make(c.start, dayCodes(weeks));
        TTable calendar, company;
        // The letter case differs from that of the names the files were written with; both must
        // still be found.
        open(calendar, "BSure.db");
        open(company, "firma.db");
        // Starts on the last row, so that ending on row 1 shows that the cursor was really moved.
        calendar.Last();
        hours::DateCalendar(calendar, company);
        EXPECT_EQ(calendar.RecNo(), 1) << "the cursor goes back to the first row";
        EXPECT_FALSE(calendar.ControlsDisabled());

        const QStringList rows = stored();
        ASSERT_EQ(rows.size(), weeks * 7);
        QStringList expected;
        const QStringList codes = {"M", "T", "W", "Th", "F", "S", "Su"};
        // Row 9, for example, has 9 / 7 + 1 = 2 and codes[2], so "2W", dated nine days after the
        // first Monday.
        for (int i = 0; i < weeks * 7; ++i)
            expected << QString::number(i / 7 + 1) + codes[i % 7] + " " +
                            c.firstMonday.addDays(i).toString(Qt::ISODate);
        EXPECT_EQ(rows, expected);
    }
    // The leap day itself falls on "1Th", and "2M" a week after "1M".
    EXPECT_EQ(stored().mid(3, 5), (QStringList{"1Th 2024-02-29", "1F 2024-03-01", "1S 2024-03-02",
                                               "1Su 2024-03-03", "2M 2024-03-04"}));
}

TEST_F(DayCalendarTest, RowsAreDatedInStoredOrderWhateverTheirCodes)
{
    // Wednesday 3 June goes back to Monday 1 June, and the rows count on from there. The repeated
    // "1M" and the unknown "X9" each take a day of their own, and the old 2020 date of "1T" gives
    // way to that of the fifth row, 5 June.
    make(QDate(2026, 6, 3), {{{"Day", "1M"}},
                             {{"Day", "1M"}},
                             {{"Day", "X9"}},
                             {{"Day", "1W"}},
                             {{"Day", "1T"}, {"Date", QDate(2020, 1, 1)}}});
    TTable calendar, company;
    open(calendar, "BSUre.db");
    open(company, "FIRMA.DB");
    hours::DateCalendar(calendar, company);
    EXPECT_EQ(stored(), (QStringList{"1M 2026-06-01", "1M 2026-06-02", "X9 2026-06-03", "1W 2026-06-04",
                                     "1T 2026-06-05"}));
    EXPECT_EQ(calendar.FieldByName("Day").AsString(), "1M");
    EXPECT_EQ(calendar.RecNo(), 1);
}

TEST_F(DayCalendarTest, DatingAgainRewritesOnlyTheRowsOffTheirDates)
{
    make(QDate(2026, 6, 10), dayCodes(2));
    TTable calendar, company;
    open(calendar, "BSUre.db");
    open(company, "FIRMA.DB");
    hours::DateCalendar(calendar, company);
    // The dating left the cursor on the first row, so four further is "1F", which belongs on 12
    // June.
    calendar.MoveBy(4);
    calendar.Edit();
    calendar.FieldByName("Date").SetAsDate(QDate(2026, 1, 1));
    calendar.Post();
    QStringList edited;
    // Attached after the test's own edit, so it notes only the rows that the dating puts into
    // edit.
    calendar.BeforeEdit = [&](TDataSet& ds) { edited << ds.FieldByName("Day").AsString(); };
    hours::DateCalendar(calendar, company);
    EXPECT_EQ(edited, QStringList{"1F"});
    EXPECT_EQ(stored().mid(3, 3), (QStringList{"1Th 2026-06-11", "1F 2026-06-12", "1S 2026-06-13"}));

    // A new period moves every row.
    edited.clear();
    company.Edit();
    company.FieldByName("BPerDatum").SetAsDate(QDate(2026, 7, 1));
    company.Post();
    hours::DateCalendar(calendar, company);
    // The first Monday moves from 8 to 29 June, so all 14 dates shift by 21 days and none can be
    // skipped.
    EXPECT_EQ(edited.size(), 14);
    EXPECT_EQ(stored().first(), "1M 2026-06-29");
    EXPECT_EQ(stored().last(), "2Su 2026-07-12");
}

TEST_F(DayCalendarTest, TheDatingOpensWhatIsClosed)
{
    make(QDate(2026, 6, 1), dayCodes(1));
    TTable calendar, company;
    // Both tables are only named here, not opened.
    for (TTable* t : {&calendar, &company})
        t->SetDatabaseName(folder());
    calendar.SetTableName("BSUre.db");
    company.SetTableName("FIRMA.DB");
    hours::DateCalendar(calendar, company);
    EXPECT_TRUE(calendar.Active());
    EXPECT_EQ(stored().first(), "1M 2026-06-01");
    EXPECT_EQ(stored().last(), "1Su 2026-06-07");
}

TEST_F(DayCalendarTest, AnEngineFailureStopsTheDatingWithTheRowsDatedSoFar)
{
    make(QDate(2026, 6, 1), dayCodes(1));
    // Two sessions with the same net file directory act as two users who see each other's record
    // locks.
    TSession mine("Mine"), other("Other");
    mine.SetNetFileDir(folder() + "/share");
    other.SetNetFileDir(folder() + "/share");
    TTable locked;
    open(locked, "BSUre.db", "Other");
    locked.MoveBy(2);
    locked.Edit(); // "1W" held by another clerk

    TTable calendar, company;
    open(calendar, "BSUre.db", "Mine");
    open(company, "FIRMA.DB", "Mine");
    // The dating must pass the engine's error on to its caller and not swallow it.
    try {
        hours::DateCalendar(calendar, company);
        ADD_FAILURE() << "the lock was not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Record locked by another user.");
    }
    // Even after the exception the controls must be enabled again and no edit left open, or a grid
    // on this table would stay frozen.
    EXPECT_FALSE(calendar.ControlsDisabled());
    EXPECT_EQ(calendar.State(), TDataSetState::Browse);
    // Gives up the lock before the rows are read back.
    locked.Cancel();
    // Rows are posted one by one and not undone: "1M" and "1T" keep their new dates, while the
    // locked row and those after it stay undated.
    EXPECT_EQ(stored(),
              (QStringList{"1M 2026-06-01", "1T 2026-06-02", "1W -", "1Th -", "1F -", "1S -", "1Su -"}));
}

// The Saturday test looks only at the letter after the digit, so a Sunday code passes it too; code
// that must tell the two apart has to ask the Sunday test as well. Letter case counts, so "1SU"
// passes as a Saturday but not as a Sunday, and "S" without a digit is neither.
TEST(DayCodeTests, TheLettersAfterTheWeekDigit)
{
    struct Case
    {
        const char* code;
        bool s, su;
    } cases[] = {{"1S", true, false},  {"1Su", true, true},   {"6Su", true, true},  {"1SU", true, false},
                 {"1M", false, false}, {"1Th", false, false}, {"1s", false, false}, {"1su", false, false},
                 {"S", false, false},  {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(hours::saturdayTest(c.code), c.s);
        EXPECT_EQ(hours::sundayTest(c.code), c.su);
    }
}

// The six rules for one day, as stored in a calendar file of a case's own.
struct Results
{
    // The expected values in the cases are listed in this order, so moving a field changes the
    // meaning of every case.
    double norm, norm1, oortyd1, oortyd11, oortyd2, oortyd21;
    // Compares the doubles exactly, which works because the cases use whole and half hours, which
    // binary holds without rounding.
    bool operator==(const Results&) const = default;
};

// GoogleTest finds this by its argument type and prints the named values when a case fails.
void PrintTo(const Results& r, std::ostream* os)
{
    *os << "Norm " << r.norm << ", Norm1 " << r.norm1 << ", OORTYD1 " << r.oortyd1 << ", OORTYD11 "
        << r.oortyd11 << ", OORTYD2 " << r.oortyd2 << ", OORTYD21 " << r.oortyd21;
}

// An ordinary day splits its hours at Nhrs: 11 against 9 give Norm 9 and OORTYD1 2. On a holiday
// OORTYD2 takes the hours worked and Norm what is left of Nhrs, so 4 against 9 give 4 and 5. On a
// Sunday OORTYD2 takes all hours too, but Norm still counts up to Nhrs, so 6 against 4 give 6 and
// 4. Norm1 and OORTYD11 match Norm and OORTYD1 on ordinary weekdays and are 0 on Saturdays,
// Sundays and holidays.
TEST(DayRules, EachRuleOverTheCasesOfTheDecisionTable)
{
    // Stored as an empty field, which the rules count as 0 normal hours, so all 3 hours worked
    // become overtime.
    const QVariant empty;
    struct Case
    {
        const char* what;
        QList<Row> calendar;
        // The code to look up, which need not be in the calendar: a missing one gives 0 for every
        // rule.
        const char* code;
        double x;
        Results expected;
    } cases[] = {
        {"weekday with overtime", {{{"Day", "1W"}, {"Nhrs", 9}}}, "1W", 11, {9, 9, 2, 2, 0, 0}},
        {"weekday with exactly its hours", {{{"Day", "1W"}, {"Nhrs", 9}}}, "1W", 9, {9, 9, 0, 0, 0, 0}},
        {"weekday under its hours", {{{"Day", "1W"}, {"Nhrs", 9}}}, "1W", 4, {4, 4, 0, 0, 0, 0}},
        {"weekday not worked", {{{"Day", "1F"}, {"Nhrs", 8}}}, "1F", 0, {0, 0, 0, 0, 0, 0}},
        {"holiday not worked",
         {{{"Day", "1W"}, {"Nhrs", 9}, {"Holiday", true}}},
         "1W",
         0,
         {9, 0, 0, 0, 0, 0}},
        {"holiday worked 4", {{{"Day", "1W"}, {"Nhrs", 9}, {"Holiday", true}}}, "1W", 4, {5, 0, 0, 0, 4, 4}},
        {"holiday worked its hours",
         {{{"Day", "1W"}, {"Nhrs", 9}, {"Holiday", true}}},
         "1W",
         9,
         {0, 0, 0, 0, 9, 9}},
        {"holiday worked 10",
         {{{"Day", "1W"}, {"Nhrs", 9}, {"Holiday", true}}},
         "1W",
         10,
         {0, 0, 0, 0, 10, 10}},
        {"Sunday without normal hours", {{{"Day", "1Su"}, {"Nhrs", 0}}}, "1Su", 6, {0, 0, 0, 0, 6, 6}},
        {"Sunday with normal hours, under", {{{"Day", "1Su"}, {"Nhrs", 4}}}, "1Su", 3, {3, 0, 0, 0, 3, 3}},
        {"Sunday with normal hours, over", {{{"Day", "1Su"}, {"Nhrs", 4}}}, "1Su", 6, {4, 0, 0, 0, 6, 6}},
        {"Sunday holiday", {{{"Day", "2Su"}, {"Nhrs", 0}, {"Holiday", true}}}, "2Su", 5, {0, 0, 0, 0, 5, 5}},
        {"Saturday over its hours", {{{"Day", "1S"}, {"Nhrs", 5}}}, "1S", 7, {5, 0, 2, 0, 0, 0}},
        {"Saturday holiday", {{{"Day", "1S"}, {"Nhrs", 5}, {"Holiday", true}}}, "1S", 7, {0, 0, 0, 0, 7, 7}},
        {"Saturday holiday under its hours",
         {{{"Day", "3S"}, {"Nhrs", 5}, {"Holiday", true}}},
         "3S",
         2,
         {3, 0, 0, 0, 2, 2}},
        {"code missing", {{{"Day", "1M"}, {"Nhrs", 9}}}, "9X", 8, {0, 0, 0, 0, 0, 0}},
        {"other letter case", {{{"Day", "1Su"}, {"Nhrs", 0}}}, "1SU", 8, {0, 0, 0, 0, 0, 0}},
        {"the first of two rows wins",
         {{{"Day", "2M"}, {"Nhrs", 8}}, {{"Day", "2M"}, {"Nhrs", 3}, {"Holiday", true}}},
         "2M",
         10,
         {8, 8, 2, 2, 0, 0}},
        {"the first of two rows wins, a holiday",
         {{{"Day", "1M"}, {"Nhrs", 9}},
          {{"Day", "2M"}, {"Nhrs", 3}, {"Holiday", true}},
          {{"Day", "2M"}, {"Nhrs", 8}}},
         "2M",
         10,
         {0, 0, 0, 0, 10, 10}},
        {"empty normal hours, worked", {{{"Day", "2T"}, {"Nhrs", empty}}}, "2T", 3, {0, 0, 3, 3, 0, 0}},
        {"empty normal hours, not worked", {{{"Day", "2T"}, {"Nhrs", empty}}}, "2T", 0, {0, 0, 0, 0, 0, 0}},
        {"week 6", {{{"Day", "6Th"}, {"Nhrs", 8.5}}}, "6Th", 10, {8.5, 8.5, 1.5, 1.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        PayrollBuilder(dir.path()).table("BSUre.db", c.calendar);
        // Left closed on purpose of the case: read() has to open the table itself.
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("BSUre.db");
        const DayCalendar days = DayCalendar::read(t);
        const QString a = QLatin1String(c.code);
        const Results got{days.Norm(a, c.x),     days.Norm1(a, c.x),   days.OORTYD1(a, c.x),
                          days.OORTYD11(a, c.x), days.OORTYD2(a, c.x), days.OORTYD21(a, c.x)};
        EXPECT_EQ(got, c.expected);
    }
}

// Whatever the normal hours, no hour may be lost or counted twice on a day that is neither Sunday
// nor holiday. With 8.5 normal hours, 10 worked must come back as 8.5 and 1.5.
TEST(DayRules, NormalAndFirstOvertimeMakeUpTheHoursOfEveryOrdinaryDay)
{
    for (const char* code : {"1M", "1T", "1W", "1Th", "1F", "1S", "4S"}) {
        for (const double n : {0.0, 5.0, 8.5, 9.0}) {
            // Built from rows without a table, in the order code, date, normal hours, holiday. The
            // holiday "9X" comes first, so a lookup that simply took the first row would give
            // wrong results.
            const DayCalendar days({{"9X", {}, 1, true}, {QLatin1String(code), {}, n, false}});
            // Quarter hours are exact in binary, so the steps do not drift and the loop does reach
            // 16.
            for (double x = 0; x <= 16; x += 0.25) {
                SCOPED_TRACE(QString("%1 N=%2 x=%3").arg(code).arg(n).arg(x).toStdString());
                EXPECT_DOUBLE_EQ(days.Norm(code, x) + days.OORTYD1(code, x), x);
                EXPECT_EQ(days.OORTYD2(code, x), 0);
            }
        }
    }
}

// Adds nothing to the base fixture; it only gives the snapshot tests a suite name of their own.
class CalendarSnapshot : public DayCalendarTest
{
};

TEST_F(CalendarSnapshot, ReadsEveryRowAndLeavesTheCursorWhereItWas)
{
    // "1T" and "1Th" share a date so that the lookup by date has to choose, and "1M" has none, so
    // 1 June is not found.
    make(QDate(2026, 6, 1), {{{"Day", "1M"}, {"Nhrs", 9}},
                             {{"Day", "1T"}, {"Date", QDate(2026, 6, 2)}},
                             {{"Day", "1W"}, {"Nhrs", 7.5}, {"Holiday", true}},
                             {{"Day", "1Th"}, {"Date", QDate(2026, 6, 2)}}});
    TTable calendar;
    open(calendar, "BSUre.db");
    // Puts the cursor on "1T", a row that is neither first nor last, to show that the read returns
    // to it.
    calendar.Next();
    calendar.Edit();
    calendar.FieldByName("Nhrs").SetAsFloat(6); // typed, not yet posted

    int scrolls = 0;
    // Attached after the test's own move, so it counts only scrolls caused by the read.
    calendar.AfterScroll = [&](TDataSet&) { ++scrolls; };
    const DayCalendar days = DayCalendar::read(calendar);
    ASSERT_EQ(days.days().size(), 4u);
    EXPECT_EQ(days.findDate(QDate(2026, 6, 2))->Day, "1T") << "the first row of the date";
    EXPECT_EQ(days.findDate(QDate(2026, 6, 1)), nullptr) << "no row of the date";
    EXPECT_EQ(days.find("1T")->Nhrs, 6) << "the typed hours are posted and read";
    EXPECT_EQ(days.find("1W")->Nhrs, 7.5);
    EXPECT_TRUE(days.find("1W")->Holiday);
    EXPECT_FALSE(days.find("1M")->Holiday);
    EXPECT_EQ(calendar.RecNo(), 2);
    EXPECT_EQ(scrolls, 0) << "the grid does not follow the scan";
    EXPECT_EQ(calendar.State(), TDataSetState::Browse);
    EXPECT_FALSE(calendar.ControlsDisabled());

    // The snapshot keeps what it read; a later change needs the next one.
    calendar.Edit();
    calendar.FieldByName("Nhrs").SetAsFloat(2);
    calendar.Post();
    // The old snapshot still splits 8 hours at 6, while a new read splits them at the 2 just
    // posted.
    EXPECT_EQ(days.Norm("1T", 8), 6);
    EXPECT_EQ(DayCalendar::read(calendar).Norm("1T", 8), 2);
}

TEST_F(CalendarSnapshot, TheControlsAreEnabledAgainWhenTheReadFails)
{
    make(QDate(2026, 6, 1), dayCodes(1));
    TTable calendar;
    open(calendar, "BSUre.db");
    int rowsRead = 0;
    // Attached after opening, so only rows fetched by the read are counted; the third one throws
    // in the middle of the scan, while the controls are disabled.
    calendar.OnCalcFields = [&](TDataSet&) {
        if (++rowsRead == 3)
            throw EDatabaseError("BSUre.db: read failed");
    };
    EXPECT_THROW(DayCalendar::read(calendar), EDatabaseError);
    // Shows that the exception came from this handler and not from an earlier failure; further
    // calls after the throwing one are allowed.
    EXPECT_GE(rowsRead, 3);
    EXPECT_FALSE(calendar.ControlsDisabled());
}

TEST(DayHoliday, TheCommandsSetTheCurrentRowOnly)
{
    QTemporaryDir dir;
    PayrollBuilder(dir.path()).table("BSUre.db", dayCodes(1));
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("BSUre.db");
    t.Open();
    // Reads the whole table but puts the cursor back, on which the relative moves between the
    // checks below depend.
    auto holidays = [&] {
        QStringList on;
        const DayCalendar days = DayCalendar::read(t);
        for (const hours::CalendarDay& d : days.days())
            if (d.Holiday)
                on << d.Day;
        return on;
    };
    t.MoveBy(2);
    hours::SetHoliday(t, true);
    // The second call must change nothing: the command sets the given state and does not toggle
    // it.
    hours::SetHoliday(t, true);
    EXPECT_EQ(holidays(), QStringList{"1W"});
    t.Next();
    hours::SetHoliday(t, false); // already a work day
    EXPECT_EQ(holidays(), QStringList{"1W"});
    // Back from "1Th" to "1W", the only holiday, to clear it.
    t.Prior();
    hours::SetHoliday(t, false);
    EXPECT_EQ(holidays(), QStringList{});
    EXPECT_EQ(t.RecordCount(), 7);

    // An empty calendar gets no row.
    t.EmptyTable();
    hours::SetHoliday(t, true);
    EXPECT_EQ(t.RecordCount(), 0);
}

} // namespace
