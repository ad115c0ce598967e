#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TDataSource;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

// "Toedelings" ("Costing"): the current period's earnings costed to projects and activities, the
// costing history with its totals over a span of periods, and the projects, activities and
// departments with their totals. The caller opens the company record, the periods, the paysheet,
// the employee table, the work groups and the departments; the form opens and closes the
// projects, activities, allocation lines and history itself.
class TFormToedeel : public QDialog
{
  public:
    TFormToedeel(const QString& payrollFolder, QWidget* parent = nullptr);
    ~TFormToedeel() override;

    QTabWidget* PageControl1;

    // "Arbeidtoedeling"
    TDBGrid* DBGrid1;            // the paysheet rows
    TDBNavigator* DBNavigator1;
    TDBGrid* DBGrid2;            // the current row's allocation lines
    TDBNavigator* DBNavigator2;
    QPushButton* BitBtn1;        // "Reset"
    QPushButton* BitBtn2;        // "Toedelings"
    QPushButton* BitBtn3;        // "Opdateer"
    QGroupBox* GroupBox1;        // " Spoed Indelings "
    QComboBox* ComboBox1;        // projects
    QComboBox* ComboBox2;        // activities
    QLineEdit* Edit1;            // quantity
    QPushButton* BitBtn4;        // "Verwerk"
    QGroupBox* GroupBox2;        // " Opsies "
    QList<QLabel*> OptionLabels; // "Periode" .. "Eind Werknemer"
    TDBEdit* DBEdit1;            // Periode
    TDBLookupComboBox* DBLookupComboBox1; // BWspan
    TDBLookupComboBox* DBLookupComboBox2; // EWspan
    TDBEdit* DBEdit2;            // BKlok
    TDBEdit* DBEdit3;            // EKlok
    TDBNavigator* DBNavigator3;  // post and cancel of the company record
    QCheckBox* CheckBox1;        // "Allocate only cash earnings"

    // "Toedeel Geskiedenis"
    TDBGrid* DBGrid3;
    TDBNavigator* DBNavigator4;
    QLabel* Label6;              // "Van Periode"
    TDBLookupComboBox* DBLookupComboBox3; // BPeriode
    QLabel* Label7;              // "Na Periode"
    TDBLookupComboBox* DBLookupComboBox4; // EPeriode
    QPushButton* BitBtn5;        // "Genereer Verslae"

    // "Projekte", "Aktiwiteite", "Departemente"
    TDBGrid* DBGrid4;
    TDBNavigator* DBNavigator5;
    QPushButton* BitBtn6;        // "Druk", no action
    TDBGrid* DBGrid5;
    TDBNavigator* DBNavigator6;
    QPushButton* BitBtn7;        // "Druk", no action
    TDBGrid* DBGrid6;
    TDBNavigator* DBNavigator7;
    QPushButton* BitBtn8;        // "Druk", no action

    QLabel* Label8;              // the note of the bottom panel
    QPushButton* BitBtn9;        // "Voltooi"

    void ToEng();
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  public:
    void done(int result) override;

  private:
    QWidget* costingPage();
    QWidget* historyPage();
    QWidget* listPage(TDBGrid*& grid, TDBNavigator*& navigator, QPushButton*& print, TDataSource* source,
                      const QStringList& fields, const QString& name);
    void closeTables();

    QString folder;
    bool opened = false;
};
