#include <csignal>
#include <QFile>
#include <QFileInfo>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "table_fixture.h"

using Strings = QStringList;

class TransactionTest : public TableFixture
{
protected:
    void SetUp() override
    {
        createEmployees();
        create("HIST.DB", {fd("Nr", TFieldType::AutoInc), fd("Klok", TFieldType::SmallInt), fd("Bedrag", TFieldType::Currency),
                           fd("Beskrywing", TFieldType::String, 50)},
               {key({"Nr"}), index("perKlok", {"Klok"})});
    }
};

TEST_F(TransactionTest, AFailureInTheMiddleLeavesEveryTableAsItWas)
{
    TSession session("Posting");
    TTable emp, hist;
    emp.SetSessionName("Posting");
    hist.SetSessionName("Posting");
    open(emp, "AANSTEL.DB");
    open(hist, "HIST.DB");
    addEmployee(emp, 1, "Een");
    try {
        SessionTransaction tx(session);
        for (int i = 0; i < 3; ++i) {
            hist.Append();
            hist.FieldByName("Klok").SetAsInteger(1);
            hist.Post();
        }
        emp.Edit();
        emp.FieldByName("Werkspan").SetAsString("POSTED");
        emp.Post();
        hist.Close(); // closing a table inside the transaction loses nothing
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    open(hist, "HIST.DB");
    EXPECT_TRUE(hist.IsEmpty());
    emp.Refresh();
    EXPECT_EQ(emp.FieldByName("Werkspan").AsString(), "A");
    hist.Append();
    hist.Post();
    EXPECT_EQ(hist.FieldByName("Nr").AsInteger(), 1) << "numbers of rolled-back rows are given again";

    {
        SessionTransaction tx(session);
        emp.Edit();
        emp.FieldByName("Werkspan").SetAsString("POSTED");
        emp.Post();
        hist.Append();
        hist.Post();
        tx.Commit();
    }
    TTable check;
    open(check, "HIST.DB");
    EXPECT_EQ(check.RecordCount(), 2);
}

// Work after a savepoint is undone in every file, also in one that joined after it, while the
// work before it and after the undo is committed; numbers of undone rows are given again.
TEST_F(TransactionTest, ASavepointUndoesOnlyTheWorkAfterIt)
{
    TSession session("Posting");
    TTable emp, hist;
    emp.SetSessionName("Posting");
    hist.SetSessionName("Posting");
    open(emp, "AANSTEL.DB");
    open(hist, "HIST.DB");
    addEmployee(emp, 1, "Een");
    const auto append = [&](int klok) {
        hist.Append();
        hist.FieldByName("Klok").SetAsInteger(klok);
        hist.Post();
    };
    {
        SessionTransaction tx(session);
        append(1);
        try {
            SessionSavepoint person(session);
            append(2);
            emp.Edit();
            emp.FieldByName("Werkspan").SetAsString("GONE");
            emp.Post();
            throw std::runtime_error("disk full");
        } catch (const std::runtime_error&) {
        }
        EXPECT_TRUE(session.InTransaction());
        append(3);
        {
            SessionSavepoint person(session);
            append(4);
            person.Release();
        }
        tx.Commit();
    }
    TTable check;
    open(check, "HIST.DB");
    Strings rows;
    for (check.First(); !check.Eof(); check.Next())
        rows << check.FieldByName("Nr").AsString() + ":" + check.FieldByName("Klok").AsString();
    EXPECT_EQ(rows, (Strings{"1:1", "2:3", "3:4"}));
    emp.Refresh();
    EXPECT_EQ(emp.FieldByName("Werkspan").AsString(), "A");
    EXPECT_THROW(session.Savepoint(), EDatabaseError) << "only inside a transaction";
}

// A process killed in the middle of a long append leaves every posted row and no torn row.
TEST_F(TransactionTest, AKilledAppendLeavesEveryPostedRow)
{
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        try {
            TTable hist;
            hist.SetDatabaseName(folder());
            hist.SetTableName("HIST.DB");
            hist.Open();
            for (int i = 1;; ++i) {
                hist.Append();
                hist.FieldByName("Klok").SetAsInteger(i % 1000);
                hist.FieldByName("Bedrag").SetAsCurrency(i * 1.25);
                hist.FieldByName("Beskrywing").SetAsString(QStringLiteral("Ry %1").arg(i));
                hist.Post();
                const int n = i;
                if (write(pipeFd[1], &n, sizeof n) != sizeof n)
                    _exit(2);
            }
        } catch (...) {
            _exit(3);
        }
    }
    close(pipeFd[1]);
    int posted = 0, n = 0;
    while (posted < 40 && read(pipeFd[0], &n, sizeof n) == sizeof n)
        posted = n;
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(pipeFd[0]);
    ASSERT_GE(posted, 40);

    TTable hist;
    open(hist, "HIST.DB");
    EXPECT_GE(hist.RecordCount(), posted);
    EXPECT_LE(hist.RecordCount(), posted + 1);
    hist.First();
    while (!hist.Eof()) {
        const int nr = hist.FieldByName("Nr").AsInteger();
        EXPECT_EQ(hist.FieldByName("Klok").AsInteger(), nr % 1000);
        EXPECT_DOUBLE_EQ(hist.FieldByName("Bedrag").AsCurrency(), nr * 1.25);
        EXPECT_EQ(hist.FieldByName("Beskrywing").AsString(), QStringLiteral("Ry %1").arg(nr));
        hist.Next();
    }
    // The table takes new rows after the crash.
    hist.Append();
    hist.Post();
}

// A record edited in one program is refused to another until it is posted.
TEST_F(TransactionTest, ASecondEditorGetsRecordLocked)
{
    {
        TTable emp;
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 1, "Een");
        addEmployee(emp, 2, "Twee");
    }
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c = 0;
        try {
            // A session of the child's own: the registry it inherited belongs to the parent.
            TSession own("Child");
            TTable emp;
            emp.SetSessionName("Child");
            emp.SetDatabaseName(folder());
            emp.SetTableName("AANSTEL.DB");
            emp.Open();
            emp.Edit(); // row 1
            emp.FieldByName("Werkspan").SetAsString("CHILD");
            c = 'e';
            (void)!write(toParent[1], &c, 1);
            (void)!read(toChild[0], &c, 1);
            emp.Post();
            c = 'p';
            (void)!write(toParent[1], &c, 1);
            (void)!read(toChild[0], &c, 1);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }
    // Only the child writes to the parent: its exit ends every read below.
    close(toParent[1]);
    close(toChild[0]);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'e');
    TTable emp;
    open(emp, "AANSTEL.DB");
    try {
        emp.Edit();
        FAIL() << "the record was not locked";
    } catch (const ERecordLocked& e) {
        EXPECT_EQ(e.message(), "Record locked by another user.");
    }
    EXPECT_EQ(emp.State(), TDataSetState::Browse);
    EXPECT_THROW(emp.Delete(), ERecordLocked);
    emp.Next();
    emp.Edit(); // another row is free
    emp.Cancel();
    emp.First();
    c = 'g';
    (void)!write(toChild[1], &c, 1);
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'p');
    emp.Edit(); // free again, and it edits what the other program stored
    EXPECT_EQ(emp.FieldByName("Werkspan").AsString(), "CHILD");
    emp.Cancel();
    (void)!write(toChild[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(TransactionTest, RecordLocksLieInTheSessionsNetworkControlDirectory)
{
    const QString share = QDir(folder()).filePath("share");
    TSession s("Shared");
    s.SetNetFileDir(share);
    EXPECT_EQ(s.lockFolder(), share);
    TTable emp;
    emp.SetSessionName("Shared");
    open(emp, "AANSTEL.DB");
    addEmployee(emp, 1, "Een");
    emp.Edit();
    EXPECT_TRUE(QFile::exists(QDir(share).filePath("_locks.db")));
    emp.Cancel();
    EXPECT_THROW(s.SetNetFileDir(folder()), EDatabaseError) << "fixed while the session is active";
    // A Windows drive path names no folder here; such a session keeps its locks on this computer.
    TSession w("Windows");
    w.SetNetFileDir("C:\\BDESHARE");
    EXPECT_FALSE(w.lockFolder().contains("BDESHARE"));
}

// A row edited again inside the same transaction is still this session's, and no other's, until
// the transaction ends.
TEST_F(TransactionTest, ARowEditedAgainInsideATransactionStaysLockedUntilItEnds)
{
    const QString share = QDir(folder()).filePath("share");
    TSession posting("Posting"), clerk("Clerk");
    posting.SetNetFileDir(share);
    clerk.SetNetFileDir(share);
    TTable mine, theirs;
    mine.SetSessionName("Posting");
    theirs.SetSessionName("Clerk");
    open(mine, "AANSTEL.DB");
    addEmployee(mine, 1, "Een");
    open(theirs, "AANSTEL.DB");
    {
        SessionTransaction tx(posting);
        for (const char* span : {"EERSTE", "TWEEDE"}) {
            SCOPED_TRACE(span);
            mine.Edit();
            mine.FieldByName("Werkspan").SetAsString(span);
            mine.Post();
            EXPECT_THROW(theirs.Edit(), ERecordLocked);
        }
        tx.Commit();
    }
    theirs.Refresh();
    theirs.Edit();
    EXPECT_EQ(theirs.FieldByName("Werkspan").AsString(), "TWEEDE");
    theirs.Cancel();
}

// A walk that edits every row takes their locks at once: another holder is refused any of them
// until the transaction ends, and a row another holder had first is still refused to the walk.
TEST_F(TransactionTest, RowsLockedAtOnceStayLockedUntilTheTransactionEnds)
{
    const QString share = QDir(folder()).filePath("share");
    TSession run("Run"), other("Other");
    run.SetNetFileDir(share);
    other.SetNetFileDir(share);
    TTable emp, theirs;
    emp.SetSessionName("Run");
    theirs.SetSessionName("Other");
    open(emp, "AANSTEL.DB");
    for (int n = 1; n <= 4; ++n)
        addEmployee(emp, n, QStringLiteral("Werker %1").arg(n));
    open(theirs, "AANSTEL.DB");
    theirs.Last();
    theirs.Edit(); // row 4, held by the other session

    // The registry knows a table by its file's canonical path.
    const QString table = QFileInfo(emp.FilePath()).canonicalFilePath();
    emp.LockRows(); // outside a transaction: nothing
    EXPECT_TRUE(other.lockRecord(table, emp.BookmarkAt(2)));
    other.unlockRecord(table, emp.BookmarkAt(2));
    emp.First();
    {
        SessionTransaction tx(run);
        emp.LockRows();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(other.lockRecord(table, emp.BookmarkAt(i))) << "row " << i + 1;
        for (emp.First(); emp.RecNo() < 4; emp.Next()) {
            emp.Edit();
            emp.FieldByName("Werkspan").SetAsString("RUN");
            emp.Post();
        }
        EXPECT_THROW(emp.Edit(), ERecordLocked); // row 4
        tx.Commit();
    }
    theirs.Cancel();
    theirs.First();
    theirs.Edit(); // free again, and what the run stored
    EXPECT_EQ(theirs.FieldByName("Werkspan").AsString(), "RUN");
    theirs.Cancel();
}

// Inside a transaction an edit may take the row as the dataset last saved it, but never when the
// file has been written through another dataset since.
TEST_F(TransactionTest, AnEditInATransactionSeesAnotherDatasetsWrite)
{
    TSession session("Posting");
    TTable one, two;
    one.SetSessionName("Posting");
    two.SetSessionName("Posting");
    open(one, "AANSTEL.DB");
    addEmployee(one, 1, "Een");
    open(two, "AANSTEL.DB");
    SessionTransaction tx(session);
    one.Edit();
    one.FieldByName("Werkspan").SetAsString("EEN");
    one.Post();
    one.Edit(); // as saved
    EXPECT_EQ(one.FieldByName("Werkspan").AsString(), "EEN");
    one.Cancel();
    two.Refresh();
    two.Edit();
    two.FieldByName("Werkspan").SetAsString("TWEE");
    two.FieldByName("Van & voorletters").SetAsString("Ander");
    two.Post();
    one.Edit();
    EXPECT_EQ(one.FieldByName("Werkspan").AsString(), "TWEE");
    EXPECT_EQ(one.FieldByName("Van & voorletters").AsString(), "Ander");
    one.FieldByName("Tarief").SetAsCurrency(12.5);
    one.Post();
    tx.Commit();
    two.Refresh();
    EXPECT_EQ(two.FieldByName("Werkspan").AsString(), "TWEE");
    EXPECT_DOUBLE_EQ(two.FieldByName("Tarief").AsFloat(), 12.5);
}
