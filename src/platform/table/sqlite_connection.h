#pragma once
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

#include <QHash>
#include <QSet>
#include <QString>

#include "field_types.h"

struct sqlite3;
struct sqlite3_stmt;

class CommitGroup;
class SqliteConnection;
class TSession;

// A prepared statement borrowed from a connection's cache; reset when the scope ends so that
// no statement stays open between calls (readers never block writers).
class Statement
{
public:
    Statement(SqliteConnection& c, sqlite3_stmt* s) : conn(&c), stmt(s) {}
    Statement(Statement&& o) noexcept : conn(o.conn), stmt(o.stmt) { o.stmt = nullptr; }
    Statement(const Statement&) = delete;
    ~Statement();

    void bind(int index, const Value& v); // 1-based
    // As bind, without copying: the value must stay unchanged until the statement has stepped.
    void bindStatic(int index, const Value& v);
    void bindNull(int index);
    void bind(int index, qint64 v);
    void bind(int index, double v);
    void bind(int index, const QString& v);
    void bindBlob(int index, const QByteArray& v);
    // Steps once; true while a row is there. Errors become EDatabaseError.
    bool step();
    void reset();
    int columnCount() const;
    int parameterCount() const;
    bool columnIsNull(int i) const;
    qint64 columnInt(int i) const;
    double columnDouble(int i) const;
    QString columnText(int i) const;
    // The column read into the storage that a field type uses.
    Value column(int i, TFieldType type) const;
    // The column as it is stored, whatever its type.
    Value columnRaw(int i) const;
    sqlite3_stmt* handle() const { return stmt; }

private:
    SqliteConnection* conn;
    sqlite3_stmt* stmt;
};

// One SQLite connection per table file per process, shared by every dataset on that file.
class SqliteConnection : public std::enable_shared_from_this<SqliteConnection>
{
public:
    ~SqliteConnection();

    // Opens (or with `create` creates) a table file; shared with every other user of the same path.
    static std::shared_ptr<SqliteConnection> openFile(const QString& path, bool create = false);
    static std::shared_ptr<SqliteConnection> openMemory();
    // True when this process holds the file open.
    static bool isFileOpen(const QString& path);
    // How long a statement waits for a table file another program holds before it gives up with
    // "Table is busy"; applies to files opened afterwards.
    static void setBusyTimeout(int ms);
    static int busyTimeout();

    // The handle statements run on: the commit group's while the file belongs to one.
    sqlite3* db() const;
    QString path() const { return filePath; }
    bool isMemory() const { return memory; }

    Statement prepare(const QString& sql);
    Statement prepare(const std::string& sql);
    qint64 lastInsertRowId() const;
    void exec(const QString& sql);
    // Rows changed by the last statement.
    int changes() const;
    // The error for a failed call: a busy or damaged file in our words, else SQLite's message.
    [[noreturn]] void raiseFor(int rc, const QString& context) const;

    // Changes made through this connection, and the file's version as other processes change it;
    // a dataset that saw other values reloads.
    quint64 localChangeCount() const { return localChanges; }
    qint64 dataVersion();
    void noteLocalChange() { ++localChanges; }

    // Joins a session's transaction through `group`, which has the file attached as `schema`:
    // until the transaction ends every statement of this file runs there, so that the group's
    // one commit covers it.
    void joinGroupTransaction(TSession* session, const std::shared_ptr<CommitGroup>& group, const QString& schema);
    // The auto-increment counter written before the group commits.
    void prepareGroupCommit();
    // The group committed or rolled back: the file is on its own connection again.
    void leaveGroup();
    TSession* transactionOwner() const { return txOwner; }
    // Moves each time the connection joins a transaction.
    quint64 transactionCount() const { return transactions; }
    // The auto-increment counter kept when the group's savepoint is set, and taken back to it.
    void markSavepoint();
    void restoreSavepoint();

    // Begins a read transaction when the connection is in none, so that the reads until
    // endReads() share one lock of the file instead of taking it each; false when none was begun.
    // Nothing may be written in between.
    bool beginReads();
    void endReads();

    // Auto-increment counter, cached while inside a transaction.
    qint64 nextAutoInc(std::optional<qint64> explicitValue);
    void resetAutoInc();

    // Runs `fn` as one atomic write: inside the session transaction when there is one, else in
    // its own BEGIN IMMEDIATE ... COMMIT.
    template <typename Fn> void writeAtomically(Fn&& fn)
    {
        if (txOwner) {
            fn();
            noteLocalChange();
            return;
        }
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            fn();
            flushAutoInc();
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            autoIncCache.reset();
            execNoThrow("ROLLBACK");
            throw;
        }
        noteLocalChange();
    }

private:
    SqliteConnection() = default;
    void configure();
    void execNoThrow(const char* sql);
    void flushAutoInc();

    sqlite3* handle = nullptr;
    QString filePath;
    std::shared_ptr<CommitGroup> group;
    QString schema;
    std::unordered_map<std::string, sqlite3_stmt*> groupCache;
    bool memory = false;
    std::unordered_map<std::string, sqlite3_stmt*> cache;
    quint64 localChanges = 0;
    TSession* txOwner = nullptr;
    quint64 transactions = 0;
    // The file's version read inside the transaction: no other program can write the file
    // before it ends, so it holds until then.
    std::optional<qint64> transactionVersion;
    std::optional<qint64> autoIncCache;
    bool autoIncDirty = false;
    std::pair<std::optional<qint64>, bool> atSavepoint; // the counter when the savepoint was set
};

// One SQLite connection with several table files attached, the first as its main database, so
// that one transaction over all of them commits atomically (SQLite's super-journal with rollback
// journals): after a crash at any moment every file holds its state from before the transaction
// or every file its state after it. Each file's own table is named "t" in its schema; statements
// written for a single file are qualified with the schema of theirs.
class CommitGroup
{
public:
    explicit CommitGroup(const QString& mainPath);
    ~CommitGroup();
    CommitGroup(const CommitGroup&) = delete;
    CommitGroup& operator=(const CommitGroup&) = delete;

    sqlite3* db() const { return handle; }
    // The schema of the file at `path` ("main" for the first), attached on first use. Inside the
    // transaction the file's write lock is taken at once, as BEGIN IMMEDIATE takes the others'.
    QString attach(const QString& path);
    void begin();
    void commit();
    void rollback();
    void savepoint();
    void rollbackToSavepoint();
    void releaseSavepoint();
    bool active() const { return inTransaction; }

    // `sql` with every bare reference to a table of ours ("t", "_meta", "_fields", "_indexes",
    // "sqlite_master") and every PRAGMA qualified with `schema`; quoted text is left as it is.
    static std::string qualify(const std::string& sql, const QString& schema);

private:
    void exec(const QString& sql, const QString& where);
    QString busyFile() const;
    [[noreturn]] void raise(int rc, const QString& where) const;

    sqlite3* handle = nullptr;
    QString mainFile;
    QHash<QString, QString> schemas; // canonical path -> schema
    bool inTransaction = false;
};
