#pragma once
#include <QDialog>

#include "platform/table/client_dataset.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TDBLookupComboBox;

// "Report options": the periods, employees and accounts a report of the main window's "Reports"
// menu covers (ReportKind), kept in the company record, and "Generate", which builds the report.
class TFormkrit : public QDialog
{
  public:
    explicit TFormkrit(QWidget* parent = nullptr);
    ~TFormkrit() override;

    QGroupBox* PeriodGroup;
    TDBLookupComboBox* FirstPeriod; // BPeriode
    TDBLookupComboBox* LastPeriod;  // EPeriode
    QGroupBox* EmployeeGroup;
    TDBLookupComboBox* FirstEmployee; // BKlok
    TDBLookupComboBox* LastEmployee;  // EKlok
    QLineEdit* FirstSearch;
    QLineEdit* LastSearch;
    QGroupBox* AccountGroup;
    TDBLookupComboBox* FirstAccount; // BRek
    TDBLookupComboBox* LastAccount;  // ERek
    QCheckBox* UseOtherCheck;
    QComboBox* OtherLines;
    QPushButton* GenerateButton;
    QPushButton* DoneButton;

    TClientDataSet CDS_Dates;       // BeginDate, EndDate
    TClientDataSet CDS_StelselInfo; // StelselNaam
    TClientDataSet ClientDataSet1;  // Rekopskrif
    TClientDataSet CDS_AantalDae;   // the days-worked rows

    void FirstPeriodExit();
    void LastPeriodExit();
    void FirstSearchChange();
    void LastSearchChange();
    void GenerateClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillDates();
    void fillStelselInfo();
    void mainSummary();
    void employeeSummary();
    void detailedReport();
    void accountSummary();
    void daysWorked();
    void sickLeave();
};
