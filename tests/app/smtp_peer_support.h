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

struct SmtpTestCertificates
{
    QString caFile;
    QString certFile;
    QString keyFile;

    // Made once per process; empty names when openssl failed (the test has then failed).
    static const SmtpTestCertificates& get()
    {
        static QTemporaryDir dir;
        static const SmtpTestCertificates certs = [] {
            const QString d = dir.path();
            write(d + "/ca.cnf", "[req]\ndistinguished_name = dn\nx509_extensions = v3\nprompt = no\n"
                                 "[dn]\nCN = Velder Lone Test CA\n"
                                 "[v3]\nbasicConstraints = critical,CA:TRUE\n"
                                 "keyUsage = critical,keyCertSign,cRLSign\nsubjectKeyIdentifier = hash\n");
            write(d + "/server.cnf", "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = localhost\n");
            write(d + "/server.ext", "subjectAltName = DNS:localhost\nbasicConstraints = CA:FALSE\n"
                                     "keyUsage = digitalSignature\nextendedKeyUsage = serverAuth\n");
            const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
            const bool ok =
                openssl(QStringList{"req", "-x509", "-config", "ca.cnf"} + ec +
                            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2"},
                        d) &&
                openssl(QStringList{"req", "-new", "-config", "server.cnf"} + ec +
                            QStringList{"-keyout", "server.key", "-out", "server.csr"},
                        d) &&
                openssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                         "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
                        d);
            return ok ? SmtpTestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key"}
                      : SmtpTestCertificates{};
        }();
        return certs;
    }

  private:
    static void write(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
    }
    static bool openssl(const QStringList& arguments, const QString& dir)
    {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), arguments);
        const bool ok =
            p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString()
                          << " failed: " << p.readAll().constData();
        return ok;
    }
};

// One login `user`/`password`; each accepted message lands in `out` as message-<n>.json,
// each login attempt as a line of out/events.log. `maxTls` "1.1" makes a server of old.
class SmtpPeer
{
  public:
    SmtpPeer(const QString& out, const QString& user, const QString& password, const QString& maxTls = "1.3")
        : out(out)
    {
        QDir().mkpath(out);
        const auto& certs = SmtpTestCertificates::get();
        // Debian's own Python holds aiosmtpd.
        const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        const QString script = QDir::cleanPath(QStringLiteral(VL_FIXTURES "/../platform/net/smtp_peer.py"));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(python, {script, "--out", out, "--user", user, "--password", password, "--cert",
                               certs.certFile, "--key", certs.keyFile, "--max-tls", maxTls});
        QDeadlineTimer deadline(15000);
        while (!process.canReadLine() && !deadline.hasExpired() && process.state() != QProcess::NotRunning)
            process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("READY "))
            port = line.mid(6).toInt();
        else
            ADD_FAILURE() << "the SMTP peer did not start: " << line.constData();
    }
    ~SmtpPeer()
    {
        process.kill();
        process.waitForFinished(5000);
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

    int port = 0;

  private:
    QString out;
    QProcess process;
};
