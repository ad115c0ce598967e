#pragma once
#include <functional>

#include <QDialog>
#include <QList>

#include "output/payslip_mail.h"
#include "payrun/history_maintenance.h"
#include "statutory/registration_bundles.h"
#include "statutory/returns_dialog.h"

namespace rpt {
class Document;
}

class QCheckBox;
class TFormRekon;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QUrl;
class QHBoxLayout;
class QVBoxLayout;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBNavigator;

// "Joernale, Besigtig en Redigering van Geskiedenis": the statutory returns of the open payroll
// over the data module's tables. The main window opens it in IRP5 mode (every page but
// "WVF / UIF", on "IRP5 / IT3(a)") or UIF mode (only "WVF / UIF", captioned "UIF Declaration").
// It opens the company table when created, the other tables when shown, and closes them all when
// it closes, also when it goes without closing.
class TTabbedJoernaalDlg : public QDialog
{
  public:
    explicit TTabbedJoernaalDlg(QWidget* parent = nullptr);
    ~TTabbedJoernaalDlg() override;

    // The two modes, set by the caller before it shows the dialog.
    void SetIrp5Mode();
    void SetUifMode();

    // The desktop's opener for the procedure documents; tests stand in for it.
    std::function<bool(const QUrl&)> openUrl;
    // The login dialog that confirms the history commands: true when it accepted a password.
    std::function<bool()> passwordAccepted;

    QTabWidget* PageControl3;
    QWidget* TabSheet9;  // "IRP5 Procedure"
    QWidget* TabSheet17; // "Duplicate Payroll"
    QWidget* TabSheet10; // "Payment history"
    QWidget* TabSheet11; // "Tax codes"
    QWidget* TabSheet12; // "Creator info"
    QWidget* TabSheet13; // "IRP5 / IT3(a)"
    QWidget* TabSheet14; // "WVF / UIF"
    QWidget* TabSheet15; // "Warnings"
    QWidget* TabSheet16; // "IRP5 / UIF Text files"

    // "IRP5 Procedure"
    QList<QPushButton*> procedureButtons;
    QLabel* ProcedureNote;
    QTextEdit* RichEdit1; // hidden, holds IRP5.hlp

    // "Duplicate Payroll"
    QPushButton* Button14; // "Make Duplicate Payroll for End of February"
    QPushButton* Button13; // "Make Duplicate Payroll for End of August"

    // "Payment history"
    TDBGrid* HistoryGrid;
    QMenu* HistoryMenu; // "Remove values of Account 11" and the three per-employee exports
    TDBNavigator* HistoryNavigator;     // first, prior, next, last
    TDBNavigator* HistoryFullNavigator; // every button, shown once unlocked
    QCheckBox* CheckBox2; // "Periode"
    QCheckBox* CheckBox3; // "Nommer"
    QCheckBox* CheckBox4; // "Rekening"
    QCheckBox* CheckBox5; // "Kode"
    QLineEdit* Edit4;     // the filters' values, in the same order
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLabel* MergeCaption; // "Konsolideer met :" / "Merge company :"
    QLabel* MergeLabel;   // the program folder and a separator
    QLineEdit* Edit8;    // the other payroll's folder name
    QLineEdit* Edit9;    // "Period nr"
    QLineEdit* Edit10;   // "From Period"
    QLineEdit* Edit11;   // "To Period"
    QLineEdit* Edit12;   // "From worker"
    QLineEdit* Edit13;   // "To worker"
    QPushButton* HistoryEditBtn; // "Redigeer"
    QPushButton* SpeedButton1;   // re-code from the setup
    QPushButton* BitBtn21;       // "Export Pastel"
    QPushButton* BitBtn32;       // "Export History"
    QPushButton* SpeedButton7;   // "Add"
    QPushButton* SpeedButton8;   // "Add Period"
    QPushButton* BitBtn11;       // "Bring SDL payments into account"
    QPushButton* BitBtn16;       // "Remove all SDL entries"
    QPushButton* Button4;        // never shown
    QPushButton* BitBtn18;       // "SDL --> 0.00"
    QPushButton* BitBtn19;       // "UIF --> 0.00"
    QPushButton* Button5;        // "Renumber a period - filter first"
    QPushButton* Button8;        // "Delete a period - filter first"
    QProgressBar* ProgressBar1;  // rows or employees
    QProgressBar* ProgressBar2;  // periods

    // "Tax codes"
    TDBGrid* TaxCodeGrid;
    QMenu* TaxCodeMenu; // "Redigeer"
    TDBNavigator* TaxCodeNavigator;

    // "Creator info"
    QList<QLabel*> creatorCaptions;
    TDBEdit* ContactEdit;  // Skepper Kontakpersoon
    TDBEdit* TelephoneEdit; // Skepper Telefoon
    TDBEdit* CreatedEdit;   // Skepper Datum, shown only
    TDBEdit* GenerationEdit;
    TDBEdit* FirstDayEdit; // FindatumEerste
    TDBEdit* LastDayEdit;  // FindatumLaaste
    QMenu* LastDayMenu;    // "Set Period for Aug 2013"
    TDBComboBox* IndicatorBox; // "TEST", "LIVE"
    TDBEdit* TaxYearEdit;      // FIRMA Belastingjaar, read-only
    TDBComboBox* TaxYearBox;   // FIRMA Belastingjaar, the years
    QPushButton* Button1;      // "Change year"
    QPushButton* Button7;      // "Set correct date for bi-annual return"
    TDBComboBox* Irp5NumberBox; // FIRMA IRP5NO
    TDBMemo* GenerationHistory;
    TDBNavigator* CreatorNavigator;
    QLabel* CreatorNotice;

    // "IRP5 / IT3(a)"
    QLabel* SequenceLabel;
    QLabel* ReconLabel;
    QComboBox* ComboBox3; // period of reconciliation
    QPushButton* BitBtn1;       // "Verwerk betaal geskiedenis"
    QPushButton* BitBtn2;       // "Skep SARS lêer"
    QPushButton* SpeedButton5;  // "Rekonsiliasie"
    QPushButton* HiddenProcess; // the second "Verwerk betaal geskiedenis", hidden
    QPushButton* SpeedButton3;  // "Druk sertifikate", hidden and disabled
    QPushButton* SpeedButton9;  // "Besigtig sertifikate", hidden and disabled
    QLineEdit* Edit15;          // minimum wage
    QLineEdit* Edit16;          // IRP5 file name
    QGroupBox* OptionsGroup;    // " Opsies "
    QList<QLabel*> optionLabels;
    TDBGrid* PaysheetGrid;
    QMenu* PaysheetMenu; // "Export"
    QLabel* ExportHint;
    TDBGrid* CertificateFieldsGrid;
    QTabWidget* CertificateTabs; // "Certificate", "ETI", "Namibia"
    TDBGrid* CertificateGrid;
    TDBGrid* EtiGrid;
    QMenu* EtiMenu;
    QPushButton* BundleButton;    // "Bundle Registration"
    QPushButton* BundleOldButton; // "Bundle Old", hidden
    QPushButton* Button11;        // "Namibia IRP5"
    QPushButton* NamProcessButton; // "NAM Verwerk"
    TDBNavigator* PaysheetNavigator;
    // The "Namibia" tab: the current employee's NamKodes.db row.
    TDBGrid* NamibiaGrid;
    QList<TDBEdit*> namibiaFundEdits; // N4472, R4472, N4473, R4473, N4475, R4475, N4474, R4474

    // "WVF / UIF"
    QComboBox* ComboBox2; // the declaration file's suffix
    QLineEdit* Edit1;     // the declaration file's path
    QLineEdit* PreviousMonthEdit; // "Vorige opgawe"
    QLineEdit* Edit2;             // the UIF ceiling
    QDateEdit* UI19DatePicker1;
    QDateEdit* UI19DatePicker2;
    QLineEdit* Edit19; // the employer's identity number
    bool UifMultiMonthMode = false;
    QTabWidget* UifPages;      // "Elektroniese Deklarasie", "Naamlys"
    QWidget* DeclarationSheet;
    QWidget* NameListSheet;
    QComboBox* ComboBox1; // "Verslag maand"
    TDBLookupComboBox* DBLookupComboBox1; // FIRMA BPeriode
    TDBLookupComboBox* DBLookupComboBox2; // FIRMA EPeriode
    QPushButton* BitBtn6;  // "Verwerk betaalgeskiedenis"
    QPushButton* BitBtn24; // "Process payment history", the social security file's
    QPushButton* BitBtn13; // "Verwerk - meer as 1 maand"
    QPushButton* BitBtn9;  // "Bou UIF lêer"
    QPushButton* BitBtn14; // "Vertoon WVF verslag"
    QPushButton* BitBtn17; // "Lys van alle name"
    QPushButton* BitBtn15; // "Lys van persone onaktief"
    QList<TDBEdit*> totalEdits; // FIRMA TBBB, TBUIF, TUIF2, Aantal
    // The declaration: its inputs, the build, the spreadsheet copy, the sender and the mail.
    QList<QWidget*> declarationInputs; // WVFNommer, Indikator, Kontakpersoon, Telefoon, LBSnommer, Epos
    QLabel* GuidanceLabel;   // the UIF office's address and "Subject : Declarations"
    QPushButton* BitBtn12;   // "Vertoon WVF verslag"
    QPushButton* BitBtn20;   // "Send UIF File"
    QPushButton* BitBtn5;    // "Send E-Mail"
    QPushButton* Button9;    // "Hulp prosedure"
    QPushButton* BitBtn22;   // "Namibia Social Security"
    QPushButton* BitBtn25;   // "Show Namibia SS Report"
    bool DeclarationRejected = false;
    // The spreadsheet program and the mail route; tests stand in for them.
    std::function<void(const QString& path)> openSpreadsheet;
    std::function<output::MailRoute()> mailRoute;
    // "Naamlys"
    TDBGrid* NameListGrid;
    QMenu* NameListMenu;
    QList<QLabel*> nameListNotes;
    // The name lists' preview; tests stand in for it.
    std::function<void(const rpt::Document&)> showReport;
    // Shows the reconciliation form modally; tests stand in for it.
    std::function<void(TFormRekon&)> openReconciliation;

    // "Warnings"
    QPlainTextEdit* Memo1;

    // "IRP5 / UIF Text files"
    QLabel* FileNameLabel; // "Lêernaam"
    QLineEdit* Edit3;
    QPushButton* BitBtn8;  // "Besigtig IRP5 lêer"
    QPushButton* BitBtn10; // "Besigtig WVF /  UIF lêer"
    QPlainTextEdit* Memo2;

    QPushButton* OKBtn;

    void FormCreate();
    void FormShow();
    void FormClose();
    void OKBtnClick();
    void TabSheet13Show();
    void TabSheet14Show();
    void Button1Click();
    void Button7Click();
    void SetPeriodforAug20131Click();
    void Button13Click();
    void Button14Click();
    void BitBtn8Click();
    void SpeedButton3Click();
    void SpeedButton9Click();
    void Button11Click();
    void ComboBox2Change();
    void TabSheet10Show();
    void CheckBox2Click();
    void BitBtn2Click();
    void SpeedButton1Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void BitBtn11Click();
    void Button4Click();
    void BitBtn18Click();
    void BitBtn19Click();
    void BitBtn16Click();
    void Button5Click();
    void Button8Click();
    void RemovevaluesofAccount111Click();
    // The history's exports into the payroll folder, shown with the spreadsheet program.
    void BitBtn21Click();
    void BitBtn32Click();
    void ExportPAYEUIFSDLperemploye1Click();
    void ExportUIFperemployee1Click();
    void ExportSDLperemployee1Click();
    void Redigeer1Click();
    // The certificate lines, their totals export and the Namibian amounts.
    void SpeedButton6Click();
    void SpeedButton2Click();
    // "Skep SARS lêer": the reconciliation file.
    void SpeedButton4Click();
    // "Rekonsiliasie": the reconciliation form.
    void SpeedButton5Click();
    // The employee registration bundles.
    void BitBtn30Click();
    void Button6Click();
    void Export1Click();
    // "Export Jan" .. "Export Dec" of the ETI grid's popup.
    void ExportMonthClick(int month);
    void Button12Click();
    // The UIF month figures, the marking and the name lists.
    void ComboBox1Click();
    void BitBtn3Click();
    void BitBtn6Click();
    void BitBtn13Click();
    void BitBtn17Click();
    void BitBtn15Click();
    void BitBtn9Click();
    void BitBtn4Click();
    void BitBtn12Click();
    void BitBtn20Click();
    void BitBtn5Click();
    void Button9Click();
    void BitBtn10Click();
    void BitBtn24Click();
    void BitBtn22Click();
    void BitBtn23Click();
    void BitBtn25Click();
    void SetServiceStatus(const QString& stored);
    void SetReasonCode(const QString& stored);
    void NaGeregistreer1Click();
    void NaOngeregistreer1Click();
    // A procedure button: its document in the program folder through the desktop's opener.
    void openProcedure(const QString& document);
    // Loads FOUTE.TXT into the "Warnings" memo.
    void showFaultList();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    statutory::RegistrationRun registrationRun();
    void buildProcedurePage();
    void buildDuplicatePage();
    void buildCreatorPage();
    void buildCertificatePage();
    void buildUifPage();
    void buildUifMonthControls(QVBoxLayout* column, QHBoxLayout* top);
    void buildNameListPage();
    void buildDeclarationControls(QHBoxLayout* top, QVBoxLayout* side);
    void declarationBuilt(const QString& path);
    void nameList(bool inactiveOnly);
    void mark(const QString& question, const QString& field, const QString& value);
    void buildTextFilesPage();
    void buildHistoryPage();
    void buildTaxCodesPage();
    void lockHistoryGrid();
    payrun::MaintenanceProgress progress();
    QWidget* buildNamibiaTab(QWidget* parent);
    void connectCertificateCommands();
    void ToEng();
    void pageShown(int index);
    void duplicate(const QString& suffix);
    QString payrollFolder() const;

    statutory::DialogTables own;
    bool shown = false;
    bool closed = false;
};
