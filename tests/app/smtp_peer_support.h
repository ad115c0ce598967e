#pragma once
// The SMTP peer of the network layer's tests (tests/platform/net/smtp_peer.py) on 127.0.0.1,
// offering STARTTLS with a certificate for "localhost" from a test CA made by openssl.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers.h"

using SmtpTestCertificates = TestCertificates;

// One login `user`/`password`; each accepted message lands in `out` as message-<n>.json,
// each login attempt as a line of out/events.log. `maxTls` "1.1" makes a server of old.
class SmtpPeer
{
  public:
    SmtpPeer(const QString& out, const QString& user, const QString& password, const QString& maxTls = "1.3")
        : out(makeFolder(out)),
          process(QStringLiteral("smtp_peer.py"),
                  {"--out", out, "--user", user, "--password", password, "--cert", TestCertificates::get().certFile,
                   "--key", TestCertificates::get().keyFile, "--max-tls", maxTls}),
          port(process.port())
    {
    }
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    QStringList received() const { return QDir(out).entryList({"message-*.json"}, QDir::Files, QDir::Name); }
    QJsonObject message(int n) const
    {
        QFile f(QStringLiteral("%1/message-%2.json").arg(out).arg(n));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QStringList events() const
    {
        QFile f(out + "/events.log");
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

  private:
    static QString makeFolder(const QString& f)
    {
        QDir().mkpath(f);
        return f;
    }
    QString out;
    PeerProcess process;

  public:
    const int port;
};
