#include "table_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "errors.h"
#include "file_lookup.h"
#include "folder_access.h"

namespace sys {

namespace {

std::function<bool(const QString&)>& openCheck()
{
    static std::function<bool(const QString&)> check;
    return check;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void refuseIfOpen(const QString& path)
{
    if (path.isEmpty() || !openCheck())
        return;
    const QString abs = QFileInfo(path).absoluteFilePath();
    if (openCheck()(abs))
        throw SysError(QStringLiteral("Table is open: %1").arg(native(abs)));
}

bool isDbSuffix(const QString& suffix)
{
    return suffix.compare(QLatin1String("DB"), Qt::CaseInsensitive) == 0;
}

QString withDbSuffix(const QString& name)
{
    QString n = name;
    n.replace('\\', '/');
    return n.section('/', -1).contains('.') ? name : name + QStringLiteral(".DB");
}

// SQLite would roll a leftover journal of the old file into the new one, so it goes first.
void removeSqliteLeftovers(const QString& dbPath)
{
    const QFileInfo info(dbPath);
    for (const char* tail : {"-journal", "-wal", "-shm"}) {
        const QString found = findNoCase(info.path(), info.fileName() + QLatin1String(tail));
        if (!found.isEmpty() && !QFile::remove(found))
            throw SysError(QStringLiteral("Unable to delete %1").arg(native(found)));
    }
}

// Copies through a temporary file in the destination's folder. Returns the error, or an
// empty string when done.
QString copyWhole(const QString& src, const QString& dst, bool isTable)
{
    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("Unable to read %1: %2").arg(native(src), in.errorString());
    const QString folder = QFileInfo(dst).absolutePath();
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("Unable to write to %1: the folder %2 does not exist")
            .arg(native(dst), native(folder));
    QSaveFile out(dst);
    if (!out.open(QIODevice::WriteOnly))
        return QStringLiteral("Unable to write to %1: %2").arg(native(dst), out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return QStringLiteral("Unable to read %1: %2").arg(native(src), in.errorString());
        if (out.write(chunk) != chunk.size())
            return QStringLiteral("Unable to write to %1: %2").arg(native(dst), out.errorString());
    }
    if (isTable) {
        try {
            removeSqliteLeftovers(dst);
        } catch (const SysError& e) {
            return e.message();
        }
    }
    if (!out.commit())
        return QStringLiteral("Unable to write to %1: %2").arg(native(dst), out.errorString());
    if (isTable)
        shareLikeFolder(dst);
    return QString();
}

bool samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

void setOpenTableCheck(std::function<bool(const QString& absPath)> check)
{
    openCheck() = std::move(check);
}

namespace TableFiles {

bool isCompanionSuffix(const QString& suffix)
{
    const QString s = suffix.toUpper();
    if (s == QLatin1String("PX") || s == QLatin1String("MB") || s == QLatin1String("VAL"))
        return true;
    if (s.size() < 3 || !(s.startsWith(QLatin1String("XG")) || s.startsWith(QLatin1String("YG"))))
        return false;
    for (qsizetype i = 2; i < s.size(); ++i) {
        if (!s.at(i).isDigit() && !(s.at(i) >= 'A' && s.at(i) <= 'Z'))
            return false;
    }
    return true;
}

QString resolveTable(const QString& folder, const QString& name)
{
    return resolveNoCase(folder, withDbSuffix(name));
}

bool tableExists(const QString& folder, const QString& base)
{
    return !findNoCase(folder, withDbSuffix(base)).isEmpty();
}

bool memberExists(const QString& path)
{
    const QFileInfo info(joinPath(QString(), path));
    if (isCompanionSuffix(info.suffix()))
        return !findNoCase(info.path(), info.completeBaseName() + QStringLiteral(".DB")).isEmpty();
    return !findNoCase(QString(), path).isEmpty();
}

void copyFamily(const QString& srcDir, const QString& srcBase, const QString& dstDir, const QString& dstBase)
{
    const QString src = findNoCase(srcDir, withDbSuffix(srcBase));
    if (src.isEmpty())
        throw SysError(
            QStringLiteral("Table not found: %1").arg(native(joinPath(srcDir, withDbSuffix(srcBase)))));
    const QString dst = resolveTable(dstDir, dstBase);
    refuseIfOpen(src);
    refuseIfOpen(dst);
    if (samePath(src, dst))
        return;
    const QString error = copyWhole(src, dst, true);
    if (!error.isEmpty())
        throw SysError(error);
}

bool deleteFamily(const QString& dir, const QString& base)
{
    QString name = QFileInfo(joinPath(dir, base)).fileName();
    const QString folder = findNoCase(QString(), QFileInfo(joinPath(dir, base)).path());
    if (name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
        name.chop(3);
    if (folder.isEmpty() || name.isEmpty())
        return false;

    const QString db = findNoCase(folder, name + QStringLiteral(".DB"));
    refuseIfOpen(db);
    auto remove = [](const QString& path) {
        if (!QFile::remove(path))
            throw SysError(QStringLiteral("Unable to delete %1").arg(native(path)));
    };
    // The table first: if it cannot go, its journal and companions stay with it.
    if (!db.isEmpty()) {
        remove(db);
        removeSqliteLeftovers(db);
    }
    const QString stem = name + QLatin1Char('.');
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (!entry.startsWith(stem, Qt::CaseInsensitive))
            continue;
        const QString suffix = entry.mid(stem.size());
        if (isDbSuffix(suffix) || isCompanionSuffix(suffix))
            remove(QDir(folder).filePath(entry));
    }
    return !db.isEmpty();
}

CopyResult copyMember(const QString& srcPath, const QString& dstPath)
{
    const QFileInfo srcInfo(joinPath(QString(), srcPath));
    if (isCompanionSuffix(srcInfo.suffix())) {
        const bool table =
            !findNoCase(srcInfo.path(), srcInfo.completeBaseName() + QStringLiteral(".DB")).isEmpty();
        if (table)
            return {CopyResult::Companion, QString()};
        return {CopyResult::SourceMissing,
                QStringLiteral("File not found: %1").arg(native(srcInfo.filePath()))};
    }
    const QString src = findNoCase(QString(), srcPath);
    if (src.isEmpty())
        return {CopyResult::SourceMissing,
                QStringLiteral("File not found: %1").arg(native(srcInfo.filePath()))};
    const QString dst = resolveNoCase(QString(), dstPath);
    refuseIfOpen(src);
    refuseIfOpen(dst);
    if (samePath(src, dst))
        return {CopyResult::Copied, QString()};
    const QString error = copyWhole(src, dst, isDbSuffix(srcInfo.suffix()));
    if (!error.isEmpty())
        return {CopyResult::Failed, error};
    return {CopyResult::Copied, QString()};
}

} // namespace TableFiles
} // namespace sys
