#include "table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "errors.h"
#include "platform/system/file_lookup.h"
#include "session.h"
#include "sqlite_connection.h"
#include "table_storage.h"

TTable::~TTable()
{
    Close();
}

void TTable::SetDatabaseName(const QString& folder)
{
    checkInactive("change the folder");
    databaseName = folder;
}

void TTable::SetTableName(const QString& name)
{
    checkInactive("change the table name");
    tableName = name;
}

void TTable::SetSessionName(const QString& name)
{
    checkInactive("change the session");
    sessionName = name;
}

void TTable::SetReadOnly(bool r)
{
    checkInactive("change read-only");
    wantReadOnly = r;
}

QString TTable::displayName() const { return Name.isEmpty() ? tableName : Name; }

QString TTable::FilePath() const
{
    if (tableName.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: No table name given").arg(displayName()));
    QString name = tableName;
    if (QFileInfo(QString(name).replace('\\', '/')).suffix().isEmpty())
        name += QStringLiteral(".DB");
    const QString folder = databaseName.isEmpty() ? QDir::currentPath() : databaseName;
    return QFileInfo(sys::resolveNoCase(folder, name)).absoluteFilePath();
}

bool TTable::Exists() const { return QFileInfo(FilePath()).isFile(); }

TSession* TTable::session() const { return &TSession::ByName(sessionName); }

QString TTable::lockKey() const { return openPath; }

void TTable::openStore()
{
    const QString path = FilePath();
    conn = SqliteConnection::openFile(path, false);
    structure = tablestorage::read(*conn);
    openPath = conn->path();
    readOnly = wantReadOnly;
    session()->Open();
}

void TTable::EmptyTable()
{
    if (Active()) {
        checkBrowseMode();
        joinSessionTransaction();
        tablestorage::empty(*conn);
        invalidate();
        resetCursorToFirst();
        notify(TDataEvent::DataSetChanged);
        return;
    }
    auto c = SqliteConnection::openFile(FilePath(), false);
    tablestorage::read(*c);
    TSession* s = session();
    if (s->InTransaction())
        s->enlist(*c);
    tablestorage::empty(*c);
}

void TTable::Restructure(const TTableStructure& to)
{
    checkInactive("change the structure of the table");
    const QString path = FilePath();
    if (SqliteConnection::isFileOpen(path))
        throw EDatabaseError(QStringLiteral("Table is open: %1").arg(QDir::toNativeSeparators(path)));
    auto c = SqliteConnection::openFile(path, false);
    TSession* s = session();
    if (s->InTransaction())
        s->enlist(*c);
    tablestorage::restructure(*c, to);
}

TTableStructure TTable::ReadStructure() const
{
    auto c = SqliteConnection::openFile(FilePath(), false);
    return tablestorage::read(*c);
}

void TTable::CreateTable()
{
    checkInactive("create the table");
    TTableStructure s{FieldDefs, IndexDefinitions};
    tablestorage::validate(s);
    const QString path = FilePath();
    if (SqliteConnection::isFileOpen(path))
        throw EDatabaseError(QStringLiteral("Table is open: %1").arg(QDir::toNativeSeparators(path)));
    // Build beside the target and rename over it, so a failure leaves the old table whole.
    const QString temp = path + QStringLiteral(".creating");
    QFile::remove(temp);
    try {
        auto c = SqliteConnection::openFile(temp, true);
        tablestorage::create(*c, s);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot replace %1").arg(QDir::toNativeSeparators(path)));
    }
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw EDatabaseError(QStringLiteral("Cannot create %1").arg(QDir::toNativeSeparators(path)));
    }
}
