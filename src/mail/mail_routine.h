#pragma once
#include <QString>

#include "data/globals.h"
#include "mail_settings.h"
#include "platform/net/tls_options.h"

// The one mail routine. Each call sends one message over its own connection: plain text
// first, upgraded with STARTTLS before the login (a server without STARTTLS is not used),
// the server's certificate and host name verified. `recipients` is one address or several
// separated by commas; `body` keeps its line breaks; `attachment` is the full path of one
// file, or empty. Nothing is retried: every failure (port text that is not a whole number
// from 0 to 65535, no recipient, a missing attachment, no connection, an untrusted
// certificate, a refused login or recipient) throws net::NetError with a message for the user.

// `tls` from the stored choice: net::tlsVersionFromSetting(CustomEmailSettings::Method).
// The server is verified against the system's trusted certificates.
void SendMailViaServer(const QString& host, const QString& port, const QString& user, net::TlsVersion tls,
                       const QString& attachment, const QString& body, const QString& subject,
                       const QString& recipients, const QString& password);
// The same with certificate authorities of the caller's choice (an installation's own CA).
void SendMailViaServer(const QString& host, const QString& port, const QString& user,
                       const net::TlsOptions& tls, const QString& attachment, const QString& body,
                       const QString& subject, const QString& recipients, const QString& password);

// The Gmail submission service: its host is a value of the installation.
struct GmailService
{
    QString host = MailInstallation{}.GmailHost;
    QString port = QStringLiteral("587");
    net::TlsOptions tls;
};

// The service as this installation names it ("Installation.ini" [Mail] "GmailHost").
GmailService gmailService(const QString& folder = ProgramFolder);

// Sends through gmailService() as `user` (the login and the sender's address).
void SendMailViaGmail(const QString& user, const QString& password, const QString& recipients,
                      const QString& attachment, const QString& body, const QString& subject);
void SendMailViaGmail(const GmailService& service, const QString& user, const QString& password,
                      const QString& recipients, const QString& attachment, const QString& body,
                      const QString& subject);
