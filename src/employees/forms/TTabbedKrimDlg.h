#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TDBGrid;
class TDBImage;
class TDBMemo;
class TDBNavigator;

// "VERTROULIKE INLIGTING TOV WERKNEMERS": per employee the warnings, the commendations and the
// dated notes of poor and good performance, over the data module's AANSTEL.DB and its details
// WAARSKU.DB, AANPRYS.DB and PERSOPM.DB. Showing it opens the four tables, closing closes them.
class TTabbedKrimDlg : public QDialog
{
  public:
    explicit TTabbedKrimDlg(QWidget* parent = nullptr);
    ~TTabbedKrimDlg() override;

    QTabWidget* PageControl1; // "Werknemers", "Waarskuwings", "Aanprysings", "Debiete/Krediete"

    TDBGrid* EmployeeGrid;
    TDBNavigator* EmployeeNavigator;
    QPushButton* HelpButton;
    QPlainTextEdit* HelpNote;
    QPushButton* BitBtn1; // "Ontslag"

    TDBGrid* WarningGrid;
    TDBNavigator* WarningNavigator;
    QLabel* OffenceLabel; // "Oortreding"
    TDBMemo* OffenceMemo;
    QLabel* StepsLabel; // "Dissiplinêre Stappe "
    TDBMemo* StepsMemo;
    QPushButton* PrintCurrentButton; // "Uitdruk van huidige persoon"
    QPushButton* PrintAllButton;     // "Uitdruk van almal"

    TDBGrid* RewardGrid;
    TDBNavigator* RewardNavigator;
    QLabel* RewardLabel;
    TDBMemo* RewardMemo;

    TDBGrid* NoteGrid;
    TDBNavigator* NoteNavigator;
    QLabel* DebitLabel;
    TDBMemo* DebitMemo;
    QLabel* CreditLabel;
    TDBMemo* CreditMemo;
    QPushButton* SpeedButton2; // the poor-performance notes
    QPushButton* SpeedButton3; // the good-performance notes

    TDBImage* Photo;
    QPushButton* OkButton;

    void BitBtn1Click();
    void PrintCurrentButtonClick();
    void PrintAllButtonClick();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void ToEng();

  protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

  private:
    QWidget* employeePage();
    QWidget* warningPage();
    QWidget* rewardPage();
    QWidget* notePage();
    void closeTables();
    bool opened = false;
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runConfidentialDialog(QWidget* parent);
} // namespace employees
