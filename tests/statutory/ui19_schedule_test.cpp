// The UI19 schedule over a small payroll of three months, and the UI-19 form and work schedule
// printed from it.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "platform/report/page_painter.h"
#include "platform/table/client_dataset.h"
#include "statutory/ui19_schedule.h"
#include "uif_fixture.h"

using namespace statutory::ui19;

namespace {

// Renders page 0 at four pixels per page unit. The white fill is needed because a new QImage holds
// undefined pixels.
void savePage(const rpt::Document& doc, const QString& name)
{
    QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    rpt::PagePainter(doc).paint(painter, 0, 4);
    painter.end();
    QDir().mkpath(VL_ARTIFACTS);
    page.save(QDir(VL_ARTIFACTS).filePath(name));
}

QList<QStringList> reportRows(const rpt::Document& doc)
{
    QList<QStringList> rows;
    for (const rpt::DataRow& r : doc.dataRows)
        rows << r.cells;
    return rows;
}

using Rows = UifPayroll::Rows;

// Names the first and last pay period of a month, both inclusive, so a month may cover several
// periods: May below runs from 3 to 4.
PayrollBuilder::Row rekonRow(const char* month, QVariant first, QVariant last)
{
    return {{"Month", month}, {"StartPer", first}, {"EndPer", last}};
}

// Employee 1 earns every month; 2 is paid in March only and his one employment ended on 31 March;
// 3 has a deduction of exactly 0.01; 4 is not registered; 5 has a passport and no ID.
UifPayroll::Data payroll()
{
    UifPayroll::Data d;
    // The status and reason codes start as 06 so that a run that sets them is visible, and the
    // three amounts are odd values that a run must leave alone.
    const auto employee = [](int no, const char* name, const char* wvf, const char* active) {
        return PayrollBuilder::Row{{"Nommer", no},         {"Handelsnaam", name},     {"Voorletters", "J"},
                                   {"Van & voorletters", QString(name) + " J"},
                                   {"ID nommer", QString("750330504400%1").arg(no)}, {"WVF", wvf},
                                   {"Aktief", active},     {"Diensstatus", "06 = Resigned"},
                                   {"UIFRedekode", "06 = Geen inkomste betaal vir die tydperk"},
                                   {"BBB", 1.23},          {"BUIF", 4.56},            {"UIF2", 7.89}};
    };
    d.employees = {employee(1, "Every month", "Geregistreer", "Aktief"),
                   employee(2, "March only", "Geregistreer", "Nie aktief"),
                   employee(3, "One cent", "Geregistreer", "Aktief"),
                   employee(4, "Unregistered", "Ongeregistreer", "Aktief"),
                   employee(5, "Passport", "Geregistreer", "Aktief")};
    d.employees[4]["ID nommer"] = "";
    d.employees[4]["Paspoortno"] = "P123";
    // Employees 3 and 4 have no employment row at all, and the 1900 date of employee 5 stands for
    // no date.
    d.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 1, 15)}},
                    {{"Nommer", 2},
                     {"Indiensdatum", QDate(2019, 2, 1)},
                     {"Ontslagdatum", QDate(2026, 3, 31)},
                     {"RedeVirOntslag", "06 = Resigned\r\n06 = Geen inkomste"}},
                    {{"Nommer", 5}, {"Indiensdatum", QDate(1900, 1, 1)}}};
    d.periods = uifPeriods();
    d.items = uifItems();
    // The arguments are employee, period, item and amount; item 1 gives the pay and item 12 the
    // contribution in the expected schedule. Employee 1 gets 5000 in each of periods 3 and 4,
    // which must add up to 10000 for May.
    d.history = {posted(1, 1, 1, 10000), posted(1, 1, 12, 100), posted(1, 2, 1, 10000), posted(1, 2, 12, 100),
                 posted(1, 3, 1, 5000),  posted(1, 3, 12, 50),  posted(1, 4, 1, 5000),  posted(1, 4, 12, 50),
                 posted(2, 1, 1, 6000),  posted(2, 1, 12, 60),  posted(3, 1, 1, 1),     posted(3, 1, 12, 0.01),
                 posted(4, 1, 1, 7000),  posted(4, 1, 12, 70),  posted(5, 1, 1, 3000),  posted(5, 1, 12, 30)};
    return d;
}

// Each test calls build to write the folder and then opens it through Opened, so the code under
// test works on tables read from disk.
class Ui19 : public ::testing::Test
{
  protected:
    // The payroll with its month rows, paysheet history and schedule; `months` the Rekon.DB rows.
    void build(const QString& folder, const Rows& months)
    {
        UifPayroll p(folder, payroll());
        // The schedule begins with a stale row of 1999, which a run has to remove. Employee 1 has
        // both hours and days in period 1 but only days in period 2, so both ways of finding hours
        // are used; the 99 hours of employee 4 must not show up, since he is not registered.
        PayrollBuilder(folder)
            .table("REKON.DB", months)
            .table("UI19_schedule.db", {{{"VL_Nom", 9}, {"Year", 1999}, {"Month", "Old"}}})
            .table("SKEPPER.DB", {{{"Kontakpersoon", "Anna Smit"}, {"Telefoon", "021 555 0101"},
                                   {"Adreslyn1", "Posbus 12"}, {"Adreslyn2", "Ceres"}, {"Poskode", "6835"}}})
            .table("BSTAAT1.DB", {{{"Nommer", 1}, {"Periode", 1}, {"UreGewerk", 160.5}, {"Hoev1", 20}},
                                  {{"Nommer", 1}, {"Periode", 2}, {"Hoev1", 21}},
                                  {{"Nommer", 4}, {"Periode", 1}, {"UreGewerk", 99}}});
    }
    static Rows threeMonths()
    {
        return {rekonRow("March", 1, 1), rekonRow("April", 2, 2), rekonRow("May", 3, 4)};
    }

    QTemporaryDir dir;
};

// Needs a folder that build has already filled. It holds the payroll's own tables together with
// the month and schedule tables that are passed to processSchedule.
struct Opened
{
    explicit Opened(const QString& folder) : p(folder, {}, false)
    {
        // On the default session, as the dialog's own views are.
        for (TTable* t : {&rekon, &schedule})
            t->SetDatabaseName(folder);
        rekon.SetTableName("Rekon.DB");
        schedule.SetTableName("UI19_schedule.db");
        rekon.Open();
        schedule.Open();
    }
    // Reads the fields as text in table order, and leaves the cursor of the schedule at its end.
    QList<QStringList> scheduleRows()
    {
        QList<QStringList> rows;
        for (schedule.First(); !schedule.Eof(); schedule.Next()) {
            QStringList r;
            for (const char* f : {"VL_Nom", "Year", "Month", "Renumeration", "Hours", "Contributor", "ReasonCode"})
                r << schedule.FieldByName(f).AsString();
            rows << r;
        }
        return rows;
    }
    UifPayroll p;
    TTable rekon, schedule;
};

} // namespace

TEST(Ui19Year, AMonthAcrossTheNewYearBelongsWhereMoreThan16DaysOfItLie)
{
    // The day count is the difference between the begin date and 31 December, so 15 December gives
    // 16 and 14 December gives 17. The limit is fixed and no majority is sought: 10 December to 31
    // January goes to 2022 although January holds more of the days.
    const struct
    {
        QDate begin, end;
        int year;
    } cases[] = {
        {QDate(2022, 12, 20), QDate(2023, 1, 16), 2023},
        {QDate(2022, 12, 15), QDate(2023, 1, 16), 2023}, // 16 days to 31 December
        {QDate(2022, 12, 14), QDate(2023, 1, 16), 2022}, // 17 days
        {QDate(2022, 12, 10), QDate(2023, 1, 31), 2022},
        {QDate(2023, 3, 1), QDate(2023, 3, 31), 2023},
    };
    for (const auto& c : cases)
        EXPECT_EQ(monthYear(c.begin, c.end), c.year) << c.begin.toString(Qt::ISODate).toStdString();
}

TEST(Ui19Hours, HoursWorkedElseDaysTimesHoursPerDayAndNoneWithoutHoursPerDay)
{
    // Recorded hours win over days. Without them the result is days times hours per day, 21 * 9 =
    // 189. Zero hours per day gives 0 even when 160.5 hours are recorded.
    EXPECT_DOUBLE_EQ(scheduleHours(160.5, 20, 9), 160.5);
    EXPECT_DOUBLE_EQ(scheduleHours(0, 21, 9), 189);
    EXPECT_DOUBLE_EQ(scheduleHours(160.5, 21, 0), 0);
    EXPECT_EQ(hoursPerDay("8.5"), 8.5);
    // The result is optional: "0" is a valid entry with the value 0, while text that is no number
    // gives an empty result.
    EXPECT_EQ(hoursPerDay("0"), 0.0);
    EXPECT_FALSE(hoursPerDay("nine"));
}

TEST_F(Ui19, TheScheduleHoldsEveryMonthOfEveryRegisteredEmployee)
{
    build(dir.filePath("p"), threeMonths());
    Opened o(dir.filePath("p"));
    const RunResult r = processSchedule(o.p.fd, o.rekon, o.schedule, 9, false);
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.months, 3);
    // Four registered employees times three months make twelve rows. For employee 1, March takes
    // the recorded 160.5 hours, April has 21 days at 9 hours, and May has no paysheet row. The
    // last column joins two reasons with '#', and either side may be empty.
    const QList<QStringList> expected = {
        {"1", "2026", "March", "10000", "160.5", "YES", "#"},
        {"1", "2026", "April", "10000", "189", "YES", "#"},
        {"1", "2026", "May", "10000", "0", "YES", "#"},
        {"2", "2026", "March", "6000", "0", "YES", "06 = Resigned#"},
        // No pay: zero, "NO" and both reason lines of the employment that ended before the month.
        {"2", "2026", "April", "0", "0", "NO", "06 = Resigned#06 = Geen inkomste"},
        {"2", "2026", "May", "0", "0", "NO", "06 = Resigned#06 = Geen inkomste"},
        // Exactly 0.01 is no contributor.
        {"3", "2026", "March", "1", "0", "NO", "#"},
        {"3", "2026", "April", "0", "0", "NO", "#"},
        {"3", "2026", "May", "0", "0", "NO", "#"},
        {"5", "2026", "March", "3000", "0", "YES", "#"},
        {"5", "2026", "April", "0", "0", "NO", "#"},
        {"5", "2026", "May", "0", "0", "NO", "#"},
    };
    EXPECT_EQ(o.scheduleRows(), expected);
    EXPECT_EQ(r.rows, 12);

    // Dates and codes of the last month; the declared figures as they were.
    const auto date = [&](int no, const char* f) {
        // An empty field becomes an empty QDate, so it can be compared directly with the expected
        // dates.
        const QVariant v = o.p.employee(no, f);
        return v.isValid() ? v.toDate() : QDate();
    };
    EXPECT_EQ(date(1, "Datum indiens"), QDate(2020, 1, 15));
    EXPECT_EQ(date(1, "Datum ontslag"), QDate());
    EXPECT_EQ(date(2, "Datum indiens"), QDate(2019, 2, 1));
    EXPECT_EQ(date(2, "Datum ontslag"), QDate(2026, 3, 31));
    EXPECT_EQ(date(5, "Datum indiens"), QDate()); // the old system's empty date
    EXPECT_EQ(o.p.employee(3, "UIFRedekode").toString(), "00 = Bydraer");
    // Employee 2 earns nothing in the last month and still ends with the contributor code, in
    // place of the 06 he started with.
    EXPECT_EQ(o.p.employee(2, "UIFRedekode").toString(), "00 = Bydraer");
    EXPECT_EQ(o.p.employee(2, "Diensstatus").toString(), "06 = Resigned");
    // The status follows the employment: employee 1 has no discharge date and goes from 06 to 01,
    // while employee 4 is unregistered and keeps the status he had.
    EXPECT_EQ(o.p.employee(1, "Diensstatus").toString(), "01 = Aktief");
    EXPECT_EQ(o.p.employee(4, "Diensstatus").toString(), "06 = Resigned");
    for (int no = 1; no <= 5; ++no) {
        EXPECT_DOUBLE_EQ(o.p.employee(no, "BBB").toDouble(), 1.23);
        EXPECT_DOUBLE_EQ(o.p.employee(no, "BUIF").toDouble(), 4.56);
        EXPECT_DOUBLE_EQ(o.p.employee(no, "UIF2").toDouble(), 7.89);
    }

    // No hours per day: no hours.
    processSchedule(o.p.fd, o.rekon, o.schedule, 0, false);
    // The second run uses the same open tables. Zero in every row also shows that the rows of the
    // first run, with 160.5 and 189 hours, were replaced.
    for (const QStringList& row : o.scheduleRows())
        EXPECT_EQ(row[4], "0");
}

TEST_F(Ui19, AMissingPeriodEndsTheRunAndNamesTheMonth)
{
    // April asks for period 9, which the payroll does not have; May is valid but must no longer be
    // reached.
    build(dir.filePath("p"), {rekonRow("March", 1, 1), rekonRow("April", 2, 9), rekonRow("May", 3, 4)});
    Opened o(dir.filePath("p"));
    const RunResult r = processSchedule(o.p.fd, o.rekon, o.schedule, 9, false);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.missingMonth, "April");
    EXPECT_EQ(r.missingPeriod, 9);
    // March was finished before the gap was met, so its four rows, one for each registered
    // employee, stay in the schedule.
    EXPECT_EQ(r.months, 1);
    EXPECT_EQ(r.rows, 4);
    EXPECT_EQ(o.scheduleRows().size(), 4); // the old row is gone
}

TEST_F(Ui19, TheFormListsTheContributorsOfTheRangeAndMonth)
{
    build(dir.filePath("p"), threeMonths());
    Opened o(dir.filePath("p"));
    // The form is filled from the schedule table, so the schedule has to be processed first.
    processSchedule(o.p.fd, o.rekon, o.schedule, 9, false);
    TTable creator;
    creator.SetDatabaseName(dir.filePath("p"));
    creator.SetTableName("SKEPPER.DB");
    creator.Open();

    TClientDataSet lines;
    fillFormLines(o.p.fd, o.schedule, {1, 999}, "March", lines);
    const rpt::Document doc = ui19Form(o.p.fd.Tablemagt, creator, lines, {"2026", "March", "6001015009087"});
    savePage(doc, "ui19_form.png");
    // Employee 3 is absent because his March row says "NO", and employee 4 because he has no row.
    // The passport number stands in where the ID is empty, and the reason is cut to its code,
    // "06".
    const QList<QStringList> expected = {
        {"Every month", "J", "7503305044001", "10,000.00", "160.5", "2020/01/15", "", "", "YES", ""},
        {"March only", "J", "7503305044002", "6,000.00", "0.0", "2019/02/01", "2026/03/31", "06", "YES", ""},
        {"Passport", "J", "P123", "3,000.00", "0.0", "", "", "", "YES", ""},
    };
    EXPECT_EQ(reportRows(doc), expected);
    const QStringList page = doc.texts(0);
    for (const char* t : {"UNEMPLOYMENT INSURANCE ACT 63 OF 2001",
                          "EMPLOYERS DECLARATION OF EMPLOYEES FOR THE MONTH OF : 2026 March", "1. EMPLOYER DETAILS",
                          "2. EMPLOYEE DETAILS", "Plaas Boerdery", "Posbus 12, Ceres, 6835", "021 555 0101",
                          "I, Anna Smit, ID Nr6001015009087, declare that the above information is true and correct.",
                          "EMPLOYER SIGNATURE", "DATE"})
        EXPECT_TRUE(page.contains(t)) << t;

    // The range takes in employees 2 and 3, but only 2 contributed in March.
    fillFormLines(o.p.fd, o.schedule, {2, 3}, "March", lines);
    EXPECT_EQ(lines.RecordCount(), 1);
    // A month is compared as a value; text in the boxes never becomes filter text.
    fillFormLines(o.p.fd, o.schedule, {1, 999}, "Ma'rch", lines);
    EXPECT_EQ(lines.RecordCount(), 0);
    EXPECT_FALSE(readRange("1) OR (1=1", "999"));
    EXPECT_FALSE(readRange("1", ""));
    // Blanks around the numbers are accepted. The assertion has to stop the test here, since the
    // next line dereferences the optional result.
    ASSERT_TRUE(readRange(" 2", "30 "));
    EXPECT_EQ(readRange(" 2", "30 ")->to, 30);
}

TEST_F(Ui19, TheWorkScheduleShowsEachRowsOwnReason)
{
    build(dir.filePath("p"), threeMonths());
    Opened o(dir.filePath("p"));
    processSchedule(o.p.fd, o.rekon, o.schedule, 9, false);
    TTable creator;
    creator.SetDatabaseName(dir.filePath("p"));
    creator.SetTableName("SKEPPER.DB");
    creator.Open();
    TClientDataSet lines;
    fillWorkLines(o.schedule, 2, lines);
    // workSchedule gets the employee table itself and prints the name and ID of its current
    // record, so the cursor is moved to the second employee, the one whose lines were filled.
    o.p.fd.Table12.First();
    o.p.fd.Table12.Next();
    const rpt::Document doc = workSchedule(o.p.fd.Tablemagt, creator, o.p.fd.Table12, lines);
    savePage(doc, "ui19_work_schedule.png");
    // The reasons match the part after '#' in the schedule: empty for March, where the row is "06
    // = Resigned#", and 06 for April and May.
    const QList<QStringList> expected = {
        {"2026", "March", "6,000.00", "0.0", "YES", ""},
        {"2026", "April", "0.00", "0.0", "NO", "06"},
        {"2026", "May", "0.00", "0.0", "NO", "06"},
    };
    EXPECT_EQ(reportRows(doc), expected);
    const QStringList page = doc.texts(0);
    EXPECT_TRUE(page.join(' ').contains("WORK SCHEDULE FOR INDIVIDUAL EMPLOYEES WITH FLUCTUATING SALARY AND HOURS"));
    for (const char* t : {"Anna Smit", "March only J", "7503305044002", "Date :", "Signature :"})
        EXPECT_TRUE(page.contains(t)) << t;
}

// Runs the whole schedule in a child process that is killed at the first file operation, then at
// the second and so on, each time from the same starting files. Whatever the moment, both tables
// together must hold either the old or the new state.
TEST_F(Ui19, AKillAtEachFileOperationLeavesTheScheduleAndEmployeesBeforeOrAfter)
{
    const QString folder = dir.filePath("p");
    const QString saved = dir.filePath("saved");
    build(folder, threeMonths());
    QDir().mkpath(saved);
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::copy(QDir(folder).filePath(f), QDir(saved).filePath(f));
    // Both tables go into one text, so a new schedule beside old employee records matches neither
    // reference state and fails.
    const auto state = [&] {
        return crashvfs::tableDump(QDir(folder).filePath("UI19_schedule.db")) + "--\n" +
               crashvfs::tableDump(QDir(folder).filePath("AANSTEL.DB"));
    };
    const auto run = [&](int at, bool restore) {
        if (restore) {
            // All files are removed before copying, so that extra files left by a killed run
            // cannot influence the next one.
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
            for (const QString& f : QDir(saved).entryList(QDir::Files))
                QFile::copy(QDir(saved).filePath(f), QDir(folder).filePath(f));
        }
        // The work is done in a child because the kill ends the whole process; the parent survives
        // to look at what is left on disk.
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                Opened o(folder);
                processSchedule(o.p.fd, o.rekon, o.schedule, 9, false);
                done = true;
            } catch (...) {
            }
            // _exit skips the exit handlers and static destructors inherited from the parent; code
            // 3 reports that the run threw.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = state();
    // Position 0 lets the run finish without a kill, which yields the "after" state.
    const int clean = run(0, true);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // There is no fixed upper bound: the loop ends with the first child that exits by itself,
    // which happens once the position lies beyond the last file operation.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at, true);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before)
            ++befores;
    }
    EXPECT_GE(kills, 4);
    // Some kills must leave the old state and some the new one; otherwise the loop would not have
    // covered both sides of the point where the change takes effect.
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills);
}
