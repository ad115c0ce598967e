#include "mail_settings.h"

#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/secret_store.h"

namespace {

const QString Email = QStringLiteral("Email");

TIniFile settingsFile(const QString& folder, const QString& name)
{
    return TIniFile(sys::resolveNoCase(folder, name));
}

// A missing key gives the default in clear; a stored value is opened (or taken as it stands
// when an earlier version wrote it in plain text).
QString readPassword(const TIniFile& ini, const QString& section, const QString& defaultValue,
                     const sys::SecretStore& secrets)
{
    if (!ini.ValueExists(section, QStringLiteral("Password")))
        return defaultValue;
    return secrets.unprotect(ini.ReadString(section, QStringLiteral("Password"), QString()));
}

} // namespace

MailInstallation readMailInstallation(const QString& folder)
{
    MailInstallation m;
    const TIniFile ini = settingsFile(folder, QStringLiteral("Installation.ini"));
    const QString section = QStringLiteral("Mail");
    m.GmailHost = ini.ReadString(section, QStringLiteral("GmailHost"), m.GmailHost);
    m.UIF = ini.ReadString(section, QStringLiteral("UIF"), m.UIF);
    m.VelderLone = ini.ReadString(section, QStringLiteral("VelderLone"), m.VelderLone);
    return m;
}

int readMailMethod(const QString& folder)
{
    return settingsFile(folder, QStringLiteral("Method.ini"))
        .ReadInteger(Email, QStringLiteral("Method"), MailMethodNone);
}

void writeMailMethod(int method, const QString& folder)
{
    settingsFile(folder, QStringLiteral("Method.ini")).WriteInteger(Email, QStringLiteral("Method"), method);
}

GmailSettings readGmailSettings(const sys::SecretStore& secrets, const QString& folder)
{
    GmailSettings s;
    const TIniFile ini = settingsFile(folder, QStringLiteral("Gmail.ini"));
    s.Username = ini.ReadString(Email, QStringLiteral("Username"), s.Username);
    s.Password = readPassword(ini, Email, s.Password, secrets);
    return s;
}

void writeGmailSettings(const GmailSettings& s, const sys::SecretStore& secrets, const QString& folder)
{
    // Protected before anything is written: a key that cannot be made leaves the file as it was.
    const QString password = secrets.protect(s.Password);
    TIniFile ini = settingsFile(folder, QStringLiteral("Gmail.ini"));
    ini.WriteString(Email, QStringLiteral("Username"), s.Username);
    ini.WriteString(Email, QStringLiteral("Password"), password);
}

CustomEmailSettings readCustomEmailSettings(const sys::SecretStore& secrets, const QString& folder,
                                            const CustomEmailSettings& defaults)
{
    CustomEmailSettings s;
    const TIniFile ini = settingsFile(folder, QStringLiteral("CoustomEmail.ini"));
    s.Server = ini.ReadString(Email, QStringLiteral("Server"), defaults.Server);
    s.Port = ini.ReadString(Email, QStringLiteral("Port"), defaults.Port);
    s.Method = ini.ReadInteger(Email, QStringLiteral("Method"), defaults.Method);
    s.Username = ini.ReadString(Email, QStringLiteral("Username"), defaults.Username);
    s.Password = readPassword(ini, Email, defaults.Password, secrets);
    return s;
}

void writeCustomEmailSettings(const CustomEmailSettings& s, const sys::SecretStore& secrets,
                              const QString& folder)
{
    const QString password = secrets.protect(s.Password);
    TIniFile ini = settingsFile(folder, QStringLiteral("CoustomEmail.ini"));
    ini.WriteString(Email, QStringLiteral("Server"), s.Server);
    ini.WriteString(Email, QStringLiteral("Port"), s.Port);
    ini.WriteInteger(Email, QStringLiteral("Method"), s.Method);
    ini.WriteString(Email, QStringLiteral("Username"), s.Username);
    ini.WriteString(Email, QStringLiteral("Password"), password);
}

EmailAddresses readEmailAddresses(const QString& folder)
{
    const MailInstallation installation = readMailInstallation(folder);
    EmailAddresses a;
    const TIniFile ini = settingsFile(folder, QStringLiteral("Emails.ini"));
    a.UIF = ini.ReadString(Email, QStringLiteral("UIF"), installation.UIF);
    a.VelderLone = ini.ReadString(Email, QStringLiteral("VelderLone"), installation.VelderLone);
    return a;
}

void writeEmailAddresses(const EmailAddresses& a, const QString& folder)
{
    TIniFile ini = settingsFile(folder, QStringLiteral("Emails.ini"));
    ini.WriteString(Email, QStringLiteral("UIF"), a.UIF);
    ini.WriteString(Email, QStringLiteral("VelderLone"), a.VelderLone);
}

UploadSettings readUploadSettings(const QString& folder)
{
    UploadSettings s;
    s.Folder = settingsFile(folder, QStringLiteral("Upload.ini"))
                   .ReadString(QStringLiteral("Upload"), QStringLiteral("Folder"), s.Folder);
    return s;
}

void writeUploadSettings(const UploadSettings& s, const QString& folder)
{
    settingsFile(folder, QStringLiteral("Upload.ini"))
        .WriteString(QStringLiteral("Upload"), QStringLiteral("Folder"), s.Folder);
}

MailSettings readMailSettings(const sys::SecretStore& secrets, const QString& folder)
{
    MailSettings s;
    s.Upload = readUploadSettings(folder);
    s.Method = readMailMethod(folder);
    s.Emails = readEmailAddresses(folder);
    s.Gmail = readGmailSettings(secrets, folder);
    s.CustomEmail = readCustomEmailSettings(secrets, folder);
    return s;
}

void writeMailSettings(const MailSettings& s, const sys::SecretStore& secrets, const QString& folder)
{
    writeUploadSettings(s.Upload, folder);
    writeMailMethod(s.Method, folder);
    writeEmailAddresses(s.Emails, folder);
    writeGmailSettings(s.Gmail, secrets, folder);
    writeCustomEmailSettings(s.CustomEmail, secrets, folder);
}
