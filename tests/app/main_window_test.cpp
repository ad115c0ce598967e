/*
 * Builds the main window and the splash screen in a temporary program folder and checks their
 * panels, sizes, captions and status bar. The user, payroll and switch live behind MainForm(),
 * outside the window object, so the fixture resets them before each test. Constructing the window
 * gives the start state; FormShow then runs the update check, which here can only use copies of
 * the version and notification files on disk, because the FTP connection always fails. Dialogs go
 * to a recorder that the tests compare with the expected messages.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include "test_files.h"

#include "app/forms/TLaai.h"
#include "app/forms/TMainForm.h"
#include "app/startup.h"
#include "app/update_notice.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "paysheet/forms/TFormbstaat.h"
#include "platform/net/net_error.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

// A server that cannot be reached.
class UnreachableFtp : public update::FtpTransfer
{
  public:
    void connect(const net::FtpServer&) override { throw net::NetError("unreachable"); }
    // With connect throwing there is no session for the remaining calls to act on; they exist only
    // so that the class can be instantiated.
    void changeDir(const QString&) override {}
    void get(const QString&, const QString&) override {}
    void disconnect() override {}
};

class MainWindow : public ::testing::Test
{
  protected:
    // ProgramFolder and the values behind MainForm() outlive a single window, so whatever an
    // earlier test left there is replaced before a form is built.
    void SetUp() override
    {
        ProgramFolder = dir.path();
        MainForm()->SetStelsel(QString());
        MainForm()->SetGebruiker(QString());
        MainForm()->Eng = false;
    }
    // The program file's folder of the tests: settings, update copies and the key lie there.
    std::unique_ptr<TMainForm> makeForm(const QStringList& parameters = {})
    {
        // The constructor runs before the overrides below, so a test that needs a file read during
        // construction must write it to the program folder before calling makeForm.
        auto form = std::make_unique<TMainForm>(parameters);
        form->dataFolder = dir.path();
        form->secretKeyFile = dir.filePath("config/secret.key");
        // Must be set before FormShow, which starts the update check.
        form->makeFtp = [] { return std::make_unique<UnreachableFtp>(); };
        return form;
    }
    // A host in Update.ini that UnreachableFtp cannot reach.
    void configureUnreachableServer() const
    {
        putBytes(dir.filePath("Update.ini"), "[Update]\r\nHost=updates.example\r\n");
    }
    static bool menuShown(const TMainForm& form, const QString& caption)
    {
        for (QAction* a : form.menuBar()->actions())
            if (a->text() == caption)
                return a->isVisible();
        ADD_FAILURE() << "no menu " << caption.toStdString();
        return false;
    }
    // Returns the captions in menu bar order with their ampersands, so one comparison covers both
    // which menus are shown and their order. It asks the actions, whose visibility does not depend
    // on the window being on screen.
    static QStringList shownMenus(const TMainForm& form)
    {
        QStringList shown;
        for (QAction* a : form.menuBar()->actions())
            if (a->isVisible())
                shown << a->text();
        return shown;
    }

    // Declared first and so destroyed last: the folder is still there while the dialogs and
    // globals are torn down.
    QTemporaryDir dir;
    TestDialogs dialogs;
    ProgramGlobals globals;
};

} // namespace

TEST_F(MainWindow, StartsOnItsStartPanel)
{
    auto form = makeForm();
    EXPECT_EQ(form->windowTitle(), "Velder Lone");
    EXPECT_EQ(form->size(), QSize(1020, 730));
    EXPECT_EQ(form->minimumSize(), form->maximumSize()); // a fixed border
    // The window is not shown in this test, so isVisible would be false for every child;
    // isVisibleTo tells whether the panel would appear if the window did.
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(shownMenus(*form), (QStringList{"&Black list", "&Feedback"}));
    // The text is there from construction, although the check itself only starts in FormShow.
    EXPECT_EQ(form->Label10->text(), "CHECKING FOR UPDATES, PLEASE WAIT ....");
    EXPECT_EQ(form->versionText->text(), "2023a");
    // These three stay disabled until the update check has ended, while creating a payroll is
    // possible at once.
    EXPECT_FALSE(form->selectPayrollButton->isEnabled());
    EXPECT_FALSE(form->rebuildButton->isEnabled());
    EXPECT_FALSE(form->backupButton->isEnabled());
    // The run screen reaches the employee subsystem's forms through the window's registry.
    const auto& items = form->runScreen.items();
    EXPECT_TRUE(form->runScreen.dialog(RunScreenDialog::EmployeeForm) &&
                std::any_of(items.begin(), items.end(), [](const auto& i) { return i.name == "Ontslag1"; }) &&
                form->runScreen.dialog(RunScreenDialog::TariffAdjustment));
    EXPECT_TRUE(form->createPayrollButton->isEnabled());
    EXPECT_EQ(form->selectPayrollButton->text(), "&Select a payroll to work in");
    EXPECT_EQ(form->backupButton->text(), "&Backup / Restore ");
    EXPECT_EQ(form->exitButton->text(), "Close payroll and E&xit ");
    EXPECT_TRUE(form->messageBox->isVisibleTo(form.get()));
    EXPECT_EQ(form->Status->height(), 31);
    EXPECT_EQ(form->panelText(1), "");
    EXPECT_EQ(form->panelText(2), "");
    renderToPng(*form, "main_window_start.png");
}

// Walks one window through start, open payroll and closed payroll. The closed state shows the same
// panel and menus as the start but is not the same size: 405 pixels high instead of 730.
TEST_F(MainWindow, ThreeStatesWithTheirPanelsSizesMenusAndCaptions)
{
    auto form = makeForm();
    form->showPayrollPanel("Plaas Boerdery (Edms) Bpk");
    EXPECT_FALSE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_TRUE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->size(), QSize(1020, 730));
    EXPECT_EQ(shownMenus(*form), (QStringList{"Reports", "&Black list", "&Feedback"}));
    EXPECT_EQ(form->windowTitle(), "Plaas Boerdery (Edms) Bpk");
    EXPECT_EQ(form->notificationsMemo->size(), QSize(424, 424));
    EXPECT_EQ(form->moduleButtons.first()->text(), "&Enrolment + Personal Data");
    EXPECT_EQ(form->moduleButtons.last()->text(), "&Back to MAIN MENU");
    form->StaticText1->setText("Plaas");
    renderToPng(*form, "main_window_payroll.png");

    // Gives closing something to clear; otherwise the empty values and panels checked below would
    // prove nothing.
    MainForm()->SetStelsel("Plaas");
    MainForm()->SetGebruiker("Jan");
    form->ClosePayroll1Click();
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->size(), QSize(1020, 405));
    EXPECT_EQ(shownMenus(*form), (QStringList{"&Black list", "&Feedback"}));
    EXPECT_EQ(form->windowTitle(), "Velder Lone");
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(form->panelText(1), "");
    EXPECT_EQ(form->panelText(2), "");
    // The 405-pixel window still shows every part of the start panel.
    QApplication::processEvents();
    // Read after the pending events have been processed, since a layout may apply its new geometry
    // only then.
    const QRect visible = form->centralWidget()->rect();
    // The widgets can sit inside nested panels, so each position is mapped to the central widget
    // first. The whole rectangle must fit, so a control cut off at the bottom edge fails.
    for (QWidget* w : std::initializer_list<QWidget*>{form->selectPayrollButton, form->backupHelpButton,
                                                      form->Label10, form->messageBox})
        EXPECT_TRUE(visible.contains(QRect(w->mapTo(form->centralWidget(), QPoint(0, 0)), w->size())))
            << w->objectName().toStdString();
    renderToPng(*form, "main_window_closed.png");
}

TEST_F(MainWindow, StatusBarPanelsShowHintUserAndPayroll)
{
    auto form = makeForm();
    // Direct children only, so labels nested deeper in the status bar do not upset the count. The
    // order matches the panel numbers: 0 for the hint, 1 for the user, 2 for the payroll.
    const QList<QLabel*> panels = form->Status->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(panels.size(), 3);
    EXPECT_EQ(panels[0]->width(), 330);
    EXPECT_EQ(panels[1]->width(), 150);
    EXPECT_EQ(panels[2]->width(), 150);

    MainForm()->SetStelsel("Plaas");
    MainForm()->SetGebruiker("Jan");
    EXPECT_EQ(form->panelText(2), "Plaas");
    EXPECT_EQ(form->panelText(1), "Jan");

    // The same value again leaves the panel alone.
    form->setPanelText(2, "untouched");
    // Written past the setters as a marker: if setting Plaas or Jan again refreshed the panels,
    // the marker would be overwritten.
    form->setPanelText(1, "untouched");
    MainForm()->SetStelsel("Plaas");
    MainForm()->SetGebruiker("Jan");
    EXPECT_EQ(form->panelText(2), "untouched");
    EXPECT_EQ(form->panelText(1), "untouched");

    // An empty value is a change from Plaas, so this time the panel is updated and the marker
    // disappears.
    MainForm()->SetStelsel("");
    EXPECT_EQ(form->panelText(2), "");
    MainForm()->SetGebruiker("");
    EXPECT_EQ(form->panelText(1), "");

    // Qt sends this event when the pointer rests on an action with a status tip. sendEvent
    // delivers it before returning, so the panel can be checked straight away.
    QStatusTipEvent tip("Opens a payroll");
    QApplication::sendEvent(form.get(), &tip);
    EXPECT_EQ(form->panelText(0), "Opens a payroll");
}

TEST_F(MainWindow, TheSwitchComesFromTheFirstParameter)
{
    const struct
    {
        QStringList parameters;
        bool eng;
    } cases[] = {
        {{"/eng"}, true}, {{"/ENG"}, true}, {{"/ENGX"}, false}, {{"-x", "/ENG"}, false}, {{}, false}};
    // The switch ignores case but must match the whole parameter, so /ENGX does not count. Only
    // the first parameter is looked at: after -x, /ENG has no effect, and an empty list means off.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters.join(' ').toStdString());
        // Starts from the opposite of the expected value, so the constructor has to write the flag
        // both to turn it on and to turn it off.
        MainForm()->Eng = !c.eng;
        auto form = makeForm(c.parameters);
        EXPECT_EQ(MainForm()->Eng, c.eng);
        EXPECT_EQ(form->windowTitle(), "Velder Lone"); // the main window stays English
    }
}

TEST_F(MainWindow, CreationClearsUserPayrollAndTheEmployeeFormFlag)
{
    // All three values are set before the window exists, so only its construction can have cleared
    // them.
    MainForm()->SetStelsel("Oud");
    MainForm()->SetGebruiker("Piet");
    EmployeeFormFromPaysheet = true;
    auto form = makeForm();
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_FALSE(EmployeeFormFromPaysheet);
}

TEST_F(MainWindow, SessionFileSetsTheWindowsOwnSession)
{
    const QString locks = dir.filePath("locks");
    // The line ends in CR LF, which must not become part of the directory: NetFileDir is compared
    // with the bare path. The file is written before makeForm because the constructor reads it.
    putBytes(dir.filePath("BDESession.txt"), (locks + "\r\n").toUtf8());
    auto form = makeForm();
    EXPECT_EQ(form->Session1.SessionName(), "Session1_1");
    // Comparing addresses shows that the lookup by name finds the window's own member and not
    // another session of that name.
    EXPECT_EQ(&TSession::ByName("Session1_1"), &form->Session1);
    EXPECT_EQ(form->Session1.NetFileDir(), locks);
    EXPECT_TRUE(form->Session1.Active());
}

TEST_F(MainWindow, WithoutSessionFileTheSessionKeepsItsDesignDirectory)
{
    // No BDESession.txt was written, so the directory is the preset one, and the session must
    // become active all the same.
    auto form = makeForm();
    EXPECT_EQ(form->Session1.NetFileDir(), "C:\\BDESHARE");
    EXPECT_TRUE(form->Session1.Active());
}

TEST_F(MainWindow, FirstDisplayWithoutServerShowsTheCopiesAndEnablesSelect)
{
    configureUnreachableServer();
    // The line splits at ^ and *: version 2023b, the description that ends up in Label10, and the
    // message for messageBox. As 2023b is later than the running 2023a, the update dialog follows.
    putBytes(dir.filePath("loneweergawe.txt"), "2023b^New tax tables*Please update before 1 March\r\n");
    // Each pair of spaces becomes one in a single pass: the two before 2024 become one, and the
    // four after it become two, not one.
    putBytes(dir.filePath("notifications.txt"), "Tax tables  2024    are out\r\n");
    auto form = makeForm();
    // The answers have to be queued before FormShow, which raises the dialogs while it runs: first
    // the failed connection, then the new version found in the local copy.
    dialogs.expect(Dialogs::Kind::Information, "Connection failed!", Dialogs::Answer::Ok)
        .expect(Dialogs::Kind::Information, update::NewUpdateMessage, Dialogs::Answer::Ok);
    form->FormShow();
    EXPECT_EQ(dialogs.texts(), (QStringList{"Connection failed!", update::NewUpdateMessage}));
    EXPECT_EQ(form->Label10->text(), "PLEASE CLOSE VELDER LONE AND UPDATE TO 2023b : New tax tables");
    EXPECT_EQ(form->messageBox->text(), "Please update before 1 March");
    EXPECT_TRUE(form->messageBox->isVisibleTo(form.get()));
    EXPECT_EQ(form->notificationsMemo->toPlainText(), "Tax tables 2024  are out");
    EXPECT_TRUE(form->selectPayrollButton->isEnabled());
    EXPECT_TRUE(form->rebuildButton->isEnabled());
    EXPECT_TRUE(form->backupButton->isEnabled());
    renderToPng(*form, "main_window_after_checks.png");
}

TEST_F(MainWindow, FirstDisplayOnTheLatestVersionWithoutMessage)
{
    configureUnreachableServer();
    // The version equals the running one, so there is no update dialog. The message after * is a
    // single space, which counts as no message and hides messageBox.
    putBytes(dir.filePath("loneweergawe.txt"), "2023a^Current* \r\n");
    auto form = makeForm();
    form->FormShow();
    EXPECT_EQ(dialogs.texts(), QStringList{"Connection failed!"});
    EXPECT_EQ(form->Label10->text(), "YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE");
    EXPECT_FALSE(form->messageBox->isVisibleTo(form.get()));
    EXPECT_TRUE(form->selectPayrollButton->isEnabled());
}

// With no Update.ini there is no host and so no connection dialog, and with no copies there is
// nothing to fill in. The waiting text must still be cleared and selecting a payroll enabled, or
// the user would be stuck on the start panel.
TEST_F(MainWindow, FirstStartWithoutCopiesKeepsTheDesignButEndsTheCheck)
{
    auto form = makeForm();
    form->dataFolder = "/proc"; // another file system than the program folder, no copies there
    form->FormShow();
    EXPECT_TRUE(dialogs.texts().isEmpty()); // no host, so no server to fail
    EXPECT_EQ(form->Label10->text(), "");
    EXPECT_TRUE(form->messageBox->isVisibleTo(form.get()));
    // Unlike in the tests where dataFolder is the program folder, rebuild and backup stay disabled
    // here; only select is enabled.
    EXPECT_FALSE(form->rebuildButton->isEnabled());
    EXPECT_FALSE(form->backupButton->isEnabled());
    EXPECT_TRUE(form->selectPayrollButton->isEnabled());
}

TEST_F(MainWindow, TheUpdateStatusLineIsClearedWhenTheCheckEnds)
{
    const struct
    {
        const char* what;
        bool server;
        QByteArray versionLine; // empty: no copy
        // Only the dialogs this case adds, not those of the cases before it.
        QStringList messages;
        QString status;
    } cases[] = {
        {"no host, no copy", false, "", {}, ""},
        {"no host, an older copy", false, "2022z^Old*Hi\r\n", {}, ""},
        {"no host, the same version", false, "2023a^x* \r\n", {},
         "YOU ARE CURRENTLY WORKING ON THE LATEST VERSION OF VELDER LONE"},
        {"an unreachable server, no copy", true, "", {"Connection failed!"}, ""},
        {"an unreachable server, an older copy", true, "2023^Old*Hi\r\n", {"Connection failed!"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, so the files of the previous case must go first; otherwise a
        // case without a server or copy would find the old ones.
        QFile::remove(dir.filePath("Update.ini"));
        QFile::remove(dir.filePath("loneweergawe.txt"));
        if (c.server)
            configureUnreachableServer();
        if (!c.versionLine.isEmpty())
            putBytes(dir.filePath("loneweergawe.txt"), c.versionLine);
        auto form = makeForm();
        // The recorder belongs to the fixture and keeps collecting through the loop, so the case
        // looks only at what comes after this position.
        const auto before = dialogs.texts().size();
        form->FormShow();
        EXPECT_EQ(dialogs.texts().mid(before), c.messages);
        EXPECT_EQ(form->Label10->text(), c.status);
        EXPECT_TRUE(form->selectPayrollButton->isEnabled());
    }
}

TEST_F(MainWindow, ClosingTheWindowClosesThePayroll)
{
    TFormdata formdata;
    // Registers the local object for the length of the test. It is declared before the form and so
    // outlives it, and the last line withdraws it before its address becomes invalid.
    SetFormdata(&formdata);
    auto form = makeForm();
    form->showPayrollPanel("Plaas");
    MainForm()->SetStelsel("Plaas");
    MainForm()->SetGebruiker("Jan");
    // Goes through the real button rather than calling a handler, so the connection from the
    // button to closing the payroll is covered as well.
    form->exitButton->click();
    EXPECT_EQ(MainForm()->Stelsel(), "");
    EXPECT_EQ(MainForm()->Gebruiker(), "");
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->size(), QSize(1020, 405));
    // Closing also makes the program folder the current directory. The expected path is resolved
    // first because a temporary folder may be reached through a symbolic link, which currentPath
    // would show resolved.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
    SetFormdata(nullptr);
}

TEST_F(MainWindow, SplashInBothLanguages)
{
    TLaai splash({});
    EXPECT_EQ(splash.size(), QSize(789, 147));
    EXPECT_EQ(splash.P1->geometry(), QRect(0, 0, 789, 117));
    EXPECT_EQ(splash.P2->geometry(), QRect(0, 117, 789, 30));
    EXPECT_EQ(splash.Progress->size(), QSize(775, 16));
    // The window is masked to its two panels. They meet at 117 and together fill the height, 117 +
    // 30 = 147, so no part of the splash is cut away.
    EXPECT_EQ(splash.mask(), QRegion(0, 0, 789, 117) + QRegion(0, 117, 789, 30));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(splash.Label3->text(), "Loading . . . Please Wait");
    EXPECT_EQ(splash.Panel1->text(), "Velder Lone");
    splash.Progress->SetMax(100);
    // Each call adds to the position instead of setting it: two steps of 20 on a scale of 100 give
    // 40.
    splash.advance(20);
    splash.advance(20);
    EXPECT_EQ(splash.Progress->Position(), 40);
    renderToPng(splash, "splash.png");

    TLaai english({"/eng"});
    EXPECT_EQ(english.Label3->text(), "Program loading . . . Please wait");
    EXPECT_EQ(english.Panel1->text(), "PROGRAM DISPLAYS BEST AT 1024 X 768 PIXELS");
    renderToPng(english, "splash_english.png");

    // The splash follows the same rule as the main window: a switch in second place is ignored, so
    // the text is that of a start without parameters.
    TLaai second({"x", "/ENG"});
    EXPECT_EQ(second.Label3->text(), "Loading . . . Please Wait");
}
