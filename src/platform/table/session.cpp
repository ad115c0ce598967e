#include "session.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include "errors.h"
#include "platform/system/scope_exit.h"
#include "lock_registry.h"
#include "sqlite_connection.h"

namespace {
// Never destroyed: the default session is a static too and may be destroyed after it.
QHash<QString, TSession*>& sessions()
{
    static auto* all = new QHash<QString, TSession*>;
    return *all;
}

// The session ByName found last; forgotten when it goes or is renamed.
TSession*& lastFound()
{
    static TSession* last = nullptr;
    return last;
}

QString& defaultLockFolder()
{
    static QString folder;
    return folder;
}
} // namespace

TSession::TSession(const QString& n) : name(n)
{
    if (!name.isEmpty()) {
        sessions().insert(name.toLower(), this);
        lastFound() = nullptr;
    }
}

TSession::~TSession()
{
    if (lastFound() == this)
        lastFound() = nullptr;
    if (inTx)
        Rollback();
    if (name.isEmpty())
        return;
    auto& all = sessions();
    if (auto it = all.find(name.toLower()); it != all.end() && it.value() == this)
        all.erase(it);
}

void TSession::SetSessionName(const QString& n)
{
    if (lastFound() == this)
        lastFound() = nullptr;
    auto& all = sessions();
    if (auto it = all.find(name.toLower()); it != all.end() && it.value() == this)
        all.erase(it);
    name = n;
    if (!name.isEmpty())
        all.insert(name.toLower(), this);
    lastFound() = nullptr;
}

void TSession::SetNetFileDir(const QString& dir)
{
    if (active)
        throw EDatabaseError(QStringLiteral("Cannot change the network control directory of an active session"));
    netDir = dir;
}

TSession& TSession::Default()
{
    static TSession def;
    return def;
}

TSession& TSession::ByName(const QString& n)
{
    if (n.isEmpty())
        return Default();
    // Asked for at every write: the last session found comes first.
    TSession*& last = lastFound();
    if (last && last->name == n)
        return *last;
    auto& all = sessions();
    auto it = all.find(n.toLower());
    if (it == all.end())
        return Default();
    last = it.value();
    return *last;
}

void TSession::SetDefaultLockFolder(const QString& folder)
{
    defaultLockFolder() = folder;
}

QString TSession::DefaultLockFolder()
{
    return defaultLockFolder();
}

QString TSession::lockFolder() const
{
    if (registry)
        return registry->folder();
    // A drive-letter path ("C:\BDESHARE") names no folder here; such sessions use the default.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString d = netDir.trimmed();
    if (d.isEmpty() || drive.match(d).hasMatch())
        d = defaultLockFolder().isEmpty() ? QDir::currentPath() : defaultLockFolder();
    d.replace('\\', '/');
    return QDir::cleanPath(d);
}

void TSession::SetActive(bool a)
{
    if (a == active)
        return;
    if (a) {
        registry = std::make_unique<RecordLockRegistry>(lockFolder());
        active = true;
    } else {
        if (inTx)
            Rollback();
        if (registry)
            registry->releaseAll(name);
        registry.reset();
        active = false;
    }
}

RecordLockRegistry& TSession::locks()
{
    if (!active)
        SetActive(true);
    return *registry;
}

namespace {
// Record locks one transaction takes on a table before it asks for the whole table.
constexpr int WholeTableAfter = 32;
} // namespace

bool TSession::lockRecord(const QString& table, qint64 record)
{
    if (inTx) {
        // Released earlier in this transaction, or under its lock of the whole table: still ours.
        if (wholeTables.contains(table) || transactionLocks.remove({table, record}))
            return true;
    }
    if (!locks().acquire(table, record, name))
        return false;
    transactionLocks.remove({table, record});
    if (inTx && ++transactionLockCounts[table] == WholeTableAfter && locks().acquireTable(table, name)) {
        wholeTables.insert(table);
        transactionLocks.insert({table, RecordLockRegistry::WholeTable});
    }
    return true;
}

void TSession::lockRecords(const QString& table, const std::vector<qint64>& records)
{
    if (!inTx || records.empty() || wholeTables.contains(table))
        return;
    for (qint64 record : locks().acquireFree(table, records, name))
        transactionLocks.insert({table, record});
}

void TSession::unlockRecord(const QString& table, qint64 record)
{
    if (!active)
        return;
    if (inTx)
        transactionLocks.insert({table, record});
    else
        registry->release(table, record, name);
}

void TSession::releaseTransactionLocks()
{
    transactionLockCounts.clear();
    wholeTables.clear();
    QSet<std::pair<QString, qint64>> list;
    list.swap(transactionLocks);
    if (!registry || list.empty())
        return;
    // The work is done by now; a lock that cannot be dropped goes with the registry.
    try {
        registry->releaseMany({list.begin(), list.end()}, name);
    } catch (const EDatabaseError&) {
    }
}

void TSession::StartTransaction()
{
    if (inTx)
        throw EDatabaseError(QStringLiteral("A transaction is already active in session %1").arg(name));
    if (!active)
        SetActive(true);
    // The first table file that joins opens the one commit; every other joins it.
    inTx = true;
}

void TSession::StartTransaction(const QStringList& atomicFiles)
{
    StartTransaction();
    try {
        for (const QString& file : atomicFiles)
            enlist(*SqliteConnection::openFile(file, false));
    } catch (...) {
        Rollback();
        throw;
    }
}

void TSession::enlist(SqliteConnection& conn)
{
    if (!inTx || conn.transactionOwner() == this)
        return;
    if (conn.transactionOwner())
        throw EDatabaseError(QStringLiteral("Table is in another session's transaction: %1")
                                 .arg(QDir::toNativeSeparators(conn.path())));
    if (!group) {
        auto g = std::make_shared<CommitGroup>(conn.path());
        g->begin();
        group = std::move(g);
        // A savepoint set before any file joined: the whole of the group lies after it.
        groupAfterSavepoint = savepointFiles.has_value();
    }
    conn.joinGroupTransaction(this, group, group->attach(conn.path()));
    enlisted.push_back(conn.shared_from_this());
}

void TSession::endGroup(bool commit)
{
    std::vector<std::shared_ptr<SqliteConnection>> list;
    list.swap(enlisted);
    inTx = false;
    savepointFiles.reset();
    groupAfterSavepoint = savepointInGroup = false;
    const std::shared_ptr<CommitGroup> g = std::move(group);
    const sys::ScopeExit leave([&] {
        for (auto& c : list)
            c->leaveGroup();
        releaseTransactionLocks();
    });
    if (!g)
        return;
    if (!commit) {
        g->rollback();
        return;
    }
    // One commit for every file; a failure rolls all of them back.
    try {
        for (auto& c : list)
            c->prepareGroupCommit();
        g->commit();
    } catch (const EDatabaseError& e) {
        g->rollback();
        throw EDatabaseError(e.message() + QStringLiteral("\nNothing was changed."));
    } catch (...) {
        g->rollback();
        throw;
    }
}

void TSession::Commit()
{
    if (!inTx)
        throw EDatabaseError(QStringLiteral("No transaction is active in session %1").arg(name));
    endGroup(true);
}

void TSession::Rollback()
{
    endGroup(false);
}

void TSession::Savepoint()
{
    if (!inTx)
        throw EDatabaseError(QStringLiteral("No transaction is active in session %1").arg(name));
    if (savepointFiles)
        throw EDatabaseError(QStringLiteral("A savepoint is already set in session %1").arg(name));
    if (group) {
        group->savepoint();
        savepointInGroup = true;
    }
    for (auto& c : enlisted)
        c->markSavepoint();
    savepointFiles = enlisted.size();
}

void TSession::RollbackToSavepoint()
{
    if (!savepointFiles)
        throw EDatabaseError(QStringLiteral("No savepoint is set in session %1").arg(name));
    const size_t before = *savepointFiles;
    savepointFiles.reset();
    if (groupAfterSavepoint) {
        // Nothing the group holds is older than the savepoint: all of it goes, and the
        // transaction goes on, opening a new group when a file joins again.
        groupAfterSavepoint = savepointInGroup = false;
        std::vector<std::shared_ptr<SqliteConnection>> list;
        list.swap(enlisted);
        const std::shared_ptr<CommitGroup> g = std::move(group);
        g->rollback();
        for (auto& c : list)
            c->leaveGroup();
        return;
    }
    if (savepointInGroup) {
        savepointInGroup = false;
        group->rollbackToSavepoint();
    }
    // Files that joined after the savepoint hold nothing older: they leave the group, whose
    // savepoint took their changes back.
    for (size_t i = 0; i < enlisted.size(); ++i) {
        if (i < before)
            enlisted[i]->restoreSavepoint();
        else
            enlisted[i]->leaveGroup();
    }
    enlisted.resize(before);
}

void TSession::ReleaseSavepoint()
{
    if (!savepointFiles)
        throw EDatabaseError(QStringLiteral("No savepoint is set in session %1").arg(name));
    savepointFiles.reset();
    groupAfterSavepoint = false;
    if (savepointInGroup) {
        savepointInGroup = false;
        group->releaseSavepoint();
    }
}
