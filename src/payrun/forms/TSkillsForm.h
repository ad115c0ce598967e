#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The skills levy dialog: which earning items make up the leviable amount, and the percentage,
// in "skills.ini" of the payroll. Whichever button closes it, the choices are saved when it goes.
class TSkillsForm : public QDialog
{
  public:
    explicit TSkillsForm(QWidget* parent = nullptr);
    ~TSkillsForm() override;

    QLabel* Label1;         // "Merk alle rekeninge wat van toepassing is:"
    QLabel* Label2;         // "Rekening"
    QListWidget* CheckListBox1; // the earning items 1 to 10, checkable
    QLabel* Label3;         // "Persentasie:"
    QLineEdit* Edit1;
    QPushButton* BitBtn1; // "Gaan Voort"
    QPushButton* BitBtn2; // "Kanselleer"

    void FormCreate();
    void FormDestroy();
    void BitBtn1Click();
    void BitBtn2Click();
    void LoadSdlSettings();
    void SaveSdlSettings();

  private:
    QString folder; // of the pay-item table
};
