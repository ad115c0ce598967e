#pragma once
#include <QDialog>

class QLabel;
class QFrame;
class QProgressBar;
class QPushButton;

// "Export To Excel": the paysheet history and the summary of earnings as workbooks, written
// into the payroll folder and shown in the spreadsheet program.
class TFormExcelExport : public QDialog
{
  public:
    explicit TFormExcelExport(QWidget* parent = nullptr);

    QPushButton* Button1; // "Export Paysheet HIstory"
    QPushButton* Button3; // "Summary of Earnings"
    QFrame* Panel1;       // shown while an export runs
    QLabel* Label1;
    QProgressBar* ProgressBar1;

    void Button1Click();
    void Button3Click();

    // Kept when the dialog is made.
    QString ExportCompanyName;
    QString ExportPayrollName;

  private:
    template <typename Fn> void run(Fn exportFn);
};
