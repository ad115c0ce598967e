/*
 * Checks how the mail settings are read from and written to small INI files, down to the exact
 * bytes. Tests put files into a temporary program folder, call the readers or writers, and compare
 * the values or the file contents. Passwords go through a SecretStore whose output changes with
 * each save, so withoutPassword() cuts that line out and the stored value is opened separately.
 * Other keys, comments, line endings and the spelling of existing files must survive a save.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "mail/mail_settings.h"
#include "platform/system/errors.h"
#include "platform/system/secret_store.h"

namespace {

class MailSettingsTest : public ::testing::Test
{
  protected:
    // Must stay the first member: the folder and the key path below are built from it, and members
    // are initialised in the order of declaration.
    QTemporaryDir dir;
    QString folder = dir.filePath("program");
    // The key lies outside the program folder, so files() does not list it among the settings.
    sys::SecretStore secrets{dir.filePath("keys/secret.key")};

    // Only the temporary folder exists at the start; put() cannot create a file before this
    // subfolder is there.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    QString path(const QString& name) const { return folder + '/' + name; }

    // Replaces the whole file if it exists. A failed ASSERT leaves this function but not the test
    // that called it.
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }

    // Read without text translation, so CR LF is compared as stored. "<missing>" keeps an absent
    // file apart from an empty one.
    QByteArray bytes(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // The file's lines with the stored password cut out, and that stored value.
    QByteArray withoutPassword(const QString& name, QString* stored) const
    {
        QByteArrayList kept;
        // Splitting at the line feed leaves the CR on each line, so the kept lines join back
        // unchanged. "A\r\nPassword=x\r\n" gives "A\r", "Password=x\r" and an empty last part; the
        // result is "A\r\n" and the stored value "x", after the 9 characters of the key are
        // skipped and the CR trimmed. Without a Password line, *stored is left as it was.
        for (const QByteArray& line : bytes(name).split('\n')) {
            if (line.startsWith("Password="))
                *stored = QString::fromLatin1(line.mid(9).trimmed());
            else
                kept << line;
        }
        return kept.join('\n');
    }

    // Sorted by name, so that the expected lists have a fixed order.
    QStringList files() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
};

// These three serve as input for reading and as the expected bytes after writing.
const QByteArray UploadIni = "[Upload]\r\nFolder=Plaas Boerdery\r\n";
const QByteArray MethodIni = "[Email]\r\nMethod=1\r\n";
const QByteArray EmailsIni = "[Email]\r\nUIF=uif@labour.test\r\nVelderLone=support@velder.test\r\n";

// With no Emails.ini, both addresses come from the installation's file. The two method defaults
// differ: -1 for the way of sending, 0 for the custom server.
TEST_F(MailSettingsTest, MissingFilesReadAsDefaults)
{
    put("Installation.ini", "[Mail]\r\nUIF=uif@labour.test\r\nVelderLone=support@velder.test\r\n");

    const MailSettings s = readMailSettings(secrets, folder);

    EXPECT_EQ(s.Method, -1);
    EXPECT_EQ(s.Upload.Folder, "");
    EXPECT_EQ(s.Emails.UIF, "uif@labour.test");
    EXPECT_EQ(s.Emails.VelderLone, "support@velder.test");
    EXPECT_EQ(s.Gmail.Username, "");
    EXPECT_EQ(s.Gmail.Password, "");
    EXPECT_EQ(s.CustomEmail.Server, "");
    EXPECT_EQ(s.CustomEmail.Port, "");
    EXPECT_EQ(s.CustomEmail.Method, 0);
    EXPECT_EQ(s.CustomEmail.Username, "");
    EXPECT_EQ(s.CustomEmail.Password, "");
    EXPECT_EQ(files(), QStringList{"Installation.ini"}) << "reading writes nothing";
}

TEST_F(MailSettingsTest, InstallationValuesHaveShippedDefaults)
{
    const MailInstallation m = readMailInstallation(folder);
    EXPECT_EQ(m.GmailHost, "smtp.gmail.com");
    EXPECT_EQ(m.UIF, "");
    EXPECT_EQ(m.VelderLone, "");

    // Setting one key replaces that default alone.
    put("Installation.ini", "[Mail]\r\nGmailHost=smtp.example.test\r\n");
    EXPECT_EQ(readMailInstallation(folder).GmailHost, "smtp.example.test");
}

// A word, an empty value and a key in another section all read as -1, the same as a stored -1, so
// the caller gets a usable number in each case.
TEST_F(MailSettingsTest, StoredMethodValues)
{
    const struct
    {
        QByteArray file;
        int method;
    } cases[] = {
        {"[Email]\r\nMethod=0\r\n", 0},      {"[Email]\r\nMethod=1\r\n", 1}, {"[Email]\r\nMethod=-1\r\n", -1},
        {"[Email]\r\nMethod=Gmail\r\n", -1}, {"[Email]\r\nMethod=\r\n", -1}, {"[Other]\r\nMethod=1\r\n", -1},
    };
    for (const auto& c : cases) {
        put("Method.ini", c.file);
        EXPECT_EQ(readMailMethod(folder), c.method) << c.file.constData();
    }
}

TEST_F(MailSettingsTest, WritingIntoAnEmptyFolderGivesEveryKeyInOrder)
{
    // Method is not set here, so the file must show its default of -1.
    MailSettings s;
    s.Upload.Folder = "Plaas Boerdery";
    s.Emails = {"uif@labour.test", "support@velder.test"};
    s.Gmail = {"clerk@gmail.test", "app pass 1"};
    // Filled by position: server, port, method, user name, password.
    s.CustomEmail = {"mail.plaas.test", "587", 2, "clerk@plaas.test", "Kw4-secret"};

    writeMailSettings(s, secrets, folder);

    EXPECT_EQ(files(),
              (QStringList{"CoustomEmail.ini", "Emails.ini", "Gmail.ini", "Method.ini", "Upload.ini"}));
    EXPECT_EQ(bytes("Upload.ini"), UploadIni);
    EXPECT_EQ(bytes("Method.ini"), "[Email]\r\nMethod=-1\r\n") << "no method chosen";
    EXPECT_EQ(bytes("Emails.ini"), EmailsIni);
    QString gmail, custom;
    EXPECT_EQ(withoutPassword("Gmail.ini", &gmail), "[Email]\r\nUsername=clerk@gmail.test\r\n");
    EXPECT_EQ(withoutPassword("CoustomEmail.ini", &custom),
              "[Email]\r\nServer=mail.plaas.test\r\nPort=587\r\nMethod=2\r\nUsername=clerk@plaas.test\r\n");
    // The prefix marks a protected value. The checks after it show that the plain text is nowhere
    // in the file and that the same store can open the value again.
    EXPECT_TRUE(gmail.startsWith("enc1:")) << gmail.toStdString();
    EXPECT_TRUE(custom.startsWith("enc1:")) << custom.toStdString();
    EXPECT_FALSE(bytes("Gmail.ini").contains("app pass 1"));
    EXPECT_FALSE(bytes("CoustomEmail.ini").contains("Kw4-secret"));
    EXPECT_EQ(secrets.unprotect(gmail), "app pass 1");
    EXPECT_EQ(secrets.unprotect(custom), "Kw4-secret");
    // The Password line ends the file, as the other keys.
    EXPECT_TRUE(bytes("CoustomEmail.ini").endsWith("Password=" + custom.toLatin1() + "\r\n"));

    const MailSettings back = readMailSettings(secrets, folder);
    EXPECT_EQ(back.Upload.Folder, s.Upload.Folder);
    EXPECT_EQ(back.Method, -1);
    EXPECT_EQ(back.Emails.UIF, s.Emails.UIF);
    EXPECT_EQ(back.Emails.VelderLone, s.Emails.VelderLone);
    EXPECT_EQ(back.Gmail.Username, s.Gmail.Username);
    EXPECT_EQ(back.Gmail.Password, s.Gmail.Password);
    EXPECT_EQ(back.CustomEmail.Server, s.CustomEmail.Server);
    EXPECT_EQ(back.CustomEmail.Port, s.CustomEmail.Port);
    EXPECT_EQ(back.CustomEmail.Method, 2);
    EXPECT_EQ(back.CustomEmail.Username, s.CustomEmail.Username);
    EXPECT_EQ(back.CustomEmail.Password, s.CustomEmail.Password);
}

TEST_F(MailSettingsTest, ReadingThenWritingRewritesTheFilesIdentically)
{
    const QString gmailStored = secrets.protect("app pass 1");
    const QString customStored = secrets.protect("Kw4-secret");
    // The comment line at the top has to survive the save, which it can only do if the writer
    // changes keys inside the existing file.
    const QByteArray gmailRest = "; written by the setup\r\n[Email]\r\nUsername=clerk@gmail.test\r\n";
    const QByteArray customRest =
        "[Email]\r\nServer=mail.plaas.test\r\nPort=2525\r\nMethod=1\r\nUsername=clerk@plaas.test\r\n";
    put("Upload.ini", UploadIni);
    put("Method.ini", MethodIni);
    put("Emails.ini", EmailsIni);
    put("Gmail.ini", gmailRest + "Password=" + gmailStored.toLatin1() + "\r\n");
    put("CoustomEmail.ini", customRest + "Password=" + customStored.toLatin1() + "\r\n");

    // Reading opens the passwords and writing protects them again, so the Password lines are the
    // part that may differ.
    writeMailSettings(readMailSettings(secrets, folder), secrets, folder);

    EXPECT_EQ(bytes("Upload.ini"), UploadIni);
    EXPECT_EQ(bytes("Method.ini"), MethodIni);
    EXPECT_EQ(bytes("Emails.ini"), EmailsIni);
    QString gmail, custom;
    EXPECT_EQ(withoutPassword("Gmail.ini", &gmail), gmailRest);
    EXPECT_EQ(withoutPassword("CoustomEmail.ini", &custom), customRest);
    // Protected afresh (a new nonce), opening to the same password.
    EXPECT_TRUE(sys::SecretStore::isProtected(gmail));
    EXPECT_TRUE(sys::SecretStore::isProtected(custom));
    EXPECT_EQ(secrets.unprotect(gmail), "app pass 1");
    EXPECT_EQ(secrets.unprotect(custom), "Kw4-secret");
}

// A value without the prefix is taken as the password itself. Reading leaves the file alone; the
// next save replaces the plain text with a protected value that reads back the same.
TEST_F(MailSettingsTest, PlainPasswordOfAnEarlierVersionIsReadAndSavedProtected)
{
    const QByteArray gmailFile = "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=abcd efgh ijkl\r\n";
    const QByteArray customFile = "[Email]\r\nServer=mail.plaas.test\r\nPort=25\r\nMethod=0\r\n"
                                  "Username=clerk@plaas.test\r\nPassword=Old plain 7\r\n";
    put("Gmail.ini", gmailFile);
    put("CoustomEmail.ini", customFile);

    const GmailSettings gmail = readGmailSettings(secrets, folder);
    const CustomEmailSettings custom = readCustomEmailSettings(secrets, folder);
    EXPECT_EQ(gmail.Password, "abcd efgh ijkl");
    EXPECT_EQ(custom.Password, "Old plain 7");
    EXPECT_EQ(bytes("Gmail.ini"), gmailFile) << "protected at the next save, not on reading";
    EXPECT_EQ(bytes("CoustomEmail.ini"), customFile);

    writeGmailSettings(gmail, secrets, folder);
    writeCustomEmailSettings(custom, secrets, folder);

    QString gmailStored, customStored;
    EXPECT_EQ(withoutPassword("Gmail.ini", &gmailStored), "[Email]\r\nUsername=clerk@gmail.test\r\n");
    EXPECT_EQ(withoutPassword("CoustomEmail.ini", &customStored),
              "[Email]\r\nServer=mail.plaas.test\r\nPort=25\r\nMethod=0\r\nUsername=clerk@plaas.test\r\n");
    EXPECT_TRUE(gmailStored.startsWith("enc1:"));
    EXPECT_TRUE(customStored.startsWith("enc1:"));
    EXPECT_FALSE(bytes("Gmail.ini").contains("abcd efgh"));
    EXPECT_FALSE(bytes("CoustomEmail.ini").contains("Old plain"));
    EXPECT_EQ(readGmailSettings(secrets, folder).Password, "abcd efgh ijkl");
    EXPECT_EQ(readCustomEmailSettings(secrets, folder).Password, "Old plain 7");
}

// An empty password is written as an empty value and not protected. That makes the whole file
// predictable, so it can be compared in one piece.
TEST_F(MailSettingsTest, EmptyPasswordStaysEmpty)
{
    writeGmailSettings({"clerk@gmail.test", ""}, secrets, folder);
    EXPECT_EQ(bytes("Gmail.ini"), "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=\r\n");
    EXPECT_EQ(readGmailSettings(secrets, folder).Password, "");
}

// The value is well formed but was made with a different key file. The reader must throw and name
// the key file, not hand back an empty or garbled password.
TEST_F(MailSettingsTest, PasswordProtectedUnderAnotherKeyIsAnError)
{
    const sys::SecretStore other(dir.filePath("other/secret.key"));
    put("Gmail.ini",
        "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=" + other.protect("x").toLatin1() + "\r\n");
    try {
        readGmailSettings(secrets, folder);
        ADD_FAILURE() << "read";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("secret.key")) << e.what();
    }
}

TEST_F(MailSettingsTest, CallerDefaultsStandForMissingKeys)
{
    // As the backup sender reads the file.
    const CustomEmailSettings backup{"Server", "PortNumber", -1, "Email", "Password"};
    CustomEmailSettings s = readCustomEmailSettings(secrets, folder, backup);
    EXPECT_EQ(s.Server, "Server");
    EXPECT_EQ(s.Port, "PortNumber");
    EXPECT_EQ(s.Method, -1);
    EXPECT_EQ(s.Username, "Email");
    EXPECT_EQ(s.Password, "Password");

    // The default yields per key: the server comes from the file, the port is absent and keeps its
    // default, and the empty password counts as present.
    put("CoustomEmail.ini", "[Email]\r\nServer=mail.plaas.test\r\nPassword=\r\n");
    s = readCustomEmailSettings(secrets, folder, backup);
    EXPECT_EQ(s.Server, "mail.plaas.test");
    EXPECT_EQ(s.Port, "PortNumber");
    EXPECT_EQ(s.Password, "") << "a stored empty password is not missing";
}

// The file name, the section and the key all differ in case from what the writer uses elsewhere.
// The save must find them and change the value in place; otherwise a second Method.ini or a second
// key could appear beside the old one.
TEST_F(MailSettingsTest, FileNamesInAnotherCaseAreReadAndWrittenInPlace)
{
    put("method.INI", "[EMAIL]\r\nmethod=0\r\n");
    EXPECT_EQ(readMailMethod(folder), 0);
    writeMailMethod(1, folder);
    EXPECT_EQ(files(), QStringList{"method.INI"});
    EXPECT_EQ(bytes("method.INI"), "[EMAIL]\r\nmethod=1\r\n");
}

} // namespace
