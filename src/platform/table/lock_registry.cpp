#include "lock_registry.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <new>

#include <sqlite3.h>

#include "platform/system/folder_access.h"

#include "errors.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

constexpr int kBusyTimeoutMs = 5000;

// Parameters ?3 and ?4 are the holder's host and pid in every statement; they are bound once.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS locks(tbl TEXT NOT NULL, rec INTEGER NOT NULL, "
                                "host TEXT NOT NULL, pid INTEGER NOT NULL, session TEXT NOT NULL, "
                                "since REAL NOT NULL, PRIMARY KEY(tbl, rec)) WITHOUT ROWID; "
                                "CREATE TABLE IF NOT EXISTS holders(host TEXT NOT NULL, pid INTEGER NOT NULL, "
                                "beat INTEGER NOT NULL, PRIMARY KEY(host, pid)) WITHOUT ROWID";
// The record's own lock and the lock of its whole table.
constexpr const char* kSelect =
    "SELECT l.host = ?3 AND l.pid = ?4 AND l.session = ?5, l.host = ?3, l.pid, l.host, h.beat "
    "FROM locks l LEFT JOIN holders h ON h.host = l.host AND h.pid = l.pid WHERE l.tbl = ?1 AND l.rec IN (?2, -1)";
// Every lock on one table.
constexpr const char* kSelectTable =
    "SELECT l.host = ?3 AND l.pid = ?4 AND l.session = ?5, l.host = ?3, l.pid, l.host, h.beat "
    "FROM locks l LEFT JOIN holders h ON h.host = l.host AND h.pid = l.pid WHERE l.tbl = ?1";
constexpr const char* kPut = "INSERT OR REPLACE INTO locks(tbl, rec, host, pid, session, since) "
                             "VALUES(?1, ?2, ?3, ?4, ?5, julianday('now'))";
// A record nobody holds, in a table nobody holds whole: taken in one statement, which is a
// transaction of its own.
constexpr const char* kPutFree = "INSERT OR IGNORE INTO locks(tbl, rec, host, pid, session, since) "
                                 "SELECT ?1, ?2, ?3, ?4, ?5, julianday('now') "
                                 "WHERE NOT EXISTS (SELECT 1 FROM locks WHERE tbl = ?1 AND rec = -1)";
constexpr const char* kDrop =
    "DELETE FROM locks WHERE tbl = ?1 AND rec = ?2 AND host = ?3 AND pid = ?4 AND session = ?5";
constexpr const char* kDropSession = "DELETE FROM locks WHERE host = ?3 AND pid = ?4 AND session = ?5";
constexpr const char* kDropPid = "DELETE FROM locks WHERE host = ?3 AND pid = ?4";

bool processRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool runs = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
#else
    // EPERM means it runs under another user.
    return kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

std::atomic<int> leaseMs{60000};
std::atomic<int> renewalMs{10000};

std::mutex& hostMutex()
{
    static auto* m = new std::mutex;
    return *m;
}
QByteArray& hostOverride()
{
    static auto* h = new QByteArray;
    return *h;
}

QByteArray thisHost()
{
    std::lock_guard g(hostMutex());
    if (!hostOverride().isEmpty())
        return hostOverride();
    QByteArray h = QSysInfo::machineHostName().toUtf8();
    return h.isEmpty() ? QByteArray("localhost") : h;
}

// Milliseconds of this computer's clock, suspended time included, so that a holder asleep for
// longer than a lease is seen as gone.
qint64 nowMs()
{
#ifdef CLOCK_BOOTTIME
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
#else
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}

// The process's heartbeat in every lock file it uses, renewed from a thread of its own, and what
// this process has seen of the other holders' heartbeats. Never destroyed: the thread may run
// until the process ends.
class Heartbeat
{
public:
    static Heartbeat& get()
    {
        static Heartbeat* hb = [] {
            auto* h = new Heartbeat;
#ifndef Q_OS_WIN
            pthread_atfork([] { get().prepareFork(); }, [] { get().afterForkParent(); },
                           [] { get().afterForkChild(); });
#endif
            return h;
        }();
        return *hb;
    }

    // A registry of this process uses `file`; true for the first.
    bool use(const std::string& file)
    {
        std::lock_guard g(mutex);
        const bool first = files[file].users++ == 0;
        if (!thread) {
            thread = new std::thread([this] { run(); });
            thread->detach();
        }
        return first;
    }
    void unuse(const std::string& file)
    {
        std::lock_guard g(mutex);
        if (auto it = files.find(file); it != files.end())
            --it->second.users;
    }

    // True when `host`/`pid`'s heartbeat (`beat`, none when it has no row) has stood still for a
    // whole lease as far as this process has watched it.
    bool lapsed(const std::string& file, const std::string& host, qint64 pid, std::optional<qint64> beat)
    {
        return observe(file, host, pid, beat);
    }

private:
    struct File
    {
        int users = 0;
        sqlite3* db = nullptr; // the thread's own connection
    };
    struct Seen
    {
        std::optional<qint64> beat;
        qint64 since = 0;
    };

    bool observe(const std::string& file, const std::string& host, qint64 pid, std::optional<qint64> beat)
    {
        std::lock_guard g(seenMutex);
        const qint64 now = nowMs();
        Seen& seen = observed[std::make_tuple(file, host, pid)];
        if (seen.since == 0 || seen.beat != beat) {
            seen.beat = beat;
            seen.since = now;
            return false;
        }
        return now - seen.since >= leaseMs;
    }

    void run()
    {
        for (;;) {
            {
                std::lock_guard gate(forkGate);
                std::vector<std::pair<std::string, File*>> work;
                {
                    std::lock_guard g(mutex);
                    for (auto it = files.begin(); it != files.end();) {
                        if (it->second.users > 0) {
                            work.emplace_back(it->first, &it->second);
                            ++it;
                        } else {
                            sqlite3_close_v2(it->second.db);
                            it = files.erase(it);
                        }
                    }
                }
                // Entries are erased by this thread only.
                for (auto& [file, f] : work)
                    beatIn(file, *f);
            }
            std::unique_lock g(mutex);
            wake.wait_for(g, std::chrono::milliseconds(renewalMs.load()));
        }
    }

    // One renewal in one lock file, and the holders there whose heartbeat has lapsed cleared
    // away with their locks. Failures (a busy file) wait for the next round.
    void beatIn(const std::string& file, File& f)
    {
        if (!f.db) {
            if (sqlite3_open_v2(file.c_str(), &f.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK) {
                sqlite3_close_v2(f.db);
                f.db = nullptr;
                return;
            }
            sqlite3_busy_timeout(f.db, 2000);
            sqlite3_exec(f.db, "PRAGMA journal_mode=PERSIST; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        }
        sqlite3* db = f.db;
        const QByteArray me = thisHost();
        const qint64 pid = qint64(getpid());
        auto prepare = [&](const char* sql) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            return st;
        };
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        bool ok = true;
        sqlite3_stmt* up = prepare("INSERT INTO holders(host, pid, beat) VALUES(?1, ?2, abs(random()) % 1000000000) "
                                   "ON CONFLICT(host, pid) DO UPDATE SET beat = beat + 1");
        sqlite3_bind_text(up, 1, me.constData(), int(me.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(up, 2, pid);
        ok = up && sqlite3_step(up) == SQLITE_DONE;
        sqlite3_finalize(up);
        // Every other holder, with or without a heartbeat row.
        std::vector<std::tuple<std::string, qint64, std::optional<qint64>>> others;
        sqlite3_stmt* sel = prepare("SELECT host, pid, beat FROM holders UNION "
                                    "SELECT DISTINCT l.host, l.pid, NULL FROM locks l WHERE NOT EXISTS "
                                    "(SELECT 1 FROM holders h WHERE h.host = l.host AND h.pid = l.pid)");
        while (ok && sqlite3_step(sel) == SQLITE_ROW) {
            const std::string host = reinterpret_cast<const char*>(sqlite3_column_text(sel, 0));
            const qint64 other = sqlite3_column_int64(sel, 1);
            if (host == me.constData() && other == pid)
                continue;
            std::optional<qint64> beat;
            if (sqlite3_column_type(sel, 2) != SQLITE_NULL)
                beat = sqlite3_column_int64(sel, 2);
            others.emplace_back(host, other, beat);
        }
        sqlite3_finalize(sel);
        std::vector<std::pair<std::string, qint64>> gone;
        for (const auto& [host, other, beat] : others) {
            const bool here = host == me.constData();
            if ((here && !processRuns(other)) || observe(file, host, other, beat))
                gone.emplace_back(host, other);
        }
        for (const char* sql : {"DELETE FROM locks WHERE host = ?1 AND pid = ?2",
                                "DELETE FROM holders WHERE host = ?1 AND pid = ?2"}) {
            sqlite3_stmt* del = prepare(sql);
            for (const auto& [host, other] : gone) {
                sqlite3_bind_text(del, 1, host.c_str(), int(host.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int64(del, 2, other);
                ok = ok && sqlite3_step(del) == SQLITE_DONE;
                sqlite3_reset(del);
            }
            sqlite3_finalize(del);
        }
        if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
            for (const auto& [host, other] : gone)
                observed.erase(std::make_tuple(file, host, other));
        } else {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

#ifndef Q_OS_WIN
    // A fork must not copy the thread in the middle of SQLite.
    void prepareFork() { forkGate.lock(); }
    void afterForkParent() { forkGate.unlock(); }
    void afterForkChild()
    {
        forkGate.unlock();
        // The child has no renewal thread and holds nothing of the parent's; its connections
        // are the parent's and are left alone. The thread may have held a lock at the fork.
        new (&mutex) std::mutex;
        new (&seenMutex) std::mutex;
        new (&wake) std::condition_variable;
        thread = nullptr;
        files.clear();
        observed.clear();
    }
#endif

    std::mutex mutex; // files, thread
    std::mutex seenMutex;
    std::mutex forkGate;
    std::condition_variable wake;
    std::thread* thread = nullptr;
    std::map<std::string, File> files;
    std::map<std::tuple<std::string, std::string, qint64>, Seen> observed;
};

void bindText(sqlite3_stmt* s, int index, const QString& v)
{
    // The string outlives the step; reset() happens before the caller returns.
    sqlite3_bind_text16(s, index, v.utf16(), int(v.size() * sizeof(char16_t)), SQLITE_STATIC);
}

// Resets a cached statement when the scope ends, so no read lock outlives the call.
struct ResetOnExit
{
    sqlite3_stmt* s;
    ~ResetOnExit() { sqlite3_reset(s); }
};

enum class Holder { None, Me, Other };

} // namespace

struct RecordLockRegistry::Impl
{
    QString folder;
    QString file;
    std::string fileKey; // the file as the heartbeat knows it
    QByteArray host;
    qint64 pid = 0;
    sqlite3* db = nullptr;
    sqlite3_stmt* sBegin = nullptr;
    sqlite3_stmt* sCommit = nullptr;
    sqlite3_stmt* sRollback = nullptr;
    sqlite3_stmt* sSelect = nullptr;
    sqlite3_stmt* sSelectTable = nullptr;
    sqlite3_stmt* sPut = nullptr;
    sqlite3_stmt* sPutFree = nullptr;
    sqlite3_stmt* sDrop = nullptr;
    sqlite3_stmt* sDropSession = nullptr;
    sqlite3_stmt* sDropPid = nullptr;
    // Locks this object wrote, released by the destructor.
    std::set<std::tuple<QString, qint64, QString>> taken;
    // One connection and its cached statements must not be stepped from two threads at once.
    std::mutex mutex;

    ~Impl()
    {
        if (!fileKey.empty() && QCoreApplication::applicationPid() == pid)
            Heartbeat::get().unuse(fileKey);
        // A forked child that exits normally must not drop its parent's locks.
        if (db && !taken.empty() && QCoreApplication::applicationPid() == pid) {
            try {
                run(sBegin);
                for (const auto& [table, record, session] : taken)
                    drop(table, record, session);
                run(sCommit);
            } catch (...) {
                rollbackQuietly();
            }
        }
        for (sqlite3_stmt* s : {sBegin, sCommit, sRollback, sSelect, sSelectTable, sPut, sPutFree, sDrop, sDropSession, sDropPid})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    [[noreturn]] void raise() const
    {
        const int code = sqlite3_errcode(db);
        const QString where = QDir::toNativeSeparators(file);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            throw EDatabaseError(QStringLiteral("Lock file is busy: %1").arg(where));
        throw EDatabaseError(QStringLiteral("%1: %2").arg(where, QString::fromUtf8(sqlite3_errmsg(db))));
    }

    void exec(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            raise();
    }

    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            raise();
        if (sqlite3_bind_parameter_count(s) >= 4) {
            sqlite3_bind_text(s, 3, host.constData(), int(host.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 4, pid);
        }
        return s;
    }

    // Steps a statement that returns no row.
    void run(sqlite3_stmt* s)
    {
        ResetOnExit r{s};
        if (sqlite3_step(s) != SQLITE_DONE)
            raise();
    }

    void rollbackQuietly()
    {
        if (!sqlite3_get_autocommit(db)) {
            sqlite3_step(sRollback);
            sqlite3_reset(sRollback);
        }
    }

    // Another live holder among the rows of `s` wins over us; none at all is None.
    Holder holderOf(sqlite3_stmt* s)
    {
        Holder found = Holder::None;
        for (int rc = sqlite3_step(s); rc != SQLITE_DONE; rc = sqlite3_step(s)) {
            if (rc != SQLITE_ROW)
                raise();
            if (sqlite3_column_int(s, 0)) {
                found = Holder::Me;
                continue;
            }
            // A process on this computer that has gone cannot hold anything; elsewhere, one whose
            // heartbeat has lapsed.
            const qint64 pid = sqlite3_column_int64(s, 2);
            if (sqlite3_column_int(s, 1) && !processRuns(pid))
                continue;
            std::optional<qint64> beat;
            if (sqlite3_column_type(s, 4) != SQLITE_NULL)
                beat = sqlite3_column_int64(s, 4);
            const char* host = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
            if (!(sqlite3_column_int(s, 1) && pid == this->pid) &&
                Heartbeat::get().lapsed(fileKey, host ? host : "", pid, beat))
                continue;
            return Holder::Other;
        }
        return found;
    }

    Holder holder(const QString& table, qint64 record, const QString& session)
    {
        ResetOnExit r{sSelect};
        bindText(sSelect, 1, table);
        sqlite3_bind_int64(sSelect, 2, record);
        bindText(sSelect, 5, session);
        return holderOf(sSelect);
    }

    Holder tableHolder(const QString& table, const QString& session)
    {
        ResetOnExit r{sSelectTable};
        bindText(sSelectTable, 1, table);
        bindText(sSelectTable, 5, session);
        return holderOf(sSelectTable);
    }

    void put(const QString& table, qint64 record, const QString& session)
    {
        bindText(sPut, 1, table);
        sqlite3_bind_int64(sPut, 2, record);
        bindText(sPut, 5, session);
        run(sPut);
    }

    // Our heartbeat row, written at once; a first one begins at a number of its own, so that a
    // process given the pid of one that died is not taken for it.
    void beatNow()
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "INSERT INTO holders(host, pid, beat) VALUES(?1, ?2, abs(random()) % 1000000000) "
                               "ON CONFLICT(host, pid) DO UPDATE SET beat = beat + 1",
                               -1, &st, nullptr) != SQLITE_OK)
            raise();
        sqlite3_bind_text(st, 1, host.constData(), int(host.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, pid);
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            raise();
    }

    void drop(const QString& table, qint64 record, const QString& session)
    {
        bindText(sDrop, 1, table);
        sqlite3_bind_int64(sDrop, 2, record);
        bindText(sDrop, 5, session);
        run(sDrop);
    }
};

RecordLockRegistry::RecordLockRegistry(const QString& folder) : d(std::make_unique<Impl>())
{
    d->folder = folder;
    const bool newFolder = !folder.isEmpty() && !QFileInfo(folder).exists();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EDatabaseError(
            QStringLiteral("Cannot use lock folder %1").arg(QDir::toNativeSeparators(folder)));
    d->file = QDir(folder).filePath(QStringLiteral("_locks.db"));
    // Other users write the file and create its journal beside it; a folder that was there is
    // left as its owner set it.
    constexpr QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    if (newFolder)
        QFile::setPermissions(folder, shared | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (!QFile::exists(d->file)) {
        QFile f(d->file);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            f.close();
    }
    // Fails harmlessly when the file is another user's; its owner made it shared.
    QFile::setPermissions(d->file, QFile::permissions(d->file) | shared);
    sys::shareLikeFolder(d->file);
    d->host = thisHost();
    d->pid = QCoreApplication::applicationPid();

    if (sqlite3_open_v2(d->file.toUtf8().constData(), &d->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const QString msg = d->db ? QString::fromUtf8(sqlite3_errmsg(d->db)) : QString();
        sqlite3_close_v2(d->db);
        d->db = nullptr;
        throw EDatabaseError(
            QStringLiteral("Cannot use lock folder %1: %2").arg(QDir::toNativeSeparators(folder), msg));
    }
    sqlite3_busy_timeout(d->db, kBusyTimeoutMs);
    // WAL needs shared memory, which network folders do not offer. The rollback journal stays
    // beside the file between writes (it takes the file's permissions, so every user who may
    // write the file may write it): a pay run takes thousands of locks, and making and deleting
    // a journal file for each costs more than the write itself.
    d->exec("PRAGMA journal_mode=PERSIST");
    // Every Edit writes here, so no write waits for the disk. Only a crash of the computer itself
    // can spoil a write, and the file holds nothing that outlives the programs using it.
    d->exec("PRAGMA synchronous=OFF");
    d->exec(kSchema);
    d->sBegin = d->prepare("BEGIN IMMEDIATE");
    d->sCommit = d->prepare("COMMIT");
    d->sRollback = d->prepare("ROLLBACK");
    d->sSelect = d->prepare(kSelect);
    d->sSelectTable = d->prepare(kSelectTable);
    d->sPut = d->prepare(kPut);
    d->sPutFree = d->prepare(kPutFree);
    d->sDrop = d->prepare(kDrop);
    d->sDropSession = d->prepare(kDropSession);
    d->sDropPid = d->prepare(kDropPid);
    // Our heartbeat is there before any lock of ours is.
    d->fileKey = QFileInfo(d->file).absoluteFilePath().toStdString();
    // Locks under our host and pid when this process had none there yet were left by a process
    // that had the same pid before.
    if (Heartbeat::get().use(d->fileKey))
        d->run(d->sDropPid);
    d->beatNow();
}

void RecordLockRegistry::SetLease(int lease, int renewal)
{
    leaseMs = lease;
    renewalMs = renewal;
}

void RecordLockRegistry::SetHostName(const QString& host)
{
    std::lock_guard g(hostMutex());
    hostOverride() = host.toUtf8();
}

RecordLockRegistry::~RecordLockRegistry() = default;

QString RecordLockRegistry::folder() const
{
    return d->folder;
}

bool RecordLockRegistry::acquire(const QString& table, qint64 record, const QString& session)
{
    std::lock_guard guard(d->mutex);
    // Most records are free: one statement takes them. A record with a row, ours, another
    // holder's or a gone process's, is looked at in a transaction.
    bindText(d->sPutFree, 1, table);
    sqlite3_bind_int64(d->sPutFree, 2, record);
    bindText(d->sPutFree, 5, session);
    d->run(d->sPutFree);
    if (sqlite3_changes(d->db) == 1) {
        d->taken.emplace(table, record, session);
        return true;
    }
    // IMMEDIATE takes the write lock before reading, so two racers cannot both see the record free.
    d->run(d->sBegin);
    try {
        const Holder h = d->holder(table, record, session);
        if (h == Holder::Other) {
            d->run(d->sRollback);
            return false;
        }
        if (h == Holder::None)
            d->put(table, record, session);
        d->run(d->sCommit);
        if (h == Holder::None)
            d->taken.emplace(table, record, session);
    } catch (...) {
        d->rollbackQuietly();
        throw;
    }
    return true;
}

std::vector<qint64> RecordLockRegistry::acquireFree(const QString& table, const std::vector<qint64>& records,
                                                const QString& session)
{
    std::lock_guard guard(d->mutex);
    std::vector<qint64> took;
    d->run(d->sBegin);
    try {
        // Under another holder's lock of the whole table no row is free.
        if (d->holder(table, WholeTable, session) == Holder::Other) {
            d->run(d->sRollback);
            return took;
        }
        for (qint64 record : records) {
            bindText(d->sPutFree, 1, table);
            sqlite3_bind_int64(d->sPutFree, 2, record);
            bindText(d->sPutFree, 5, session);
            d->run(d->sPutFree);
            if (sqlite3_changes(d->db) == 1)
                took.push_back(record);
        }
        d->run(d->sCommit);
    } catch (...) {
        d->rollbackQuietly();
        throw;
    }
    for (qint64 record : took)
        d->taken.emplace(table, record, session);
    return took;
}

bool RecordLockRegistry::acquireTable(const QString& table, const QString& session)
{
    std::lock_guard guard(d->mutex);
    d->run(d->sBegin);
    try {
        if (d->tableHolder(table, session) == Holder::Other) {
            d->run(d->sRollback);
            return false;
        }
        d->put(table, WholeTable, session);
        d->run(d->sCommit);
        d->taken.emplace(table, WholeTable, session);
    } catch (...) {
        d->rollbackQuietly();
        throw;
    }
    return true;
}

bool RecordLockRegistry::lockedByOther(const QString& table, qint64 record, const QString& session)
{
    std::lock_guard guard(d->mutex);
    return d->holder(table, record, session) == Holder::Other;
}

void RecordLockRegistry::release(const QString& table, qint64 record, const QString& session)
{
    std::lock_guard guard(d->mutex);
    d->drop(table, record, session);
    d->taken.erase({table, record, session});
}

void RecordLockRegistry::releaseMany(const std::vector<std::pair<QString, qint64>>& records,
                                     const QString& session)
{
    std::lock_guard guard(d->mutex);
    d->run(d->sBegin);
    try {
        for (const auto& [table, record] : records)
            d->drop(table, record, session);
        d->run(d->sCommit);
    } catch (...) {
        d->rollbackQuietly();
        throw;
    }
    for (const auto& [table, record] : records)
        d->taken.erase({table, record, session});
}

void RecordLockRegistry::releaseAll(const QString& session)
{
    std::lock_guard guard(d->mutex);
    bindText(d->sDropSession, 5, session);
    d->run(d->sDropSession);
    std::erase_if(d->taken, [&](const auto& t) { return std::get<2>(t) == session; });
}
