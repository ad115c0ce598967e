#pragma once
#include <functional>

#include <QDate>
#include <QString>
#include <QUrl>

#include "app/command_access.h"

class Dialogs;
class TFormdata;

// The table preparation of the main window's commands: each opens the data module's tables its
// module needs, runs the module's form (`form`, shown modally by the caller's window) and
// closes the tables again. A form that throws still finds its tables closed afterwards; the
// exception goes on to the caller.
namespace main_commands {

using FormHook = std::function<void()>;

// The report items with a ReportKind: ReportKind set, the seven report tables opened (the
// employee master on "SNumeries" without field index or master link), the options dialog run,
// the tables closed.
void runReport(TFormdata& d, MainCommand command, const FormHook& form);

// "Attendance Registers": the print form, then the paysheet and work-group tables closed.
void runAttendanceRegisters(TFormdata& d, const FormHook& form);

// "Monthly ETI": the tables of the ETI form opened, the form run, the tables closed and the
// employee master back on "Numeries".
void runMonthlyEti(TFormdata& d, const FormHook& form);

// The two commands that open the payroll run screen.
enum class RunScreen {
    WageRun,       // "&Wage Run + Dismissals": the screen shown
    ClockDownload, // "&Process Clock Data": the screen hidden, the clock download form shown
};

inline const QString NoPaysheets = QStringLiteral("No paysheets available - please enrol employees");
inline const QString NoEmployees = QStringLiteral("No available employees - please enrol employees");
inline const QString EmptyPeriodDatesEnglish =
    QStringLiteral("The company's period dates are empty - please enter them under Company Information");
inline const QString EmptyPeriodDatesAfrikaans =
    QStringLiteral("Die maatskappy se periodedatums is leeg - vul dit in onder Company Information");
inline const QString FebruaryYearEnd = QStringLiteral("After updating FEBRUARY, a YEAR END procedure is required.");
inline const QString MarchYearEnd =
    QStringLiteral("Please make sure that a YEAR END has been done for the period ending FEB. ");
inline const QString MarchTaxTables =
    QStringLiteral("New taxtables should be used, when PROCESS, make sure the latest is selected");

// "The current period is: <begin> to <end>.  If this period ..." in the user's short date format.
QString currentPeriodMessage(const QDate& begin, const QDate& end);

// The checks and tables before the payroll run screen opens: period 1 made from the company's
// period dates when the payroll has no period yet, the paysheet required, the screen's tables
// opened (Kodes.db from `dataFolder`), the current period's dates copied into the company
// record and, for the wage run, the period messages shown. False when it stopped: the message
// is shown and the tables it opened are closed again.
bool preparePayrollRun(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder);

// After the screen: the three payment queries and the company record closed.
void finishPayrollRun(TFormdata& d);

// preparePayrollRun, then `form` (the screen, or the clock download over the hidden screen),
// then finishPayrollRun. False when the checks stopped it and `form` did not run.
bool runPayrollScreen(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder,
                      const FormHook& form);

// ---- programs and documents outside the system ----

// The table repair tool: "Tools.ini" of `dataFolder` [Repair] Program; by default
// "velder-tablerepair" beside the program file (CompanionPath).
QString repairToolProgram(const QString& dataFolder);

// Starts the repair tool detached, without arguments, in `workingFolder`, and returns at once.
// False, and nothing shown, when it cannot be started.
bool startRepairTool(const QString& dataFolder, const QString& workingFolder);

// The help on backups, programFolder + "/BackupRestoreProcedure.pdf", opened by `open` (the
// desktop's opener). A missing file or a refused open shows the error; true when opened.
inline const QString BackupHelpFile = QStringLiteral("BackupRestoreProcedure.pdf");
bool openBackupHelp(const QString& programFolder, const std::function<bool(const QUrl&)>& open, Dialogs& dialogs);

} // namespace main_commands
