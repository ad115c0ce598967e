#pragma once
#include <functional>

#include <QHash>
#include <QString>

#include "data/history_lines.h"

class TDataSet;
class TFormdata;

// LEAVE.DB: a ledger of leave rows per employee (KlokNr). What a row is, is told by VerlofRede.
inline const QString LeaveIncrementReason = history::PostedLeaveReason; // one per posted period
inline const QString LeaveConsolidatedReasonEnglish = QStringLiteral("Consolidated");
inline const QString LeaveConsolidatedReasonAfrikaans = QStringLiteral("Gekonsolideer");
inline const QString LeavePaidOutReason = QStringLiteral("Leave has been paid out");
inline const QString LeaveOpeningBalanceReason = QStringLiteral("Opening Balance");

// The reason written on the rows that replace consolidated ones, in the interface's language.
QString LeaveConsolidatedReason(bool eng);

// Days accrued and taken, by kind, over rows of one employee.
struct LeaveTotals
{
    double accrued = 0;       // Inkrement
    double paid = 0;          // BV
    double unpaid = 0;        // OV
    double sick = 0;          // SV
    double compassionate = 0; // MV
    double absent = 0;        // ASV
};

// The sums over `leave`'s rows of employee `kloknr`, walking the table as it stands (all rows, or
// the employee's own where it follows the employee record); the cursor ends on the last row.
LeaveTotals SumLeaveRows(TDataSet& leave, int kloknr);

// One pass over `leave` as it stands: per KlokNr the sums of the rows `counts` accepts (every row
// when none is given), each as SumLeaveRows gives them over that employee's rows in the same order.
QHash<int, LeaveTotals> SumLeaveRowsByEmployee(TDataSet& leave, const std::function<bool(TDataSet&)>& counts = {});

// Writes the totals into the current employee record (Verlofopgehoop and the five kinds), saved.
void WriteLeaveTotals(TDataSet& employee, const LeaveTotals& totals);
