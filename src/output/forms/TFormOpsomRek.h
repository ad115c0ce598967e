#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class TClientDataSet;
class TDBEdit;
class TDBGrid;

// "Opsomming per rekening": the employees of the range with the amount of one account over the
// span, as the summary per account left them in the employee records, its heading and total.
class TFormOpsomRek : public QDialog
{
  public:
    // `heading`: the record holding Rekopskrif; it is deleted when the form closes.
    explicit TFormOpsomRek(TClientDataSet& heading, QWidget* parent = nullptr);

    TDBGrid* DBGrid1;
    TDBEdit* FirstPeriod; // BPeriode
    TDBEdit* LastPeriod;  // EPeriode
    TDBEdit* FirstEmployee;
    TDBEdit* LastEmployee;
    TDBEdit* Account; // BRek
    QLabel* HeadingLabel;
    QLabel* TotalCaption; // "Totaal :"
    QLabel* Label1;       // the total
    QPushButton* PrintButton;
    QPushButton* DoneButton; // "&Uitgang"

    void PrintClick();

  protected:
    void done(int result) override;

  private:
    void dropHeading();
    TClientDataSet& heading;
};
