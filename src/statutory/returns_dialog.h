#pragma once
#include <optional>

#include <QString>

#include "platform/table/table.h"

class Dialogs;
class TFormdata;

// What the statutory returns dialog does with the data module's tables and the payroll's files
// when it is created, shown and closed, when its two main pages are shown, and for its
// duplicate of the payroll; the dialog itself only shows.
namespace statutory {

// The dialog's own tables, beside the data module's.
struct DialogTables
{
    TTable Rekon;        // Rekon.DB
    TTable Ui19Schedule; // UI19_schedule.db, twice
    TTable Ui19Schedule2;
    TTable TaxView; // its own view of Tax.db
};

// Everything the showing opens, then the pay items' source codes into AccountSetupCache.
// `dataFolder` holds Kodes.db. A failure closes what it had opened and goes on to the caller.
// Returns item 12's ceiling (Plafon) for the UIF page, none with fewer than 12 pay items.
std::optional<double> openForShowing(TFormdata& data, DialogTables& own, const QString& dataFolder,
                                     const QString& payrollFolder);
// Posts the company and creator records when they are being edited, removes the payment
// history's filter, and closes the company, employee, paysheet and employment-history tables and
// whatever the showing opened; the employee table is left unlinked on "Numeries". Closing what is
// closed does nothing.
void closeForClosing(TFormdata& data, DialogTables& own);

// The page "IRP5 / IT3(a)": the employee record (and its employment history) follows the
// paysheet row.
void employeesFollowPaysheet(TFormdata& data);
// The page "WVF / UIF": the employee table on its own, the paysheet closed.
void employeesOnTheirOwn(TFormdata& data);

// The UIF declaration's full path as the UIF page shows it: the payroll folder, then the first
// 8 digits of the employer's UIF number, "." and the suffix.
QString uifFilePath(const QString& payrollFolder, const QString& wvfNommer, const QString& suffix);

// How a duplicate for a submission ended.
enum class DuplicateOutcome {
    Declined, // No to the question
    Refused,  // the folder exists; nothing closed or copied
    Copied,   // the payroll is to be closed
    Failed,   // the copy failed and was removed; the payroll stays open
};
// "Make Duplicate Payroll for End of February" (`suffix` "_IRP5FEB") or "... August"
// ("_IRP5AUG") after its question; sets MainForm()->ExitPayRoll when copied.
DuplicateOutcome duplicateForSubmission(TFormdata& data, const QString& programFolder, const QString& payroll,
                                        const QString& suffix, Dialogs& dialogs);

// The hidden print and view commands: after the question ("Druk " or "Besigtig " +
// "IRP5/IT3(a) sertifikate ?") the paysheets within the company's ranges are walked for their
// first non-zero line of code 4103; nothing is printed or shown, the paysheet returns to its
// first row.
void ShowCertificates(TFormdata& data, Dialogs& dialogs, bool print);

} // namespace statutory
