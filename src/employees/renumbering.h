#pragma once
#include <functional>
#include <memory>

#include <QString>

class Dialogs;
class TFormdata;
class TSession;

// Renumbering employees: every row keyed on an employee's number follows the employee to the new
// number. Works on the data module's employee table (Table12) in the data module's session.
namespace employees {

// Shows a text where the running command tells the user how far it is.
using RenumberStatus = std::function<void(const QString&)>;

// Moves every row of one number to another, table by table in a fixed order, each table's
// status text ("Verlof" .. "Vorige Betaalstate", then "Notas", "Pligte", "Vingerafdrukke")
// shown first. Keeps its tables open while it lives, so a run over many employees opens each
// table once; each employee's rows are found through an index on the number. Writes in the
// data module's session, so a transaction around the calls keeps them whole. The employee row
// itself is the caller's.
class EmployeeRecordMover
{
public:
    explicit EmployeeRecordMover(TFormdata& d);
    ~EmployeeRecordMover();
    EmployeeRecordMover(const EmployeeRecordMover&) = delete;
    EmployeeRecordMover& operator=(const EmployeeRecordMover&) = delete;

    void move(int from, int to, const RenumberStatus& status = {});
    // Joins every table it moves rows in to the session's running transaction at once, each
    // then held for writing to the end: a run over all employees reads them without taking a
    // lock of the file for each read. Nothing outside a transaction.
    void holdTables(TSession& session);

private:
    struct Tables;
    std::unique_ptr<Tables> tables;
};

// Moves every row kept on the number of the employee on which Table12 stands to `newNumber`,
// before the employee row's own number changes. The caller then sets Nommer and posts; the
// after-save rule refreshes the paysheet row, which already carries the new number. Tables it
// opened are closed again whether it succeeds or fails.
void MoveEmployeeRecords(TFormdata& d, int newNumber, const RenumberStatus& status = {});

// Where the two commands show their progress: the old number and the step, and the bar.
struct RenumberView
{
    RenumberStatus number; // the employee's old number
    RenumberStatus step;   // the table being moved
    std::function<void(int maximum)> startProgress;
    std::function<void()> stepProgress;
    std::function<void()> endProgress;
};

inline const QString InvalidSupportCodeAll = QStringLiteral("Invalid Password please call VelderLone Support.");
inline const QString InvalidSupportCodeOne = QStringLiteral("Invalid Password please call VelderLone Support");

// "&Renumber all emplyees - make backup beforehand": after the support code and two questions,
// and within the limits (highest number below 25000, fewer than 5000 employees, at most 2000
// inactive ones after the last active one in "Numeries"), and when every employee's work group
// is one of WSPAN.DB: work group by work group in WSPAN.DB's order, each group's employees in
// "Numeries" order, active ones are parked from 25001 and the others from 30001; then every
// parked number is lowered by 25000. One transaction: a failure leaves every number and row as
// it was, and says what failed. Table12 ends on "Numeries" without a filter however it ends.
// True when renumbered.
bool renumberAllEmployees(TFormdata& d, Dialogs& dialogs, const RenumberView& view = {});

// "Re&number current employee": after the support code and the question, asks the new number; a
// whole number from 1 to 32767 that no employee has gets the employee on which Table12 stands,
// with every row of theirs, in one transaction. Table12 ends on "Numeries", except after No to
// the question ("SNumeries"). True when renumbered.
bool renumberCurrentEmployee(TFormdata& d, Dialogs& dialogs, const RenumberView& view = {});

} // namespace employees
