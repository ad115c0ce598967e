#pragma once
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class CommitGroup;
class RecordLockRegistry;
class SqliteConnection;

// A table-engine session: a name that datasets refer to, the network control directory that
// holds the shared record locks, and an optional all-or-nothing transaction.
class TSession
{
public:
    explicit TSession(const QString& name = QString());
    ~TSession();
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    QString SessionName() const { return name; }
    void SetSessionName(const QString& n);

    QString NetFileDir() const { return netDir; }
    // Fixed once the session is active.
    void SetNetFileDir(const QString& dir);

    bool Active() const { return active; }
    void SetActive(bool a);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }

    // The session named `name`; the default session for an empty or unknown name.
    static TSession& ByName(const QString& name);
    static TSession& Default();

    RecordLockRegistry& locks();
    // The folder actually used for the record locks.
    QString lockFolder() const;
    // Where a session without a usable network control directory keeps its record locks: the
    // data folder, which every user who shares the data can write. Unset, the current directory
    // at the session's activation.
    static void SetDefaultLockFolder(const QString& folder);
    static QString DefaultLockFolder();

    // The record lock of one row of a table file; false when another holder has it. Inside a
    // transaction a released lock is kept until Commit or Rollback, since the change is not
    // visible to others before then; and once a transaction has locked many rows of one table
    // it takes the whole table when it can, so that a long loop does not write a lock per row.
    bool lockRecord(const QString& table, qint64 record);
    // Inside a transaction: takes the locks of those records nobody holds in one write of the
    // lock file, kept until Commit or Rollback as the locks of edits made in the transaction
    // are, so that editing them asks the lock file no more. A record another holder has is
    // left for its own lockRecord to refuse. Nothing outside a transaction.
    void lockRecords(const QString& table, const std::vector<qint64>& records);
    void unlockRecord(const QString& table, qint64 record);

    // All-or-nothing work over several tables: every table file the transaction touches joins
    // one commit with its write lock held until Commit or Rollback, the first to join as the
    // commit's main file. A crash, a kill, a full disk or a busy reader at any moment leaves all
    // of them as before or all as after; a commit that fails says so and which file it met.
    // A file that joins is read afresh: what others committed before it was locked is seen.
    void StartTransaction();
    // As StartTransaction, with the files given write-locked at once.
    void StartTransaction(const QStringList& atomicFiles);
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTx; }
    void enlist(SqliteConnection& conn);

    // A point inside the transaction: RollbackToSavepoint undoes, in every table file, what was
    // written after it and the transaction goes on; ReleaseSavepoint keeps that work. One at a
    // time; Commit and Rollback end it too.
    void Savepoint();
    void RollbackToSavepoint();
    void ReleaseSavepoint();
    bool InSavepoint() const { return savepointFiles.has_value(); }

private:
    void releaseTransactionLocks();
    void endGroup(bool commit);

    QString name;
    QString netDir;
    bool active = false;
    bool inTx = false;
    std::unique_ptr<RecordLockRegistry> registry;
    std::shared_ptr<CommitGroup> group; // the one connection of an atomic transaction
    // Held until the transaction ends, so closing a table inside it loses nothing.
    std::vector<std::shared_ptr<SqliteConnection>> enlisted;
    // Locks released inside the transaction, dropped when it ends (a run can release hundreds of
    // thousands: hashed, not sorted).
    QSet<std::pair<QString, qint64>> transactionLocks;
    // While a savepoint is set: how many of the enlisted files had joined when it was set.
    std::optional<size_t> savepointFiles;
    // The savepoint is set in the group; or it was set before the group began.
    bool savepointInGroup = false;
    bool groupAfterSavepoint = false;
    // Record locks taken in this transaction by table, and the tables it holds whole.
    QHash<QString, int> transactionLockCounts;
    QSet<QString> wholeTables;
};

// Rolls the session's transaction back unless Commit is called. Inside a transaction the session
// runs already, the scope joins it: its Commit and its end leave the whole to the owner, who
// commits or rolls back (an error passing through reaches the owner's scope).
class SessionTransaction
{
public:
    explicit SessionTransaction(TSession& s) : session(s), own(!s.InTransaction())
    {
        if (own)
            session.StartTransaction();
    }
    // With `atomicFiles` write-locked at once (TSession::StartTransaction).
    SessionTransaction(TSession& s, const QStringList& atomicFiles) : session(s), own(!s.InTransaction())
    {
        if (own)
            session.StartTransaction(atomicFiles);
    }
    ~SessionTransaction()
    {
        if (own && !done)
            session.Rollback();
    }
    SessionTransaction(const SessionTransaction&) = delete;
    SessionTransaction& operator=(const SessionTransaction&) = delete;
    void Commit()
    {
        if (own)
            session.Commit();
        done = true;
    }
    // False when the scope joined a transaction that was running.
    bool Owned() const { return own; }

private:
    TSession& session;
    bool own;
    bool done = false;
};

// Goes back to a savepoint of the session's running transaction unless Release is called.
class SessionSavepoint
{
public:
    explicit SessionSavepoint(TSession& s) : session(s) { session.Savepoint(); }
    ~SessionSavepoint()
    {
        if (done || !session.InSavepoint())
            return;
        try {
            session.RollbackToSavepoint();
        } catch (...) {
            // A file that cannot go back takes the whole transaction with it.
            session.Rollback();
        }
    }
    void Release()
    {
        session.ReleaseSavepoint();
        done = true;
    }

private:
    TSession& session;
    bool done = false;
};
