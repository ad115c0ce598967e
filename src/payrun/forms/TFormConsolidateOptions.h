#pragma once
#include <QDialog>

class QPushButton;
class TDBDateEdit;
class TDBLookupComboBox;

// The consolidation's choices over the company record: the date range and the employee range.
// OK asks and consolidates (or not) and closes the dialog either way.
class TFormConsolidateOptions : public QDialog
{
  public:
    explicit TFormConsolidateOptions(QWidget* parent = nullptr);

    TDBDateEdit* StartDateEdit;
    TDBDateEdit* EndDateEdit;
    TDBLookupComboBox* FromEmployee; // "From Empolyee"
    TDBLookupComboBox* ToEmployee;
    QPushButton* BitBtn1; // OK
    QPushButton* BitBtn2; // Cancel

    void BitBtn1Click();
};
