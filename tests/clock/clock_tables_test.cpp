/*
 * Checks the hours calculated in the two clock registers and the routines that rebuild a register
 * from the paysheet calendar. The hour tests post In and Out pairs to a table and read the
 * calculated fields back. The rebuild tests move formdata.Table16 to an employee or filter it,
 * call the routine, then read the files through tables of their own, so that stored data is
 * compared and not what a form still holds. The crash test repeats the rebuild of all in child
 * processes killed at successive file operations, and accepts just the complete old or the
 * complete new state.
 */
#include <csignal>

#include <QFile>
#include <sys/wait.h>
#include <unistd.h>

#include "clock_fixture.h"
#include "platform/table/errors.h"
#include "test_dialogs.h"

namespace {

using clocks::RegisterTables;

// One register row's pairs, as (pair, in, out); an invalid time leaves that side empty.
struct Pair
{
    // The digit in the field names: 3 stands for In3 and Out3.
    int k;
    // A default QTime is invalid, whereas QTime(0, 0) is a valid time, so midnight can be told
    // from an empty side.
    QTime in, out;
};

// Ure is the sum of Out minus In over the pairs that have both sides.
TEST(RegisterHours, UreFromTheTenPairsOfTimes)
{
    QTemporaryDir dir;
    PayrollBuilder(dir.path()).table("register.db");
    TTable t;
    // The fields and the handler have to be in place before Open, as the checks read what the
    // handler fills in.
    clocks::addRegisterFields(t);
    t.OnCalcFields = [](TDataSet& ds) { clocks::TableRegisterCalcFields(ds); };
    t.SetDatabaseName(dir.path());
    t.SetTableName("register.db");
    t.Open();
    // In "an In alone" pair 0 adds nothing and 13:00 to 14:30 gives 1.5. A pair of bare times
    // carries no date, so 22:00 to 06:00 counts as 6 - 22 = -16 and no day is added.
    struct Case
    {
        const char* what;
        QList<Pair> pairs;
        double ure;
    } cases[] = {
        {"morning and afternoon", {{0, QTime(8, 0), QTime(12, 0)}, {1, QTime(13, 0), QTime(17, 0)}}, 8},
        {"from midnight", {{0, QTime(0, 0), QTime(6, 0)}}, 6},
        {"an In alone", {{0, QTime(8, 0), {}}, {1, QTime(13, 0), QTime(14, 30)}}, 1.5},
        {"an Out alone", {{3, {}, QTime(17, 0)}}, 0},
        {"an Out before its In", {{0, QTime(22, 0), QTime(6, 0)}}, -16},
        {"no pairs", {}, 0},
        {"all ten pairs", {}, 10},
    };
    // Fills the seventh case, so that case must keep its place in the list. Pair k runs from 2k:00
    // to 2k+1:00, the last from 18:00 to 19:00: ten pairs of one hour.
    for (int k = 0; k <= 9; ++k)
        cases[6].pairs << Pair{k, QTime(k * 2, 0), QTime(k * 2 + 1, 0)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case becomes a row of its own, so no times are left over from the case before.
        t.Append();
        t.FieldByName("No").SetAsInteger(1);
        for (const Pair& p : c.pairs) {
            if (p.in.isValid())
                t.FieldByName(QStringLiteral("In%1").arg(p.k)).SetAsTime(p.in);
            if (p.out.isValid())
                t.FieldByName(QStringLiteral("Out%1").arg(p.k)).SetAsTime(p.out);
        }
        t.Post();
        EXPECT_DOUBLE_EQ(t.FieldByName("Ure").AsFloat(), c.ure);
        // The shown text has two decimals: 1.5 reads "1.50".
        EXPECT_EQ(t.FieldByName("Ure").DisplayText(), QString::number(c.ure, 'f', 2));
    }
}

// This register stores date and time together, so a shift over midnight comes out positive; Hrs
// and Ure must agree.
TEST(RegisterHours, HrsAndUreOfTheSecondRegisterCountAPairOverMidnight)
{
    QTemporaryDir dir;
    PayrollBuilder(dir.path()).table("register2.DB");
    TTable t;
    clocks::addRegister2Fields(t);
    t.OnCalcFields = [](TDataSet& ds) { clocks::TableregisterCalcFields(ds); };
    t.SetDatabaseName(dir.path());
    t.SetTableName("register2.DB");
    t.Open();
    const QDate monday(2026, 7, 6);
    // Day 0 is the Monday, so at(1, 6) is Tuesday 7 July at 06:00. From at(0, 22) that is 8 hours;
    // with the two swapped it is -8.
    const auto at = [&](int day, int hour) { return QDateTime(monday.addDays(day), QTime(hour, 0)); };
    struct Case
    {
        const char* what;
        QList<std::tuple<int, QDateTime, QDateTime>> pairs;
        double hours;
    } cases[] = {
        {"Monday 22:00 to Tuesday 06:00", {{0, at(0, 22), at(1, 6)}}, 8},
        {"morning and afternoon", {{0, at(0, 8), at(0, 12)}, {1, at(0, 13), at(0, 17)}}, 8},
        {"an Out alone in the last pair", {{9, {}, at(0, 17)}, {0, at(0, 8), at(0, 9)}}, 1},
        {"an In alone", {{4, at(0, 8), {}}}, 0},
        {"an Out before its In", {{0, at(1, 6), at(0, 22)}}, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.Append();
        for (const auto& [k, in, out] : c.pairs) {
            if (in.isValid())
                t.FieldByName(QStringLiteral("In%1").arg(k)).SetAsDateTime(in);
            if (out.isValid())
                t.FieldByName(QStringLiteral("Out%1").arg(k)).SetAsDateTime(out);
        }
        t.Post();
        // The tolerance leaves room for rounding in the difference of two date-times.
        EXPECT_NEAR(t.FieldByName("Hrs").AsFloat(), c.hours, 1e-9);
        EXPECT_NEAR(t.FieldByName("Ure").AsFloat(), c.hours, 1e-9);
    }
}

TEST(RegisterHours, TheDayNamesAsTheRegistersSpellThem)
{
    QStringList names;
    // 5 July 2026 is a Sunday, so the seven dates run from Sunday to Saturday. "Saterday" is the
    // word stored in DOW and read back by the rebuild tests; another spelling would no longer
    // match those rows.
    for (int i = 0; i < 7; ++i)
        names << clocks::weekdayName(QDate(2026, 7, 5).addDays(i));
    EXPECT_EQ(names,
              (QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saterday"}));
}

// Helpers that turn stored rows into short text, so that a test can state a whole row as one
// string.
class RegisterRebuild : public ClockPayroll
{
  protected:
    // The register rows of employee `no` as "date DOW Dagno NHrs holiday".
    QStringList registerOf(int no, const QString& file = "register.db")
    {
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName(file);
        t.SetIndexFieldNames("No;Date");
        t.Open();
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName("No").AsInteger() != no)
                continue;
            rows << QStringList{t.FieldByName("Date").AsDate().toString(Qt::ISODate),
                                t.FieldByName("DOW").AsString(), t.FieldByName("Dagno").AsString(),
                                t.FieldByName("NHrs").IsNull() ? "-" : t.FieldByName("NHrs").AsString(),
                                t.FieldByName("Holiday").AsBoolean() ? "H" : "."}
                        .join(' ');
        }
        return rows;
    }
    // A paysheet row's clock day grid and a few fields beside it, as text ("-" for empty).
    QString gridOf(int no)
    {
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName("BSTAAT.DB");
        t.Open();
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(t.Locate("Nommer", {no}));
        QStringList values;
        for (const char* f : {"1M", "5Su", "W1tot", "W5O2", "6M", "8Su", "Hoev1", "Naam"})
            values << (t.FieldByName(f).IsNull() ? QString("-") : t.FieldByName(f).AsString());
        int filled = 0;
        for (const QString& f : clocks::clockDayGridFields())
            filled += t.FieldByName(f).IsNull() ? 0 : 1;
        return values.join(' ') + QStringLiteral(" / %1 of the grid filled").arg(filled);
    }
    // Counts by walking the whole file, again independent of any link or filter on formdata.
    int detailRows(int no)
    {
        int n = 0;
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName("klokdetail.db");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            n += t.FieldByName("No").AsInteger() == no ? 1 : 0;
        return n;
    }
    TestDialogs dialogs;
};

TEST_F(RegisterRebuild, OneEmployeeGetsARowPerDateOfThePeriodAndTheOthersStayAsTheyWere)
{
    const QString others = dump(payroll(), "register.db");
    // The rebuild works on the row where Table16 stands, so the employee is chosen first.
    goToEmployee(8);
    clocks::rebuildRegister(tables(QDate(2026, 7, 1), QDate(2026, 7, 31)));

    const QStringList rows = registerOf(8);
    // Both ends of the period count, 1 to 31 July, and the two June rows the employee had are
    // gone. The assertion guards the indexing below.
    ASSERT_EQ(rows.size(), 31);
    // The code's week number rises on Monday: Sunday 5 July is 1Su and Monday 6 July is 2M. The
    // normal hours follow the weekday, 9, then 5 on Saturday and 0 on Sunday.
    EXPECT_EQ(rows.mid(0, 6), (QStringList{"2026-07-01 Wednesday 1W 9 .", "2026-07-02 Thursday 1Th 9 .",
                                           "2026-07-03 Friday 1F 9 .", "2026-07-04 Saterday 1S 5 .",
                                           "2026-07-05 Sunday 1Su 0 .", "2026-07-06 Monday 2M 9 ."}));
    // Index 14 is 15 July; a holiday keeps its normal hours and is merely marked.
    EXPECT_EQ(rows[14], "2026-07-15 Wednesday 3W 9 H");
    // The calendar ends on Sunday 26 July: the days after it have no code, hours or holiday.
    EXPECT_EQ(rows.mid(25), (QStringList{"2026-07-26 Sunday 4Su 0 .", "2026-07-27 Monday  - .",
                                         "2026-07-28 Tuesday  - .", "2026-07-29 Wednesday  - .",
                                         "2026-07-30 Thursday  - .", "2026-07-31 Friday  - ."}));
    EXPECT_EQ(gridOf(8), "- - - - 4 6 160 Werker 8 / 0 of the grid filled");
    EXPECT_EQ(detailRows(8), 0);
    // Table16 must still stand on the same employee, and the linked register must already show the
    // new rows without being reopened.
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 8);
    EXPECT_EQ(formdata.TableRegister.RecordCount(), 31);

    // Employees 7 and 9 as they were.
    for (const int no : {7, 9}) {
        SCOPED_TRACE(no);
        EXPECT_EQ(registerOf(no), (QStringList{"2026-06-01  1M - .", "2026-06-02  1T - ."}));
        EXPECT_EQ(detailRows(no), 1);
        EXPECT_EQ(gridOf(no),
                  QStringLiteral("%1.5 3 8 2 4 6 160 Werker %2 / 4 of the grid filled").arg(no).arg(no));
    }
    // Guards against a rebuild that wrote nothing at all.
    EXPECT_NE(dump(payroll(), "register.db"), others);
}

TEST_F(RegisterRebuild, TheDataModulesRegisterFollowsThePaysheetWithItsDayHours)
{
    // Moving the paysheet is enough: the linked register then holds just this employee's two rows.
    goToEmployee(9);
    ASSERT_EQ(formdata.TableRegister.RecordCount(), 2);
    EXPECT_EQ(formdata.TableRegister.FieldByName("No").AsInteger(), 9);
    EXPECT_EQ(formdata.TableRegister.FieldByName("Ure").AsFloat(), 4);
    EXPECT_EQ(formdata.TableRegister.FieldByName("Ure").DisplayText(), "4.00");
    formdata.TableRegister.Next();
    EXPECT_EQ(formdata.TableRegister.FieldByName("Ure").AsFloat(), 0);
}

TEST_F(RegisterRebuild, APeriodEndingBeforeItsStartGivesOneRow)
{
    goToEmployee(7);
    // From 4 July back to 1 July still writes the start date, so the old June rows are replaced by
    // one row and the register is not left empty.
    clocks::rebuildRegister(tables(QDate(2026, 7, 4), QDate(2026, 7, 1)));
    EXPECT_EQ(registerOf(7), QStringList{"2026-07-04 Saterday 1S 5 ."});
}

TEST_F(RegisterRebuild, TheSecondRegisterIsRebuiltByTheSameRoutine)
{
    // Linked as a form would link it, all before Open. The index starts with No, which is the
    // field that Nommer of the paysheet is matched against.
    TTable register2;
    clocks::addRegister2Fields(register2);
    register2.SetDatabaseName(payroll());
    register2.SetTableName("register2.DB");
    register2.SetIndexFieldNames("No;Date");
    register2.SetMasterSource(&formdata.DataSource16);
    register2.SetMasterFields("Nommer");
    register2.Open();
    const QString first = dump(payroll(), "register.db");
    goToEmployee(7);
    // The usual set of tables with register2 in the place of formdata's register.
    RegisterTables t = {formdata.Session1,   formdata.Table16,  register2,         formdata.Tableklokdetail,
                        formdata.TableBSUre, QDate(2026, 7, 1), QDate(2026, 7, 31)};
    clocks::rebuildRegister(t);
    const QStringList rows = registerOf(7, "register2.DB");
    ASSERT_EQ(rows.size(), 31);
    EXPECT_EQ(rows.first(), "2026-07-01 Wednesday 1W 9 .");
    EXPECT_EQ(rows[14], "2026-07-15 Wednesday 3W 9 H");
    EXPECT_EQ(dump(payroll(), "register.db"), first) << "the first form's register is not touched";
    // The details are shared by both forms, so a rebuild of the second register removes them too.
    EXPECT_EQ(detailRows(7), 0);
}

TEST_F(RegisterRebuild, AllListedEmployeesAfterTheQuestion)
{
    // The filter leaves employees 7 and 9; number 8 serves as the one that must not change.
    formdata.Table16.SetFilter("Werkspan = 'A'");
    formdata.Table16.SetFiltered(true);
    const QString before = payrollDump();
    dialogs.expect(Dialogs::Kind::Information, "Reset the attendance register?", Dialogs::Answer::No);
    EXPECT_FALSE(clocks::rebuildAllRegisters(tables(QDate(2026, 7, 1), QDate(2026, 7, 7)), dialogs));
    EXPECT_EQ(payrollDump(), before);

    QList<std::pair<int, int>> bar;
    dialogs.expect(Dialogs::Kind::Information, "Reset the attendance register?", Dialogs::Answer::Yes);
    EXPECT_TRUE(clocks::rebuildAllRegisters(tables(QDate(2026, 7, 1), QDate(2026, 7, 7)), dialogs,
                                            [&](int at, int max) {
                                                bar.push_back({at, max});
                                            }));
    // The bar counts listed employees, not dates, and goes back to 0 at the end.
    EXPECT_EQ(bar, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}, {0, 2}}));
    for (const int no : {7, 9}) {
        SCOPED_TRACE(no);
        EXPECT_EQ(registerOf(no).size(), 7);
        EXPECT_EQ(registerOf(no).last(), "2026-07-07 Tuesday 2T 9 .");
        EXPECT_EQ(detailRows(no), 0);
        EXPECT_EQ(gridOf(no), QStringLiteral("- - - - 4 6 160 Werker %1 / 0 of the grid filled").arg(no));
    }
    EXPECT_EQ(registerOf(8), (QStringList{"2026-06-01  1M - .", "2026-06-02  1T - ."})) << "not listed";
    EXPECT_EQ(gridOf(8), "8.5 3 8 2 4 6 160 Werker 8 / 4 of the grid filled");
    EXPECT_EQ(detailRows(8), 1);
}

// The rebuild of all is one unit: an error at a later employee must also undo the employees
// already finished.
TEST_F(RegisterRebuild, AFailurePartWayThroughTheRebuildOfAllChangesNothing)
{
    const QString before = payrollDump();
    int appended = 0;
    // No filter is set, and each employee gets seven rows, so the tenth post is the third row of
    // the second employee, after the first one's seven are done. The handler refers to a local
    // counter, so it may not be called once this test body has ended.
    formdata.TableRegister.BeforePost = [&](TDataSet&) {
        if (++appended == 10)
            throw EDatabaseError("register.db: disk full");
    };
    dialogs.expect(Dialogs::Kind::Information, "Reset the attendance register?", Dialogs::Answer::Yes);
    try {
        clocks::rebuildAllRegisters(tables(QDate(2026, 7, 1), QDate(2026, 7, 7)), dialogs);
        // Reached only if the exception was swallowed.
        ADD_FAILURE() << "the failure was not passed on";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "register.db: disk full");
    }
    EXPECT_EQ(payrollDump().toStdString(), before.toStdString());
    // Neither an unfinished edit nor the blanked grid may remain in the open paysheet; the last
    // check reads 1M from memory for that reason.
    EXPECT_EQ(formdata.Table16.State(), TDataSetState::Browse);
    EXPECT_EQ(formdata.TableRegister.RecordCount(), 2) << "the register shows what is stored";
    EXPECT_NE(formdata.Table16.FieldByName("1M").AsString(), "");
}

TEST_F(RegisterRebuild, EmptyingTheGridsOfTheListedRows)
{
    formdata.Table16.SetFilter("Werkspan = 'A'");
    formdata.Table16.SetFiltered(true);
    // Starts on the last row so that the check of RecNo afterwards proves a move to the first.
    formdata.Table16.Last();
    const QString before = payrollDump();
    dialogs.expect(Dialogs::Kind::Information, "Reset all weeks of register?", Dialogs::Answer::No);
    EXPECT_FALSE(clocks::emptyAllClockDayGrids(formdata.Session1, formdata.Table16, dialogs));
    EXPECT_EQ(payrollDump(), before);

    QList<std::pair<int, int>> bar;
    dialogs.expect(Dialogs::Kind::Information, "Reset all weeks of register?", Dialogs::Answer::Yes);
    EXPECT_TRUE(
        clocks::emptyAllClockDayGrids(formdata.Session1, formdata.Table16, dialogs, [&](int at, int max) {
            bar.push_back({at, max});
        }));
    // Unlike the rebuild of all, this routine leaves its bar full at {2, 2}.
    EXPECT_EQ(bar, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(formdata.Table16.RecNo(), 1);
    EXPECT_EQ(gridOf(7), "- - - - 4 6 160 Werker 7 / 0 of the grid filled");
    EXPECT_EQ(gridOf(9), "- - - - 4 6 160 Werker 9 / 0 of the grid filled");
    EXPECT_EQ(gridOf(8), "8.5 3 8 2 4 6 160 Werker 8 / 4 of the grid filled");
    EXPECT_EQ(registerOf(7).size(), 2) << "the registers are not touched";
}

// The rebuild of all in a process of its own, killed at the nth file operation of its commit.
class RegisterRebuildCrash : public ClockPayroll
{
  protected:
    // Restores the old tables, forks and returns the raw wait status, which the caller must take
    // apart with the W macros. With 0 nothing is killed.
    int run(int at)
    {
        // The parent's tables are closed before their files are replaced, and so that the child
        // does not inherit them open.
        formdata.closeAll();
        copyBack();
        const pid_t child = fork();
        if (child == 0) {
            // Installed before the child opens its own tables, so that their file operations pass
            // through it.
            crashvfs::install(at);
            bool done = false;
            try {
                TFormdata fd;
                paysheet::installRules(fd);
                clocks::installRules(fd);
                fd.setDatabaseName(payroll());
                for (TTable* t : {&fd.Table16, &fd.TableRegister, &fd.Tableklokdetail, &fd.TableBSUre})
                    t->Open();
                ScriptedDialogs yes;
                yes.expect(Dialogs::Kind::Information, "Reset the attendance register?",
                           Dialogs::Answer::Yes);
                clocks::rebuildAllRegisters({fd.Session1, fd.Table16, fd.TableRegister, fd.Tableklokdetail,
                                             fd.TableBSUre, QDate(2026, 7, 1), QDate(2026, 7, 10)},
                                            yes);
                // Set after the rebuild has returned; an exception leaves it false and gives exit
                // code 3.
                done = true;
            } catch (...) {
            }
            // _exit keeps the child from going on with the parent's tests and from running its
            // exit handlers or flushing its copied output buffers.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    // Keeps the three tables that the rebuild changes, outside the payroll folder.
    void save()
    {
        for (const char* f : {"BSTAAT.DB", "register.db", "klokdetail.db"})
            QFile::copy(QDir(payroll()).filePath(f), dir.filePath(QLatin1String(f)));
    }
    void copyBack()
    {
        for (const char* f : {"BSTAAT.DB", "register.db", "klokdetail.db"}) {
            // QFile::copy does not overwrite, so without the removal the changed table would stay.
            QFile::remove(QDir(payroll()).filePath(f));
            QFile::copy(dir.filePath(QLatin1String(f)), QDir(payroll()).filePath(f));
        }
    }
};

TEST_F(RegisterRebuildCrash, AKillAtEachFileOperationOfTheCommitLeavesEveryTableBeforeOrAfter)
{
    formdata.closeAll();
    save();
    const QString before = payrollDump();
    // A full run supplies the second of the two permitted states.
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = payrollDump();
    // If both states were equal, the comparison in the loop would prove nothing.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Goes through operations 1 to 24 one at a time, then in strides of SampleStride, until a run
    // ends before its kill point is reached.
    for (int at = 1;; at += at < 24 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // A child ended by another signal, such as a segmentation fault, stops the test here.
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = payrollDump();
        // Checked before the loop is left, so the last run, which was not killed, is compared as
        // well.
        ASSERT_TRUE(found == before || found == after) << "tables half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        befores += found == before ? 1 : 0;
    }
    EXPECT_GE(kills, 4);
    // Some kills must leave the old state and some the new one; otherwise the samples all fell on
    // one side of the moment at which the commit takes effect.
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills);
}

} // namespace
