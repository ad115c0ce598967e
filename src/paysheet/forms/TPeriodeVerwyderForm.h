#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TProgressBar;

// "Verwyder 'n periode": removes what the posting of one pay period left behind in the payroll
// folder, in the groups ticked.
class TPeriodeVerwyderForm : public QDialog
{
  public:
    TPeriodeVerwyderForm(const QString& payrollFolder, QWidget* parent = nullptr);

    QLabel* Label1; // "Selekteer die periode wat verwyder moet word"
    QComboBox* PeriodeCombo;
    QCheckBox* TransaksiesCheck;
    QCheckBox* GeskiedenisCheck;
    QCheckBox* VerlofCheck;
    TProgressBar* Progress;
    QPushButton* BitBtn1; // "Aanvaar"
    QPushButton* BitBtn2; // "Kanselleer"

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();

  private:
    QString folder;
};
