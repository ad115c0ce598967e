// The day register's week totals, posting, fills and resets over a small paysheet and calendar.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "hours/day_register.h"
#include "hours/quick_entry.h"
#include "hours/register_posting.h"
#include "hours/register_totals.h"
#include "paysheet/paysheet_rules.h"
#include "payroll_builder.h"
#include "platform/table/session.h"
#include "program_globals.h"

namespace {

using Row = PayrollBuilder::Row;
using Cells = std::map<QString, double>;

// Weekdays 9 normal hours, weekends 0, weeks 1 to 8; `holidays` marked.
QList<Row> calendar(const QStringList& holidays = {})
{
    // One row for each of 8 weeks times 7 days, 56 in all. Day 0 is Monday and day 6 Sunday, so
    // the first five days give a week 5 x 9 = 45 normal hours, the figure the expected totals
    // below rest on.
    QList<Row> days;
    for (int w = 1; w <= 8; ++w)
        for (int day = 0; day < 7; ++day) {
            const QString code = hours::dayField(w, day);
            days << Row{{"Day", code}, {"Nhrs", day < 5 ? 9.0 : 0.0}, {"Holiday", holidays.contains(code)}};
        }
    return days;
}

// Rows 10 Botha (paid) and 20 Cele (unpaid) in work group "Span A", 30 Dube in "Span B"; the
// company in period 4.
class DayRegister : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void build(const std::map<int, Row>& extra = {}, const QList<Row>& days = calendar())
    {
        // A fresh folder each time: the builder appends to tables already there.
        folder = dir.filePath(QStringLiteral("Plaas%1").arg(++builds));
        // Each row starts from the same four columns. Values in `extra` under the same number are
        // inserted last, so they replace a default of the same name as well as adding new columns.
        QList<Row> rows;
        const int numbers[] = {10, 20, 30};
        const char* names[] = {"Botha", "Cele", "Dube"};
        const char* groups[] = {"Span A", "Span A", "Span B"};
        const char* pay[] = {"Betaal", "Betaal nie", "Betaal"};
        for (int i = 0; i < 3; ++i) {
            Row r{{"Nommer", numbers[i]}, {"Naam", names[i]}, {"Werkspan", groups[i]}, {"Betaal", pay[i]}};
            if (extra.count(numbers[i]))
                for (auto it = extra.at(numbers[i]).begin(); it != extra.at(numbers[i]).end(); ++it)
                    r.insert(it.key(), it.value());
            rows << r;
        }
        PayrollBuilder(folder)
            .table("BSTAAT.DB", rows)
            .table("BSUre.db", days)
            .table("FIRMA.DB", {{{"Periode", 4}, {"BPerDatum", QDate(2026, 4, 1)}, {"EPerDatum", QDate(2026, 4, 30)}}});
    }
    // Opened as the quick-entry form shows it: numeric order, Span A only.
    void open(TFormdata& d, bool filtered = true)
    {
        paysheet::installRules(d);
        // The tables take their folder from the data module, so it is set before any of them is
        // opened.
        d.setDatabaseName(folder);
        d.Table16.Open();
        d.Table16.SetIndexName("Numeries");
        d.Tablemagt.Open();
        d.TableBSUre.Open();
        if (filtered) {
            hours::QuickEntryFilter f;
            f.workgroup = true;
            f.workgroupName = "Span A";
            hours::applyFilter(d.Table16, d.Table12, hours::filterExpressions(f));
        }
    }
    // The value as the grid's field holds it: "" when empty.
    QString field(int number, const QString& name)
    {
        // A second data module reads the folder, so the answer is what reached the table and not
        // what the test's own module holds in memory. It sets no filter, so rows outside Span A
        // can be read too.
        TFormdata d;
        d.setDatabaseName(folder);
        d.Table16.Open();
        // EXPECT and not ASSERT, because a fatal gtest assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(d.Table16.Locate("Nommer", {number}));
        const TField& f = d.Table16.FieldByName(name);
        // Keeps an empty field apart from a stored zero: null gives "", zero gives "0". Many
        // checks below depend on that difference.
        return f.IsNull() ? QString() : QString::number(f.AsFloat());
    }
    double value(int number, const QString& name) { return field(number, name).toDouble(); }
    QString dump() const { return crashvfs::tableDump(QDir(folder).filePath("BSTAAT.DB")); }

    QTemporaryDir dir;
    QString folder;
    // Numbers the folders within one test: the first build goes to Plaas1, the next to Plaas2.
    int builds = 0;
    ProgramGlobals globals;
};

Row cellsRow(const Cells& cells)
{
    Row r;
    for (const auto& [k, v] : cells)
        r.insert(k, v);
    return r;
}

// Runs each case through both overtime modes. The daily basis measures each day against its own
// normal hours, while the other mode measures the whole week, so a short day can absorb a long
// one.
TEST_F(DayRegister, WeekOneTotalsInBothOvertimeModes)
{
    struct Totals
    {
        // Expected values of W1tot, W1N, W1O1 and W1O2, in that order.
        double tot, n, o1, o2;
    };
    struct Case
    {
        const char* name;
        Cells cells; // week 1
        QStringList holidays;
        bool emptyCalendar;
        Totals daily, full;
    };
    const Cells weekdays9{{"1M", 9}, {"1T", 9}, {"1W", 9}, {"1Th", 9}, {"1F", 9}};
    Cells sunday = weekdays9;
    sunday["1Su"] = 6;
    Cells wedOff = weekdays9;
    wedOff.erase("1W");
    const Cells tenAndSaturday{{"1M", 10}, {"1T", 10}, {"1W", 10}, {"1Th", 10}, {"1F", 10}, {"1S", 4}};
    // With 12, 6, 9, 9, 9 the daily basis gives 9 + 6 + 27 = 42 normal and 3 overtime, but the
    // week as a whole just fills its 45. An unworked holiday still counts 9 normal hours: 36
    // worked, 45 normal. Worked holiday and Sunday hours go to W1O2. Without a calendar the daily
    // basis sorts no hours at all, while the other mode makes all 54 overtime.
    const Case cases[] = {
        {"ten a day and a Saturday of 4", tenAndSaturday, {}, false, {54, 45, 9, 0}, {54, 45, 9, 0}},
        {"12, 6, 9, 9, 9", {{"1M", 12}, {"1T", 6}, {"1W", 9}, {"1Th", 9}, {"1F", 9}}, {}, false,
         {45, 42, 3, 0}, {45, 45, 0, 0}},
        {"Wednesday a holiday not worked", wedOff, {"1W"}, false, {36, 45, 0, 0}, {36, 45, 0, 0}},
        {"Wednesday a holiday worked 9", weekdays9, {"1W"}, false, {45, 36, 0, 9}, {45, 45, 0, 9}},
        {"Sunday 6", sunday, {}, false, {51, 45, 0, 6}, {51, 45, 0, 6}},
        {"empty calendar", tenAndSaturday, {}, true, {54, 0, 0, 0}, {54, 0, 54, 0}},
    };
    for (const Case& c : cases) {
        for (const bool daily : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (daily ? ", daily basis" : ", after full hours"));
            Row week = cellsRow(c.cells);
            week.insert("W7tot", 3); // weeks 7 and 8 are never totalled
            week.insert("W2N", 5);   // week 2 has no cells: its totals become 0
            // Built anew for every mode, so the second mode doesn't start from totals the first
            // one left. Rows 10 and 30 get the same cells, which makes the filter the one reason
            // for their different results.
            build({{10, week}, {30, week}}, c.emptyCalendar ? QList<Row>{} : calendar(c.holidays));
            {
                // The inner scope destroys this data module before the results are read back.
                TFormdata d;
                open(d);
                if (daily)
                    hours::overtimeDailyBasis(d, 4, true);
                else
                    hours::overtimeAfterFullHours(d, 4, true);
            }
            const Totals t = daily ? c.daily : c.full;
            EXPECT_DOUBLE_EQ(value(10, "W1tot"), t.tot);
            EXPECT_DOUBLE_EQ(value(10, "W1N"), t.n);
            EXPECT_DOUBLE_EQ(value(10, "W1O1"), t.o1);
            EXPECT_DOUBLE_EQ(value(10, "W1O2"), t.o2);
            // Compared as text, because value() would also accept an empty field as 0. Week 6 is
            // the last week that is totalled, and without cells it gets a zero as well.
            EXPECT_EQ(field(10, "W2N"), "0");
            EXPECT_EQ(field(10, "W6tot"), "0");
            EXPECT_EQ(field(10, "W7tot"), "3");
            EXPECT_EQ(field(10, "W8N"), "");
            // The unpaid row is totalled, the row outside the filter is not.
            EXPECT_EQ(field(20, "W1tot"), "0");
            EXPECT_EQ(field(30, "W1tot"), "");
            EXPECT_EQ(field(30, "W2N"), "5");
        }
    }
}

// Takes the lunch minutes off W1N once for every day that reaches five hours, and leaves the
// worked total and the overtime alone.
TEST_F(DayRegister, LunchComesOffTheNormalHoursOfDaysOfFiveHoursOrMore)
{
    // Friday at 4.99 and Saturday at 5 lie on either side of the five-hour limit. Five days
    // therefore count: Monday to Thursday and Saturday.
    build({{10, Row{{"1M", 9}, {"1T", 9}, {"1W", 9}, {"1Th", 9}, {"1F", 4.99}, {"1S", 5}, {"W1N", 45},
                    {"W1tot", 45.99}, {"W1O1", 1}, {"6M", 9}, {"W6N", 9}, {"7M", 9}, {"W7N", 9}}}});
    TFormdata d;
    open(d);
    const QString before = dump();
    // The answer must be a whole number. A refused one is reported in `error` and no row is
    // written.
    auto out = hours::deductLunch(d, 4, true, QString("abc"));
    EXPECT_EQ(out.error, "\"abc\" is not a valid integer value");
    EXPECT_EQ(dump(), before);
    out = hours::deductLunch(d, 4, true, std::nullopt); // cancelled
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(dump(), before);

    out = hours::deductLunch(d, 4, true, QString("30"));
    EXPECT_TRUE(out.error.isEmpty());
    // Five days of 30 minutes make 2.5 hours: 45 - 2.5 = 42.5.
    EXPECT_DOUBLE_EQ(value(10, "W1N"), 42.5);
    EXPECT_EQ(field(10, "W1tot"), "45.99");
    EXPECT_EQ(field(10, "W1O1"), "1");
    // Weeks 6 and 7 each have a 9-hour Monday, yet keep their normal hours: the deduction doesn't
    // reach them.
    EXPECT_EQ(field(10, "W6N"), "9");
    EXPECT_EQ(field(10, "W7N"), "9");
    EXPECT_EQ(field(20, "W1N"), "0"); // no day of 5 hours: nothing off, not below
    // The deduction starts from the stored W1N and not from the day cells, so a second run takes
    // off another 2.5 hours.
    hours::deductLunch(d, 4, true, QString("30"));
    EXPECT_DOUBLE_EQ(value(10, "W1N"), 40);
}

// The special accumulates into the week 1 totals instead of replacing them, so each run counts the
// same cells again.
TEST_F(DayRegister, TheWeekSixSpecialAddsTheWeekOneCellsEachRun)
{
    build({{10, Row{{"1M", 9}, {"1T", 9}, {"1W", 9}, {"1Th", 9}, {"1F", 9}, {"1S", 4}, {"6M", 7}}}});
    TFormdata d;
    open(d);
    hours::addWeekSixSpecial(d, 4, true);
    // 5 x 9 + 4 = 49. The 7 hours in 6M are not part of it.
    EXPECT_EQ(field(10, "W1tot"), "49");
    // Saturday's 4 hours appear in the worked total but not in the normal hours, and the two
    // overtime fields below stay at 0.
    EXPECT_EQ(field(10, "W1N"), "45");
    EXPECT_EQ(field(10, "W1O1"), "0");
    EXPECT_EQ(field(10, "W1O2"), "0");
    hours::addWeekSixSpecial(d, 4, true);
    // Twice the first result: 49 + 49 here, and 45 + 45 for the normal hours.
    EXPECT_EQ(field(10, "W1tot"), "98");
    EXPECT_EQ(field(10, "W1N"), "90");
    EXPECT_EQ(field(10, "W6tot"), "");
    EXPECT_EQ(field(10, "W6N"), "");
}

// Botha: normal 45 + 36, overtime 3 + 2, double 1, worked 49 + 38, and week 7 and 8 totals that
// must not reach the paysheet; Cele (unpaid) 45 normal; Dube outside the filter.
const Row postingRow{{"W1N", 45},     {"W2N", 36},  {"W1O1", 3},  {"W2O1", 2},  {"W1O2", 1},
                     {"W1tot", 49},   {"W2tot", 38}, {"W7N", 100}, {"W7tot", 100}, {"W8O1", 5},
                     {"W8O2", 5},     {"W8tot", 50}, {"Tarief1", 20}, {"Hoev1", 1}, {"UreGewerk", 2}};

// Posting sums the weekly totals of each filtered row into Hoev1, Hoev2, Hoev3 and UreGewerk. With
// `convert` set, the normal hours are first divided by the hours per day.
TEST_F(DayRegister, PostingTheTotalsAsTheClerkSeesThemOnThePaysheet)
{
    struct Case
    {
        const char* name;
        bool convert;
        const char* perDay;
        // Not looked at in the refused cases, where the unchanged table dump is the check.
        double botha, cele; // Hoev1
        QString info;
        QString error;
    };
    // Botha has 45 + 36 = 81 normal hours and Cele 45. Divided by 9 that is 9 and 5, by 8 it is
    // 10.125 and 5.625. Without conversion the hours-per-day text isn't parsed, so "abc" does no
    // harm there. Zero is replaced by 9 with a notice, but a negative number is used as it stands.
    const Case cases[] = {
        {"convert at 9", true, "9", 9, 5, {}, {}},
        {"do not convert", false, "abc", 81, 45, {}, {}},
        {"convert at 8, unrounded", true, "8", 10.125, 5.625, {}, {}},
        {"convert at 0 uses 9", true, "0", 9, 5, hours::HoursPerDayReplaced, {}},
        {"a negative factor is used", true, "-9", -9, -5, {}, {}},
        {"letters", true, "abc", 1, 0, {}, "'abc' is not a valid floating point value"},
        {"empty", true, "", 1, 0, {}, "'' is not a valid floating point value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({{10, postingRow}, {20, Row{{"W1N", 45}}}, {30, postingRow}});
        const QString before = dump();
        // -1 means the bar was not shown, which a maximum of 0 could not express.
        int shown = -1, steps = 0;
        bool hidden = false;
        // The three callbacks are, in order: show with the number of rows, advance by one row, and
        // hide.
        hours::RowLoopBar bar{[&](int max) { shown = max; }, [&] { ++steps; }, [&] { hidden = true; }};
        {
            TFormdata d;
            open(d);
            const auto out = hours::postTotals(d, 4, true, c.convert, c.perDay, bar);
            EXPECT_EQ(out.info, c.info);
            EXPECT_EQ(out.error, c.error);
        }
        if (!c.error.isEmpty()) {
            EXPECT_EQ(dump(), before);
            EXPECT_EQ(shown, -1); // the box is read before the bar shows
            continue;
        }
        // Two rows pass the filter, 10 and 20. The unpaid one counts and is posted like the other.
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(steps, 2);
        EXPECT_TRUE(hidden);
        EXPECT_DOUBLE_EQ(value(10, "Hoev1"), c.botha);
        EXPECT_DOUBLE_EQ(value(20, "Hoev1"), c.cele);
        // W1O1 3 + W2O1 2 = 5. The 5 hours in W8O1 would have made it 10.
        EXPECT_EQ(field(10, "Hoev2"), "5");
        EXPECT_EQ(field(10, "Hoev3"), "1");
        // 49 + 38 = 87. The 2 hours that were there before are replaced, not added to, and the
        // totals of weeks 7 and 8 stay out.
        EXPECT_EQ(field(10, "UreGewerk"), "87");
        EXPECT_EQ(field(20, "Hoev2"), "0");
        EXPECT_EQ(field(20, "UreGewerk"), "0");
        EXPECT_EQ(field(30, "Hoev1"), "1"); // outside the filter
        EXPECT_EQ(field(30, "UreGewerk"), "2");
    }
}

// Posting assigns the sums instead of adding them to the old quantities, so a repeat changes
// nothing. This is unlike the lunch deduction and the week 6 special.
TEST_F(DayRegister, PostingTwiceGivesWhatPostingOnceGave)
{
    build({{10, postingRow}});
    TFormdata d;
    open(d);
    hours::postTotals(d, 4, true, false, "9");
    const QString once = dump();
    hours::postTotals(d, 4, true, false, "9");
    EXPECT_EQ(dump(), once);
    EXPECT_EQ(field(10, "Hoev1"), "81");
    // The paysheet's own rules price the line from the posted quantity.
    d.Table16.First();
    // 81 hours at a Tarief1 of 20 give 1620. The amount comes from the rules that open() installs
    // on the data module.
    EXPECT_DOUBLE_EQ(d.Table16.FieldByName("Bedr1").AsFloat(), 1620);
}

// The caller passes the period it believes is open. The posting must compare it with the stored
// one and throw before it writes a row.
TEST_F(DayRegister, AnotherComputerMovingThePeriodStopsThePosting)
{
    build({{10, postingRow}});
    TFormdata d;
    open(d);
    const QString before = dump();
    {
        // A separate data module plays the other computer. It changes the company record after `d`
        // has opened it, so the posting can't rely on the value read at opening.
        TFormdata other;
        other.setDatabaseName(folder);
        other.Tablemagt.Open();
        other.Tablemagt.Edit();
        other.Tablemagt.FieldByName("Periode").SetAsInteger(5);
        other.Tablemagt.Post();
    }
    try {
        hours::postTotals(d, 4, true, false, "9");
        // FAIL records the failure and returns from the test; by default it doesn't throw, so the
        // handler below doesn't mistake it for the expected exception.
        FAIL() << "posted in a period that moved";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), hours::periodMovedMessage(true));
    }
    EXPECT_EQ(dump(), before);
}

// A child process holds the lock on row 20 while the parent posts. Row 10 comes first and is free,
// so the unchanged dump shows that the posting is all or nothing.
TEST_F(DayRegister, ARowLockedByAnotherComputerLeavesEveryRowAsItWas)
{
    build({{10, postingRow}, {20, postingRow}});
    // One pipe tells the parent that the lock is held, the other tells the child to let go.
    // Without them the result would depend on which process ran first.
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        try {
            // The child opens the table in a session of its own instead of using the one behind
            // the fixture's data modules.
            TSession own("Child");
            TTable sheet;
            sheet.SetSessionName("Child");
            sheet.SetDatabaseName(folder);
            sheet.SetTableName("BSTAAT.DB");
            sheet.Open();
            sheet.Locate("Nommer", {20});
            // Edit takes the record lock, and it is held until the Cancel below. The byte is sent
            // after it, so the parent can't start too early.
            sheet.Edit();
            c = 'e';
            (void)!write(toParent[1], &c, 1);
            (void)!read(toChild[0], &c, 1);
            sheet.Cancel();
        } catch (...) {
            _exit(3);
        }
        // _exit runs no destructors, so the child's copy of the fixture doesn't delete the
        // temporary folder that the parent is still using.
        _exit(0);
    }
    // With its own write end closed, the parent reads end of file if the child dies before it has
    // the lock. The assertion below then fails instead of waiting forever.
    close(toParent[1]);
    close(toChild[0]);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    const QString before = dump();
    {
        TFormdata d;
        open(d);
        try {
            hours::postTotals(d, 4, true, false, "9");
            // ADD_FAILURE lets the test go on, so the child is still released and waited for.
            ADD_FAILURE() << "posted over a locked row";
        } catch (const std::exception& e) {
            const QString text = QString::fromStdString(e.what());
            EXPECT_TRUE(text.contains("Record locked by another user.")) << text.toStdString();
            EXPECT_TRUE(text.contains("Employee 20 Cele")) << text.toStdString();
        }
        EXPECT_EQ(d.Table16.FieldByName("Hoev1").AsFloat(), 1); // the grid shows the row as it was
    }
    EXPECT_EQ(dump(), before);
    (void)!write(toChild[1], &c, 1);
    // The byte just sent ends the child's wait. Status 3 would mean that the child failed to open,
    // find or lock its row.
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Repeats the posting in child processes, each killed one file operation later than the last.
// After every kill the table must match either the state before or the state after a full posting.
TEST_F(DayRegister, AKillAtEachFileOperationOfThePostingLeavesEveryRowBeforeOrAfter)
{
    build({{10, postingRow}, {20, postingRow}});
    // A copy of the untouched folder, from which each run can start again.
    const QString saved = dir.filePath("saved");
    QDir().mkpath(saved);
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::copy(QDir(folder).filePath(f), QDir(saved).filePath(f));
    // `at` is the file operation on BSTAAT.DB at which the child is killed, with 0 for a run that
    // isn't disturbed. `restore` puts the saved files back first. The return value is the raw
    // status from waitpid.
    const auto run = [&](int at, bool restore) {
        if (restore)
            for (const QString& f : QDir(saved).entryList(QDir::Files)) {
                // QFile::copy doesn't overwrite an existing file, so the old one has to go first.
                QFile::remove(QDir(folder).filePath(f));
                QFile::copy(QDir(saved).filePath(f), QDir(folder).filePath(f));
            }
        const pid_t child = fork();
        if (child == 0) {
            // Installed in the child, before any table is opened, so the parent's own reading of
            // the table is not affected.
            crashvfs::installForFile(at, "BSTAAT.DB");
            bool done = false;
            try {
                TFormdata d;
                open(d);
                hours::postTotals(d, 4, true, true, "9");
                done = true;
            } catch (...) {
            }
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = dump();
    const int clean = run(0, true);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = dump();
    // If the posting changed nothing, the comparison in the loop would hold for any outcome.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // The number of file operations isn't known beforehand. The loop ends at the first run that
    // outlives its kill point.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at, true);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = dump();
        ASSERT_TRUE(found == before || found == after) << "rows half posted:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        // A kill that left the old rows must not block later work: posting again over the files as
        // the kill left them, without a restore, has to give the full result.
        if (found == before) {
            ++befores;
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(dump(), after);
        }
    }
    // Guards against a loop that proves nothing. The kill must have struck at least twice, and at
    // least once early enough to test the repeat.
    EXPECT_GE(kills, 2);
    EXPECT_GT(befores, 0);
}

// Writes one answer into a single day cell of every filtered row and empties that week's four
// totals, which belonged to the old cells.
TEST_F(DayRegister, FillingOneWeekdayOfOneWeek)
{
    EXPECT_EQ(hours::fillQuestion(1, 0), "Fill Monday week1?");
    EXPECT_EQ(hours::fillQuestion(5, 6), "Fill Sunday week5?");
    struct Case
    {
        const char* name;
        // No value means the question was cancelled. That differs from an empty answer, which is
        // refused with a message.
        std::optional<QString> answer;
        QString stored; // "" when refused or cancelled
        bool refused;
    };
    // A sign, a leading blank and an exponent are accepted, so " 1e1" is stored as 10. A trailing
    // blank or a decimal comma makes the whole answer invalid.
    const Case cases[] = {
        {"8.5", QString("8.5"), "8.5", false},
        {"a sign", QString("-2"), "-2", false},
        {"leading blank and exponent", QString(" 1e1"), "10", false},
        {"a decimal comma", QString("7,5"), "", true},
        {"empty", QString(""), "", true},
        {"a trailing blank", QString("8.5 "), "", true},
        {"letters", QString("abc"), "", true},
        {"cancelled", std::nullopt, "", false},
    };
    const Row row{{"2W", 3}, {"2M", 4}, {"W2tot", 7}, {"W2N", 7}, {"W2O1", 1}, {"W2O2", 1}, {"W1tot", 9}, {"W1N", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build({{10, row}, {20, row}, {30, row}});
        const QString before = dump();
        TFormdata d;
        open(d);
        // Week 2, day 2. Days count from Monday as 0, so this is Wednesday, the cell 2W.
        const auto out = hours::fillDay(d, 4, true, 2, 2, c.answer);
        d.closeAll();
        if (c.stored.isEmpty()) {
            EXPECT_EQ(out.error, c.refused ? hours::InvalidHoursMessage : QString());
            EXPECT_FALSE(out.changed);
            EXPECT_EQ(dump(), before);
            continue;
        }
        for (const int number : {10, 20}) { // the unpaid row too
            EXPECT_EQ(field(number, "2W"), c.stored);
            EXPECT_EQ(field(number, "2M"), "4");
            // Empty and not 0: the fill doesn't work the totals out again. Week 1 keeps its own.
            for (const char* total : {"W2tot", "W2N", "W2O1", "W2O2"})
                EXPECT_EQ(field(number, total), "") << total;
            EXPECT_EQ(field(number, "W1tot"), "9");
            EXPECT_EQ(field(number, "W1N"), "9");
        }
        EXPECT_EQ(field(30, "2W"), "3"); // outside the filter
        EXPECT_EQ(field(30, "W2tot"), "7");
    }
}

TEST_F(DayRegister, AnEmptyPaysheetChangesNothing)
{
    build();
    TFormdata d;
    open(d);
    hours::QuickEntryFilter f;
    f.workgroup = true;
    f.workgroupName = "Span Z";
    // Replaces the Span A filter set by open() with one that no row matches.
    hours::applyFilter(d.Table16, d.Table12, hours::filterExpressions(f));
    const QString before = dump();
    int steps = 0;
    // The show and hide callbacks are left empty, so a caller need not supply all three.
    hours::RowLoopBar bar{{}, [&] { ++steps; }, {}};
    // `changed` is true although there was no row to fill: it follows from a valid answer, not
    // from the number of rows written.
    EXPECT_TRUE(hours::fillDay(d, 4, true, 1, 0, QString("8"), bar).changed);
    hours::resetWeeks(d, 4, true, 0, bar);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(dump(), before);
}

TEST_F(DayRegister, ResetsEmptyTheirWeeksNotToZero)
{
    EXPECT_EQ(hours::resetQuestion(0), "Reset all weeks of register?");
    EXPECT_EQ(hours::resetQuestion(6), "Reset week 6?");
    Row full;
    QStringList all;
    for (int w = 1; w <= 8; ++w)
        all << hours::weekFields(w);
    // 8 weeks of 11 fields. A field missing from weekFields would otherwise drop out of the checks
    // below unnoticed.
    ASSERT_EQ(all.size(), 88);
    for (const QString& f : all)
        full.insert(f, 1.5);
    build({{10, full}, {30, full}});
    {
        TFormdata d;
        open(d);
        // Week 6 alone. The other 77 fields of the row must keep their 1.5.
        hours::resetWeeks(d, 4, true, 6);
    }
    const QStringList week6 = hours::weekFields(6);
    ASSERT_EQ(week6.size(), 11);
    for (const QString& f : all)
        EXPECT_EQ(field(10, f), week6.contains(f) ? "" : "1.5") << f.toStdString();
    {
        TFormdata d;
        open(d);
        // Week 0 stands for all weeks, as it does in resetQuestion.
        hours::resetWeeks(d, 4, true, 0);
    }
    for (const QString& f : all) {
        EXPECT_EQ(field(10, f), "") << f.toStdString();
        EXPECT_EQ(field(30, f), "1.5") << f.toStdString(); // outside the filter
    }
}

} // namespace
