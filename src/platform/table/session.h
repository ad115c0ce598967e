#pragma once
#include <memory>
#include <vector>

#include <QString>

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

    // All-or-nothing work over several tables: every table file touched joins with its write lock
    // held until Commit or Rollback.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const { return inTx; }
    void enlist(SqliteConnection& conn);

private:
    QString name;
    QString netDir;
    bool active = false;
    bool inTx = false;
    std::unique_ptr<RecordLockRegistry> registry;
    // Held until the transaction ends, so closing a table inside it loses nothing.
    std::vector<std::shared_ptr<SqliteConnection>> enlisted;
};

// Rolls the session's transaction back unless Commit is called.
class SessionTransaction
{
public:
    explicit SessionTransaction(TSession& s) : session(s) { session.StartTransaction(); }
    ~SessionTransaction()
    {
        if (!done)
            session.Rollback();
    }
    void Commit()
    {
        session.Commit();
        done = true;
    }

private:
    TSession& session;
    bool done = false;
};
