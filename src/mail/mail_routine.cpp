#include "mail_routine.h"

#include "platform/net/mail.h"

void SendMailViaServer(const QString& host, const QString& port, const QString& user, net::TlsVersion tls,
                       const QString& attachment, const QString& body, const QString& subject,
                       const QString& recipients, const QString& password)
{
    net::TlsOptions options;
    options.minimum = tls;
    SendMailViaServer(host, port, user, options, attachment, body, subject, recipients, password);
}

void SendMailViaServer(const QString& host, const QString& port, const QString& user,
                       const net::TlsOptions& tls, const QString& attachment, const QString& body,
                       const QString& subject, const QString& recipients, const QString& password)
{
    net::SmtpServer server;
    server.host = host;
    server.port = port;
    server.user = user;
    server.password = password;
    server.tls = tls;
    net::MailMessage message;
    message.recipients = recipients;
    message.subject = subject;
    message.body = body;
    message.attachment = attachment;
    net::sendMail(server, message);
}

GmailService gmailService(const QString& folder)
{
    GmailService service;
    service.host = readMailInstallation(folder).GmailHost;
    return service;
}

void SendMailViaGmail(const QString& user, const QString& password, const QString& recipients,
                      const QString& attachment, const QString& body, const QString& subject)
{
    SendMailViaGmail(gmailService(), user, password, recipients, attachment, body, subject);
}

void SendMailViaGmail(const GmailService& service, const QString& user, const QString& password,
                      const QString& recipients, const QString& attachment, const QString& body,
                      const QString& subject)
{
    SendMailViaServer(service.host, service.port, user, service.tls, attachment, body, subject, recipients,
                      password);
}
