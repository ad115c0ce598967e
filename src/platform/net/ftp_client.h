#pragma once
#include <chrono>
#include <memory>

#include <QString>
#include <QStringList>

#include "net_error.h"
#include "tls_options.h"

namespace net {

enum class FtpSecurity {
    ExplicitTls, // AUTH TLS before the login, data connections encrypted, certificate verified
    Plain        // only for a server that cannot do TLS: the password crosses the network readable
};

struct FtpServer
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    FtpSecurity security = FtpSecurity::ExplicitTls;
    TlsOptions tls;
    std::chrono::milliseconds connectTimeout{10000}; // reaching the server, greeting and login
    std::chrono::milliseconds timeout{60000};        // any one operation as a whole
};

// One FTP session: passive, binary, IPv4, no proxy. Folders are entered one at a time
// from the login folder. Every failure throws NetError with a message naming the server,
// folder or file; after a failure the session stays usable or can be disconnected.
class FtpClient
{
  public:
    FtpClient();
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Connects and logs in; the current folder is the login folder.
    void connect(const FtpServer& server);
    // Enters one folder below the current one; a name holding "/" is refused.
    void changeDir(const QString& folder);
    // Downloads a file of the current folder, replacing `localPath` whole or not at all:
    // the bytes go to a temporary file in the target folder that is renamed at the end.
    void get(const QString& remoteName, const QString& localPath);
    // Uploads a local file into the current folder, replacing a file of that name.
    void put(const QString& localPath, const QString& remoteName);
    // Ends the session; never throws.
    void disconnect();

    bool isConnected() const;
    // The folders entered since the login, in order.
    QStringList currentDir() const;

  private:
    struct Session;
    std::unique_ptr<Session> d;
};

} // namespace net
