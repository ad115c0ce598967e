#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TClientDataSet;
class TDBDateEdit;

// The summary report's choices: the company's date range or all dates, one work group or all.
// OK summarises the totals, previews the report and closes the dialog.
class TFormLeaveOptions : public QDialog
{
  public:
    // `workgroup`: the leave file's one-row work-group dataset.
    explicit TFormLeaveOptions(TClientDataSet& workgroup, QWidget* parent = nullptr);

    TDBDateEdit* StartDateEdit;
    TDBDateEdit* EndDateEdit;
    QComboBox* WorkgroupBox;
    QCheckBox* AllWorkgroupsCheck; // "Print all Workgroups"
    QCheckBox* AllDatesCheck;      // "Print for all Dates"
    QPushButton* BitBtn1;          // OK
    QPushButton* BitBtn2;          // Cancel

    void BitBtn1Click();

  private:
    TClientDataSet& workgroup;
};
