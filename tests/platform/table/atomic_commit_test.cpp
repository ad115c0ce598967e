#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/wait.h>

#include "child_process.h"
#include "crash_vfs.h"
#include "platform/table/errors.h"
#include "platform/table/journal_files.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"
#include "table_fixture.h"

namespace {

// Three tables in the manner of a posting: a paysheet edited in place, a history appended to
// and a ledger that joins the transaction late.
class AtomicCommit : public TableFixture
{
  protected:
    void SetUp() override
    {
        createEmployees("BSTAAT.DB");
        for (const char* file : {"HIST.DB", "LEDGER.DB"})
            create(file,
                   {fd("Nr", TFieldType::AutoInc), fd("Klok", TFieldType::SmallInt),
                    fd("Bedrag", TFieldType::Currency)},
                   {key({"Nr"}), index("perKlok", {"Klok"})});
        TTable sheet;
        open(sheet, "BSTAAT.DB");
        for (int n = 1; n <= 3; ++n)
            addEmployee(sheet, n, QStringLiteral("Werker %1").arg(n));
    }
    QString path(const char* file) const { return QDir(folder()).filePath(QLatin1String(file)); }
    QStringList atomicFiles() const { return {path("BSTAAT.DB"), path("HIST.DB")}; }

    // Every row of the three tables, as text.
    QStringList contents()
    {
        QStringList rows;
        for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"}) {
            TTable t;
            open(t, file);
            for (t.First(); !t.Eof(); t.Next()) {
                QStringList values;
                for (int k = 0; k < t.FieldCount(); ++k)
                    values << t.Field(k).AsString();
                rows << QLatin1String(file) + ": " + values.join('|');
            }
        }
        return rows;
    }

    // The posting's work: each paysheet row edited, a history row per employee, then a ledger row.
    void post(TSession& session, int amount)
    {
        TTable sheet, hist, ledger;
        for (auto [t, file] :
             {std::pair{&sheet, "BSTAAT.DB"}, std::pair{&hist, "HIST.DB"}, std::pair{&ledger, "LEDGER.DB"}}) {
            t->SetSessionName(session.SessionName());
            open(*t, file);
        }
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            sheet.Edit();
            sheet.FieldByName("Tarief").SetAsCurrency(sheet.FieldByName("Tarief").AsCurrency() + amount);
            sheet.Post();
            hist.Append();
            hist.FieldByName("Klok").SetAsInteger(sheet.FieldByName("Nommer").AsInteger());
            hist.FieldByName("Bedrag").SetAsCurrency(amount);
            hist.Post();
        }
        ledger.Append();
        ledger.FieldByName("Klok").SetAsInteger(9);
        ledger.Post();
    }
};

// The rows another program finds in a table file.
int rowsSeenElsewhere(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &st, nullptr);
    const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

} // namespace

TEST_F(AtomicCommit, WritesReadsAndDeletesGoThroughTheOneCommit)
{
    TSession session("Posting");
    TTable sheet, hist;
    sheet.SetSessionName("Posting");
    hist.SetSessionName("Posting");
    open(sheet, "BSTAAT.DB");
    open(hist, "HIST.DB", "perKlok");
    {
        SessionTransaction tx(session, atomicFiles());
        post(session, 10);
        // The open tables see the transaction's rows, in their order, and change them further.
        hist.Refresh();
        EXPECT_EQ(column(hist, "Klok"), QStringList({"1", "2", "3"}));
        ASSERT_TRUE(hist.FindKey({2}));
        hist.Delete();
        ASSERT_TRUE(sheet.FindKey({3}));
        sheet.Edit();
        sheet.FieldByName("Werkspan").SetAsString("B");
        sheet.Post();
        // Another program still reads what was there before.
        EXPECT_EQ(rowsSeenElsewhere(path("HIST.DB")), 0);
        EXPECT_EQ(rowsSeenElsewhere(path("LEDGER.DB")), 0);
        tx.Commit();
    }
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(contents(),
              QStringList({"BSTAAT.DB: 1|Werker 1|A|Aktief|10", "BSTAAT.DB: 2|Werker 2|A|Aktief|10",
                           "BSTAAT.DB: 3|Werker 3|B|Aktief|10", "HIST.DB: 1|1|10", "HIST.DB: 3|3|10",
                           "LEDGER.DB: 1|9|"}))
        << contents().join('\n').toStdString();
    // On their own connections again: the tables go on as before, numbering on.
    hist.Append();
    hist.FieldByName("Klok").SetAsInteger(4);
    hist.Post();
    EXPECT_EQ(hist.FieldByName("Nr").AsInteger(), 4);
    EXPECT_EQ(column(hist, "Klok"), QStringList({"1", "3", "4"}));
}

TEST_F(AtomicCommit, AFailureOrAFailedCommitLeavesEveryFileAsItWas)
{
    const QStringList before = contents();
    TSession session("Posting");
    try {
        SessionTransaction tx(session, atomicFiles());
        post(session, 10);
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(contents(), before);

    // A reader in another program keeps the paysheet from being written: the commit fails, and
    // the history and the ledger, ready to go, stay as they were too.
    SqliteConnection::setBusyTimeout(150);
    const QString sheet = QFileInfo(path("BSTAAT.DB")).canonicalFilePath();
    Child reader([&](int fd) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        sqlite3_open_v2(sheet.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &st, nullptr);
        if (readByte(fd) == 'r') {
            sqlite3_step(st); // holds the file's shared lock while the statement is open
            writeByte(fd, 'k');
            readByte(fd);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
    {
        SessionTransaction tx(session, atomicFiles());
        post(session, 10);
        ASSERT_EQ(reader.ask('r'), 'k');
        try {
            tx.Commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().startsWith("Table is busy")) << e.what();
        }
    }
    reader.send('x');
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(contents(), before);
}

TEST_F(AtomicCommit, AScopeInsideARunningTransactionJoinsIt)
{
    const QStringList before = contents();
    TSession session("Posting");
    {
        SessionTransaction outer(session, atomicFiles());
        {
            SessionTransaction inner(session);
            EXPECT_FALSE(inner.Owned());
            post(session, 5);
            inner.Commit(); // the owner decides
        }
        EXPECT_TRUE(session.InTransaction());
        try {
            SessionTransaction failing(session, atomicFiles());
            post(session, 5);
            throw std::runtime_error("stop");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(session.InTransaction()) << "a joined scope does not end the owner's transaction";
    }
    EXPECT_EQ(contents(), before);
}

// A process killed at every moment of the commit leaves the three files all as before or all as
// after: the ledger joined late, the paysheet is the main database of the commit.
TEST_F(AtomicCommit, AKillDuringTheCommitLeavesAllOrNothing)
{
    const QString saved = QDir(folder()).filePath("saved");
    QDir().mkpath(saved);
    for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"})
        ASSERT_TRUE(QFile::copy(path(file), QDir(saved).filePath(QLatin1String(file))));
    const QStringList before = contents();
    {
        TSession session("Posting");
        SessionTransaction tx(session, atomicFiles());
        post(session, 10);
        tx.Commit();
    }
    const QStringList after = contents();
    ASSERT_NE(before, after);

    auto restore = [&] {
        for (const QString& f : QDir(folder()).entryList(QDir::Files))
            QFile::remove(QDir(folder()).filePath(f));
        for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"})
            QFile::copy(QDir(saved).filePath(QLatin1String(file)), path(file));
    };
    bool sawBefore = false, sawAfter = false;
    for (int at : {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30, crashvfs::AfterCommitPoint}) {
        SCOPED_TRACE(at);
        restore();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            crashvfs::install(at);
            try {
                TSession session("Posting");
                SessionTransaction tx(session, atomicFiles());
                post(session, 10);
                tx.Commit();
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        const QStringList found = contents();
        EXPECT_TRUE(found == before || found == after) << found.join('\n').toStdString();
        if (at == 1) {
            EXPECT_EQ(found, before) << "killed as the commit began";
        }
        if (at == crashvfs::AfterCommitPoint) {
            EXPECT_TRUE(killed);
            EXPECT_EQ(found, after) << "killed once the commit had taken effect";
        }
        sawBefore = sawBefore || (killed && found == before);
        sawAfter = sawAfter || found == after;
        // Whatever was left, the files take new work.
        TSession again("Again");
        SessionTransaction tx(again, atomicFiles());
        post(again, 1);
        tx.Commit();
    }
    EXPECT_TRUE(sawBefore && sawAfter);
}

// A kill in the middle of the commit can leave the super-journal behind, once the tables'
// journals have been rolled back: the payroll's opening removes it, and never a journal that is
// still needed; afterwards no table has a hot journal, so a backup takes every table.
TEST_F(AtomicCommit, ASuperJournalNoJournalNamesIsRemovedAfterAKill)
{
    const QStringList before = contents();
    const QString saved = QDir(folder()).filePath("saved");
    QDir().mkpath(saved);
    for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"})
        QFile::copy(path(file), QDir(saved).filePath(QLatin1String(file)));
    const auto superJournals = [&] { return QDir(folder()).entryList({"*-mj*"}, QDir::Files); };
    int orphans = 0;
    for (int at : {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 30}) {
        SCOPED_TRACE(at);
        for (const QString& f : QDir(folder()).entryList(QDir::Files))
            QFile::remove(QDir(folder()).filePath(f));
        for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"})
            QFile::copy(QDir(saved).filePath(QLatin1String(file)), path(file));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            crashvfs::install(at);
            try {
                TSession session("Posting");
                SessionTransaction tx(session, atomicFiles());
                post(session, 10);
                tx.Commit();
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const QStringList leftBefore = superJournals();
        QStringList coldJournals; // never rolled back, so never deleted
        for (const QString& j : QDir(folder()).entryList({"*-journal"}, QDir::Files))
            if (!tablejournals::isHotJournal(QDir(folder()).filePath(j)))
                coldJournals << j;
        const tablejournals::Settled settled = tablejournals::settleJournals(folder());
        for (const QString& j : coldJournals)
            EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(j))) << j.toStdString();
        EXPECT_TRUE(settled.hotTables.isEmpty()) << settled.hotTables.join(", ").toStdString();
        EXPECT_TRUE(superJournals().isEmpty()) << superJournals().join(", ").toStdString();
        orphans += int(settled.removedSuperJournals.size());
        for (const QString& removed : settled.removedSuperJournals)
            EXPECT_TRUE(leftBefore.contains(removed));
        const QStringList found = contents();
        EXPECT_TRUE(found == before || found.size() == before.size() + 4) << found.join('\n').toStdString();
    }
    EXPECT_GT(orphans, 0) << "no kill left an orphan super-journal";

    // While another program writes one of its tables, its commit may still be under way: the
    // super-journal stays until the table is free.
    for (const QString& f : QDir(folder()).entryList(QDir::Files))
        QFile::remove(QDir(folder()).filePath(f));
    for (const char* file : {"BSTAAT.DB", "HIST.DB", "LEDGER.DB"})
        QFile::copy(QDir(saved).filePath(QLatin1String(file)), path(file));
    const QString super = path("BSTAAT.DB-mj0A1B2C9D3");
    {
        QFile f(super);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QFile::encodeName(path("HIST.DB-journal")) + '\0');
    }
    Child writer([&](int fd) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path("BSTAAT.DB")).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (char c = readByte(fd); c; c = readByte(fd))
            writeByte(fd, sqlite3_exec(db, c == 'h' ? "BEGIN IMMEDIATE" : "ROLLBACK", nullptr, nullptr, nullptr) ==
                                  SQLITE_OK
                              ? 'k'
                              : 'x');
        sqlite3_close(db);
    });
    ASSERT_EQ(writer.ask('h'), 'k');
    EXPECT_TRUE(tablejournals::settleJournals(folder()).removedSuperJournals.isEmpty());
    EXPECT_TRUE(QFile::exists(super));
    ASSERT_EQ(writer.ask('r'), 'k');
    EXPECT_EQ(tablejournals::settleJournals(folder()).removedSuperJournals, QStringList{"BSTAAT.DB-mj0A1B2C9D3"});
}

// A transaction over several tables, one of them held by another program, fails after one busy
// timeout, not one for each file it joins.
TEST_F(AtomicCommit, ATableHeldElsewhereStopsTheTransactionAfterOneBusyWait)
{
    constexpr int timeout = 600;
    const int saved = SqliteConnection::busyTimeout();
    SqliteConnection::setBusyTimeout(timeout);
    const QString hist = QFileInfo(path("HIST.DB")).canonicalFilePath();
    Child holder([&](int fd) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(hist.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (char c = readByte(fd); c; c = readByte(fd))
            writeByte(fd, sqlite3_exec(db, c == 'h' ? "BEGIN EXCLUSIVE; DELETE FROM t WHERE 0" : "ROLLBACK",
                                       nullptr, nullptr, nullptr) == SQLITE_OK
                              ? 'k'
                              : 'x');
        sqlite3_close(db);
    });
    const QStringList before = contents();
    ASSERT_EQ(holder.ask('h'), 'k');
    QElapsedTimer clock;
    clock.start();
    QString error;
    try {
        TSession session("Posting");
        SessionTransaction tx(session, atomicFiles());
        post(session, 10);
        tx.Commit();
    } catch (const EDatabaseError& e) {
        error = e.message();
    }
    const qint64 waited = clock.elapsed();
    ASSERT_EQ(holder.ask('r'), 'k');
    SqliteConnection::setBusyTimeout(saved);
    EXPECT_TRUE(error.startsWith("Table is busy")) << error.toStdString();
    EXPECT_LT(waited, timeout * 3 / 2) << "more than one busy wait";
    EXPECT_EQ(contents(), before);
}

TEST(CommitGroupSql, OnlyOurTableNamesAndPragmasAreQualified)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT _seq, \"t\" FROM t WHERE _seq IN (?,?)", "SELECT _seq, \"t\" FROM f2.t WHERE _seq IN (?,?)"},
        {"INSERT INTO t (\"Naam\") VALUES (?)", "INSERT INTO f2.t (\"Naam\") VALUES (?)"},
        {"UPDATE t SET \"Bedrag\" = ? WHERE _seq = ?", "UPDATE f2.t SET \"Bedrag\" = ? WHERE _seq = ?"},
        {"DELETE FROM t WHERE _seq = ?", "DELETE FROM f2.t WHERE _seq = ?"},
        {"SELECT value FROM _meta WHERE key='autoinc'", "SELECT value FROM f2._meta WHERE key='autoinc'"},
        {"SELECT count(*) FROM sqlite_master WHERE name IN ('t', '_meta')",
         "SELECT count(*) FROM f2.sqlite_master WHERE name IN ('t', '_meta')"},
        {"SELECT 1 FROM t WHERE (\"Naam\" IS NOT 'it''s t') ORDER BY tt",
         "SELECT 1 FROM f2.t WHERE (\"Naam\" IS NOT 'it''s t') ORDER BY tt"},
        {"PRAGMA data_version", "PRAGMA f2.data_version"},
        {"SELECT x FROM main.t", "SELECT x FROM main.t"},
    };
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(CommitGroup::qualify(sql, QStringLiteral("f2")), expected);
    EXPECT_EQ(CommitGroup::qualify("SELECT * FROM t", QStringLiteral("main")), "SELECT * FROM t");
}

// Going back to a savepoint inside the one-commit transaction undoes what was written after it,
// in the files of the list and in a file that joined after the savepoint, and the rest commits.
TEST_F(AtomicCommit, ASavepointGoesBackInEveryFileOfTheOneCommit)
{
    TSession session("Posting");
    TTable hist, ledger;
    for (auto [t, file] : {std::pair{&hist, "HIST.DB"}, std::pair{&ledger, "LEDGER.DB"}}) {
        t->SetSessionName("Posting");
        open(*t, file);
    }
    auto add = [](TTable& t, int klok) {
        t.Append();
        t.FieldByName("Klok").SetAsInteger(klok);
        t.Post();
    };
    {
        SessionTransaction tx(session, atomicFiles());
        add(hist, 1);
        {
            SessionSavepoint point(session);
            add(hist, 2);
            add(ledger, 3); // joins after the savepoint
        }
        add(hist, 4);
        add(ledger, 5);
        tx.Commit();
    }
    QStringList klok;
    for (const char* file : {"HIST.DB", "LEDGER.DB"}) {
        TTable t;
        open(t, file);
        for (t.First(); !t.Eof(); t.Next())
            klok << QLatin1String(file) + ":" + t.FieldByName("Klok").AsString();
    }
    EXPECT_EQ(klok, (QStringList{"HIST.DB:1", "HIST.DB:4", "LEDGER.DB:5"}));
}

namespace {

// Twelve table files, more than an unchanged SQLite lets one connection attach, written by a
// plain transaction in the order the work reaches them.
class ManyFiles : public TableFixture
{
  protected:
    static constexpr int kFiles = 12;
    void SetUp() override
    {
        for (int i = 0; i < kFiles; ++i) {
            create(name(i), {fd("Nr", TFieldType::AutoInc), fd("Klok", TFieldType::SmallInt)}, {key({"Nr"})});
            TTable t;
            open(t, name(i));
            t.Append();
            t.FieldByName("Klok").SetAsInteger(1);
            t.Post();
        }
    }
    static QString name(int i) { return QStringLiteral("T%1.DB").arg(i, 2, 10, QLatin1Char('0')); }
    QString path(int i) const { return QDir(folder()).filePath(name(i)); }
    void work(TSession& session, int klok)
    {
        for (int i = 0; i < kFiles; ++i) {
            TTable t;
            t.SetSessionName(session.SessionName());
            open(t, name(i));
            t.Append();
            t.FieldByName("Klok").SetAsInteger(klok);
            t.Post();
        }
    }
    QStringList contents()
    {
        QStringList rows;
        for (int i = 0; i < kFiles; ++i) {
            TTable t;
            open(t, name(i));
            for (t.First(); !t.Eof(); t.Next())
                rows << name(i) + ":" + t.FieldByName("Nr").AsString() + "|" + t.FieldByName("Klok").AsString();
        }
        return rows;
    }
};

} // namespace

TEST(OneSqlite, TheProcessHoldsOnlyTheProjectsOwnLibrary)
{
    // A second copy of SQLite would not see this one's POSIX locks.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libsqlite3")) << "the system's SQLite library is loaded";
    EXPECT_TRUE(sqlite3_compileoption_used("MAX_ATTACHED=125"));
    EXPECT_STREQ(sqlite3_libversion(), "3.40.1");
}

TEST_F(ManyFiles, APlainTransactionCommitsEveryFileAtOnceWhateverTheKill)
{
    const QString saved = QDir(folder()).filePath("saved");
    QDir().mkpath(saved);
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(QFile::copy(path(i), QDir(saved).filePath(name(i))));
    const QStringList before = contents();
    {
        TSession session("Work");
        SessionTransaction tx(session);
        work(session, 7);
        tx.Commit();
    }
    const QStringList after = contents();
    ASSERT_NE(before, after);
    auto restore = [&] {
        for (const QString& f : QDir(folder()).entryList(QDir::Files))
            QFile::remove(QDir(folder()).filePath(f));
        for (int i = 0; i < kFiles; ++i)
            QFile::copy(QDir(saved).filePath(name(i)), path(i));
    };
    // Every file operation of the commit: the super-journal, each journal and its sync, each file.
    int killedAt = 0;
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        restore();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            crashvfs::install(at);
            try {
                TSession session("Work");
                SessionTransaction tx(session);
                work(session, 7);
                tx.Commit();
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        const QStringList found = contents();
        ASSERT_TRUE(found == before || found == after) << found.join('\n').toStdString();
        if (!killed)
            break; // the commit ran to its end before the count was reached
        killedAt = at;
        // The work run again after the kill gives what one clean run gives (at some of the
        // moments: each real commit waits for the disk).
        if (found == before && at % 8 == 1) {
            TSession again("Again");
            SessionTransaction tx(again);
            work(again, 7);
            tx.Commit();
            ASSERT_EQ(contents(), after);
        }
    }
    EXPECT_GT(killedAt, 3 * kFiles) << "the commit had fewer file operations than expected";
    RecordProperty("operations", killedAt);
}

TEST_F(ManyFiles, AReaderOfAFileThatJoinedLateFailsTheWholeCommitByName)
{
    const QStringList before = contents();
    SqliteConnection::setBusyTimeout(150);
    const QString busy = QFileInfo(path(kFiles - 1)).canonicalFilePath();
    Child reader([&](int fd) {
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        sqlite3_open_v2(busy.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &st, nullptr);
        if (readByte(fd) == 'r') {
            sqlite3_step(st); // holds the file's shared lock while the statement is open
            writeByte(fd, 'k');
            readByte(fd);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    });
    TSession session("Work");
    {
        SessionTransaction tx(session);
        work(session, 7);
        ASSERT_EQ(reader.ask('r'), 'k');
        try {
            tx.Commit();
            ADD_FAILURE() << "the commit went through";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Table is busy: %1\nNothing was changed.")
                                       .arg(QDir::toNativeSeparators(busy)));
        }
    }
    reader.send('x');
    SqliteConnection::setBusyTimeout(5000);
    EXPECT_FALSE(session.InTransaction());
    EXPECT_EQ(contents(), before);
}

// A row another program changed before the transaction locked its file is read as it is now,
// not as an open table read it earlier.
TEST_F(ManyFiles, AFileThatJoinsIsReadAfresh)
{
    TSession session("Work");
    TTable company;
    company.SetSessionName("Work");
    open(company, name(0));
    ASSERT_EQ(company.FieldByName("Klok").AsInteger(), 1);
    Child writer([&](int fd) {
        readByte(fd);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path(0).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "UPDATE t SET \"Klok\" = 2", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        writeByte(fd, 'k');
    });
    ASSERT_EQ(writer.ask('w'), 'k');
    SessionTransaction tx(session, {path(0)});
    company.First();
    EXPECT_EQ(company.FieldByName("Klok").AsInteger(), 2);
    company.Edit();
    company.FieldByName("Klok").SetAsInteger(company.FieldByName("Klok").AsInteger() + 1);
    company.Post();
    tx.Commit();
    company.Refresh();
    EXPECT_EQ(company.FieldByName("Klok").AsInteger(), 3);
}
