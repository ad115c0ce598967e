#pragma once
#include <QString>

class Dialogs;
class TaxTablesLibrary;
class TFormdata;

// The tax adjustment over a span of pay periods (FIRMA.BPeriode to EPeriode): the PAYE of the
// span is worked out again on the span's taxable income, annualised by the share of the span
// each employee worked, and the current paysheet's PAYE line (Bedrag1) of every selected
// registered employee becomes that tax less the PAYE and medical credits already posted in the
// span and the current medical credit. The working report "Aanpassing.txt" goes into the current
// folder (the payroll folder).
//
// Works on the data module's company (Tablemagt), periods (Table6), paysheets (Table16),
// employees (Table12, whose record of the paysheet's employee is used wherever it stands), pay
// items (Table1), and reads the employment periods (Ontslag.db) and the payment history
// (Trsaksie.DB) beside the screen's tables.
namespace payrun {

enum class TaxAdjustmentRun {
    CurrentPeriod, // the span's history and the current paysheets
    HistoryOnly,   // the span's history alone, for use after the year end
};

inline const QString TaxAdjustmentReportFile = QStringLiteral("Aanpassing.txt");

// Where a run spends its time, for the benchmark.
struct TaxAdjustmentTimes
{
    double historyMs = 0;  // the walk of the payment history
    double mainMs = 0;     // the main pass, the exchange included
    double exchangeMs = 0; // the questions to the library
};

// One run, asked first; false when the user says No (nothing happens then), true once it ran,
// however it ended: every failure is shown through `dialogs`, and the report holds what the run
// reached. The paysheets it changes are stored in one transaction, committed also when a
// question fails part of the way, so the paysheets reached keep their new PAYE. A run refused
// before the main pass (an employee's dates, a span without days, the library not loadable)
// changes no paysheet.
bool runTaxAdjustment(TFormdata& d, Dialogs& dialogs, TaxTablesLibrary& library, TaxAdjustmentRun run,
                      TaxAdjustmentTimes* times = nullptr);

} // namespace payrun
