#pragma once
#include <array>
#include <functional>
#include <memory>

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>

#include "data/run_screen_registry.h"
#include "paysheet/entry_grid.h"
#include "paysheet/run_screen_settings.h"
#include "paysheet/wage_functions.h"
#include "platform/table/batch_move.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"

class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TDBCheckBox;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBImage;
class LetterPaper;
class QComboBox;
namespace employees {
enum class LetterCorner;
}
class TDBLookupComboBox;
class TDBNavigator;
class TEvaluationRatings;
class TFormbstaat;
class TIssuedItemsPage;
class TProgressBar;
namespace output {
struct AcbBoxes;
struct CapitecBoxes;
struct CatsBoxes;
struct EpacBoxes;
struct NampayBoxes;
struct DomesticBoxes;
} // namespace output
class QPlainTextEdit;

namespace paysheet {
// The value of LedgerAccountType a deduction line's debt button sets: lines 1 and 2 give 9 and
// 10, lines 3 to 10 give 1 to 8.
constexpr int debtButtonValue(int line) { return line <= 2 ? 8 + line : line - 2; }
} // namespace paysheet

// "Doen Lone": the paysheet of the current period, one employee at a time, with the twenty
// lines, totals, hours, leave and worker setup, and behind it the pages of the screen's other
// functions. Created for each use over the data module's tables that the main window prepared;
// its destruction closes them. The other subsystems' menu items, pages, keys and dialogs come
// from `registry` (data/run_screen_registry.h), which must outlive the screen.
class TFormbstaat : public QDialog
{
  public:
    explicit TFormbstaat(const RunScreenRegistry& registry, QWidget* parent = nullptr);
    ~TFormbstaat() override;

    // Header
    QFrame* Panel8;        // red while posted paysheets are shown
    QToolButton* SpeedButton36; // one period back
    QToolButton* SpeedButton35; // one period forward
    QLabel* PeriodLabel;
    TDBEdit* PeriodEdit;   // the company's current period
    TDBEdit* BeginEdit;    // and its dates
    TDBEdit* EndEdit;
    QLineEdit* Edit51;     // the payroll's name

    // Employee bar
    TDBEdit* DBEditNommer;
    TDBEdit* DBEditNaam;
    TDBImage* DBImage1;
    TDBNavigator* DBNavigator1;
    QLabel* NommerLabel;   // "Soek nommer :"
    QLineEdit* NommerEdit;
    QLabel* NaamLabel;     // "Soek naam :"
    QLineEdit* NaamEdit;
    QToolButton* BP;       // "Display Tax codes", may be released again
    TDBCheckBox* DBCheckBox1; // "Persoon se rekeninge verskil van die algemene opstelling"

    // The paysheet body and the code lookup, one in front of the other.
    QStackedWidget* BodyStack;
    QWidget* BetaalPanel;
    QFrame* VerdienstePanel;   // earning descriptions
    QFrame* VerdienstePanel1;  // entry view of the earning lines
    QFrame* VerdienstePanel2;  // tax-code view of the earning lines
    QFrame* AftrekkingsPanel;  // deduction descriptions
    QFrame* AftrekkingsPanel1; // entry view of the deduction lines
    QFrame* AftrekkingsPanel2; // tax-code view of the deduction lines
    QLabel* VerdiensteHeading;
    QLabel* AftrekkingsHeading;

    // Line k at index k - 1.
    std::array<TDBEdit*, 10> EditBeskr{};
    std::array<TDBEdit*, 10> EditHoev{};
    std::array<TDBEdit*, 10> EditTarief{};
    std::array<TDBEdit*, 10> EditBedr{};      // the calculated amount
    std::array<QLineEdit*, 10> UnitEdits{};   // Edit1..Edit10
    std::array<QCheckBox*, 10> EarningKind{}; // CheckBox1..CheckBox10
    std::array<TDBEdit*, 10> EditVas{};
    std::array<TDBEdit*, 10> EditKode{};      // Kode01..Kode10
    std::array<TDBEdit*, 10> EditInd{};
    std::array<QToolButton*, 10> EarningCodeButtons{};
    std::array<TDBEdit*, 10> EditABeskr{};
    std::array<TDBEdit*, 10> EditBedrag{};
    std::array<TDBEdit*, 10> EditBalans{};
    std::array<QCheckBox*, 10> DeductionKind{}; // CheckBox12..CheckBox21
    // Lines 1 to 10: SpeedButton14, SpeedButton18, SpeedButton6 .. SpeedButton13.
    std::array<QToolButton*, 10> DebtButtons{};
    std::array<TDBEdit*, 10> EditAVas{};
    std::array<TDBEdit*, 10> EditAKode{};      // Kode11..Kode20
    std::array<TDBEdit*, 10> EditKlaring{};
    std::array<QToolButton*, 10> DeductionCodeButtons{};

    // Totals
    QList<TDBEdit*> TotalEdits;

    // The lower pages
    QTabWidget* PageControl7;
    QLabel* HoursHelp;
    QPushButton* BitBtn15; // help of "Hours Worked"
    QLabel* LeaveHelp;
    QPushButton* BitBtn45; // help of "Leave This Period"
    QPushButton* BitBtn42 = nullptr; // "Enter Leave Taken": the quick-entry form on its leave page

    // The code lookup
    QWidget* Panel4;
    QRadioButton* BinneRadio;  // "Binnelandse kodes"
    QRadioButton* BuiteRadio;  // "Buitelandse kodes"
    TDBGrid* DBGrid1;
    QPushButton* TerugButton;

    // The page area
    QWidget* Panel1;
    QTabWidget* PageControl1;
    QTabWidget* FunksiesPages;
    QTabWidget* AdminPages;
    QTabWidget* WerknemerPages;
    QTabWidget* OorplasingsPages;
    QTabWidget* PageControl4; // the setup pages
    QLineEdit* Edit12;     // "Deeltal", hours per day
    QCheckBox* CheckBox11; // "Klokkaart word gebruik"
    QLineEdit* LeerEdit;
    QLineEdit* Edit11;
    std::array<QLineEdit*, 10> ClothingEdits{}; // Edit24..Edit33, Klere1..Klere9, Klere0
    std::array<QLineEdit*, 10> ToolEdits{};     // Edit34..Edit43, Tool1..Tool9, Tool0
    // The admin pages of clothing and tools issued (TFormbstaatIssued.h), and the setup page's
    // buttons that caption their boxes with the names.
    TIssuedItemsPage* ClothingPage = nullptr;
    TIssuedItemsPage* ToolsPage = nullptr;
    QPushButton* KlereStoorButton = nullptr; // "&Stoor"
    QPushButton* ToolsStoorButton = nullptr; // "S&toor"
    void KlereStoorButtonClick();
    void ToolsStoorButtonClick();
    std::array<QCheckBox*, 5> PieceWorkBoxes{}; // CheckBox32..CheckBox36
    std::array<TDBCheckBox*, 10> PayslipBalanceBoxes{};
    std::array<QDateTimeEdit*, 5> DateTimePickers{}; // DateTimePicker1..DateTimePicker5

    // The wage functions
    QPushButton* BitBtn21; // "Ure na Dae omskakeling"
    QPushButton* BitBtn13; // "Bereken Oortyd Tariewe"
    QPushButton* Button4;  // "Tarief aanpassing"
    TProgressBar* ProgressBar2;
    QPushButton* BitBtn48; // "Ure Opgehoop"
    QComboBox* ComboBox2;  // "Verdienste rekeningnommer"
    QPushButton* BitBtn49; // "Dra oor na hoev"
    QLineEdit* Edit44;     // "Ure"
    QComboBox* ComboBox3;  // "Reknr"
    QPushButton* BitBtn50; // "Ure bytel"
    TDBGrid* WorkGroupGrid;
    QToolButton* SpeedButton37; // the statistics
    QLineEdit* MenBox;
    QLineEdit* WomenBox;
    QLineEdit* EmployeesBox;
    TDBGrid* DeptGrid;
    TTable DeptTable; // the screen's own "Dept.db"
    TDataSource DeptSource{&DeptTable};

    // The "Periodes" page
    QWidget* TabSheet7;
    TDBGrid* DBGrid8;
    QMenu* PeriodGridMenu;
    TDBComboBox* DBComboBox11;          // "Betaalperiode"
    TDBLookupComboBox* DBLookupComboBox2; // "Huidige periodenr"
    TDBNavigator* DBNavigator3;
    QPushButton* BitBtn36; // "Redigeer"
    QPushButton* Button2;  // "Voeg volgende periode by"
    QPushButton* Button3;  // "Verwyder 'n periode"
    // "Two or more updates to the same period"
    QWidget* RepeatUpdatePage;
    TDBLookupComboBox* DBLookupComboBox7;

    // "Oorplasings": the sub-tab "Std Bank - CATS / NAMPAY" (its "Action date" is DateTimePicker1)
    QWidget* CatsPage;
    QLineEdit* Edit16;     // "Batch description"
    QLineEdit* Edit18;     // "Employee Statement reference"
    QLineEdit* Edit19;     // "Company Statement Reference"
    QLineEdit* Edit21;     // "File name"
    QLineEdit* Edit20;     // "Number of transactions", read-only
    QLineEdit* Edit22;     // "Amount in cent", read-only
    QPushButton* BitBtn25; // "Create Cats file"
    QPushButton* BitBtn11; // "Create Master File"
    QPushButton* BitBtn12; // "Add Company "
    QPushButton* BitBtn14; // "Add Company + Finalize Batch"
    QLineEdit* Edit91;     // "#PISP Code"
    QLineEdit* Edit92;     // "#Registered Short Name"
    QLineEdit* Edit93;     // "#Tracking Period (01 - 14)"
    QPushButton* BitBtn20; // "Create NAMPAY SSVS"
    // and the sub-tab "FNB"
    QWidget* FnbPage;
    QLineEdit* Edit55;     // "Clients User Code (4 characters): ", [FNBCAPTURE] CLIENTCODE
    QLineEdit* Edit56;     // "Creation date (yymmdd) :"
    QLineEdit* Edit59;     // "First action date (yymmdd) :"
    QLineEdit* Edit57;     // "Last action date (yymmdd) :"
    QLineEdit* Edit58;     // "Generation nr (0001 to 9999 or TEST) :"
    QLineEdit* Edit60;     // "AccountType /" "Entry class :"
    QComboBox* ComboBox4;  // "Type of service :"
    QLineEdit* Edit52;     // "Own Reference :"
    QLineEdit* Edit54;     // "File name :"
    QToolButton* SpeedButton20; // "Create FNB offline capture Import file  in PACS"
    QLineEdit* Edit53;              // "Recipient Reference :"
    QDateTimeEdit* DateTimePicker6; // "Date :"
    QPushButton* BitBtn46;          // "Create FNB offline capture Import file - Enterprise"
    QPushButton* BitBtn6;           // "ACB File - Online Banking Enterprise"
    // and the sub-tab "Bank Windhoek"
    QWidget* WindhoekPage;
    QLineEdit* Edit66;              // "User Code"
    QDateTimeEdit* DateTimePicker8; // "Creation Date"
    QDateTimeEdit* DateTimePicker9; // "Payment Date"
    QLineEdit* Edit67;              // "Reference on Worker Statement"
    QLineEdit* Edit90;              // "Filename : eg SalaryAug2019"
    QPushButton* BitBtn18;          // "Create EPAC import file"
    // "Redigeer" on the employee-name box.
    QAction* Redigeer1;
    // The comma-separated payment and card files (TFormbstaatCsvBanks.cpp): "PayAccSys",
    // "Nedbank CSV", "Procard" and "eWallet".
    QWidget* PayAccSysPage = nullptr;
    QDateTimeEdit* DateTimePicker7 = nullptr; // "Action date", not written
    QLineEdit* Edit50 = nullptr;              // "Batch description"
    QLineEdit* Edit61 = nullptr;              // "Employee Statement reference"
    QLineEdit* Edit62 = nullptr;              // "Company Statement Reference"
    QLineEdit* Edit63 = nullptr;              // "File name"
    QLineEdit* Edit64 = nullptr;              // "Number of transactions", read-only
    QLineEdit* Edit65 = nullptr;              // "Amount in cent", read-only
    TDBEdit* Verw20Edit = nullptr;            // "Zimbabwe reference account", the employee's Verw20
    QPushButton* BitBtn17 = nullptr;          // "Create PayAccSys File"
    QWidget* NedbankPage = nullptr;
    QLineEdit* Edit80 = nullptr;     // "Company bank statement description"
    QLineEdit* Edit81 = nullptr;     // "Employee bank statement description"
    QLineEdit* Edit79 = nullptr;     // "File name"
    QPushButton* BitBtn28 = nullptr; // "Create Nedbank CSV file"
    QWidget* ProcardPage = nullptr;
    QLineEdit* Edit82 = nullptr;     // "Employee bank statement description"
    QLineEdit* Edit83 = nullptr;     // "File name"
    QPushButton* Button10 = nullptr; // "Create Procard Payroll File"
    QPushButton* Button11 = nullptr; // "Create Procard Holder File"
    QWidget* EwalletPage = nullptr;
    QComboBox* ComboBox6 = nullptr;  // "Pay to Cellphone"
    QLineEdit* Edit85 = nullptr;     // "Pin Mailer Number"
    QLineEdit* Edit84 = nullptr;     // "Pro File name"
    QLineEdit* Edit86 = nullptr;     // "Payment File name"
    QLineEdit* Edit87 = nullptr;     // "Company Reference"
    QLineEdit* Edit88 = nullptr;     // "Recipient Reference"
    QLineEdit* Edit89 = nullptr;     // "Subject", read by neither command
    QPushButton* Button12 = nullptr; // "eWallet Create Pro File"
    QPushButton* Button13 = nullptr; // "Payment File"
    void BitBtn17Click();
    void BitBtn28Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    // "UIF SDL PAYE Reconsiliation" on the "Periodes" page.
    QPushButton* BitBtn4 = nullptr;
    void BitBtn4Click();
    // The sub-tab "Standard BankDomestic"
    QWidget* DomesticPage = nullptr;
    QDateTimeEdit* DateTimePicker10 = nullptr; // "Action date", today when the screen is made
    QLineEdit* Edit68 = nullptr; // "Batch description"
    QLineEdit* Edit69 = nullptr; // "Employee Statement reference"
    QLineEdit* Edit70 = nullptr; // "Company Statement Reference"
    QLineEdit* Edit71 = nullptr; // "File name"
    QLineEdit* Edit74 = nullptr; // "Company Code"
    QLineEdit* Edit75 = nullptr; // "Entry Class"
    QLineEdit* Edit76 = nullptr; // "Batch number"
    QComboBox* ComboBox1 = nullptr; // "TEST / LIVE"
    QLineEdit* Edit77 = nullptr; // "Payment method"
    QComboBox* ComboBox5 = nullptr; // "RTGS indicator", typed or chosen
    QLineEdit* Edit78 = nullptr; // "Account Type"
    QLineEdit* Edit72 = nullptr; // "Number of transactions", read-only
    QLineEdit* Edit73 = nullptr; // "Amount in cent", read-only
    QPushButton* BitBtn7 = nullptr; // "Create Domestic file"
    // The sub-tab "ABSA Bank - Cashfocus" (its boxes are Edit11 and LeerEdit)
    QWidget* CashfocusPage = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    TProgressBar* ProgressBar3 = nullptr;
    QPushButton* BitBtn24 = nullptr;     // "Create Cashfocus file"
    QPushButton* BitBtn8 = nullptr;      // "Business Integrator Online"
    QToolButton* SpeedButton5 = nullptr; // "CheckA"
    QToolButton* SpeedButton19 = nullptr; // "CheckC"
    QPushButton* ButtonX = nullptr;      // "CheckD"
    // The sub-tab "Capitec Bank" (its dates are DateTimePicker4 and DateTimePicker5)
    QWidget* CapitecPage = nullptr;
    QLineEdit* Edit45 = nullptr; // "File cycle number :"
    QLineEdit* Edit46 = nullptr; // "Description worker statement :"
    QLineEdit* Edit48 = nullptr; // "Employer Reference :"
    QLineEdit* Edit49 = nullptr; // "File name :"
    QToolButton* SpeedButton55 = nullptr; // "Create Capitec Import file"
    // The sub-tab "Smart Card"
    QWidget* SmartCardPage = nullptr;
    std::array<TDBComboBox*, 10> WalletBoxes{}; // "Deduction 1".."Deduction 10", Verw11..Verw20
    TDBNavigator* WalletNavigator = nullptr;
    QPushButton* BitBtn26 = nullptr; // "Transfer current setup to all employees"
    QLineEdit* Edit17 = nullptr;     // "Filename"
    QPushButton* BitBtn27 = nullptr; // "Create Smart Card export file"

    // The week-6 day edits (DBEdit144..DBEdit148, DBEdit199..DBEdit204), which the history lacks.
    std::array<TDBEdit*, 11> Week6Edits{};
    // The registration boxes of LBS, WVF and Vakbond (DBComboBox1..DBComboBox3).
    std::array<TDBComboBox*, 3> RegistrationBoxes{};
    QPushButton* BitBtn1; // "CLOSE"
    // Hidden: the period close runs the posting, and the opening and the close the check.
    QPushButton* BitBtn19;      // "O&pdateer"
    QPushButton* Button6;       // "Herbou skuld2.db"
    TTable Table1;              // the screen's own "Skuld2.db", in the main window's session
    TBatchMove BatchMove1;      // from Table1 into the data module's SKULD2.DB
    TProgressBar* ProgressBar1; // the screen's progress bar, shown during long work
    QLabel* Label97;            // the status text beside it, hidden when idle
    // The pay run's items (src/payrun/forms/run_screen_payrun.cpp); null without them.
    QAction* Verwerk1 = nullptr;        // "Verwerk en druk opsommings" / "Process and print summary"
    QAction* VERWERKPROCESS1 = nullptr; // "VERWERK/PROCESS"
    QAction* SPOEDSPEED1;       // "SPOED/SPEED"
    TDBEdit* DBText2 = nullptr; // the difference from the personnel file (AANSTEL.DB Totaal)
    QAction* SETUP1;            // "SETUP"
    void Spoedinskrywing1Click();
    void BitBtn42Click();
    QAction* Ontslag1 = nullptr; // "&Ontslag - staan eers op die betrokke koevert", the employees'
    // Letters, the small photo and the evaluation marks file.
    LetterPaper* LetterPaper1;
    QComboBox* LetterHeadings; // "Vorige briewe"
    TDBNavigator* LetterNavigator;
    QPushButton* PrintLetterButton; // "Druk Brief"
    TDBImage* FotoKlein;
    QMenu* PhotoMenu;
    QPushButton* ExcelButton;
    TEvaluationRatings* Ratings = nullptr; // beside the marks file (TFormbstaatRatings.h)
    QPushButton* BitBtn5;        // "<== Update period"
    QAction* Possluitperiodeaf1 = nullptr; // "Pos = sluit periode af" / "Update current period"
    QAction* OnthouomterugsteunvoorPos1 = nullptr; // "Onthou om te rugsteun net voor Pos" / "Backup to FLASH DRIVE"

    // Menus
    QMenuBar* MainMenu;
    QMenu* MenuMenu;      // "MENU"
    QMenu* NavigasieMenu; // "Navigasie"
    QAction* EXIT1;
    QAction* VorigePeriode1;
    QAction* VolgendePeriode1;

    // The in-memory tables for the payslip layouts.
    TClientDataSet CDS_PayslipBalance;
    TDataSource DS_PayslipBalance{&CDS_PayslipBalance};
    TClientDataSet CDS_StelselInfo;
    TClientDataSet CDS_BSOpsies; // the print options of the command running, read by the payslip layouts
    TClientDataSet CDS_PayrolNature; // the earning lines' markers of the one-per-page payslip, during its print
    TClientDataSet CDS_PrevPayslip;  // those of the two-per-page and earlier periods' payslips

    // Payslips (TFormbstaatPayslips.cpp)
    QPushButton* BitBtn23 = nullptr; // an earlier period's payslips, while its posted paysheets are shown
    QWidget* PayslipPrintingPage = nullptr;
    void BitBtn23Click();
    // The PDF payslips: true while they are e-mailed, false while only made.
    bool Email = false;
    // The balance boxes captioned from the current row's deduction lines.
    void PayslipPrintingShow();

    // [REGISTER] OMSKAKEL of "VERWERK.INI": whether the envelope-reading commands convert.
    bool ConvertEnvelopes = true;
    // The code line the lookup fills, 1..20; 0 before a code button was pressed.
    int SelectedCodeLine = 0;

    void FormCreate();
    void FormActivate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void SetEnglishCaptions();

    void NommerEditChange();
    void NaamEditChange();
    void TerugButtonClick();
    void Vorigewerknemer1Click();
    void Volgendewerker1Click();
    void Eerstewerknemer1Click();
    void Laastewerknemer1Click();
    // Page Up and Page Down where the screen moves between employees.
    bool NaamEditKeyDown(int key);
    bool DBImage1KeyDown(int key) { return NaamEditKeyDown(key); }
    bool EditBeskrKeyDown(int key) { return NaamEditKeyDown(key); }
    bool DBEdit19KeyDown(int key) { return NaamEditKeyDown(key); }
    bool DBCheckBox1KeyDown(int key) { return NaamEditKeyDown(key); }
    void BitBtn1Click();
    void EXIT1Click();
    void BankoorplasingsClick();
    void Stats1Click();
    void Vorigegewerkteureoordranabetaallegger1Click();
    void Telurebybestaandeure1Click();
    void Setup1Click();
    void Buitekoeverttransaksies1Click();
    void Jaarliksebonus1Click();
    void PageControl1Change();
    void PageControl4Change();
    void BitBtn15Click();
    void BitBtn45Click();
    void SpeedButton6Click() { DebtButtonClick(3); }
    // A deduction line's debt button: the ledger opened on that line's item.
    void DebtButtonClick(int line);

    // The entry grid: a key in box `box`; true when it moved the focus or the row.
    bool GridKeyDown(paysheet::GridBox box, int key);
    QWidget* gridBox(paysheet::GridBox box) const;
    void EditBedragExit(int line);
    void openPayItemSetup();
    void EditBeskrDblClick(int line);
    void EditABeskrDblClick(int line);
    void VerdienstePanelResize();
    void AftrekkingsPanelResize();
    void CodeButtonClick(int codeLine); // SpeedButton1Click .. SpeedButton34Click
    void BelCheckChange();
    void DBGrid1DblClick();
    // The colour the lookup gives the code column of `field` ("Kode" or "BuiteKode").
    QColor codeColumnColour(const QString& field) const;
    void BPButtonClick();
    void Belastingkodes1Click();

    // Wage functions
    void BitBtn13Click();
    void BitBtn21Click();
    void Button4Click();
    void Posaangepastetariewenapersoneeler1Click();
    void Hoursdotminutesconverttodecimalhoursforaccount11Click();
    void BitBtn48Click();
    void BitBtn49Click();
    void BitBtn50Click();
    void SpeedButton37Click();

    // The period posting; PeriodPosted tells how it ended.
    void BitBtn19Click();
    // The debt-entry table checked, and rebuilt when it is damaged.
    void Button6Click();
    void Wysigopdateerstatus1Click();
    void Wysigsyfersreedsgepos1Click();
    bool periodFiguresEditable() const { return periodFiguresOpen; }
    void LetterCornerClick(employees::LetterCorner corner);
    void PrintLetterClick();
    void ExcelClick();

    // Imports into the paysheet and the exchange with VelderBoer (TFormbstaatImports.cpp)
    QMenu* ClockDataProcessing1 = nullptr; // "Clock data processing"
    QMenu* Basieseloonprosedures1 = nullptr; // "Basiese loon prosedures"
    void ekslerFormat1Click();
    void eksler1Click();
    void ImportDeductions1Click();
    void SpecialImport1Click();
    void UrevanafWeekClick(int week); // UrevanafWeek11Click .. UrevanafWeek51Click
    void VelderBoer1Click();
    void ImportFromFile1Click();
    void ImportFromCloud1Click();

    // Launchers, the leave setup, the envelope messages and the tax incentive page
    // (TFormbstaatLaunchers.cpp)
    QWidget* PieceWorkPanel = nullptr;   // CheckBox33..CheckBox36, shown while CheckBox32 is ticked
    QPushButton* Button5 = nullptr;      // "Close"
    TDBGrid* MessageGrid = nullptr;      // BOODSK.DB
    TDBNavigator* MessageNavigator = nullptr;
    QPushButton* BitBtn9 = nullptr;      // "Huidige boodskap vir almal"
    QPushButton* Button1 = nullptr;      // "Read date ", hidden
    QPushButton* BitBtn22 = nullptr;     // "Set", hidden
    QToolButton* SpeedButton54 = nullptr; // "Start with biometric clocking"
    QAction* konsolideer1 = nullptr;
    QAction* Opsieskieseersenvoltooi1 = nullptr; // the output's
    QAction* BesigtigPersoneeller1 = nullptr;
    QAction* Bywoning1 = nullptr;
    QAction* Bywoningsure1 = nullptr;
    QAction* Bywoning21 = nullptr;
    QAction* Opsie3 = nullptr;           // "Opsie3 : Biometriese Quenla klok"
    QAction* BiometrieseKontant1 = nullptr; // disabled in the design
    QAction* Belastingaanpassing1 = nullptr; // the pay run's, registered
    QAction* Taxadjustments1 = nullptr;
    QAction* Posbelastingverskilleallenliknadietransaksieler1 = nullptr; // the pay run's, registered
    QAction* RebuildHistoryfromPaysheets1 = nullptr;
    void PieceWorkBoxClick(int box);     // CheckBox32Click .. CheckBox36Click
    void Button5Click();
    void BitBtn9Click();
    void Button1Click();
    void BitBtn22Click();
    void konsolideer1Click();
    void BesigtigPersoneeller1Click();
    void Bywoning1Click();
    void Bywoningsure1Click();
    void Bywoning21Click();
    void SpeedButton54Click();

    // "Go to the Leave File", page "Leave This Period": the registered leave-file dialog
    // (TFormbstaatLeaveFile.cpp); "Verlof" is the pay run's item.
    QPushButton* BitBtn44 = nullptr;
    QAction* Verlof1 = nullptr;
    void BitBtn44Click();

    // Costing (TFormbstaatCosting.cpp)
    QAction* DoenArbeidtoedeling1 = nullptr; // "Doen Arbeidtoedeling"
    void DoenArbeidtoedeling1Click();

    // Pay periods
    void Button2Click();
    void Begindatumisvandag1Click();
    void Einddatumisvandag1Click();
    void DateTimePicker2CloseUp();
    void DateTimePicker3CloseUp();
    void BitBtn36Click();
    void DBLookupComboBox2CloseUp();
    void DBLookupComboBox7CloseUp();
    void TabSheet7Exit();
    void Button3Click();
    void SpeedButton36Click();
    void VorigePeriode1Click() { SpeedButton36Click(); }
    void SpeedButton35Click();
    void VolgendePeriode1Click() { SpeedButton35Click(); }
    // Whether the Begindatum and Einddatum columns of the periods grid are open ("Redigeer").
    bool periodDatesEditable() const { return periodDatesOpen; }

    // Bank files
    void BitBtn25Click();
    void BitBtn11Click();
    void BitBtn12Click();
    void BitBtn14Click();
    void SpeedButton20Click();
    void BitBtn46Click();
    void BitBtn6Click();
    void BitBtn18Click();
    void BitBtn20Click();
    void BitBtn7Click();
    void BitBtn24Click();
    void BitBtn8Click();
    void SpeedButton5Click();
    void SpeedButton19Click();
    void ButtonXClick();
    void SpeedButton55Click();
    void BitBtn26Click();
    void BitBtn27Click();
    output::DomesticBoxes domesticBoxes() const;
    output::CapitecBoxes capitecBoxes() const;
    // The employee-name box made editable and white; Redigeer is wired to no control.
    void Redigeer1Click();
    void Redigeer() { Redigeer1Click(); }
    output::CatsBoxes catsBoxes() const;
    output::AcbBoxes acbBoxes() const;
    output::EpacBoxes epacBoxes() const;
    output::NampayBoxes nampayBoxes() const;

    // The registered dialog run over the screen; false without one.
    bool runDialog(RunScreenDialog dialog);
    const RunScreenRegistry& registry;
    // The screen's progress bar shown at 0 of `maximum`, one step a time.
    void startProgress(int maximum);

    // The settings as the controls hold them.
    paysheet::ResetSettings resetSettings() const;
    QString payrollFolder() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    void done(int result) override;
    // Escape: while posted paysheets are shown it goes back to the paysheet, else it closes.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // A text the English captions replace.
    struct Caption
    {
        std::function<void(const QString&)> set;
        QString english;
    };
    template <class W> W* captioned(W* widget, const QString& afrikaans, const QString& english);
    void addPage(QTabWidget* pages, QWidget* page, const QString& afrikaans, const QString& english);
    void english(std::function<void(const QString&)> set, const QString& afrikaans, const QString& english);

    void buildLayout();
    void buildHeader(QWidget* parent);
    void buildEmployeeBar(QWidget* parent);
    void buildBody();
    void buildEarnings(QWidget* parent);
    void buildDeductions(QWidget* parent);
    QWidget* buildTotals(QWidget* parent);
    void buildLowerPages(QWidget* parent);
    void buildCodeLookup();
    void buildPageArea(QWidget* parent);
    void buildIssuedPages(QWidget* clothing, QWidget* tools, QWidget* setup);
    void buildSetupPages();
    void buildPeriodsPage(QWidget* page);
    void buildWagePages(QWidget* tariffs, QWidget* transfer, QWidget* addHours, QWidget* statistics);
    void buildWageMenu(QMenu* menu);
    void buildImportMenus(QMenu* menu);
    // The commands outside the pay envelope, on `menu` and its "Spesiale formules en funksies".
    void buildOutsideCommands(QMenu* menu);
    void buildCostingMenu(QMenu* menu);
    void buildLaunchers(QMenu* menu);
    void buildLeaveFileButton(QWidget* page, QBoxLayout* buttons);
    void buildLeaveSetupPage(QWidget* page);
    void buildMessagesPage(QWidget* page);
    void buildTaxIncentivePage(QWidget* page);
    void buildBiometricReceiptPage(QWidget* page);
    void storePieceWorkSetup();
    static paysheet::WageProgress progressOn(TProgressBar* bar);
    void buildRepeatUpdatePage();
    void buildLettersPage(QWidget* page);
    void buildPhotoPage(QWidget* page);
    void buildEvaluationExport(QWidget* page);
    void refreshLetterHeadings();
    std::unique_ptr<TDataLink> letterWatch;
    void buildBankPages(QTabWidget* pages);
    void buildCsvPaymentPages(QTabWidget* pages);
    void buildDomesticPage(QTabWidget* pages);
    void buildCashfocusPage(QTabWidget* pages);
    void buildCapitecPage(QTabWidget* pages);
    void buildSmartCardPage(QTabWidget* pages);
    void showBankTotals(int count, const QString& cents);
    void wirePeriods();
    void lockPeriodGrid();
    void showHistoryMode(bool history);
    // The commands the posted paysheets' mode took away, to give back when it ends.
    QList<QAction*> historyDisabled;
    QList<QWidget*> historyDisabledButtons;
    void buildMenus();
    void buildPayslipCommands();
    // The registered menus, items, pages and keys, each in its place.
    void buildRegistered();
    // The key of data/run_screen_registry.h that places registered entries after `entry`.
    static void runScreenOrder(QAction* entry, int order);
    void wireHandlers();
    void watchPageKeys(QWidget* w);
    void showAccountSetupCache();
    void showPageArea(QWidget* page);
    void guarded(const std::function<void()>& work);

    QList<Caption> captions;
    QHash<QWidget*, QString> pageCaptions; // the Afrikaans caption of every page
    QList<paysheet::GridBox> gridOrder; // by watched box
    QString clockCardText; // KLOKKAART as read
    bool periodDatesOpen = false;
    bool periodFiguresOpen = false; // "Wysig syfers reeds gepos" until the page changes
    int lastSetupPage = -1;
    bool shown = false;
    bool closed = false;
    bool commandRunning = false; // within guarded()
};

template <class W> W* TFormbstaat::captioned(W* widget, const QString& afrikaans, const QString& englishText)
{
    widget->setText(afrikaans);
    english([widget](const QString& t) { widget->setText(t); }, afrikaans, englishText);
    return widget;
}
