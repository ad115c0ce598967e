#include "sqlite_connection.h"

#include <atomic>
#include <cctype>
#include <tuple>

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "errors.h"
#include "platform/system/table_files.h"
#include "session.h"
#include "shared_file_vfs.h"

namespace {

// Never destroyed: a connection held by a static object may close after it would be.
QHash<QString, std::weak_ptr<SqliteConnection>>& openFiles()
{
    static auto* files = new QHash<QString, std::weak_ptr<SqliteConnection>>;
    return *files;
}

std::atomic<int> busyTimeoutMs{5000};

// The page cache of each file of a commit over several, in KiB. A long transaction that outgrows
// SQLite's default spills pages to the file before its commit.
constexpr int GroupCacheKiB = 65536;

// Rollback journals for `schema` (a super-journal ties them into one commit; WAL would not), and
// its page cache.
void setUpSchema(sqlite3* db, const QString& schema)
{
    const QByteArray sql = QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.cache_size=-%2")
                               .arg(schema)
                               .arg(GroupCacheKiB)
                               .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

QString canonicalKey(const QString& path)
{
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? fi.absoluteFilePath() : c;
}

} // namespace

// ---- Statement ----

Statement::~Statement()
{
    if (stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
}

void Statement::reset()
{
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void Statement::bindNull(int index) { sqlite3_bind_null(stmt, index); }
void Statement::bind(int index, qint64 v) { sqlite3_bind_int64(stmt, index, v); }
void Statement::bind(int index, double v) { sqlite3_bind_double(stmt, index, v); }
void Statement::bind(int index, const QString& v)
{
    const QByteArray utf8 = v.toUtf8();
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}
void Statement::bindBlob(int index, const QByteArray& v)
{
    sqlite3_bind_blob(stmt, index, v.constData(), int(v.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, const Value& v)
{
    switch (v.index()) {
    case 0: bindNull(index); break;
    case 1: bind(index, std::get<qint64>(v)); break;
    case 2: bind(index, std::get<double>(v)); break;
    case 3: bind(index, std::get<QString>(v)); break;
    case 4: bindBlob(index, std::get<QByteArray>(v)); break;
    }
}

void Statement::bindStatic(int index, const Value& v)
{
    if (auto p = std::get_if<QString>(&v)) {
        sqlite3_bind_text16(stmt, index, p->utf16(), int(p->size() * 2), SQLITE_STATIC);
        return;
    }
    if (auto p = std::get_if<QByteArray>(&v)) {
        sqlite3_bind_blob(stmt, index, p->constData(), int(p->size()), SQLITE_STATIC);
        return;
    }
    bind(index, v);
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message goes before reset() clears it.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(conn->db()));
    sqlite3_reset(stmt);
    if ((rc & 0xff) == SQLITE_CONSTRAINT)
        throw EKeyViolation();
    conn->raiseFor(rc, msg);
}

int Statement::columnCount() const { return sqlite3_column_count(stmt); }
int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt); }
bool Statement::columnIsNull(int i) const { return sqlite3_column_type(stmt, i) == SQLITE_NULL; }
qint64 Statement::columnInt(int i) const { return sqlite3_column_int64(stmt, i); }
double Statement::columnDouble(int i) const { return sqlite3_column_double(stmt, i); }
QString Statement::columnText(int i) const
{
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt, i)) : QString();
}

Value Statement::columnRaw(int i) const
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: return Value(qint64(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt, i));
    case SQLITE_BLOB: {
        const void* p = sqlite3_column_blob(stmt, i);
        return Value(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    default: return Value(columnText(i));
    }
}

Value Statement::column(int i, TFieldType type) const
{
    const int t = sqlite3_column_type(stmt, i);
    if (t == SQLITE_NULL)
        return Value();
    if (tablevalues::isIntegerType(type))
        return Value(qint64(sqlite3_column_int64(stmt, i)));
    if (tablevalues::isRealType(type))
        return Value(sqlite3_column_double(stmt, i));
    if (type == TFieldType::Graphic) {
        const void* p = sqlite3_column_blob(stmt, i);
        return Value(QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt, i)));
    }
    return Value(columnText(i));
}

// ---- SqliteConnection ----

SqliteConnection::~SqliteConnection()
{
    for (auto& [sql, s] : cache)
        sqlite3_finalize(s);
    for (auto& [sql, s] : groupCache)
        sqlite3_finalize(s);
    if (handle)
        sqlite3_close_v2(handle);
    if (!memory)
        openFiles().remove(filePath);
}

void SqliteConnection::configure()
{
    sqlite3_extended_result_codes(handle, 0);
    // One file per closed table, and no WAL: it fails on network folders. Not worth a busy wait:
    // a table another program holds keeps the mode it has, and the first read waits once.
    sqlite3_busy_timeout(handle, 0);
    execNoThrow("PRAGMA journal_mode=DELETE");
    sqlite3_busy_timeout(handle, busyTimeoutMs);
}

std::shared_ptr<SqliteConnection> SqliteConnection::openFile(const QString& path, bool create)
{
    const QString key = canonicalKey(path);
    auto& files = openFiles();
    if (auto it = files.find(key); it != files.end()) {
        if (auto c = it->lock())
            return c;
    }
    if (!create && !QFileInfo(key).isFile())
        throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(QDir::toNativeSeparators(path)));
    std::shared_ptr<SqliteConnection> c(new SqliteConnection);
    c->filePath = key;
    const QByteArray p = key.toUtf8();
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(p.constData(), &c->handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A read-only file still opens for reading.
        if (c->handle)
            sqlite3_close_v2(c->handle);
        c->handle = nullptr;
        rc = sqlite3_open_v2(p.constData(), &c->handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            if (c->handle)
                sqlite3_close_v2(c->handle);
            c->handle = nullptr;
            throw EDatabaseError(QStringLiteral("Cannot open table %1").arg(QDir::toNativeSeparators(path)));
        }
    }
    c->configure();
    files.insert(key, c);
    return c;
}

std::shared_ptr<SqliteConnection> SqliteConnection::openMemory()
{
    std::shared_ptr<SqliteConnection> c(new SqliteConnection);
    c->memory = true;
    c->filePath = QStringLiteral(":memory:");
    if (sqlite3_open_v2(":memory:", &c->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("Cannot create an in-memory dataset"));
    return c;
}

bool SqliteConnection::isFileOpen(const QString& path)
{
    auto& files = openFiles();
    auto it = files.find(canonicalKey(path));
    return it != files.end() && !it->expired();
}

Statement SqliteConnection::prepare(const QString& sql) { return prepare(sql.toStdString()); }

qint64 SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db()); }

sqlite3* SqliteConnection::db() const { return group ? group->db() : handle; }

Statement SqliteConnection::prepare(const std::string& key)
{
    if (group) {
        // The group's connection knows this file by its schema.
        auto it = groupCache.find(key);
        if (it != groupCache.end())
            return Statement(*this, it->second);
        const std::string sql = CommitGroup::qualify(key, schema);
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v3(db(), sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK)
            raiseFor(rc, QStringLiteral("Cannot prepare \"%1\": %2")
                             .arg(QString::fromStdString(key), QString::fromUtf8(sqlite3_errmsg(db()))));
        groupCache.emplace(key, s);
        return Statement(*this, s);
    }
    auto it = cache.find(key);
    if (it != cache.end())
        return Statement(*this, it->second);
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(handle, key.c_str(), int(key.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        raiseFor(rc, QStringLiteral("Cannot prepare \"%1\": %2")
                         .arg(QString::fromStdString(key), QString::fromUtf8(sqlite3_errmsg(handle))));
    cache.emplace(key, s);
    return Statement(*this, s);
}

void SqliteConnection::exec(const QString& sql)
{
    char* err = nullptr;
    const std::string s = group ? CommitGroup::qualify(sql.toStdString(), schema) : sql.toStdString();
    int rc = sqlite3_exec(db(), s.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        if ((rc & 0xff) == SQLITE_CONSTRAINT)
            throw EKeyViolation();
        raiseFor(rc, msg);
    }
}

int SqliteConnection::changes() const { return sqlite3_changes(db()); }

void SqliteConnection::execNoThrow(const char* sql) { sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

void SqliteConnection::raiseFor(int rc, const QString& context) const
{
    const QString where = QDir::toNativeSeparators(filePath);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw EDatabaseError(QStringLiteral("Table is busy: %1").arg(where));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: throw ETableDamaged(QStringLiteral("Not a table file or damaged: %1").arg(where));
    default: throw EDatabaseError(QStringLiteral("%1: %2").arg(where, context));
    }
}

void SqliteConnection::setBusyTimeout(int ms) { busyTimeoutMs = ms; }
int SqliteConnection::busyTimeout() { return busyTimeoutMs; }

qint64 SqliteConnection::dataVersion()
{
    if (memory)
        return 0;
    if (txOwner && transactionVersion)
        return *transactionVersion;
    // data_version moves when another connection (another process) has written the file.
    Statement s = prepare(QStringLiteral("PRAGMA data_version"));
    const qint64 version = s.step() ? s.columnInt(0) : 0;
    if (txOwner)
        transactionVersion = version;
    return version;
}

namespace {

// Steps a cached statement that returns no row; false when it fails.
bool stepQuietly(sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
}

} // namespace

bool SqliteConnection::beginReads()
{
    if (memory || txOwner || !handle || !sqlite3_get_autocommit(handle))
        return false;
    return stepQuietly(prepare(std::string("BEGIN")).handle());
}

void SqliteConnection::endReads()
{
    if (!handle || sqlite3_get_autocommit(handle) || txOwner)
        return;
    if (!stepQuietly(prepare(std::string("COMMIT")).handle()))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

void SqliteConnection::joinGroupTransaction(TSession* session, const std::shared_ptr<CommitGroup>& g,
                                            const QString& schemaName)
{
    if (txOwner == session)
        return;
    if (txOwner)
        throw EDatabaseError(QStringLiteral("Table is in another session's transaction: %1")
                                 .arg(QDir::toNativeSeparators(filePath)));
    group = g;
    schema = schemaName;
    txOwner = session;
    ++transactions;
    transactionVersion.reset();
    autoIncCache.reset();
    autoIncDirty = false;
    // Locked now: whoever read the file before reads it again, and sees what others committed.
    noteLocalChange();
}

void SqliteConnection::prepareGroupCommit()
{
    if (group)
        flushAutoInc();
}

void SqliteConnection::leaveGroup()
{
    if (!group)
        return;
    for (auto& [sql, s] : groupCache)
        sqlite3_finalize(s);
    groupCache.clear();
    group.reset();
    schema.clear();
    txOwner = nullptr;
    transactionVersion.reset();
    autoIncCache.reset();
    autoIncDirty = false;
    // The file changed through another connection: whoever read it reads it again, which also
    // takes the file's version from this connection once more.
    noteLocalChange();
}

void SqliteConnection::markSavepoint()
{
    atSavepoint = {autoIncCache, autoIncDirty};
}

void SqliteConnection::restoreSavepoint()
{
    // Numbers of rows undone are given again, as after a whole rollback.
    std::tie(autoIncCache, autoIncDirty) = atSavepoint;
    noteLocalChange();
}

qint64 SqliteConnection::nextAutoInc(std::optional<qint64> explicitValue)
{
    if (!autoIncCache) {
        Statement s = prepare(QStringLiteral("SELECT value FROM _meta WHERE key='autoinc'"));
        autoIncCache = s.step() ? s.columnInt(0) : 0;
    }
    qint64 v = explicitValue ? *explicitValue : *autoIncCache + 1;
    if (v > *autoIncCache)
        autoIncCache = v;
    autoIncDirty = true;
    return v;
}

void SqliteConnection::flushAutoInc()
{
    if (autoIncCache && autoIncDirty) {
        Statement s = prepare(QStringLiteral("INSERT OR REPLACE INTO _meta(key, value) VALUES('autoinc', ?)"));
        s.bind(1, *autoIncCache);
        s.step();
    }
    autoIncDirty = false;
    if (!txOwner)
        autoIncCache.reset();
}

void SqliteConnection::resetAutoInc()
{
    autoIncCache = 0;
    autoIncDirty = true;
    if (!txOwner)
        flushAutoInc();
}

// ---- CommitGroup ----

CommitGroup::CommitGroup(const QString& mainPath) : mainFile(canonicalKey(mainPath))
{
    if (!QFileInfo(mainFile).isFile())
        throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(QDir::toNativeSeparators(mainPath)));
    const QByteArray p = mainFile.toUtf8();
    if (sqlite3_open_v2(p.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(handle);
        handle = nullptr;
        throw EDatabaseError(QStringLiteral("Cannot open table %1").arg(QDir::toNativeSeparators(mainPath)));
    }
    sqlite3_busy_timeout(handle, busyTimeoutMs);
    sqlite3_extended_result_codes(handle, 0);
    // As many files as this SQLite allows.
    sqlite3_limit(handle, SQLITE_LIMIT_ATTACHED, 125);
    setUpSchema(handle, QStringLiteral("main"));
    schemas.insert(mainFile, QStringLiteral("main"));
}

CommitGroup::~CommitGroup()
{
    if (inTransaction)
        rollback();
    sqlite3_close_v2(handle);
}

void CommitGroup::raise(int rc, const QString& where) const
{
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: throw EDatabaseError(QStringLiteral("Table is busy: %1").arg(where));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: throw ETableDamaged(QStringLiteral("Not a table file or damaged: %1").arg(where));
    default: throw EDatabaseError(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(handle))));
    }
}

void CommitGroup::exec(const QString& sql, const QString& where)
{
    const QByteArray s = sql.toUtf8();
    const int rc = sqlite3_exec(handle, s.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, where);
}

QString CommitGroup::attach(const QString& path)
{
    const QString key = canonicalKey(path);
    if (auto it = schemas.constFind(key); it != schemas.constEnd())
        return it.value();
    const QString where = QDir::toNativeSeparators(key);
    const QString name = QStringLiteral("f%1").arg(schemas.size());
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS %1").arg(name).toUtf8();
    int rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray file = key.toUtf8();
        sqlite3_bind_text(st, 1, file.constData(), int(file.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        raise(rc, where);
    schemas.insert(key, name);
    setUpSchema(handle, name);
    // A file that joins a running transaction is write-locked now, as the others were at BEGIN.
    if (inTransaction)
        exec(QStringLiteral("DELETE FROM %1._meta WHERE 0").arg(name), where);
    return name;
}

void CommitGroup::begin()
{
    exec(QStringLiteral("BEGIN IMMEDIATE"), QDir::toNativeSeparators(mainFile));
    inTransaction = true;
}

void CommitGroup::commit()
{
    if (!inTransaction)
        return;
    const int rc = sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        inTransaction = false;
        return;
    }
    raise(rc, QDir::toNativeSeparators(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? busyFile() : mainFile));
}

QString CommitGroup::busyFile() const
{
    // The commit takes each file's exclusive lock in turn; the file it could not get is left
    // pending.
    for (auto it = schemas.constBegin(); it != schemas.constEnd(); ++it) {
        int lock = 0;
        const QByteArray schema = it.value().toUtf8();
        if (sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_LOCKSTATE, &lock) == SQLITE_OK &&
            lock == SQLITE_LOCK_PENDING)
            return it.key();
    }
    return mainFile;
}

void CommitGroup::savepoint()
{
    exec(QStringLiteral("SAVEPOINT vl_savepoint"), QDir::toNativeSeparators(mainFile));
}

void CommitGroup::rollbackToSavepoint()
{
    exec(QStringLiteral("ROLLBACK TO vl_savepoint"), QDir::toNativeSeparators(mainFile));
    exec(QStringLiteral("RELEASE vl_savepoint"), QDir::toNativeSeparators(mainFile));
}

void CommitGroup::releaseSavepoint()
{
    exec(QStringLiteral("RELEASE vl_savepoint"), QDir::toNativeSeparators(mainFile));
}

void CommitGroup::rollback()
{
    if (!inTransaction)
        return;
    sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction = false;
}

std::string CommitGroup::qualify(const std::string& sql, const QString& schemaName)
{
    if (schemaName == QLatin1String("main"))
        return sql;
    const std::string prefix = schemaName.toStdString() + '.';
    auto isWordStart = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    auto prevSignificant = [&](size_t at) -> char {
        while (at > 0) {
            const char c = sql[--at];
            if (!std::isspace(static_cast<unsigned char>(c)))
                return c;
        }
        return '\0';
    };
    auto nextSignificant = [&](size_t at) -> char {
        for (; at < sql.size(); ++at)
            if (!std::isspace(static_cast<unsigned char>(sql[at])))
                return sql[at];
        return '\0';
    };
    std::string out;
    out.reserve(sql.size() + 32);
    bool first = true; // the statement's first word
    bool pragma = false;
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A literal or a quoted name, with its doubled quotes.
            size_t j = i + 1;
            for (; j < sql.size(); ++j) {
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c)
                        ++j;
                    else
                        break;
                }
            }
            out.append(sql, i, j + 1 - i);
            i = j + 1;
            first = false;
            continue;
        }
        if (isWordStart(c) && (i == 0 || !isWord(sql[i - 1]))) {
            size_t j = i;
            while (j < sql.size() && isWord(sql[j]))
                ++j;
            const std::string word = sql.substr(i, j - i);
            const bool qualified = prevSignificant(i) == '.' || nextSignificant(j) == '.';
            if (first && (word == "PRAGMA" || word == "pragma")) {
                pragma = true;
                out += word;
            } else if (!qualified && pragma) {
                out += prefix + word;
                pragma = false;
            } else if (!qualified && (word == "t" || word == "_meta" || word == "_fields" || word == "_indexes" ||
                                      word == "sqlite_master" || word == "sqlite_schema")) {
                out += prefix + word;
            } else {
                out += word;
            }
            first = false;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

namespace {
// File copies and deletes refuse a table this program holds open, as the original platform's
// sharing rules did.
const bool openCheckRegistered = [] {
    sys::setOpenTableCheck([](const QString& path) { return SqliteConnection::isFileOpen(path); });
    installSharedFileVfs();
    return true;
}();
} // namespace
