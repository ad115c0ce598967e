#pragma once
#include <functional>

#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;
class TTable;

// "Skep SARS lêer": the employer's reconciliation of the employees' tax certificates for the
// revenue service, written from Tax.db, the employee records, the creator record and the ETI
// month rows, as the "IRP5 / IT3(a)" page leaves the data module's tables (the employee record,
// its employment history, Tax.db, Tax1.DB..Tax4.DB and the ETI month rows follow the paysheet).
namespace statutory {

struct ReconciliationRun
{
    QString period;      // "CCYYMM", month "02" or "08"
    QString fileName;    // relative to the payroll folder
    QString minimumWage; // the "Minimum Wage pm" box
    bool eng = false;
    // The page's "Set correct date for bi-annual return", done first for an "08" period.
    std::function<void()> setBiAnnualDate;
    // The fault list and the file once both are written, for the two memos.
    std::function<void(const QStringList& faults, const QStringList& file)> show;
};

enum class ReconciliationEnd { Declined, NoPeriod, NoStartNumber, NoMinimumWage, Written };

// One run. The creator record's date, every certificate's number and pay periods per year on
// the employee record and Tax1.DB to Tax4.DB change in one transaction with the file and the
// fault list; a file that cannot be written throws (sys::SysError) and changes none of them.
ReconciliationEnd writeReconciliationFile(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder,
                                          const ReconciliationRun& run);

// The first certificate number's running number: the digits after the two-character prefix
// without their leading zeros; 0 when there are none, only zeros or anything but digits.
int certificateStartNumber(const QString& irp5no);

// What both revenue-service files ask and check before anything else: the question, a chosen
// period, and a running number in the creator's first certificate number, given in `start`.
enum class SarsRunStart { Declined, NoPeriod, NoStartNumber, Ready };
SarsRunStart beginSarsRun(TTable& firma, Dialogs& dialogs, const QString& period, bool eng, int& start);

} // namespace statutory
