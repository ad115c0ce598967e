#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class TDataSet;
class TFormdata;
class TTable;

// The clerk's check of the posted PAYE (account 11), UIF (12), SDL (21) and ETI (24) against the
// tax certificates: the month totals of Rekon.DB, the grand totals, the payments of employees
// without a paysheet, the checks of the month rows and of the payment history, and the CSV lines.
// Works on the data module's tables as the "IRP5 / IT3(a)" page leaves them (Tax.db and the
// ETI month rows follow the paysheet).
namespace statutory {

// A Rekon.DB without rows gets the twelve months with empty periods; true when it got them.
bool fillEmptyReconMonths(TTable& rekon);

// Two decimals, right-aligned in 14 characters.
QString reconAmount(double amount);

struct ReconResult
{
    // In cents, in the order of the result edits.
    qint64 rek11 = 0, tot4101 = 0, certTax = 0;
    int certificates = 0;
    qint64 rek21 = 0, tot4142 = 0, certSdl = 0;
    qint64 rek12 = 0, tot4141 = 0, certUif = 0;
    qint64 rek24 = 0, tot4118 = 0, certEti = 0;
    // The list of the names not included, line by line.
    QStringList notIncluded;
    // The months whose rows lack a period (they sum nothing).
    QStringList monthsWithoutPeriods;

    // The thirteen result texts, in caption order ("Aantal sertifikate" as a plain number).
    QStringList texts() const;
};

// The reconciliation: the eight month totals of every Rekon.DB row (ETI by the calendar months of
// `etiMonths`, ETIMaand.db), the certificates' sums over the paysheets' Tax.db lines and ETI
// month rows, each ETI month row's Minimum set to 0, and the list. The month rows and the ETI
// month rows are written in one transaction.
ReconResult reconcile(TFormdata& data, TTable& rekon, TDataSet& etiMonths);

// The message naming the months without periods; empty when every row has both.
QString monthsWithoutPeriodsMessage(const QStringList& months);

// "R1": every row's end not before its start and before the next row's start. Empty when in
// order, else the text for the result panel; `rekon` returns to its first row.
QString checkPeriodOrder(TDataSet& rekon);
// "R2": the employees of the history rows without a period; empty when there are none.
QString checkMissingPeriods(TDataSet& history);
// "R3": the rows of accounts 1 to 12, 21 and 24 without a code, as the panel's lines; empty when
// every one has a code.
QStringList checkUncodedAccounts(TDataSet& history);

// The CSV export's lines: the chooser texts of the current row, the month rows and the thirteen
// result texts as shown.
QStringList reconCsvLines(TDataSet& rekon, const QString& beginText, const QString& endText,
                          const QStringList& resultTexts);

} // namespace statutory
