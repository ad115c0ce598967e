#include "payroll_open.h"

#include <QDir>
#include <QFileInfo>

#include "data/formdata.h"
#include "data/language.h"
#include "app/backup.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"
#include "platform/table/journal_files.h"
#include "platform/table/query.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace payroll_open {

namespace {

QString iniPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(AutoBackupIni);
}

QDate sameDayIn(int year, const QDate& born)
{
    QDate d(year, born.month(), born.day());
    if (!d.isValid() && born.month() == 2 && born.day() == 29)
        d = QDate(year, 2, 28);
    return d;
}

} // namespace

bool isPayrollFolder(const QString& folder)
{
    return !sys::findNoCase(folder, QStringLiteral("firma.db")).isEmpty() &&
           !sys::findNoCase(folder, QStringLiteral("aanstel1.db")).isEmpty();
}

QList<PayrollEntry> listPayrolls(const QString& programFolder, TTable& firma)
{
    QList<PayrollEntry> result;
    const QStringList names =
        QDir(programFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        if (name.contains(QLatin1Char('.')))
            continue;
        const QString folder = QDir(programFolder).filePath(name);
        if (!isPayrollFolder(folder))
            continue;
        PayrollEntry entry{name, QString(), QString()};
        try {
            firma.Close();
            firma.SetDatabaseName(folder);
            firma.SetTableName(QStringLiteral("firma.db"));
            firma.Open();
            firma.First();
            if (!firma.IsEmpty())
                entry.companyName = firma.FieldByName("FirmaNaam").AsString();
        } catch (const std::exception& e) {
            // One damaged payroll must not hide the sound ones.
            entry.damage = QString::fromStdString(e.what()).trimmed();
            if (entry.damage.isEmpty())
                entry.damage = QStringLiteral("firma.db");
        }
        firma.Close();
        result.append(entry);
    }
    return result;
}

QString damagedPayrollsMessage(const QList<PayrollEntry>& payrolls, bool eng)
{
    QStringList lines;
    for (const PayrollEntry& p : payrolls) {
        if (p.damaged())
            lines << p.name + QStringLiteral(": ") + p.damage;
    }
    if (lines.isEmpty())
        return QString();
    return byLanguage(eng,
                      QStringLiteral("The company file (FIRMA.DB) of these payrolls cannot be read, so they "
                                     "cannot be opened:"),
                      QStringLiteral("Die maatskappylêer (FIRMA.DB) van hierdie loonstelsels kan nie gelees "
                                     "word nie, en hulle kan nie oopgemaak word nie:")) +
           QStringLiteral("\n\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
           byLanguage(
               eng,
               QStringLiteral("The other payrolls are listed as usual. Repair a damaged one with "
                              "\"Rebuild corrupt data\" or restore one of its backups."),
               QStringLiteral("Die ander loonstelsels word soos gewoonlik gelys. Herstel 'n beskadigde "
                              "een met \"Rebuild corrupt data\" of met een van sy rugsteune."));
}

int nextBackupNumber(int teller)
{
    return teller == 99 ? 1 : teller + 1;
}

void writeOpeningPayroll(const QString& dataFolder, const QString& payroll)
{
    TIniFile(iniPath(dataFolder)).WriteString(AutoBackupSection, QStringLiteral("STELSEL"), payroll);
}

bool autoBackup(const QString& dataFolder, const QString& rootFolder, Dialogs& dialogs)
{
    try {
        TIniFile ini(iniPath(dataFolder));
        const int teller = ini.ReadInteger(AutoBackupSection, QStringLiteral("TELLER"), 9);
        const QString stelsel =
            ini.ReadString(AutoBackupSection, QStringLiteral("STELSEL"), QStringLiteral("TEST"));
        const int number = nextBackupNumber(teller);
        const QString folder = QDir(dataFolder).filePath(stelsel);
        const QString archivePath =
            QDir(dataFolder)
                .filePath(stelsel + QStringLiteral("_autobk_") + QString::number(number) + ".zip");
        if (!QFileInfo(folder).isDir())
            throw archive::ArchiveError(QStringLiteral("Folder not found: ") + folder);
        backup::settleBeforeArchive(folder);
        archive::createArchive(archivePath, folder, rootFolder);
        ini.WriteInteger(AutoBackupSection, QStringLiteral("TELLER"), number);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    dialogs.message(Dialogs::Kind::Information, QStringLiteral("Auto backup complete"));
    return true;
}

void pointDatasetsAt(TFormdata& formdata, const QString& folder, Dialogs& dialogs,
                     const std::function<void()>& step)
{
    auto point = [&](auto* ds) {
        if (ds->Active()) {
            dialogs.message(Dialogs::Kind::Information, ds->Name + QStringLiteral(" - is active"));
            ds->Close();
        }
        ds->SetDatabaseName(folder);
        if (step)
            step();
    };
    for (TTable* t : formdata.tables())
        point(t);
    for (TQuery* q : formdata.queries())
        point(q);
    // What a commit killed midway left: no table is used before its hot journal is rolled back,
    // and a super-journal no hot journal names goes.
    tablejournals::settleJournals(folder);
}

QString trimCompanyRecords(TTable& firma)
{
    firma.Open();
    while (firma.RecordCount() > 1) {
        firma.Last();
        firma.Delete();
    }
    firma.Close();
    firma.Open();
    firma.First();
    const QString name = firma.IsEmpty() ? QString() : firma.FieldByName("FirmaNaam").AsString();
    firma.Close();
    return name;
}

void fillPayrollName(TClientDataSet& stelselNaam, const QString& payroll)
{
    stelselNaam.Close();
    stelselNaam.CreateDataSet();
    stelselNaam.Append();
    stelselNaam.FieldByName("StelselNaam").SetAsString(payroll);
    stelselNaam.Post();
}

QDate birthdayInPeriod(const QDate& born, const QDate& begin, const QDate& end)
{
    if (!born.isValid() || !begin.isValid() || !end.isValid() || end < begin)
        return {};
    // Every year the period touches, so a period across the year end is covered too.
    for (int year = begin.year(); year <= end.year(); ++year) {
        const QDate d = sameDayIn(year, born);
        if (d >= begin && d <= end)
            return d;
    }
    return {};
}

QList<Birthday> periodBirthdays(TTable& firma, TTable& aanstel, TTable& periodes)
{
    QList<Birthday> result;
    struct Closer
    {
        TTable &a, &b, &c;
        ~Closer()
        {
            a.Close();
            b.Close();
            c.Close();
        }
    } closer{firma, aanstel, periodes};
    firma.Open();
    aanstel.Open();
    periodes.Open();
    firma.First();
    if (firma.IsEmpty())
        return result;
    const int period = firma.FieldByName("Periode").AsInteger();
    if (!periodes.FindKey({period}))
        return result;
    const QDate begin = periodes.FieldByName("Begindatum").AsDate();
    const QDate end = periodes.FieldByName("Einddatum").AsDate();
    for (aanstel.First(); !aanstel.Eof(); aanstel.Next()) {
        if (aanstel.FieldByName("Aktief").AsString() != QStringLiteral("Aktief"))
            continue;
        TField& bornField = aanstel.FieldByName("Geboortedatum");
        if (bornField.IsNull())
            continue;
        const QDate born = bornField.AsDate();
        const QDate date = birthdayInPeriod(born, begin, end);
        if (!date.isValid())
            continue;
        result.append({aanstel.FieldByName("Nommer").AsString(),
                       aanstel.FieldByName("Van & voorletters").AsString(), date, date.year() - born.year()});
    }
    return result;
}

QStringList birthdayLines(const QList<Birthday>& birthdays, bool eng)
{
    QStringList lines;
    for (const Birthday& b : birthdays) {
        const QString date = sys::formatDate(b.date);
        const QString age = QString::number(b.age);
        lines << byLanguage(eng,
                            b.number + "  /  " + b.name + " :Birthday on " + date + ". " + age +
                                " years old - HAPPY BIRTHDAY",
                            b.number + "  /  " + b.name + " :Verjaar op " + date + ". " + age +
                                " jaar oud - BAIE GELUK ");
    }
    if (lines.isEmpty())
        lines << byLanguage(eng, QStringLiteral("NO BIRTHDAYS"),
                            QStringLiteral("GEEN PERSONE WAT VERJAAR NIE"));
    return lines;
}

void saveBirthdayLines(const QString& folder, const QStringList& lines)
{
    sys::writeTextFile(sys::resolveNoCase(folder, QStringLiteral("Verjaarsdae.txt")), lines);
}

QList<BackupFile> listBackups(const QString& dataFolder, const QString& payroll, Dialogs& dialogs)
{
    QList<BackupFile> result;
    QDir dir(dataFolder);
    if (!dir.exists() || !dir.isReadable()) {
        dialogs.message(
            Dialogs::Kind::Error,
            QStringLiteral("Daar was 'n fout met die lees van die backup gids.  Kliek 'Gaan Terug' en "
                           "probeer weer"));
        return result;
    }
    const QString prefix = payroll + QStringLiteral(".z");
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (fi.fileName().startsWith(prefix, Qt::CaseInsensitive))
            result.append({fi.fileName(), fi.lastModified()});
    }
    return result;
}

bool confirmRestore(Dialogs& dialogs)
{
    if (dialogs.message(Dialogs::Kind::Warning, QStringLiteral("Restore selected company - are you sure?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    return dialogs.message(
               Dialogs::Kind::Warning,
               QStringLiteral("Final warning : The existing company or payroll will be replaced by the "
                              "selected backup - are you sure?"),
               Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes;
}

} // namespace payroll_open
