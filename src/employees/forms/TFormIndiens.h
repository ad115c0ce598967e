#pragma once
#include <functional>

#include <QDialog>
#include <QHash>
#include <QStringList>

#include "platform/table/client_dataset.h"

class BiometricPage;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;
class TDBComboBox;
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBLookupComboBox;
class TDBNavigator;
class TDataSource;
class TProgressBar;
namespace employees {
struct RenumberView;
enum class ForAllTool;
enum class EmployeeExport;
}

// One row of a page of employee fields.
struct FieldRow
{
    enum Kind { Edit, ReadOnly, Choice, Memo, Date, Lookup, Logical };
    FieldRow(const char* field, const char* caption, Kind kind = Edit, QStringList items = {},
             TDataSource* list = nullptr, const char* listKey = "")
        : field(QString::fromUtf8(field)), caption(QString::fromUtf8(caption)), kind(kind), items(std::move(items)),
          list(list), listKey(QString::fromUtf8(listKey))
    {
    }
    QString field;
    QString caption;
    Kind kind = Edit;
    QStringList items;              // Choice: the values offered
    TDataSource* list = nullptr;    // Lookup: the rows offered
    QString listKey;                // Lookup: their field stored
};

// "VELDER LONE - EMPLOYEE INFORMATION": the employee master screen over the data module's
// employee table and the tables beside it, which its caller opens and closes.
class TFormIndiens : public QDialog
{
  public:
    // `mayReadConfidential` says whether the user's level may see the warnings, commendations
    // and confidential notes.
    explicit TFormIndiens(std::function<bool()> mayReadConfidential = {}, QWidget* parent = nullptr);
    ~TFormIndiens() override;

    // Top strip
    TDBNavigator* NavigatorBack;  // first, previous
    TDBEdit* NommerEdit;          // read-only, silver
    TDBEdit* NaamEdit;            // "Van & voorletters", read-only, silver
    TDBNavigator* NavigatorOn;    // next, last, save, cancel
    QLabel* StelselLabel;         // the open payroll's folder
    QCheckBox* CheckBox1;         // "Show only active employee's"

    // Bottom strip
    TDBEdit* IDGeboreEdit; // the identity warning of the current row
    TProgressBar* ProgressBar1;
    QLabel* StatusLabel1;
    QLabel* StatusLabel2;
    QPushButton* BitBtn1; // exit

    QTabWidget* PageControl1;
    QWidget* NameListPage;
    TDBGrid* NameGrid;
    QLineEdit* Edit6; // "Search ID", exact
    QPushButton* Button2; // "Find duplicate IDno's"
    QWidget* PersonalPage;
    QLineEdit* Edit1; // "Search ID", contains
    QPushButton* BitBtn11; // "Find duplicate IDno's"
    TDBImage* FotoKlein;
    QWidget* AppointmentPage;
    TDBLookupComboBox* b2; // position
    QWidget* ServicePage;
    QWidget* Irp5Page;
    QPushButton* SpeedButton8; // "Create Paysheets for IRP5 purposes"
    QLabel* Label4;            // the SIC link
    QWidget* BankPage;
    QPushButton* BitBtn12; // "Find duplicate banking details"
    QWidget* EquityPage;
    QTabWidget* HrPages;       // "Promotions Warnings Training etc"
    BiometricPage* Biometric; // the fingerprints
    QPushButton* SpeedButton12;  // the help of the courses page
    QPlainTextEdit* CoursesHelp;
    QList<QWidget*> ConfidentialPages; // "Waarskuwings", "Aanprysings", "Nota's"
    QPushButton* SpeedButton14; // the notes of unacceptable behaviour printed
    QPushButton* SpeedButton15; // the notes of good behaviour printed
    QTabWidget* SetupPages;

    QPushButton* DismissalButton; // the dismissal, kept hidden
    QPushButton* IncreaseButton;  // "Increase calculation", kept hidden
    TDBEdit* AktiefEdit;          // the state of employment, read-only
    TDBComboBox* AktiefChoice;    // the same, editable, shown through "Edit"
    QList<TDBComboBox*> EquityChoices; // the seven logicals of the equity page
    QWidget* InfoPanel;           // the import/export information of the data tools
    QPushButton* Button1;         // closes it
    QTimer* Timer1;               // the identity warning's blink

    QMenuBar* MainMenu;
    QAction* Adanemployee1;
    QAction* Removeanemployee1;
    QAction* N1;
    QAction* Testifblacklisted1;
    QAction* Renumbercurrentemployee1;
    QAction* Createanewpayfileforcurrentemployee1;
    QAction* Reappointcurrentemplyee1;
    QAction* Renumberall1;
    QAction* Removeinactiveemployees1;
    QAction* RemoveCommas1;
    QAction* ClearIDNumbers1;
    QAction* Equity1;
    QAction* Zoom1;
    QAction* C11;
    QAction* AvailableEmployeeNumbers1;
    QAction* Exit1;
    QList<QAction*> SortItems;   // "Numeries", "Alfabeties", "SNumeries"
    QList<QAction*> ReportItems; // "Profile", "Tariff", "Tariffs inactive included", "Start and Dismissal-Summary"
    QList<QAction*> ScaleItems;  // "Increase", "Decrease"
    QMenu* NumberPopup;
    QMenu* NamePopup;
    QMenu* StatusPopup; // "Edit", "Remove Commas "
    QMenu* EquityPopup; // "edit", "protect"

    // The data tools (TFormIndiensTools.cpp).
    QList<QAction*> ToolItems;
    QPlainTextEdit* InfoText = nullptr; // "Import/Export Format" on the information panel
    QPushButton* CountryCodesButton = nullptr;
    void runForAllTool(employees::ForAllTool tool);
    void ConsolidateClick();
    void FormatClick();
    void ExportClick(employees::EmployeeExport which);
    void CountryCodesClick();

    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormClose();

    void CheckBox1Click();
    void Edit6Change();
    void Edit1Change();
    void Button2Click();
    void BitBtn11Click() { Button2Click(); }
    void BitBtn12Click();
    void ClearIDNumbers1Click();
    void RemoveCommas1Click();
    void b2CloseUp();
    void Label4Click();
    void SpeedButton12Click();
    void SpeedButton14Click();
    void SpeedButton15Click();
    void Createanewpayfileforcurrentemployee1Click();
    void BitBtn9Click();
    void SpeedButton8Click();
    void BitBtn5Click();
    void Reappointcurrentemplyee1Click();
    void DismissalButtonClick();
    void IncreaseButtonClick();
    void Removeinactiveemployees1Click();
    void BitBtn6Click(); // renumber all
    void BitBtn7Click(); // renumber the current employee
    void Adanemployee1Click();
    void Removeanemployee1Click();
    void N1Click();
    void Testifblacklisted1Click();
    void Renumbercurrentemployee1Click();
    void Zoom1Click();
    void C11Click();
    void AvailableEmployeeNumbers1Click();
    void a1Click();
    void a4Click();
    void Edit3Click();
    void MenuItem1Click();
    void RemoveCommas2Click();
    void Otherinfo1Click();
    void Otherinfo2Click();
    void edit4Click();
    void protect1Click();
    void Button1Click();
    void Timer1Timer();
    void SetEnglishCaptions();
    // A key in an edit of the form: the focus or the employee moves as the key map says.
    bool fieldKeyPress(QObject* edit, int key);
    // The edit of an employee field gets the focus, its page brought to the front.
    void focusField(const QString& field);
    void Exit1Click() { close(); }
    void BitBtn1Click() { close(); }

    // The employee lists and printouts and the equity statistics (TFormIndiensReports.cpp).
    TClientDataSet CDS_Tarrif1;
    TClientDataSet CDS_StartDis;
    TClientDataSet CDS_OccupatCat;
    TClientDataSet CDS_OccupatCatT;
    QPushButton* i3 = nullptr;            // "Druk bylae van almal"
    QPushButton* i4 = nullptr;            // "Druk bylae van huidige persoon"
    QPushButton* SpeedButton13 = nullptr; // "Uitdruk van almal"
    QPushButton* SpeedButton11 = nullptr; // "Uitdruk van huidige persoon"
    QList<QAction*> EquityItems;          // the commands of "E&quity", in menu order
    void ariff1Click();
    void ariffsinactiveincluded1Click();
    void Profile1Click();
    void StartandDismisal1Click();
    void i3Click();
    void i4Click();
    void SpeedButton13Click();
    void SpeedButton11Click();
    void OccupationalCategoriesincludingdisabilities1Click();
    void OccupationalCategorieswithdisabilitiesonly1Click();
    void OccupationalLevelsincludingdisabilities1Click();
    void OccupationalLevelswithdisabilitiesonly1Click();
    void Operational1Click();
    void Suppotive1Click();
    void Recruitsincludingdisabilities1Click();
    void Recruitswithdisabilitiesonly1Click();
    void Promotedincludingdisabilities1Click();
    void Promotedwithdisabilitiesonly1Click();
    void Terminatedincludingdisabilities1Click();
    void Terminatedwithdisabilitiesonly1Click();
    void All1Click();
    void Disabilitiesonly1Click();
    void CategoriesAll1Click();
    void Categoriesdisabilitiesonly1Click();
    void LevelsAll1Click();
    void Levelsdisabilitiesonly1Click();

    QString payrollFolder() const;
    // Where the SIC link leads, and how it is opened (the desktop's opener by default).
    std::function<QString()> industryCodesPage;
    std::function<void(const QString&)> openPage;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  public:
    void done(int result) override;

  private:
    employees::RenumberView renumberView();
    void buildLayout();
    void buildTopStrip(QWidget* parent);
    void buildBottomStrip(QWidget* parent);
    void buildPages();
    void buildHrPages();
    void buildSetupPages();
    void buildMenus();
    void buildPopups();
    void buildDataTools();
    QAction* toolItem(QMenu* menu, QAction* before, const QString& caption, const std::function<void()>& handler);
    QAction* menuItem(QMenu* menu, const QString& caption, const std::function<void()>& handler);
    void setEquityEditable(bool editable);
    QLabel* note(QWidget* parent, const QString& afrikaans, const QString& englishText);
    void captionPage(QTabWidget* pages, QWidget* page, const QString& afrikaans, const QString& englishText);
    void captionColumn(QWidget* page, int column, const QString& afrikaans, const QString& englishText);
    // A text the English captions replace: shown in Afrikaans now, in English on SetEnglishCaptions.
    void english(std::function<void(const QString&)> set, const QString& afrikaans, const QString& text);
    struct Caption
    {
        std::function<void(const QString&)> set;
        QString english;
    };
    QList<Caption> captions;
    bool blinkOn = false;
    QWidget* fieldPage(const QString& caption, const QList<FieldRow>& rows);
    QWidget* gridPage(QTabWidget* pages, const QString& caption, TDataSource* source, const QStringList& fields);
    void guarded(const std::function<void()>& work);
    void buildReports();
    void buildEquityMenu(QMenu* menu);
    void runEquity(int command);
    void printNotes(bool unacceptable);

    std::function<bool()> confidentialAllowed;
    bool shown = false;
    bool closed = false;
};
