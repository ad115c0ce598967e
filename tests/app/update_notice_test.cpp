/*
 * Tests the update check stage by stage: comparing and splitting the version line, showing the
 * notice from local copies, fetching those copies by FTP, and keeping the settings with a
 * protected password. In use, the settings steer the transfer, the transfer writes two local
 * files, and the notice reads them; here each stage gets its input written by hand. The fetch runs
 * against FakeFtp, which records its calls and throws on request, and then through the network
 * transfer against peers on 127.0.0.1. Window calls and dialogs are recorded as text, so the tests
 * can compare whole lists in order.
 */
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_files.h"

#include "app/update_notice.h"
#include "app/update_settings.h"
#include "peers.h"
#include "platform/net/net_error.h"
#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "platform/system/secret_store.h"
#include "test_dialogs.h"

using namespace update;

namespace {

// What the notice did to the window, in order.
class RecordingView : public NoticeView
{
  public:
    QStringList calls;
    void setNotifications(const QString& text) override { calls << "notifications: " + text; }
    void setStatusLine(const QString& text) override { calls << "status: " + text; }
    void setMessage(bool visible, const QString& text) override
    {
        // The brackets tell an empty text, "[]", from a single blank, "[ ]", a difference that
        // decides whether the box is shown.
        calls << QStringLiteral("message %1: [%2]").arg(visible ? "shown" : "hidden", text);
    }
};

// Stands in for the server: records the operations, fails the one it is told to.
class FakeFtp : public FtpTransfer
{
  public:
    QStringList calls;
    // Compared for equality with the short name of a step, not with the recorded text. Left empty
    // it matches no step.
    QString failAt; // "connect", "cd files", "get loneweergawe.txt", ...
    QByteArray content = "downloaded";

    void connect(const net::FtpServer& s) override
    {
        // The recorded text carries host, port and user, while the name to fail at stays plain
        // "connect", whatever the settings are.
        step(QStringLiteral("connect %1:%2 %3").arg(s.host).arg(s.port).arg(s.user), "connect");
    }
    void changeDir(const QString& folder) override { step("cd " + folder, "cd " + folder); }
    void get(const QString& remote, const QString& local) override
    {
        // Records only the file name of the local path, as the temporary folder is a new one on
        // each run. A refused get throws here, before the local file is opened and emptied, so the
        // old copy survives.
        step("get " + remote + " -> " + QFileInfo(local).fileName(), "get " + remote);
        QFile f(local);
        f.open(QIODevice::WriteOnly);
        // The remote name goes into the content, so a test can tell that each local file got its
        // own download.
        f.write(content + " " + remote.toUtf8());
    }
    // Bypasses step(), so it cannot be made to fail.
    void disconnect() override { calls << "disconnect"; }

  private:
    void step(const QString& call, const QString& name)
    {
        // Recorded before the check, so a refused call still counts as tried.
        calls << call;
        if (name == failAt)
            throw net::NetError("refused: " + name);
    }
};

// Port, user, password and security keep the defaults of UpdateSettings. The host must be set,
// since an empty one ends the fetch before any call.
UpdateSettings serverSettings()
{
    UpdateSettings s;
    s.host = "updates.example";
    s.siteFolder = "velder.example";
    return s;
}

} // namespace

// --- The version comparison and the version line ---

TEST(UpdateVersion, ComparesAsPlainOrdinalText)
{
    // The order goes by character code against "2023a", not by number or date. "2024" is newer
    // because '4' follows '3' at the fourth character, "2023A" is older because capitals come
    // before small letters, and a text that merely goes on after the same beginning is newer, even
    // if only by a blank.
    const struct
    {
        const char* published;
        VersionOrder order;
    } cases[] = {
        {"2023b", VersionOrder::Newer}, {"2024", VersionOrder::Newer}, {"2023aa", VersionOrder::Newer},
        {"2023a", VersionOrder::Same},  {"2023", VersionOrder::Older}, {"2023A", VersionOrder::Older},
        {"2022z", VersionOrder::Older}, {"", VersionOrder::Older},     {"2023a ", VersionOrder::Newer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.published);
        EXPECT_EQ(compareVersion(c.published, "2023a"), c.order);
    }
}

// Both separators are looked for in the whole line, independently of each other. The version runs
// up to the caret, the message starts after the star, and the notice is what lies between. In
// "2023b*x^y" the star is at 5 and the caret at 7, so the version is "2023b*x", the message "x^y"
// and nothing is left between them.
TEST(UpdateVersion, SplitsTheLineAtTheFirstCaretAndTheFirstStar)
{
    const struct
    {
        const char* line;
        const char* version;
        const char* notice;
        const char* message;
    } cases[] = {
        {"2023b^New tax tables*Remember the year end", "2023b", "New tax tables", "Remember the year end"},
        {"2023b^a^b*c*d", "2023b", "a^b", "c*d"},
        {"2023b^Fixes*", "2023b", "Fixes", ""},
        {"2023b^Fixes* ", "2023b", "Fixes", " "},
        {"^*", "", "", ""},
        {"2023b*x^y", "2023b*x", "", "x^y"}, // a star before the caret leaves no notice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto v = parseVersionLine(c.line);
        // An ASSERT, because the lines below dereference v.
        ASSERT_TRUE(v);
        EXPECT_EQ(v->version, c.version);
        EXPECT_EQ(v->notice, c.notice);
        EXPECT_EQ(v->message, c.message);
    }
    // Without both separators there is no result at all, whereas "^*" above is a valid line with
    // three empty parts.
    EXPECT_FALSE(parseVersionLine("2023b*message without caret"));
    EXPECT_FALSE(parseVersionLine("2023b^notice without star"));
    EXPECT_FALSE(parseVersionLine(""));
}

// Pairs are replaced from left to right and the result is not scanned again. Five blanks are two
// pairs and a single one, so three remain; three blanks leave two. Line breaks are untouched.
TEST(UpdateVersion, DoubleBlanksBecomeOneInOnePass)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b", "a b"},       {"a  b", "a b"},     {"a   b", "a  b"}, {"a    b", "a  b"},
        {"a     b", "a   b"}, {"  lead", " lead"}, {"", ""},          {"x  y\nz    w", "x y\nz  w"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(reduceDoubleBlanks(c.in), c.out);
    }
}

// --- The notice ---

class UpdateNotice : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    RecordingView view;
    TestDialogs dialogs;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Runs the notice as program version "2023a" on whatever copies the test has put into dir;
    // nothing is fetched.
    void show() { showUpdateNotice(dir.path(), "2023a", view, dialogs); }
};

// The version alone decides the status line and the dialog, the message part alone decides the
// box. "2023^Older*Hi" therefore clears the status line and still shows "Hi".
TEST_F(UpdateNotice, WhatTheWindowShowsForEachVersionLine)
{
    const struct
    {
        const char* line;
        QStringList calls;
        QStringList messages;
    } cases[] = {
        {"2023b^New tax tables*Update before March",
         {"status: PLEASE CLOSE VELDER LONE AND UPDATE TO 2023b : New tax tables",
          "message shown: [Update before March]"},
         {NewUpdateMessage}},
        {"2024^*Hello",
         {"status: PLEASE CLOSE VELDER LONE AND UPDATE TO 2024 : ", "message shown: [Hello]"},
         {NewUpdateMessage}},
        {"2023a^Same* ",
         {"status: YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE", "message hidden: [ ]"},
         {}},
        // Nothing newer and not the same: the status line has nothing to say once the check ends.
        {"2023^Older*Hi", {"status: ", "message shown: [Hi]"}, {}},
        {"2023A^Older* ", {"status: ", "message hidden: [ ]"}, {}},
        // Only a single blank hides the box: an empty message shows it empty.
        {"2023a^x*",
         {"status: YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE", "message shown: []"},
         {}},
        {"2023a^x*  ",
         {"status: YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE", "message shown: [  ]"},
         {}},
        // A line without its separators carries no notice.
        {"2023b", {"status: "}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The file is rewritten for each case. If more than the first line were read, the second
        // would turn up in the message.
        putBytes(path(VersionFile), QByteArray(c.line) + "\r\nsecond line is not read*\r\n");
        view.calls.clear();
        // dialogs collects over all cases of the loop, so only the texts after this count belong
        // to the current one.
        const auto before = dialogs.texts().size();
        show();
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(dialogs.texts().mid(before), c.messages);
    }
}

TEST_F(UpdateNotice, NotificationsAreShownWithDoubleBlanksReduced)
{
    putBytes(path(NotificationsFile), "New  SARS    tables\r\nline two\r\n");
    show();
    // This file is shown whole, not just its first line. CR LF becomes a plain line feed, the last
    // line end is dropped, and the four blanks become two. The empty status comes from the missing
    // version file.
    EXPECT_EQ(view.calls, (QStringList{"notifications: New SARS  tables\nline two", "status: "}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(UpdateNotice, WithoutCopiesOnlyTheStatusLineIsCleared)
{
    show();
    // Missing copies are not an error: no box is touched and no dialog appears.
    EXPECT_EQ(view.calls, QStringList{"status: "});
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// --- The fetch, against a stand-in ---

class UpdateFetch : public ::testing::Test
{
  protected:
    // Old copies lie in place before each test, so a file that was replaced can be told from one
    // that was left alone.
    void SetUp() override
    {
        putBytes(path(VersionFile), "old version");
        putBytes(path(NotificationsFile), "old notifications");
    }
    QTemporaryDir dir;
    FakeFtp ftp;
    TestDialogs dialogs;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(UpdateFetch, FetchesBothFilesThroughTheThreeFolders)
{
    fetchUpdateFiles(ftp, serverSettings(), dir.path(), dialogs);
    // The middle folder is the siteFolder of serverSettings(); the outer two are there without
    // being set.
    const QStringList session{"cd public_html", "cd velder.example", "cd files"};
    QStringList expected;
    // Each file gets a full session of its own, from connect to disconnect, so the second download
    // does not depend on the folder the first one ended in.
    for (const char* file : {"loneweergawe.txt", "notifications.txt"})
        expected << "connect updates.example:21 pwudhrek" << session
                 << QStringLiteral("get %1 -> %1").arg(file) << "disconnect";
    EXPECT_EQ(ftp.calls, expected);
    EXPECT_EQ(fileBytes(path(VersionFile)), "downloaded loneweergawe.txt");
    EXPECT_EQ(fileBytes(path(NotificationsFile)), "downloaded notifications.txt");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(UpdateFetch, EachFailureOfTheVersionFileSaysConnectionFailedOnce)
{
    // A failure before the get ends the whole fetch, so the notifications are not tried and the
    // message appears once. A failure of the get itself costs only that file, and the second
    // session still runs.
    const struct
    {
        const char* failAt;
        bool notificationsTried;
    } cases[] = {
        {"connect", false},
        {"cd public_html", false},
        {"cd files", false},
        {"get loneweergawe.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failAt);
        ftp.calls.clear();
        ftp.failAt = c.failAt;
        const auto before = dialogs.texts().size();
        fetchUpdateFiles(ftp, serverSettings(), dir.path(), dialogs);
        EXPECT_EQ(dialogs.texts().mid(before), QStringList{ConnectionFailed});
        // Every session tried is closed, even one whose connect was refused: one disconnect when
        // the fetch stops early, two when the notifications follow.
        EXPECT_EQ(ftp.calls.count("disconnect"), c.notificationsTried ? 2 : 1);
        EXPECT_EQ(fileBytes(path(VersionFile)), "old version");
        EXPECT_EQ(fileBytes(path(NotificationsFile)),
                  c.notificationsTried ? "downloaded notifications.txt" : "old notifications");
        // Undoes the download of a case that reached the notifications, so the cases can stand in
        // any order.
        putBytes(path(NotificationsFile), "old notifications");
    }
}

TEST_F(UpdateFetch, AFailureOfTheNotificationsFileIsPassedOver)
{
    // The version file is already replaced at this point and stays so. Unlike a failure of the
    // version file, this one shows no dialog.
    ftp.failAt = "get notifications.txt";
    fetchUpdateFiles(ftp, serverSettings(), dir.path(), dialogs);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(fileBytes(path(VersionFile)), "downloaded loneweergawe.txt");
    EXPECT_EQ(fileBytes(path(NotificationsFile)), "old notifications");
}

TEST_F(UpdateFetch, SettingsThatCannotBeReadAreShownAsTheirErrorAndNothingIsTried)
{
    const QString ini = dir.filePath("Update.ini");
    // The UTF-16 bytes are given with their length of 6, because the zero after "[" would
    // otherwise end the text early.
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString error; // in the one error shown
    } cases[] = {
        {"a stored password that cannot be opened",
         "[Update]\r\nHost=updates.example\r\nPassword=enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n",
         "password"},
        {"a file in UTF-16", QByteArray("\xFF\xFE[\0U\0", 6), "Unable to read " + ini + ": it is UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putBytes(ini, c.bytes);
        const auto before = dialogs.texts().size();
        // RunVLReg reads Update.ini itself, while fetchUpdateFiles is handed its settings, so a
        // bad file can only be tested through this call.
        RunVLReg(ftp, dir.path(), sys::SecretStore(dir.filePath("key/secret.key")), dialogs);
        // before counts dialogs of every kind but is used as an index into the errors alone. That
        // works because the earlier case showed exactly one dialog, an error, which the check of
        // the total below confirms.
        const QStringList shown = dialogs.texts(Dialogs::Kind::Error).mid(before);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(c.error)) << shown[0].toStdString();
        EXPECT_EQ(dialogs.texts().size(), before + 1) << "no \"Connection failed!\"";
        EXPECT_TRUE(ftp.calls.isEmpty());
        // Reading can rewrite the file to protect a plain password; a file that failed to read
        // must keep its bytes.
        EXPECT_EQ(fileBytes(ini), c.bytes);
    }
}

TEST_F(UpdateFetch, WithoutAHostNothingIsTriedAndNothingShown)
{
    // Blanks alone count as no host. Both ways in are tried: settings handed over directly, and
    // the same host read from Update.ini.
    for (const QString host : {"", "   "}) {
        UpdateSettings settings = serverSettings();
        settings.host = host;
        fetchUpdateFiles(ftp, settings, dir.path(), dialogs);
        TIniFile(dir.filePath("Update.ini")).WriteString("Update", "Host", host);
        RunVLReg(ftp, dir.path(), sys::SecretStore(dir.filePath("key/secret.key")), dialogs);
    }
    EXPECT_TRUE(ftp.calls.isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(fileBytes(path(VersionFile)), "old version");
    EXPECT_EQ(fileBytes(path(NotificationsFile)), "old notifications");
}

// --- The fetch, against real servers ---

class UpdateServerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The path repeats the three folders the fetch changes into, so its last part but one must
        // match settings.siteFolder.
        const QString files = home.filePath("public_html/velder.example/files");
        putBytes(files + "/loneweergawe.txt", "2023b^Fixes*Hello\r\n");
        putBytes(files + "/notifications.txt", "Tax  tables\r\n");
        putBytes(local.filePath(VersionFile), "old version");
        putBytes(local.filePath(NotificationsFile), "old notifications");
        settings.host = "127.0.0.1";
        settings.siteFolder = "velder.example";
        settings.security = net::FtpSecurity::Plain; // the peer speaks plain FTP
        // Short limits, so that a peer that hangs cannot hold up the test run for long.
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.timeout = std::chrono::milliseconds(5000);
    }
    QTemporaryDir home;
    // The program's side, kept apart from home, which the peer serves.
    QTemporaryDir local;
    UpdateSettings settings;
    TestDialogs dialogs;
    std::unique_ptr<FtpTransfer> ftp = makeNetFtpTransfer();
};

TEST_F(UpdateServerTest, DownloadsReplaceTheOldCopies)
{
    FtpPeer peer(home.path(), settings.user, settings.password);
    settings.port = peer.port;
    fetchUpdateFiles(*ftp, settings, local.path(), dialogs);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("; ");
    // The bytes arrive unchanged, with line ends and double blanks; reducing the blanks is left to
    // the notice.
    EXPECT_EQ(fileBytes(local.filePath(VersionFile)), "2023b^Fixes*Hello\r\n");
    EXPECT_EQ(fileBytes(local.filePath(NotificationsFile)), "Tax  tables\r\n");
}

TEST_F(UpdateServerTest, ARefusedLoginSaysConnectionFailedOnceAndKeepsTheOldCopies)
{
    // Only the password differs from the test that succeeds, so the login is what fails. The
    // single message shows that the notifications file adds no second one.
    FtpPeer peer(home.path(), settings.user, "another password");
    settings.port = peer.port;
    fetchUpdateFiles(*ftp, settings, local.path(), dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{ConnectionFailed});
    EXPECT_EQ(fileBytes(local.filePath(VersionFile)), "old version");
    EXPECT_EQ(fileBytes(local.filePath(NotificationsFile)), "old notifications");
}

TEST_F(UpdateServerTest, TheShippedSecurityRefusesAServerWithoutTls)
{
    FtpPeer peer(home.path(), settings.user, settings.password);
    settings.port = peer.port;
    // Puts back the default, explicit TLS, in place of the Plain from SetUp. All else is as in the
    // successful download, so this setting alone causes the refusal.
    settings.security = UpdateSettings().security;
    fetchUpdateFiles(*ftp, settings, local.path(), dialogs);
    EXPECT_EQ(dialogs.texts(), QStringList{ConnectionFailed});
    EXPECT_EQ(fileBytes(local.filePath(VersionFile)), "old version");
}

TEST_F(UpdateServerTest, ASilentServerCostsNoMoreThanTheConnectTimeout)
{
    SilentListener silent;
    settings.port = silent.port();
    settings.connectTimeout = std::chrono::milliseconds(500);
    QElapsedTimer clock;
    clock.start();
    fetchUpdateFiles(*ftp, settings, local.path(), dialogs);
    // 500 ms for the connect limit plus 1500 ms of slack for a busy machine. The sum of 2000 ms
    // stays below the 5000 ms of settings.timeout, so waiting by the wrong limit would fail here.
    EXPECT_LT(clock.elapsed(), 500 + 1500);
    EXPECT_EQ(dialogs.texts(), QStringList{ConnectionFailed});
    EXPECT_EQ(fileBytes(local.filePath(VersionFile)), "old version");
    EXPECT_EQ(fileBytes(local.filePath(NotificationsFile)), "old notifications");
}

TEST_F(UpdateServerTest, NoHostConfiguredIsNoServerToTry)
{
    settings.host.clear();
    QElapsedTimer clock;
    clock.start();
    fetchUpdateFiles(*ftp, settings, local.path(), dialogs);
    // Half of the connect timeout of 2000 ms, so an attempt that ran into that limit would be
    // noticed.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(fileBytes(local.filePath(VersionFile)), "old version");
}

// --- The settings and the protected password ---

class UpdateSettingsTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    // Built from dir and therefore declared after it. The folders config/velder-lone are not made
    // here, so protecting the first value has to create them along with the key.
    sys::SecretStore secrets{dir.filePath("config/velder-lone/secret.key")};
    QString iniPath() const { return dir.filePath("Update.ini"); }
};

TEST_F(UpdateSettingsTest, AMissingFileGivesTheShippedValues)
{
    const UpdateSettings s = readUpdateSettings(dir.path(), secrets);
    EXPECT_EQ(s.host, "");
    EXPECT_EQ(s.port, 21);
    EXPECT_EQ(s.user, "pwudhrek");
    EXPECT_EQ(s.password, "Kowmr7FadNue");
    EXPECT_EQ(s.folders(), (QStringList{"public_html", "", "files"}));
    EXPECT_EQ(s.security, net::FtpSecurity::ExplicitTls);
    EXPECT_EQ(s.updatePage, "");
    EXPECT_EQ(s.webPage, "");
    // Reading without an ini file leaves no trace: neither the settings file nor a key comes into
    // being.
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_FALSE(QFile::exists(secrets.keyFile()));
}

TEST_F(UpdateSettingsTest, WrittenSettingsReadBackWithThePasswordProtected)
{
    // Each value set below differs from the shipped one, so a field that is not written or not
    // read back shows up as a default.
    UpdateSettings s;
    s.host = "ftp.maker.example";
    s.port = 2121;
    s.user = "reader";
    s.password = "s3cret pass";
    s.siteFolder = "maker.example";
    s.security = net::FtpSecurity::Plain;
    s.updatePage = "https://maker.example/update";
    s.webPage = "https://maker.example";
    writeUpdateSettings(dir.path(), s, secrets);

    // Looks at the raw bytes, since reading through readUpdateSettings would return the clear
    // password however it is stored.
    const QByteArray file = fileBytes(iniPath());
    EXPECT_FALSE(file.contains("s3cret")) << file.constData();
    EXPECT_TRUE(file.contains("Password=enc1:")) << file.constData();
    EXPECT_TRUE(file.contains("Security=Plain")) << file.constData();

    const UpdateSettings r = readUpdateSettings(dir.path(), secrets);
    EXPECT_EQ(r.host, s.host);
    EXPECT_EQ(r.port, 2121);
    EXPECT_EQ(r.user, "reader");
    EXPECT_EQ(r.password, "s3cret pass");
    EXPECT_EQ(r.folders(), (QStringList{"public_html", "maker.example", "files"}));
    EXPECT_EQ(r.security, net::FtpSecurity::Plain);
    EXPECT_EQ(r.updatePage, s.updatePage);
    EXPECT_EQ(r.webPage, s.webPage);
}

TEST_F(UpdateSettingsTest, APlainPasswordIsReadAndThenStoredProtected)
{
    TIniFile(iniPath()).WriteString("Update", "Password", "typed by hand");
    // This read has a side effect: it returns the typed password and replaces it in Update.ini
    // with its protected form. The second read below then has to go through the key and must give
    // the same text.
    EXPECT_EQ(readUpdateSettings(dir.path(), secrets).password, "typed by hand");
    const QString stored = TIniFile(iniPath()).ReadString("Update", "Password", "");
    EXPECT_TRUE(sys::SecretStore::isProtected(stored)) << stored;
    EXPECT_EQ(readUpdateSettings(dir.path(), secrets).password, "typed by hand");
}

TEST_F(UpdateSettingsTest, OnlyAnExplicitPlainDropsTls)
{
    // Case does not matter for "Plain", and whatever is not that word means TLS, so a misspelt or
    // empty value cannot switch encryption off.
    const struct
    {
        const char* value;
        net::FtpSecurity security;
    } cases[] = {{"Plain", net::FtpSecurity::Plain},
                 {"plain", net::FtpSecurity::Plain},
                 {"TLS", net::FtpSecurity::ExplicitTls},
                 {"none", net::FtpSecurity::ExplicitTls},
                 {"", net::FtpSecurity::ExplicitTls}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TIniFile(iniPath()).WriteString("Update", "Security", c.value);
        EXPECT_EQ(readUpdateSettings(dir.path(), secrets).security, c.security);
    }
}

TEST_F(UpdateSettingsTest, SecretStoreRoundTripWithAPrivateKeyFile)
{
    const QString a = secrets.protect("Kowmr7FadNue");
    const QString b = secrets.protect("Kowmr7FadNue");
    EXPECT_TRUE(a.startsWith("enc1:"));
    EXPECT_NE(a, b); // a fresh nonce each time
    EXPECT_FALSE(a.contains("Kowmr7FadNue"));
    EXPECT_EQ(secrets.unprotect(a), "Kowmr7FadNue");
    EXPECT_EQ(secrets.unprotect(b), "Kowmr7FadNue");
    // Text without the "enc1:" prefix comes back as it is, which is what lets a password typed by
    // hand work at the first read.
    EXPECT_EQ(secrets.unprotect("plain from an earlier version"), "plain from an earlier version");
    // An empty text stays empty and gets no prefix; a bare "enc1:" is an error, as the next test
    // shows.
    EXPECT_EQ(secrets.protect(""), "");
    EXPECT_EQ(secrets.unprotect(secrets.protect("ünïcode ✓")), "ünïcode ✓");

    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(secrets.keyFile()).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 lets the owner alone read
    // and write the key.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
}

TEST_F(UpdateSettingsTest, SecretStoreRefusesAnotherKeyAndADamagedValue)
{
    const QString stored = secrets.protect("pass");
    const sys::SecretStore other(dir.filePath("other/secret.key"));
    EXPECT_THROW(other.unprotect(stored), sys::SysError); // no key there at all
    // Called only to create a key at the other path. The first unprotect above failed for want of
    // a key, the next one fails because the key does not fit.
    other.protect("makes its own key");
    EXPECT_THROW(other.unprotect(stored), sys::SysError);

    QString damaged = stored;
    // Picks a letter that is sure to differ from the one there. Base64 ends in at most two padding
    // signs, so the third character from the end belongs to the data.
    damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_THROW(secrets.unprotect(damaged), sys::SysError);
    // Once the prefix is there, text that cannot be decoded, or none at all, is an error and is
    // not passed through as a plain password.
    EXPECT_THROW(secrets.unprotect("enc1:not base64!"), sys::SysError);
    EXPECT_THROW(secrets.unprotect("enc1:"), sys::SysError);
}
