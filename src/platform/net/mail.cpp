#include "mail.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include "curl_support.h"
#include "mail_address.h"

namespace net {

namespace {

using namespace detail;

int parsePort(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = !t.isEmpty();
    for (QChar ch : t)
        ok = ok && ch.isDigit() && ch.unicode() < 128;
    const int port = ok && t.size() <= 5 ? t.toInt() : -1;
    if (port < 0 || port > 65535)
        throw NetError(QStringLiteral("The port \"%1\" is not a number from 0 to 65535.").arg(text));
    return port;
}

bool hasControlCharacters(const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() < 32 || ch.unicode() == 127)
            return true;
    return false;
}

QList<MailAddress> splitRecipients(const QString& recipients)
{
    const QList<MailAddress> result = parseAddressList(recipients);
    if (result.isEmpty())
        throw NetError(QStringLiteral("No recipient was given."));
    return result;
}

// A header value: line breaks would start new headers, so they become blanks; anything
// beyond ASCII goes in RFC 2047 encoded words.
QByteArray headerText(const QString& text)
{
    QString flat = text;
    for (QChar& ch : flat)
        if (ch == '\r' || ch == '\n')
            ch = ' ';
    bool ascii = true;
    for (QChar ch : flat)
        ascii = ascii && ch.unicode() < 128;
    if (ascii)
        return flat.toLatin1();
    return encodedWords(flat);
}

QByteArray crlfText(const QString& text)
{
    QByteArray in = text.toUtf8();
    QByteArray out;
    out.reserve(in.size() + in.size() / 20);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// The first command the server refused and its answer, for the error message. Only
// command words and envelope addresses are looked at: the login exchange is never kept.
struct Dialogue
{
    QByteArray lastCommand;
    QString lastAddress;
    QByteArray refusedCommand;
    QString refusedAddress;
    QString refusal;
};

int traceDialogue(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* d = static_cast<Dialogue*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (type == CURLINFO_HEADER_IN) {
        const bool finalLine = line.size() == 3 || (line.size() > 3 && line.at(3) == ' ');
        if (finalLine && (line.startsWith('4') || line.startsWith('5')) && d->refusal.isEmpty()) {
            d->refusedCommand = d->lastCommand;
            d->refusedAddress = d->lastAddress;
            d->refusal = QString::fromUtf8(line);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        static const QByteArrayList verbs{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
        const qsizetype space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        if (verbs.contains(verb)) {
            d->lastCommand = verb;
            d->lastAddress.clear();
            if (verb == "MAIL" || verb == "RCPT") {
                const qsizetype open = line.indexOf('<');
                const qsizetype close = line.indexOf('>', open + 1);
                if (open >= 0 && close > open)
                    d->lastAddress = QString::fromUtf8(line.mid(open + 1, close - open - 1));
            }
        }
    }
    return 0;
}

QString failureText(CURLcode rc, const char* errorBuffer, const Dialogue& d, const SmtpServer& s, int port)
{
    const QString server = QStringLiteral("%1 (port %2)").arg(s.host).arg(port);
    const QString detail =
        *errorBuffer ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("The mail server \"%1\" was not found.").arg(s.host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Could not connect to the mail server %1.").arg(server);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("The mail server %1 did not answer in time; the mail was not sent.")
            .arg(server);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral(
                   "The mail server %1 does not offer STARTTLS, so it is not used; the mail was not sent.")
            .arg(server);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("The certificate of the mail server %1 is not trusted: %2").arg(server, detail);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("No secure connection could be made with the mail server %1: %2")
            .arg(server, detail);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("The mail server %1 refused the login of \"%2\": %3")
            .arg(server, s.user, d.refusal);
    case CURLE_READ_ERROR:
        return QStringLiteral("The attachment could not be read: %1").arg(detail);
    default:
        break;
    }
    if (d.refusedCommand == "RCPT")
        return QStringLiteral("The mail server %1 refused the recipient \"%2\": %3")
            .arg(server, d.refusedAddress, d.refusal);
    if (d.refusedCommand == "MAIL")
        return QStringLiteral("The mail server %1 refused the sender \"%2\": %3")
            .arg(server, d.refusedAddress, d.refusal);
    if (d.refusedCommand == "DATA")
        return QStringLiteral("The mail server %1 refused the message: %2").arg(server, d.refusal);
    return QStringLiteral("Sending the mail through %1 failed: %2").arg(server, detail);
}

struct MimeFree
{
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

} // namespace

void sendMail(const SmtpServer& server, const MailMessage& message)
{
    if (server.host.trimmed().isEmpty())
        throw NetError(QStringLiteral("No mail server was given."));
    const int port = parsePort(server.port);
    if (server.user.isEmpty() || hasControlCharacters(server.user))
        throw NetError(QStringLiteral("The sender address \"%1\" is not valid.").arg(server.user));
    // The login is also the sender; it may carry a display name.
    MailAddress from{QString(), server.user.trimmed()};
    try {
        const QList<MailAddress> senders = parseAddressList(server.user);
        if (senders.size() == 1)
            from = senders.first();
    } catch (const NetError&) {
    }
    const QList<MailAddress> recipients = splitRecipients(message.recipients);
    QFileInfo attachment(message.attachment);
    if (!message.attachment.isEmpty() && !attachment.isFile())
        throw NetError(QStringLiteral("The attachment \"%1\" does not exist.").arg(message.attachment));
    if (!message.attachment.isEmpty() && !attachment.isReadable())
        throw NetError(QStringLiteral("The attachment \"%1\" cannot be read.").arg(message.attachment));

    // Declared before the handle, which is cleaned up first and may still report into them.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Dialogue dialogue;
    Slist envelope;
    Slist headers;
    Slist partHeaders;
    std::unique_ptr<curl_mime, MimeFree> mime;
    EasyHandle handle = newEasyHandle(server.tls, server.connectTimeout, server.timeout);
    CURL* c = handle.get();
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, ("smtp://" + urlHost(server.host)).constData());
    curl_easy_setopt(c, CURLOPT_PORT, static_cast<long>(port));
    curl_easy_setopt(c, CURLOPT_USERNAME, server.user.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, server.password.toUtf8().constData());
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, traceDialogue);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const QString sender = from.address;
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, ('<' + sender.toUtf8() + '>').constData());
    QByteArrayList to;
    for (const MailAddress& r : recipients) {
        appendToList(envelope, '<' + r.address.toUtf8() + '>');
        to << headerAddress(r);
    }
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, envelope.get());

    const QString domain = sender.section('@', -1);
    appendToList(headers, "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    appendToList(headers, "From: " + headerAddress(from));
    appendToList(headers, "To: " + to.join(", "));
    appendToList(headers, "Subject: " + headerText(message.subject));
    appendToList(headers, "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                              '@' + (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + '>');
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    mime.reset(curl_mime_init(c));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    const QByteArray body = crlfText(message.body);
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachment.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, QFile::encodeName(attachment.absoluteFilePath()).constData()) !=
            CURLE_OK)
            throw NetError(QStringLiteral("The attachment \"%1\" cannot be read.").arg(message.attachment));
        const QString name = attachment.fileName();
        curl_mime_filename(file, name.toUtf8().constData());
        curl_mime_encoder(file, "base64");
        bool ascii = true;
        for (QChar ch : name)
            ascii = ascii && ch.unicode() >= 32 && ch.unicode() < 127 && ch != '"' && ch != '\\';
        if (!ascii) { // RFC 2231, or the name arrives garbled
            appendToList(partHeaders, "Content-Disposition: attachment; filename*=UTF-8''" +
                                          name.toUtf8().toPercentEncoding("!#$&+^`|~"));
            curl_mime_headers(file, partHeaders.get(), 0);
        }
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        throw NetError(failureText(rc, errorBuffer, dialogue, server, port));
}

} // namespace net
