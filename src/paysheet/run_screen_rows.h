#pragma once
#include <functional>

#include <QDate>
#include <QDateTime>
#include <QString>

class Dialogs;
class TDataSet;
class TDataSource;
class TTable;

// What the payroll run screen does to its tables: numbering the rows when it opens, keeping the
// employee record beside the paysheet row, finding and moving between employees, and storing a
// chosen tax code. The screen calls these in the order it opens and reacts; each works on the
// tables given, none on a window.
namespace paysheet {

// Puts the current paysheet row into edit (unless it already is) and stores it, so the row's
// figures are worked out and kept afresh.
void storeCurrentRow(TTable& paysheet);

// From the first row to the last in "Numeries" order: Volgnr 1, 2, 3 .., and the employee's
// Posbenaming and Geslag copied into Posnaam and Geslag when the employee table (on its key
// index, unlinked) has the row's number; a row without an employee keeps its own, a row without
// a number (which the row rules never store) is left as it is. `step` runs once per row. All in
// one transaction: a failure leaves every row as it was. Ends on the first row, with the
// paysheet on "Numeries".
void assignSequenceNumbers(TTable& paysheet, TTable& employees, const std::function<void()>& step = {});

// The employee table follows the paysheet: index "SNumeries", master `paysheetSource` on
// "Nommer"; both tables refreshed.
void followPaysheet(TTable& employees, TTable& paysheet, TDataSource& paysheetSource);

// The employee record of paysheet employee `nommer`: `employees` where it is on that Nommer (as
// when it follows the paysheet), else the record found there; null when there is none.
TTable* employeeRecordOf(TTable& employees, int nommer);

// "Search number :": on "Numeries", the row with that Nommer when the text is a whole number
// and such a row exists; otherwise the current row stays. True when a row was found.
bool findByNumber(TTable& paysheet, const QString& text);
// "Search name :": on "Numeries", the first row whose Naam contains the text in any case; the
// first row when none does or the text is empty.
void findByName(TTable& paysheet, const QString& text);

enum class RowMove { Previous, Next, First, Last };
// At the first or last row a move past it does nothing.
void moveRow(TTable& paysheet, RowMove move);

// Removes the first row when its Nommer is empty. The paysheet's delete rule may refuse (the
// user's access level): then its message is shown, the row stays and false is returned; true
// otherwise, also when there was nothing to remove. Either way the screen's opening goes on.
bool removeUnnumberedFirstRow(TTable& paysheet, Dialogs& dialogs);

inline const QString PeriodDateWarning = QStringLiteral(
    "Computer date is not within current pay period. Tax tables and age calculations is dependant on computer date.");
// True when `now` lies before the first day of the period or after the day following its last
// day (the whole last day counts, as does the stroke of midnight after it).
bool outsidePeriod(const QDateTime& now, const QDate& begin, const QDate& end);

// "Na Bo" into the company's Afronding1 (first row, edit, post).
void roundCashUpward(TTable& firma);

// The tax source code lookup's choice for code line `selectedLine` (1..20, Kode01..Kode20):
// the current code row's BuiteKode when `foreign`, else its Kode, stored in the paysheet row.
// Nothing is stored for line 0 (none chosen yet) or a line outside 1..20. True when stored.
bool storeTaxCode(TTable& paysheet, TDataSet& codes, int selectedLine, bool foreign);

} // namespace paysheet
