#pragma once
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QStringList>

#include "app/command_access.h"
#include "app/update_notice.h"
#include "data/run_screen_registry.h"
#include "data/screens.h"
#include "platform/table/session.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QUrl;

// The main window: the start panel while no payroll is open, the payroll panel while one is,
// the status bar with the hint, the user and the payroll. Its published state lives in
// MainForm(), which this window shows.
class TMainForm : public QMainWindow
{
  public:
    // `parameters`: the command line after the program's name.
    explicit TMainForm(const QStringList& parameters, QWidget* parent = nullptr);
    ~TMainForm() override;

    // The main window's own table-engine session.
    TSession Session1{QStringLiteral("Session1_1")};

    QFrame* TitlePanel;
    QLabel* versionText;
    QLabel* checkForUpdatesLink;

    QFrame* MainPanel;
    QPushButton* selectPayrollButton;
    QPushButton* createPayrollButton;
    QPushButton* deletePayrollButton;
    QPushButton* rebuildButton;
    QPushButton* backupButton;
    QPushButton* exitButton;
    QPushButton* fixKeysButton;
    QPushButton* backupHelpButton;
    QLabel* Label10; // the status line
    QLabel* requestLine;
    QLabel* messageCaption;
    QLineEdit* messageBox;
    QLabel* webPageLink;

    QFrame* ButtonPanel;
    QLabel* StaticText1;
    QList<QPushButton*> moduleButtons;
    QLabel* notificationsCaption;
    QPlainTextEdit* notificationsMemo;
    QPushButton* SpeedButton8; // "Duplicate Payroll for IRP5 Submissions", hidden
    QListWidget* ListBox2;

    // The duplicate of the open payroll for the IRP5 reconciliation.
    void SpeedButton8Click();

    QStatusBar* Status;
    QMenu* reportsMenu;
    QMenu* reportsPopup; // the pop-up of the "Reports" button, the same items
    QAction* blackListItem;
    QAction* feedbackItem;
    // Menus that are not shown; their items run the commands of the buttons they stand for.
    QMenu* afrikaansMenu;  // "&Open", "&Sluit", "&Herbou data", "&Nuwe", "&Uitwis", "Ui&tgang"
    QMenu* finansiesMenu;  // enabled while a payroll is open
    QMenu* adminMenu;      // enabled while a payroll is open
    QMenu* personeelMenu;  // enabled while a payroll is open
    QAction* openItem;
    QAction* nuweItem;
    QAction* uitwisItem;
    QAction* closePayrollItem; // "&Close Payroll"

    // The screen of each module command (its table preparation and its form), registered by
    // the subsystems' forms libraries; a command runs its screen after the access check.
    ScreenRegistry screens;
    // What the subsystems' forms libraries put on the payroll run screen.
    RunScreenRegistry runScreen;
    // The desktop's opener for documents and web pages; tests stand in for it.
    std::function<bool(const QUrl&)> openUrl;

    // A command as its button or menu item runs it: the access check, then the main window's
    // own behaviour or the command's screen; an error on the way is shown.
    void runCommand(MainCommand command);
    // The payroll panel's button of a command, or null.
    QPushButton* moduleButton(MainCommand command) const;

    // The data folder: where the settings, the update files and the drive test look;
    // tests point it elsewhere.
    QString dataFolder;
    // The key of the protected passwords.
    QString secretKeyFile;
    // The update server's FTP; tests stand in for it.
    std::function<std::unique_ptr<update::FtpTransfer>()> makeFtp = update::makeNetFtpTransfer;

    void FormCreate();
    // The first display's checks; run once, after the window first appears.
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void RunVLReg();
    void ClosePayroll1Click();

    // The window's two states: a payroll open (captioned with the company's name), and the
    // start panel after a payroll was closed.
    void showPayrollPanel(const QString& caption);
    void showStartPanel();

    // The text of status-bar panel 0 (hint), 1 (user) or 2 (payroll).
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

  protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildTitlePanel();
    void buildMainPanel();
    void buildButtonPanel();
    void buildStatusBar();
    void buildMenus();
    void selectPayrollClick();
    void dispatch(MainCommand command);
    void openSettingPage(bool updatePage);
    void addReportItems(QMenu* menu);
    void setPayrollMenusEnabled(bool open);

    QStringList parameters;
    QLabel* panels[3] = {};
    bool firstDisplayDone = false;
};
