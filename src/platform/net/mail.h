#pragma once
#include <chrono>

#include <QString>

#include "net_error.h"
#include "tls_options.h"

namespace net {

// An SMTP account. The connection starts in plain text and is upgraded with STARTTLS
// before anything else is said; a server that does not offer STARTTLS is not used. The
// server's certificate and host name are verified.
struct SmtpServer
{
    QString host;
    QString port; // decimal text as the settings keep it, 0 to 65535
    QString user; // the login, also the sender's address
    QString password;
    TlsOptions tls;
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds timeout{120000}; // the whole send
};

struct MailMessage
{
    QString recipients; // an address list: one address or several separated by commas (mail_address.h)
    QString subject;
    QString body;       // plain text; its line breaks stay
    QString attachment; // full path of one file, or empty
};

// Sends one message over its own connection. Throws NetError on any failure: a bad port,
// no recipient, a missing attachment, no connection, no STARTTLS, an untrusted
// certificate, a refused login, sender or recipient, or a server that stops answering.
void sendMail(const SmtpServer& server, const MailMessage& message);

} // namespace net
