#pragma once
#include <QByteArray>
#include <QDialog>
#include <QList>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

// The new-payroll wizard: seven pages (name, company, address, bank, logo, periods, password)
// shown one at a time; "Aanvaar" on the last page makes the payroll folder.
class TSkepDlg : public QDialog
{
  public:
    // `mainForm` closes the open payroll before the new one is made; null closes it without
    // a window. Show it modally.
    explicit TSkepDlg(TMainForm* mainForm, QWidget* parent = nullptr);

    int Step = 1; // the page shown, 1 to 7

    QList<QGroupBox*> Pages; // one per step
    // 1 "Loonstelsel"
    QLineEdit* Edit1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* MaxLengthLabel; // how long a name may be
    // 2 "Maatskappy"
    QLineEdit* MaatskappyNo;
    QLineEdit* LBSnommer;
    QLineEdit* WVFNommer;
    QLineEdit* Vraesteller;
    QComboBox* BelastingTabelle;
    QComboBox* Diplomatiek; // hidden
    // 3 "Adres"
    QLineEdit* Adreslyn1;
    QLineEdit* Adreslyn2;
    QLineEdit* Adreslyn3;
    QLineEdit* Adreslyn4;
    QLineEdit* Poskode;
    QLineEdit* Telefoon;
    QLineEdit* Faks;
    QLineEdit* Epos;
    QLineEdit* Webadres;
    // 4 "Bank"
    QComboBox* Bankier;
    QLineEdit* Banktak;
    QLineEdit* Bankrek;
    QLineEdit* Bankadres1;
    QLineEdit* Bankadres2;
    // 5 "Logo"
    QLabel* FirmaLogo;
    QPushButton* SpeedButton3; // "Browse Foto"
    QPushButton* SpeedButton4; // "Clear Foto"
    // 6 "Periodes"
    QComboBox* BetaalPeriode;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    // 7 "Wagwoord"
    QLineEdit* Wagwoord;
    QLineEdit* Edit2;
    QLineEdit* Edit3;

    QPushButton* BitBtn1; // "Terug"
    QPushButton* BitBtn2; // "Volgende"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QLabel* StatusLabel;

    // The picture shown in FirmaLogo, as read from its file; empty when none.
    QByteArray logo;

    void FormCreate();
    void BitBtn2Click();
    void BitBtn1Click();
    void OKBtnClick();
    void CancelBtnClick();
    // A character typed into the name; false when it is refused (not inserted).
    bool Edit1KeyPress(QChar key);
    void Edit1KeyUp();
    void SpeedButton3Click();
    void SpeedButton4Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showStep();
    TMainForm* mainForm;
    bool clearNameOnKeyUp = false;
};
