#pragma once
#include <QDialog>

#include "platform/table/client_dataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGrid;
class TDBNavigator;

// "Summary of period": the pay items' debit and credit over the data module's open tables, in
// the mode LedgerAccountType gives when the form is first shown (output::SummaryMode): the main
// summary the report options left in REKENING.DB, the summary of one employee at a time over
// the company's range of periods and employees, or the current period's summary of the
// paysheets. The pay run and the posting run SpeedButton1Click without showing the form (or
// output::summariseCurrentPeriod without creating it).
class TFormOpsom : public QDialog
{
  public:
    explicit TFormOpsom(QWidget* parent = nullptr);
    ~TFormOpsom() override;

    TDBGrid* DBGrid1;          // No, Description, Debit, Credit over REKENING.DB
    QLabel* Label1;            // "TOTALS"
    QLineEdit* Edit1;          // total debit
    QLineEdit* Edit2;          // total credit
    QLabel* DatesLabel;        // "DATES"
    QLabel* DateLabel;         // the span, at most 30 characters
    QLabel* NommerLabel;       // the employee's number
    QLabel* NaamLabel;         // the employee's name
    QPushButton* Button2;      // "Previous"
    QPushButton* Button1;      // "Next"
    QToolButton* SpeedButton1; // the current period's summary
    QToolButton* SpeedButton2; // print the main summary
    QToolButton* SpeedButton3; // print the employee summary
    TDBNavigator* DBNavigator1;
    QPushButton* BitBtn1; // "Done"
    // One row: the payroll's name for the reports.
    TClientDataSet CDS_StelselNaam;

    void FormCreate();
    void FormActivate();
    void FormClose();
    void SpeedButton1Click();
    void Wknopsom();
    void Button1Click();
    void Button2Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtn1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showTotals(double debit, double credit);
    bool activated = false;
};
