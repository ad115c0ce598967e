#include "backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include "app/mail_routine.h"
#include "app/mail_settings.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/ui/dialogs.h"

namespace backup {

namespace {

QString generationName(const QString& payroll, int k)
{
    return k == 0 ? payroll + QStringLiteral(".ZIP") : payroll + QStringLiteral("_%1.ZIP").arg(k);
}

QString errorText(const std::exception& e)
{
    return QString::fromStdString(e.what());
}

} // namespace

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

void shiftGenerations(const QString& folder, const QString& payroll)
{
    const QDir dir(folder);
    const QStringList existing = dir.entryList(QDir::Files | QDir::Hidden);
    for (const Rename& r : generationShifts(payroll, existing)) {
        const QString from = dir.filePath(r.from);
        if (r.to.isEmpty()) {
            if (!QFile::remove(from))
                throw sys::SysError(QStringLiteral("The file \"%1\" cannot be deleted.").arg(QDir::toNativeSeparators(from)));
            continue;
        }
        const QString to = dir.filePath(r.to);
        if (!QFile::rename(from, to))
            throw sys::SysError(QStringLiteral("The file \"%1\" cannot be renamed to \"%2\".")
                                    .arg(QDir::toNativeSeparators(from), r.to));
    }
}

void writeSendData(const QString& dataFolder, const QString& archivePath)
{
    sys::writeTextFile(sys::resolveNoCase(dataFolder, SendDataFile),
                       {QStringLiteral("ZIP") + QDir::toNativeSeparators(QFileInfo(archivePath).absoluteFilePath())});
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
        QString archivePath;
        try {
            if (setup.place.isEmpty()) {
                shiftGenerations(setup.dataFolder, n);
                archivePath = QDir(setup.dataFolder).filePath(generationName(n, 0));
            } else {
                archivePath = sys::resolveNoCase(setup.place, generationName(n, 0));
            }
        } catch (const std::exception& e) {
            // A generation that cannot be moved would be lost by the next archive: stop here.
            if (busy)
                busy(false);
            dialogs.error(errorText(e));
            outcome.failed = true;
            break;
        }
        try {
            writeSendData(setup.dataFolder, archivePath);
            archive::createArchive(archivePath, QDir(setup.payrollFolder).filePath(n), setup.rootFolder);
            outcome.lastArchive = archivePath;
        } catch (const std::exception& e) {
            if (busy)
                busy(false);
            dialogs.error(QStringLiteral("Exception: ") + errorText(e));
            outcome.failed = true;
            continue;
        }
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

namespace {

// An archive from a system that ignores case may spell a name otherwise than the folder
// does. The existing file or folder takes the archive's spelling first, so the restore
// replaces it instead of leaving a second spelling beside it that the tables never open.
// An archive the extraction will refuse is left alone here.
void matchSpelling(const QString& archivePath, const QStringList& stored, const QString& target)
{
    QList<QStringList> paths;
    for (const archive::ArchiveEntry& e : archive::listArchive(archivePath)) {
        const std::optional<QStringList> parts = archive::entryPathParts(e.name);
        if (!parts || parts->size() < stored.size())
            return;
        for (qsizetype k = 0; k < stored.size(); ++k)
            if (parts->at(k).compare(stored.at(k), Qt::CaseInsensitive) != 0)
                return;
        paths << parts->mid(stored.size());
    }
    for (const QStringList& parts : paths) {
        QString folder = target;
        for (const QString& part : parts) {
            const QString found = sys::findNoCase(folder, part);
            if (found.isEmpty())
                break;
            const QString wanted = QDir(folder).filePath(part);
            if (QFileInfo(found).fileName() != part && !QDir().rename(found, wanted))
                throw archive::ArchiveError(QStringLiteral("The file \"%1\" cannot be renamed to \"%2\".")
                                                .arg(QDir::toNativeSeparators(found), part));
            folder = wanted;
        }
    }
}

} // namespace

QString restoreArchive(const QString& archivePath, const QString& payrollFolder, const archive::EntryProgress& onEntry)
{
    const QStringList stored = payrollFolderIn(archivePath);
    const QString target = sys::resolveNoCase(payrollFolder, stored.last());
    matchSpelling(archivePath, stored, target);
    archive::extractArchive(archivePath, target, archive::ExistingFiles::Replace, stored, onEntry);
    return target;
}

Outcome restoreArchives(const QString& place, const QStringList& archives, const QString& payrollFolder,
                        Dialogs& dialogs)
{
    Outcome outcome;
    for (const QString& name : archives) {
        try {
            restoreArchive(QDir(place).filePath(name), payrollFolder);
        } catch (const std::exception& e) {
            dialogs.error(QStringLiteral("Exception: ") + errorText(e));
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
