#include "platform/table/lock_registry.h"

#include <atomic>
#include <csignal>
#include <new>
#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"
#include "platform/table/errors.h"

namespace {

const QString kTable = QStringLiteral("/srv/payroll/ansatte.db");

// Another program on this computer with its own registry on the same folder, one record:
// 'a' acquires (answers '1' or '0'), 'r' releases (answers 'k').
Child lockPeer(const QString& folder, qint64 record, const QString& session)
{
    return Child([=](int fd) {
        RecordLockRegistry reg(folder);
        for (char c = readByte(fd); c; c = readByte(fd)) {
            char answer = 'k';
            if (c == 'a')
                answer = reg.acquire(kTable, record, session) ? '1' : '0';
            else if (c == 'r')
                reg.release(kTable, record, session);
            writeByte(fd, answer);
        }
    });
}

class LockRegistryTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/control");
};

TEST_F(LockRegistryTest, SameHolderIsReentrantOtherSessionIsBlockedUntilRelease)
{
    RecordLockRegistry reg(folder);
    EXPECT_TRUE(reg.acquire(kTable, 7, "A"));
    EXPECT_TRUE(reg.acquire(kTable, 7, "A"));
    EXPECT_FALSE(reg.lockedByOther(kTable, 7, "A"));

    EXPECT_TRUE(reg.lockedByOther(kTable, 7, "B"));
    EXPECT_FALSE(reg.acquire(kTable, 7, "B"));
    reg.release(kTable, 7, "B"); // not B's to release
    EXPECT_FALSE(reg.acquire(kTable, 7, "B"));

    // Re-entrant acquires do not stack: one release frees the record.
    reg.release(kTable, 7, "A");
    EXPECT_FALSE(reg.lockedByOther(kTable, 7, "B"));
    EXPECT_TRUE(reg.acquire(kTable, 7, "B"));
    EXPECT_TRUE(reg.lockedByOther(kTable, 7, "A"));
}

TEST_F(LockRegistryTest, LocksAreKeptPerTableAndRecord)
{
    RecordLockRegistry reg(folder);
    ASSERT_TRUE(reg.acquire(kTable, 1, "A"));
    EXPECT_TRUE(reg.acquire(kTable, 2, "B"));
    EXPECT_TRUE(reg.acquire(QStringLiteral("/srv/payroll/lonart.db"), 1, "B"));
    EXPECT_TRUE(reg.acquire(QStringLiteral("/srv/payroll/ANSATTE.db"), 1, "B"));
    EXPECT_FALSE(reg.acquire(kTable, 1, "B"));
}

TEST_F(LockRegistryTest, ReleaseAllDropsOnlyThatSessionsLocks)
{
    RecordLockRegistry reg(folder);
    ASSERT_TRUE(reg.acquire(kTable, 1, "A"));
    ASSERT_TRUE(reg.acquire(kTable, 2, "A"));
    ASSERT_TRUE(reg.acquire(kTable, 3, "C"));
    reg.releaseAll("A");
    EXPECT_TRUE(reg.acquire(kTable, 1, "B"));
    EXPECT_TRUE(reg.acquire(kTable, 2, "B"));
    EXPECT_FALSE(reg.acquire(kTable, 3, "B"));
}

TEST_F(LockRegistryTest, DestroyedRegistryReleasesWhatItTook)
{
    RecordLockRegistry other(folder);
    {
        RecordLockRegistry reg(folder);
        ASSERT_TRUE(reg.acquire(kTable, 1, "A"));
        ASSERT_FALSE(other.acquire(kTable, 1, "B"));
    }
    EXPECT_TRUE(other.acquire(kTable, 1, "B"));
}

TEST_F(LockRegistryTest, OtherProcessHoldsUntilItReleases)
{
    Child peer = lockPeer(folder, 5, "A");
    ASSERT_EQ(peer.ask('a'), '1');
    RecordLockRegistry reg(folder);
    EXPECT_TRUE(reg.lockedByOther(kTable, 5, "A")); // same session name, other process
    EXPECT_FALSE(reg.acquire(kTable, 5, "A"));

    ASSERT_EQ(peer.ask('r'), 'k');
    EXPECT_TRUE(reg.acquire(kTable, 5, "A"));
    EXPECT_EQ(peer.ask('a'), '0');
}

TEST_F(LockRegistryTest, LockOfKilledProcessIsTakenOver)
{
    Child peer = lockPeer(folder, 5, "A");
    ASSERT_EQ(peer.ask('a'), '1');
    RecordLockRegistry reg(folder);
    ASSERT_FALSE(reg.acquire(kTable, 5, "B"));

    peer.killHard();
    EXPECT_FALSE(reg.lockedByOther(kTable, 5, "B"));
    EXPECT_TRUE(reg.acquire(kTable, 5, "B"));
    EXPECT_TRUE(reg.lockedByOther(kTable, 5, "A"));
}

TEST_F(LockRegistryTest, LockOfAnotherComputerIsNotTakenOver)
{
    RecordLockRegistry reg(folder);
    pid_t gone = fork();
    if (gone == 0)
        _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);

    // That pid means nothing on this computer, so the lock stands.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(folder).filePath("_locks.db").toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000); // the registry's lease renewal may hold the file a moment
    const QByteArray insert = QStringLiteral("INSERT INTO locks(tbl, rec, host, pid, session, since) "
                                             "VALUES('%1', 9, 'another-computer', %2, 'A', 0)")
                                  .arg(kTable)
                                  .arg(gone)
                                  .toUtf8();
    ASSERT_EQ(sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    EXPECT_TRUE(reg.lockedByOther(kTable, 9, "A"));
    EXPECT_FALSE(reg.acquire(kTable, 9, "A"));
}

TEST_F(LockRegistryTest, RacingProcessesNeverBothGetTheSameRecord)
{
    constexpr int kRounds = 30;
    // The start signal of each round, shared with the child, which spins on it so that both reach
    // the registry within microseconds of each other; -1 calls the child off.
    void* mem =
        mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* round = new (mem) std::atomic<int>(0);
    const pid_t parent = getpid();
    Child peer([&](int fd) {
        RecordLockRegistry reg(folder);
        writeByte(fd, 'r');
        for (int rec = 1;; ++rec) {
            int now;
            while ((now = round->load()) != rec)
                if (now < 0 || getppid() != parent)
                    return;
            writeByte(fd, reg.acquire(kTable, rec, "child") ? '1' : '0');
        }
    });
    struct CallOff
    {
        std::atomic<int>* round;
        void* mem;
        ~CallOff()
        {
            round->store(-1);
            munmap(mem, sizeof(std::atomic<int>));
        }
    } callOff{round, mem};
    RecordLockRegistry reg(folder);
    ASSERT_EQ(peer.receive(), 'r');
    int bothWon = 0, noneWon = 0;
    // Each round both go for a fresh record at once; exactly one of them may get it.
    for (int rec = 1; rec <= kRounds; ++rec) {
        round->store(rec);
        const bool parentWon = reg.acquire(kTable, rec, "parent");
        const char answer = peer.receive();
        ASSERT_TRUE(answer == '1' || answer == '0') << "child failed in round " << rec;
        bothWon += parentWon && answer == '1';
        noneWon += !parentWon && answer == '0';
    }
    EXPECT_EQ(bothWon, 0);
    EXPECT_EQ(noneWon, 0);
}

TEST_F(LockRegistryTest, CreatesMissingFolderWithRollbackJournal)
{
    const QString nested = folder + QStringLiteral("/a/b");
    RecordLockRegistry reg(nested);
    EXPECT_EQ(reg.folder(), nested);
    const QString file = QDir(nested).filePath("_locks.db");
    ASSERT_TRUE(QFile::exists(file));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST_F(LockRegistryTest, UnusableFolderIsReportedByName)
{
    const QString plainFile = dir.filePath("payroll.txt");
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString bad = plainFile + QStringLiteral("/control");
    try {
        RecordLockRegistry reg(bad);
        FAIL() << "no error for " << bad.toStdString();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(bad))) << e.message().toStdString();
    }
}

// A program on another computer: its own host name, a short lease; 'a' acquires record 5, 's'
// keeps its main thread busy for the time given in tenths of a second after it ('s' then a byte).
Child remotePeer(const QString& folder)
{
    return Child([=](int fd) {
        RecordLockRegistry::SetHostName(QStringLiteral("other-computer"));
        RecordLockRegistry reg(folder);
        for (char c = readByte(fd); c; c = readByte(fd)) {
            char answer = 'k';
            if (c == 'a')
                answer = reg.acquire(kTable, 5, "A") ? '1' : '0';
            else if (c == 's')
                usleep(useconds_t(readByte(fd)) * 100000);
            writeByte(fd, answer);
        }
    });
}

class LeaseTest : public LockRegistryTest
{
  protected:
    static constexpr int kLeaseMs = 1500;
    static constexpr int kRenewalMs = 250;
    void SetUp() override { RecordLockRegistry::SetLease(kLeaseMs, kRenewalMs); }
    void TearDown() override { RecordLockRegistry::SetLease(60000, 10000); }
    int rowsOf(const char* host)
    {
        sqlite3* db = nullptr;
        sqlite3_open(QDir(folder).filePath("_locks.db").toUtf8().constData(), &db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM locks WHERE host = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, host, -1, SQLITE_STATIC);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
};

TEST_F(LeaseTest, ALockOfAComputerThatDiedIsFreeOnceItsLeaseHasLapsed)
{
    Child peer = remotePeer(folder);
    ASSERT_EQ(peer.ask('a'), '1');
    RecordLockRegistry reg(folder);
    peer.killHard(); // its pid means nothing here: only the lease can tell
    EXPECT_FALSE(reg.acquire(kTable, 5, "B"));
    usleep(useconds_t(kLeaseMs) * 500);
    EXPECT_FALSE(reg.acquire(kTable, 5, "B")) << "free before the lease lapsed";
    usleep(useconds_t(kLeaseMs + 2 * kRenewalMs) * 1000);
    EXPECT_TRUE(reg.acquire(kTable, 5, "B"));
    // The dead holder's rows are cleared from the lock file.
    EXPECT_EQ(rowsOf("other-computer"), 0);
}

TEST_F(LeaseTest, ALiveHolderKeepsItsLockThroughStalls)
{
    Child peer = remotePeer(folder);
    ASSERT_EQ(peer.ask('a'), '1');
    RecordLockRegistry reg(folder);
    // Its main thread busy for twice the lease: the renewal goes on.
    ASSERT_TRUE(peer.send('s'));
    ASSERT_TRUE(peer.send(char(2 * kLeaseMs / 100)));
    usleep(useconds_t(2 * kLeaseMs) * 1000);
    EXPECT_FALSE(reg.acquire(kTable, 5, "B"));
    ASSERT_EQ(peer.receive(), 'k');
    // The whole process stopped for longer than one renewal, well within the lease.
    struct Resume
    {
        pid_t pid;
        ~Resume() { kill(pid, SIGCONT); }
    };
    const pid_t pid = peer.processId();
    kill(pid, SIGSTOP);
    {
        Resume resume{pid};
        usleep(useconds_t(3 * kRenewalMs) * 1000);
        EXPECT_FALSE(reg.acquire(kTable, 5, "B"));
    }
    usleep(useconds_t(kLeaseMs + kRenewalMs) * 1000);
    EXPECT_FALSE(reg.acquire(kTable, 5, "B"));
    EXPECT_EQ(peer.ask('a'), '1') << "the holder still has its lock";
}

} // namespace
