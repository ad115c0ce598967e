#pragma once
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TProgressBar;

// "Tarief Aanpassing": raises the hourly tariffs by a percentage, for the current employee or
// for all, on the side IncreaseOnPaysheet names, which its opener sets. Each "Verwerk" raises
// again on the result of the last.
class TVerhoging : public QDialog
{
  public:
    explicit TVerhoging(QWidget* parent = nullptr);

    QGroupBox* RadioGroup1;     // " Werknemers "
    QRadioButton* HuidigeRadio; // "Bereken vir huidige werknemer", chosen
    QRadioButton* AlmalRadio;   // "Bereken vir almal"
    QLabel* Label1;             // "Persentasie verhoging"
    QLineEdit* Edit1;           // "10"
    TProgressBar* ProgressBar1; // hidden while idle
    QPushButton* VerwerkButton; // "Verwerk"
    QPushButton* TerugButton;   // "Terug"

    void VerwerkButtonClick();
    void TerugButtonClick() { accept(); }
    void ToEng();
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it; IncreaseOnPaysheet as the
// caller set it.
void runTariffAdjustment(QWidget* parent);
// The employee form's "Increase calculation": IncreaseOnPaysheet cleared, then the dialog.
void runTariffAdjustmentFromEmployeeForm(QWidget* parent);
// The quick-entry screen's "increase tariff1 - percentage wise": the paysheet on "Numeries",
// IncreaseOnPaysheet set, then the dialog.
void runTariffAdjustmentFromQuickEntry(QWidget* parent);
} // namespace employees
