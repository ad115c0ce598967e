// The preparation writes the period rows, the month rows and the employee records in one commit:
// killed at each file operation of it, all three files are as before or all as after.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "eti_fixture.h"

namespace {

// The working folder sits beside a "saved" copy of it. run() puts the copy back, prepares in a
// child process that may be killed on the way, and leaves the files for state() to dump, so the
// test compares whole-table text from separate attempts.
class EtiCrash : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = dir.filePath("payroll");
        EtiPayroll::Data data;
        data.periods = monthlyPeriods(2022, 3, 3);
        data.items = {{{"No", 1}, {"ETI", 1}}};
        data.employees = {{{"Nommer", 1}}, {{"Nommer", 2}}};
        data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2014, 1, 1)}},
                           {{"Nommer", 2}, {"Indiensdatum", QDate(2012, 1, 1)}}};
        data.history = {{{"Klok", 1}, {"Periode", 2}, {"Rekening", 1}, {"Krediet", 4000}},
                        {{"Klok", 2}, {"Periode", 3}, {"Rekening", 24}, {"Debiet", 900}}};
        {
            // The inner scope matters: the destructor of EtiPayroll closes the tables before their
            // files are copied, so the saved set is complete on disk.
            EtiPayroll p(folder, data);
            statutory::eti::EtiState state;
            statutory::eti::createWorkingTables(p.fd, state);
        }
        QDir().mkpath(saved());
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::copy(QDir(folder).filePath(f), QDir(saved()).filePath(f));
    }
    QString saved() const { return dir.filePath("saved"); }
    QString state() const
    {
        return crashvfs::tableDump(QDir(folder).filePath("ETI_split.db")) + "--\n" + crashvfs::tableDump(QDir(folder).filePath("ETIReport.db")) +
               "--\n" + crashvfs::tableDump(QDir(folder).filePath("AANSTEL.DB"));
    }
    // Runs the preparation in a child that is killed at file operation `at`; 0 lets it finish.
    // Returns the raw waitpid status, to be read with the WIF macros. With `restore` false the
    // child starts from the files exactly as the last one left them.
    int run(int at, bool restore = true)
    {
        if (restore) {
            // The folder is emptied first because QFile::copy does not overwrite, and because a
            // file left by a killed child must not be paired with a restored table.
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
            for (const QString& f : QDir(saved()).entryList(QDir::Files))
                QFile::copy(QDir(saved()).filePath(f), QDir(folder).filePath(f));
        }
        // The kill must hit a process of its own. What the child installs stays in its copy of
        // memory, so the parent reads the tables in state() without it.
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            bool done = false;
            try {
                EtiPayroll p(folder, {}, false);
                statutory::eti::EtiState state;
                state.months = statutory::eti::monthPeriods(statutory::eti::readPayPeriods(p.fd.Table6));
                statutory::eti::loadAccountFlags(p.fd, state);
                statutory::eti::prepareEtiData(p.fd, state);
                done = true;
            } catch (...) {
            }
            // _exit ends the child here without running exit handlers or static destructors
            // inherited from the test program. Code 3 tells a caught exception from success.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    QTemporaryDir dir;
    QString folder;
};

} // namespace

TEST_F(EtiCrash, AKillAtEachFileOperationOfThePreparationLeavesTheTablesBeforeOrAfter)
{
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // No upper bound is needed: if the preparation makes N file operations, attempts 1 to N are
    // killed and attempt N + 1 exits by itself, which ends the loop.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "files half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before) {
            ++befores;
            // Runs again on the files the kill left, without restoring, to show that an
            // interrupted preparation can simply be repeated with the same result.
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
    // At least one kill must fall after the commit took effect; with 10 kills, between 1 and 9 may
    // show the old state.
    EXPECT_LT(befores, kills);
}
