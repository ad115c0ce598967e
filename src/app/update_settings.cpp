#include "update_settings.h"

#include <QtGlobal>

#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/secret_store.h"

namespace {
const QString Section = QStringLiteral("Update");

QString securityText(net::FtpSecurity s)
{
    return s == net::FtpSecurity::Plain ? "Plain" : "TLS";
}
} // namespace

net::FtpServer UpdateSettings::server() const
{
    net::FtpServer s;
    s.host = host;
    s.port = port;
    s.user = user;
    s.password = password;
    s.security = security;
    s.connectTimeout = connectTimeout;
    s.timeout = timeout;
    return s;
}

QString updateSettingsFile(const QString& dataFolder)
{
    return sys::resolveNoCase(dataFolder, QStringLiteral("Update.ini"));
}

UpdateSettings readUpdateSettings(const QString& dataFolder, const sys::SecretStore& secrets)
{
    UpdateSettings s;
    TIniFile ini(updateSettingsFile(dataFolder));
    s.host = ini.ReadString(Section, "Host", s.host);
    s.port = ini.ReadInteger(Section, "Port", s.port);
    s.user = ini.ReadString(Section, "User", s.user);
    s.rootFolder = ini.ReadString(Section, "RootFolder", s.rootFolder);
    s.siteFolder = ini.ReadString(Section, "SiteFolder", s.siteFolder);
    s.filesFolder = ini.ReadString(Section, "FilesFolder", s.filesFolder);
    // Anything but an explicit "Plain" keeps TLS: a typing error must not drop the protection.
    const QString security = ini.ReadString(Section, "Security", securityText(s.security));
    s.security = security.compare("Plain", Qt::CaseInsensitive) == 0 ? net::FtpSecurity::Plain
                                                                     : net::FtpSecurity::ExplicitTls;
    s.updatePage = ini.ReadString(Section, "UpdatePage", s.updatePage);
    s.webPage = ini.ReadString(Section, "WebPage", s.webPage);

    if (ini.ValueExists(Section, "Password")) {
        const QString stored = ini.ReadString(Section, "Password", QString());
        s.password = secrets.unprotect(stored);
        if (!stored.isEmpty() && !sys::SecretStore::isProtected(stored)) {
            try {
                ini.WriteString(Section, "Password", secrets.protect(s.password));
            } catch (const sys::SysError& e) {
                // Still usable as it is; protected at a later start.
                qWarning("Update.ini: the password stays unprotected for now: %s", e.what());
            }
        }
    }
    return s;
}

void writeUpdateSettings(const QString& dataFolder, const UpdateSettings& s,
                         const sys::SecretStore& secrets)
{
    TIniFile ini(updateSettingsFile(dataFolder));
    ini.WriteString(Section, "Host", s.host);
    ini.WriteInteger(Section, "Port", s.port);
    ini.WriteString(Section, "User", s.user);
    ini.WriteString(Section, "Password", secrets.protect(s.password));
    ini.WriteString(Section, "RootFolder", s.rootFolder);
    ini.WriteString(Section, "SiteFolder", s.siteFolder);
    ini.WriteString(Section, "FilesFolder", s.filesFolder);
    ini.WriteString(Section, "Security", securityText(s.security));
    ini.WriteString(Section, "UpdatePage", s.updatePage);
    ini.WriteString(Section, "WebPage", s.webPage);
}
