#pragma once
#include <functional>

#include <QDialog>

#include "payrun/paysheet_history.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;

// "Paysheet History": every posted paysheet row (the data module's Table25) in a grid, filtered
// by period, employee and work group, with the earnings summary of the rows shown and their
// short export. The company's report dates are the screen's own while it is open; every way of
// closing it unticks the boxes, removes the filter and puts the dates back.
class TFormPaysheet : public QDialog
{
  public:
    explicit TFormPaysheet(QWidget* parent = nullptr);
    ~TFormPaysheet() override;

    // How the summary is shown: the preview; tests stand in for it.
    std::function<void(const rpt::Document&)> showReport;

    TDBGrid* DBGrid1;
    QCheckBox* CheckBox1; // "Period"
    TDBLookupComboBox* DBLookupComboBox1; // the periods, into the company's BPeriode
    QCheckBox* CheckBox2; // "Employee"
    QLineEdit* Edit1;     // the employee's number
    QCheckBox* CheckBox3; // "Workgroup"
    TDBLookupComboBox* DBLookupComboBox2; // the work groups, into the company's BWspan
    TDBEdit* DBEdit1; // BPerDatum
    TDBEdit* DBEdit2; // EPerDatum
    QPushButton* BitBtn1; // "Betaal" Only: the summary
    QPushButton* Button2; // "Export"
    QPushButton* Button3; // "Edit"
    QPushButton* BitBtn2; // close
    QPushButton* Button1; // "Datums", never shown

    void FormCreate();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void BitBtn1Click();
    void Button2Click();
    void Button3Click();
    void BitBtn2Click();
    void Button1Click();
    void FormClose();

  protected:
    void done(int result) override;

  private:
    bool filter();

    payrun::SavedReportDates saved;
    bool closed = false;
};
