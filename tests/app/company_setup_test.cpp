/*
 * Checks the functions behind the setup dialog without opening a window: the raw-table password,
 * the list of raw tables, and the loading and saving of settings. Each test has its own temporary
 * program folder, into which it puts settings files and from which it reads back the bytes.
 * Loading yields a settings value that the test changes and passes to saving, and secret stores
 * with different key files stand for different users.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/company_setup.h"
#include "platform/system/secret_store.h"
#include "test_dialogs.h"

namespace {

class CompanySetupTest : public ::testing::Test
{
  protected:
    // Declared before the folder path, which is derived from it.
    QTemporaryDir dir;
    QString folder = dir.filePath("program");
    TestDialogs dlg;

    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

    void put(const QString& name, const QByteArray& bytes) const
    {
        // A failed assertion leaves only this helper; it marks the test as failed but does not
        // stop it.
        QFile f(folder + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    QByteArray bytes(const QString& name) const
    {
        // The marker keeps a missing file apart from an empty one.
        QFile f(folder + '/' + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(CompanySetupTest, TheRawTablePasswordIsASettingOfTheInstallation)
{
    // The comparison is exact: other case, a trailing space or empty input is refused. A password
    // under [Setup] replaces the default one, which then no longer works; the same key under
    // [Mail] has no effect.
    const struct
    {
        QByteArray installation; // empty: no "Installation.ini"
        QString typed;
        bool accepted;
    } cases[] = {
        {"", "VORKBAL", true},
        {"", "vorkbal", false},
        {"", "VORKBAL ", false},
        {"", "", false},
        {"[Setup]\r\nTablePassword=Rooi-Kat 7\r\n", "Rooi-Kat 7", true},
        {"[Setup]\r\nTablePassword=Rooi-Kat 7\r\n", "VORKBAL", false},
        {"[Mail]\r\nTablePassword=Other\r\n", "VORKBAL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installation.constData() + (" / " + c.typed.toStdString()));
        // The cases share one folder, so the file of the case before must go first.
        QFile::remove(folder + "/Installation.ini");
        if (!c.installation.isEmpty())
            put("Installation.ini", c.installation);
        EXPECT_EQ(rawTablePasswordAccepted(c.typed, readCompanySetupInstallation(folder)), c.accepted);
    }
}

TEST_F(CompanySetupTest, TheRawTablesInTheListsOrder)
{
    EXPECT_EQ(rawTableEntries(),
              (QStringList{"Rekening", "Periodes", "BStaat", "Aanstel", "Firma", "Kodes", "Skuld1"}));
    // The files must follow the same order as the entries: row 4 is "Firma" and "FIRMA.DB", row 5
    // "Kodes" and "Kodes.db".
    QStringList files;
    for (const RawTable& t : rawTables())
        files << t.File;
    EXPECT_EQ(files, (QStringList{"REKENING.DB", "PERIODES.DB", "BSTAAT.DB", "AANSTEL.DB", "FIRMA.DB",
                                  "Kodes.db", "SKULD1.DB"}));
}

TEST_F(CompanySetupTest, APasswordThatCannotBeOpenedIsReportedAndKeptAsStored)
{
    // Text protected with this key file cannot be opened by the store made below with another one.
    const sys::SecretStore otherUser(dir.filePath("other/secret.key"));
    const QString stored = otherUser.protect("app pass 1");
    put("Gmail.ini", "[Email]\r\nUsername=clerk@gmail.test\r\nPassword=" + stored.toLatin1() + "\r\n");
    put("CoustomEmail.ini", "[Email]\r\nServer=mail.plaas.test\r\nPort=587\r\nMethod=2\r\n"
                            "Username=clerk@plaas.test\r\nPassword=plain-old\r\n");
    const QByteArray gmailBefore = bytes("Gmail.ini");
    const sys::SecretStore mine(dir.filePath("mine/secret.key"));

    // Loading reports the problem but still returns the rest: the user name is filled in, the
    // password is empty and GmailReadable is false.
    SetupSettings s = loadSetupSettings(mine, dlg, folder);

    ASSERT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dlg.texts(Dialogs::Kind::Error)[0].contains("secret.key")) << "names the key file";
    EXPECT_FALSE(dlg.texts(Dialogs::Kind::Error)[0].contains("app pass 1"));
    EXPECT_FALSE(s.GmailReadable);
    EXPECT_EQ(s.Values.Gmail.Username, "clerk@gmail.test");
    EXPECT_EQ(s.Values.Gmail.Password, "");
    // A value that was never protected is taken as the password itself, without an error.
    EXPECT_EQ(s.Values.CustomEmail.Password, "plain-old");

    s.Values.Upload.Folder = "Plaas";
    // Saving with the empty Gmail password would lose the stored one, so that file must stay byte
    // for byte as it was while the others are written.
    saveSetupSettings(s, mine, folder);

    EXPECT_EQ(bytes("Gmail.ini"), gmailBefore) << "the unreadable password is not overwritten";
    EXPECT_EQ(bytes("Upload.ini"), "[Upload]\r\nFolder=Plaas\r\n");
    EXPECT_EQ(bytes("Method.ini"), "[Email]\r\nMethod=-1\r\n");
    const QString custom = QString::fromLatin1(bytes("CoustomEmail.ini"));
    EXPECT_FALSE(custom.contains("plain-old")) << "the readable one is now protected";
    EXPECT_EQ(readCustomEmailSettings(mine, folder).Password, "plain-old");

    // A password typed anew is kept.
    s.Values.Gmail.Password = "app pass 2";
    // The new password is the only change since the last save, and it is enough for "Gmail.ini" to
    // be written again, now with this user's key.
    saveSetupSettings(s, mine, folder);
    EXPECT_EQ(readGmailSettings(mine, folder).Password, "app pass 2");
    EXPECT_EQ(readGmailSettings(mine, folder).Username, "clerk@gmail.test");
}

} // namespace
