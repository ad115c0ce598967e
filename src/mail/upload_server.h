#pragma once
#include <chrono>
#include <functional>

#include <QString>
#include <QStringList>

#include "data/globals.h"
#include "platform/net/ftp_client.h"

namespace sys {
class SecretStore;
}

// The maker's upload server, where the farm product and the clock systems leave files per
// client: "UploadServer.ini" in the data folder, section [Server]:
//   Host, Port, User, Password (stored protected), Site, Security ("TLS" or "Plain"), CaFile.
// Everything is empty by default: without a host there is no server to reach. The client's
// folder on the server lies below "public_html", the site folder and "clientuploads".
struct UploadServerSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString site;
    // TLS with the server's certificate checked unless the installation says "Plain": the login
    // and the pay data then cross the network readable.
    net::FtpSecurity security = net::FtpSecurity::ExplicitTls;
    QString caFile; // an installation's own certificate authority; empty: the system's
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds timeout{60000};

    bool serverConfigured() const { return !host.trimmed().isEmpty(); }
    net::FtpServer server() const;
    // The folders from the login folder down to the client's.
    QStringList folders(const QString& clientFolder) const;
};

QString uploadServerSettingsFile(const QString& folder = ProgramFolder);
// Reads the settings; a password in plain text (typed into the file by hand) is read as it
// stands. Throws sys::SysError when a protected password cannot be opened.
UploadServerSettings readUploadServerSettings(const sys::SecretStore& secrets, const QString& folder = ProgramFolder);
// Writes every key, the password protected.
void writeUploadServerSettings(const UploadServerSettings& settings, const sys::SecretStore& secrets,
                               const QString& folder = ProgramFolder);

// The one way to the upload server: connects, enters the client's folder, runs `work` on the
// session there and disconnects, also when `work` throws. Throws net::NetError for every
// transfer failure; a server without a host throws it before any network call.
void onUploadFolder(const UploadServerSettings& settings, const QString& clientFolder,
                    const std::function<void(net::FtpClient&)>& work);

// Downloads one file of the client's folder into `localPath`, which is replaced only when the
// file arrived whole.
void downloadFromUploadFolder(const UploadServerSettings& settings, const QString& clientFolder,
                              const QString& remoteName, const QString& localPath);
