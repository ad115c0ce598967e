#include "backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "mail/mail_routine.h"
#include "mail/mail_settings.h"
#include "app/payroll_sets.h"
#include "data/send_data.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/table/journal_files.h"
#include "platform/ui/dialogs.h"

namespace backup {

namespace {

QString generationName(const QString& payroll, int k)
{
    return k == 0 ? payroll + QStringLiteral(".ZIP") : payroll + QStringLiteral("_%1.ZIP").arg(k);
}

} // namespace

void settleBeforeArchive(const QString& payrollFolder)
{
    const tablejournals::Settled settled = tablejournals::settleJournals(payrollFolder);
    if (!settled.hotTables.isEmpty())
        throw archive::ArchiveError(
            QStringLiteral("\"%1\" was not backed up: the table \"%2\" is being changed by another program. "
                           "Try again when it is done.")
                .arg(QDir::toNativeSeparators(payrollFolder),
                     QDir::toNativeSeparators(settled.hotTables.join(QStringLiteral("\", \"")))));
}

QList<Rename> generationShifts(const QString& payroll, const QStringList& existing)
{
    const auto found = [&](int k) -> QString {
        const QString name = generationName(payroll, k);
        for (const QString& e : existing)
            if (e.compare(name, Qt::CaseInsensitive) == 0)
                return e;
        return {};
    };
    QList<Rename> steps;
    if (found(0).isEmpty())
        return steps;
    int k = 1;
    while (k < Generations && !found(k).isEmpty())
        ++k;
    if (k == Generations && !found(Generations).isEmpty())
        steps << Rename{found(Generations), QString()};
    for (int g = k - 1; g >= 0; --g)
        steps << Rename{found(g), generationName(payroll, g + 1)};
    return steps;
}

void shiftGenerations(const QString& folder, const QString& payroll, const QString& newArchive)
{
    const QDir dir(folder);
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    QList<std::pair<QString, QString>> done; // renames made, undone in reverse on failure
    const auto undo = [&] {
        for (auto it = done.crbegin(); it != done.crend(); ++it)
            QFile::rename(it->second, it->first);
    };
    const auto move = [&](const QString& from, const QString& to, const QString& toName) {
        if (!QFile::rename(from, to)) { // never over an existing file
            undo();
            throw sys::SysError(
                QStringLiteral("The file \"%1\" cannot be renamed to \"%2\".").arg(native(from), toName));
        }
        done.append({from, to});
    };
    QString dropped; // the oldest generation, deleted only once the new archive is in place
    for (const Rename& r : generationShifts(payroll, dir.entryList(QDir::Files | QDir::Hidden))) {
        const QString from = dir.filePath(r.from);
        if (r.to.isEmpty()) {
            dropped = dir.filePath(QStringLiteral(".") + r.from + QStringLiteral(".dropped"));
            QFile::remove(dropped); // left by a run that was cut off
            move(from, dropped, QFileInfo(dropped).fileName());
        } else {
            move(from, dir.filePath(r.to), r.to);
        }
    }
    move(newArchive, dir.filePath(generationName(payroll, 0)), generationName(payroll, 0));
    if (!dropped.isEmpty())
        QFile::remove(dropped);
}

void writeSendData(const QString& dataFolder, const QString& archivePath)
{
    send_data::write(dataFolder, send_data::Backup, archivePath);
}

QList<FolderEntry> payrollFolders(const QString& folder)
{
    QList<FolderEntry> result;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (!fi.fileName().contains(QLatin1Char('.')))
            result.append({fi.fileName(), fi.lastModified()});
    return result;
}

QList<FolderEntry> archivesIn(const QString& place)
{
    QList<FolderEntry> result;
    for (const QFileInfo& fi : QDir(place).entryInfoList(QDir::Files, QDir::Name))
        if (fi.fileName().endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
            result.append({fi.fileName(), fi.lastModified()});
    return result;
}

QStringList mountedPlaces()
{
    QStringList result;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady() || v.isReadOnly())
            continue;
        const QString root = v.rootPath();
        if (root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/mnt/")) ||
            root.startsWith(QStringLiteral("/run/media/")))
            result << root;
    }
    result.sort();
    return result;
}

QStringList configuredPlaces(const QString& dataFolder)
{
    QStringList result;
    const TIniFile ini(sys::resolveNoCase(dataFolder, PlacesIni));
    for (const QString& line : ini.ReadSectionValues(PlacesSection)) {
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
        if (!value.isEmpty() && QFileInfo(value).isDir())
            result << value;
    }
    return result;
}

QStringList otherPlaces(const QString& dataFolder)
{
    QStringList result;
    for (const QString& p : mountedPlaces() + configuredPlaces(dataFolder)) {
        const QString clean = QDir::cleanPath(p);
        bool known = false;
        for (const QString& r : result)
            known = known || QDir::cleanPath(r) == clean;
        if (!known)
            result << p;
    }
    return result;
}

Outcome backupPayrolls(const Setup& setup, const QStringList& payrolls, Dialogs& dialogs,
                       const std::function<void(bool)>& busy)
{
    Outcome outcome;
    for (const QString& n : payrolls) {
        if (busy)
            busy(true);
        // In the installation folder the archive is written under a hidden name first, so the
        // generations move up only for an archive that is whole.
        const bool generations = setup.place.isEmpty();
        const QString archivePath = generations ? QDir(setup.dataFolder).filePath(generationName(n, 0))
                                                : sys::resolveNoCase(setup.place, generationName(n, 0));
        const QString written =
            generations ? QDir(setup.dataFolder)
                              .filePath(QStringLiteral(".") + generationName(n, 0) + QStringLiteral(".new"))
                        : archivePath;
        try {
            writeSendData(setup.dataFolder, archivePath);
            settleBeforeArchive(QDir(setup.payrollFolder).filePath(n));
            archive::createArchive(written, QDir(setup.payrollFolder).filePath(n), setup.rootFolder);
        } catch (const std::exception& e) {
            if (generations)
                QFile::remove(written);
            if (busy)
                busy(false);
            showError(dialogs, e, QStringLiteral("Exception: "));
            outcome.failed = true;
            continue;
        }
        if (generations) {
            try {
                shiftGenerations(setup.dataFolder, n, written);
            } catch (const std::exception& e) {
                // A generation that cannot be moved would be lost by the next archive: stop here.
                QFile::remove(written);
                if (busy)
                    busy(false);
                showError(dialogs, e);
                outcome.failed = true;
                break;
            }
        }
        outcome.lastArchive = archivePath;
        if (busy)
            busy(false);
    }
    if (outcome.failed)
        dialogs.error(QStringLiteral("Backup failed"));
    else
        dialogs.information(QStringLiteral("Backup complete"));
    return outcome;
}

QStringList payrollFolderIn(const QString& archivePath)
{
    QStringList best;
    for (const archive::ArchiveEntry& e : archive::listArchive(archivePath)) {
        const std::optional<QStringList> parts = archive::entryPathParts(e.name);
        if (!parts)
            continue; // refused by name when extracting
        QStringList folder = *parts;
        if (!e.isFolder && !folder.isEmpty())
            folder.removeLast();
        if (!folder.isEmpty() && (best.isEmpty() || folder.size() < best.size()))
            best = folder;
    }
    if (best.isEmpty())
        throw archive::ArchiveError(
            QStringLiteral("The archive \"%1\" holds no payroll folder.").arg(QDir::toNativeSeparators(archivePath)));
    return best;
}

QString restoreArchive(const QString& archivePath, const QString& programFolder, const RestoreHooks& hooks)
{
    const QStringList stored = payrollFolderIn(archivePath);
    // Another name could land on one of the program's own folders or one no list shows.
    if (!payroll_sets::isValidPayrollName(stored.last()))
        throw archive::ArchiveError(
            QStringLiteral("The archive \"%1\" was not restored: \"%2\" is not a payroll name.")
                .arg(QDir::toNativeSeparators(archivePath), stored.last()));
    const QString target = sys::resolveNoCase(programFolder, stored.last());
    archive::ExtractOptions options;
    options.existing = archive::ExistingFiles::Replace;
    options.entryFolder = stored;
    // An archive from a system that ignores case may spell a name otherwise than the folder
    // does; the file is replaced instead of getting a second spelling the tables never open.
    options.ignoreCase = true;
    options.onEntry = hooks.onEntry;
    options.onBytes = hooks.onBytes;
    options.freeSpace = hooks.freeSpace;
    archive::extractArchive(archivePath, target, options);
    return target;
}

Outcome restoreArchives(const QString& place, const QStringList& archives, const QString& programFolder,
                        Dialogs& dialogs, const RestoreHooks& hooks)
{
    Outcome outcome;
    for (const QString& name : archives) {
        try {
            restoreArchive(QDir(place).filePath(name), programFolder, hooks);
        } catch (const std::exception& e) {
            showError(dialogs, e, QStringLiteral("Exception: "));
            outcome.failed = true;
        }
    }
    if (outcome.failed)
        dialogs.error(QStringLiteral("Restore failed"));
    else
        dialogs.information(QStringLiteral("Restore completed"));
    return outcome;
}

MailResult mailBackup(const QString& dataFolder, const QString& sender, const QString& description,
                      const QString& attachment, const sys::SecretStore& secrets, Dialogs& dialogs)
{
    const int method = readMailMethod(dataFolder);
    if (method != MailMethodGmail && method != MailMethodCustom) {
        dialogs.error(QStringLiteral("Please select an email Method in Company Information,"));
        return MailResult::NoMethod;
    }
    const QString recipient = readEmailAddresses(dataFolder).VelderLone;
    const QString subject = QStringLiteral("Backup Support");
    const QString body = sender + QStringLiteral(" : ") + description;
    try {
        if (method == MailMethodGmail) {
            const GmailSettings g = readGmailSettings(secrets, dataFolder);
            SendMailViaGmail(g.Username, g.Password, recipient, attachment, body, subject);
        } else {
            CustomEmailSettings defaults;
            defaults.Server = QStringLiteral("Server");
            defaults.Port = QStringLiteral("PortNumber");
            defaults.Username = QStringLiteral("Email");
            defaults.Password = QStringLiteral("Password");
            const CustomEmailSettings c = readCustomEmailSettings(secrets, dataFolder, defaults);
            SendMailViaServer(c.Server, c.Port, c.Username, net::tlsVersionFromSetting(c.Method), attachment, body,
                              subject, recipient, c.Password);
        }
    } catch (const std::exception&) {
        dialogs.error(QStringLiteral("Didnt send."));
        return MailResult::NotSent;
    }
    return MailResult::Sent;
}

} // namespace backup
