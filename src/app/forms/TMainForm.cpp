/*
 * Runs the main window of the payroll program. The constructor registers the screens of the
 * subsystems, builds a start panel and a payroll panel that take turns, and hooks the status bar
 * to the shared main state. Commands from buttons, links and menus go through runCommand, which
 * checks access and catches exceptions, to dispatch, which handles some itself and looks up a
 * registered screen for the others. The first display queues the start's checks once, and closing
 * the window closes the payroll before the remaining tables.
 */
#include "TMainForm.h"
#include "TOpenBoxdir.h"
#include "app_screens.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "app/command_access.h"
#include "app/company_setup.h"
#include "app/data_upgrade.h"
#include "app/forms/TFormUpgradeStatus.h"
#include "app/forms/TPasswordDlg.h"
#include "app/main_commands.h"
#include "app/payroll_sets.h"
#include "app/startup.h"
#include "app/update_settings.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/forms/employee_screens.h"
#include "employees/forms/run_screen_employees.h"
#include "clock/forms/clock_screens.h"
#include "clock/forms/run_screen_clock.h"
#include "hours/forms/hours_screens.h"
#include "output/forms/run_screen_output.h"
#include "output/forms/output_screens.h"
#include "paysheet/forms/paysheet_screens.h"
#include "payrun/forms/payrun_screens.h"
#include "payrun/forms/run_screen_payrun.h"
#include "platform/system/secret_store.h"
#include "statutory/forms/statutory_screens.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form_kit.h"

namespace {

const QColor Maroon(128, 0, 0);

// Works on a copy of the widget's palette, so its other colours stay as they were.
void setTextColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

QFont boldFont(const QWidget* w, int pointSize)
{
    QFont f = w->font();
    f.setBold(true);
    // A size of 0 keeps the widget's own size, which the small captions use.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    return f;
}

// The window's part in the first display's steps.
class FirstDisplay : public startup::FirstDisplayHost
{
  public:
    explicit FirstDisplay(TMainForm& f) : form(f) {}
    void fetchUpdates() override
    {
        dialogs().processMessages(); // the window shows its status line before the wait
        form.RunVLReg();
    }
    void setStatusLine(const QString& text) override
    {
        form.Label10->setText(text);
        // Painted at once, because the step that follows may keep the event loop from running.
        form.Label10->repaint();
    }
    void upgradeData() override
    {
        // Every failure is shown here, so the start goes on to enable the payroll selection.
        upgrade::Progress none;
        // Without a status window the plain Progress object takes the calls. dataFolder starts out
        // equal to ProgramFolder, so the list can name the same folder twice.
        upgrade::runUpgrade(ProgramFolder, {ProgramFolder, form.dataFolder},
                            FormUpgradeStatus ? *FormUpgradeStatus : none, dialogs());
    }
    void setDriveButtonsEnabled(bool enabled) override
    {
        form.rebuildButton->setEnabled(enabled);
        form.backupButton->setEnabled(enabled);
    }
    // Defined further down, since its body needs the complete NoticeOnWindow class.
    void showNotice() override;
    void setSelectPayrollEnabled(bool enabled) override { form.selectPayrollButton->setEnabled(enabled); }

  private:
    TMainForm& form;
};

// Lets showUpdateNotice write to the window without knowing its controls. The message box and its
// caption are shown and hidden together, so the caption does not stand alone.
class NoticeOnWindow : public update::NoticeView
{
  public:
    explicit NoticeOnWindow(TMainForm& f) : form(f) {}
    void setNotifications(const QString& text) override { form.notificationsMemo->setPlainText(text); }
    void setStatusLine(const QString& text) override { form.Label10->setText(text); }
    void setMessage(bool visible, const QString& text) override
    {
        form.messageBox->setText(text);
        form.messageBox->setVisible(visible);
        form.messageCaption->setVisible(visible);
    }

  private:
    TMainForm& form;
};

void FirstDisplay::showNotice()
{
    NoticeOnWindow view(form);
    update::showUpdateNotice(form.dataFolder, VersionLabel, view, dialogs());
}

// The hourglass while a command prepares its tables.
class BusyCursor
{
  public:
    // Qt keeps override cursors on a stack: the constructor pushes one and the destructor pops it,
    // also when a command throws. A copy would pop a second time, which is why copying is deleted.
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The normal cursor over a module form shown during a command.
class NormalCursor
{
  public:
    // Pushed on top of the hourglass. When the form closes, the pop brings the hourglass back for
    // whatever the command still has to do.
    NormalCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~NormalCursor() { QGuiApplication::restoreOverrideCursor(); }
    NormalCursor(const NormalCursor&) = delete;
    NormalCursor& operator=(const NormalCursor&) = delete;
};

// The order here is the order of the buttons on the payroll panel and also their index in
// moduleButtons, on which moduleButton relies. WageRun, for example, has index 2 and is the third
// button. List a command once only, as the lookup finds the first match.
const QList<MainCommand> PayrollPanelCommands = {
    MainCommand::EnrolmentPersonalData, MainCommand::ProcessClockData, MainCommand::WageRun,
    MainCommand::UifDeclaration,        MainCommand::MonthlyEti,       MainCommand::ExportToExcel,
    MainCommand::Reports,               MainCommand::Irp5Submissions,  MainCommand::YearEnd,
    MainCommand::CompanyInformation,    MainCommand::ChangePasswords,  MainCommand::BackToMainMenu};

// Used for both the menu in the bar and the popup, so an entry added here appears in the two of
// them.
const QList<MainCommand> ReportItems = {
    MainCommand::ReportMainSummary,        MainCommand::ReportSummaryPerEmployee,
    MainCommand::ReportDetailedEmployee,   MainCommand::ReportSummaryPerAccount,
    MainCommand::ReportDaysAndHoursWorked, MainCommand::ReportDetermineSickLeave,
    MainCommand::ReportAttendanceRegisters};

} // namespace

TMainForm::TMainForm(const QStringList& params, QWidget* parent)
    : QMainWindow(parent), dataFolder(ProgramFolder),
      secretKeyFile(sys::SecretStore::defaultKeyFile()), parameters(params)
{
    // Held as a replaceable function, so the code that opens pages does not depend on the desktop
    // service. openSettingPage does nothing when it is empty.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    // The registrations fill the table that dispatch searches; a command that neither dispatch nor
    // a registration handles has no effect.
    registerAppScreens(screens, *this);
    // The callbacks read AccessLevel and dataFolder when they are called, not now, so a later
    // login or change of folder counts. The run screen gets the same pair further down.
    employees::registerScreens(
        screens, {[] { return commandAllowed(MainCommand::ConfidentialRecords, AccessLevel); },
                  [this] { return readCompanySetupInstallation(dataFolder).IndustryCodesPage; }});
    paysheet::registerScreens(screens, runScreen);
    payrun::registerScreens(screens);
    output::registerScreens(screens);
    // Asks for a login over the window that needs it; a Tag other than 1 means it was refused.
    statutory::registerScreens(screens, [](QWidget* over) {
        TPasswordDlg login(over);
        login.exec();
        return login.Tag == 1;
    });
    hours::registerScreens(screens);
    clocks::registerScreens(screens);
    // What the subsystems put on the run screen.
    employees::registerRunScreen(
        runScreen, {[] { return commandAllowed(MainCommand::ConfidentialRecords, AccessLevel); },
                    [this] { return readCompanySetupInstallation(dataFolder).IndustryCodesPage; }});
    payrun::registerRunScreen(runScreen);
    output::registerRunScreen(runScreen);
    hours::registerRunScreen(runScreen);
    clocks::registerRunScreen(runScreen);

    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(startup::Title);
    Session1.SetNetFileDir(QStringLiteral("C:\\BDESHARE"));

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);
    buildTitlePanel();
    buildMainPanel();
    buildButtonPanel();
    column->addWidget(TitlePanel);
    column->addWidget(MainPanel);
    column->addWidget(ButtonPanel);
    column->addStretch(1);
    buildStatusBar();
    buildMenus();
    ButtonPanel->hide();

    // Set after the panels are built, as both callbacks write to labels, and before FormCreate,
    // whose SetStelsel and SetGebruiker calls can already reach them.
    MainForm()->OnStelselChanged = [this] {
        setPanelText(2, MainForm()->Stelsel());
        StaticText1->setText(MainForm()->Stelsel());
    };
    MainForm()->OnGebruikerChanged = [this] { setPanelText(1, MainForm()->Gebruiker()); };

    FormCreate();
    // Centred after FormCreate, because rect() must already have the fixed size of 1020 x 730. On
    // a free area of 1920 x 1080 the window goes to (959 - 509, 539 - 364), which is (450, 175).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm()
{
    // Both callbacks capture this window. If they stayed set, a later change of the main state
    // would call into a destroyed object.
    MainForm()->OnStelselChanged = nullptr;
    MainForm()->OnGebruikerChanged = nullptr;
}

// Must run before buildMainPanel, which connects the checkForUpdatesLink made here.
void TMainForm::buildTitlePanel()
{
    TitlePanel = new QFrame(this);
    TitlePanel->setObjectName(QStringLiteral("TitlePanel"));
    TitlePanel->setFixedHeight(109);
    TitlePanel->setFrameShape(QFrame::Panel);
    TitlePanel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(TitlePanel);
    row->setContentsMargins(16, 8, 16, 8);

    // The program's picture.
    auto* picture = new QLabel(QStringLiteral("VELDER LONE"), TitlePanel);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFont(boldFont(picture, 30));
    setTextColour(picture, QColor(0, 51, 102));
    row->addWidget(picture);
    row->addSpacing(24);

    versionText = new QLabel(VersionLabel, TitlePanel);
    versionText->setObjectName(QStringLiteral("versionText"));
    versionText->setFont(boldFont(versionText, 26));
    setTextColour(versionText, Maroon);
    row->addWidget(versionText);
    row->addStretch(1);

    checkForUpdatesLink = linkLabel(QStringLiteral("Check for Updates"), TitlePanel);
    checkForUpdatesLink->setObjectName(QStringLiteral("checkForUpdatesLink"));
    row->addWidget(checkForUpdatesLink, 0, Qt::AlignBottom);
}

void TMainForm::buildMainPanel()
{
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setFrameShape(QFrame::Panel);
    MainPanel->setFrameShadow(QFrame::Raised);
    MainPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(MainPanel);
    column->setContentsMargins(12, 8, 12, 6);
    column->setSpacing(5);

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, MainPanel);
        b->setMinimumHeight(28);
        return b;
    };
    selectPayrollButton = button(QStringLiteral("&Select a payroll to work in"));
    createPayrollButton = button(QStringLiteral("C&reate a new payroll"));
    deletePayrollButton = button(QStringLiteral("&Delete a payroll "));
    rebuildButton = button(QStringLiteral("&Rebuild corrupt data"));
    backupButton = button(QStringLiteral("&Backup / Restore "));
    exitButton = button(QStringLiteral("Close payroll and E&xit "));
    fixKeysButton = button(QStringLiteral("&Fix key violation errors"));
    backupHelpButton = button(QStringLiteral("Backup Help"));
    // Enabled by the first display's checks.
    selectPayrollButton->setEnabled(false);
    rebuildButton->setEnabled(false);
    backupButton->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    const QList<QPushButton*> order{selectPayrollButton, createPayrollButton, deletePayrollButton,
                                    rebuildButton,       backupButton,        exitButton,
                                    fixKeysButton,       backupHelpButton};
    // Four buttons to a row: exitButton has index 5 and lands in row 5 / 4 = 1, column 5 % 4 = 1,
    // both counted from 0.
    for (int i = 0; i < order.size(); ++i)
        grid->addWidget(order[i], i / 4, i % 4);
    column->addLayout(grid);

    Label10 = new QLabel(startup::UpdateCheckStatus, MainPanel);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setFont(boldFont(Label10, 10));
    setTextColour(Label10, Maroon);
    column->addWidget(Label10);

    requestLine =
        new QLabel(QStringLiteral("VELDER LONE is busy revamping this software, please let us have your "
                                  "input for any improvements, new reports, functions etc. wanted."),
                   MainPanel);
    requestLine->setWordWrap(true);
    column->addWidget(requestLine);

    auto* messageRow = new QHBoxLayout;
    messageCaption = new QLabel(QStringLiteral("MESSAGE RECEIVED :"), MainPanel);
    messageCaption->setFont(boldFont(messageCaption, 0));
    messageBox = new QLineEdit(MainPanel);
    messageBox->setObjectName(QStringLiteral("messageBox"));
    messageBox->setReadOnly(true);
    messageBox->setFocusPolicy(Qt::NoFocus);
    messageBox->setStyleSheet(QStringLiteral("QLineEdit { background: yellow; color: black; }"));
    messageRow->addWidget(messageCaption);
    messageRow->addWidget(messageBox, 1);
    column->addLayout(messageRow);

    webPageLink = linkLabel(QStringLiteral("Visit the VELDER LONE web page"), MainPanel);
    webPageLink->setObjectName(QStringLiteral("webPageLink"));
    column->addWidget(webPageLink, 0, Qt::AlignRight);

    const std::pair<QPushButton*, MainCommand> commands[] = {
        {selectPayrollButton, MainCommand::SelectPayroll}, {createPayrollButton, MainCommand::CreatePayroll},
        {deletePayrollButton, MainCommand::DeletePayroll}, {rebuildButton, MainCommand::RebuildCorruptData},
        {backupButton, MainCommand::BackupRestore},        {exitButton, MainCommand::CloseAndExit},
        {fixKeysButton, MainCommand::FixKeyViolations},    {backupHelpButton, MainCommand::BackupHelp}};
    // The init capture copies the command into the lambda. C++17 does not allow a structured
    // binding to be captured directly, and a reference would point into the local array after this
    // method has returned.
    for (const auto& [b, command] : commands)
        connect(b, &QPushButton::clicked, this, [this, command = command] { runCommand(command); });
    connect(checkForUpdatesLink, &QLabel::linkActivated, this,
            [this] { runCommand(MainCommand::CheckForUpdates); });
    connect(webPageLink, &QLabel::linkActivated, this, [this] { runCommand(MainCommand::MakerWebPage); });
}

void TMainForm::buildButtonPanel()
{
    ButtonPanel = new QFrame(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setFrameShape(QFrame::Panel);
    ButtonPanel->setFrameShadow(QFrame::Raised);
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(24);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* nameRow = new QHBoxLayout;
    auto* opened = new QLabel(QStringLiteral("Payroll opened :"), ButtonPanel);
    opened->setFont(boldFont(opened, 0));
    // Filled by the OnStelselChanged callback, which writes the same text to panel 2 of the status
    // bar.
    StaticText1 = new QLabel(ButtonPanel);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setFrameShape(QFrame::Panel);
    StaticText1->setFrameShadow(QFrame::Sunken);
    StaticText1->setMinimumWidth(220);
    nameRow->addWidget(opened);
    nameRow->addWidget(StaticText1, 1);
    left->addLayout(nameRow);
    left->addSpacing(6);
    for (MainCommand command : PayrollPanelCommands) {
        auto* b = new QPushButton(commandCaption(command), ButtonPanel);
        b->setMinimumHeight(28);
        // Appended in the order of PayrollPanelCommands, so that a button and its command have the
        // same index.
        moduleButtons << b;
        left->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, command] { runCommand(command); });
    }
    left->addStretch(1);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    notificationsCaption = new QLabel(QStringLiteral("NOTIFICATIONS"), ButtonPanel);
    notificationsCaption->setFont(boldFont(notificationsCaption, 0));
    notificationsMemo = new QPlainTextEdit(ButtonPanel);
    notificationsMemo->setObjectName(QStringLiteral("notificationsMemo"));
    notificationsMemo->setReadOnly(true);
    notificationsMemo->setFixedSize(424, 424);
    right->addWidget(notificationsCaption);
    right->addWidget(notificationsMemo);
    // The duplicate for the IRP5 reconciliation: kept hidden and disabled; the list shows the
    // entries as they are copied.
    SpeedButton8 = new QPushButton(QStringLiteral("Duplicate Payroll for IRP5 Submissions"), ButtonPanel);
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    SpeedButton8->setEnabled(false);
    SpeedButton8->hide();
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { SpeedButton8Click(); });
    ListBox2 = new QListWidget(ButtonPanel);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->hide();
    right->addWidget(SpeedButton8);
    right->addWidget(ListBox2);
    right->addStretch(1);
    row->addLayout(right);
}

void TMainForm::SpeedButton8Click()
{
    ListBox2->clear();
    ListBox2->show();
    payroll_sets::duplicatePayroll(*Formdata(), ProgramFolder, MainForm()->Stelsel(), dialogs(),
                                   [this](const QString& entry) {
                                       ListBox2->addItem(entry);
                                       // Lets the list repaint while the copy is running. User
                                       // input is held back, so a click cannot start another
                                       // command halfway through.
                                       QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                   });
    ListBox2->hide();
}

void TMainForm::buildStatusBar()
{
    Status = new QStatusBar(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setFixedHeight(31);
    Status->setSizeGripEnabled(false);
    // Panel 0 takes the hints from event(), panel 1 the user and panel 2 the payroll, the last two
    // through the callbacks set in the constructor.
    const int widths[3] = {330, 150, 150};
    for (int i = 0; i < 3; ++i) {
        panels[i] = new QLabel(Status);
        panels[i]->setFixedWidth(widths[i]);
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        Status->addWidget(panels[i]);
    }
    setStatusBar(Status);
}

void TMainForm::addReportItems(QMenu* menu)
{
    for (MainCommand command : ReportItems)
        menu->addAction(commandCaption(command), this, [this, command] { runCommand(command); });
}

void TMainForm::buildMenus()
{
    reportsMenu = menuBar()->addMenu(QStringLiteral("Reports"));
    // A menu in the bar is hidden through its menuAction, not through the QMenu itself.
    // showPayrollPanel makes this one visible and showStartPanel hides it again.
    reportsMenu->menuAction()->setVisible(false);
    addReportItems(reportsMenu);
    // A separate menu with its own actions, which the Reports command opens at the mouse.
    reportsPopup = new QMenu(this);
    addReportItems(reportsPopup);
    blackListItem = menuBar()->addAction(QStringLiteral("&Black list"));
    connect(blackListItem, &QAction::triggered, this, [this] { runCommand(MainCommand::BlackList); });
    feedbackItem = menuBar()->addAction(QStringLiteral("&Feedback"));
    connect(feedbackItem, &QAction::triggered, this, [this] { runCommand(MainCommand::Feedback); });

    // Returns the new action, so that the entries switched by setPayrollMenusEnabled can be kept
    // in members.
    auto item = [this](QMenu* menu, const QString& caption, MainCommand command) {
        return menu->addAction(caption, this, [this, command] { runCommand(command); });
    };
    afrikaansMenu = menuBar()->addMenu(QStringLiteral("&Afrikaans"));
    openItem = item(afrikaansMenu, QStringLiteral("&Open"), MainCommand::SelectPayroll);
    item(afrikaansMenu, QStringLiteral("&Sluit"), MainCommand::BackToMainMenu);
    item(afrikaansMenu, QStringLiteral("&Herbou data"), MainCommand::RebuildCorruptData);
    nuweItem = item(afrikaansMenu, QStringLiteral("&Nuwe"), MainCommand::CreatePayroll);
    uitwisItem = item(afrikaansMenu, QStringLiteral("&Uitwis"), MainCommand::DeletePayroll);
    item(afrikaansMenu, QStringLiteral("Ui&tgang"), MainCommand::CloseAndExit);
    finansiesMenu = menuBar()->addMenu(QStringLiteral("&Finansies"));
    item(finansiesMenu, QStringLiteral("&Doen Salarisse en Lone"), MainCommand::WageRun);
    item(finansiesMenu, QStringLiteral("&Joernale en IRP5's"), MainCommand::UifDeclaration);
    adminMenu = menuBar()->addMenu(QStringLiteral("&Admin"));
    item(adminMenu, QStringLiteral("&Wagwoorde"), MainCommand::ChangePasswords);
    item(adminMenu, QStringLiteral("&Jaarafsluiting"), MainCommand::YearEnd);
    item(adminMenu, QStringLiteral("&Maatskappy inligting"), MainCommand::CompanyInformation);
    personeelMenu = menuBar()->addMenu(QStringLiteral("&Personeel"));
    item(personeelMenu, QStringLiteral("&Indiensneming en ontslag"), MainCommand::EnrolmentPersonalData);
    closePayrollItem = menuBar()->addAction(QStringLiteral("&Close Payroll"));
    connect(closePayrollItem, &QAction::triggered, this, [this] { runCommand(MainCommand::BackToMainMenu); });
    for (QMenu* hidden : {afrikaansMenu, finansiesMenu, adminMenu, personeelMenu})
        hidden->menuAction()->setVisible(false);
    closePayrollItem->setVisible(false);
    // The start state is that of no payroll open: opening, creating and deleting are enabled, the
    // payroll menus are not.
    setPayrollMenusEnabled(false);
}

// Switches two groups in opposite directions. With open true, the finance, admin and personnel
// menus and their entries are enabled, while nuweItem, uitwisItem and openItem are disabled; with
// false it is the other way round.
void TMainForm::setPayrollMenusEnabled(bool open)
{
    for (QMenu* menu : {finansiesMenu, adminMenu, personeelMenu}) {
        menu->setEnabled(open);
        for (QAction* a : menu->actions())
            a->setEnabled(open);
    }
    for (QAction* a : {nuweItem, uitwisItem, openItem})
        a->setEnabled(!open);
}

void TMainForm::FormCreate()
{
    // Runs after the constructor's SetNetFileDir, so whatever the session file sets comes last.
    startup::applySessionFile(Session1, ProgramFolder);
    EmployeeFormFromPaysheet = false;
    setFixedSize(1020, 730);
    // The hint reaches panel 0 through event().
    MainForm()->SetStelsel(QString());
    MainForm()->SetGebruiker(QString());
    // The employee form's global reference is cleared here once that form exists.
    MainForm()->Eng = startup::engSwitch(parameters);
}

// The order of the steps lies in runFirstDisplay. It calls back through host to fetch updates,
// upgrade the data, show the notice and enable the buttons of the start panel.
void TMainForm::FormShow()
{
    FirstDisplay host(*this);
    startup::runFirstDisplay(host, dataFolder, ProgramFolder, dialogs());
}

void TMainForm::RunVLReg()
{
    // The connection and the secret store are made anew for each call, so the present values of
    // secretKeyFile and dataFolder are used.
    const auto ftp = makeFtp();
    const sys::SecretStore secrets(secretKeyFile);
    update::RunVLReg(*ftp, dataFolder, secrets, dialogs());
}

// Closes the payroll before the window goes and then allows the closing; this method does not
// refuse.
void TMainForm::FormCloseQuery(bool& canClose)
{
    ClosePayroll1Click();
    canClose = true;
}

void TMainForm::FormClose()
{
    // The pointer is tested because the window may close without a data module. closeEvent calls
    // this after the payroll itself has been closed.
    if (TFormdata* d = Formdata()) {
        d->Tablewagwd.Close();
        d->Tabletoegangd.Close();
        d->CDS_StelselNaam.Close();
    }
}

// The data is closed first and the panels change after it. Selecting a payroll and closing the
// window both call this without asking whether one is open, so it must also work when there is
// nothing to close.
void TMainForm::ClosePayroll1Click()
{
    startup::closePayroll(Formdata(), *MainForm(), ProgramFolder);
    showStartPanel();
}

// The counterpart of showStartPanel: panels, reports menu, menu states, size and title change
// together, so a new element that depends on an open payroll belongs in both. The height of 730
// makes room for twelve command buttons and a memo of 424 pixels.
void TMainForm::showPayrollPanel(const QString& caption)
{
    MainPanel->hide();
    ButtonPanel->show();
    reportsMenu->menuAction()->setVisible(true);
    setPayrollMenusEnabled(true);
    setFixedSize(1020, 730);
    setWindowTitle(caption);
}

void TMainForm::showStartPanel()
{
    ButtonPanel->hide();
    MainPanel->show();
    reportsMenu->menuAction()->setVisible(false);
    setPayrollMenusEnabled(false);
    setWindowTitle(startup::Title);
    // The start panel needs less room, so the height goes down from 730 to 405 while the width
    // stays the same.
    setFixedSize(1020, 405);
}

void TMainForm::selectPayrollClick()
{
    // The present payroll is closed before the dialog opens, so leaving the dialog without a
    // choice does not bring it back.
    ClosePayroll1Click();
    try {
        TOpenBoxdir openBox(this, this);
        // Must be set before exec, which runs the whole dialog before it returns.
        openBox.dataFolder = dataFolder;
        openBox.exec();
    } catch (const std::exception& e) {
        // The dialog names a damaged payroll itself; this is for what else may stop it.
        showError(dialogs(), e);
    }
}

QPushButton* TMainForm::moduleButton(MainCommand command) const
{
    // Reports has index 6 and gives the seventh button. SelectPayroll is not on this panel, so
    // indexOf returns -1 and the result is a null pointer, which callers must expect.
    const qsizetype i = PayrollPanelCommands.indexOf(command);
    return i < 0 ? nullptr : moduleButtons.value(i);
}

void TMainForm::openSettingPage(bool updatePage)
{
    const sys::SecretStore secrets(secretKeyFile);
    // Read afresh on each call, so a changed setting works without a restart.
    const UpdateSettings settings = readUpdateSettings(dataFolder, secrets);
    const QString page = updatePage ? settings.updatePage : settings.webPage;
    // What the page shows, and whether a browser opens it, lies outside the program.
    if (!page.trimmed().isEmpty() && openUrl)
        openUrl(QUrl::fromUserInput(page.trimmed()));
}

// The common entry for the commands of buttons, links and menus. Access is asked before anything
// happens, and a refusal ends the command here. Exceptions are caught and shown, because they must
// not pass from a slot into Qt's event loop. New controls should call this and not dispatch, which
// checks nothing.
void TMainForm::runCommand(MainCommand command)
{
    if (!requestAccess(dialogs(), command))
        return;
    try {
        dispatch(command);
    } catch (const std::exception& e) {
        showError(dialogs(), e);
    }
}

// The cases of the switch are commands that need no registered screen; the others leave it through
// default and are looked up in screens. A command that has its own case does not reach the lookup,
// so registering a screen for it would have no effect.
void TMainForm::dispatch(MainCommand command)
{
    using namespace main_commands;
    switch (command) {
    case MainCommand::SelectPayroll:
        selectPayrollClick();
        return;
    case MainCommand::RebuildCorruptData:
        startRepairTool(dataFolder, ProgramFolder); // a tool that cannot start says nothing
        return;
    case MainCommand::CloseAndExit:
        // Goes through closeEvent, so the payroll and the tables are closed on this path too.
        close();
        return;
    case MainCommand::BackupHelp:
        openBackupHelp(ProgramFolder, openUrl, dialogs());
        return;
    case MainCommand::CheckForUpdates:
        // The page is opened first and the window closes after it, also when no page is set.
        openSettingPage(true);
        close();
        return;
    case MainCommand::MakerWebPage:
        openSettingPage(false);
        return;
    case MainCommand::Reports:
        // popup returns at once. The report picked later arrives as a command of its own, with its
        // own access check.
        reportsPopup->popup(QCursor::pos());
        return;
    case MainCommand::BackToMainMenu:
        ClosePayroll1Click();
        return;
    default:
        break;
    }

    const Screen* screen = screens.find(command);
    if (!screen)
        return;
    const ScreenContext context{Formdata(), dialogs(), dataFolder};
    // Stays until dispatch returns, over both the preparation and the form; NormalCursor covers it
    // while the form is open.
    BusyCursor busy;
    // Passed to prepare as a callback, so the form runs inside the preparation, which can still do
    // work after the form closes. If prepare does not call it, no form opens. A screen without a
    // form makes it do nothing, and one without prepare has it called directly below.
    const Screen::Show show = [this, screen] {
        if (screen->form) {
            NormalCursor normal;
            screen->form(this);
        }
    };
    if (screen->prepare)
        screen->prepare(context, show);
    else
        show();
}

// The panel must be 0, 1 or 2; the index is not checked, here or in setPanelText.
QString TMainForm::panelText(int panel) const
{
    return panels[panel]->text();
}

void TMainForm::setPanelText(int panel, const QString& text)
{
    panels[panel]->setText(text);
}

bool TMainForm::event(QEvent* e)
{
    // Caught before QMainWindow sees it, which would show the tip as a temporary message in the
    // status bar and cover the panels. Returning true marks the event as handled.
    if (e->type() == QEvent::StatusTip) {
        setPanelText(0, static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QMainWindow::event(e);
}

void TMainForm::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. The flag also covers a hide and show by the program, so the start's checks are
    // queued once for each window.
    if (!e->spontaneous() && !firstDisplayDone) {
        firstDisplayDone = true;
        // After the window has appeared, so its status line is seen during the checks.
        QTimer::singleShot(0, this, [this] { FormShow(); });
    }
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    bool canClose = true;
    FormCloseQuery(canClose);
    // FormClose comes after this test, so a refused closing would leave its tables open for
    // further work.
    if (!canClose) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}
