#pragma once
#include <QString>

#include "data/globals.h"

namespace sys {
class SecretStore;
}

// The mail and upload settings: five small ini files in the data folder, section
// [Email] (or [Upload]), written whole by the company setup and read by every sender. A
// missing file or key reads as the default below. Passwords are written protected; one
// still in plain text (an earlier version's) is read as it stands and protected at the next
// write. Reading a protected password that cannot be opened throws sys::SysError.

// "Method.ini" [Email] Method: how mail goes out.
inline constexpr int MailMethodNone = -1;
inline constexpr int MailMethodGmail = 0;
inline constexpr int MailMethodCustom = 1;

// "Gmail.ini" [Email].
struct GmailSettings
{
    QString Username; // also the sender's address
    QString Password; // an application password of the account
};

// "CoustomEmail.ini" [Email].
struct CustomEmailSettings
{
    QString Server;
    QString Port;     // decimal text as typed
    int Method = 0;   // TLS 1.0, 1.1, 1.2 as 0, 1, 2; every one connects with TLS 1.2 at least
    QString Username; // also the sender's address
    QString Password;
};

// "Emails.ini" [Email]: the two fixed recipients. Their defaults are values of the
// installation (see MailInstallation).
struct EmailAddresses
{
    QString UIF;        // the UIF declarations mailbox
    QString VelderLone; // support, for backups
};

// "Upload.ini" [Upload].
struct UploadSettings
{
    QString Folder; // this client's folder on the upload server, given by the maker
};

// Values of the installation, "Installation.ini" [Mail] in the data folder: "GmailHost",
// and "UIF" and "VelderLone" as the defaults of "Emails.ini".
struct MailInstallation
{
    QString GmailHost = QStringLiteral("smtp.gmail.com");
    QString UIF;
    QString VelderLone;
};

struct MailSettings
{
    UploadSettings Upload;
    int Method = MailMethodNone;
    EmailAddresses Emails;
    GmailSettings Gmail;
    CustomEmailSettings CustomEmail;
};

MailInstallation readMailInstallation(const QString& folder = ProgramFolder);

int readMailMethod(const QString& folder = ProgramFolder);
void writeMailMethod(int method, const QString& folder = ProgramFolder);

GmailSettings readGmailSettings(const sys::SecretStore& secrets, const QString& folder = ProgramFolder);
void writeGmailSettings(const GmailSettings& settings, const sys::SecretStore& secrets,
                        const QString& folder = ProgramFolder);

// `defaults` stands for missing keys: the backup sender reads with its own.
CustomEmailSettings readCustomEmailSettings(const sys::SecretStore& secrets,
                                            const QString& folder = ProgramFolder,
                                            const CustomEmailSettings& defaults = {});
void writeCustomEmailSettings(const CustomEmailSettings& settings, const sys::SecretStore& secrets,
                              const QString& folder = ProgramFolder);

EmailAddresses readEmailAddresses(const QString& folder = ProgramFolder);
void writeEmailAddresses(const EmailAddresses& addresses, const QString& folder = ProgramFolder);

UploadSettings readUploadSettings(const QString& folder = ProgramFolder);
void writeUploadSettings(const UploadSettings& settings, const QString& folder = ProgramFolder);

// All five, as the company setup opens and closes them; written in the order "Upload.ini",
// "Method.ini", "Emails.ini", "Gmail.ini", "CoustomEmail.ini", every key every time.
MailSettings readMailSettings(const sys::SecretStore& secrets, const QString& folder = ProgramFolder);
void writeMailSettings(const MailSettings& settings, const sys::SecretStore& secrets,
                       const QString& folder = ProgramFolder);
