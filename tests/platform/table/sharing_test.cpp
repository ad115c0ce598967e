// Two programs on the same payroll folder.
#include <optional>

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "child_process.h"
#include "platform/system/scope_exit.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/sqlite_connection.h"
#include "table_fixture.h"

namespace {

const QString kLocked = QStringLiteral("Record locked by another user.");

class SharingTest : public TableFixture
{
  protected:
    void SetUp() override
    {
        createEmployees();
        TTable emp;
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 1, "Een");
        addEmployee(emp, 2, "Twee");
    }
    void TearDown() override
    {
        TSession::SetDefaultLockFolder(savedLockFolder);
        SqliteConnection::setBusyTimeout(savedTimeout);
    }

    QString share() const { return QDir(folder()).filePath("share"); }

    // The message of what `fn` throws; empty when it throws nothing.
    template <typename Fn> static QString errorOf(Fn fn)
    {
        try {
            fn();
        } catch (const EDatabaseError& e) {
            return e.message();
        }
        return QString();
    }

    QString savedLockFolder = TSession::DefaultLockFolder();
    int savedTimeout = SqliteConnection::busyTimeout();
};

// Another program running a transaction on AANSTEL.DB in its own session:
// 'b' starts it, 'e' edits and posts row 1, 'f' tries to edit row 2, 'c' commits, 'r' rolls back.
// It answers 'k', or 'L' when the record was locked, 'x' on any other error.
Child transactionPeer(const QString& folder, const QString& share)
{
    return Child([=](int fd) {
        TSession session("Posting");
        session.SetNetFileDir(share);
        TTable emp;
        emp.SetSessionName("Posting");
        emp.SetDatabaseName(folder);
        emp.SetTableName("AANSTEL.DB");
        emp.Open();
        std::optional<SessionTransaction> tx;
        for (char c = readByte(fd); c; c = readByte(fd)) {
            char answer = 'k';
            try {
                switch (c) {
                case 'b': tx.emplace(session); break;
                case 'e':
                    emp.First();
                    emp.Edit();
                    emp.FieldByName("Werkspan").SetAsString("POSTED");
                    emp.Post();
                    break;
                case 'f':
                    emp.Last();
                    emp.Edit();
                    emp.Cancel();
                    break;
                case 'c': tx->Commit(); break;
                case 'r': tx.reset(); break;
                }
            } catch (const ERecordLocked&) {
                answer = 'L';
            } catch (...) {
                answer = 'x';
            }
            writeByte(fd, answer);
        }
    });
}

// A row edited inside another program's transaction stays locked until that transaction ends,
// so a plain Edit here cannot wait at Post and then overwrite what was committed.
TEST_F(SharingTest, AnEditInsideATransactionLocksTheRowUntilTheTransactionEnds)
{
    const struct
    {
        char end;
        QString werkspan; // what the row holds once the transaction has ended
    } cases[] = {{'r', "A"}, {'c', "POSTED"}}; // the rollback first: a commit stays
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        Child peer = transactionPeer(folder(), share());
        TSession clerk(QStringLiteral("Clerk%1").arg(c.end));
        clerk.SetNetFileDir(share());
        TTable emp;
        emp.SetSessionName(clerk.SessionName());
        open(emp, "AANSTEL.DB");

        emp.Last();
        emp.Edit(); // row 2, plainly
        ASSERT_EQ(peer.ask('b'), 'k');
        EXPECT_EQ(peer.ask('f'), 'L') << "the transaction's Edit ignored our lock";
        emp.Cancel();

        ASSERT_EQ(peer.ask('e'), 'k');
        emp.First();
        EXPECT_EQ(errorOf([&] { emp.Edit(); }), kLocked) << "the lock was dropped at Post";
        EXPECT_EQ(emp.State(), TDataSetState::Browse);

        ASSERT_EQ(peer.ask(c.end), 'k');
        emp.Edit();
        EXPECT_EQ(emp.FieldByName("Werkspan").AsString(), c.werkspan);
        emp.FieldByName("Tarief").SetAsCurrency(12.5);
        emp.Post();
        emp.Close();

        TTable check;
        open(check, "AANSTEL.DB");
        EXPECT_EQ(check.FieldByName("Werkspan").AsString(), c.werkspan);
        EXPECT_EQ(check.FieldByName("Tarief").AsCurrency(), 12.5);
    }
}

// A transaction that edits many rows of a table holds the whole table after a while, so it does
// not write a lock for every row; a row another session holds keeps it to one lock a row.
TEST_F(SharingTest, ALongTransactionTakesTheWholeTableUnlessARowIsHeld)
{
    {
        TTable emp;
        open(emp, "AANSTEL.DB");
        for (int n = 3; n <= 60; ++n)
            addEmployee(emp, n, QStringLiteral("Werker %1").arg(n));
    }
    TSession posting("Posting"), clerk("Clerk");
    TTable mine, theirs;
    mine.SetSessionName("Posting");
    theirs.SetSessionName("Clerk");
    open(mine, "AANSTEL.DB");
    open(theirs, "AANSTEL.DB");
    auto editTheirs = [&](int nommer) {
        return errorOf([&] {
            if (!theirs.FindKey({nommer}))
                throw EDatabaseError(QStringLiteral("no row"));
            theirs.Edit();
            theirs.Cancel();
        });
    };
    auto editMine = [&](int from, int to) {
        for (int n = from; n <= to; ++n) {
            if (!mine.FindKey({n}))
                throw EDatabaseError(QStringLiteral("no row"));
            mine.Edit();
            mine.FieldByName("Werkspan").SetAsString("B");
            mine.Post();
        }
    };
    {
        SessionTransaction tx(posting);
        editMine(1, 40);
        EXPECT_EQ(editTheirs(60), kLocked) << "a row the transaction has not touched";
        tx.Commit();
    }
    EXPECT_EQ(editTheirs(60), QString());

    // The clerk holds row 50 while the transaction runs: the table cannot be taken whole.
    ASSERT_TRUE(theirs.FindKey({50}));
    theirs.Edit();
    {
        SessionTransaction tx(posting);
        editMine(1, 40);
        EXPECT_EQ(errorOf([&] { editMine(50, 50); }), kLocked);
        mine.Cancel();
        tx.Commit();
    }
    theirs.FieldByName("Werkspan").SetAsString("C");
    theirs.Post();
    EXPECT_EQ(editTheirs(60), QString());
    TTable check;
    open(check, "AANSTEL.DB");
    ASSERT_TRUE(check.FindKey({50}));
    EXPECT_EQ(check.FieldByName("Werkspan").AsString(), "C");
}

// Without a usable network control directory the locks lie in the data folder, in a file every
// user of the group can write, whatever the creator's umask.
TEST_F(SharingTest, WithoutANetworkDirectoryLocksLieInTheDataFolderForEveryUser)
{
    const QString data = QDir(folder()).filePath("data");
    ASSERT_TRUE(QDir().mkpath(data));
    // A data folder the clerks share.
    ASSERT_TRUE(QFile::setPermissions(folder(), QFile::permissions(folder()) | QFile::ExeGroup |
                                                    QFile::ExeOther | QFile::ReadGroup));
    ASSERT_EQ(chmod(QFile::encodeName(data).constData(), 0775), 0);
    TSession::SetDefaultLockFolder(data);
    const mode_t oldMask = umask(022);
    int n = 0;
    for (const QString& netDir : {QString(), QStringLiteral("C:\\BDESHARE")}) {
        SCOPED_TRACE(netDir.toStdString());
        TSession s(QStringLiteral("Clerk%1").arg(++n));
        s.SetNetFileDir(netDir);
        EXPECT_EQ(s.lockFolder(), data);
        s.Open();
    }
    umask(oldMask);
    const QString file = QDir(data).filePath("_locks.db");
    ASSERT_TRUE(QFile::exists(file));
    const auto mode = QFile::permissions(file);
    EXPECT_TRUE(mode.testFlags(QFile::ReadGroup | QFile::WriteGroup)) << std::hex << int(mode);

    TSession::SetDefaultLockFolder(QString());
    TSession unset("Unset");
    EXPECT_EQ(unset.lockFolder(), QDir::currentPath()) << "without a data folder: the current directory";

    // The second user, when this test may become one: it edits a row, and a row we hold is
    // refused to it as locked, not as an unusable lock folder.
    if (geteuid() != 0)
        return;
    TSession::SetDefaultLockFolder(data);
    // Forked before we open anything: SQLite's files must not cross a fork. It starts at 'g'.
    Child second([&](int fd) {
        const gid_t group = getgid();
        if (readByte(fd) != 'g')
            return;
        if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(65534) != 0) {
            writeByte(fd, 's');
            return;
        }
        TSession s("Second");
        TTable t;
        t.SetSessionName("Second");
        t.SetDatabaseName(folder());
        t.SetTableName("AANSTEL.DB");
        t.Open();
        t.Last();
        t.Edit();
        t.Cancel();
        writeByte(fd, 'k');
        t.First();
        try {
            t.Edit();
            writeByte(fd, 'e');
        } catch (const ERecordLocked&) {
            writeByte(fd, 'L');
        }
    });
    TSession clerk("Clerk");
    TTable emp;
    emp.SetSessionName("Clerk");
    open(emp, "AANSTEL.DB");
    emp.Edit(); // row 1
    const char first = second.ask('g');
    if (first == 's') // no right to become another user here
        return;
    EXPECT_EQ(first, 'k') << "the second user cannot edit";
    EXPECT_EQ(second.receive(), 'L') << "the second user does not see our lock";
    emp.Cancel();
}

// Runs a system command of the test's own setup; false when it fails.
bool runCommand(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void addRow(TTable& t, int number, const QString& name)
{
    t.Append();
    t.FieldByName("Nommer").SetAsInteger(number);
    t.FieldByName("Naam").SetAsString(name);
    t.Post();
}

void sendText(int fd, const QByteArray& text)
{
    for (char c : text + '\n')
        writeByte(fd, c);
}

QByteArray receiveText(Child& child)
{
    QByteArray text;
    for (char c = child.receive(); c && c != '\n'; c = child.receive())
        text += c;
    return text;
}

// As the OS user `name` (with his groups) and the usual umask, from here on in this process.
bool becomeUser(const QByteArray& name)
{
    const passwd* pw = getpwnam(name.constData());
    if (!pw || initgroups(name.constData(), pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
        return false;
    umask(022);
    return true;
}

// Two clerks made for the test, both in the group that may write the data folder: the second
// edits the table the first created, and the lock file the first made, though neither shares
// the other's own group and both keep the usual umask.
TEST_F(SharingTest, ASecondClerkEditsTheTableTheFirstCreated)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making two OS users for the test needs root";
    const QByteArray tag = QByteArray::number(getpid());
    const QByteArray groupName = "vlclk" + tag, first = "vlca" + tag, second = "vlcb" + tag;
    if (!runCommand("groupadd", {groupName}))
        GTEST_SKIP() << "groupadd is not available";
    const sys::ScopeExit removeUsers([&] {
        runCommand("userdel", {first});
        runCommand("userdel", {second});
        runCommand("groupdel", {groupName});
    });
    for (const QByteArray& user : {first, second})
        ASSERT_TRUE(runCommand("useradd", {"-M", "-U", "-G", groupName, "-s", "/usr/sbin/nologin", user})) << user.toStdString();
    const struct group* clerks = getgrnam(groupName.constData());
    ASSERT_NE(clerks, nullptr);
    const gid_t clerksGid = clerks->gr_gid;

    const QString data = QDir(folder()).filePath("clerks");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(chown(QFile::encodeName(data).constData(), 0, clerksGid), 0);
    ASSERT_EQ(chmod(QFile::encodeName(data).constData(), 0770), 0);
    TSession::SetDefaultLockFolder(data);

    // Forked before this process opens anything more: SQLite's files must not cross a fork.
    const auto asClerk = [&](const QByteArray& user, auto work) {
        return Child([=](int fd) {
            if (readByte(fd) != 'g')
                return;
            if (!becomeUser(user)) {
                sendText(fd, "cannot become " + user);
                return;
            }
            try {
                TSession s("Clerk");
                TTable t;
                t.SetSessionName("Clerk");
                t.SetDatabaseName(data);
                t.SetTableName("LEAVE.DB");
                work(t);
                sendText(fd, "ok");
            } catch (const std::exception& e) {
                sendText(fd, e.what());
            }
        });
    };
    Child creator = asClerk(first, [](TTable& t) {
        t.FieldDefs = {fd("Nommer", TFieldType::SmallInt), fd("Naam", TFieldType::String, 30)};
        t.IndexDefinitions = {key({"Nommer"})};
        t.CreateTable();
        t.Open();
        addRow(t, 1, "Een");
    });
    Child editor = asClerk(second, [](TTable& t) {
        t.Open();
        addRow(t, 2, "Twee");
        t.First();
        t.Edit();
        t.FieldByName("Naam").SetAsString("Een, verander");
        t.Post();
    });
    ASSERT_TRUE(creator.send('g'));
    ASSERT_EQ(receiveText(creator).toStdString(), "ok");
    ASSERT_TRUE(editor.send('g'));
    EXPECT_EQ(receiveText(editor).toStdString(), "ok") << "the second clerk cannot edit";

    for (const char* name : {"LEAVE.DB", "_locks.db"}) {
        struct stat st
        {
        };
        ASSERT_EQ(stat(QFile::encodeName(QDir(data).filePath(name)).constData(), &st), 0) << name;
        EXPECT_EQ(st.st_gid, clerksGid) << name;
        EXPECT_EQ(st.st_mode & 0660, 0660u) << name;
    }
    TTable t;
    t.SetDatabaseName(data);
    t.SetTableName("LEAVE.DB");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    t.First();
    EXPECT_EQ(t.FieldByName("Naam").AsString(), "Een, verander");
}

// A table held by another program's write says so in our words, after the busy timeout, and
// the row waiting to be posted is still there to post.
TEST_F(SharingTest, ATableHeldByAnotherProgramIsBusy)
{
    SqliteConnection::setBusyTimeout(150);
    const QString path = QFileInfo(QDir(folder()).filePath("AANSTEL.DB")).canonicalFilePath();
    const QString busy = QStringLiteral("Table is busy: ") + QDir::toNativeSeparators(path);
    for (const char* hold : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(hold);
        // 'h' takes the lock, 'r' lets it go.
        Child writer([&](int fd) {
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
                return;
            for (char c = readByte(fd); c; c = readByte(fd)) {
                const char* sql = c == 'h' ? hold : "ROLLBACK";
                writeByte(fd, sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'k' : 'x');
            }
            sqlite3_close(db);
        });
        TTable emp;
        auto post = [&] {
            if (!emp.Active())
                open(emp, "AANSTEL.DB");
            if (emp.State() != TDataSetState::Insert) {
                emp.Append();
                emp.FieldByName("Nommer").SetAsInteger(3);
                emp.FieldByName("Van & voorletters").SetAsString("Drie");
            }
            emp.Post();
        };
        ASSERT_EQ(writer.ask('h'), 'k');
        EXPECT_EQ(errorOf(post), busy);
        ASSERT_EQ(writer.ask('r'), 'k');
        EXPECT_EQ(errorOf(post), QString());
        EXPECT_EQ(emp.RecordCount(), 3);
        emp.Delete();
    }
}

// Opening and reading a table another program holds exclusively waits one busy timeout, not one
// for each step of the way.
TEST_F(SharingTest, AReadOfAnExclusivelyHeldTableWaitsOneBusyTimeout)
{
    constexpr int timeout = 600;
    SqliteConnection::setBusyTimeout(timeout);
    const QString path = QFileInfo(QDir(folder()).filePath("AANSTEL.DB")).canonicalFilePath();
    Child writer([&](int fd) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return;
        for (char c = readByte(fd); c; c = readByte(fd)) {
            // An exclusive lock is taken at the first write.
            const char* sql = c == 'h' ? "BEGIN EXCLUSIVE; DELETE FROM t WHERE 0" : "ROLLBACK";
            writeByte(fd, sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'k' : 'x');
        }
        sqlite3_close(db);
    });
    ASSERT_EQ(writer.ask('h'), 'k');
    QElapsedTimer clock;
    clock.start();
    const QString error = errorOf([&] {
        TTable emp;
        open(emp, "AANSTEL.DB");
        emp.First();
        (void)emp.RecordCount();
    });
    const qint64 waited = clock.elapsed();
    EXPECT_TRUE(error.startsWith("Table is busy")) << error.toStdString();
    EXPECT_GE(waited, timeout - 50);
    EXPECT_LT(waited, timeout * 3 / 2) << "more than one busy wait";
    ASSERT_EQ(writer.ask('r'), 'k');
}

} // namespace
