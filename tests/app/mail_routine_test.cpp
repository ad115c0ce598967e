/*
 * Sends mail through the real sending functions to a local SMTP peer and compares what the peer
 * stored and logged with what the caller passed in. A test that sends calls startPeer() first,
 * because port() and the checks read the running peer. Attachments are made in the same temporary
 * folder that holds the peer's "received" folder. Failures have to arrive as net::NetError;
 * failure() turns one into its text so that a test can compare it. expectNothingSent() then shows
 * that the peer took no mail and logged no event.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mail/mail_routine.h"
#include "peers.h"
#include "platform/net/mail.h"

namespace {

const QString User = QStringLiteral("clerk@plaas.test");
const QString Password = QStringLiteral("Kw4-secret pass");
const QString Subject = QStringLiteral("Test Email from Velder Lone");
const QString Body = QStringLiteral("This is a Test Email sent from Velder Lone");

class MailRoutineTest : public ::testing::Test
{
  protected:
    // Declared before the peer, so it is destroyed after it: the peer's folder still exists while
    // the peer shuts down.
    QTemporaryDir work;
    std::unique_ptr<SmtpPeer> peer;

    // maxTls is handed to the peer as the highest TLS version it speaks. A second call builds the
    // new peer before the assignment destroys the old one, so port() must be read again after each
    // call.
    void startPeer(const QString& maxTls = "1.3")
    {
        peer = std::make_unique<SmtpPeer>(work.filePath("received"), User, Password, maxTls);
    }
    // Needs a started peer. The number becomes text because the sending functions take the port as
    // a string and check it themselves.
    QString port() const { return QString::number(peer->port); }

    // Names the test CA as the trusted one, so the peer's certificate passes and a test can fail
    // for the reason it is about.
    static net::TlsOptions testCa(net::TlsVersion minimum = net::TlsVersion::Tls12)
    {
        net::TlsOptions tls;
        tls.minimum = minimum;
        tls.caFile = TestCertificates::get().caFile;
        return tls;
    }

    // Writes the bytes under the temporary folder and returns the full path. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value. The file closes
    // on return, so its bytes are written before the path is used.
    QString file(const QString& name, const QByteArray& bytes) const
    {
        const QString path = work.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }

    // Runs the send and returns the text of the NetError it throws. Another exception type passes
    // through and fails the test. A send that succeeds adds a failure and returns an empty string.
    template <typename Send> static QString failure(Send send)
    {
        try {
            send();
        } catch (const net::NetError& e) {
            // Applies to each failure tested through this helper: the message must not repeat the
            // real password, even where the login used a different one.
            EXPECT_FALSE(e.message().contains(Password)) << e.message().toStdString();
            return e.message();
        }
        ADD_FAILURE() << "the mail was sent";
        return {};
    }

    // Both checks are needed, since a login that leads to no message would show in the events but
    // not among the received files.
    void expectNothingSent() const
    {
        EXPECT_TRUE(peer->received().isEmpty());
        EXPECT_TRUE(peer->events().isEmpty()) << peer->events().join('\n').toStdString();
    }
};

TEST_F(MailRoutineTest, TestMessageWithAttachmentArrivesOverStartTls)
{
    startPeer();
    // 4 + 300 + 4 = 308 bytes with a NUL, a CR LF pair and bytes above ASCII, which handling as
    // text would cut or change. The explicit lengths keep the NUL from ending the literal.
    const QByteArray zip =
        QByteArray("PK\x03\x04", 4) + QByteArray(300, '\x7f') + QByteArray("\0\r\n\xff", 4);
    const QString attachment = file("Backup 2024-03.zip", zip);

    // One string carries both recipients. It has to become two envelope recipients of a single
    // message, while the To header keeps the list as written.
    SendMailViaServer("localhost", port(), User, testCa(), attachment, "Line one\nLine two", Subject,
                      "support@velder.test, jan@plaas.test", Password);

    // An ASSERT, because message(1) is read next and needs the stored file.
    ASSERT_EQ(peer->received(), QStringList{"message-1.json"});
    const QJsonObject m = peer->message(1);
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_EQ(m["login"].toString(), User);
    // The sender of the envelope and the From header are separate fields, and both must come from
    // the user name.
    EXPECT_EQ(m["mail_from"].toString(), User);
    EXPECT_EQ(m["from"].toString(), User);
    EXPECT_EQ(m["rcpt_tos"].toArray(), (QJsonArray{"support@velder.test", "jan@plaas.test"}));
    EXPECT_EQ(m["to"].toString(), "support@velder.test, jan@plaas.test");
    EXPECT_EQ(m["subject"].toString(), Subject);
    // The lone line feed in the body arrives as CR LF, the line ending of SMTP.
    EXPECT_EQ(m["body"].toString(), "Line one\r\nLine two");
    const QJsonArray files = m["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["filename"].toString(), "Backup 2024-03.zip");
    // The peer's JSON holds the attachment as base64, so it is decoded before the byte for byte
    // comparison.
    EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()), zip);
    // The login happened inside TLS only.
    EXPECT_EQ(peer->events().size(), 1);
    // With no events this loop would check nothing; the count of 1 above rules that out.
    for (const QString& e : peer->events())
        EXPECT_TRUE(e.contains("tls=1 ok=1")) << e.toStdString();
}

// An empty attachment path means that there is no attachment, not that a file is missing, so the
// mail goes out.
TEST_F(MailRoutineTest, EmptySubjectAndBodyAreSentAsSuch)
{
    startPeer();
    SendMailViaServer("localhost", port(), User, testCa(), "", "", "", User, Password);
    ASSERT_EQ(peer->received().size(), 1);
    const QJsonObject m = peer->message(1);
    EXPECT_EQ(m["subject"].toString(), "");
    EXPECT_EQ(m["body"].toString(), "");
    EXPECT_TRUE(m["attachments"].toArray().isEmpty());
}

// 65536 is the first number past the range. " , " holds separators but no address and counts as no
// recipient, like the empty string.
TEST_F(MailRoutineTest, BadPortOrNoRecipientFailsAndSendsNothing)
{
    startPeer();
    const struct
    {
        QString port;
        QString recipients;
        QString message;
    } cases[] = {
        {"70000", User, "The port \"70000\" is not a number from 0 to 65535."},
        {"65536", User, "The port \"65536\" is not a number from 0 to 65535."},
        {"25a", User, "The port \"25a\" is not a number from 0 to 65535."},
        {"PortNumber", User, "The port \"PortNumber\" is not a number from 0 to 65535."},
        {"-1", User, "The port \"-1\" is not a number from 0 to 65535."},
        {"", User, "The port \"\" is not a number from 0 to 65535."},
        {port(), "", "No recipient was given."},
        {port(), " , ", "No recipient was given."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port.toStdString() + " / " + c.recipients.toStdString());
        const QString error = failure([&] {
            SendMailViaServer("localhost", c.port, User, testCa(), "", Body, Subject, c.recipients, Password);
        });
        EXPECT_EQ(error, c.message);
    }
    // The last two cases use the peer's real port, so they are the ones that could have reached
    // it.
    expectNothingSent();
}

TEST_F(MailRoutineTest, FailuresOfTheConnectionReachTheCaller)
{
    startPeer();
    const QString server = "localhost (port " + port() + ")";
    const QString gone = work.filePath("gone.pdf");
    const struct
    {
        const char* what;
        QString host;
        QString password;
        QString attachment;
        // Compared as the start of the message, since more text may follow it.
        QString expected;
    } cases[] = {
        {"wrong password", "localhost", "wrong", "",
         "The mail server " + server + " refused the login of \"" + User + "\""},
        {"missing attachment", "localhost", Password, gone,
         "The attachment \"" + gone + "\" does not exist."},
        {"host name not in the certificate", "127.0.0.1", Password, "",
         "The certificate of the mail server 127.0.0.1 (port " + port() + ") is not trusted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString error = failure([&] {
            SendMailViaServer(c.host, port(), User, testCa(), c.attachment, Body, Subject, User, c.password);
        });
        EXPECT_TRUE(error.startsWith(c.expected)) << error.toStdString();
    }
    // Only the mail is checked here, because the case with the wrong password does get as far as
    // the login.
    EXPECT_TRUE(peer->received().isEmpty());
}

TEST_F(MailRoutineTest, ServerIsVerifiedAgainstTheSystemsCertificates)
{
    startPeer();
    // The test CA is not one of the system's: the version-only form must refuse the server.
    const QString error = failure([&] {
        SendMailViaServer("localhost", port(), User, net::tlsVersionFromSetting(2), "", Body, Subject, User,
                          Password);
    });
    EXPECT_TRUE(
        error.startsWith("The certificate of the mail server localhost (port " + port() + ") is not trusted"))
        << error.toStdString();
    // The refusal has to come before the login, so that no password reaches a server whose
    // certificate failed.
    expectNothingSent();
}

// The peer speaks TLS 1.1 at most. Each stored choice from -1 to 2 must give a minimum above that,
// so no common version is left. The test CA stays trusted, which keeps the certificate from being
// the cause.
TEST_F(MailRoutineTest, StoredTlsChoicesNeverConnectBelowTls12)
{
    for (int stored : {-1, 0, 1, 2}) {
        SCOPED_TRACE(stored);
        startPeer("1.1");
        const QString error = failure([&] {
            SendMailViaServer("localhost", port(), User, testCa(net::tlsVersionFromSetting(stored)), "", Body,
                              Subject, User, Password);
        });
        EXPECT_TRUE(error.startsWith("No secure connection could be made with the mail server localhost"))
            << error.toStdString();
        expectNothingSent();
    }
}

// Needs no peer. The first read finds no Installation.ini and gives the defaults; the second finds
// only a host, and the port stays 587 because each key falls back by itself.
TEST_F(MailRoutineTest, GmailServiceComesFromTheInstallation)
{
    const QString folder = work.filePath("program");
    ASSERT_TRUE(QDir().mkpath(folder));
    GmailService s = gmailService(folder);
    EXPECT_EQ(s.host, "smtp.gmail.com");
    EXPECT_EQ(s.port, "587");
    EXPECT_EQ(s.tls.minimum, net::TlsVersion::Tls12);
    EXPECT_TRUE(s.tls.caFile.isEmpty()) << "verified against the system's certificates";

    QFile f(folder + "/Installation.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Mail]\r\nGmailHost=smtp.mail.test\r\n");
    // Closed before the next read, so that the buffered bytes are in the file.
    f.close();
    s = gmailService(folder);
    EXPECT_EQ(s.host, "smtp.mail.test");
    EXPECT_EQ(s.port, "587");
}

TEST_F(MailRoutineTest, GmailFormSendsAsTheUser)
{
    startPeer();
    GmailService service;
    service.host = "localhost";
    service.port = port();
    service.tls = testCa();
    const QString attachment = file("UIF.txt", "UIWK001\r\n");

    // The order of arguments differs from SendMailViaServer: here the password and the recipient
    // come before the attachment.
    SendMailViaGmail(service, User, Password, "uif@labour.test", attachment, Body, Subject);

    ASSERT_EQ(peer->received(), QStringList{"message-1.json"});
    const QJsonObject m = peer->message(1);
    EXPECT_TRUE(m["tls"].toBool());
    EXPECT_EQ(m["login"].toString(), User);
    EXPECT_EQ(m["mail_from"].toString(), User);
    EXPECT_EQ(m["rcpt_tos"].toArray(), QJsonArray{"uif@labour.test"});
    EXPECT_EQ(m["subject"].toString(), Subject);
    EXPECT_EQ(m["body"].toString(), Body);
    const QJsonArray files = m["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["filename"].toString(), "UIF.txt");
    EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()), "UIWK001\r\n");

    const QString error = failure([&] { SendMailViaGmail(service, User, "wrong", User, "", Body, Subject); });
    EXPECT_TRUE(error.contains("refused the login")) << error.toStdString();
    // Still the one message of the first send; the refused login added none.
    EXPECT_EQ(peer->received().size(), 1);
}

} // namespace
