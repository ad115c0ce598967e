#include "blacklist.h"

#include <QDir>
#include <QFileInfo>

#include "data/catalogue.h"
#include "data/spreadsheet_setting.h"
#include "platform/report/csv.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace employees {

namespace {

const QString ListFile = QStringLiteral("Blacklist.db");
const QString AlreadyListed = QStringLiteral("Die betrokke persoon is reeds gelys");
constexpr int FieldCount = 15;
constexpr int KeySize = 15;

// The exchange files' field order; the date comes last.
const char* const ExchangeFields[FieldCount] = {
    "IDNommer",      "Van",    "Vollename", "Adreslyn1",  "Adreslyn2", "Adreslyn3", "Poskode",   "Rede",
    "LysMaatskappy", "Kontak", "Telefoon",  "Faksimilie", "Selfoon",   "Epos",      "DatumGelys"};

TField& field(TTable& t, const char* name)
{
    return t.FieldByName(QLatin1String(name));
}

void setText(TTable& t, const char* name, const QString& value)
{
    field(t, name).SetAsString(value);
}

void setCompany(TTable& list, const ListingCompany& company)
{
    setText(list, "LysMaatskappy", company.name);
    setText(list, "Telefoon", company.telephone);
    setText(list, "Faksimilie", company.fax);
    setText(list, "Epos", company.email);
}

QString stopText(int line, int added)
{
    return QStringLiteral("Invoer gestaak by re\u00ebl %1: %2 persone bygevoeg").arg(line).arg(added);
}

} // namespace

void openBlacklist(TTable& list, const QString& folder)
{
    catalogue::writeTemplate(folder, ListFile);
    list.SetDatabaseName(folder);
    list.SetTableName(ListFile);
    list.SetIndexName(QStringLiteral("numeries"));
    list.Open();
}

bool isBlacklisted(TTable& list, const QString& idNumber)
{
    // A number longer than the key is nobody's, though the lookup would cut it to size.
    return idNumber.size() <= KeySize && list.FindKey({idNumber});
}

QString blacklistResult(bool listed)
{
    return listed ? QStringLiteral("Persoon is gelys") : QStringLiteral("Persoon is nie gelys nie");
}

ListingCompany listingCompany(TTable& company)
{
    if (company.IsEmpty())
        return {};
    return {field(company, "FirmaNaam").AsString(), field(company, "Telefoon").AsString(),
            field(company, "Faks").AsString(), field(company, "Epos").AsString()};
}

bool listPerson(TTable& list, const BlacklistEntry& e, const ListingCompany& company, Dialogs& dialogs)
{
    if (dialogs.message(Dialogs::Kind::Information,
                        QStringLiteral("Plaas bogenoemde persoon op die SWARTLYS - is u seker?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return false;
    const std::pair<bool, const char*> checks[] = {
        {e.idNumber.size() != 13, "ID nommer se aantal syfers is verkeerd!"},
        {e.idNumber.isEmpty(), "ID nommer is nie ingevul nie - stel eers reg"},
        {e.surname.isEmpty(), "Persoon se van is nie ingevul nie - stel eers reg"},
        {e.fullNames.isEmpty(), "Persoon se naam is nie ingevul nie - stel eers reg"},
        {e.reason.isEmpty(), "Rede vir plasing op Swartlys is nie ingevul nie - stel eers reg"},
        {e.contact.isEmpty(), "Kontak persoon is nie ingevul nie - stel eers reg"},
    };
    for (const auto& [failed, text] : checks) {
        if (failed) {
            dialogs.warning(QString::fromUtf8(text));
            return false;
        }
    }
    if (isBlacklisted(list, e.idNumber)) {
        dialogs.information(AlreadyListed);
        return false;
    }
    list.Append();
    setText(list, "IDNommer", e.idNumber);
    setText(list, "Van", e.surname);
    setText(list, "Vollename", e.fullNames);
    setText(list, "Adreslyn1", e.address1);
    setText(list, "Adreslyn2", e.address2);
    setText(list, "Adreslyn3", e.address3);
    setText(list, "Poskode", e.postalCode);
    setText(list, "Kontak", e.contact);
    setText(list, "Selfoon", e.cellPhone);
    setText(list, "Rede", e.reason);
    field(list, "DatumGelys").SetAsDate(e.date);
    setCompany(list, company);
    list.Post();
    return true;
}

void listEmployee(TTable& employee, TTable& company, const QString& folder, const QString& user,
                  Dialogs& dialogs)
{
    const QString surname = field(employee, "Van & voorletters").AsString();
    if (dialogs.message(Dialogs::Kind::Information,
                        QStringLiteral("Plaas ") + surname + QStringLiteral(" op die Swart lys ?"),
                        Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes)
        return;
    TTable list;
    list.SetSessionName(employee.SessionName());
    openBlacklist(list, folder);
    QString reason;
    if (!dialogs.inputQuery(QStringLiteral("Swart lys rede"), QStringLiteral("Rede vir Swartlys plasing? "),
                            reason))
        reason.clear(); // cancelling leaves the box's default, which is empty
    const QString id = field(employee, "ID nommer").AsString();
    if (isBlacklisted(list, id)) {
        dialogs.information(AlreadyListed);
        return;
    }
    if (id.isEmpty() || id.size() > KeySize) {
        dialogs.warning(QStringLiteral("ID nommer is ongeldig!"));
        return;
    }
    if (reason.isEmpty()) {
        dialogs.warning(QStringLiteral("Rede is plasing is leeg!"));
        return;
    }
    const bool wasOpen = company.Active();
    if (!wasOpen)
        company.Open();
    const ListingCompany payrollCompany = listingCompany(company);
    if (!wasOpen)
        company.Close();
    list.Append();
    setText(list, "IDNommer", id);
    setText(list, "Van", surname);
    setText(list, "Vollename", field(employee, "Volle voorname").AsString());
    setText(list, "Adreslyn1", field(employee, "Posadreslyn1").AsString());
    setText(list, "Adreslyn2", field(employee, "Posadreslyn2").AsString());
    setText(list, "Adreslyn3", field(employee, "Posadreslyn3").AsString());
    setText(list, "Poskode", field(employee, "Poskode").AsString());
    setText(list, "Kontak", user);
    setCompany(list, payrollCompany);
    setText(list, "Selfoon", QString());
    field(list, "DatumGelys").SetAsDate(sys::Clock::today());
    setText(list, "Rede", reason);
    list.Post();
    dialogs.information(QStringLiteral("Die persoon is gelys"));
}

void checkEmployee(TTable& employee, const QString& folder, Dialogs& dialogs)
{
    TTable list;
    list.SetSessionName(employee.SessionName());
    openBlacklist(list, folder);
    dialogs.information(blacklistResult(isBlacklisted(list, field(employee, "ID nommer").AsString())));
}

QStringList blacklistLines(TTable& list, bool forSpreadsheet)
{
    QStringList lines;
    const TBookmark at = list.GetBookmark();
    for (list.First(); !list.Eof(); list.Next()) {
        QStringList fields;
        for (int i = 0; i < FieldCount - 1; ++i)
            fields << field(list, ExchangeFields[i]).AsString();
        const TField& date = field(list, "DatumGelys");
        fields << (date.IsNull() ? QString() : sys::formatDate(date.AsDate()));
        for (QString& f : fields) {
            f = rpt::unquotedField(f);
            if (forSpreadsheet)
                f = rpt::formulaGuard(f);
        }
        lines << fields.join(QLatin1Char(','));
    }
    if (list.BookmarkValid(at))
        list.GotoBookmark(at);
    return lines;
}

void writeExchangeFile(TTable& list, const QString& folder, Dialogs& dialogs)
{
    try {
        sys::writeTextFile(sys::resolveNoCase(folder, QStringLiteral("Afkeur.lys")), blacklistLines(list));
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return;
    }
    dialogs.information(QStringLiteral("L\u00eaer \"Afkeur.lys\" is suksesvol gebou"));
}

void exportBlacklistToSpreadsheet(TTable& list, const QString& folder, Dialogs& dialogs)
{
    const QString path = sys::resolveNoCase(folder, QStringLiteral("Afkeur.csv"));
    try {
        rpt::writeCsvFile(path, blacklistLines(list, true));
        workbook::openInSpreadsheet(path, SpreadsheetProgram(folder));
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
}

ImportResult importLines(TTable& list, const QStringList& lines)
{
    ImportResult result;
    SessionTransaction tx(TSession::ByName(list.SessionName()));
    // The rows before a line that stops the import stay.
    const sys::ScopeExit keepRead([&] {
        if (list.Editing())
            list.Cancel();
        tx.Commit();
    });
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() > FieldCount) {
            result.stoppedAtLine = n + 1;
            break;
        }
        if (isBlacklisted(list, fields[0].left(KeySize)))
            continue;
        QDate date;
        if (fields.size() == FieldCount && !fields.last().trimmed().isEmpty()) {
            bool ok = false;
            date = sys::strToDate(fields.last(), &ok);
            if (!ok) {
                result.stoppedAtLine = n + 1;
                break;
            }
        }
        list.Append();
        for (int i = 0; i < FieldCount - 1 && i < fields.size(); ++i)
            setText(list, ExchangeFields[i], rpt::csvValue(fields[i]));
        if (date.isValid())
            field(list, "DatumGelys").SetAsDate(date);
        list.Post();
        ++result.added;
    }
    return result;
}

void importExchangeFile(TTable& list, const QString& folder, Dialogs& dialogs)
{
    QString path = dialogs.openFile(QStringLiteral("Locate Black list = Afkeur.lys"),
                                    QStringLiteral("Teksfiles (*.lys);;Excel import files (*.csv)"), folder);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty() && !QFileInfo::exists(path))
        path += QStringLiteral(".lys");
    QStringList lines;
    try {
        lines = sys::readTextLines(path);
    } catch (const sys::SysError&) {
        dialogs.error(QStringLiteral("File I/O error."));
        dialogs.error(stopText(1, 0));
        return;
    }
    const ImportResult result = importLines(list, lines);
    if (result.stoppedAtLine)
        dialogs.error(stopText(result.stoppedAtLine, result.added));
    else
        dialogs.information(QStringLiteral("Invoer voltooi"));
}

} // namespace employees
