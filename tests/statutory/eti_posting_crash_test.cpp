// The ETI posting appends its rows to the payment history in one commit: killed at each file
// operation of it, the history holds all of them or none.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "eti_fixture.h"
#include "platform/system/clock.h"
#include "statutory/eti_posting.h"

namespace {

// Same scheme as a kill test of any table: a saved copy of the folder, a child that posts and may
// be killed, and a text dump of the payment history to compare. The month rows are prepared once
// in SetUp, so each child does nothing but open the tables and post.
class EtiPostingCrash : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = dir.filePath("payroll");
        EtiPayroll::Data data;
        data.periods = monthlyPeriods(2025, 12, 12);
        data.items = {{{"No", 1}, {"ETI", 1}}};
        // Each employee already has ETI in period 2, April: 100 for employee 1 up to 600 for
        // employee 6. The posting there has to book a difference rather than a full amount.
        for (int no = 1; no <= 6; ++no) {
            data.employees.append({{"Nommer", no}});
            data.history.append({{"Klok", no}, {"Periode", 2}, {"Rekening", 24}, {"Debiet", 100 * no}});
        }
        {
            EtiPayroll p(folder, data);
            statutory::eti::EtiState state;
            statutory::eti::createWorkingTables(p.fd, state);
            // Something to book in every month.
            TTable& e = p.fd.Table12;
            TTable& t = p.fd.TableETI_pers;
            // The month table shows the rows of the current employee in Table12, so the inner loop
            // passes 12 rows for each of the 6 employees.
            for (e.First(); !e.Eof(); e.Next())
                for (t.First(); !t.Eof(); t.Next()) {
                    t.Edit();
                    // January gets 10 and December 120. For employee 1 in April that is 40 against
                    // 100 already posted, a credit of 60.
                    t.FieldByName("ETI_m").SetAsCurrency(10 * t.FieldByName("Month").AsInteger());
                    t.Post();
                }
        }
        QDir().mkpath(saved());
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::copy(QDir(folder).filePath(f), QDir(saved()).filePath(f));
    }
    QString saved() const { return dir.filePath("saved"); }
    QString state() const { return crashvfs::tableDump(QDir(folder).filePath("TRSAKSIE.DB")); }
    int run(int at, bool restore = true)
    {
        if (restore) {
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
            for (const QString& f : QDir(saved()).entryList(QDir::Files))
                QFile::copy(QDir(saved()).filePath(f), QDir(folder).filePath(f));
        }
        const pid_t child = fork();
        if (child == 0) {
            // Kills are aimed at TRSAKSIE.DB, the one file that state() compares.
            crashvfs::installForFile(at, "TRSAKSIE.DB");
            // The posted rows carry the day's date. A fixed day keeps the dumps of all children
            // equal, even when the test runs past midnight.
            const sys::FixedClock today(QDate(2026, 2, 27));
            bool done = false;
            try {
                EtiPayroll p(folder, {}, false);
                // EtiPayroll does not open Table21, through which the posting appends, so it is
                // opened here first.
                p.fd.Table21.Open();
                statutory::eti::postEti(p.fd, {1, 12, 1, 6, statutory::eti::PostingOption::NewMonth});
                done = true;
            } catch (...) {
            }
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

TEST_F(EtiPostingCrash, AKillAtEachFileOperationOfThePostingLeavesTheHistoryBeforeOrAfter)
{
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    // The dump has a line for each row. The 12 periods run from March 2025 to February 2026, so
    // every calendar month has one and 6 * 12 = 72 rows are added.
    ASSERT_EQ(after.count('\n'), before.count('\n') + 6 * 12);
    int kills = 0, befores = 0;
    // The first 12 operations are tried one by one, the later ones in steps of SampleStride, as
    // each attempt costs a restored folder and a new process. The steps can pass over the moment
    // of the commit, which is why that point gets its own run after the loop.
    for (int at = 1;; at += at < 12 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "history half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before) {
            ++befores;
            // Posting again on the files the kill left must give the same history as an
            // undisturbed run: no row missing and none booked twice.
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    // Killed just after the commit took effect: every row is there.
    const int last = run(crashvfs::AfterCommitPoint);
    // The child has to die by the signal here; had it exited normally, the complete history below
    // would prove nothing about a kill.
    EXPECT_TRUE(WIFSIGNALED(last));
    EXPECT_EQ(state(), after);
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
}
