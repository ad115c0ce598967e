#pragma once
// FTP servers for the update tests, on 127.0.0.1: the FTP peer of the network layer's tests
// (tests/platform/net/ftp_peer.py, plain FTP here) and a listener that never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

class FtpPeer
{
  public:
    FtpPeer(const QString& home, const QString& user, const QString& password)
    {
        // Debian's own Python holds pyftpdlib.
        const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const QString script = QDir::cleanPath(QStringLiteral(VL_FIXTURES "/../platform/net/ftp_peer.py"));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(python, {script, "--home", home, "--user", user, "--password", password});
        QDeadlineTimer deadline(15000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("READY "))
            port = line.mid(6).toInt();
        else
            ADD_FAILURE() << "the FTP peer did not start: " << line.constData();
    }
    ~FtpPeer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    int port = 0;

  private:
    QProcess process;
};

// Accepts connections (the kernel completes them) and never says a word.
class SilentListener
{
  public:
    SilentListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 8) != 0)
            ADD_FAILURE() << "cannot listen on a loopback socket";
        port = ntohs(addr.sin_port);
    }
    ~SilentListener() { ::close(fd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port = 0;

  private:
    int fd = -1;
};
