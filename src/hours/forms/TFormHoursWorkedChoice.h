#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TFormdata;

// "Select Accounts": which earning lines, and whether the piece-work hours, make up the hours
// worked of every paysheet row inside the quick-entry filter. The ticks live in the data folder's
// "EarningAccounts.ini", read at creation and written at every close.
class TFormHoursWorkedChoice : public QDialog
{
  public:
    // `hoursPerDayText` is the quick-entry form's hours-per-day box as it stands.
    TFormHoursWorkedChoice(QWidget* parent, TFormdata& data, int period, bool eng, const QString& hoursPerDayText,
                           const QString& dataFolder);

    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBoxes[11] = {}; // CheckBox1..CheckBox11
    QPushButton* BitBtn1 = nullptr; // cancel
    QPushButton* BitBtn2 = nullptr; // "Combine"

    void FormCreate();
    void BitBtn2Click();
    void FormClose();
    void done(int result) override;

  private:
    TFormdata& d;
    int period;
    bool eng;
    QString hoursPerDay;
    QString folder;
};
