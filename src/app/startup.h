#pragma once
#include <QString>
#include <QStringList>

#include "data/globals.h"

class Dialogs;
class TFormdata;
class TMainFormState;
class TSession;

namespace startup {

inline const QString Title = ProgramName;
inline const QString UpdateCheckStatus = QStringLiteral("CHECKING FOR UPDATES, PLEASE WAIT ....");
inline const QString UpgradeStatus =
    QStringLiteral("CHECKING FOR DATA COMPATIBILITY AND UPGRADE IF REQUIRED...");

// The program-wide values set first: ProgramFolder from the current directory, VersionLabel.
void initProgramValues();

// Every subsystem's rules on the data module's datasets; once, when the data module is made.
void installRules(TFormdata& formdata);

// Writes the table templates missing in `programFolder`; a failure is shown and the start goes
// on (the payrolls already there can still be opened).
void writeTemplates(const QString& programFolder, Dialogs& dialogs);

// The switch "/ENG": the first parameter (after the program's name), upper-cased, equals it.
bool engSwitch(const QStringList& parameters);

// "BDESession.txt" of `programFolder`: its first line becomes the session's network control
// directory (an empty line as it is); a missing file leaves the one set before. The session
// is then activated.
void applySessionFile(TSession& session, const QString& programFolder);

// Whether the two folders lie on the same file system (the backup and the rebuild work only
// then). A folder that cannot be examined counts as another one.
bool sameDrive(const QString& dataFolder, const QString& programFolder);

// What the main window's first display works on.
class FirstDisplayHost
{
  public:
    virtual ~FirstDisplayHost() = default;
    virtual void fetchUpdates() = 0; // the version and notifications files
    virtual void setStatusLine(const QString& text) = 0;
    virtual void upgradeData() = 0;
    virtual void setDriveButtonsEnabled(bool enabled) = 0; // "&Rebuild corrupt data", "&Backup / Restore "
    virtual void showNotice() = 0;
    virtual void setSelectPayrollEnabled(bool enabled) = 0;
};

// The first display's steps in order. A failure before the notice is shown and leaves
// "&Select a payroll to work in" disabled; a failure of the notice is shown and the button is
// enabled all the same. After a failure the status line is cleared.
void runFirstDisplay(FirstDisplayHost& host, const QString& dataFolder, const QString& programFolder,
                     Dialogs& dialogs);

// Closing a payroll: every table and query of the data module closed, ProgramFolder the
// current directory again, no payroll and no user.
void closePayroll(TFormdata* formdata, TMainFormState& state, const QString& programFolder);

} // namespace startup
