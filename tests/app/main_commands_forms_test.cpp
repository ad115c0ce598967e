/*
 * Drives the main window through its buttons, menus and runCommand(), and checks which commands an
 * access level may run, which form opens, what the user is told and which datasets are open during
 * and after it. The fixture builds an open payroll in a temporary folder and swaps each form for a
 * recorder that adds the command's caption to a list. Tests that need the real forms put the saved
 * screens back first. Modal forms block the call that opens them, so whatever closes them is set
 * up beforehand. Access level and language are global and are set before the command runs.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTimer>

#include <typeindex>

#include <gtest/gtest.h>

#include "program_globals.h"
#include "clock/clock_tables.h"
#include "clock/forms/TForm5000A.h"
#include "table_templates.h"
#include "test_files.h"

#include "app/forms/TBackupForm.h"
#include "app/forms/TFormwagw.h"
#include "app/forms/TMainForm.h"
#include "app/forms/TMainFormChecker.h"
#include "app/forms/TPasswordDlg.h"
#include "app/forms/TSkepDlg.h"
#include "app/forms/TTabbedOpstelDlg.h"
#include "app/forms/TTerugVoeringForm.h"
#include "app/forms/TUitwisDlg.h"
#include "app/main_commands.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "employees/forms/TFormIndiens.h"
#include "employees/forms/TFormOntslag.h"
#include "employees/forms/TFormSwartlys.h"
#include "employees/forms/TKontrakteForm.h"
#include "employees/forms/TOnderhoud.h"
#include "employees/forms/TTabbedKrimDlg.h"
#include "employees/forms/TTabbedevalueerDlg.h"
#include "employees/forms/TTabbedBeplanDlg.h"
#include "employees/forms/TTabbedRekordsDlg.h"
#include "employees/forms/TVerhoging.h"
#include "platform/ui/db_controls.h"
#include "paysheet/forms/TFormToedeel.h"
#include "paysheet/forms/TFormbstaat.h"
#include "payrun/forms/TJaarafsDlg.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/wage_functions.h"
#include "paysheet/run_screen.h"
#include "statutory/forms/TTabbedJoernaalDlg.h"
#include "when_shown.h"
#include "platform/system/ini_file.h"
#include "platform/ui/render.h"
#include "test_dialogs.h"

namespace {

// Matches the exact text, with its ampersand, and returns the first hit. A missing item is
// reported as a failure and gives null.
QAction* item(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions)
        if (a->text() == text)
            return a;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
}

QStringList texts(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << a->text();
    return out;
}

// The main window over an open payroll "Plaas" (every table empty but the company record), with
// each module form standing in as a recorder of the commands that reached it.
class MainWindowCommands : public ::testing::Test
{
  protected:
    // The order matters: the tables are made first, then the data module is pointed at them, and
    // the window is built last over both.
    void SetUp() override
    {
        ProgramFolder = dir.path();
        test_templates::copyInto(payroll());
        // Goes into the program folder, one level above the payroll's own tables.
        catalogue::createTable(dir.path(), "KODES.DB", "Kodes.db");
        {
            // A table object of its own, in a block, so that it is gone before the data module
            // works with the same file.
            TTable firma;
            firma.SetDatabaseName(payroll());
            firma.SetTableName("FIRMA.DB");
            firma.Open();
            firma.Append();
            // June 2026 is the current period; the wage run's message is later compared with these
            // two dates.
            firma.FieldByName("BPerDatum").SetAsDate(QDate(2026, 6, 1));
            firma.FieldByName("EPerDatum").SetAsDate(QDate(2026, 6, 30));
            firma.Post();
        }
        formdata.setDatabaseName(payroll());
        SetFormdata(&formdata);

        // The switch puts the window in English. Tests that need Afrikaans turn Eng off
        // themselves.
        form = std::make_unique<TMainForm>(QStringList{"/ENG"});
        form->dataFolder = dir.path();
        form->secretKeyFile = dir.filePath("config/secret.key");
        // Records the address instead of starting a browser, and returns true so that the window
        // takes it as opened.
        form->openUrl = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        // Copied before the loop below replaces the forms, since afterwards the window no longer
        // holds its own.
        registered = form->screens;
        for (MainCommand c : allMainCommands())
            form->screens.setForm(c, [this, c](QWidget*) { reached << commandCaption(c); });
        form->showPayrollPanel("Plaas Boerdery");
        MainForm()->SetStelsel("Plaas");
        MainForm()->SetGebruiker("Jan");
    }
    // Undoes SetUp backwards: the window goes while the data module is still set, then the global
    // pointer is cleared, and the tables close last.
    void TearDown() override
    {
        form.reset();
        SetFormdata(nullptr);
        formdata.closeAll();
    }
    // The folder's name is also the payroll name that SetUp gives to the window.
    QString payroll() const { return dir.filePath("Plaas"); }
    // Adds the single row the wage run needs to get past its check. Its number 1 is matched by the
    // employee record that one test adds.
    void addPaysheet()
    {
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName("BSTAAT.DB");
        t.Open();
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(1);
        t.Post();
    }
    // The names of the data module's tables and queries that are open.
    QStringList openDatasets() const
    {
        // Tables and queries go into one sorted list, so that a comparison does not depend on the
        // order in which the module holds them.
        QStringList names;
        for (TTable* t : formdata.tables())
            if (t->Active())
                names << t->Name;
        for (TQuery* q : formdata.queries())
            if (q->Active())
                names << q->Name;
        names.sort();
        return names;
    }
    // Tries the levels from 1 up and returns 0 if none is allowed. A higher level does not always
    // allow more: personnel records open at 2, 4 and 5 but not at 3, so the result must not be
    // read as "this level and above".
    static int lowestLevelAllowed(MainCommand c)
    {
        for (int level = 1; level <= 5; ++level)
            if (commandAllowed(c, level))
                return level;
        return 0;
    }

    // The first member and therefore the last destroyed, after the window and the data module that
    // use files in it.
    QTemporaryDir dir;
    TFormdata formdata;
    // A test may create another TestDialogs in an inner scope; the messages then go to the newer
    // one, which gives each case a list of its own.
    TestDialogs dialogs;
    std::unique_ptr<TMainForm> form;
    ScreenRegistry registered; // the window's own screens, before the recorders stood in
    QStringList reached;
    QList<QUrl> opened;
    ProgramGlobals globals;
};

} // namespace

TEST_F(MainWindowCommands, ButtonsAndMenuItemsHonourTheAccessLevels)
{
    using Kind = Dialogs::Kind;
    // The ways to reach a command: a visible button, an item of the menu bar's hidden menus, the
    // popup of reports, or a direct call for a command that no control offers.
    enum class Via { Button, Hidden, ReportPopup, NotOffered };
    const struct
    {
        Via via;
        QString control; // the button's or the item's caption
        int level;
        // The language does not change each refusal: the enrolment answers in Afrikaans even with
        // English on, while changing passwords has a text for both.
        bool eng;
        // A command can be refused without a word: Company Information at level 2 has neither a
        // message nor a form.
        QString message; // empty: nothing shown
        // Compared only where a message is expected; in the other rows the value is not used.
        Kind kind;
        // Holds the command's caption, which can differ from the control's: the hidden
        // "&Jaarafsluiting" reaches "&Year End".
        QString reached; // the module form opened, empty for none
    } cases[] = {
        {Via::Button, "&Enrolment + Personal Data", 1, true, "Te lae wagwoord", Kind::Error, ""},
        {Via::Button, "&Enrolment + Personal Data", 2, true, "", Kind::Error, "&Enrolment + Personal Data"},
        {Via::Button, "&Wage Run + Dismissals", 2, true, "Password too low", Kind::Error, ""},
        {Via::Button, "&Process Clock Data", 4, false, "Password too low", Kind::Error, ""},
        {Via::Button, "&UIF Declaration", 1, true, "Te lae wagwoord", Kind::Error, ""},
        {Via::Button, "&UIF Declaration", 3, true, "", Kind::Error, "&UIF Declaration"},
        {Via::Button, "&Year End", 4, true, "Te lae wagwoord", Kind::Information, ""},
        {Via::Button, "Company &Information", 2, true, "", Kind::Error, ""},
        {Via::Button, "Company &Information", 4, true, "", Kind::Error, "Company &Information"},
        {Via::Button, "&Change Passwords", 3, false, "Toegangsvlak te laag", Kind::Error, ""},
        {Via::Button, "&Change Passwords", 3, true, "Access level too low", Kind::Error, ""},
        {Via::Hidden, "&Doen Salarisse en Lone", 4, true, "Password too low", Kind::Error, ""},
        {Via::Hidden, "&Wagwoorde", 2, true, "Access level too low", Kind::Error, ""},
        {Via::Hidden, "&Jaarafsluiting", 5, true, "", Kind::Error, "&Year End"},
        {Via::ReportPopup, "Main Summary", 2, true, "", Kind::Error, ""},
        {Via::ReportPopup, "Main Summary", 1, true, "", Kind::Error, "Main Summary"},
        {Via::NotOffered, "Konsolideer &Lenings", 2, true, "Te lae wagwoord", Kind::Information, ""},
        {Via::NotOffered, "Konsolideer &Lenings", 1, true, "", Kind::Error, "Konsolideer &Lenings"},
        {Via::NotOffered, "&Beplanning", 3, true, "Te lae wagwoord", Kind::Information, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.control + " at level " + QString::number(c.level)).toStdString());
        // Hides the fixture's object of the same name, so the texts below belong to this case
        // alone.
        TestDialogs dialogs;
        reached.clear();
        AccessLevel = c.level;
        MainForm()->Eng = c.eng;
        if (c.via == Via::Button) {
            QPushButton* button = nullptr;
            for (QPushButton* b : form->moduleButtons)
                if (b->text() == c.control)
                    button = b;
            ASSERT_NE(button, nullptr);
            button->click();
        } else if (c.via == Via::NotOffered) {
            // Looks the command up by its caption, which has to match one exactly because the
            // result is used at once.
            form->runCommand(*std::find_if(allMainCommands().begin(), allMainCommands().end(),
                                           [&](MainCommand m) { return commandCaption(m) == c.control; }));
        } else {
            // The search goes through nested menus too. An item can be triggered although its menu
            // is never visible, so the level check must sit behind the item.
            QAction* a = item(c.via == Via::Hidden ? form->menuBar()->findChildren<QAction*>()
                                                   : form->reportsPopup->actions(),
                              c.control);
            ASSERT_NE(a, nullptr);
            a->trigger();
        }
        EXPECT_EQ(dialogs.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        if (!c.message.isEmpty() && !dialogs.messages().isEmpty()) {
            EXPECT_EQ(dialogs.messages().first().kind, c.kind);
        }
        EXPECT_EQ(reached, c.reached.isEmpty() ? QStringList{} : QStringList{c.reached});
    }
    // Main Summary at level 1 is the one report in the table that runs, and no case after it is a
    // report.
    EXPECT_EQ(ReportKind, 1);
}

TEST_F(MainWindowCommands, ConsolidatingLoansShowsTheDebtLedgerWithAccountTypeZero)
{
    AccessLevel = 3;
    // Any value but zero would do: it shows that the command sets the type itself and does not
    // rely on what an earlier screen left.
    LedgerAccountType = 12; // left by the statement print
    // Starts at -1, so that a form that never opened cannot pass for one that saw 0.
    int seen = -1;
    // The value is read inside the form's turn, which proves that it is set before the form opens
    // and not only afterwards.
    form->screens.setForm(MainCommand::ConsolidateLoans, [&](QWidget*) { seen = LedgerAccountType; });
    form->runCommand(MainCommand::ConsolidateLoans);
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(MainWindowCommands, TheWageRunChecksThePaysheetBeforeItsScreen)
{
    AccessLevel = 1;
    // With no paysheet the command stops after its message, and the form is not reached even
    // though the level allows it.
    form->moduleButton(MainCommand::WageRun)->click();
    EXPECT_EQ(dialogs.texts(), QStringList{paysheet::NoPaysheets});
    EXPECT_TRUE(reached.isEmpty());

    addPaysheet();
    // Takes over the messages from here, so the refusal above does not count in the second
    // comparison.
    TestDialogs second;
    form->moduleButton(MainCommand::WageRun)->click();
    EXPECT_EQ(second.texts(), QStringList{paysheet::currentPeriodMessage(QDate(2026, 6, 1), QDate(2026, 6, 30))});
    EXPECT_EQ(reached, QStringList{"&Wage Run + Dismissals"});
}

TEST_F(MainWindowCommands, TheWageRunShowsTheRunScreenAndTheClockDownloadRunsOverItHidden)
{
    // The real screens work on the data module's tables, so the rules for those tables are
    // installed before a screen opens.
    employees::installRules(formdata);
    paysheet::installRules(formdata);
    addPaysheet();
    AccessLevel = 5;
    // Puts the real forms back in place of the recorders.
    form->screens = registered;
    QString payrollName;
    // Registered before the command runs, because the screen is modal and runCommand() returns
    // only after it closes. The click on BitBtn1 is what ends it.
    whenShown<TFormbstaat>([&](TFormbstaat& screen) {
        payrollName = screen.Edit51->text();
        EXPECT_TRUE(formdata.Table16.Active());
        screen.BitBtn1->click();
    });
    form->runCommand(MainCommand::WageRun);
    EXPECT_EQ(payrollName, "Plaas");
    // Tables were open while the screen was up, and the command has to leave none open behind it.
    EXPECT_EQ(openDatasets(), QStringList{});
    EXPECT_FALSE(EmployeeFormFromPaysheet);

    bool ran = false;
    // Replaces the download dialog that runs over the run screen. The screen still has to be
    // filled, as its payroll name shows, although the user never sees it.
    form->runScreen.setDialog(RunScreenDialog::ClockDownload, [&](TFormbstaat& screen) {
        ran = true;
        EXPECT_FALSE(screen.isVisible());
        EXPECT_EQ(screen.Edit51->text(), "Plaas");
        return true;
    });
    form->runCommand(MainCommand::ProcessClockData);
    EXPECT_TRUE(ran);
    EXPECT_EQ(openDatasets(), QStringList{});
}

TEST_F(MainWindowCommands, TheClockDownloadOpensTheFirstClockFormOverTheHiddenRunScreen)
{
    employees::installRules(formdata);
    paysheet::installRules(formdata);
    clocks::installRules(formdata);
    addPaysheet();
    // Created in the program folder, beside the payroll and not inside it.
    catalogue::createTable(dir.path(), "Data.db", "Data.db");
    AccessLevel = 5;
    form->screens = registered;
    QString caption;
    // Starts as true, so the later check for false also proves that the handler ran.
    bool screenShown = true;
    whenShown<TForm5000A>([&](TForm5000A& clock) {
        caption = clock.windowTitle();
        // The run screen is reached as the clock form's parent; it must exist but stay hidden.
        screenShown = qobject_cast<QWidget*>(clock.parent())->isVisible();
        EXPECT_EQ(clock.PageControl1->tabText(clock.PageControl1->currentIndex()), "Procedure");
        // Ends the modal form, without which the command would not return.
        clock.reject();
    });
    TestDialogs dialogs;
    form->runCommand(MainCommand::ProcessClockData);
    EXPECT_EQ(caption, "5000A BIOMETRIC CLOCK DOWNLOAD");
    EXPECT_FALSE(screenShown);
    EXPECT_EQ(openDatasets(), QStringList{});
    // Must be in the payroll's own folder once the command has returned.
    EXPECT_TRUE(QFile::exists(QDir(payroll()).filePath("RESET.INI")));
}

TEST_F(MainWindowCommands, TheRunScreenOpensTheDismissalAndTheTariffAdjustmentOverTheRowsEmployee)
{
    employees::installRules(formdata);
    paysheet::installRules(formdata);
    addPaysheet();
    {
        // The employee has the same number, 1, as the paysheet row, which lets the run screen find
        // the name "Botha J" for that row. The block ends the table's use before the screen opens.
        TTable t;
        t.SetDatabaseName(payroll());
        t.SetTableName("AANSTEL.DB");
        t.Open();
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(1);
        t.FieldByName("Van & voorletters").SetAsString("Botha J");
        t.Post();
    }
    AccessLevel = 5;
    form->screens = registered;
    QString dismissing, adjusting;
    // Handlers are nested because each dialog opens from the one before it. Each is registered
    // right before the click or trigger that shows its dialog, since that call does not return
    // until the dialog closes.
    whenShown<TFormbstaat>([&](TFormbstaat& screen) {
        whenShown<TFormOntslag>([&](TFormOntslag& d) {
            dismissing = d.NaamEdit->text();
            d.UitgangButton->click();
        });
        screen.Ontslag1->trigger();
        whenShown<TVerhoging>([&](TVerhoging& d) {
            adjusting = d.windowTitle();
            d.TerugButton->click();
        });
        // The question comes up during the click below, so its answer has to be waiting already.
        dialogs.expect(Dialogs::Kind::Warning, paysheet::OvertimeQuestion, Dialogs::Answer::No);
        screen.Button4->click();
        // Closes the run screen itself, after both dialogs are done.
        screen.BitBtn1->click();
    });
    form->runCommand(MainCommand::WageRun);
    EXPECT_EQ(dismissing, "Botha J");
    EXPECT_EQ(adjusting, "Tariff adjustment");
}

TEST_F(MainWindowCommands, TheEnrolmentCommandShowsTheEmployeeFormWithTheRecordsTheLevelMaySee)
{
    employees::installRules(formdata);
    paysheet::installRules(formdata);
    form->screens = registered;
    // Level 1 is left out, because the command is refused there and no form would appear for the
    // handler.
    for (int level : {2, 3, 4, 5}) {
        SCOPED_TRACE(level);
        AccessLevel = level;
        bool refreshSet = false;
        bool confidential = false;
        whenShown<TFormIndiens>([&](TFormIndiens& employees) {
            // The refresh callback may only be set while the form is there; a leftover one would
            // call into a form that no longer exists.
            refreshSet = bool(formdata.EmployeeFormRefresh);
            // A tab can be hidden without being removed, so the page is found by its index and
            // then asked whether its tab shows: hidden at levels 2 and 3, shown at 4 and 5.
            confidential = employees.HrPages->isTabVisible(employees.HrPages->indexOf(employees.ConfidentialPages[0]));
            employees.BitBtn1->click();
        });
        form->runCommand(MainCommand::EnrolmentPersonalData);
        EXPECT_TRUE(refreshSet);
        EXPECT_EQ(confidential, level >= 4);
        EXPECT_FALSE(formdata.EmployeeFormRefresh);
        EXPECT_EQ(openDatasets(), QStringList{});
    }
    // A form that fails on the way leaves nothing behind either.
    form->screens.setForm(MainCommand::EnrolmentPersonalData, [](QWidget* parent) {
        // The real form is built before the throw, so its destructor runs on the way out, as it
        // would in a real failure.
        TFormIndiens employees({}, parent);
        throw std::runtime_error("form failed");
    });
    // The exception must not leave runCommand(); it ends as one error message with the exception's
    // text.
    form->runCommand(MainCommand::EnrolmentPersonalData);
    EXPECT_FALSE(formdata.EmployeeFormRefresh);
    EXPECT_EQ(openDatasets(), QStringList{});
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"form failed"});
}

TEST_F(MainWindowCommands, ThePersonnelDialogsOpenAtTheirLevelsInEnglishUnderEng)
{
    using Kind = Dialogs::Kind;
    // Changes the folder of the whole process, so a relative file name used by these dialogs
    // points into the payroll.
    QDir::setCurrent(payroll());
    form->screens = registered;
    const struct
    {
        MainCommand command;
        // Each digit is a level that may enter: "245" lets in 2, 4 and 5 and refuses 1 and 3.
        // Searching for the digit works because the levels have one digit.
        QString allowed;
        Kind refusal;
        QString caption; // under "/ENG"
    } cases[] = {
        {MainCommand::PersonnelRecords, "245", Kind::Information, "Employee records"},
        {MainCommand::ManpowerPlanning, "45", Kind::Information, "Work Force Planning"},
        {MainCommand::InterviewSheets, "45", Kind::Error, "Interview"},
        {MainCommand::Evaluations, "45", Kind::Error, "Evaluation of employees"},
        {MainCommand::ConfidentialRecords, "45", Kind::Information, "Confidential information about employees"},
    };
    ASSERT_TRUE(MainForm()->Eng);
    for (const auto& c : cases) {
        for (int level = 1; level <= 5; ++level) {
            SCOPED_TRACE((commandCaption(c.command) + " at level " + QString::number(level)).toStdString());
            TestDialogs dialogs;
            AccessLevel = level;
            const bool allowed = c.allowed.contains(QString::number(level));
            QString shown;
            // Set only when a dialog will come, since at a refused level there is nothing to
            // close.
            if (allowed)
                whenShown<QDialog>([&](QDialog& d) {
                    shown = d.windowTitle();
                    d.accept();
                });
            form->runCommand(c.command);
            EXPECT_EQ(shown, allowed ? c.caption : QString());
            // The refusal stays in Afrikaans although the captions are English here.
            EXPECT_EQ(dialogs.texts(), allowed ? QStringList{} : QStringList{"Te lae wagwoord"});
            if (!allowed && !dialogs.messages().isEmpty()) {
                EXPECT_EQ(dialogs.messages().first().kind, c.refusal);
            }
            EXPECT_EQ(openDatasets(), QStringList{});
        }
    }
}

TEST_F(MainWindowCommands, AfterTheIrp5DialogDuplicatedThePayrollTheWindowReturnsToItsStartPanel)
{
    AccessLevel = 3;
    // Left true on purpose: the command has to clear it before its form opens, or the first click
    // below would already close the payroll.
    MainForm()->ExitPayRoll = true; // left from before: does not close the payroll by itself
    form->moduleButton(MainCommand::Irp5Submissions)->click();
    // Asked relative to the window, because the window itself is never shown in this test and
    // plain isVisible() would be false.
    EXPECT_TRUE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(MainForm()->Stelsel(), "Plaas");

    // This time the form sets the flag while it is open, which is how it tells the window to leave
    // the payroll.
    form->screens.setForm(MainCommand::Irp5Submissions, [](QWidget*) { MainForm()->ExitPayRoll = true; });
    form->moduleButton(MainCommand::Irp5Submissions)->click();
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ButtonPanel->isVisibleTo(form.get()));
    EXPECT_EQ(form->size(), QSize(1020, 405));
    EXPECT_EQ(MainForm()->Stelsel(), "");
    // The flag is used up, so the next command does not close a payroll because of it.
    EXPECT_FALSE(MainForm()->ExitPayRoll);
}

TEST_F(MainWindowCommands, CommandsThatLeaveThePayrollCloseItBeforeTheirForm)
{
    AccessLevel = 1;
    const std::function<void()> commands[] = {[&] { form->createPayrollButton->click(); },
                                              [&] { form->deletePayrollButton->click(); },
                                              [&] { form->blackListItem->trigger(); }};
    // Filled from inside the forms, so it tells what was open at that moment. The brackets make an
    // empty name visible as "[]".
    QStringList payrollSeen;
    // The captions are compared whole, including the space at the end of the second one.
    for (const char* caption : {"C&reate a new payroll", "&Delete a payroll ", "&Black list"}) {
        const MainCommand c = *std::find_if(allMainCommands().begin(), allMainCommands().end(),
                                            [&](MainCommand m) { return commandCaption(m) == caption; });
        form->screens.setForm(c, [&](QWidget*) { payrollSeen << "[" + MainForm()->Stelsel() + "]"; });
    }
    for (const auto& run : commands) {
        // Opens the payroll again in each round, because the round before has closed it.
        form->showPayrollPanel("Plaas Boerdery");
        MainForm()->SetStelsel("Plaas");
        run();
        EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    }
    // Three entries show that each form did open, and the empty names show that the payroll was
    // closed before it.
    EXPECT_EQ(payrollSeen, (QStringList{"[]", "[]", "[]"}));
}

TEST_F(MainWindowCommands, HiddenMenusFollowThePayrollAndReportsAreOfferedTwice)
{
    const QStringList reports{"Main Summary",          "Summary per Employee",  "Detailed Employee report",
                              "Summary per Account",   "Days and hours worked", "Determine sick leave",
                              "Attendance Registers"};
    // The same seven reports in the same order, once in the menu and once in the popup, so a new
    // report has to go into both.
    EXPECT_EQ(texts(form->reportsMenu->actions()), reports);
    EXPECT_EQ(texts(form->reportsPopup->actions()), reports);
    EXPECT_EQ(texts(form->afrikaansMenu->actions()),
              (QStringList{"&Open", "&Sluit", "&Herbou data", "&Nuwe", "&Uitwis", "Ui&tgang"}));
    // The menus exist and hold working items, but stay out of sight in the menu bar.
    for (QMenu* m : {form->afrikaansMenu, form->finansiesMenu, form->adminMenu, form->personeelMenu})
        EXPECT_FALSE(m->menuAction()->isVisible());

    // Open payroll: the finance, admin and personnel menus work, creating and opening do not.
    EXPECT_TRUE(form->finansiesMenu->isEnabled());
    EXPECT_TRUE(form->personeelMenu->actions().first()->isEnabled());
    EXPECT_FALSE(form->nuweItem->isEnabled());
    EXPECT_FALSE(form->openItem->isEnabled());

    // Closing through the menu turns the states round: administration is off, while opening and
    // deleting a payroll are on.
    item(form->menuBar()->actions(), "&Close Payroll")->trigger();
    EXPECT_TRUE(form->MainPanel->isVisibleTo(form.get()));
    EXPECT_FALSE(form->adminMenu->isEnabled());
    EXPECT_FALSE(form->adminMenu->actions().first()->isEnabled());
    EXPECT_TRUE(form->uitwisItem->isEnabled());
    EXPECT_TRUE(form->openItem->isEnabled());
}

TEST_F(MainWindowCommands, StartPanelHelpLinksAndTheRepairTool)
{
    // The two links take their targets from this file in the program folder, not from the text of
    // the labels.
    TIniFile(dir.filePath("Update.ini")).WriteString("Update", "WebPage", "https://lone.example/");
    TIniFile(dir.filePath("Update.ini")).WriteString("Update", "UpdatePage", "https://lone.example/update");
    // Closes the payroll that SetUp opened, which brings up the start panel with these controls.
    form->ClosePayroll1Click();

    // The help file does not exist yet, so the click must give one error that names it and open
    // nothing.
    form->backupHelpButton->click();
    ASSERT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains("BackupRestoreProcedure.pdf"));
    putBytes(dir.filePath("BackupRestoreProcedure.pdf"), "%PDF-1.4\n");
    // With the file in place the same click opens it, and the number of messages stays at 1.
    form->backupHelpButton->click();
    EXPECT_EQ(dialogs.texts().size(), 1);

    // No repair tool where the setting points: nothing is said.
    form->rebuildButton->setEnabled(true);
    form->rebuildButton->click();
    EXPECT_EQ(dialogs.texts().size(), 1);

    // The signal is sent by hand with "#", which shows that the text in the link is not the
    // address that gets opened.
    emit form->webPageLink->linkActivated("#");
    emit form->checkForUpdatesLink->linkActivated("#");
    // One entry per successful click, in order; neither the missing help file nor the missing
    // repair tool added any.
    EXPECT_EQ(opened, (QList<QUrl>{QUrl::fromLocalFile(dir.filePath("BackupRestoreProcedure.pdf")),
                                   QUrl("https://lone.example/"), QUrl("https://lone.example/update")}));
}

TEST_F(MainWindowCommands, FeedbackOpensItsWindow)
{
    form->feedbackItem->trigger();
    EXPECT_EQ(reached, QStringList{"&Feedback"});

    // Has to come before the form is built for the Afrikaans title and button to appear.
    MainForm()->Eng = false;
    TTerugVoeringForm feedback;
    EXPECT_EQ(feedback.windowTitle(), "Terugvoering");
    EXPECT_EQ(feedback.size(), QSize(353, 195));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(feedback.minimumSize(), feedback.maximumSize());
    EXPECT_TRUE(feedback.Memo1->isReadOnly());
    EXPECT_TRUE(feedback.Memo1->toPlainText().contains("forum"));
    EXPECT_EQ(feedback.BitBtn1->text(), "Gaan Terug");
    renderToPng(feedback, "feedback.png");
    // open() returns at once, unlike a modal exec(), so the click can follow in the next line.
    feedback.open();
    feedback.BitBtn1->click();
    EXPECT_EQ(feedback.result(), QDialog::Accepted);
    EXPECT_FALSE(feedback.isVisible());
}

TEST_F(MainWindowCommands, TheHiddenDuplicateCopiesTheOpenPayrollForTheIrp5Reconciliation)
{
    // The button can be neither seen nor clicked, so its handler is called directly below.
    EXPECT_TRUE(form->SpeedButton8->isHidden());
    EXPECT_FALSE(form->SpeedButton8->isEnabled());
    // Both answers are queued before the handler runs. The first confirms the copy; the second,
    // Yes for August, gives the folder its ending "_IRP5AUG".
    dialogs.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?",
                   Dialogs::Answer::Yes);
    dialogs.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for End of August?", Dialogs::Answer::Yes);
    form->SpeedButton8Click();

    const QString copy = dir.filePath("Plaas_IRP5AUG");
    EXPECT_EQ(dialogs.texts().last(),
              "Close this payroll and open " + copy + " just created to run the IRP5 reconciliation!");
    EXPECT_TRUE(QFileInfo::exists(copy + "/FIRMA.DB"));
    // The hidden list gets one entry for each file or folder in the payroll, so the two counts
    // must agree.
    EXPECT_EQ(form->ListBox2->count(), int(QDir(payroll()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size()));
    EXPECT_TRUE(form->ListBox2->isHidden());
}

TEST_F(MainWindowCommands, EveryScreenShowsItsFormAndClosesWhatItPreparedAlsoWhenTheFormFails)
{
    addPaysheet();
    TFormdata& d = formdata;
    const QList<TDataSet*> reportTables = {&d.Table21, &d.Table1,  &d.Tablemagt, &d.Table12,
                                           &d.Table6,  &d.Table16, &d.Table25};
    const QList<TDataSet*> employeeTables = {
        &d.Tablemagt, &d.Table4,  &d.Table12, &d.Table45, &d.Table32, &d.Table33, &d.Table36,
        &d.Table16,   &d.Table10, &d.Table17, &d.Table8,  &d.Table9,  &d.Table7,  &d.Table13,
        &d.Table14,   &d.Table15, &d.Table56, &d.Table58, &d.Table1,  &d.Query5,  &d.TableOntslag};
    const QList<TDataSet*> etiTables = {
        &d.Table12,          &d.Table16,       &d.Table21,       &d.Table1,    &d.Table_ETI,
        &d.Table_ETIsummary, &d.TableETI_pers, &d.Table_etirep1, &d.Tablemagt, &d.table_bstaat1_nuut,
        &d.Table6,           &d.TableOntslag,  &d.TableEti};
    // The payroll run screen closes only the payment queries and the company record after it;
    // the rest stays open for the run.
    const QList<TDataSet*> runScreenKeeps = {
        &d.Table6,  &d.Table16, &d.Table27, &d.Table28, &d.Table39, &d.Table41, &d.Table42, &d.Table29,
        &d.Table12, &d.Table43, &d.Table34, &d.Table38, &d.Table36, &d.Table4,  &d.Table5,  &d.Table7,
        &d.Table8,  &d.Table9,  &d.Table10, &d.Table1,  &d.Table18, &d.Table19, &d.Table57};
    // The tables that stay open plus the four that the run screen has to close again.
    const QList<TDataSet*> runScreenTables =
        runScreenKeeps + QList<TDataSet*>{&d.Tablemagt, &d.Query2, &d.Query3, &d.Query4};
    const struct
    {
        MainCommand command;
        // Only a minimum: these must be open while the form is up, and others that are open do not
        // fail the check.
        QList<TDataSet*> openWhileShown;
        // The full list of what may be open afterwards. It is empty except for the two commands
        // that use the run screen.
        QList<TDataSet*> leftOpen;
    } cases[] = {
        {MainCommand::CreatePayroll, {}, {}},
        {MainCommand::DeletePayroll, {}, {}},
        {MainCommand::BlackList, {}, {}},
        {MainCommand::BackupRestore, {}, {}},
        {MainCommand::FixKeyViolations, {}, {}},
        {MainCommand::CompanyInformation, {}, {}},
        {MainCommand::ChangePasswords, {}, {}},
        {MainCommand::ChangeUser, {}, {}},
        {MainCommand::Feedback, {}, {}},
        {MainCommand::ConsolidateLoans, {}, {}},
        {MainCommand::Irp5Submissions, {}, {}},
        {MainCommand::UifDeclaration, {}, {}},
        {MainCommand::ReportMainSummary, reportTables, {}},
        {MainCommand::ReportSummaryPerEmployee, reportTables, {}},
        {MainCommand::ReportDetailedEmployee, reportTables, {}},
        {MainCommand::ReportSummaryPerAccount, reportTables, {}},
        {MainCommand::ReportDaysAndHoursWorked, reportTables, {}},
        {MainCommand::ReportDetermineSickLeave, reportTables, {}},
        {MainCommand::ReportAttendanceRegisters, {}, {}},
        {MainCommand::MonthlyEti, etiTables, {}},
        {MainCommand::EnrolmentPersonalData, employeeTables, {}},
        {MainCommand::WageRun, runScreenTables, runScreenKeeps},
        {MainCommand::ProcessClockData, runScreenTables, runScreenKeeps},
        {MainCommand::PersonnelRecords,
         {&d.Tablemagt, &d.Table12, &d.Table32, &d.Table33, &d.Table34, &d.Table35, &d.Table11},
         {}},
        {MainCommand::ManpowerPlanning, {}, {}},
        {MainCommand::InterviewSheets, {}, {}},
        {MainCommand::ServiceContracts, {}, {}},
        {MainCommand::Evaluations, {}, {}},
        {MainCommand::ConfidentialRecords, {}, {}},
        {MainCommand::Allocations, {&d.Tablemagt, &d.Table6, &d.Table16, &d.Table12, &d.Table4, &d.Table9, &d.Table1}, {}},
        {MainCommand::YearEnd, {}, {}},
        {MainCommand::ExportToExcel, {}, {}},
    };
    QList<MainCommand> tested;
    for (const auto& c : cases) {
        tested << c.command;
        // Turned into sorted names, to compare directly with openDatasets().
        QStringList leftOpen;
        for (TDataSet* t : c.leftOpen)
            leftOpen << t->Name;
        leftOpen.sort();
        // The second round throws from inside the form. The same datasets must be left as after a
        // normal close, so closing cannot depend on the form returning.
        for (bool fails : {false, true}) {
            SCOPED_TRACE((commandCaption(c.command) + (fails ? ", the form fails" : "")).toStdString());
            TestDialogs dialogs;
            // The run screen leaves tables open by design; without this they would count in the
            // next round.
            formdata.closeAll();
            // Some commands close the payroll, so it is opened again for each round.
            form->showPayrollPanel("Plaas Boerdery");
            MainForm()->SetStelsel("Plaas");
            AccessLevel = lowestLevelAllowed(c.command);
            bool shown = false;
            // Starts from the window's own screens and then swaps this one form. The preparing and
            // closing that belong to the screen stay in place, and they are what is tested here.
            form->screens = registered;
            form->screens.setForm(c.command, [&](QWidget* parent) {
                shown = true;
                EXPECT_EQ(parent, form.get());
                for (TDataSet* t : c.openWhileShown)
                    EXPECT_TRUE(t->Active()) << t->Name.toStdString();
                if (fails)
                    throw std::runtime_error("form failed");
            });
            // Returns normally in both rounds, with the failure shown as an error message.
            form->runCommand(c.command);
            EXPECT_TRUE(shown);
            EXPECT_EQ(openDatasets(), leftOpen);
            EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
                      fails ? QStringList{"form failed"} : QStringList{});
        }
    }
    // Every screen the window registers is among the cases.
    for (MainCommand c : allMainCommands())
        EXPECT_EQ(registered.find(c) != nullptr, tested.contains(c)) << commandCaption(c).toStdString();
}

TEST_F(MainWindowCommands, CommandsOpenTheirForms)
{
    // Compares the exact class of the window. The IRP5 and UIF commands share one dialog class, so
    // this table cannot tell those two apart.
    const std::pair<MainCommand, std::type_index> cases[] = {
        {MainCommand::CreatePayroll, typeid(TSkepDlg)},
        {MainCommand::DeletePayroll, typeid(TUitwisDlg)},
        {MainCommand::BlackList, typeid(TFormSwartlys)},
        {MainCommand::BackupRestore, typeid(TBackupForm)},
        {MainCommand::FixKeyViolations, typeid(TMainFormChecker)},
        {MainCommand::CompanyInformation, typeid(TTabbedOpstelDlg)},
        {MainCommand::ChangePasswords, typeid(TFormwagw)},
        {MainCommand::ChangeUser, typeid(TPasswordDlg)},
        {MainCommand::Feedback, typeid(TTerugVoeringForm)},
        {MainCommand::PersonnelRecords, typeid(TTabbedRekordsDlg)},
        {MainCommand::ManpowerPlanning, typeid(TTabbedBeplanDlg)},
        {MainCommand::InterviewSheets, typeid(TOnderhoud)},
        {MainCommand::ServiceContracts, typeid(TKontrakteForm)},
        {MainCommand::Evaluations, typeid(TTabbedevalueerDlg)},
        {MainCommand::ConfidentialRecords, typeid(TTabbedKrimDlg)},
        {MainCommand::Allocations, typeid(TFormToedeel)},
        {MainCommand::Irp5Submissions, typeid(TTabbedJoernaalDlg)},
        {MainCommand::UifDeclaration, typeid(TTabbedJoernaalDlg)},
        {MainCommand::YearEnd, typeid(TJaarafsDlg)},
    };
    form->screens = registered;
    for (const auto& [command, window] : cases) {
        SCOPED_TRACE(commandCaption(command).toStdString());
        TestDialogs dialogs;
        form->showPayrollPanel("Plaas Boerdery");
        MainForm()->SetStelsel("Plaas");
        // Takes the first level that gets in, so that no refusal stands in the way of the form.
        AccessLevel = lowestLevelAllowed(command);
        QList<std::type_index> seen;
        // The forms run their own event loop inside runCommand(). The timer keeps firing in that
        // loop and so can close a window whose class the test does not know beforehand.
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // The visibility test keeps a window that was just hidden from being counted twice.
            if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
                seen << std::type_index(typeid(*w));
                w->hide(); // ends the window's modal loop whatever its own ways out ask
            }
        });
        closer.start();
        form->runCommand(command);
        closer.stop();
        // Exactly one window: none would mean that the command was blocked, and a second entry
        // that another modal window came up after the first.
        EXPECT_EQ(seen, QList<std::type_index>{window});
        // Closes whatever the screen left open, so that the next command starts with no open
        // tables.
        formdata.closeAll();
    }
}
