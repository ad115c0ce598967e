#include "peers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace {

void runOpenssl(const QStringList& arguments, const QString& dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), arguments);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("openssl %s failed: %s", qPrintable(arguments.join(' ')), p.readAll().constData());
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

int boundSocket(int* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        qFatal("cannot bind a loopback socket");
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

const TestCertificates& TestCertificates::get()
{
    static QTemporaryDir dir;
    static TestCertificates certs = [] {
        const QString d = dir.path();
        writeText(d + "/ca.cnf",
                  "[req]\ndistinguished_name = dn\nx509_extensions = v3\nprompt = no\n"
                  "[dn]\nCN = Velder Lone Test CA\n"
                  "[v3]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
                  "subjectKeyIdentifier = hash\n");
        writeText(d + "/server.cnf", "[req]\ndistinguished_name = dn\nprompt = no\n[dn]\nCN = localhost\n");
        writeText(d + "/server.ext", "subjectAltName = DNS:localhost\nbasicConstraints = CA:FALSE\n"
                                     "keyUsage = digitalSignature\nextendedKeyUsage = serverAuth\n");
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        runOpenssl(QStringList{"req", "-x509", "-config", "ca.cnf"} + ec +
                       QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2"},
                   d);
        runOpenssl(QStringList{"req", "-new", "-config", "server.cnf"} + ec +
                       QStringList{"-keyout", "server.key", "-out", "server.csr"},
                   d);
        runOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"},
                   d);
        return TestCertificates{d + "/ca.pem", d + "/server.pem", d + "/server.key"};
    }();
    return certs;
}

PeerProcess::PeerProcess(const QString& script, const QStringList& arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(VL_PYTHON),
                    QStringList{QStringLiteral(VL_TEST_SUPPORT "/") + script} + arguments);
    QDeadlineTimer deadline(15000);
    QByteArray line;
    while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    line = m_process.readLine().trimmed();
    if (!line.startsWith("READY "))
        qFatal("%s did not start: %s", qPrintable(script), line.constData());
    m_port = line.mid(6).toInt();
}

PeerProcess::~PeerProcess()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

namespace {

QStringList smtpArguments(const QString& out, const QString& user, const QString& password,
                          const QString& maxTls)
{
    QStringList args{"--out", out, "--user", user, "--password", password};
    if (!maxTls.isEmpty())
        args << "--cert" << TestCertificates::get().certFile << "--key" << TestCertificates::get().keyFile
             << "--max-tls" << maxTls;
    return args;
}

QString madeFolder(const QString& folder)
{
    QDir().mkpath(folder);
    return folder;
}

} // namespace

SmtpPeer::SmtpPeer(const QString& out, const QString& user, const QString& password, const QString& maxTls)
    : out(madeFolder(out)),
      process(QStringLiteral("smtp_peer.py"), smtpArguments(out, user, password, maxTls)),
      port(process.port())
{
}

QStringList SmtpPeer::received() const
{
    return QDir(out).entryList({"message-*.json"}, QDir::Files, QDir::Name);
}

QJsonObject SmtpPeer::message(int n) const
{
    QFile f(QStringLiteral("%1/message-%2.json").arg(out).arg(n));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

QStringList SmtpPeer::events() const
{
    QFile f(out + "/events.log");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

namespace {

QStringList ftpArguments(const QString& home, const QString& user, const QString& password, bool tls)
{
    QStringList args{"--home", home, "--user", user, "--password", password};
    if (tls)
        args << "--cert" << TestCertificates::get().certFile << "--key" << TestCertificates::get().keyFile;
    return args;
}

} // namespace

FtpPeer::FtpPeer(const QString& home, const QString& user, const QString& password, bool tls)
    : process(QStringLiteral("ftp_peer.py"), ftpArguments(home, user, password, tls)), port(process.port())
{
}

SilentListener::SilentListener()
{
    m_fd = boundSocket(&m_port);
    if (::listen(m_fd, 8) != 0)
        qFatal("cannot listen on a loopback socket");
}

SilentListener::~SilentListener()
{
    ::close(m_fd);
}

int closedPort()
{
    int port = 0;
    ::close(boundSocket(&port)); // bound, never listened: connections are refused
    return port;
}
