#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Bonus Berekening": the history total of one earning item's quantity over a range of periods
// written as the quantity of another earning line of the selected paysheet rows, with a tariff.
class TBonusBerekeningForm : public QDialog
{
  public:
    explicit TBonusBerekeningForm(QWidget* parent = nullptr);

    QComboBox* VanList;
    QComboBox* NaList;
    QLineEdit* TariefEdit;
    QComboBox* BWerknemer;
    QComboBox* EWerknemer;
    QComboBox* BWerkspan;
    QComboBox* EWerkspan;
    QComboBox* BPerList;
    QComboBox* EPerList;
    QPushButton* BitBtn2; // "Bereken"
    QPushButton* BitBtn1; // "Voltooi"

    void BitBtn2Click();
    void BitBtn1Click();
};
