#pragma once
#include <chrono>

#include <QString>
#include <QStringList>

#include "platform/net/ftp_client.h"

namespace sys {
class SecretStore;
}

// The maker's update server and the two web pages of the main window, kept in "Update.ini"
// in the data folder, section [Update]:
//   Host, Port, User, Password (stored protected), RootFolder, SiteFolder, FilesFolder,
//   Security ("TLS" or "Plain"), UpdatePage, WebPage.
// A missing file or key reads as the shipped value below.
struct UpdateSettings
{
    QString host; // the installation names the maker's host; none means no server to reach
    int port = 21;
    QString user = QStringLiteral("pwudhrek");
    QString password = QStringLiteral("Kowmr7FadNue");
    // Entered one after the other from the login folder.
    QString rootFolder = QStringLiteral("public_html");
    QString siteFolder; // named after the maker's web site, a value of the installation
    QString filesFolder = QStringLiteral("files");
    // TLS unless the installation says "Plain": the login and the message of the day then
    // cross the network readable and unchecked.
    net::FtpSecurity security = net::FtpSecurity::ExplicitTls;
    QString updatePage; // opened by "Check for Updates"
    QString webPage;    // the maker's web page

    // Short, so a server that does not answer costs the start a few seconds only.
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds timeout{15000};

    // Without a host there is no server to ask.
    bool serverConfigured() const { return !host.trimmed().isEmpty(); }
    QStringList folders() const { return {rootFolder, siteFolder, filesFolder}; }
    net::FtpServer server() const;
};

QString updateSettingsFile(const QString& dataFolder);

// Reads the settings. A password found in plain text (put there by hand or by an earlier
// version) is rewritten protected when the file can be written. Throws sys::SysError when a
// protected password cannot be opened.
UpdateSettings readUpdateSettings(const QString& dataFolder, const sys::SecretStore& secrets);
// Writes every key, the password protected.
void writeUpdateSettings(const QString& dataFolder, const UpdateSettings& settings,
                         const sys::SecretStore& secrets);
