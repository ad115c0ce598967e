#pragma once
#include <memory>

#include <QDialog>

#include "platform/table/dataset.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;
class TDBNavigator;
namespace paysheet {
class OutsideBatch;
struct OutsideFilter;
}

// "External transactions": batches of debt transactions per deduction item, captured outside the
// pay envelope and posted into the debt ledger and the paysheet balances.
class TBuiteBondelForm : public QDialog
{
  public:
    explicit TBuiteBondelForm(QWidget* parent = nullptr);
    ~TBuiteBondelForm() override;

    TDBNavigator* ItemNavigator;
    TDBGrid* ItemGrid;
    TDBNavigator* LineNavigator;
    TDBGrid* LineGrid;
    QLabel* FilterNote;
    QCheckBox* WerkspanCheck;
    QComboBox* WerkspanBox;
    QCheckBox* BetaalGrpCheck;
    QLineEdit* BetaalGrpEdit;
    QCheckBox* GeslagCheck;
    QComboBox* GeslagBox;
    QCheckBox* PosnaamCheck;
    QComboBox* PosnaamBox;
    QCheckBox* BetaalCheck;
    QComboBox* BetaalBox;
    QPushButton* BitBtn2; // "Add names"
    QPushButton* BitBtn4; // "with balances"
    QPushButton* BitBtn1; // "Post to account"
    QPushButton* BitBtn3; // "Vee bondel uit"
    QPushButton* VoltooiButton;

    paysheet::OutsideBatch& batch() { return *work; }

    void FilterChange();
    void BitBtn2Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void VoltooiButtonClick();

  private:
    paysheet::OutsideFilter panelFilter() const;
    void addNames(bool withBalances);

    std::unique_ptr<paysheet::OutsideBatch> work;
    TDataSource linesSource;
};
