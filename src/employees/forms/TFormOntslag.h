#pragma once
#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class TDBEdit;
class TDBImage;

// "Ontslag": dismisses the employee the data module's employee table stands on (on the run
// screen the current paysheet row's). Its captions stay as they are in either language; it has
// no working close box and is left through its two buttons.
class TFormOntslag : public QDialog
{
  public:
    explicit TFormOntslag(QWidget* parent = nullptr);

    TDBEdit* NommerEdit; // bold purple
    TDBEdit* NaamEdit;   // "Van & voorletters", bold purple
    TDBImage* FotoKlein;
    TDBEdit* DiensstatusEdit;    // the current status, read-only, silver
    QComboBox* UifReasonBox;     // "Nuwe diensstatus vir elektroniese WVF deklarasie"
    QComboBox* EquityReasonBox;  // "Equity dismissal reason"
    QDateEdit* DateTimePicker1;  // "Ontslag datum"
    QLabel* NoticeLabel;         // red
    QPushButton* OntslaanButton; // "&Ontslaan"
    QPushButton* UitgangButton;  // "Uitgang sonder ontslag"

    void OntslaanButtonClick();
    void UitgangButtonClick();

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool leaving = false;
};

namespace employees {
// Creates the dialog over `parent`, shows it modally and frees it.
void runDismissal(QWidget* parent);
} // namespace employees
