#pragma once
#include <memory>

#include <QDialog>

#include "platform/table/dataset.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class TDBLookupComboBox;
namespace paysheet {
class LedgerConsolidation;
}

// "Konsolideer/Verwyder Transaksies": removes, or consolidates into one entry, the ledger entries
// of a range of pay items and employees, optionally only those up to a date.
class TSkuldUitwisForm : public QDialog
{
  public:
    explicit TSkuldUitwisForm(QWidget* parent = nullptr);
    ~TSkuldUitwisForm() override;

    TDBLookupComboBox* BRekeningEdit;
    TDBLookupComboBox* ERekeningEdit;
    TDBLookupComboBox* BWerknemer;
    TDBLookupComboBox* EWerknemer;
    QRadioButton* VerwyderRadio;   // "Verwyder Transaksies"
    QRadioButton* KonsolideerRadio; // "Konsolideer Transaksies"
    QCheckBox* DatumCheck;          // "Tot op datum"
    QDateEdit* DatumPicker;
    QPushButton* GaanVoortButton;
    QPushButton* KanselleerButton;

    void DatumCheckClick();
    void GaanVoortButtonClick();

  private:
    std::unique_ptr<paysheet::LedgerConsolidation> work;
    TDataSource choicesSource;
};
