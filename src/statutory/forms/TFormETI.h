#pragma once
#include <functional>

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QUrl;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TFormdata;
namespace statutory::eti {
enum class Regime;
}

// "ETI Monthly distribution": the monthly ETI over the data module's tables, which the "Monthly
// ETI" command opens before showing it and closes after.
class TFormETI : public QDialog
{
  public:
    explicit TFormETI(QWidget* parent = nullptr);

    // The desktop's opener for the help file; tests stand in for it.
    std::function<bool(const QUrl&)> openUrl;

    QPushButton* Button15; // "Disable ETI for workers with no ID"
    QPushButton* BitBtn2;  // "Prepare ETI data"
    QPushButton* BitBtn7;  // "Process ETI from Mar 2022"
    TDBNavigator* DBNavigator1;
    TDBEdit* NumberEdit;
    TDBEdit* NameEdit;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QPushButton* BitBtn1; // "Help file", hidden
    QPushButton* Button2; // "Ignore Working Hrs", hidden
    QPushButton* BitBtn4; // "Reset", hidden
    QMenuBar* MainMenu1;  // invisible
    QMenu* PopupMenu1;    // the start-date commands; no control offers it

    QTabWidget* PageControl1;
    QWidget* ProcedurePage;
    QWidget* AccountPage;
    QWidget* PeriodsPage;
    QWidget* EmployeesPage;
    QWidget* PerPeriodPage; // hidden
    QWidget* PersonalPage;
    QWidget* PaysheetPage; // hidden
    QWidget* SummaryPage;
    QWidget* PostPage;
    QWidget* ReportPage;
    QWidget* NoticePage;

    TDBGrid* AccountGrid;
    TDBGrid* PeriodGrid;
    TDBGrid* EmployeeGrid;
    TDBGrid* PeriodRowGrid;
    TDBGrid* PersonalEmployees;
    TDBGrid* PersonalMonths;
    TDBGrid* PaysheetGrid;
    TDBGrid* PaysheetMonths;
    TDBGrid* SummaryGrid;

    QPushButton* BitBtn12; // "RESET"
    QPushButton* BitBtn6;  // "COPY"
    QComboBox* FromBox;
    QComboBox* ToBox;
    QPushButton* Button4; // "Calc EMonth", disabled
    QPushButton* Button7; // invisible
    QPushButton* BitBtn5; // "Summarize"
    QPushButton* Button1; // "CALC2"
    QLineEdit* PostedTotal;
    QLineEdit* CalculatedTotal;
    QLineEdit* DifferenceTotal;
    QLineEdit* CheckPosted;
    QLineEdit* CheckCalculated;

    // The switches of earlier years (page "Procedure") and the regimes they enable.
    QPushButton* Button13; // "PREVIOUS YEAR 2021- PROCESS ETI"
    QPushButton* Button12; // "THREE YEARS AGO - Enable ETI limit R6000"
    QPushButton* Button11; // "TWO YEARS AGO -Enable Covid Relief ETI"
    QPushButton* Button10; // "PREVIOUS YEAR - Enable  Emergency Covid"
    QPushButton* BitBtn13; // "Process ETI "
    QPushButton* Button8;  // "ETI Calc R6000 Limit"
    QPushButton* Button6;  // Covid relief April to July 2020
    QPushButton* Button9;  // Covid relief August to November 2021

    // "ETI Corrections / ETI Update" (page "ETI Corrections and POST ETI").
    QLineEdit* Edit3; // from month
    QLineEdit* Edit4; // to month
    QLineEdit* Edit5; // from employee
    QLineEdit* Edit6; // to employee
    QRadioButton* RadioButton1; // "New month ETI Update"
    QRadioButton* RadioButton2; // "Correction on ETI"
    QPushButton* BitBtn3;
    QWidget* Panel6; // hidden, never shown
    QComboBox* ComboBox2;
    QPushButton* BitBtn14; // "Post ETI"

    // Page "Report": the month report, its print, its CSV file and the data query workbook.
    QComboBox* ComboBox1;  // "1".."12", empty at start
    QPushButton* BitBtn9;  // "GENERATE REPORT"
    QPushButton* Button3;  // "Generate Report without preparing", disabled at start
    QPushButton* BitBtn8;  // "PRINT REPORT"
    QPushButton* Button5;  // "Export to CSV"
    QPushButton* Button14; // "ETI Query Report"
    TDBGrid* DBGrid15;
    QMenu* PopupMenu2; // "EnableReport", "DisableReport"
    QPlainTextEdit* Memo3;
    QProgressBar* ProgressBar2; // shown only while the workbook is written

    void FormShow();
    void Button15Click();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn12Click();
    void BitBtn6Click();
    void Button4Click();
    void BitBtn5Click();
    void Button1Click();
    void Button2Click();
    void BitBtn1Click();
    void MakeStartDatetheFirstEMploymentDate1Click();
    void MakeStartDatetheLastEmploymentDate1Click();
    void MakeStartDatetheFirstEmploymentDateafter1Oct20131Click();
    void BitBtn7Click();
    void BitBtn13Click();
    void Button8Click();
    void Button6Click();
    void Button9Click();
    void Button13Click();
    void Button12Click();
    void Button11Click();
    void Button10Click();
    void BitBtn3Click();
    void BitBtn14Click();
    void BitBtn9Click();
    void Button3Click();
    void BitBtn8Click();
    void Button5Click();
    void Button14Click();
    void EnableReport1Click();
    void DisableReport1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TFormdata& d;
    void buildReportPage();
    // The month report of ComboBox1 built; its notes added to Memo3.
    void buildReport();
    // "Prepare ETI data" with its questions; false when the first was declined.
    bool prepare();
    bool shown = false;
    // "Create new working tables" after its question; false when answered No.
    bool createTables();
    // Runs `work` with the bar and caption shown, hidden again however it ends.
    void withProgress(const std::function<void()>& work);
    void step(const QString& caption, int position, int maximum);
    void runRegime(statutory::eti::Regime regime, const QString& question, bool covid);
    // Table_ETI and the paysheets read afresh.
    void reopenPaysheetMonths();
};
