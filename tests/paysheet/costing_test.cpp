/*
 * Checks the costing commands on stored tables, without a form. The fixture builds a small payroll
 * in which each employee stands for one case, such as unpaid, outside the selection, without a
 * department or with quantities of 0. Most tests queue the answer to the command's question, run
 * the command on the shared form data and compare the line amounts or the totals per project,
 * activity and department. The last test runs the commands in child processes that are killed
 * partway and compares the tables with their states before and after. The pay item cache must be
 * filled before any cash-only allocation, which the fixture's setup does.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/costing.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/run_screen_settings.h"
#include "platform/table/session.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Seven paysheets in work groups A to C (A to B selected, employees 1 to 100): 1 earns 800 in
// money and 200 in kind over 6 and 2 hours; 2 earns 100 over three lines of 1; 3 has no
// department; 5 is not paid; 6 lies outside the work groups; 7's lines add up to 0. Employees 1
// and 2 share project P1 and activity A1.
class Costing : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        {
            TTable t;
            open(t, "FIRMA.DB");
            t.Edit();
            // The work group and employee bounds make the selection. Periode 4 is the period
            // stamped on history rows, while BPeriode 3 and EPeriode 5 bound the totals taken from
            // history.
            for (const auto& [field, value] :
                 std::initializer_list<std::pair<const char*, QVariant>>{{"BWspan", "A"}, {"EWspan", "B"},
                                                                        {"BKlok", 1}, {"EKlok", 100},
                                                                        {"Periode", 4}, {"BPeriode", 3},
                                                                        {"EPeriode", 5}})
                t.FieldByName(field).SetAsVariant(value);
            t.Post();
        }
        // Earnings are quantity times rate over two items. The second quantity is 0 unless a
        // second rate is given, so only employee 1 earns anything on item 2.
        const auto sheet = [](int n, const char* group, const char* betaal, double t1, double t2 = 0) {
            return Row{{"Nommer", n}, {"Naam", QStringLiteral("Werker %1").arg(n)}, {"Werkspan", group},
                       {"Betaal", betaal}, {"Hoev1", 1}, {"Tarief1", t1}, {"Hoev2", t2 ? 1 : 0}, {"Tarief2", t2}};
        };
        const auto employee = [](int n, const char* dept) { return Row{{"Nommer", n}, {"Departement", dept}}; };
        PayrollBuilder(payroll())
            .table("BSTAAT.DB", {sheet(1, "A", "Betaal", 800, 200), sheet(2, "B", "Betaal", 100),
                                 sheet(3, "A", "Betaal", 300), sheet(5, "A", "Betaal nie", 500),
                                 sheet(6, "C", "Betaal", 400), sheet(7, "A", "Betaal", 200)})
            .table("AANSTEL.DB", {employee(1, "Oes"), employee(2, "Oes"), employee(3, ""), employee(5, "Oes"),
                                  employee(6, "Pak"), employee(7, "Pak")})
            .table("ToeDet.DB", {line(1, "P1", "A1", 6), line(1, "P2", "A2", 2), line(2, "P1", "A1", 1),
                                 line(2, "P1", "A2", 1), line(2, "P2", "A1", 1), line(3, "P2", "A2", 3),
                                 line(5, "P1", "A1", 1, 77), line(6, "P1", "A1", 2, 11), line(7, "P2", "A1", 0, 5),
                                 line(7, "P2", "A1", 0, 6)})
            .table("ATProjek.DB", {named(1, "Projek", "P1"), named(2, "Projek", "P2"), named(3, "Projek", "P3")})
            .table("ATAktiw.DB", {named(1, "Aktiwiteit", "A1"), named(2, "Aktiwiteit", "A2")})
            .table("DEPT.DB", {{{"Departement", "Leeg"}, {"Hoev", 9}, {"Bedrag", 9}},
                               {{"Departement", "Oes"}},
                               {{"Departement", "Pak"}}});
        // Item 2 is paid in kind.
        formdata.Table1.Open();
        // Sets Natura on every item so that the cash flags do not depend on what the table started
        // with: item 2 gets 0, the others 1.
        for (formdata.Table1.First(); !formdata.Table1.Eof(); formdata.Table1.Next()) {
            formdata.Table1.Edit();
            formdata.Table1.FieldByName("Natura").SetAsInteger(formdata.Table1.FieldByName("No").AsInteger() == 2 ? 0 : 1);
            formdata.Table1.Post();
        }
        // Cash-only amounts are worked from these flags. Employee 1 then counts for 800 and not
        // 1000.
        AccountSetupCache.Fill(formdata.Table1);
        formdata.Table1.Close();
    }
    void TearDown() override
    {
        // The cache is global, so the flags would otherwise carry over into the next test.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    static Row line(int persoon, const char* projek, const char* aktiwiteit, double hoev, double toegedeel = 0)
    {
        return {{"Persoon", persoon}, {"Projek", projek}, {"Aktiwiteit", aktiwiteit}, {"Hoev", hoev},
                {"Toegedeel", toegedeel}};
    }
    static Row named(int nr, const char* field, const char* name)
    {
        // Quantity and amount start at 12 on purpose: P3, which no line uses, must come out as 0
        // and not keep them.
        return {{"Nr", nr}, {field, name}, {"Hoev", 12}, {"Bedrag", 12}};
    }

    // Toegedeel of every line in stored order.
    std::vector<double> allocated() const
    {
        TTable t;
        open(t, "ToeDet.DB");
        std::vector<double> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("Toegedeel").AsFloat());
        return out;
    }
    // "name Hoev Bedrag" of every row of a totals table.
    std::map<QString, std::pair<double, double>> totals(const char* file, const char* nameField) const
    {
        TTable t;
        open(t, file);
        std::map<QString, std::pair<double, double>> out;
        // Keyed by name, so the comparison does not depend on the order of the rows. Two rows with
        // the same name would show as one, the later replacing the earlier.
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName(nameField).AsString()] = {t.FieldByName("Hoev").AsFloat(),
                                                        t.FieldByName("Bedrag").AsFloat()};
        return out;
    }
    int rows(const char* file) const
    {
        TTable t;
        open(t, file);
        return t.RecordCount();
    }
};

// Employee 2's 100 over three lines of quantity 1. Amounts are compared exactly as doubles, so
// this has to be the unrounded 33.333... and not 33.33.
const double Third = 100.0 * 1 / 3;

} // namespace

// Each selected employee's earnings spread over the lines by their quantities, unrounded; the
// others' lines as they were.
TEST_F(Costing, TheAllocationSpreadsTheBaseAmountByQuantity)
{
    const struct
    {
        bool cashOnly;
        std::vector<double> lines;
    } cases[] = {
        {false, {750, 250, Third, Third, Third, 300, 77, 11, 5, 6}},
        {true, {600, 200, Third, Third, Third, 300, 77, 11, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cashOnly ? "cash only" : "all earnings");
        dialogs.expect(Kind::Confirmation, AllocateQuestion, Answer::Yes);
        EXPECT_TRUE(allocateCosts(formdata, dialogs, c.cashOnly));
        EXPECT_EQ(allocated(), c.lines);
        EXPECT_NE(allocated()[2], 33.33);
    }
    // No leaves everything alone.
    dialogs.expect(Kind::Confirmation, AllocateQuestion, Answer::No);
    TTable t;
    open(t, "ToeDet.DB");
    t.First();
    t.Edit();
    // Marks the first line with an amount no allocation gives it. If the command ran in spite of
    // the No, the 1 would turn back into 750.
    t.FieldByName("Toegedeel").SetAsFloat(1);
    t.Post();
    EXPECT_FALSE(allocateCosts(formdata, dialogs, false));
    EXPECT_EQ(allocated()[0], 1);
}

// Projects, activities and departments total the selected employees' lines as they are; a
// department is the employee's, and an employee without one counts in none; totals of names no
// line has are 0.
TEST_F(Costing, TheAllocationTotalsProjectsActivitiesAndDepartments)
{
    dialogs.expect(Kind::Confirmation, AllocateQuestion, Answer::Yes);
    ASSERT_TRUE(allocateCosts(formdata, dialogs, false));
    using Totals = std::map<QString, std::pair<double, double>>;
    // P1 has the quantities 6 + 1 + 1 = 8 and P2 has 2 + 1 + 3 = 6. The untouched lines of
    // employees 5 and 6 are left out, but 7 is selected, so its old 5 and 6 count towards P2 with
    // quantity 0.
    EXPECT_EQ(totals("ATProjek.DB", "Projek"),
              (Totals{{"P1", {8, 750.0 + Third + Third}}, {"P2", {6, 250.0 + Third + 300 + 5 + 6}}, {"P3", {0, 0}}}));
    EXPECT_EQ(totals("ATAktiw.DB", "Aktiwiteit"),
              (Totals{{"A1", {8, 750.0 + Third + Third + 5 + 6}}, {"A2", {6, 250.0 + Third + 300}}}));
    // Department amounts come from the employees' earnings: Oes has 1000 + 100 with quantities 8 +
    // 3, and Pak has employee 7's 200, not the 5 + 6 on its lines. Employee 6 is also in Pak but
    // outside the selection, so its 400 is missing. The 300 of employee 3 appears in no
    // department.
    EXPECT_EQ(totals("DEPT.DB", "Departement"),
              (Totals{{"Leeg", {0, 0}}, {"Oes", {11, 1100}}, {"Pak", {0, 200}}}));
    // The employee table follows the paysheet, on its first row.
    EXPECT_EQ(formdata.Table12.MasterSource(), &formdata.DataSource16);
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 1);

    dialogs.expect(Kind::Confirmation, AllocateQuestion, Answer::Yes);
    ASSERT_TRUE(allocateCosts(formdata, dialogs, true));
    // On cash only, Oes falls by the 200 in kind, to 800 + 100 = 900, while the quantities stay
    // 11.
    EXPECT_EQ(totals("DEPT.DB", "Departement")["Oes"], std::make_pair(11.0, 900.0));
    EXPECT_EQ(totals("ATProjek.DB", "Projek")["P1"], std::make_pair(8.0, 600.0 + Third + Third));
}

TEST_F(Costing, SpeedEntriesAddALineToEverySelectedRowOnly)
{
    for (const char* refused : {"0", ""}) {
        SCOPED_TRACE(refused);
        // A fresh dialog recorder for each refusal, so the list of errors holds that one attempt's
        // message only.
        TestDialogs shown;
        shown.expect(Kind::Confirmation, SpeedEntriesQuestion, Answer::Yes);
        // The question is answered Yes first and the quantity refused after it, so a refusal still
        // uses up the queued answer. Zero and empty text give the same message, and no line may be
        // added.
        EXPECT_FALSE(addSpeedEntries(formdata, shown, "P3", "A2", refused));
        EXPECT_EQ(shown.texts(Kind::Error), QStringList{QuantityMissing});
        EXPECT_EQ(rows("ToeDet.DB"), 10);
    }
    {
        TestDialogs shown;
        shown.expect(Kind::Confirmation, SpeedEntriesQuestion, Answer::Yes);
        // A decimal comma is not read as 2.5 or cut to 2: the text is refused as a number, and the
        // ten lines stay as they were.
        EXPECT_FALSE(addSpeedEntries(formdata, shown, "P3", "A2", "2,5"));
        EXPECT_EQ(shown.texts(Kind::Error), QStringList{"'2,5' is not a valid floating point value"});
        EXPECT_EQ(rows("ToeDet.DB"), 10);
    }
    dialogs.expect(Kind::Confirmation, SpeedEntriesQuestion, Answer::Yes);
    EXPECT_TRUE(addSpeedEntries(formdata, dialogs, "P3", "A2", "2.5"));
    TTable t;
    open(t, "ToeDet.DB");
    QStringList added;
    for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("Projek").AsString() == "P3")
            added << QStringLiteral("%1 %2 %3")
                         .arg(t.FieldByName("Persoon").AsInteger())
                         .arg(t.FieldByName("Aktiwiteit").AsString())
                         .arg(t.FieldByName("Hoev").AsFloat());
    // One line for each selected employee. Employee 3 is included although it has no department,
    // and 7 although its quantities are 0; 5 is unpaid and 6 is outside the work groups.
    EXPECT_EQ(added, QStringList({"1 A2 2.5", "2 A2 2.5", "3 A2 2.5", "7 A2 2.5"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 1);
}

// Every line of every paysheet row goes into the history with the period and the employee's
// department, once per update; totals over periods 3 to 5 then replace the allocation's.
TEST_F(Costing, TheHistoryGrowsWithEachUpdateAndTotalsOverAPeriodRange)
{
    PayrollBuilder(payroll()).table("ToeDet.DB", {line(99, "P1", "A1", 4, 40)}); // no paysheet row
    for (int round = 1; round <= 2; ++round) {
        dialogs.expect(Kind::Confirmation, UpdateHistoryQuestion, Answer::Yes);
        EXPECT_TRUE(updateCostingHistory(formdata, dialogs));
        // Eleven lines are stored, but the one of person 99 has no paysheet row and stays out, so
        // each round adds ten. The second round adds the same ten again and replaces nothing.
        EXPECT_EQ(rows("MToedeel.DB"), 10 * round);
    }
    {
        TTable h;
        open(h, "MToedeel.DB");
        h.First();
        // The first row is employee 1's first line: period 4 from the company record, the
        // department from the employee table and the rest from the line.
        EXPECT_EQ(h.FieldByName("Per").AsFloat(), 4);
        EXPECT_EQ(h.FieldByName("Dept").AsString(), "Oes");
        EXPECT_EQ(h.FieldByName("Site").AsString(), "P1");
        EXPECT_EQ(h.FieldByName("Akt").AsString(), "A1");
        EXPECT_EQ(h.FieldByName("Hoev").AsFloat(), 6);
        h.Last();
        EXPECT_EQ(h.FieldByName("Dept").AsString(), "Pak");
        // No allocation was run in this test, so the 6 is the amount the line started with: the
        // update copies amounts as they stand.
        EXPECT_EQ(h.FieldByName("Bedrag").AsFloat(), 6);
    }

    formdata.closeAll();
    {
        TTable h;
        open(h, "MToedeel.DB");
        // Clears the rows from the two updates, so that the totals below come only from the rows
        // written next.
        h.EmptyTable();
    }
    const auto history = [](double per, const char* dept, const char* site, const char* akt, double hoev,
                            double bedrag) {
        return Row{{"Per", per}, {"Dept", dept}, {"Site", site}, {"Akt", akt}, {"Hoev", hoev}, {"Bedrag", bedrag}};
    };
    // Periods 2 and 6 lie just outside the range 3 to 5 and carry 1000, so counting either by
    // mistake would be plain to see. The P9 row is in range, but its names are in none of the
    // three totals tables.
    PayrollBuilder(payroll()).table(
        "MToedeel.DB", {history(2, "Oes", "P1", "A1", 1000, 1000), history(3, "Oes", "P1", "A1", 1, 10),
                        history(4, "Pak", "P1", "A2", 2, 20), history(5, "Oes", "P2", "A2", 4, 40),
                        history(6, "Pak", "P2", "A1", 1000, 1000), history(5, "", "P9", "A9", 8, 80)});
    totalsFromHistory(formdata);
    using Totals = std::map<QString, std::pair<double, double>>;
    // P1 adds periods 3 and 4, 1 + 2 = 3 and 10 + 20 = 30, and P2 has period 5 alone. The amounts
    // of 12 the rows started with are gone, and no row is added for P9.
    EXPECT_EQ(totals("ATProjek.DB", "Projek"), (Totals{{"P1", {3, 30}}, {"P2", {4, 40}}, {"P3", {0, 0}}}));
    EXPECT_EQ(totals("ATAktiw.DB", "Aktiwiteit"), (Totals{{"A1", {1, 10}}, {"A2", {6, 60}}}));
    EXPECT_EQ(totals("DEPT.DB", "Departement"), (Totals{{"Leeg", {0, 0}}, {"Oes", {5, 50}}, {"Pak", {2, 20}}}));
    // The history table must be left without a filter, so that all six rows can be seen again and
    // not only those of the period range.
    EXPECT_EQ(formdata.Table52.Filter(), QString());
    EXPECT_EQ(formdata.Table52.RecordCount(), 6);
}

TEST_F(Costing, ResetEmptiesEveryEmployeesLines)
{
    dialogs.expect(Kind::Confirmation, ResetQuestion, Answer::No);
    EXPECT_FALSE(resetAllocations(formdata, dialogs));
    EXPECT_EQ(rows("ToeDet.DB"), 10);
    dialogs.expect(Kind::Confirmation, ResetQuestion, Answer::Yes);
    EXPECT_TRUE(resetAllocations(formdata, dialogs));
    // The lines of employees 5 and 6 go too, although neither is in the selection.
    EXPECT_EQ(rows("ToeDet.DB"), 0);
    EXPECT_TRUE(formdata.Table53.Active());
}

TEST_F(Costing, TheCashOnlySettingIsKeptInTheProcessingFile)
{
    EXPECT_FALSE(readCostingCashOnly(payroll()));
    writeCostingCashOnly(payroll(), true);
    EXPECT_TRUE(readCostingCashOnly(payroll()));
    QFile f(QDir(payroll()).filePath("VERWERK.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Reads the file itself, so that the section, key and line ending are checked and not only
    // that the reader and writer agree with each other.
    EXPECT_TRUE(f.readAll().contains("[TOEDEEL]\r\nMODE=1"));
}

// The allocation and the totals from history, killed at each file operation of their commits,
// leave every table they write as before or as after.
TEST_F(Costing, AKilledCommitLeavesTheTablesWholeOrUntouched)
{
    // One row in period 4, inside the range, gives the totals from history something to add up, so
    // that this command also changes the tables.
    PayrollBuilder(payroll()).table("MToedeel.DB", {{{"Per", 4}, {"Site", "P1"}, {"Akt", "A2"}, {"Dept", "Pak"},
                                                     {"Hoev", 3}, {"Bedrag", 33}}});
    // The form data's tables are closed before the folder is copied and the child processes are
    // started.
    formdata.closeAll();
    const QStringList files = {"ToeDet.DB", "ATProjek.DB", "ATAktiw.DB", "DEPT.DB", "MToedeel.DB"};
    // Turns each row of the five tables into text with the file name in front, so two folders can
    // be compared as lists and a difference shows which table it is in.
    const auto contents = [&](const QString& folder) {
        QStringList out;
        for (const QString& file : files) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(file);
            t.Open();
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList values;
                for (int k = 0; k < t.FieldCount(); ++k)
                    values << t.Field(k).AsString();
                out << file + ": " + values.join('|');
            }
        }
        return out;
    };
    const QString work = dir.filePath("work");
    // Only the tables the commands read or write.
    const QStringList used = files + QStringList{"FIRMA.DB", "BSTAAT.DB", "AANSTEL.DB", "REKENING.DB"};
    const auto copy = [&](const QString& from, const QString& to) {
        // The target folder is removed first, so nothing left by an earlier killed run can reach
        // the next one.
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& f : QDir(from).entryList(QDir::Files))
            if (used.contains(f, Qt::CaseInsensitive))
                QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
    };
    // The command in a child process on `folder`, killed at `operation` (0: never).
    const auto run = [&](bool allocation, const QString& folder, int operation) {
        // The command runs in a child because the kill ends the whole process. The test itself
        // goes on and inspects the files the child left.
        const pid_t pid = fork();
        if (pid == 0) {
            crashvfs::install(operation);
            int code = 1;
            try {
                TFormdata child;
                paysheet::installRules(child);
                child.setDatabaseName(folder);
                // The child starts with a copy of the test's memory, where the registered form
                // data is still the fixture's, so it registers its own.
                SetFormdata(&child);
                ScriptedDialogs yes;
                yes.expect(Kind::Confirmation, AllocateQuestion, Answer::Yes);
                if (allocation)
                    allocateCosts(child, yes, false);
                else
                    totalsFromHistory(child);
                child.closeAll();
                code = 0;
            } catch (...) {
            }
            // Leaves at once, without returning into the test runner that was copied into the
            // child. The code stays 1 if an exception was thrown, so a failed command cannot pass
            // for a finished one.
            _exit(code);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // This is the raw status from waitpid: 0 means a normal exit with code 0, and a killed
        // child is recognised with WIFSIGNALED.
        return status;
    };
    const QString before = dir.filePath("before"), after = dir.filePath("after");
    copy(payroll(), before);
    for (bool allocation : {true, false}) {
        SCOPED_TRACE(allocation ? "allocation" : "totals from history");
        const QStringList untouched = contents(before);
        copy(before, after);
        // A full run without a kill gives the state that the killed runs are compared with.
        ASSERT_EQ(run(allocation, after, 0), 0);
        const QStringList done = contents(after);
        // If the command changed nothing, before and after would be alike and the comparisons
        // below would prove nothing.
        ASSERT_NE(done, untouched);
        // Every operation of the commit in turn, until the commit has no more: before the moment
        // it takes effect every table is as it was, from then on every table is as after.
        int keptBefore = 0, keptAfter = 0;
        for (int operation = 1;; ++operation) {
            SCOPED_TRACE(operation);
            copy(before, work);
            const int status = run(allocation, work, operation);
            const QStringList found = contents(work);
            // The child was not killed, so it got through before reaching this operation number:
            // each earlier operation has been tried, and the loop ends once the result is
            // confirmed as complete.
            if (!WIFSIGNALED(status)) {
                EXPECT_EQ(found, done);
                break;
            }
            // Kills come at ever later operations, so the results must change over just once. An
            // untouched state after a finished one would mean that a commit which had taken effect
            // was lost.
            if (found == untouched) {
                EXPECT_EQ(keptAfter, 0) << "back to before after the commit took effect";
                ++keptBefore;
            } else {
                EXPECT_TRUE(found == done) << "neither before nor after";
                ++keptAfter;
            }
            // Keeps the loop from running on for ever if the child were killed at every number
            // tried.
            ASSERT_LT(operation, 400);
        }
        // At least four kills must have left the old state, which shows that the commit really was
        // interrupted before it took effect.
        EXPECT_GE(keptBefore, 4);
        copy(before, work);
        // Kills the child once more, this time at the named point after the commit. All the new
        // contents must be there although the child never closed its tables.
        ASSERT_TRUE(WIFSIGNALED(run(allocation, work, crashvfs::AfterCommitPoint)));
        EXPECT_EQ(contents(work), done);
    }
}
