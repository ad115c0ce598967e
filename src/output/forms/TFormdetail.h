#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TDBEdit;
class TDBGrid;
class TDBNavigator;

// The detailed report per employee and account over the span: the employees of the range, each
// with the accounts of the range, and the history rows of the span of the current pair. The work
// tables are filled again each time the form becomes active.
class TFormdetail : public QDialog
{
  public:
    explicit TFormdetail(QWidget* parent = nullptr);
    ~TFormdetail() override;

    QLabel* NameCaption; // "NAAM :"
    TDBEdit* NameBox;
    TDBNavigator* EmployeeNavigator;
    QLabel* PeriodCaption; // "PERIODE :"
    TDBEdit* FromDate;     // BPerDatum
    TDBEdit* ToDate;       // EPerDatum
    QLabel* AccountCaption; // "REKENING :"
    TDBEdit* AccountBox;
    TDBNavigator* AccountNavigator;
    TDBGrid* DBGrid1;
    QLineEdit* DebitTotal;
    QLineEdit* CreditTotal;
    QLineEdit* NetTotal;
    QLineEdit* QuantityTotal;
    QPushButton* TotalsButton;
    QPushButton* PrintButton;
    QPushButton* DoneButton;

    void FormActivate();
    void TotalsClick();
    void PrintClick();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    bool filledOnShow = false;
};
