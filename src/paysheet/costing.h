#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;
class TTable;

// Costing of the current period's earnings to projects and activities: the allocation lines
// ToeDet.DB (Table53), the projects ATProjek.DB (Table50), the activities ATAktiw.DB (Table51),
// the history MToedeel.DB (Table52) and the departments DEPT.DB (Table9), over the paysheet
// (Table16) and the employee table (Table12). Each command opens what it needs and leaves it
// open; a pending edit of a grid is stored first.
namespace paysheet {

inline const QString AllocateQuestion = QStringLiteral("Toedelings word volgens die opsies gedoen.  Gaan voort?");
inline const QString SpeedEntriesQuestion = QStringLiteral("Doen spoed indelings?");
inline const QString QuantityMissing = QStringLiteral("Hoeveelheid is nie ingevul nie");
inline const QString UpdateHistoryQuestion = QStringLiteral("Opdateer?");
inline const QString ResetQuestion = QStringLiteral("Reset huidige toedelings?");

// The paysheet rows the allocation, the speed entries and the department totals take: Werkspan
// from the company's BWspan to EWspan (compared by character code), Nommer from BKlok to EKlok,
// all inclusive, and Betaal "Betaal".
struct CostingSelection
{
    QString firstGroup, lastGroup;
    int firstEmployee = 0, lastEmployee = 0;
    bool selects(const QString& werkspan, int nommer, const QString& betaal) const;
};
CostingSelection costingSelection(TFormdata& d);

// "Toedelings": asks AllocateQuestion; on Yes every selected paysheet row's base amount b
// (Kontver when `cashOnly`, else TotVerd) is spread over its lines, Toegedeel := b x Hoev / q
// unrounded with q the sum of the row's Hoev (lines of q = 0 keep theirs). Then every project
// and activity gets Hoev and Bedrag, the sums over the lines of the selected rows with its name,
// and every DEPT.DB row Bedrag, the sum of b, and Hoev, the sum of the lines' Hoev, over the
// selected rows whose employee is in that Departement. All in one commit; the employee table
// then follows the paysheet and the paysheet is on its first row. True on Yes.
bool allocateCosts(TFormdata& d, Dialogs& dialogs, bool cashOnly);

// "Verwerk": asks SpeedEntriesQuestion; an empty or "0" quantity shows QuantityMissing (error),
// a quantity that is no number in the user's format its conversion error, and nothing is added;
// otherwise one line (project, activity, quantity) for every selected paysheet row, in one
// transaction, and the paysheet goes to its first row. True when lines were added.
bool addSpeedEntries(TFormdata& d, Dialogs& dialogs, const QString& project, const QString& activity,
                     const QString& quantityText);

// "Opdateer": asks UpdateHistoryQuestion; on Yes one history row for each line of every paysheet
// row (no selection), Per := the company's Periode, Dept := the employee's Departement, Site,
// Akt, Hoev and Bedrag from the line's Projek, Aktiwiteit, Hoev and Toegedeel. Running it twice
// adds the rows twice. The employee table then follows the paysheet. True on Yes.
bool updateCostingHistory(TFormdata& d, Dialogs& dialogs);

// "Genereer Verslae": the history filtered on "( Per >= first ) and ( Per <= last )" with the
// company's BPeriode and EPeriode; every project, activity and DEPT.DB row gets Hoev and Bedrag,
// the sums over the filtered rows whose Site, Akt or Dept is its name. All in one commit; the
// filter text is empty afterwards, also after a failure.
void totalsFromHistory(TFormdata& d);

// "Reset": asks ResetQuestion; on Yes ToeDet.DB is closed, emptied and opened again.
bool resetAllocations(TFormdata& d, Dialogs& dialogs);

// The names of the projects and the activities in the tables' order, for the pick lists.
QStringList projectNames(TFormdata& d);
QStringList activityNames(TFormdata& d);

} // namespace paysheet
