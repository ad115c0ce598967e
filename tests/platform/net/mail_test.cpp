#include <chrono>
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers.h"
#include "platform/net/mail.h"
#include "platform/net/mail_address.h"
#include "test_files.h"

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("clerk@velder.test");
const QString kPassword = QStringLiteral("Kw4-secret pass");

class MailTest : public ::testing::Test
{
  protected:
    QTemporaryDir work;
    QString out = work.filePath("received");
    std::unique_ptr<SmtpPeer> peer;

    // A peer that offers STARTTLS (or, with tls false, only plain text).
    void startPeer(bool tls = true, const QString& maxTls = "1.3")
    {
        peer = std::make_unique<SmtpPeer>(out, kUser, kPassword, tls ? maxTls : QString());
    }

    net::SmtpServer account() const
    {
        net::SmtpServer s;
        s.host = "localhost";
        s.port = QString::number(peer ? peer->port : closedPort());
        s.user = kUser;
        s.password = kPassword;
        s.tls.caFile = TestCertificates::get().caFile;
        s.connectTimeout = 5s;
        s.timeout = 10s;
        return s;
    }

    QString attachment(const QString& name, const QByteArray& bytes)
    {
        const QString path = work.filePath(name);
        putBytes(path, bytes);
        return path;
    }

    QStringList received() const { return peer ? peer->received() : QStringList(); }

    QJsonObject onlyMessage() const
    {
        EXPECT_EQ(received(), QStringList{"message-1.json"});
        const QJsonObject message = peer ? peer->message(1) : QJsonObject();
        EXPECT_FALSE(message.isEmpty());
        return message;
    }

    QStringList events() const { return peer ? peer->events() : QStringList(); }

    QString failure(const net::SmtpServer& server, const net::MailMessage& message)
    {
        try {
            net::sendMail(server, message);
        } catch (const net::NetError& e) {
            EXPECT_FALSE(e.message().contains(kPassword)) << e.message().toStdString();
            return e.message();
        }
        ADD_FAILURE() << "the mail was sent";
        return {};
    }
};

TEST_F(MailTest, MessageWithAttachmentArrivesWhole)
{
    startPeer();
    QByteArray pdf("%PDF-1.7\n");
    for (int i = 0; i < 256; ++i)
        pdf += char(i);
    net::MailMessage m;
    m.recipients = " jan@plaas.test,  piet@plaas.test ";
    m.subject = QString::fromUtf8("Payslip \u2013 March 2024");
    m.body = "Dear Jan\nYour payslip is attached.\n\nRegards";
    m.attachment = attachment("M\u00fcller J_3.pdf", pdf);

    net::sendMail(account(), m);

    const QJsonObject msg = onlyMessage();
    EXPECT_EQ(msg["mail_from"].toString(), kUser);
    EXPECT_EQ(msg["rcpt_tos"].toArray(), (QJsonArray{"jan@plaas.test", "piet@plaas.test"}));
    EXPECT_EQ(msg["from"].toString(), kUser);
    EXPECT_EQ(msg["to"].toString(), "jan@plaas.test, piet@plaas.test");
    EXPECT_EQ(msg["subject"].toString(), m.subject);
    EXPECT_TRUE(msg["has_date"].toBool());
    EXPECT_EQ(msg["body"].toString(), "Dear Jan\r\nYour payslip is attached.\r\n\r\nRegards");
    const QJsonArray files = msg["attachments"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["filename"].toString(), "M\u00fcller J_3.pdf");
    EXPECT_EQ(files[0]["content_type"].toString(), "application/pdf");
    EXPECT_EQ(QByteArray::fromBase64(files[0]["data"].toString().toLatin1()), pdf);
    EXPECT_TRUE(msg["tls"].toBool());
    EXPECT_EQ(msg["login"].toString(), kUser);
    const QString raw = msg["raw"].toString();
    EXPECT_EQ(raw.count("Content-Disposition:", Qt::CaseInsensitive), 1) << raw.toStdString();
    EXPECT_TRUE(raw.contains("filename*=UTF-8''M%C3%BCller%20J_3.pdf")) << raw.toStdString();
}

TEST(MailAddresses, DisplayNamesWithCommasAndQuotesStayWithTheirAddress)
{
    using A = net::MailAddress;
    const struct
    {
        QString list;
        QList<net::MailAddress> parsed;
    } cases[] = {
        {"jan@plaas.test", {A{"", "jan@plaas.test"}}},
        {" jan@plaas.test,  piet@plaas.test ", {A{"", "jan@plaas.test"}, A{"", "piet@plaas.test"}}},
        {"\"Botha, J\" <jb@plaas.test>", {A{"Botha, J", "jb@plaas.test"}}},
        {"\"Botha, J \\\"Kobus\\\"\" <jb@plaas.test>, Piet Nel <piet@plaas.test>",
         {A{"Botha, J \"Kobus\"", "jb@plaas.test"}, A{"Piet Nel", "piet@plaas.test"}}},
        {"jan@plaas.test (Jan, werk); <piet@plaas.test>", {A{"", "jan@plaas.test"}, A{"", "piet@plaas.test"}}},
        {"Nguy\u1EC5n V\u0103n An <an@plaas.test>,,", {A{"Nguy\u1EC5n V\u0103n An", "an@plaas.test"}}},
        {" , ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::parseAddressList(c.list), c.parsed) << c.list.toStdString();
    for (const QString bad : {"\"Botha, J <jb@plaas.test>", "Jan <>", "Jan <jan@plaas.test", "jan plaas.test",
                              "<jan@plaas.test> extra", "jan@pl aas.test", "@plaas.test"}) {
        EXPECT_THROW(net::parseAddressList(bad), net::NetError) << bad.toStdString();
    }
    EXPECT_EQ(net::headerAddress({"Botha, J \"Kobus\"", "jb@plaas.test"}), "\"Botha, J \\\"Kobus\\\"\" <jb@plaas.test>");
    EXPECT_EQ(net::headerAddress({"Piet Nel", "piet@plaas.test"}), "Piet Nel <piet@plaas.test>");
    EXPECT_EQ(net::headerAddress({"", "piet@plaas.test"}), "piet@plaas.test");
}

TEST_F(MailTest, ARecipientWhoseNameHoldsACommaGetsTheMail)
{
    startPeer();
    net::MailMessage m;
    m.recipients = "\"Botha, J \\\"Kobus\\\"\" <jb@plaas.test>, Nguy\u1EC5n V\u0103n An <an@plaas.test>";
    m.subject = "Payslip";
    net::sendMail(account(), m);
    const QJsonObject msg = onlyMessage();
    EXPECT_EQ(msg["rcpt_tos"].toArray(), (QJsonArray{"jb@plaas.test", "an@plaas.test"}));
    const QString to = msg["to"].toString();
    EXPECT_TRUE(to.contains("Botha, J") && to.contains("<jb@plaas.test>")) << to.toStdString();
    EXPECT_TRUE(to.contains("Nguy\u1EC5n V\u0103n An <an@plaas.test>")) << to.toStdString();
}

TEST_F(MailTest, EmptySubjectAndBodyAreSentAsSuch)
{
    startPeer();
    net::sendMail(account(), {kUser, "", "", ""});
    const QJsonObject msg = onlyMessage();
    EXPECT_EQ(msg["subject"].toString(), "");
    EXPECT_EQ(msg["body"].toString(), "");
    EXPECT_TRUE(msg["attachments"].toArray().isEmpty());
}

TEST_F(MailTest, StartTlsComesBeforeTheLogin)
{
    startPeer();
    net::sendMail(account(), {"jan@plaas.test", "s", "b", ""});
    EXPECT_EQ(events(), QStringList{"AUTH PLAIN tls=1 ok=1"});
}

TEST_F(MailTest, ServerWithoutStartTlsIsNotUsed)
{
    startPeer(false);
    const QString error = failure(account(), {"jan@plaas.test", "s", "b", ""});
    EXPECT_TRUE(error.contains("does not offer STARTTLS")) << error.toStdString();
    EXPECT_TRUE(events().isEmpty()) << "the password was offered in plain text";
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(MailTest, CertificateMustBeTrustedAndMatchTheHost)
{
    startPeer();
    net::SmtpServer systemCas = account();
    systemCas.tls.caFile.clear();
    net::SmtpServer byAddress = account();
    byAddress.host = "127.0.0.1";
    for (const net::SmtpServer& s : {systemCas, byAddress}) {
        const QString error = failure(s, {"jan@plaas.test", "s", "b", ""});
        EXPECT_TRUE(error.contains("The certificate of the mail server " + s.host + " (port " + s.port +
                                   ") is not trusted"))
            << error.toStdString();
    }
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(received().isEmpty());
}

// Each case fails with a message a user can act on, and nothing is delivered.
TEST_F(MailTest, FailuresAreReportedClearly)
{
    startPeer();
    struct Case
    {
        const char* what;
        std::function<void(net::SmtpServer&, net::MailMessage&)> change;
        QString expected;
    };
    const Case cases[] = {
        {"wrong password", [](auto& s, auto&) { s.password = "wrong"; },
         "refused the login of \"clerk@velder.test\": 535 5.7.8 Authentication credentials invalid"},
        {"refused recipient", [](auto&, auto& m) { m.recipients = "jan@plaas.test, ghost@refused.test"; },
         "refused the recipient \"ghost@refused.test\": 550 5.1.1 <ghost@refused.test>: Recipient address "
         "rejected"},
        {"missing attachment", [this](auto&, auto& m) { m.attachment = work.filePath("gone.pdf"); },
         "The attachment \"" + work.filePath("gone.pdf") + "\" does not exist."},
        {"port too large", [](auto& s, auto&) { s.port = "70000"; },
         "The port \"70000\" is not a number from 0 to 65535."},
        {"port with letters", [](auto& s, auto&) { s.port = "PortNumber"; },
         "The port \"PortNumber\" is not a number from 0 to 65535."},
        {"no recipient", [](auto&, auto& m) { m.recipients = " , "; }, "No recipient was given."},
        {"half a quoted name", [](auto&, auto& m) { m.recipients = "\"Botha, J <jb@plaas.test>"; },
         "The recipient address \"\"Botha, J <jb@plaas.test>\" is not valid."},
        {"no server", [](auto& s, auto&) { s.host = ""; }, "No mail server was given."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        net::SmtpServer s = account();
        net::MailMessage m{"jan@plaas.test", "s", "b", ""};
        c.change(s, m);
        const QString error = failure(s, m);
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(MailTest, NothingBelowTheMinimumTlsVersion)
{
    struct Case
    {
        QString serverMax;
        net::TlsVersion minimum;
        bool sent;
    };
    for (const Case& c :
         {Case{"1.1", net::TlsVersion::Tls12, false}, Case{"1.2", net::TlsVersion::Tls13, false},
          Case{"1.2", net::TlsVersion::Tls12, true}}) {
        SCOPED_TRACE(c.serverMax.toStdString());
        startPeer(true, c.serverMax);
        net::SmtpServer s = account();
        s.tls.minimum = c.minimum;
        if (c.sent) {
            net::sendMail(s, {"jan@plaas.test", "s", "b", ""});
        } else {
            const QString error = failure(s, {"jan@plaas.test", "s", "b", ""});
            EXPECT_TRUE(error.contains("No secure connection could be made with the mail server"))
                << error.toStdString();
        }
        EXPECT_EQ(received().size(), c.sent ? 1 : 0);
        peer.reset();
        QDir(out).removeRecursively();
    }
}

TEST_F(MailTest, SilentServerFailsWithinTheTimeout)
{
    SilentListener silent;
    net::SmtpServer s = account();
    s.port = QString::number(silent.port());
    s.connectTimeout = 1s;
    s.timeout = 2s;
    QElapsedTimer clock;
    clock.start();
    const QString error = failure(s, {"jan@plaas.test", "s", "b", ""});
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_EQ(error, "The mail server localhost (port " + s.port +
                         ") did not answer in time; the mail was not sent.");
}

TEST_F(MailTest, NoServerListening)
{
    const QString error = failure(account(), {"jan@plaas.test", "s", "b", ""});
    EXPECT_TRUE(error.startsWith("Could not connect to the mail server localhost")) << error.toStdString();
}

TEST(MailSettings, EveryStoredTlsChoiceMeansAtLeastTls12)
{
    for (int stored : {-1, 0, 1, 2})
        EXPECT_EQ(net::tlsVersionFromSetting(stored), net::TlsVersion::Tls12) << stored;
}

} // namespace
