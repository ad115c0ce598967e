#pragma once
#include <QDialog>

class TDBLookupComboBox;
class TFormdata;
class QPushButton;

// The range of employees the clock-times preview lists: "From" and "to" on the company record's
// `BKlok` and `EKlok`, chosen from the paysheet rows. The range is posted however the dialog
// closes.
class TFormAttendanceOptions : public QDialog
{
  public:
    explicit TFormAttendanceOptions(TFormdata& data, QWidget* parent = nullptr);

    TDBLookupComboBox* DBLookupComboBox1 = nullptr; // "From"
    TDBLookupComboBox* DBLookupComboBox2 = nullptr; // "to"
    QPushButton* BitBtn1 = nullptr;                 // OK

    void BitBtn1Click();

  protected:
    void done(int result) override;

  private:
    void postRange();
    TFormdata& d;
};
