#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// "Herdruk Betaalstate": the stored text pay sheets ("*.bbs") of the payroll folder, one shown at
// a time, printed again whole or in part through the print command beside the program.
class THerdrukForm : public QDialog
{
  public:
    THerdrukForm(const QString& payrollFolder, const QString& dataFolder, bool english, QWidget* parent = nullptr);

    QLabel* Label1;          // "Beskikbare betaalstaat geskiedenis"
    QComboBox* BSList;       // the stored names
    QPlainTextEdit* View;    // the chosen sheet, no word wrap
    QPlainTextEdit* Temp;    // hidden
    QPushButton* BitBtn1;    // "Druk alle betaalstate"
    QPushButton* BitBtn3;    // "Druk geselekteerde betaalstate"
    QPushButton* BitBtn2;    // "Voltooi"

    void FormCreate();
    void BSListChange();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void ToEng();

  private:
    QString payrollFolder;
    QString dataFolder;
    bool english;
};
