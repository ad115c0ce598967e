#pragma once
#include <QDate>
#include <QString>

#include "clock/terminal_file.h"

class Dialogs;
class TDataSet;
class TSession;

// Clock terminal files into the raw clockings "Data.db", their backup copies in the program
// folder, and the names of the clock rows from the paysheet.
namespace clocks {

// The backup counter after `counter`: 1 to 99, 100 becoming 1.
int nextBackupCounter(int counter);
// "<year><month><day>_<counter>.dat", the numbers without leading zeros.
QString backupCopyName(const QDate& day, int counter);

// The clockings appended to `data`, one commit: all of them or none.
void appendClockings(TSession& session, TDataSet& data, const QList<Clocking>& rows);

struct ClockImport
{
    TSession& session;
    TDataSet& data; // "Data.db"
    QString programFolder;
    Dialogs& dialogs;
};

// A terminal download of the file at `path`: read whole and checked first; a file that cannot be
// read or holds a faulty date or time is refused with one message and changes nothing. Else the
// counter moves on to the first number whose backup copy of today does not exist yet, the copy is
// written under it (never over another) and the clockings are appended, the copy and the rows
// together or neither, the counter moved only then. Lines left out after a line without a clock
// number are told in one message. False when refused.
bool importTerminalFile(const ClockImport& to, const QString& path, TerminalLayout layout, bool lineRules,
                        int& counter);

// A backup copy read again in its own layout, without the line rules, a copy or the counter.
// False when refused.
bool reloadBackupCopy(const ClockImport& to, const QString& path);

// Every clock row's `Naam` from the first paysheet row whose `Magneetnr` or `Alfanommer` equals
// its `Magneetnr` exactly; a row with an empty number or no such paysheet row keeps its name. The
// paysheet is read in its order as it stands (the caller lifts its filter). One commit.
void fillClockNames(TSession& session, TDataSet& data, TDataSet& paysheet);

// The clock forms' commands. Fill names: the paysheet's filter lifted, then "Fill in the names?".
void askAndFillNames(TSession& session, TDataSet& data, TDataSet& paysheet, Dialogs& dialogs);
// "Get 5000A Datafile", the download, then Fill names (also after a cancelled dialog, not after
// a refusal).
void downloadTerminalFile(const ClockImport& to, TDataSet& paysheet, TerminalLayout layout, bool lineRules,
                          int& counter);
// "Get Backup Datafile", the reload, then Fill names the same way.
void reloadBackupCopyFile(const ClockImport& to, TDataSet& paysheet);
// "Reset the backup counter?": Yes sets it to 1.
void askResetCounter(Dialogs& dialogs, int& counter);

} // namespace clocks
