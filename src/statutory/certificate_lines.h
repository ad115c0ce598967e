#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

// The tax-certificate lines (Tax.db) of the selected employees, built from the payment history:
// one line per source code of the tax year, with the employee's periods worked, certificate type
// and ETI indicator. Works on the data module's tables as the "IRP5 / IT3(a)" page leaves them:
// the employee record and Tax.db follow the paysheet row.
namespace statutory {

// Pay periods per year by FIRMA BetaalPeriode for the certificates ("Weekliks" 53); 0 for a
// value outside the table.
double certificatePeriodsPerYear(const QString& betaalPeriode);

// A code's amount on a certificate: codes 4101 to 4999 to cents, 4141 then doubled; every other
// code to cents and then cut to whole rands towards zero.
double certificateAmount(int code, double sum);

// Whether the tax year (FIRMA Belastingjaar) has no SITE: 2013 or later, or not given.
bool yearWithoutSite(const QString& belastingjaar);

// What ended a run of "Verwerk betaal geskiedenis".
enum class RunEnd { Declined, Refused, Completed };

// One processing run over the paysheets within the company's ranges. `period` is the
// reconciliation period "CCYYMM"; the questions are asked in English when `eng`.
// FOUTE.TXT of `payrollFolder` is rewritten; FaultsFound tells whether it holds a fault.
// The tax period and the pay period are checked, and checked again inside the transaction that
// writes the lines; `beforeTransaction` runs between the two checks.
RunEnd processCertificates(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder,
                           const QString& period, bool eng, const std::function<void()>& beforeTransaction = {});

// "Verwerk betaal geskiedenis": without a period only its message; for an "08" period
// `setBiAnnualDate` first; then two runs, `showFaults` after a completed run that found faults,
// the fault message when the last run found any, and "Done".
void processPaymentHistory(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder, const QString& period,
                           bool eng, const std::function<void()>& setBiAnnualDate,
                           const std::function<void()>& showFaults);

} // namespace statutory
