#include "session.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include "errors.h"
#include "lock_registry.h"
#include "sqlite_connection.h"

namespace {
QHash<QString, TSession*>& sessions()
{
    static QHash<QString, TSession*> all;
    return all;
}
} // namespace

TSession::TSession(const QString& n) : name(n)
{
    if (!name.isEmpty())
        sessions().insert(name.toLower(), this);
}

TSession::~TSession()
{
    if (inTx)
        Rollback();
    auto& all = sessions();
    if (auto it = all.find(name.toLower()); it != all.end() && it.value() == this)
        all.erase(it);
}

void TSession::SetSessionName(const QString& n)
{
    auto& all = sessions();
    if (auto it = all.find(name.toLower()); it != all.end() && it.value() == this)
        all.erase(it);
    name = n;
    if (!name.isEmpty())
        all.insert(name.toLower(), this);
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
    auto& all = sessions();
    auto it = all.find(n.toLower());
    return it == all.end() ? Default() : *it.value();
}

QString TSession::lockFolder() const
{
    // A drive-letter path ("C:\BDESHARE") names no folder here; such sessions share the
    // locks of this computer instead.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    QString d = netDir.trimmed();
    if (d.isEmpty() || drive.match(d).hasMatch())
        return QDir(QDir::tempPath()).filePath(QStringLiteral("velder-lone-locks"));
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

void TSession::StartTransaction()
{
    if (inTx)
        throw EDatabaseError(QStringLiteral("A transaction is already active in session %1").arg(name));
    if (!active)
        SetActive(true);
    inTx = true;
}

void TSession::enlist(SqliteConnection& conn)
{
    if (!inTx || conn.transactionOwner() == this)
        return;
    conn.joinTransaction(this);
    enlisted.push_back(conn.shared_from_this());
}

void TSession::Commit()
{
    if (!inTx)
        throw EDatabaseError(QStringLiteral("No transaction is active in session %1").arg(name));
    // Each file commits on its own; a failure rolls back those not yet committed.
    std::vector<std::shared_ptr<SqliteConnection>> list;
    list.swap(enlisted);
    inTx = false;
    for (size_t i = 0; i < list.size(); ++i) {
        try {
            list[i]->commitTransaction();
        } catch (...) {
            for (size_t j = i; j < list.size(); ++j)
                list[j]->rollbackTransaction();
            throw;
        }
    }
}

void TSession::Rollback()
{
    std::vector<std::shared_ptr<SqliteConnection>> list;
    list.swap(enlisted);
    inTx = false;
    for (auto& c : list)
        c->rollbackTransaction();
}
