// A table file copied while another program writes it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "child_process.h"
#include "platform/table/errors.h"
#include "platform/table/sqlite_connection.h"
#include "platform/table/table_copy.h"

namespace {

// Rows go in by whole batches; a copy holding part of one has caught a write half done.
constexpr int Batch = 200;

// Opens its own engine handle, apart from the code under test, and creates the file when it is
// absent. The busy timeout of 5000 ms makes a statement wait for another holder's lock instead of
// failing at once. The caller closes the handle.
sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Runs every statement in the string and turns a failure into an exception, so a broken setup step
// stops the test there.
void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message buffer belongs to the engine, so its text is copied before the buffer is
        // freed.
        const std::string text = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

// Gives the first column of the first row, or -1 when no row comes. A failed count therefore
// cannot pass as whole batches: -1 % 200 is -1, not 0.
qint64 scalar(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

QString text(sqlite3* db, const char* sql)
{
    // The column's bytes live only until the statement is finalized, so the QString is built
    // first. No row gives a null string, which differs from "ok".
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const QString v = sqlite3_step(st) == SQLITE_ROW
                          ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                          : QString();
    sqlite3_finalize(st);
    return v;
}

class TableCopy : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath("AANSTEL.DB");
        sqlite3* db = openRaw(source);
        // The index makes each insert change two trees, so a copy mixing old and new pages can
        // show up as rows and index entries that disagree.
        exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE t(n INTEGER, body BLOB); CREATE INDEX tn ON t(n)");
        sqlite3_close(db);
    }
    void TearDown() override { SqliteConnection::setBusyTimeout(savedTimeout); }

    QTemporaryDir dir;
    QString source;
    // Read while the fixture is built, before a test body can change the static setting; TearDown
    // puts it back for the tests that follow.
    int savedTimeout = SqliteConnection::busyTimeout();
};

TEST_F(TableCopy, EveryCopyWhileAnotherProgramWritesHoldsWholeBatchesAndPassesTheIntegrityCheck)
{
    // The writer adds a batch of rows spread over many pages, and takes one away, again and again.
    Child writer([&](int sock) {
        sqlite3* db = openRaw(source);
        writeByte(sock, 'r');
        for (int round = 0;; ++round) {
            // Takes the write lock before the first insert, so waiting for a copy in progress
            // happens here and not halfway through a batch.
            exec(db, "BEGIN IMMEDIATE");
            for (int i = 0; i < Batch; ++i)
                exec(db, ("INSERT INTO t VALUES(" + std::to_string(round) + ", randomblob(700))").c_str());
            // Round 2 removes the rows of round 1, round 5 those of round 4. Only whole batches
            // go, so every committed count stays a multiple of 200.
            if (round % 3 == 2)
                exec(db, ("DELETE FROM t WHERE n = " + std::to_string(round - 1)).c_str());
            exec(db, "COMMIT");
            // Stops once the test has closed its end.
            char c = 0;
            // Without waiting, recv gives 0 only when the other end is closed; with nothing to
            // read it gives -1 and the loop goes on.
            if (recv(sock, &c, 1, MSG_DONTWAIT) == 0)
                break;
        }
        sqlite3_close(db);
    });
    ASSERT_EQ(writer.receive(), 'r');
    for (int k = 0; k < 25; ++k) {
        const QString copy = dir.filePath(QStringLiteral("copy%1.DB").arg(k));
        tablecopy::copyTableFile(source, copy);
        EXPECT_FALSE(QFile::exists(copy + ".part"));
        sqlite3* db = openRaw(copy);
        EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok") << k;
        // A count of 0 passes as well, since a copy may be taken before the first commit.
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM t") % Batch, 0) << k;
        sqlite3_close(db);
    }
}

TEST_F(TableCopy, ReplacesAnExistingFileAndKeepsTheRows)
{
    sqlite3* db = openRaw(source);
    exec(db, "INSERT INTO t VALUES(7, x'0102')");
    sqlite3_close(db);
    const QString copy = dir.filePath("copy.DB");
    {
        QFile old(copy);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("no table");
    }
    tablecopy::copyTableFile(source, copy);
    db = openRaw(copy);
    EXPECT_EQ(scalar(db, "SELECT n FROM t"), 7);
    EXPECT_EQ(text(db, "SELECT hex(body) FROM t"), "0102");
    sqlite3_close(db);
}

TEST_F(TableCopy, ASourceHeldPastTheBusyTimeoutStopsWithTheEnginesMessageAndLeavesNoCopy)
{
    SqliteConnection::setBusyTimeout(150);
    Child holder([&](int sock) {
        sqlite3* db = openRaw(source);
        // An exclusive lock under a rollback journal keeps readers out too. The transaction is
        // never committed, so closing the handle rolls the row back.
        exec(db, "BEGIN EXCLUSIVE; INSERT INTO t VALUES(1, x'00')");
        writeByte(sock, 'h');
        readByte(sock); // holds the lock until the test ends
        sqlite3_close(db);
    });
    // Waits until the lock is held; otherwise the copy could finish before the holder begins.
    ASSERT_EQ(holder.receive(), 'h');
    const QString copy = dir.filePath("copy.DB");
    try {
        tablecopy::copyTableFile(source, copy);
        FAIL() << "copied a table another program holds";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "Table is busy: " + QDir::toNativeSeparators(source));
    }
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_FALSE(QFile::exists(copy + ".part"));
}

TEST_F(TableCopy, AFileThatIsNoTableIsRefusedAsDamaged)
{
    const QString other = dir.filePath("Tydrep.db");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_THROW(tablecopy::copyTableFile(other, dir.filePath("copy.db")), ETableDamaged);
    EXPECT_FALSE(QFile::exists(dir.filePath("copy.db")));
}

} // namespace
