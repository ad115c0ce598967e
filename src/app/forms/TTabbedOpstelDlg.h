#pragma once
#include <functional>
#include <vector>

#include <QDialog>

#include "app/company_setup.h"
#include "platform/system/secret_store.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QGroupBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBNavigator;
class TTable;

// The company setup: the company record and the creator's postal address, the e-mail and upload
// settings with their test messages, and a guarded editor over raw tables for repairs. Works on
// the data module's tables of the open payroll; the settings files lie in `dataFolder`.
// Shown modally by its caller; the settings are written when it closes, however it closes.
class TTabbedOpstelDlg : public QDialog
{
  public:
    explicit TTabbedOpstelDlg(QWidget* parent = nullptr,
                              const QString& dataFolder = ProgramFolder,
                              const sys::SecretStore& secrets = sys::SecretStore());
    ~TTabbedOpstelDlg() override;

    // The top bar.
    QPushButton* DoneBtn;
    QTabWidget* PageControl1;

    // "Company" with its two sub-pages.
    QTabWidget* CompanyPages;
    TDBEdit* DBEditFirmaNaam;
    TDBEdit* DBEditComplexNo;
    TDBEdit* DBEditComplex;
    TDBEdit* DBEditAdreslyn1;
    TDBEdit* DBEditAdreslyn2;
    TDBEdit* DBEditAdreslyn3;
    TDBEdit* DBEditAdreslyn4;
    TDBEdit* DBEditPoskode;
    TDBEdit* DBEditDiplomatiek;
    TDBEdit* DBEditLBSnommer;
    TDBEdit* DBEditSDLRefNo;
    TDBEdit* DBEditUIFRefNo;
    TDBEdit* DBEditEpos;
    TDBEdit* DBEditTradeClass;
    TDBEdit* DBEditSIC;
    TDBComboBox* DBComboDiplomatic;
    TDBEdit* DBEditSkepperAdreslyn1;
    TDBEdit* DBEditSkepperAdreslyn2;
    TDBEdit* DBEditSkepperPoskode;
    TDBNavigator* DBNavigatorFirma;
    TDBNavigator* DBNavigatorSkepper;
    QLabel* IndustryCodesLink;
    QPushButton* InfoBtn;
    QPlainTextEdit* DiplomaticHelp;
    QLabel* LabelFirmaNaam;
    QLabel* LabelLBSnommer;
    QLabel* LabelDiplomatic;

    TDBComboBox* DBComboBankier;
    TDBEdit* DBEditBankrek;
    TDBEdit* DBEditBanktak;
    TDBEdit* DBEditTelefoon;
    TDBEdit* DBEditFaks;
    TDBEdit* DBEditBankadres1;
    TDBEdit* DBEditBankadres2;
    TDBEdit* DBEditMaatskappyNo;
    TDBEdit* DBEditVraesteller;
    TDBEdit* DBEditWVFNommer;
    TDBEdit* DBEditWebadres;
    TDBImage* DBImageFirmaLogo;
    QPushButton* BrowseFotoBtn;
    QPushButton* ClearFotoBtn;
    TDBNavigator* DBNavigatorRest;
    QGroupBox* GroupFirma;
    QGroupBox* GroupBank;
    QLabel* LabelBankier;
    QLabel* LabelBankrek;
    QLabel* LabelBanktak;
    QLabel* LabelTelefoon;
    QLabel* LabelFaks;
    QLabel* LabelBankadres1;
    QLabel* LabelBankadres2;

    // "E-Mail Setup".
    QComboBox* EmailMethod;
    QLabel* TutorialLink;
    QTabWidget* EmailPages;
    QLineEdit* GmailUsername;
    QLineEdit* GmailPassword;
    QPushButton* GmailHelpBtn;
    QPlainTextEdit* GmailHelp;
    QPushButton* GmailTestBtn;
    QLineEdit* CustomServer;
    QLineEdit* CustomPort;
    QComboBox* CustomTls;
    QLabel* CustomTlsHint;
    QLineEdit* CustomUsername;
    QLineEdit* CustomPassword;
    QPushButton* CustomHelpBtn;
    QPlainTextEdit* CustomHelp;
    QPushButton* CustomTestBtn;
    QLineEdit* UIFAddress;
    QLineEdit* VelderLoneAddress;

    // "Upload Setup".
    QLineEdit* UploadFolder;

    // "Tables".
    QListWidget* TableList;
    QPushButton* RedigeerBtn;
    TDBNavigator* DBNavigatorTables;
    TDBGrid* DBGridTables;

    // Where the test messages go (set from the installation; tests point it elsewhere).
    TestMailRoute Route;
    // Opens a web address in the browser.
    std::function<void(const QString&)> OpenUrl;

    void FormCreate();
    void ToEng();
    void FormClose();
    // "Done": edits not yet stored are stored, dropped or kept open as the user answers.
    void DoneBtnClick();
    void FormDestroy();

    void BrowseFotoClick();
    void ClearFotoClick();
    void InfoBtnClick();
    void GmailHelpClick();
    void CustomHelpClick();
    void GmailTestClick();
    void CustomTestClick();
    void IndustryCodesClick();
    void TutorialClick();
    void RedigeerClick();
    void TableListClick();
    // The focus left the notebook: the raw-table editor is locked again.
    void PageControl1Exit();

    bool TablesUnlocked() const { return unlocked; }

    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QMetaObject::Connection focusWatch;
    void lockTables();
    void unlockTables();
    void showSettings();
    void takeSettings();
    GmailSettings gmailPage() const;
    CustomEmailSettings customPage() const;
    void openTables();

    QString folder;
    sys::SecretStore secrets;
    CompanySetupInstallation installation;
    SetupSettings settings;
    std::vector<TTable*> openedTables;
    QString kodesFolder; // the codes table's folder before this dialog pointed it at the program's
    bool kodesMoved = false;
    bool unlocked = false;
    bool closed = false;
    QLabel* IndustryCodesLine = nullptr;
    QStackedWidget* GmailStack = nullptr;
    QStackedWidget* CustomStack = nullptr;
};
