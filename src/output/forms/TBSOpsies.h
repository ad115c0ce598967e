#pragma once
#include <QDialog>

#include "output/print_options.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TDBComboBox;
class TDBLookupComboBox;

// "Options": which paysheets a print or command takes part (the company's work-group and
// employee ranges, and optionally a range of pay groups) and the options of the pay statements.
// "Accept" fills the caller's options record; closing, by "Accept" or not, saves the settings,
// the period's dates and the ranges. exec() tells whether it was accepted: a caller runs nothing
// otherwise.
class TBSOpsies : public QDialog
{
  public:
    // `options`: the caller's options record, emptied and reopened here.
    explicit TBSOpsies(TClientDataSet& options, QWidget* parent = nullptr);

    TDBComboBox* FirstWorkGroup;
    TDBComboBox* LastWorkGroup;
    TDBLookupComboBox* FirstEmployee;
    TDBLookupComboBox* LastEmployee;
    QGroupBox* PeriodGroup;
    TDBLookupComboBox* PeriodBox;
    QGroupBox* PaySheetTypeGroup; // beyond reach of the user, loaded and written back all the same
    TDBComboBox* PaySheetType;
    QCheckBox* A5BalancesCheck;
    QLineEdit* SpacingEdit;
    QCheckBox* DirectPrintCheck; // likewise
    QCheckBox* SignatureCheck;   // "Delete signature on A4 payslip"
    QCheckBox* NetOnTopCheck;    // "Delete Net Earning on top - 2 Payslips/A4"
    QCheckBox* TaxUifCheck;      // "Do not show Tax+UIF JTD values", never visible
    QCheckBox* LeaveCheck;       // "Do not show avl leave"
    QCheckBox* UsePayGroupsCheck;
    QLineEdit* StartPayGroupEdit;
    QLineEdit* EndPayGroupEdit;
    QPushButton* AcceptButton;

    void UsePayGroupsClick();
    void AcceptClick();

    void done(int result) override;

  private:
    void setPayGroupBoxes(bool enabled);
    TClientDataSet& options;
    QString payrollFolder;
};
