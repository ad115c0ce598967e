#pragma once
#include <memory>

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Real servers for the network tests, on 127.0.0.1 at ports the system picks.

// A test CA and a server certificate for "localhost", made with openssl once per process.
struct TestCertificates
{
    QString caFile;
    QString certFile;
    QString keyFile;
    static const TestCertificates& get();
};

// One of the Python peers of this folder. The constructor waits (bounded) for its
// "READY <port>" line; the destructor kills it. A failure to start fails the test.
class PeerProcess
{
  public:
    PeerProcess(const QString& script, const QStringList& arguments);
    ~PeerProcess();
    int port() const { return m_port; }

  private:
    QProcess m_process;
    int m_port = 0;
};

// The SMTP peer (smtp_peer.py) with one login `user`/`password`. Each accepted message lands in
// `out` as message-<n>.json, each login attempt as a line of out/events.log. It offers STARTTLS
// with the test certificate up to TLS `maxTls` ("1.1" makes a server of old); an empty `maxTls`
// makes it speak plain text only.
class SmtpPeer
{
  public:
    SmtpPeer(const QString& out, const QString& user, const QString& password, const QString& maxTls = "1.3");
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    QStringList received() const; // the message files, in order
    QJsonObject message(int n) const;
    QStringList events() const;

  private:
    QString out;
    PeerProcess process;

  public:
    const int port;
};

// The FTP peer (ftp_peer.py) with one user who has full rights on `home`; with `tls` the control
// and data connections must be secured.
class FtpPeer
{
  public:
    FtpPeer(const QString& home, const QString& user, const QString& password, bool tls = false);

  private:
    PeerProcess process;

  public:
    const int port;
};

// Accepts TCP connections (the kernel completes them) but never says a word.
class SilentListener
{
  public:
    SilentListener();
    ~SilentListener();
    int port() const { return m_port; }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 where nothing listens.
int closedPort();
