/*
 * Runs the startup functions against a temporary folder and reads the outcome from files, global
 * values and an ordered list of steps. RecordingHost turns each call of the first display into a
 * line of text and can throw at a chosen one, so the tests see both the order and what follows a
 * failure. Errors are read back from TestDialogs. Some of these functions change state of the
 * whole process, such as the current directory and the default lock folder, which is why those
 * tests run on the KeepsProgramFolder fixture.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_files.h"

#include "app/startup.h"
#include "app/update_notice.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "platform/system/file_lookup.h"
#include "platform/table/session.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// Keeps the current directory, the program folder and the lock folder of the test process.
class KeepsProgramFolder : public ::testing::Test
{
  protected:
    // initProgramValues points the default lock folder at the current directory, here a temporary
    // one. Without this line later tests would inherit a folder that is already removed.
    void TearDown() override { TSession::SetDefaultLockFolder(savedLockFolder); }
    QString savedLockFolder = TSession::DefaultLockFolder();
    QTemporaryDir dir;
    // As the last member it is destroyed first, while dir still exists.
    ProgramGlobals globals;
};

// Records the first display's steps; throws at the step it is told to.
class RecordingHost : public startup::FirstDisplayHost
{
  public:
    QStringList steps;
    // A prefix of the step to fail at; empty lets all steps pass. "drive" matches the step whether
    // the buttons go on or off.
    QString failAt;
    void fetchUpdates() override { step("fetch"); }
    void setStatusLine(const QString& text) override { step("status " + text); }
    void upgradeData() override { step("upgrade"); }
    void setDriveButtonsEnabled(bool enabled) override
    {
        step(enabled ? "drive buttons on" : "drive buttons off");
    }
    void showNotice() override { step("notice"); }
    void setSelectPayrollEnabled(bool enabled) override { step(enabled ? "select on" : "select off"); }

  private:
    void step(const QString& s)
    {
        // Recorded before the throw, so the failing step is in the list too.
        steps << s;
        // Every text starts with an empty prefix, so the second condition keeps a host without
        // failAt from throwing at its first step.
        if (s.startsWith(failAt) && !failAt.isEmpty())
            throw std::runtime_error(("failed: " + s).toStdString());
    }
};

} // namespace

TEST(Startup, TheEnglishSwitchIsTheFirstParameterUpperCased)
{
    const struct
    {
        QStringList parameters;
        bool eng;
    } cases[] = {
        {{"/ENG"}, true},       {{"/eng"}, true},   {{"/Eng"}, true}, {{"/ENG", "x"}, true},
        {{"/ENGX"}, false},     {{"/engx"}, false}, {{"ENG"}, false}, {{" /ENG"}, false},
        {{"x", "/ENG"}, false}, {{}, false},        {{""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        EXPECT_EQ(startup::engSwitch(c.parameters), c.eng);
    }
}

TEST_F(KeepsProgramFolder, ProgramValuesComeFromTheCurrentDirectory)
{
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // Differs from the expected label, so the last check proves that the call sets it.
    VersionLabel = "old";
    startup::initProgramValues();
    // Compared with currentPath() and not with dir.path(): the two differ when the temporary path
    // runs through a symbolic link.
    EXPECT_EQ(ProgramFolder, QDir::currentPath());
    EXPECT_FALSE(ProgramFolder.endsWith('/'));
    EXPECT_EQ(TSession::DefaultLockFolder(), ProgramFolder) << "record locks lie in the data folder";
    EXPECT_EQ(VersionLabel, "2023a");
}

TEST_F(KeepsProgramFolder, MissingTemplatesAreWrittenAndAFailureIsShown)
{
    TestDialogs dialogs;
    startup::writeTemplates(dir.path(), dialogs);
    EXPECT_FALSE(sys::findNoCase(dir.path(), "FIRMA.DB").isEmpty());
    EXPECT_FALSE(sys::findNoCase(dir.path(), "BSTAAT.DB").isEmpty());
    EXPECT_TRUE(dialogs.texts().isEmpty());

    // A program folder that is a file: the error is shown and the start goes on.
    putBytes(dir.filePath("not a folder"), "x");
    startup::writeTemplates(dir.filePath("not a folder"), dialogs);
    // dialogs collects over both calls, so the count of one relies on the first call having shown
    // nothing.
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
}

// The name is found whatever its case: bdesession.TXT here, BDESession.txt further down. Only the
// first line counts, and its line end must not become part of the path.
TEST_F(KeepsProgramFolder, SessionFileGivesTheNetworkControlDirectory)
{
    const QString locks = dir.filePath("shared locks");
    putBytes(dir.filePath("bdesession.TXT"), (locks + "\r\nsecond line\r\n").toUtf8());
    TSession s("StartupTestSession");
    s.SetNetFileDir("C:\\BDESHARE");
    startup::applySessionFile(s, dir.path());
    EXPECT_EQ(s.NetFileDir(), locks);
    EXPECT_TRUE(s.Active());
    EXPECT_EQ(s.lockFolder(), locks);
}

// The session is opened with or without the file, which decides only the directory.
TEST_F(KeepsProgramFolder, WithoutSessionFileTheDesignDirectoryStays)
{
    TSession s("StartupTestSession");
    s.SetNetFileDir("C:\\BDESHARE");
    startup::applySessionFile(s, dir.path());
    EXPECT_EQ(s.NetFileDir(), "C:\\BDESHARE");
    EXPECT_TRUE(s.Active());
}

// An empty file is not the same as a missing one: its empty first line replaces the directory set
// before.
TEST_F(KeepsProgramFolder, AnEmptySessionFileGivesAnEmptyDirectory)
{
    putBytes(dir.filePath("BDESession.txt"), "");
    TSession s("StartupTestSession");
    s.SetNetFileDir("C:\\BDESHARE");
    startup::applySessionFile(s, dir.path());
    EXPECT_EQ(s.NetFileDir(), "");
}

TEST_F(KeepsProgramFolder, DriveTestComparesTheFileSystems)
{
    QDir(dir.path()).mkpath("Plaas/sub");
    EXPECT_TRUE(startup::sameDrive(dir.path(), dir.path()));
    EXPECT_TRUE(startup::sameDrive(dir.filePath("Plaas/sub"), dir.path()));
    // /proc is a file system of its own on every Linux machine.
    EXPECT_FALSE(startup::sameDrive("/proc", dir.path()));
    EXPECT_FALSE(startup::sameDrive(dir.path(), "/proc"));
    // A missing path cannot be placed on a file system, so the answer is false although its parent
    // folder lies on the same one.
    EXPECT_FALSE(startup::sameDrive(dir.filePath("missing"), dir.path()));
}

TEST_F(KeepsProgramFolder, FirstDisplayRunsItsStepsInOrder)
{
    TestDialogs dialogs;
    RecordingHost host;
    // The same folder on both sides passes the drive test, so the buttons go on.
    startup::runFirstDisplay(host, dir.path(), dir.path(), dialogs);
    EXPECT_EQ(host.steps,
              (QStringList{"fetch", "status CHECKING FOR DATA COMPATIBILITY AND UPGRADE IF REQUIRED...",
                           "upgrade", "drive buttons on", "status CHECKING FOR NEW UPDATES PLEASE WAIT...",
                           "notice", "select on"}));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(KeepsProgramFolder, OnAnotherDriveTheBackupAndRebuildStayOff)
{
    TestDialogs dialogs;
    RecordingHost host;
    // /proc differs from the temporary folder's file system and so plays the second drive. Only
    // the drive buttons are affected; the run still ends with select enabled.
    startup::runFirstDisplay(host, "/proc", dir.path(), dialogs);
    EXPECT_TRUE(host.steps.contains("drive buttons off"));
    EXPECT_EQ(host.steps.last(), "select on");
}

TEST_F(KeepsProgramFolder, AFailureBeforeTheNoticeLeavesSelectDisabled)
{
    // Prefixes of four steps before the notice. With "upgrade" the list ends "upgrade", "status ":
    // the run stops there and only clears the status line.
    for (const char* failAt : {"fetch", "upgrade", "drive", "status CHECKING FOR NEW"}) {
        SCOPED_TRACE(failAt);
        TestDialogs dialogs;
        RecordingHost host;
        host.failAt = failAt;
        startup::runFirstDisplay(host, dir.path(), dir.path(), dialogs);
        EXPECT_FALSE(host.steps.contains("select on"));
        EXPECT_FALSE(host.steps.contains("notice"));
        EXPECT_EQ(host.steps.last(), "status "); // no "checking" left on the screen
        ASSERT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
        // step() throws with the full step text, while failAt may be just its beginning, hence
        // startsWith.
        EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).first().startsWith("failed: " + QString(failAt)));
    }
}

TEST_F(KeepsProgramFolder, AFailureOfTheNoticeStillEnablesSelect)
{
    TestDialogs dialogs;
    RecordingHost host;
    host.failAt = "notice";
    startup::runFirstDisplay(host, dir.path(), dir.path(), dialogs);
    // Unlike the earlier failures this one does not block the user: the fetch and the upgrade are
    // already done when the notice is shown.
    EXPECT_EQ(host.steps.mid(host.steps.size() - 2), (QStringList{"status ", "select on"}));
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"failed: notice"});
}

TEST_F(KeepsProgramFolder, ClosingAPayrollClosesTheDataAndClearsTheState)
{
    ProgramFolder = dir.path();
    const QString payroll = dir.filePath("Plaas");
    QDir().mkpath(payroll);
    catalogue::createTable(payroll, "FIRMA.DB");
    catalogue::createTable(payroll, "WAGWOORD.DB");
    TFormdata formdata;
    formdata.setDatabaseName(payroll);
    formdata.Tablemagt.Open();
    formdata.Tablewagwd.Open();
    // Starts inside the payroll folder, so the later check of the current directory proves that
    // closePayroll moved out of it.
    ASSERT_TRUE(QDir::setCurrent(payroll));
    MainForm()->SetStelsel("Plaas");
    MainForm()->SetGebruiker("Jan");
    AccessLevel = 4;

    startup::closePayroll(&formdata, *MainForm(), ProgramFolder);
    EXPECT_FALSE(formdata.Tablemagt.Active());
    EXPECT_FALSE(formdata.Tablewagwd.Active());
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(AccessLevel, 4); // kept until the next login
    // closePayroll leaves this global alone, so the test resets it itself.
    AccessLevel = 0;
}
