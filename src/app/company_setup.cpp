/*
 * Does the work behind the company setup: it reads the installation's texts, loads and saves the
 * upload and mail settings, sends test mails, lists the raw tables and stores the logo.
 * `loadSetupSettings` fills the values and keeps a second copy of them as loaded;
 * `saveSetupSettings` needs that same object back, because it compares the two copies to decide
 * whether a file with an unreadable password may be rewritten. A test mail goes from
 * `testMailRoute` to one of the send functions, with `reportTestMail` around the sending to turn
 * success or an exception into a message.
 */
#include "company_setup.h"

#include "app/users.h"
#include "data/formdata.h"
#include "platform/net/tls_options.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/scope_exit.h"
#include "platform/system/secret_store.h"
#include "platform/ui/dialogs.h"

CompanySetupInstallation readCompanySetupInstallation(const QString& folder)
{
    CompanySetupInstallation s;
    const TIniFile ini(sys::resolveNoCase(folder, QStringLiteral("Installation.ini")));
    const QString section = QStringLiteral("Setup");
    // Each field is passed as its own default, so a missing key keeps the value the struct starts
    // with.
    s.TablePassword = ini.ReadString(section, QStringLiteral("TablePassword"), s.TablePassword);
    s.IndustryCodesText = ini.ReadString(section, QStringLiteral("IndustryCodesText"), s.IndustryCodesText);
    s.IndustryCodesPage = ini.ReadString(section, QStringLiteral("IndustryCodesPage"), s.IndustryCodesPage);
    s.TutorialVideo = ini.ReadString(section, QStringLiteral("TutorialVideo"), s.TutorialVideo);
    return s;
}

bool rawTablePasswordAccepted(const QString& typed, const CompanySetupInstallation& installation)
{
    return sameSecret(typed, installation.TablePassword);
}

// The order matters: a table's position here is the index `rawTableSource` takes, from 0 for
// Rekening to 6 for Skuld1. A table added or moved here needs the same change there.
const QList<RawTable>& rawTables()
{
    static const QList<RawTable> tables = {
        {QStringLiteral("Rekening"), QStringLiteral("REKENING.DB")},
        {QStringLiteral("Periodes"), QStringLiteral("PERIODES.DB")},
        {QStringLiteral("BStaat"), QStringLiteral("BSTAAT.DB")},
        {QStringLiteral("Aanstel"), QStringLiteral("AANSTEL.DB")},
        {QStringLiteral("Firma"), QStringLiteral("FIRMA.DB")},
        {QStringLiteral("Kodes"), QStringLiteral("Kodes.db")},
        {QStringLiteral("Skuld1"), QStringLiteral("SKULD1.DB")},
    };
    return tables;
}

// Keeps the order of `rawTables`, so a position in this list can be used as the index for
// `rawTableSource`.
QStringList rawTableEntries()
{
    QStringList out;
    for (const RawTable& t : rawTables())
        out << t.Entry;
    return out;
}

TDataSource* rawTableSource(TFormdata& data, int index)
{
    // Built anew at each call because the addresses belong to the `data` passed in; a returned
    // pointer is good only as long as that object lives.
    TDataSource* const sources[] = {&data.DataSource2,  &data.DataSource6, &data.DataSource16,
                                    &data.DataSource12, &data.DataSource1, &data.DataSource43,
                                    &data.DataSource18};
    // An index of -1 or 7 gives null, so the caller has to check the result.
    if (index < 0 || index >= int(std::size(sources)))
        return nullptr;
    return sources[index];
}

namespace {

const QString Email = QStringLiteral("Email");

TIniFile settingsFile(const QString& folder, const QString& name)
{
    return TIniFile(sys::resolveNoCase(folder, name));
}

bool sameGmail(const GmailSettings& a, const GmailSettings& b)
{
    return a.Username == b.Username && a.Password == b.Password;
}

// Covers the fields that a save may have to write back. A field left out here would lose its
// change when the password could not be read at loading.
bool sameCustom(const CustomEmailSettings& a, const CustomEmailSettings& b)
{
    return a.Server == b.Server && a.Port == b.Port && a.Method == b.Method && a.Username == b.Username &&
           a.Password == b.Password;
}

} // namespace

// The first three reads are outside the try blocks, so an error there goes to the caller. The two
// files with passwords are caught one by one, and trouble with one does not hide the other.
SetupSettings loadSetupSettings(const sys::SecretStore& secrets, Dialogs& dlg, const QString& folder)
{
    SetupSettings s;
    s.Values.Upload = readUploadSettings(folder);
    s.Values.Method = readMailMethod(folder);
    s.Values.Emails = readEmailAddresses(folder);
    // A password that cannot be opened leaves its box empty; the rest of the file still shows.
    try {
        s.Values.Gmail = readGmailSettings(secrets, folder);
    } catch (const sys::SysError& e) {
        // Remembered for `saveSetupSettings`, which then leaves the file alone unless the user
        // changes its values.
        s.GmailReadable = false;
        // The exception came before the assignment, so nothing was filled in; the user name is
        // read directly from the file, without the secret store.
        s.Values.Gmail.Username = settingsFile(folder, QStringLiteral("Gmail.ini"))
                                      .ReadString(Email, QStringLiteral("Username"), {});
        showError(dlg, e);
    }
    try {
        s.Values.CustomEmail = readCustomEmailSettings(secrets, folder);
    } catch (const sys::SysError& e) {
        s.CustomEmailReadable = false;
        const TIniFile ini = settingsFile(folder, QStringLiteral("CoustomEmail.ini"));
        CustomEmailSettings& c = s.Values.CustomEmail;
        c.Server = ini.ReadString(Email, QStringLiteral("Server"), c.Server);
        c.Port = ini.ReadString(Email, QStringLiteral("Port"), c.Port);
        c.Method = ini.ReadInteger(Email, QStringLiteral("Method"), c.Method);
        c.Username = ini.ReadString(Email, QStringLiteral("Username"), c.Username);
        showError(dlg, e);
    }
    // Taken after the fallback reads, so that values nobody touches compare equal at saving.
    s.Loaded = s.Values;
    return s;
}

void saveSetupSettings(const SetupSettings& s, const sys::SecretStore& secrets, const QString& folder)
{
    // With an unreadable password and no change, this is false and the stored password survives;
    // writing would replace it with the empty box. Once the user types a new password the copies
    // differ and the file is written.
    const bool gmail = s.GmailReadable || !sameGmail(s.Values.Gmail, s.Loaded.Gmail);
    const bool custom = s.CustomEmailReadable || !sameCustom(s.Values.CustomEmail, s.Loaded.CustomEmail);
    // One file that cannot be written does not cost the others their values.
    QStringList failures;
    // Collects only `sys::SysError`; an exception of another type ends the save at that step.
    auto write = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const sys::SysError& e) {
            failures << e.message();
        }
    };
    write([&] { writeUploadSettings(s.Values.Upload, folder); });
    write([&] { writeMailMethod(s.Values.Method, folder); });
    write([&] { writeEmailAddresses(s.Values.Emails, folder); });
    if (gmail)
        write([&] { writeGmailSettings(s.Values.Gmail, secrets, folder); });
    if (custom)
        write([&] { writeCustomEmailSettings(s.Values.CustomEmail, secrets, folder); });
    // Thrown after every step has been tried, with one message a line. Files already written keep
    // their new values.
    if (!failures.isEmpty())
        throw sys::SysError(failures.join(QLatin1Char('\n')));
}

TestMailRoute testMailRoute(const QString& folder)
{
    TestMailRoute route;
    route.Gmail = gmailService(folder);
    return route;
}

// Logs in with the values of `page`, not with those in the settings file, so settings can be tried
// before they are saved.
void sendGmailTestMail(const GmailSettings& page, const TestMailRoute& route)
{
    SendMailViaGmail(route.Gmail, page.Username, page.Password, page.Username, QString(),
                     QString::fromLatin1(TestMailBody), QString::fromLatin1(TestMailSubject));
}

void sendCustomTestMail(const CustomEmailSettings& page, const TestMailRoute& route)
{
    net::TlsOptions tls;
    // The method chosen on the page sets the lowest TLS version to accept, not a fixed one.
    tls.minimum = net::tlsVersionFromSetting(page.Method);
    tls.caFile = route.CustomCaFile;
    SendMailViaServer(page.Server, page.Port, page.Username, tls, QString(),
                      QString::fromLatin1(TestMailBody), QString::fromLatin1(TestMailSubject), page.Username,
                      page.Password);
}

// `sent` turns true only when `send` returns normally. The user gets a message either way, and the
// caller gets the result.
bool reportTestMail(const std::function<void()>& send, Dialogs& dlg)
{
    bool sent = false;
    try {
        send();
        sent = true;
    } catch (const std::exception&) {
        // The routine's error may name the server; the user is told only that it failed.
    }
    dlg.information(sent ? QStringLiteral("Sent Test Email.") : QStringLiteral("Didnt send."));
    return sent;
}

// Writes to the first record of `firma` and moves the cursor there.
void storeCompanyLogo(TDataSet& firma, const QByteArray& picture)
{
    firma.First();
    firma.Edit();
    // A change that could not be stored is not left pending in the record.
    const sys::ScopeExit leaveEdit([&] {
        // After a successful `Post` the state is Browse again and nothing is cancelled; when any
        // step after `Edit` throws, the record is still being edited and is put back.
        if (firma.State() != TDataSetState::Browse)
            firma.Cancel();
    });
    TField& logo = firma.FieldByName(QStringLiteral("FirmaLogo"));
    // An empty picture removes the logo by clearing the field, instead of storing a blob of no
    // bytes.
    if (picture.isEmpty())
        logo.Clear();
    else
        logo.SetAsBlob(picture);
    firma.Post();
}
