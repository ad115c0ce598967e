#include "upload_server.h"

#include "platform/net/net_error.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/scope_exit.h"
#include "platform/system/secret_store.h"

namespace {

const QString Section = QStringLiteral("Server");

QString securityText(net::FtpSecurity s) { return s == net::FtpSecurity::Plain ? "Plain" : "TLS"; }

} // namespace

net::FtpServer UploadServerSettings::server() const
{
    net::FtpServer s;
    s.host = host.trimmed();
    s.port = port;
    s.user = user;
    s.password = password;
    s.security = security;
    s.tls.caFile = caFile;
    s.connectTimeout = connectTimeout;
    s.timeout = timeout;
    return s;
}

QStringList UploadServerSettings::folders(const QString& clientFolder) const
{
    return {QStringLiteral("public_html"), site, QStringLiteral("clientuploads"), clientFolder};
}

QString uploadServerSettingsFile(const QString& folder)
{
    return sys::resolveNoCase(folder, QStringLiteral("UploadServer.ini"));
}

UploadServerSettings readUploadServerSettings(const sys::SecretStore& secrets, const QString& folder)
{
    UploadServerSettings s;
    const TIniFile ini(uploadServerSettingsFile(folder));
    s.host = ini.ReadString(Section, "Host", s.host);
    s.port = ini.ReadInteger(Section, "Port", s.port);
    s.user = ini.ReadString(Section, "User", s.user);
    s.site = ini.ReadString(Section, "Site", s.site);
    // Anything but an explicit "Plain" keeps TLS: a typing error must not drop the protection.
    const QString security = ini.ReadString(Section, "Security", securityText(s.security));
    s.security = security.trimmed().compare("Plain", Qt::CaseInsensitive) == 0 ? net::FtpSecurity::Plain
                                                                               : net::FtpSecurity::ExplicitTls;
    s.caFile = ini.ReadString(Section, "CaFile", s.caFile);
    if (ini.ValueExists(Section, "Password"))
        s.password = secrets.unprotect(ini.ReadString(Section, "Password", QString()));
    return s;
}

void writeUploadServerSettings(const UploadServerSettings& s, const sys::SecretStore& secrets, const QString& folder)
{
    // Protected before anything is written: a key that cannot be made leaves the file as it was.
    const QString password = secrets.protect(s.password);
    TIniFile ini(uploadServerSettingsFile(folder));
    ini.WriteString(Section, "Host", s.host);
    ini.WriteInteger(Section, "Port", s.port);
    ini.WriteString(Section, "User", s.user);
    ini.WriteString(Section, "Password", password);
    ini.WriteString(Section, "Site", s.site);
    ini.WriteString(Section, "Security", securityText(s.security));
    ini.WriteString(Section, "CaFile", s.caFile);
}

void onUploadFolder(const UploadServerSettings& settings, const QString& clientFolder,
                    const std::function<void(net::FtpClient&)>& work)
{
    if (!settings.serverConfigured())
        throw net::NetError(QStringLiteral("No upload server is set up (UploadServer.ini)."));
    net::FtpClient ftp;
    ftp.connect(settings.server());
    const sys::ScopeExit hangUp([&] { ftp.disconnect(); });
    for (const QString& folder : settings.folders(clientFolder))
        ftp.changeDir(folder);
    work(ftp);
}

void downloadFromUploadFolder(const UploadServerSettings& settings, const QString& clientFolder,
                              const QString& remoteName, const QString& localPath)
{
    onUploadFolder(settings, clientFolder, [&](net::FtpClient& ftp) { ftp.get(remoteName, localPath); });
}
