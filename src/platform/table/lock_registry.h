#pragma once
#include <memory>
#include <utility>
#include <vector>

#include <QString>

struct sqlite3;

// Record locks shared by every program that works on the same folders: one small SQLite file
// "_locks.db" in the session's network control directory. A lock belongs to a holder
// (host, process, session); a holder never blocks itself. Locks of a process that no longer
// runs on this host are taken over at once. Every process that uses the file renews a lease
// there from a thread of its own (its heartbeat counts up each renewal), so a long piece of work
// on the program's main thread keeps its locks; a holder whose heartbeat has not moved for a
// whole lease, as seen by the clock of the one who looks, has died (a power cut, a kill on
// another computer), and its locks are free. Clocks of different computers are never compared.
// A folder or file created here is writable by the group, so every user who shares the data
// can lock.
class RecordLockRegistry
{
public:
    // `folder` is created when missing; throws EDatabaseError when it cannot be used.
    explicit RecordLockRegistry(const QString& folder);
    ~RecordLockRegistry();
    RecordLockRegistry(const RecordLockRegistry&) = delete;
    RecordLockRegistry& operator=(const RecordLockRegistry&) = delete;

    QString folder() const;

    // The lease and how often a live holder renews it: 60 s and 10 s. Changed by tests.
    static void SetLease(int leaseMs, int renewalMs);
    // The name this process gives as its host; the computer's name unless set (tests).
    static void SetHostName(const QString& host);

    // `table` identifies the table file (its absolute path); `record` the row within it.
    // Returns false when another live holder has the record or the whole table.
    bool acquire(const QString& table, qint64 record, const QString& session);
    // Takes those of `records` that nobody holds, in one write of the lock file; returns them.
    // Records with a lock row (this holder's, another's, a gone process's) are left alone.
    std::vector<qint64> acquireFree(const QString& table, const std::vector<qint64>& records, const QString& session);
    // The record number of a lock on every row of a table.
    static constexpr qint64 WholeTable = -1;
    // Every row of the table at once; false when another live holder has any of it.
    bool acquireTable(const QString& table, const QString& session);
    // True when another live holder has the record or the whole table (nothing is written).
    bool lockedByOther(const QString& table, qint64 record, const QString& session);
    void release(const QString& table, qint64 record, const QString& session);
    // Releases several at once, in one write of the lock file.
    void releaseMany(const std::vector<std::pair<QString, qint64>>& records, const QString& session);
    // Drops every lock of this process and session (a session that closes).
    void releaseAll(const QString& session);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
