#include "zip_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace archive {

namespace {

struct ZipDiscard
{
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

struct ZipFileClose
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

ZipHandle openForReading(const QString& archivePath)
{
    if (!QFileInfo(archivePath).isFile())
        throw ArchiveError(QStringLiteral("The archive \"%1\" does not exist.").arg(archivePath));
    int code = 0;
    ZipHandle za(zip_open(nativePath(archivePath).constData(), ZIP_RDONLY, &code));
    if (!za)
        throw ArchiveError(
            QStringLiteral("The archive \"%1\" cannot be read: %2").arg(archivePath, zipErrorText(code)));
    return za;
}

// Unix type and permission bits in the high half, the DOS folder bit in the low byte.
zip_uint32_t externalAttributes(const QString& path, bool folder)
{
    struct stat st
    {
    };
    const mode_t perms =
        ::stat(nativePath(path).constData(), &st) == 0 ? (st.st_mode & 07777) : (folder ? 0755 : 0644);
    const zip_uint32_t mode = (folder ? S_IFDIR : S_IFREG) | perms;
    return (mode << 16) | (folder ? 0x10 : 0);
}

bool isSymbolicLink(zip_t* za, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0)
        return false;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// An archive with no entries at all, which libzip declines to write.
void writeEmptyArchive(const QString& archivePath)
{
    QSaveFile file(archivePath);
    QByteArray end("PK\x05\x06", 4);
    end.append(18, '\0');
    if (!file.open(QIODevice::WriteOnly) || file.write(end) != end.size() || !file.commit())
        throw ArchiveError(
            QStringLiteral("The archive \"%1\" cannot be written: %2").arg(archivePath, file.errorString()));
}

struct PlannedEntry
{
    zip_uint64_t index;
    QString name;
    QString path;
    bool folder;
    QDateTime modified;
};

} // namespace

std::optional<QStringList> entryPathParts(const QString& name)
{
    QString n = name;
    n.replace('\\', '/');
    if (n.startsWith('/'))
        return std::nullopt;
    if (n.size() >= 2 && n.at(1) == ':' && n.at(0).unicode() < 128 && n.at(0).isLetter())
        return std::nullopt;
    QStringList parts;
    for (const QString& part : n.split('/', Qt::SkipEmptyParts)) {
        if (part == "..")
            return std::nullopt;
        if (part != ".")
            parts << part;
    }
    return parts;
}

void createArchive(const QString& archivePath, const QString& folder, const QString& baseFolder)
{
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        throw ArchiveError(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    const QDir base(QDir::cleanPath(QFileInfo(baseFolder).absoluteFilePath()));
    const QString root = QDir::cleanPath(folderInfo.absoluteFilePath());
    const QString rootName = base.relativeFilePath(root);
    if (rootName.startsWith("..") || QDir::isAbsolutePath(rootName))
        throw ArchiveError(
            QStringLiteral("The folder \"%1\" does not lie in \"%2\".").arg(folder, baseFolder));
    const QString self = QDir::cleanPath(QFileInfo(archivePath).absoluteFilePath());

    QStringList paths;
    if (rootName != ".")
        paths << root;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != self)
            paths << path;
    }
    std::sort(paths.begin(), paths.end());
    if (paths.isEmpty()) {
        writeEmptyArchive(archivePath);
        return;
    }

    int code = 0;
    ZipHandle za(zip_open(nativePath(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za)
        throw ArchiveError(
            QStringLiteral("The archive \"%1\" cannot be created: %2").arg(archivePath, zipErrorText(code)));
    const auto fail = [&](const QString& what) {
        return ArchiveError(QStringLiteral("The archive \"%1\" was not written: %2").arg(archivePath, what));
    };
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QByteArray name = base.relativeFilePath(path).toUtf8();
        zip_int64_t index = -1;
        if (info.isDir()) {
            index = zip_dir_add(za.get(), name.constData(), ZIP_FL_ENC_UTF_8);
            if (index >= 0)
                zip_file_set_mtime(za.get(), static_cast<zip_uint64_t>(index),
                                   static_cast<time_t>(info.lastModified().toSecsSinceEpoch()), 0);
        } else {
            if (!info.isFile() || !info.isReadable())
                throw fail(QStringLiteral("the file \"%1\" cannot be read.").arg(path));
            zip_source_t* source = zip_source_file(za.get(), nativePath(path).constData(), 0, -1);
            if (source) {
                index = zip_file_add(za.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                if (index < 0)
                    zip_source_free(source);
            }
            if (index >= 0)
                zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
        }
        if (index < 0)
            throw fail(QStringLiteral("\"%1\": %2").arg(path, QString::fromUtf8(zip_strerror(za.get()))));
        zip_file_set_external_attributes(za.get(), static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         externalAttributes(path, info.isDir()));
    }
    // libzip writes a temporary file beside the archive and renames it at the end.
    if (zip_close(za.get()) != 0)
        throw fail(QString::fromUtf8(zip_strerror(za.get())));
    za.release();
}

QList<ArchiveEntry> listArchive(const QString& archivePath)
{
    ZipHandle za = openForReading(archivePath);
    QList<ArchiveEntry> entries;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw ArchiveError(QStringLiteral("The archive \"%1\" cannot be read: %2")
                                   .arg(archivePath, QString::fromUtf8(zip_strerror(za.get()))));
        ArchiveEntry e;
        e.name = QString::fromUtf8(st.name);
        e.isFolder = e.name.endsWith('/') || e.name.endsWith('\\');
        e.size = static_cast<qint64>(st.size);
        e.compressedSize = static_cast<qint64>(st.comp_size);
        e.modified = QDateTime::fromSecsSinceEpoch(st.mtime);
        entries << e;
    }
    return entries;
}

void extractArchive(const QString& archivePath, const QString& targetFolder, ExistingFiles existing,
                    const QStringList& entryFolder, const EntryProgress& onEntry)
{
    ZipHandle za = openForReading(archivePath);
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    const auto refuse = [&](const QString& name, const QString& why) {
        return ArchiveError(QStringLiteral("The archive \"%1\" was not extracted: its entry \"%2\" %3")
                                .arg(archivePath, name, why));
    };

    // Everything is checked before the first byte is written.
    QList<PlannedEntry> plan;
    QSet<QString> files;
    QSet<QString> folders;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(za.get(), index, 0, &st) != 0)
            throw ArchiveError(QStringLiteral("The archive \"%1\" cannot be read: %2")
                                   .arg(archivePath, QString::fromUtf8(zip_strerror(za.get()))));
        const QString name = QString::fromUtf8(st.name);
        std::optional<QStringList> parts = entryPathParts(name);
        if (!parts)
            throw refuse(name, QStringLiteral("would be written outside \"%1\".").arg(target));
        if (!entryFolder.isEmpty()) {
            bool inside = parts->size() >= entryFolder.size();
            for (qsizetype k = 0; inside && k < entryFolder.size(); ++k)
                inside = parts->at(k).compare(entryFolder.at(k), Qt::CaseInsensitive) == 0;
            if (!inside)
                throw refuse(name, QStringLiteral("lies outside \"%1\".").arg(entryFolder.join('/')));
            parts = parts->mid(entryFolder.size());
        }
        if (isSymbolicLink(za.get(), index))
            throw refuse(name, QStringLiteral("is a symbolic link."));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw refuse(name, QStringLiteral("is protected by a password."));
        if (parts->isEmpty())
            continue;
        const bool folder = name.endsWith('/') || name.endsWith('\\');
        QString path = target;
        for (qsizetype k = 0; k < parts->size(); ++k) {
            path += '/' + parts->at(k);
            const bool last = k == parts->size() - 1;
            const QFileInfo info(path);
            if (last && !folder) {
                if (info.isDir() || folders.contains(path))
                    throw refuse(name, QStringLiteral("is a file, but \"%1\" is a folder.").arg(path));
                files.insert(path);
            } else {
                if ((info.exists() && !info.isDir()) || files.contains(path))
                    throw refuse(name, QStringLiteral("needs the folder \"%1\", which is a file.").arg(path));
                folders.insert(path);
            }
        }
        plan << PlannedEntry{index, name, path, folder, QDateTime::fromSecsSinceEpoch(st.mtime)};
    }

    int done = 0;
    for (const PlannedEntry& e : plan) {
        if (onEntry)
            onEntry(e.name, ++done, int(plan.size()));
        const QString folder = e.folder ? e.path : QFileInfo(e.path).path();
        if (!QDir().mkpath(folder))
            throw ArchiveError(QStringLiteral("The folder \"%1\" cannot be made.").arg(folder));
        if (e.folder || (existing == ExistingFiles::Keep && QFileInfo::exists(e.path)))
            continue;
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(za.get(), e.index, 0));
        if (!in)
            throw ArchiveError(QStringLiteral("The entry \"%1\" of the archive \"%2\" cannot be read: %3")
                                   .arg(e.name, archivePath, QString::fromUtf8(zip_strerror(za.get()))));
        QSaveFile out(e.path);
        if (!out.open(QIODevice::WriteOnly))
            throw ArchiveError(
                QStringLiteral("The file \"%1\" cannot be written: %2").arg(e.path, out.errorString()));
        char buffer[65536];
        zip_int64_t n = 0;
        while ((n = zip_fread(in.get(), buffer, sizeof buffer)) > 0)
            if (out.write(buffer, n) != n)
                throw ArchiveError(
                    QStringLiteral("The file \"%1\" cannot be written: %2").arg(e.path, out.errorString()));
        if (n < 0) // a damaged entry, caught by its checksum at the latest
            throw ArchiveError(QStringLiteral("The entry \"%1\" of the archive \"%2\" cannot be read: %3")
                                   .arg(e.name, archivePath, QString::fromUtf8(zip_file_strerror(in.get()))));
        out.flush();
        out.setFileTime(e.modified, QFileDevice::FileModificationTime);
        if (!out.commit())
            throw ArchiveError(
                QStringLiteral("The file \"%1\" cannot be written: %2").arg(e.path, out.errorString()));
    }
}

} // namespace archive
