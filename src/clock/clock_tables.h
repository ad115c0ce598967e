#pragma once
#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>

class Dialogs;
class TDataSet;
class TFormdata;
class TSession;
class TTable;

// The clock tables of a payroll: the attendance registers ("register.db" of the first clock
// form, "register2.DB" of the second), the clock detail "Klokdetail.db" and the raw clockings
// "Data.db" of the program folder; their rebuild for the pay period and their reset to the
// empty templates beside them. (The namespace is not "clock": the C library's clock() has it.)
namespace clocks {

// TableRegister's day hours `Ure`, installed once at start-up.
void installRules(TFormdata& d);

// `Ure` of a "register.db" row: (Out - In) x 24 over the ten pairs of times, a pair with an
// empty In or Out giving 0 (00:00:00 is a time), an Out before its In negative.
void TableRegisterCalcFields(TDataSet& ds);
// `Hrs` and `Ure` of a "register2.DB" row: the same over date-and-time pairs, so a pair over
// midnight counts in full. The second form adds both fields before it opens the table.
void TableregisterCalcFields(TDataSet& ds);
// The calculated fields each register needs before it is opened.
void addRegisterFields(TTable& table);
void addRegister2Fields(TTable& table);

// The 55 fields of a paysheet row's clock day grid: "1M" to "5Su" and the week totals of weeks
// 1 to 5. Weeks 6 to 8 are not the clock's.
const QStringList& clockDayGridFields();
// Empties them (empty, not 0) in the current row, which is put in edit and not posted.
void emptyClockDayGrid(TDataSet& paysheet);

// The weekday's name as the registers spell it ("Saterday").
QString weekdayName(const QDate& date);

// Position and maximum of a form's progress bar.
using Progress = std::function<void(int position, int maximum)>;

// What a register rebuild works on: the paysheet as the form lists it, a register and the clock
// detail linked to its current row on `No`, the day calendar, and the period.
struct RegisterTables
{
    TSession& session;
    TDataSet& paysheet;
    TDataSet& registerTable;
    TDataSet& detail;
    TDataSet& calendar;
    QDate periodStart, periodEnd;
};

// The current employee's register anew, without a question: the clock day grid emptied and
// posted, the employee's clock detail rows and then register rows deleted, and one register
// row per date from the start to the end (the start always), with its weekday and the day
// code, normal hours and holiday mark of the first calendar row of that date (none: empty
// code and hours, no holiday). Whole or nothing.
void rebuildRegister(const RegisterTables& t);

// "Reset the attendance register?": every listed paysheet row's day grid emptied, then every
// listed employee's register rebuilt, the bar stepping through the first pass. One commit over
// every table; a failure changes nothing and goes on to the caller. False on No.
bool rebuildAllRegisters(const RegisterTables& t, Dialogs& dialogs, const Progress& progress = {});

// "Reset all weeks of register?": every listed paysheet row's day grid emptied and posted, one
// commit, the cursor back on the first row. False on No.
bool emptyAllClockDayGrids(TSession& session, TDataSet& paysheet, Dialogs& dialogs,
                           const Progress& progress = {});

// Copies one file of a table's family over another (sys::TableFiles::copyMember: a table is
// replaced whole or not at all). A source that cannot be read shows "READ: " + why + the path,
// a target that cannot be written "WRITE: " + why + the path; another failure of the copy the
// transfer message with `supportPhone`. False when it failed.
bool CopyFileReported(const QString& source, const QString& target, Dialogs& dialogs,
                      const QString& supportPhone);

// The support number of the transfer message: "Installation.ini" [Upgrade] "SupportPhone" of
// the data folder, which the data upgrade names too.
QString supportPhone(const QString& dataFolder);

// The clock tables replaced by their templates, as the clock forms' "Reset all data" does:
// "Data.db" of `programFolder` by "data1", the register of the payroll folder by its template
// and "Klokdetail.db" by "Klokdetail1", each table's four files in that order with the bar
// stepping after each copy. The tables are closed first and every one reopened afterwards,
// also when a copy failed (which is shown, the other copies still made).
struct ClockReset
{
    TDataSet& data;
    TDataSet& detail;
    TDataSet& registerTable;
    QString programFolder;
    QString payrollFolder;
    QString registerName;     // "Register" or "Register2"
    QString registerTemplate; // "Register1" or "Register3"
    QString supportPhone;
    bool announce = true; // the first form's bar back at 0 and "Done" at the end
};
// Asks "Reset clock data?" first; false on No.
bool resetClockTables(const ClockReset& r, Dialogs& dialogs, const Progress& progress = {});

} // namespace clocks
