#include "zip_archive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <memory>

#include <zip.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>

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
    QStringList parts; // below the target
    bool folder;
    bool write; // false for a file kept as it is
    QDateTime modified;
    qint64 size; // as the archive declares it
};

// The name of the entry in `folder` that `name` stands for: the exact spelling first, then,
// when `ignoreCase`, any other; empty when there is none. A dangling link counts as an entry.
QString existingName(const QString& folder, const QString& name, bool ignoreCase)
{
    const QFileInfo exact(folder + '/' + name);
    if (exact.exists() || exact.isSymLink())
        return name;
    if (!ignoreCase)
        return {};
    for (const QString& e :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    return {};
}

// A rename on one volume: never a copy, never over another entry.
bool renameEntry(const QString& from, const QString& to)
{
    struct stat source
    {
    };
    struct stat existing
    {
    };
    if (::lstat(nativePath(from).constData(), &source) != 0)
        return false;
    // The same entry again is a change of spelling on a volume that ignores case.
    if (::lstat(nativePath(to).constData(), &existing) == 0 &&
        (existing.st_dev != source.st_dev || existing.st_ino != source.st_ino))
        return false;
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

// The renames and folders of putting files in place, undone in reverse order on failure.
class PlacementJournal
{
  public:
    void madeFolder(const QString& path) { steps.append({QString(), path}); }
    void renamed(const QString& from, const QString& to) { steps.append({from, to}); }
    // True when everything was put back.
    bool undo()
    {
        bool whole = true;
        for (auto it = steps.crbegin(); it != steps.crend(); ++it)
            whole = (it->from.isEmpty() ? QDir().rmdir(it->to) : renameEntry(it->to, it->from)) && whole;
        steps.clear();
        return whole;
    }

  private:
    struct Step
    {
        QString from; // empty: a folder made
        QString to;
    };
    QList<Step> steps;
};

qint64 volumeFreeSpace(const QString& folder)
{
    return QStorageInfo(folder).bytesAvailable();
}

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
    ExtractOptions options;
    options.existing = existing;
    options.entryFolder = entryFolder;
    options.onEntry = onEntry;
    extractArchive(archivePath, targetFolder, options);
}

void extractArchive(const QString& archivePath, const QString& targetFolder, const ExtractOptions& options)
{
    ZipHandle za = openForReading(archivePath);
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    const bool ignoreCase = options.ignoreCase;
    const auto refuse = [&](const QString& name, const QString& why) {
        return ArchiveError(QStringLiteral("The archive \"%1\" was not extracted: its entry \"%2\" %3")
                                .arg(archivePath, name, why));
    };
    const auto refuseLink = [&](const QString& name, const QString& link) {
        return refuse(name, QStringLiteral("would be written through the symbolic link \"%1\".").arg(link));
    };

    // Everything is checked before the first byte is written.
    const QFileInfo targetInfo(target);
    const bool targetExists = targetInfo.exists() || targetInfo.isSymLink();
    QList<PlannedEntry> plan;
    QSet<QString> files;
    QSet<QString> folders;
    QHash<QString, std::pair<QString, QString>> spellings; // folded path -> the path and its first entry
    QHash<QString, QString> entryPaths; // the path an entry lands on -> that entry
    QString folderSpelling, folderEntry; // the stored folder as the first entry spells it
    qint64 unpacked = 0;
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
        const QStringList& entryFolder = options.entryFolder;
        if (!entryFolder.isEmpty()) {
            bool inside = parts->size() >= entryFolder.size();
            for (qsizetype k = 0; inside && k < entryFolder.size(); ++k)
                inside = parts->at(k).compare(entryFolder.at(k), Qt::CaseInsensitive) == 0;
            if (!inside)
                throw refuse(name, QStringLiteral("lies outside \"%1\".").arg(entryFolder.join('/')));
            // Two spellings of the folder would be two folders where case counts and one where not.
            const QString spelling = parts->mid(0, entryFolder.size()).join('/');
            if (folderSpelling.isNull()) {
                folderSpelling = spelling;
                folderEntry = name;
            } else if (spelling != folderSpelling) {
                throw refuse(name, QStringLiteral("spells the folder \"%1\", the entry \"%2\" \"%3\".")
                                       .arg(spelling, folderEntry, folderSpelling));
            }
            parts = parts->mid(entryFolder.size());
        }
        if (isSymbolicLink(za.get(), index))
            throw refuse(name, QStringLiteral("is a symbolic link."));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw refuse(name, QStringLiteral("is protected by a password."));
        if (parts->isEmpty())
            continue;
        if (targetInfo.isSymLink())
            throw refuseLink(name, target);
        const bool folder = name.endsWith('/') || name.endsWith('\\');
        // The same file twice: which one would win is up to the order of writing.
        const QString landing = parts->join('/');
        if (const auto twice = entryPaths.constFind(landing); twice != entryPaths.cend())
            throw refuse(name, QStringLiteral("is in the archive twice (also as \"%1\").").arg(twice.value()));
        entryPaths.insert(landing, name);
        QString path = target;
        QString onDisk = targetExists ? target : QString(); // empty once the path leaves the disk
        for (qsizetype k = 0; k < parts->size(); ++k) {
            const QString& part = parts->at(k);
            path += '/' + part;
            if (ignoreCase) {
                // A second spelling would land on the same file where case is ignored.
                const auto seen = spellings.constFind(path.toCaseFolded());
                if (seen == spellings.cend())
                    spellings.insert(path.toCaseFolded(), {path, name});
                else if (seen->first != path)
                    throw refuse(
                        name,
                        QStringLiteral("differs only in case from the entry \"%1\".").arg(seen->second));
            }
            QFileInfo info;
            if (!onDisk.isEmpty()) {
                const QString found = existingName(onDisk, part, ignoreCase);
                onDisk = found.isEmpty() ? QString() : onDisk + '/' + found;
                if (!onDisk.isEmpty()) {
                    info = QFileInfo(onDisk);
                    if (info.isSymLink())
                        throw refuseLink(name, onDisk);
                }
            }
            const bool exists = !onDisk.isEmpty();
            const bool last = k == parts->size() - 1;
            if (last && !folder) {
                if ((exists && info.isDir()) || folders.contains(path))
                    throw refuse(name, QStringLiteral("is a file, but \"%1\" is a folder.").arg(path));
                files.insert(path);
            } else {
                if ((exists && !info.isDir()) || files.contains(path))
                    throw refuse(name, QStringLiteral("needs the folder \"%1\", which is a file.").arg(path));
                folders.insert(path);
            }
        }
        const bool write = !folder && !(options.existing == ExistingFiles::Keep && !onDisk.isEmpty());
        if (write)
            unpacked += static_cast<qint64>(st.size);
        plan << PlannedEntry{index,
                             name,
                             *parts,
                             folder,
                             write,
                             QDateTime::fromSecsSinceEpoch(st.mtime),
                             static_cast<qint64>(st.size)};
    }

    if (plan.isEmpty())
        return;
    // Unpacked beside the target, so the renames into place stay on one volume.
    QString beside = QFileInfo(target).path();
    while (!QFileInfo(beside).isDir() && QFileInfo(beside).path() != beside)
        beside = QFileInfo(beside).path();
    const qint64 free = options.freeSpace ? options.freeSpace(beside) : volumeFreeSpace(beside);
    if (free >= 0 && unpacked > free)
        throw ArchiveError(QStringLiteral("The archive \"%1\" was not extracted: it unpacks to %2 bytes, but "
                                          "only %3 bytes are free in \"%4\".")
                               .arg(archivePath)
                               .arg(unpacked)
                               .arg(free)
                               .arg(beside));

    QTemporaryDir staging(beside + QStringLiteral("/.") + QFileInfo(target).fileName() +
                          QStringLiteral(".unpacking-XXXXXX"));
    const QString fresh = staging.filePath(QStringLiteral("new"));
    const QString replaced = staging.filePath(QStringLiteral("old"));
    if (!staging.isValid() || !QDir().mkdir(fresh) || !QDir().mkdir(replaced))
        throw ArchiveError(
            QStringLiteral(
                "The archive \"%1\" was not extracted: no folder to unpack it in can be made in \"%2\".")
                .arg(archivePath, beside));
    const auto stagedPath = [&](qsizetype p) { return fresh + '/' + QString::number(p); };

    // Each entry is read whole, so its checksum is checked, before any file is touched.
    qint64 written = 0;
    for (qsizetype p = 0; p < plan.size(); ++p) {
        const PlannedEntry& e = plan.at(p);
        if (options.onEntry)
            options.onEntry(e.name, int(p + 1), int(plan.size()));
        if (!e.write)
            continue;
        const QString path = target + '/' + e.parts.join('/');
        const auto unreadable = [&](const char* why) {
            return ArchiveError(QStringLiteral("The entry \"%1\" of the archive \"%2\" cannot be read: %3")
                                    .arg(e.name, archivePath, QString::fromUtf8(why)));
        };
        const auto unwritable = [&](const QString& why) {
            return ArchiveError(QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, why));
        };
        std::unique_ptr<zip_file_t, ZipFileClose> in(zip_fopen_index(za.get(), e.index, 0));
        if (!in)
            throw unreadable(zip_strerror(za.get()));
        QFile out(stagedPath(p));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw unwritable(out.errorString());
        // Never more than the size declared, which the free space was checked against: one
        // byte beyond it refuses the archive.
        char buffer[65536];
        zip_int64_t n = 0;
        qint64 entryBytes = 0;
        const auto oversized = [&] {
            return ArchiveError(QStringLiteral("The archive \"%1\" was not extracted: its entry \"%2\" unpacks to "
                                               "more than the %3 bytes it declares.")
                                    .arg(archivePath, e.name)
                                    .arg(e.size));
        };
        while (true) {
            const qint64 room = std::min<qint64>(qint64(sizeof buffer), e.size - entryBytes + 1);
            n = zip_fread(in.get(), buffer, static_cast<zip_uint64_t>(room));
            if (n <= 0)
                break;
            if (entryBytes + n > e.size)
                throw oversized();
            if (out.write(buffer, n) != n)
                throw unwritable(out.errorString());
            entryBytes += n;
            written += n;
            if (options.onBytes)
                options.onBytes(written, unpacked);
        }
        if (n < 0) // a damaged entry, caught by its checksum at the latest
            throw unreadable(zip_file_strerror(in.get()));
        if (entryBytes != e.size)
            throw unreadable("it is shorter than its declared size");
        if (!out.flush())
            throw unwritable(out.errorString());
        if (::fsync(out.handle()) != 0)
            throw unwritable(QString::fromLocal8Bit(std::strerror(errno)));
        out.setFileTime(e.modified, QFileDevice::FileModificationTime);
        out.close();
    }

    // Everything was read whole: the files go into place by rename, the ones they replace
    // kept aside until the end, so a failure can put the folder back as it was.
    PlacementJournal journal;
    const auto fail = [&](const QString& what) {
        if (journal.undo())
            return ArchiveError(
                QStringLiteral("The archive \"%1\" was not extracted: %2; every file was left as it was.")
                    .arg(archivePath, what));
        staging.setAutoRemove(false);
        return ArchiveError(
            QStringLiteral("The archive \"%1\" was not extracted: %2; not every file could be put back, "
                           "the files replaced are in \"%3\".")
                .arg(archivePath, what, replaced));
    };
    const auto makeFolder = [&](const QString& path) {
        if (!QDir().mkdir(path))
            throw fail(QStringLiteral("the folder \"%1\" cannot be made").arg(path));
        journal.madeFolder(path);
    };
    const auto move = [&](const QString& from, const QString& to, const QString& what) {
        if (!renameEntry(from, to))
            throw fail(what);
        journal.renamed(from, to);
    };
    QStringList missing;
    for (QString f = target; !QFileInfo(f).exists(); f = QFileInfo(f).path())
        missing.prepend(f);
    for (const QString& f : missing)
        makeFolder(f);
    for (qsizetype p = 0; p < plan.size(); ++p) {
        const PlannedEntry& e = plan.at(p);
        QString folder = target;
        const qsizetype folderParts = e.folder ? e.parts.size() : e.parts.size() - 1;
        for (qsizetype k = 0; k < folderParts; ++k) {
            const QString& part = e.parts.at(k);
            const QString wanted = folder + '/' + part;
            const QString found = existingName(folder, part, ignoreCase);
            if (found.isEmpty())
                makeFolder(wanted);
            else if (found != part)
                move(folder + '/' + found, wanted,
                     QStringLiteral("the folder \"%1\" cannot be renamed to \"%2\"")
                         .arg(folder + '/' + found, part));
            folder = wanted;
        }
        if (!e.write)
            continue;
        const QString path = folder + '/' + e.parts.last();
        const QString found = existingName(folder, e.parts.last(), ignoreCase);
        if (!found.isEmpty())
            move(folder + '/' + found, replaced + '/' + QString::number(p),
                 QStringLiteral("the file \"%1\" cannot be set aside").arg(folder + '/' + found));
        move(stagedPath(p), path, QStringLiteral("the file \"%1\" cannot be put in place").arg(path));
    }
}

} // namespace archive
