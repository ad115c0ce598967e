#include "mail_address.h"

#include <QStringList>

#include "net_error.h"

namespace net {

namespace {

NetError notValid(const QString& item)
{
    return NetError(QStringLiteral("The recipient address \"%1\" is not valid.").arg(item.trimmed()));
}

bool hasControlCharacters(const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() < 32 || ch.unicode() == 127)
            return true;
    return false;
}

// One item of the list (the text between separators), already known to be balanced.
MailAddress parseMailbox(const QString& item)
{
    QString name;  // the display name, quotes and comments taken off
    QString angle; // between < and >
    bool hasAngle = false;
    bool afterAngle = false;
    for (qsizetype i = 0; i < item.size(); ++i) {
        const QChar c = item.at(i);
        if (afterAngle && !c.isSpace() && c != QLatin1Char('('))
            throw notValid(item);
        if (c == QLatin1Char('"')) {
            for (++i; i < item.size() && item.at(i) != QLatin1Char('"'); ++i) {
                if (item.at(i) == QLatin1Char('\\') && i + 1 < item.size())
                    ++i;
                name += item.at(i);
            }
        } else if (c == QLatin1Char('(')) {
            int depth = 1;
            for (++i; i < item.size() && depth > 0; ++i) {
                if (item.at(i) == QLatin1Char('\\'))
                    ++i;
                else if (item.at(i) == QLatin1Char('('))
                    ++depth;
                else if (item.at(i) == QLatin1Char(')'))
                    --depth;
            }
            --i;
        } else if (c == QLatin1Char('<')) {
            if (hasAngle)
                throw notValid(item);
            const qsizetype close = item.indexOf(QLatin1Char('>'), i + 1);
            angle = item.mid(i + 1, close - i - 1);
            hasAngle = true;
            afterAngle = true;
            i = close;
        } else {
            name += c;
        }
    }
    MailAddress m;
    if (hasAngle) {
        m.name = name.simplified();
        m.address = angle.trimmed();
    } else {
        // A bare address: the text itself, comments left out.
        m.address = name.trimmed();
    }
    const QString& a = m.address;
    if (a.isEmpty() || !a.contains(QLatin1Char('@')) || a.startsWith(QLatin1Char('@')) ||
        a.endsWith(QLatin1Char('@')) || hasControlCharacters(a) || hasControlCharacters(m.name))
        throw notValid(item);
    for (QChar ch : a)
        if (ch.isSpace() || ch == QLatin1Char('<') || ch == QLatin1Char('>') || ch == QLatin1Char('"') ||
            ch == QLatin1Char(',') || ch == QLatin1Char(';') || ch == QLatin1Char('(') ||
            ch == QLatin1Char(')'))
            throw notValid(item);
    return m;
}


} // namespace

QList<MailAddress> parseAddressList(const QString& text)
{
    QList<MailAddress> out;
    QString item;
    bool quoted = false;
    bool inAngle = false;
    int comment = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((quoted || comment > 0) && c == QLatin1Char('\\') && i + 1 < text.size()) {
            item += c;
            item += text.at(++i);
            continue;
        }
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (comment > 0) {
            if (c == QLatin1Char('('))
                ++comment;
            else if (c == QLatin1Char(')'))
                --comment;
        } else if (inAngle) {
            inAngle = c != QLatin1Char('>');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('(')) {
            comment = 1;
        } else if (c == QLatin1Char('<')) {
            inAngle = true;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            if (!item.trimmed().isEmpty())
                out << parseMailbox(item);
            item.clear();
            continue;
        }
        item += c;
    }
    if (quoted || inAngle || comment > 0)
        throw notValid(item);
    if (!item.trimmed().isEmpty())
        out << parseMailbox(item);
    return out;
}

QByteArray headerAddress(const MailAddress& mailbox)
{
    const QByteArray address = '<' + mailbox.address.toUtf8() + '>';
    if (mailbox.name.isEmpty())
        return mailbox.address.toUtf8();
    bool ascii = true;
    bool plain = true; // atoms and blanks only
    for (QChar ch : mailbox.name) {
        ascii = ascii && ch.unicode() < 128;
        plain = plain && (ch.isLetterOrNumber() || ch == QLatin1Char(' ') ||
                          QStringLiteral("!#$%&'*+-/=?^_`{|}~").contains(ch));
    }
    if (!ascii)
        return encodedWords(mailbox.name) + ' ' + address;
    if (plain)
        return mailbox.name.toLatin1() + ' ' + address;
    QString quoted = mailbox.name;
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("\""), QLatin1String("\\\""));
    return '"' + quoted.toLatin1() + "\" " + address;
}

QByteArray encodedWords(const QString& text)
{
    QByteArrayList words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QByteArray ch = (pair ? text.mid(i, 2) : text.mid(i, 1)).toUtf8();
        i += pair ? 1 : 0;
        if (chunk.size() + ch.size() > 45) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += ch;
    }
    if (!chunk.isEmpty())
        words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join(' ');
}

} // namespace net
