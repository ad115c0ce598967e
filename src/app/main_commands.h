#pragma once
#include <functional>

#include <QList>
#include <QString>
#include <QUrl>

#include "app/command_access.h"

class Dialogs;
class TDataSet;
class TFormdata;

// The table preparation of the main window's commands: each opens the data module's tables its
// module needs, runs the module's form (`form`, shown modally by the caller's window) and
// closes the tables again. A form that throws still finds its tables closed afterwards; the
// exception goes on to the caller. The reports and the attendance registers are prepared here
// until their subsystems have folders of their own.
namespace main_commands {

using FormHook = std::function<void()>;

// The report items with a ReportKind: ReportKind set, the seven report tables opened (the
// employee master on "SNumeries" without field index or master link), the options dialog run,
// the tables closed.
void runReport(TFormdata& d, MainCommand command, const FormHook& form);

// "Attendance Registers": the print form, then the paysheet and work-group tables closed.
void runAttendanceRegisters(TFormdata& d, const FormHook& form);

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
