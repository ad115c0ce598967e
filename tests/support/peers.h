#pragma once
#include <memory>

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
