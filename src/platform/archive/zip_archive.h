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

// Extracts every entry below `targetFolder`, making missing folders; a name written with
// "\" gives folders too. Before anything is written the whole archive is checked: an entry
// that would land outside the target (absolute, drive letter, "..") or is a symbolic link
// or encrypted refuses the archive, naming the entry. Each file is written whole or not at
// all; existing files are replaced or kept as `existing` says.
// With `entryFolder` (stored folder names, compared without regard to case) only that folder's
// contents are extracted, the folder itself left off the path; any entry elsewhere refuses the
// archive, naming the entry. `onEntry`, when given, hears of each entry before it is written:
// its name, its place from 1 and the number of entries.
using EntryProgress = std::function<void(const QString& name, int done, int total)>;
void extractArchive(const QString& archivePath, const QString& targetFolder, ExistingFiles existing,
                    const QStringList& entryFolder = {}, const EntryProgress& onEntry = {});

// The folders and file name an entry name gives below the target, or nothing when it
// would land outside it.
std::optional<QStringList> entryPathParts(const QString& name);

} // namespace archive
