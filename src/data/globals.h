#pragma once
#include <QString>

// The program's name, as the window title and the revenue service's files give it.
inline const QString ProgramName = QStringLiteral("Velder Lone");

// State every screen reads, set by the start-up sequence or by the screen that sets it.
extern QString ProgramFolder;    // current directory at start, without a trailing separator
extern QString VersionLabel;     // "2023a"
extern int LedgerAccountType;    // the account or mode the debt-ledger dialog opens with
extern bool ShowingPostedPaysheets;
extern bool IncreaseOnPaysheet;
extern bool EmployeeFormFromPaysheet;
extern bool RemovingMarkedEmployees;
extern bool PeriodPosted;
extern int QuickEntryPage; // the page the quick-entry form opens on: 1 deductions, 2 leave
// The report the report options dialog and the reports it starts make: 1 "Main Summary" to
// 6 "Determine sick leave". Set by the report items just before the dialog is created.
extern int ReportKind;

// Sets ProgramFolder from the current directory.
void InitProgramFolder();
// ProgramFolder for a given current directory: the trailing separator removed, except that a
// root keeps it (an empty folder name would mean the current directory instead).
QString ProgramFolderFrom(const QString& currentDir);
// The folder of the running program file. It lies in a build or install folder that is not the
// clerk's, so only the program's own companions (the tax-table library, the repair tool) are
// found there, through CompanionPath; every setting, table and archive lies in ProgramFolder.
QString CompanionFolder();
// A companion program or library: "Tools.ini" [section] key in `dataFolder`, else `defaultName`.
// A relative name is taken beside the program file; the result is always absolute, so it is
// never looked up on the search path.
QString CompanionPath(const QString& dataFolder, const QString& section, const QString& key,
                      const QString& defaultName);

// Money rounding for net pay, tax, UIF, formula deductions, bank and cash amounts: five
// decimals first, then the third decimal decides (2.344996 gives 2.35).
double RoundToCents(double amount);
// Rounding of line amounts: to the cent, an exact half to the even cent (0.125 gives 0.12).
double RoundToHundredths(double amount);
// How many whole times `step` can be taken from `amount`, by repeated subtraction.
int CountMultiples(double amount, double step);
