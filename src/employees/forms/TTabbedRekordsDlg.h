#pragma once
#include <QDialog>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBComboBox;
class TDBLookupComboBox;
class TDBNavigator;

// "Personeel Rekords": the employees with their utilisation, duties, courses, promotions and
// leave, over the data module's tables that the main window's command opened and holds still.
// Shows the page "Verlof" first; showing it releases the held controls, closing it closes the
// tables.
class TTabbedRekordsDlg : public QDialog
{
  public:
    explicit TTabbedRekordsDlg(QWidget* parent = nullptr);
    ~TTabbedRekordsDlg() override;

    QTabWidget* PageControl1; // "Werknemer", "Benutting", "Kursusse", "Bevorderings", "Verlof"
    QTabWidget* LeaveTabs;    // "Opsomming", "Detail", tabs at the bottom

    TDBGrid* EmployeeGrid;
    TDBNavigator* EmployeeNavigator;
    QPushButton* SpeedButton1; // utilisation
    QPushButton* BitBtn2;      // "Ontslag"

    TDBGrid* DutyGrid;
    TDBNavigator* DutyNavigator;
    QLabel* RoutineLabel;
    TDBComboBox* RoutineBox;        // Roetine
    QLabel* ActivityLabel;
    TDBLookupComboBox* ActivityBox; // Aktiwiteit in AKTIWIT.DB

    TDBGrid* CourseGrid;
    TDBNavigator* CourseNavigator;
    TDBGrid* PromotionGrid;
    TDBNavigator* PromotionNavigator;

    QLabel* SummaryHeading; // "VERLOF OPSOMMING"
    TDBGrid* SummaryGrid;
    TDBNavigator* SummaryNavigator;
    QLabel* BeginLabel;
    TDBEdit* BeginDateEdit; // BPerDatum
    QLabel* EndLabel;
    TDBEdit* EndDateEdit; // EPerDatum
    QMenu* BeginDateMenu; // "Begindatum is vandag se datum"
    QMenu* EndDateMenu;   // "Einddatum is vandag se datum"
    QPushButton* SpeedButton16; // "A"
    QPushButton* SpeedButton17; // "B"
    QPushButton* BitBtn1;       // "Verwyder geskiedenis tussen datums hieronder."
    QPushButton* StatementButton;   // "Verlofstaat"
    QPushButton* DetailButton;      // "Verlofdetail"
    QPushButton* ApplicationButton; // "Verlofaansoek", no action

    TDBGrid* LeaveGrid;
    TDBNavigator* LeaveNavigator;

    QList<QPlainTextEdit*> helpMemos; // employee, utilisation, courses, summary, detail
    TDBImage* Photo;
    QPushButton* DoneButton; // "&Voltooi"

    void SpeedButton1Click();
    void SpeedButton16Click();
    void SpeedButton17Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void StatementButtonClick();
    void DetailButtonClick();
    void BeginDateTodayClick();
    void EndDateTodayClick();
    // The caption becomes the current employee's name.
    void PageChange();
    void ToEng();

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

  private:
    QWidget* employeePage();
    QWidget* utilisationPage();
    QWidget* coursePage();
    QWidget* promotionPage();
    QWidget* leavePage();
    QWidget* summaryPage();
    QWidget* detailPage();
    void focusLeavePages();
    void closeTables();
    bool closed = false;
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runPersonnelRecordsDialog(QWidget* parent);
} // namespace employees
