#pragma once
#include <functional>

#include <QDialog>
#include <QHash>
#include <QStringList>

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
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBLookupComboBox;
class TDBNavigator;
class TDataSource;
class TProgressBar;

// One row of a page of employee fields.
struct FieldRow
{
    enum Kind { Edit, ReadOnly, Choice, Memo, Date, Lookup };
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
    QPushButton* SpeedButton12;  // the help of the courses page
    QPlainTextEdit* CoursesHelp;
    QList<QWidget*> ConfidentialPages; // "Waarskuwings", "Aanprysings", "Nota's"
    QPushButton* SpeedButton14; // the notes of unacceptable behaviour printed
    QPushButton* SpeedButton15; // the notes of good behaviour printed
    QTabWidget* SetupPages;

    QMenuBar* MainMenu;
    QAction* Createanewpayfileforcurrentemployee1;
    QAction* Reappointcurrentemplyee1;
    QAction* Removeinactiveemployees1;
    QAction* RemoveCommas1;
    QAction* ClearIDNumbers1;
    QAction* Exit1;
    QList<QAction*> SortItems; // "Numeries", "Alfabeties", "SNumeries"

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
    void Removeinactiveemployees1Click();
    void Exit1Click() { close(); }
    void BitBtn1Click() { close(); }

    QString payrollFolder() const;
    // Where the SIC link leads, and how it is opened (the desktop's opener by default).
    std::function<QString()> industryCodesPage;
    std::function<void(const QString&)> openPage;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  public:
    void done(int result) override;

  private:
    void buildLayout();
    void buildTopStrip(QWidget* parent);
    void buildBottomStrip(QWidget* parent);
    void buildPages();
    void buildHrPages();
    void buildSetupPages();
    void buildMenus();
    QWidget* fieldPage(const QString& caption, const QList<FieldRow>& rows);
    QWidget* gridPage(QTabWidget* pages, const QString& caption, TDataSource* source, const QStringList& fields);
    void guarded(const std::function<void()>& work);
    void printNotes(bool unacceptable);

    std::function<bool()> confidentialAllowed;
    bool shown = false;
    bool closed = false;
};
