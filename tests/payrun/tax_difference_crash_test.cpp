// The posting of tax differences writes the payment history and the debt ledger in one commit:
// killed at each file operation of it, both files are as before or both as after.
#include <csignal>

#include <QDir>
#include <QFile>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "payrun/tax_difference_posting.h"
#include "posting_fixture.h"
#include "yes_dialogs.h"

namespace {

class TaxDifferenceCrash : public Posting
{
  protected:
    void SetUp() override
    {
        Posting::SetUp();
        for (int no : {7, 8})
            paysheet(no, {{"Bedrag1", no == 7 ? 150 : -20}, {"ABeskr1", "PAYE"}, {"Kode11", "4102"}});
        fd.closeAll();
        QDir().mkpath(saved());
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::copy(QDir(folder).filePath(f), QDir(saved()).filePath(f));
    }
    QString saved() const { return dir.filePath("saved"); }

    // The two files the command writes, as another program reads them.
    QString state() const
    {
        return crashvfs::tableDump(QDir(folder).filePath("TRSAKSIE.DB")) + "--\n" + crashvfs::tableDump(QDir(folder).filePath("SKULD2.DB"));
    }
    // The payroll as saved, then the command in a child killed at the nth file operation of its
    // commit (0: never); its wait status.
    int run(int at, bool restore = true)
    {
        fd.closeAll();
        if (restore) {
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                QFile::remove(QDir(folder).filePath(f));
            for (const QString& f : QDir(saved()).entryList(QDir::Files))
                QFile::copy(QDir(saved()).filePath(f), QDir(folder).filePath(f));
        }
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::install(at);
            YesDialogs yes;
            bool done = false;
            try {
                done = payrun::postTaxDifferences(fd, yes);
            } catch (...) {
            }
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
};

} // namespace

TEST_F(TaxDifferenceCrash, AKillAtEachFileOperationOfTheCommitLeavesBothFilesBeforeOrAfter)
{
    const QString before = state();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = state();
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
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
            // What the kill left is recovered: the command run again gives what one clean run gives.
            const int again = run(0, false);
            ASSERT_TRUE(WIFEXITED(again) && WEXITSTATUS(again) == 0);
            EXPECT_EQ(state(), after);
        }
    }
    EXPECT_GE(kills, 4) << "a commit over two files has journals and a super-journal to write";
    EXPECT_GT(befores, 0);
    EXPECT_LT(befores, kills) << "no kill came after the commit took effect";
}
