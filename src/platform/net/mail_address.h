#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

// One mailbox of an address list: "a@b.c", "Jan <a@b.c>", "\"Botha, J\" <a@b.c>".
struct MailAddress
{
    QString name;    // the display name, unquoted; empty when there is none
    QString address; // what goes in the envelope

    bool operator==(const MailAddress&) const = default;
};

// The mailboxes of an address list as RFC 5322 writes it: separated by commas (or semicolons)
// outside quoted strings, angle brackets and comments; a quoted display name may hold commas,
// and quotes and backslashes escaped by a backslash; comments in parentheses are left out.
// Empty items are skipped. Throws NetError naming an item that is no address (nothing
// between the angle brackets, no "@", blanks or control characters in the address, an open
// quote or bracket).
QList<MailAddress> parseAddressList(const QString& text);

// `text` as RFC 2047 encoded words of at most 45 bytes of UTF-8 each, never splitting a character.
QByteArray encodedWords(const QString& text);

// A mailbox for a header: the name quoted where it needs it, in RFC 2047 words beyond ASCII.
QByteArray headerAddress(const MailAddress& mailbox);

} // namespace net
