#include "journal_files.h"

#include <memory>
#include <vector>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tablejournals {

namespace {

const QLatin1String JournalSuffix("-journal");
const QLatin1String SuperMark("-mj");

// An open table file that holds nothing but, when asked, a write lock.
class Handle
{
  public:
    explicit Handle(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
        }
        if (db)
            sqlite3_busy_timeout(db, 0); // a table in use is simply left alone
    }
    ~Handle()
    {
        if (db) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Reading rolls a hot journal back.
    bool read()
    {
        return db &&
               sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // True when no other program is writing the table; the lock is held until this goes away.
    bool holdForWriting()
    {
        return db && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    sqlite3* db = nullptr;
};

QStringList namesIn(const QDir& folder, const QString& containing)
{
    QStringList out;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.contains(containing))
            out << name;
    return out;
}

QString tableOf(const QString& journalPath)
{
    return journalPath.left(journalPath.size() - JournalSuffix.size());
}

} // namespace

bool isHotJournal(const QString& journalPath)
{
    QFile f(journalPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    return f.read(8) == magic;
}

Settled settleJournals(const QString& folder)
{
    Settled settled;
    const QDir dir(folder);
    const auto journals = [&] {
        QStringList out;
        for (const QString& name : namesIn(dir, JournalSuffix))
            if (name.endsWith(JournalSuffix) && QFileInfo(dir.filePath(tableOf(name))).isFile())
                out << name;
        return out;
    };
    for (const QString& name : journals())
        if (isHotJournal(dir.filePath(name)))
            Handle(dir.filePath(tableOf(name))).read();

    for (const QString& name : namesIn(dir, SuperMark)) {
        const QString super = dir.filePath(name);
        if (name.endsWith(JournalSuffix) || !QFileInfo(super).isFile())
            continue;
        QFile f(super);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The journals of the commit, each a path ended by a zero byte.
        QStringList children;
        for (const QByteArray& child : f.readAll().split('\0'))
            if (!child.isEmpty())
                children << QFile::decodeName(child);
        f.close();
        // The commit's tables, the one it is named after first: while any is held for writing,
        // the commit may still be under way.
        QStringList tables{dir.filePath(name.left(name.indexOf(SuperMark)))};
        for (const QString& child : children)
            if (child.endsWith(JournalSuffix))
                tables << tableOf(child);
        for (QString& table : tables)
            table = QFileInfo(table).canonicalFilePath(); // empty when there is no such table
        tables.removeDuplicates();
        tables.removeAll(QString());
        std::vector<std::unique_ptr<Handle>> held;
        bool free = true;
        for (const QString& table : tables) {
            held.push_back(std::make_unique<Handle>(table));
            free = free && held.back()->holdForWriting();
        }
        if (!free || !QFileInfo(super).isFile())
            continue;
        // Only the rollback of a hot journal reads the super-journal it names; a journal killed
        // before its header was synced never changed its table and is not hot.
        const QByteArray ownName = QFile::encodeName(name);
        bool named = false;
        for (const QString& child : children) {
            QFile journal(child);
            named = named || (isHotJournal(child) && journal.open(QIODevice::ReadOnly) &&
                              journal.readAll().contains(ownName));
        }
        if (!named && QFile::remove(super))
            settled.removedSuperJournals << name;
    }

    for (const QString& name : journals())
        if (isHotJournal(dir.filePath(name)))
            settled.hotTables << tableOf(name);
    return settled;
}

} // namespace tablejournals
