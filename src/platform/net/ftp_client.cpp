#include "ftp_client.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "curl_support.h"

namespace net {

using namespace detail;

namespace {

enum class Operation { Connect, ChangeDir, Get, Put };

int traceReplies(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QString*>(user) = QString::fromUtf8(line);
    }
    return 0;
}

size_t writeToSaveFile(char* data, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QSaveFile*>(user);
    const qint64 n = static_cast<qint64>(size * count);
    return file->write(data, n) == n ? size * count : 0;
}

size_t readFromFile(char* buffer, size_t size, size_t count, void* user)
{
    const qint64 n = static_cast<QFile*>(user)->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// One name of a folder or file in the current folder: a "/" would reach another folder,
// "." and ".." would be folded away by URL rules, control characters would end the command.
void checkName(const QString& name, const char* what)
{
    bool ok = !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
    for (QChar ch : name)
        ok = ok && ch.unicode() >= 32 && ch.unicode() != 127;
    if (!ok)
        throw NetError(QStringLiteral("\"%1\" is not a %2 name on the FTP server.")
                           .arg(name, QString::fromLatin1(what)));
}

} // namespace

struct FtpClient::Session
{
    FtpServer server;
    QStringList dirs;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString lastReply;
    EasyHandle handle; // last, so it goes first: closing still reports into the members above

    QString serverName() const { return QStringLiteral("%1 (port %2)").arg(server.host).arg(server.port); }
    QString folderName() const { return '/' + dirs.join('/'); }

    QByteArray url(const QStringList& folders, const QString& file = QString()) const
    {
        QByteArray u = "ftp://" + urlHost(server.host) + ':' + QByteArray::number(server.port) + '/';
        for (const QString& f : folders)
            u += escapeSegment(f) + '/';
        return u + escapeSegment(file);
    }

    void perform(Operation op, const QString& name, const QString& localPath = QString())
    {
        errorBuffer[0] = 0;
        lastReply.clear();
        const CURLcode rc = curl_easy_perform(handle.get());
        if (rc != CURLE_OK)
            throw NetError(failureText(rc, op, name, localPath));
    }

    QString failureText(CURLcode rc, Operation op, const QString& name, const QString& localPath) const
    {
        const QString detail =
            *errorBuffer ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        const QString reply = lastReply.isEmpty() ? detail : lastReply;
        switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
            return QStringLiteral("The FTP server \"%1\" was not found.").arg(server.host);
        case CURLE_COULDNT_CONNECT:
            return QStringLiteral("Could not connect to the FTP server %1.").arg(serverName());
        case CURLE_OPERATION_TIMEDOUT:
            return QStringLiteral("The FTP server %1 did not answer in time.").arg(serverName());
        case CURLE_USE_SSL_FAILED:
            return QStringLiteral("The FTP server %1 does not offer TLS, so it is not used.")
                .arg(serverName());
        case CURLE_PEER_FAILED_VERIFICATION:
            return QStringLiteral("The certificate of the FTP server %1 is not trusted: %2")
                .arg(serverName(), detail);
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CACERT_BADFILE:
            return QStringLiteral("No secure connection could be made with the FTP server %1: %2")
                .arg(serverName(), detail);
        case CURLE_LOGIN_DENIED:
            return QStringLiteral("The FTP server %1 refused the login of \"%2\": %3")
                .arg(serverName(), server.user, reply);
        case CURLE_REMOTE_ACCESS_DENIED:
            if (op == Operation::ChangeDir)
                return QStringLiteral(
                           "The FTP server %1 has no folder \"%2\" in \"%3\" that can be entered: %4")
                    .arg(serverName(), name, folderName(), reply);
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return QStringLiteral("The FTP server %1 has no file \"%2\" in \"%3\": %4")
                .arg(serverName(), name, folderName(), reply);
        case CURLE_UPLOAD_FAILED:
            return QStringLiteral("The FTP server %1 refused to store \"%2\" in \"%3\": %4")
                .arg(serverName(), name, folderName(), reply);
        case CURLE_WRITE_ERROR:
            return QStringLiteral("The downloaded file could not be written to \"%1\".").arg(localPath);
        case CURLE_ABORTED_BY_CALLBACK:
        case CURLE_READ_ERROR:
            return QStringLiteral("The file \"%1\" could not be read for the upload.").arg(localPath);
        default:
            break;
        }
        if (op == Operation::Get)
            return QStringLiteral(
                       "The download of \"%1\" from the FTP server %2 failed (%3); the local file was left "
                       "as it was.")
                .arg(name, serverName(), detail);
        if (op == Operation::Put)
            return QStringLiteral("The upload of \"%1\" to the FTP server %2 failed: %3")
                .arg(name, serverName(), detail);
        return QStringLiteral("The FTP server %1 failed: %2").arg(serverName(), detail);
    }
};

FtpClient::FtpClient() = default;

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::connect(const FtpServer& server)
{
    disconnect();
    if (server.host.trimmed().isEmpty())
        throw NetError(QStringLiteral("No FTP server was given."));
    if (server.port < 0 || server.port > 65535)
        throw NetError(QStringLiteral("The port %1 is not a number from 0 to 65535.").arg(server.port));
    auto s = std::make_unique<Session>();
    s->server = server;
    s->handle = newEasyHandle(server.tls, server.connectTimeout, server.timeout);
    CURL* c = s->handle.get();
    if (server.security == FtpSecurity::Plain)
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &s->lastReply);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, server.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(c, CURLOPT_URL, s->url({}).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    s->perform(Operation::Connect, QString());
    d = std::move(s);
}

void FtpClient::changeDir(const QString& folder)
{
    if (!d)
        throw NetError(QStringLiteral("Not connected to an FTP server."));
    checkName(folder, "folder");
    QStringList next = d->dirs;
    next << folder;
    CURL* c = d->handle.get();
    curl_easy_setopt(c, CURLOPT_URL, d->url(next).constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    d->perform(Operation::ChangeDir, folder);
    d->dirs = next;
}

void FtpClient::get(const QString& remoteName, const QString& localPath)
{
    if (!d)
        throw NetError(QStringLiteral("Not connected to an FTP server."));
    checkName(remoteName, "file");
    QSaveFile file(localPath);
    if (!file.open(QIODevice::WriteOnly))
        throw NetError(
            QStringLiteral("The file \"%1\" cannot be written: %2").arg(localPath, file.errorString()));
    CURL* c = d->handle.get();
    curl_easy_setopt(c, CURLOPT_URL, d->url(d->dirs, remoteName).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeToSaveFile);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &file);
    try {
        d->perform(Operation::Get, remoteName, localPath);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw NetError(
            QStringLiteral("The file \"%1\" cannot be written: %2").arg(localPath, file.errorString()));
}

void FtpClient::put(const QString& localPath, const QString& remoteName)
{
    if (!d)
        throw NetError(QStringLiteral("Not connected to an FTP server."));
    checkName(remoteName, "file");
    QFile file(localPath);
    if (!QFileInfo(localPath).isFile() || !file.open(QIODevice::ReadOnly))
        throw NetError(QStringLiteral("The file \"%1\" does not exist or cannot be read.").arg(localPath));
    CURL* c = d->handle.get();
    curl_easy_setopt(c, CURLOPT_URL, d->url(d->dirs, remoteName).constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFromFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    d->perform(Operation::Put, remoteName, localPath);
}

void FtpClient::disconnect()
{
    d.reset();
}

bool FtpClient::isConnected() const
{
    return d != nullptr;
}

QStringList FtpClient::currentDir() const
{
    return d ? d->dirs : QStringList();
}

} // namespace net
