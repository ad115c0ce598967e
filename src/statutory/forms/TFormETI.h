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
class QTabWidget;
class QUrl;
class TDBEdit;
class TDBGrid;
class TDBNavigator;
class TFormdata;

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

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TFormdata& d;
    bool shown = false;
    // "Create new working tables" after its question; false when answered No.
    bool createTables();
    // Runs `work` with the bar and caption shown, hidden again however it ends.
    void withProgress(const std::function<void()>& work);
    void step(const QString& caption, int position, int maximum);
};
