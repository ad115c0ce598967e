/*
 * Lists the table files of a folder and of the folders directly below it, and checks each through
 * its own SQLite connection. A file with problems has its indexes rebuilt and is checked again, so
 * the second check decides whether it counts as repaired. The result texts become report lines,
 * and the counts make up the summary.
 */
#include "table_repair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

struct Db
{
    sqlite3* handle = nullptr;
    // Closing null does nothing, and a failed open may still leave a handle to close. Statements
    // must be finalized before this runs, or sqlite3_close refuses.
    ~Db() { sqlite3_close(handle); }
};

// The problems the integrity check finds; empty when the file is sound.
QStringList problems(sqlite3* db, QString* error)
{
    QStringList found;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return {*error};
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        if (line != QLatin1String("ok"))
            found << line;
    }
    // A check that breaks off counts as a problem, so an unreadable file never passes as sound.
    if (rc != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        found << *error;
    }
    sqlite3_finalize(st);
    return found;
}

// All four tables must be there. A file that is no database fails at the prepare, since opening it
// does not yet read its contents.
bool isOurTable(sqlite3* db)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT count(*) FROM sqlite_master WHERE type='table' AND name IN "
                           "('t', '_fields', '_indexes', '_meta')",
                           -1, &st, nullptr) != SQLITE_OK)
        return false;
    const bool ours = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 4;
    sqlite3_finalize(st);
    return ours;
}

QString checkTable(const QString& path, bool* sound)
{
    *sound = false;
    Db db;
    // Without the create flag, a file that has vanished since the listing is not made anew as an
    // empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db.handle, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("cannot be opened: ") + QString::fromUtf8(sqlite3_errmsg(db.handle));
    sqlite3_busy_timeout(db.handle, 5000);
    if (!isOurTable(db.handle))
        return QStringLiteral("not a table file");
    QString error;
    const QStringList before = problems(db.handle, &error);
    if (before.isEmpty()) {
        *sound = true;
        return QStringLiteral("ok");
    }
    char* message = nullptr;
    // REINDEX builds the indexes again from the rows, so it cannot mend damage in the rows
    // themselves.
    if (sqlite3_exec(db.handle, "REINDEX", nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        return QStringLiteral("damaged (%1), indexes not rebuilt: %2").arg(before.first(), why);
    }
    const QStringList after = problems(db.handle, &error);
    if (!after.isEmpty())
        return QStringLiteral("damaged (%1), still damaged after rebuilding the indexes: %2")
            .arg(before.first(), after.first());
    *sound = true;
    return QStringLiteral("damaged (%1), indexes rebuilt").arg(before.first());
}

} // namespace

QStringList repairTables(const QString& folder, bool* clean)
{
    const QDir root(folder);
    QStringList folders{root.absolutePath()};
    for (const QFileInfo& fi : root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!fi.fileName().startsWith(QLatin1Char('.')))
            folders << fi.absoluteFilePath();
    QStringList report;
    int checked = 0, repaired = 0, bad = 0;
    for (const QString& f : folders) {
        for (const QFileInfo& fi : QDir(f).entryInfoList(QDir::Files, QDir::Name)) {
            if (fi.fileName().startsWith(QLatin1Char('.')) ||
                !fi.fileName().endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
                continue;
            bool sound = false;
            const QString result = checkTable(fi.absoluteFilePath(), &sound);
            ++checked;
            // Files that cannot be opened or are no tables also count as bad. A sound file whose
            // result is not "ok" was repaired.
            if (!sound)
                ++bad;
            else if (result != QLatin1String("ok"))
                ++repaired;
            report << QDir::toNativeSeparators(root.relativeFilePath(fi.absoluteFilePath())) + QStringLiteral(": ") +
                          result;
        }
    }
    report << QStringLiteral("%1 tables checked, %2 repaired, %3 still damaged").arg(checked).arg(repaired).arg(bad);
    // With no table files at all, bad stays 0 and the folder counts as clean.
    if (clean)
        *clean = bad == 0;
    return report;
}
