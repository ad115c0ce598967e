#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

// "Mannekrag Beplanning": the planned activities against the job titles and departments of the
// employees in service. Its five tables open when it becomes active and close when it closes.
class TTabbedBeplanDlg : public QDialog
{
  public:
    explicit TTabbedBeplanDlg(QWidget* parent = nullptr);
    ~TTabbedBeplanDlg() override;

    QTabWidget* PageControl1; // "Aktiwiteite", "Posbeskrywings", "Departemente"

    TDBGrid* ActivityGrid;
    TDBNavigator* ActivityNavigator;
    QLabel* PosLabel;  // "Posnaam"
    TDBLookupComboBox* PosBox;
    QLabel* DeptLabel; // "Departement"
    TDBLookupComboBox* DeptBox;
    QPushButton* SpeedButton1; // activities
    QLabel* HoursCaption;      // "Totale ure beplan"
    QLabel* HoursTotal;

    TDBGrid* PositionGrid;
    TDBNavigator* PositionNavigator;
    QPushButton* SpeedButton3; // job titles
    QLabel* PlannedCostCaption;     // "Totale Beplande Koste"
    QLabel* PlannedCostTotal;
    QLabel* PlannedMembersCaption;  // "Lede Beplan"
    QLabel* PlannedMembersTotal;
    QLabel* ActualCostCaption;      // "Totale Koste Indiens"
    QLabel* ActualCostTotal;
    QLabel* ActualMembersCaption;   // "Lede Indiens"
    QLabel* ActualMembersTotal;
    QPushButton* SpeedButton4; // no action

    TDBGrid* DepartmentGrid;
    TDBNavigator* DepartmentNavigator;
    QPushButton* SpeedButton5; // departments
    QLabel* DeptPlannedCaption; // "Totale Koste Beplan"
    QLabel* DeptPlannedTotal;
    QLabel* DeptActualCaption;  // "Totale Koste Indiens"
    QLabel* DeptActualTotal;
    QPushButton* SpeedButton2; // hidden, no action
    QPushButton* SpeedButton6; // hidden, no action

    QList<QPlainTextEdit*> helpMemos; // activities, job titles, departments
    QPushButton* OkButton;

    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void ToEng();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

  private:
    QWidget* activityPage();
    QWidget* positionPage();
    QWidget* departmentPage();
    void closeTables();
    bool opened = false;
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runManpowerPlanningDialog(QWidget* parent);
} // namespace employees
