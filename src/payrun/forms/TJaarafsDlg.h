#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// "Year End Procedure": the new name, "Proceed with Year End" and the list of files not in use.
// Always in English. Frees itself when it closes.
class TJaarafsDlg : public QDialog
{
  public:
    explicit TJaarafsDlg(QWidget* parent = nullptr);

    QLabel* Panel2; // the blinking banner
    QLabel* L1;
    QLabel* Label1;
    QLineEdit* Edit2; // the open payroll
    QLabel* Label5;
    QLabel* Label8;
    QLineEdit* Edit1; // the new name
    QLabel* Label4;
    QLabel* Label3;
    QPushButton* BitBtn1; // "Proceed with Year End"
    QLabel* Label2;
    QPlainTextEdit* Memo1; // the lines of "Foute.txt"
    QPushButton* CancelBtn;
    QTimer* Timer1;

    void FormCreate();
    void ToEng();
    void Timer1Timer();
    void BitBtn1Click();
    bool bannerRed() const { return red; } // red background with white text

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void paintBanner();
    bool red = false;
};
