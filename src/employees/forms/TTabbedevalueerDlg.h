#pragma once
#include <memory>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;
namespace employees {
class EvaluationTables;
}

// "Evaluering van Personeel": the name lists of projects and qualities, and per employee the
// weighted projects with their marks out of 10, typed or computed from the qualities, turned into
// the employee's percentage. Its own five tables lie in the session "Session1_1" in the open
// payroll's folder below ProgramFolder; they are open while the dialog exists.
class TTabbedevalueerDlg : public QDialog
{
  public:
    explicit TTabbedevalueerDlg(QWidget* parent = nullptr);
    ~TTabbedevalueerDlg() override;

    std::unique_ptr<employees::EvaluationTables> tables;

    QTabWidget* PageControl1; // "Opstelling", "Evaluering"

    TDBGrid* ProjectListGrid; // PROJLYS.DB
    TDBNavigator* ProjectListNavigator;
    TDBGrid* QualityListGrid; // EIENSLYS.DB
    TDBNavigator* QualityListNavigator;

    TDBGrid* EmployeeGrid;
    TDBNavigator* EmployeeNavigator;
    QLabel* ProjectsLabel; // "Projekte"
    TDBGrid* ProjectGrid;
    TDBNavigator* ProjectNavigator;
    TDBLookupComboBox* ProjectBox; // Projek from PROJLYS.DB
    QLabel* QualitiesLabel; // "Eienskappe"
    TDBGrid* QualityGrid;
    TDBNavigator* QualityNavigator;
    TDBLookupComboBox* QualityBox; // Eienskap from EIENSLYS.DB
    QPushButton* SpeedButton1; // the help
    QPushButton* SpeedButton2; // the marks
    QPushButton* BitBtn1;      // "Ontslag"
    QPlainTextEdit* HelpMemo;
    QPushButton* OkButton;

    void FormCreate();
    void FormDestroy();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void ToEng();

  private:
    QWidget* setupPage();
    QWidget* evaluationPage();
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runEvaluationDialog(QWidget* parent);
} // namespace employees
