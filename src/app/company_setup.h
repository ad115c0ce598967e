#pragma once
#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "mail/mail_routine.h"
#include "mail/mail_settings.h"
#include "data/globals.h"

class Dialogs;
class TDataSet;
class TDataSource;
class TFormdata;
class TTable;

namespace sys {
class SecretStore;
}

// The company setup: its values of the installation, the mail and upload settings as the
// dialog opens and closes them, its test messages and the guarded editor over raw tables.

// ---- values of the installation: "Installation.ini" [Setup] in the data folder ----

struct CompanySetupInstallation
{
    // Unlocks the raw-table editor ("TablePassword"); never shown or logged.
    QString TablePassword = QStringLiteral("VORKBAL");
    // The statistics office as the link shows it ("IndustryCodesText") and its page of
    // standard industry codes that the link opens ("IndustryCodesPage").
    QString IndustryCodesText = QStringLiteral("www.statssa.gov.za");
    QString IndustryCodesPage = QStringLiteral("https://www.statssa.gov.za");
    // The e-mail setup tutorial video ("TutorialVideo"); none unless set.
    QString TutorialVideo;
};

CompanySetupInstallation readCompanySetupInstallation(const QString& folder = ProgramFolder);

// Whether `typed` is the raw-table editor's password, compared in time that depends on neither.
bool rawTablePasswordAccepted(const QString& typed, const CompanySetupInstallation& installation);

// ---- the raw tables ----

struct RawTable
{
    QString Entry; // as the list shows it: "Rekening"
    QString File;  // "REKENING.DB"
};

// In the list's order: Rekening, Periodes, BStaat, Aanstel, Firma, Kodes, Skuld1.
const QList<RawTable>& rawTables();
QStringList rawTableEntries();
// The data module's source over the list entry `index`; null when out of range.
TDataSource* rawTableSource(TFormdata& data, int index);

// ---- the settings files ----

// The five files as the dialog holds them. A file whose password could not be opened (another
// user's key, a lost key) is left as it is when the dialog closes unless its values were
// changed, so nothing stored is lost.
struct SetupSettings
{
    MailSettings Values;
    MailSettings Loaded; // as read
    bool GmailReadable = true;
    bool CustomEmailReadable = true;
};

// Reads all five with their defaults; a password that cannot be opened is reported to `dlg`
// and read as empty, the file's other keys as they stand.
SetupSettings loadSetupSettings(const sys::SecretStore& secrets, Dialogs& dlg,
                                const QString& folder = ProgramFolder);
// Writes every file, every key, in the order "Upload.ini", "Method.ini", "Emails.ini",
// "Gmail.ini", "CoustomEmail.ini". A file that cannot be written does not stop the others;
// afterwards sys::SysError is thrown naming every one that failed.
void saveSetupSettings(const SetupSettings& settings, const sys::SecretStore& secrets,
                       const QString& folder = ProgramFolder);

// ---- the test messages ----

inline constexpr const char* TestMailSubject = "Test Email from Velder Lone";
inline constexpr const char* TestMailBody = "This is a Test Email sent from Velder Lone";

// Where the test messages go out: the Gmail service and, for the custom server, the certificate
// authorities it is verified against (empty: the system's).
struct TestMailRoute
{
    GmailService Gmail;
    QString CustomCaFile;
};

TestMailRoute testMailRoute(const QString& folder = ProgramFolder);

// One test message, without attachment, to the account's own address, from the page's values.
void sendGmailTestMail(const GmailSettings& page, const TestMailRoute& route);
void sendCustomTestMail(const CustomEmailSettings& page, const TestMailRoute& route);

// Runs a test send and shows "Sent Test Email." or, on any failure, "Didnt send.".
// True when it was sent.
bool reportTestMail(const std::function<void()>& send, Dialogs& dlg);

// ---- the logo ----

// Puts `picture` (a picture file's bytes; empty clears it) into `FirmaLogo` of the first company
// record and posts it. When the post is refused the record is put back and the error thrown.
void storeCompanyLogo(TDataSet& firma, const QByteArray& picture);
