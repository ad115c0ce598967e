/*
 * Copies a table through SQLite's backup API into a ".part" file and renames that to the target
 * name. Target owns the new file and its handle: until keep() is called, its destructor closes the
 * handle and deletes the file, so a throw on the way leaves no partial copy. The order at the end
 * matters: close, remove the old target, rename, keep.
 */
#include "table_copy.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "errors.h"
#include "sqlite_connection.h"

namespace tablecopy {

namespace {

class Target
{
  public:
    explicit Target(const QString& path) : path(path)
    {
        // SQLITE_OPEN_CREATE opens a file that is already there, so a part file left by an
        // interrupted copy has to go first.
        QFile::remove(path);
        const QByteArray p = path.toUtf8();
        if (sqlite3_open_v2(p.constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // The message lives in the handle and is read before close(). A constructor that
            // throws gets no destructor call, so the cleanup is done here.
            const QString why = handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString();
            close();
            QFile::remove(path);
            throw EDatabaseError(QStringLiteral("Cannot create %1: %2").arg(QDir::toNativeSeparators(path), why));
        }
        sqlite3_busy_timeout(handle, SqliteConnection::busyTimeout());
    }
    ~Target()
    {
        close();
        if (!kept)
            QFile::remove(path);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    sqlite3* db() const { return handle; }
    void close()
    {
        if (handle)
            sqlite3_close_v2(handle);
        handle = nullptr;
    }
    void keep() { kept = true; }

  private:
    QString path;
    sqlite3* handle = nullptr;
    bool kept = false;
};

} // namespace

void copyTableFile(const QString& source, const QString& target)
{
    const auto from = SqliteConnection::openFile(source);
    const QString part = target + QStringLiteral(".part");
    {
        Target to(part);
        sqlite3_backup* backup = sqlite3_backup_init(to.db(), "main", from->db(), "main");
        if (!backup)
            throw EDatabaseError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                             QString::fromUtf8(sqlite3_errmsg(to.db()))));
        // All pages in one step, so that the source's read lock covers the whole copy.
        int rc = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        // The low byte is the primary result code: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
        // SQLITE_BUSY.
        if (rc != SQLITE_DONE) {
            // The busy timeout applies to the source's lock; the target is our own new file.
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED || (rc & 0xff) == SQLITE_NOTADB ||
                (rc & 0xff) == SQLITE_CORRUPT)
                from->raiseFor(rc, QString());
            throw EDatabaseError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target),
                                                             QString::fromUtf8(sqlite3_errstr(rc))));
        }
        to.close();
        // QFile::rename does not overwrite an existing file.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw EDatabaseError(QStringLiteral("Cannot replace %1").arg(QDir::toNativeSeparators(target)));
        if (!QFile::rename(part, target))
            throw EDatabaseError(QStringLiteral("Cannot write %1").arg(QDir::toNativeSeparators(target)));
        to.keep();
    }
}

} // namespace tablecopy
