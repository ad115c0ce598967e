#pragma once
#include <QDialog>

class QPushButton;
class TDBGrid;
class TDBLookupComboBox;
class TDBNavigator;

// "Contributions": pairs of pay items (the employer's and the employee's share of a fund) and the
// report of both shares per employee for the current paysheet. Opens the contributions table with
// the form and closes it with the form.
class TBydraeForm : public QDialog
{
  public:
    explicit TBydraeForm(QWidget* parent = nullptr);
    ~TBydraeForm() override;

    TDBGrid* Grid;
    TDBNavigator* Navigator;
    TDBLookupComboBox* EmployerLookup; // Werkgewer Rekening
    TDBLookupComboBox* EmployeeLookup; // Werknemer Rekening
    QPushButton* PrintButton;          // "Print Contribution Report"
    QPushButton* DoneButton;

    void PrintButtonClick();
};
