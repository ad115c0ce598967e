#pragma once
#include <array>

#include <QDialog>
#include <QString>

#include "platform/table/client_dataset.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

// "Leave file": the leave rows of the paysheet's current employee, his leave totals, the range
// commands (summary, consolidation, reports), the deletes and the leave payout. The opener sets
// BStaatNommer (an employee number as text) before showing it, and hands over the run screen's
// print options record, which the payout's options dialog fills and the payout closes.
class TFormVerlof : public QDialog
{
  public:
    explicit TFormVerlof(TClientDataSet& printOptions, QWidget* parent = nullptr);
    ~TFormVerlof() override;

    QString BStaatNommer;

    QMenuBar* MainMenu;
    QAction* Recalc1;
    QMenu* Delete1;
    QAction* Leavedetailforcurrentemployee1;
    QAction* Emptyallleavedetailforallemployees1;
    QAction* PrintLeaveApplication1;

    TDBGrid* DBGrid1; // the leave rows
    QMenu* PopupMenu1;
    QAction* Redigeer2;
    TDBNavigator* DBNavigator1;
    TDBEdit* NommerEdit;
    TDBEdit* NaamEdit;
    TDBEdit* IncrementEdit; // "Normale verlof inkrement"
    TDBNavigator* IncrementNavigator; // post and cancel
    TDBNavigator* PaysheetNavigator;
    QLineEdit* Edit1; // "Search no :"
    QPushButton* CloseButton;

    QTabWidget* PageControl1;
    // "Consolidate Leave between dates + Summarised Reports between dates"
    QToolButton* SpeedButton43; // "Summarised leave totals"
    QPushButton* BitBtn2;       // "Consolidate"
    TDBDateEdit* StartDateEdit;
    TDBDateEdit* EndDateEdit;
    QToolButton* SpeedButton44; // "Summarise leave between dates "
    QPushButton* BitBtn38;      // never shown
    QPushButton* BitBtn40;      // never shown
    // "Leave Summary + Detailled Leave Report"
    QToolButton* SpeedButton46; // "Print Leave Summary Report"
    QComboBox* WorkgroupBox;    // "Per Workgroup"
    QCheckBox* PerWorkgroupCheck;
    TDBLookupComboBox* FromEmployee;
    TDBLookupComboBox* ToEmployee;
    QPushButton* BitBtn37; // "Leave Detail"
    // "MAIN SUMMARY"
    QToolButton* SpeedButton45; // "Recalc leave totals"
    // "Leave Payout"
    TDBEdit* AvailableEdit;
    TDBEdit* PeriodLeaveEdit;
    TDBEdit* PayoutLeaveEdit;
    QLineEdit* FactorEdit;
    QComboBox* AccountBox; // "Earning account number": entry i is earning line i + 4
    QPushButton* BitBtn4;  // "Leave payout"
    // The captions of the two pages of totals, the first page's then the third's.
    std::array<QLabel*, 14> TotalLabels{};

    // The work group of the summary report, one row while a report is made.
    TClientDataSet WorkgroupData;

    void FormCreate();
    void FormShow();
    void Edit1Change();
    void SpeedButton45Click();
    void Recalc1Click();
    void SpeedButton44Click();
    void BitBtn2Click();
    void BitBtn38Click();
    void BitBtn40Click();
    void SpeedButton43Click();
    void SpeedButton46Click();
    void BitBtn37Click();
    void PrintLeaveApplication1Click();
    void Leavedetailforcurrentemployee1Click();
    void Emptyallleavedetailforallemployees1Click();
    void Redigeer2Click();
    void BitBtn4Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* totalsPage(QWidget* parent, int labelOffset);
    void run(const std::function<void()>& work);
    TClientDataSet& printOptions;
    bool shown = false;
};
