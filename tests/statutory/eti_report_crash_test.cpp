// The month report is emptied and filled in one commit: killed at each file operation of it,
// the report holds the earlier month or the new one.
#include <csignal>

#include <QDir>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "eti_fixture.h"
#include "statutory/eti_reports.h"
#include "test_files.h"

namespace {

// Each run restores the May report, forks a child that builds April over it and has the child
// killed at a chosen file operation on ETIReport1.db. The parent outlives the kill, reads the
// table back and does the asserting.
class EtiReportCrash : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = dir.filePath("payroll");
        EtiPayroll::Rows employees, months;
        // ETI is 100 x number + month, so employee 3 has 304 in April and 305 in May, and a report
        // mixing the two months would match neither dump.
        for (int no = 1; no <= 8; ++no) {
            employees.append({{"Nommer", no}, {"Van & voorletters", QString("Werker %1").arg(no)}});
            for (int month : {4, 5})
                months.append({{"No", no}, {"Month", month}, {"Gross", 3000}, {"ETI", 100 * no + month},
                               {"Hrs", 160}});
        }
        PayrollBuilder(folder)
            .table("FIRMA.DB")
            .table("AANSTEL.DB", employees)
            .table("Ontslag.db")
            .table("PERIODES.DB")
            .table("TRSAKSIE.DB")
            .table("REKENING.DB")
            .table("ETI_split.db")
            .table("ETIReport.db", months)
            .table("ETIReport1.db")
            .table("ETImaand.db");
        {
            // The block ends this payroll's life before copyFiles takes the May state that later
            // runs start from.
            EtiPayroll p(folder, {}, false);
            p.fd.Table_etirep1.Open();
            statutory::eti::buildMonthReport(p.fd, 5);
        }
        copyFiles(folder, saved());
    }
    QString saved() const { return dir.filePath("saved"); }
    QString state() const { return crashvfs::tableDump(QDir(folder).filePath("ETIReport1.db")); }
    int run(int at, bool restore = true)
    {
        // The folder is emptied first because copying back would not remove extra files a killed
        // child left. Without restore, the build must work on those leftovers.
        if (restore) {
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
            copyFiles(saved(), folder);
        }
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::installForFile(at, "ETIReport1.db");
            bool done = false;
            try {
                EtiPayroll p(folder, {}, false);
                p.fd.Table_etirep1.Open();
                statutory::eti::buildMonthReport(p.fd, 4);
                done = true;
            } catch (...) {
            }
            // _exit skips the exit handlers the child inherited from the test process; 3 marks a
            // build that threw.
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

TEST_F(EtiReportCrash, AKillAtEachFileOperationLeavesTheEarlierMonthOrTheNewOne)
{
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // Operations 1 to 12 are each tried, then one per SampleStride. The first child that is not
    // killed ends the loop.
    for (int at = 1;; at += at < 12 ? 1 : crashvfs::SampleStride) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = state();
        ASSERT_TRUE(found == before || found == after) << "report half changed:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        if (found == before) {
            ++befores;
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    // A kill after the commit must show the new month.
    const int last = run(crashvfs::AfterCommitPoint);
    EXPECT_TRUE(WIFSIGNALED(last));
    EXPECT_EQ(state(), after);
    // Without these counts the loop could pass with no kill at all, or with none before the
    // commit.
    EXPECT_GE(kills, 4);
    EXPECT_GT(befores, 0);
}
