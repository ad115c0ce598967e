#pragma once
#include "platform/archive/zip_archive.h"
#include <functional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;

namespace sys {
class SecretStore;
}

// The backup wizard's work: archives of payroll folders with their older generations,
// "SendData.inf", the places to back up to, the restore and the mail to support.
namespace backup {

// In the data folder: [Places] lists further places to back up to, one value a key.
inline const QString PlacesIni = QStringLiteral("Backup.ini");
inline const QString PlacesSection = QStringLiteral("Places");
inline constexpr int Generations = 8;

// Before the archive of a payroll folder: what a commit killed midway left is settled (hot
// journals rolled back, a super-journal no hot journal names removed). A table that still has a
// hot journal (another program is changing it) refuses the archive: ArchiveError names it.
void settleBeforeArchive(const QString& payrollFolder);

// One step of making room for a new archive: `to` empty means delete.
struct Rename
{
    QString from;
    QString to;
    bool operator==(const Rename&) const = default;
};

// The renames (file names in `existing`'s spelling, found without regard to case) that keep
// eight older generations n + "_1.ZIP" (newest) .. n + "_8.ZIP" before a new n + ".ZIP" is
// made; nothing when n + ".ZIP" does not exist yet. A gap stops the shift: generations above
// the first missing one stay.
QList<Rename> generationShifts(const QString& payroll, const QStringList& existing);

// Carries out generationShifts in `folder` and renames `newArchive` (written whole in that
// folder) to payroll + ".ZIP", as one step: when a rename fails, the ones done are undone, the
// oldest generation, kept aside until the end, is back, and sys::SysError names the rename.
void shiftGenerations(const QString& folder, const QString& payroll, const QString& newArchive);

// "SendData.inf" in `dataFolder`: "ZIP" + the archive's full path, one line.
void writeSendData(const QString& dataFolder, const QString& archivePath);

struct FolderEntry
{
    QString name;
    QDateTime modified;
};

// The subfolders of `folder` whose names hold no ".", in name order.
QList<FolderEntry> payrollFolders(const QString& folder);

// The files of `place` ending in ".ZIP" in any case, in name order.
QList<FolderEntry> archivesIn(const QString& place);

// The places other than the installation folder: the roots of mounted volumes that are
// writable and lie below /media, /mnt or /run/media (removable and mounted drives), then the
// existing folders named in "Backup.ini" [Places], each once.
QStringList mountedPlaces();
QStringList configuredPlaces(const QString& dataFolder);
QStringList otherPlaces(const QString& dataFolder);

struct Setup
{
    QString dataFolder; // the archives and "SendData.inf" of the installation folder
    QString payrollFolder;     // where the payroll folders lie (ProgramFolder)
    QString rootFolder;        // the stored paths start below it (the drive root)
    QString place;             // a chosen drive; empty for the installation folder
};

struct Outcome
{
    bool failed = false;  // some archive was not made or restored
    QString lastArchive;  // the last archive this run made
};

// Backs up each payroll in turn; `busy` runs before and after each archive (the cursor).
// In the installation folder each archive is written under a hidden name first and the
// generations move up only once it is whole. An archiver error shows "Exception: " + its text,
// leaves the archives as they were and the run goes on; a generation that cannot be renamed
// ends the run. Ends with "Backup complete" or "Backup failed".
Outcome backupPayrolls(const Setup& setup, const QStringList& payrolls, Dialogs& dialogs,
                       const std::function<void(bool)>& busy = {});

// The stored folder of the payroll an archive holds: the shallowest folder holding a file
// (or stored as a folder of its own), so archives whose paths start at the drive root work too.
// Throws archive::ArchiveError when the archive holds no such folder.
QStringList payrollFolderIn(const QString& archivePath);

// What a restore reports as it goes, and the free space it counts on (the volume's when empty).
struct RestoreHooks
{
    archive::EntryProgress onEntry;
    archive::ByteProgress onBytes;
    archive::FreeSpace freeSpace;
};

// Extracts the archive's payroll folder into programFolder + its name (in the existing
// spelling), wherever the archive was made (paths from the drive root included), replacing
// files; names on disk are matched without regard to case and take the archive's spelling.
// Whole or nothing: an archive whose payroll folder is not a name a new payroll may have, that
// holds two spellings of one name, an entry outside that folder or one that is damaged, that
// would write through a link or needs more than the free space leaves every file as it was.
// Returns the folder written.
QString restoreArchive(const QString& archivePath, const QString& programFolder,
                       const RestoreHooks& hooks = {});

// Restores each archive of `place` into `programFolder` in turn, "Exception: " + the error for
// one that fails; ends with "Restore completed" or "Restore failed".
Outcome restoreArchives(const QString& place, const QStringList& archives, const QString& programFolder,
                        Dialogs& dialogs, const RestoreHooks& hooks = {});

enum class MailResult { NoMethod, Sent, NotSent };

// Mails `attachment` to the support desk with the program's mail settings. NoMethod after
// "Please select an email Method in Company Information,"; NotSent after "Didnt send.".
MailResult mailBackup(const QString& dataFolder, const QString& sender, const QString& description,
                      const QString& attachment, const sys::SecretStore& secrets, Dialogs& dialogs);

} // namespace backup
