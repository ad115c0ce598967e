#pragma once
#include <functional>
#include <optional>
#include <stdexcept>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace archive {

// An archive that cannot be written, read or extracted. The message names the archive,
// file or entry concerned and may be shown to the user as it stands.
struct ArchiveError : std::runtime_error
{
    explicit ArchiveError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct ArchiveEntry
{
    QString name; // as stored, "/" or "\" between folders
    bool isFolder = false;
    qint64 size = 0;
    qint64 compressedSize = 0;
    QDateTime modified;
};

enum class ExistingFiles { Replace, Keep };

// Writes a ZIP archive of `folder` with every file and folder below it, at the fastest
// compression. Entry names are the paths relative to `baseFolder`, which must hold
// `folder` (or be it). The archive replaces `archivePath` whole or not at all.
void createArchive(const QString& archivePath, const QString& folder, const QString& baseFolder);

// The entries in stored order.
QList<ArchiveEntry> listArchive(const QString& archivePath);

using EntryProgress = std::function<void(const QString& name, int done, int total)>;
// Bytes written so far of all the entries, and the archive's unpacked size.
using ByteProgress = std::function<void(qint64 written, qint64 total)>;
// The bytes free on the volume of `folder`.
using FreeSpace = std::function<qint64(const QString& folder)>;

struct ExtractOptions
{
    ExistingFiles existing = ExistingFiles::Replace;
    // Stored folder names, compared without regard to case: only that folder's contents are
    // extracted, the folder itself left off the path; any entry elsewhere refuses the archive.
    QStringList entryFolder;
    // Existing files and folders are found without regard to case and take the archive's
    // spelling; two entries whose names differ only in case refuse the archive.
    bool ignoreCase = false;
    // Hears of each entry before it is written: its name, its place from 1 and the number of entries.
    EntryProgress onEntry;
    // Hears of the bytes written, also within an entry.
    ByteProgress onBytes;
    // The volume's free space when empty.
    FreeSpace freeSpace;
};

// Extracts every entry below `targetFolder`, making missing folders; a name written with
// "\" gives folders too. The whole archive is checked before anything is written: an entry
// that would land outside the target (absolute, drive letter, "..") or is a symbolic link or
// encrypted refuses the archive, naming the entry; so does a symbolic link already in the
// target (or the target itself) on an entry's way, an unpacked size above the free space, one
// entry twice, and the `entryFolder` spelled two ways. No entry is unpacked past the size it
// declares: one that inflates further refuses the archive.
// The extraction is whole or nothing: the entries are unpacked and checked in a hidden folder
// beside the target, and only when all are read whole are they renamed into place. Should that
// fail midway, the files already replaced are put back. Existing files are replaced or kept as
// `existing` says.
void extractArchive(const QString& archivePath, const QString& targetFolder, const ExtractOptions& options);
void extractArchive(const QString& archivePath, const QString& targetFolder, ExistingFiles existing,
                    const QStringList& entryFolder = {}, const EntryProgress& onEntry = {});

// The folders and file name an entry name gives below the target, or nothing when it
// would land outside it.
std::optional<QStringList> entryPathParts(const QString& name);

} // namespace archive
