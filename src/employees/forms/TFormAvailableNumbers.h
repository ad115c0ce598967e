#pragma once
#include <QDialog>

#include "platform/table/client_dataset.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "Available Employee Numbers": prints the lowest employee numbers no record uses. While shown the
// data module's employee table is on "SNumeries"; afterwards it is back on "Numeries".
class TFormAvailableNumbers : public QDialog
{
  public:
    explicit TFormAvailableNumbers(QWidget* parent = nullptr);
    ~TFormAvailableNumbers() override;

    QLabel* Label1;      // "Number of available numbers to print"
    QLineEdit* Edit1;
    QPushButton* BitBtn1; // "Print": the dialog closes after it has run
    QPushButton* BitBtn2; // Cancel

    TClientDataSet CDS_AvailNr;

    void BitBtn1Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
