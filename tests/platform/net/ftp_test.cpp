/*
 * Runs net::FtpClient against a server peer on localhost that serves a temporary home folder, and
 * checks the bytes on both sides and the wording of errors. SetUp() fills the folders but starts
 * no server: a test calls startPeer() first, then connects with the settings from server(), walks
 * down with enter() and transfers files. That order matters because server() takes its port from
 * the running peer. Steps that must fail go through failure(), which returns the error text for
 * comparison.
 */
#include <chrono>
#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "peers.h"
#include "platform/net/ftp_client.h"
#include "test_files.h"

using namespace std::chrono_literals;

namespace {

const QString kUser = QStringLiteral("vl-client");
const QString kPassword = QStringLiteral("ftp-Pass 7");

// Holds both kinds of line ending and all 256 byte values, so a transfer in text mode, which may
// rewrite line endings, would not come back equal.
QByteArray everyByte()
{
    QByteArray b("line one\r\nline two\n");
    for (int i = 0; i < 256; ++i)
        b += char(i);
    return b;
}

class FtpTest : public ::testing::Test
{
  public: // the table of cases below works on the fixture
    QTemporaryDir work;
    QString home = work.filePath("home");
    QString local = work.filePath("local");
    std::unique_ptr<FtpPeer> peer;
    // Declared after the peer and therefore destroyed before it, so the client goes away while its
    // server still exists.
    net::FtpClient ftp;

    void SetUp() override
    {
        putBytes(home + "/public_html/site/files/loneweergawe.txt", "2023b^Fixes*Read the notes\r\n");
        putBytes(home + "/public_html/site/files/data.bin", everyByte());
        putBytes(home + "/public_html/site/files/broken.xlsx", QByteArray(200000, 'x'));
        QDir().mkpath(home + "/public_html/site/clientuploads/client1");
        QDir().mkpath(local);
    }

    void startPeer(bool tls = true) { peer = std::make_unique<FtpPeer>(home, kUser, kPassword, tls); }

    net::FtpServer server() const
    {
        net::FtpServer s;
        s.host = "localhost";
        // Without a peer the settings point at a port from closedPort(), so a test that needs
        // another port has to set it itself.
        s.port = peer ? peer->port : closedPort();
        s.user = kUser;
        s.password = kPassword;
        // The peer's certificate is checked against this file; the certificate test clears it to
        // get a refusal.
        s.tls.caFile = TestCertificates::get().caFile;
        s.connectTimeout = 5s;
        s.timeout = 10s;
        return s;
    }

    void enter(const QStringList& folders)
    {
        for (const QString& f : folders)
            ftp.changeDir(f);
    }

    // Runs a step that must throw a NetError and returns its text, checking each time that the
    // password does not appear in it. A step that succeeds marks the test as failed and gives an
    // empty string.
    QString failure(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const net::NetError& e) {
            EXPECT_FALSE(e.message().contains(kPassword)) << e.message().toStdString();
            return e.message();
        }
        ADD_FAILURE() << "the step succeeded";
        return {};
    }

    // Reads the peer without checking it, so it may be called only after startPeer().
    QString where() const { return QStringLiteral("localhost (port %1)").arg(peer->port); }
};

TEST_F(FtpTest, DownloadsThroughNestedFoldersAndReplacesTheLocalCopy)
{
    startPeer();
    // Longer than the file on the server, so a download that wrote over the old copy without
    // cutting it off would leave a tail behind.
    putBytes(local + "/loneweergawe.txt", "2023a^an older and longer copy*of the version file\r\n");
    ftp.connect(server());
    enter({"public_html", "site", "files"});
    EXPECT_EQ(ftp.currentDir(), (QStringList{"public_html", "site", "files"}));
    ftp.get("loneweergawe.txt", local + "/loneweergawe.txt");
    ftp.get("data.bin", local + "/data.bin");
    ftp.disconnect();

    EXPECT_FALSE(ftp.isConnected());
    EXPECT_EQ(fileBytes(local + "/loneweergawe.txt"), "2023b^Fixes*Read the notes\r\n");
    EXPECT_EQ(fileBytes(local + "/data.bin"), everyByte());
    // Hidden files are included, so a temporary download file left in the folder would fail the
    // test.
    EXPECT_EQ(QDir(local).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"data.bin", "loneweergawe.txt"}));
}

TEST_F(FtpTest, UploadReplacesTheRemoteFileByteForByte)
{
    startPeer();
    const QString remote = home + "/public_html/site/clientuploads/client1/Names.txt";
    // Each content is shorter than the one before, 5000, then 275, then 8 bytes, so remains of the
    // older file would show. The remote name comes from the second argument of put(), hence the
    // capital in "Names.txt".
    putBytes(remote, QByteArray(5000, 'o'));
    putBytes(local + "/names.txt", everyByte());
    ftp.connect(server());
    enter({"public_html", "site", "clientuploads", "client1"});
    ftp.put(local + "/names.txt", "Names.txt");
    EXPECT_EQ(fileBytes(remote), everyByte());
    putBytes(local + "/names.txt", "second\r\n");
    ftp.put(local + "/names.txt", "Names.txt");
    EXPECT_EQ(fileBytes(remote), "second\r\n");
}

TEST_F(FtpTest, BrokenDownloadLeavesTheLocalFileAsItWas)
{
    startPeer();
    putBytes(local + "/broken.xlsx", "the previous copy");
    ftp.connect(server());
    enter({"public_html", "site", "files"});
    // One target exists and the other does not: the failed download must keep the old file in the
    // first case and create none in the second.
    for (const QString& target : {local + "/broken.xlsx", local + "/new.xlsx"}) {
        const QString error = failure([&] { ftp.get("broken.xlsx", target); });
        EXPECT_TRUE(
            error.startsWith("The download of \"broken.xlsx\" from the FTP server " + where() + " failed"))
            << error.toStdString();
    }
    EXPECT_EQ(fileBytes(local + "/broken.xlsx"), "the previous copy");
    EXPECT_EQ(QDir(local).entryList(QDir::Files | QDir::Hidden), QStringList{"broken.xlsx"});

    ftp.get("loneweergawe.txt", local + "/loneweergawe.txt"); // the session goes on
    EXPECT_EQ(fileBytes(local + "/loneweergawe.txt"), "2023b^Fixes*Read the notes\r\n");
}

// Each step fails with a message naming what is missing; nothing is written locally.
TEST_F(FtpTest, FailuresAreReportedClearly)
{
    startPeer();
    struct Case
    {
        const char* what;
        std::function<void(FtpTest&)> step;
        QString expected;
    };
    // The "%1" in a text is replaced by where() in the loop. Texts that end in "550" stop at the
    // reply code, as only the start of the message is compared and the server's own wording may
    // follow.
    const Case cases[] = {
        {"wrong password",
         [](FtpTest& t) {
             net::FtpServer s = t.server();
             s.password = "wrong";
             t.ftp.connect(s);
         },
         "The FTP server %1 refused the login of \"vl-client\": 530 Authentication failed."},
        {"missing folder",
         [](FtpTest& t) {
             t.enter({"public_html", "sight"});
         },
         "The FTP server %1 has no folder \"sight\" in \"/public_html\" that can be entered: 550"},
        {"missing file",
         [](FtpTest& t) {
             t.enter({"public_html", "site", "files"});
             t.ftp.get("notifications.txt", t.local + "/notifications.txt");
         },
         "The FTP server %1 has no file \"notifications.txt\" in \"/public_html/site/files\": 550"},
        {"two folders at once", [](FtpTest& t) { t.ftp.changeDir("public_html/site"); },
         "\"public_html/site\" is not a folder name on the FTP server."},
        {"missing local file", [](FtpTest& t) { t.ftp.put(t.local + "/gone.txt", "gone.txt"); },
         "The file \"" + local + "/gone.txt\" does not exist or cannot be read."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Connects again without a disconnect, and each time the session starts at the top: the
        // missing-file case can enter "public_html" although the case before it was already
        // inside.
        ftp.connect(server());
        const QString error = failure([&] { c.step(*this); });
        EXPECT_TRUE(error.startsWith(QString(c.expected).replace("%1", where()))) << error.toStdString();
    }
    EXPECT_TRUE(QDir(local).isEmpty());
    ftp.disconnect();
    EXPECT_EQ(failure([&] { ftp.changeDir("public_html"); }), "Not connected to an FTP server.");
}

TEST_F(FtpTest, FolderThatFailsIsNotEntered)
{
    startPeer();
    ftp.connect(server());
    enter({"public_html"});
    // The text is not compared here; the step only has to fail. What counts is that the client's
    // idea of the current folder and the server's still agree, which the relative steps and the
    // download below prove.
    failure([&] { ftp.changeDir("nope"); });
    EXPECT_EQ(ftp.currentDir(), QStringList{"public_html"});
    enter({"site", "files"});
    ftp.get("loneweergawe.txt", local + "/v.txt");
    EXPECT_EQ(fileBytes(local + "/v.txt"), "2023b^Fixes*Read the notes\r\n");
}

TEST_F(FtpTest, ServerCertificateMustBeTrusted)
{
    startPeer();
    net::FtpServer s = server();
    // Without the test authority's file nothing vouches for the peer's certificate, so connect()
    // must fail and leave the client unconnected.
    s.tls.caFile.clear();
    const QString error = failure([&] { ftp.connect(s); });
    EXPECT_TRUE(error.startsWith("The certificate of the FTP server " + where() + " is not trusted"))
        << error.toStdString();
    EXPECT_FALSE(ftp.isConnected());
}

TEST_F(FtpTest, PlainServerOnlyWhenPlainIsChosen)
{
    startPeer(false);
    // The settings from server() leave the security mode at its default, which must refuse a
    // server without TLS instead of quietly going on unencrypted.
    const QString error = failure([&] { ftp.connect(server()); });
    EXPECT_EQ(error, "The FTP server " + where() + " does not offer TLS, so it is not used.");

    net::FtpServer plain = server();
    plain.security = net::FtpSecurity::Plain;
    ftp.connect(plain);
    enter({"public_html", "site", "files"});
    ftp.get("data.bin", local + "/data.bin");
    EXPECT_EQ(fileBytes(local + "/data.bin"), everyByte());
}

TEST_F(FtpTest, DeadServersFailWithinTheTimeout)
{
    SilentListener silent;
    net::FtpServer s = server();
    // No peer runs in this test, so the port is set by hand and the messages are built from it, as
    // where() would have no peer to ask.
    s.port = silent.port();
    s.connectTimeout = 1s;
    s.timeout = 2s;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failure([&] { ftp.connect(s); }),
              QStringLiteral("The FTP server localhost (port %1) did not answer in time.").arg(s.port));
    // The limits of 1 and 2 seconds add up to 3 at most, which leaves a second of slack for a slow
    // machine.
    EXPECT_LT(clock.elapsed(), 4000);

    // A port where nobody listens is reported as a failed connection, not as a server that is slow
    // to answer.
    s.port = closedPort();
    EXPECT_EQ(failure([&] { ftp.connect(s); }),
              QStringLiteral("Could not connect to the FTP server localhost (port %1).").arg(s.port));
}

} // namespace
