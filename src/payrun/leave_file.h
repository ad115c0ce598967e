#pragma once
#include <functional>
#include <optional>

#include <QDate>
#include <QString>

#include "platform/report/document.h"

class Dialogs;
class TClientDataSet;
class TDataSet;
class TFormdata;
namespace paysheet {
struct AddHoursSelection;
}

// The leave file screen's work on LEAVE.DB (Table34), the employee records' leave totals
// (Table12) and the paysheet (Table16), with the company record (Tablemagt) holding the date
// range BPerDatum..EPerDatum and the employee range BKlok..EKlok. The employee record follows the
// paysheet row and the leave rows follow the employee, as on the run screen; every walk goes over
// the paysheet as it stands (its filter included).
namespace payrun {

inline const QString ConsolidateQuestion = QStringLiteral("Consolidate leave between dates ?");
inline const QString DeleteCurrentLeaveQuestion = QStringLiteral("Delete all leave detail for current person ?");
inline const QString DeleteAllLeaveQuestion = QStringLiteral("Delete all leave detail for all employees ?");
inline const QString NoPayoutLineMessage = QStringLiteral("No transferring account is selected!");
inline const QString PayoutQuestion =
    QStringLiteral("Dra verlof dae oor na die BETAALL\u00eaER en na die geselekteerde reknr - is u seker?");
inline const QString PayoutDescription = QStringLiteral("Verlof/Leave");
// "Print for all Dates" reports over these instead of the company's dates.
inline const QDate AllLeaveDatesBegin{1800, 1, 1};
inline const QDate AllLeaveDatesEnd{2500, 1, 1};

inline const QString LeaveReportTitle = QStringLiteral("LEAVE REPORT");
inline const QString LeaveDetailTitle = QStringLiteral("LEAVE DETAIL");
inline const QString LeaveApplicationTitle = QStringLiteral("LEAVE APPLICATION");
inline const QString LeaveDetailLegend = QStringLiteral(
    "PL = Paid Leave ; UL = Unpaid Leave ; SL = Sick Leave ; CL = Compassionate Leave ; AWOL = Absence without Leave");

// "Recalc leave totals": every paysheet row's employee record gets Verlofopgehoop (the sum of
// Inkrement) and BV, OV, SV, MV, ASV from all its leave rows; zeros without rows. One pass over
// the leave file, the records stored in one transaction.
void recalcLeaveTotals(TFormdata& d);
// "Summarise leave between dates ": as the recalc over the rows with BPerDatum <= BDatum and
// EDatum <= EPerDatum only; a pending edit of the company record is stored first.
void summariseLeaveTotals(TFormdata& d);

enum class ConsolidateScope {
    EmployeeRange,   // the paysheet rows with Nommer in BKlok..EKlok
    CurrentEmployee, // the current paysheet row
    AllEmployees     // every paysheet row
};
// Stores a pending company edit and asks ConsolidateQuestion; on Yes replaces, for each employee
// of `scope`, the leave rows of the date range (as the summary counts them) by one row with their
// sums, the company's dates and LeaveConsolidatedReason(eng), also when none lay in the range.
// Whole or nothing. True when it ran.
bool consolidateLeave(TFormdata& d, Dialogs& dialogs, ConsolidateScope scope, bool eng);

// The two deletes, each after its question; true when it ran. All empties LEAVE.DB, employees
// without a paysheet row included.
bool deleteCurrentEmployeeLeave(TFormdata& d, Dialogs& dialogs);
bool deleteAllLeave(TFormdata& d, Dialogs& dialogs);

// "Leave payout". `line` 4..10 (anything else: none chosen); `factorText` the "Factor" box;
// `chooseSelection` shows the print options dialog and gives its selection, or nothing when it
// was not accepted (the payout then changes nothing). Each paid paysheet row within the ranges
// with a Verlofbal b > 0 gets Hoev<line> = b, Tarief<line> = Tarief1 x factor and "Verlof/Leave",
// and a "Leave has been paid out" row with BV = b over the company's dates; a line that already
// held "Verlof/Leave" has its row of those dates replaced, not doubled. A factor that is not a
// number throws before any row changes. Whole or nothing. True when it paid out.
bool payOutLeave(TFormdata& d, Dialogs& dialogs, int line, const QString& factorText,
                 const std::function<std::optional<paysheet::AddHoursSelection>()>& chooseSelection);

// The one-row dataset that carries the work group into the summary report: field Werkspan.
void setUpWorkgroupData(TClientDataSet& workgroup);

// The laid-out reports. The summary over the paysheet as it stands, the work-group line when
// `withWorkgroup` (the group from `workgroup`'s row); the detail per paysheet row with its leave
// rows; the application form of the current employee.
rpt::Document leaveSummaryReport(TFormdata& d, TClientDataSet& workgroup, bool withWorkgroup);
rpt::Document leaveDetailReport(TFormdata& d);
rpt::Document leaveApplicationForm(TFormdata& d);

using ShowReport = std::function<void(const rpt::Document&)>;

// "Summarised leave totals" (OK of the report options): with `allDates` the company's dates are
// 1 January 1800 .. 1 January 2500 for the run and put back however it ends; the totals are
// summarised between the dates; the summary is shown over all paysheet rows (`allGroups`) or
// over those of work group `group`, with the work-group line. The work-group row goes again.
void printSummarisedTotals(TFormdata& d, TClientDataSet& workgroup, bool allDates, bool allGroups,
                           const QString& group, const ShowReport& show);
// "Print Leave Summary Report" (`recalc`, after a recalc) and "Leave Detail": over the paysheet
// rows of work group `group` when `perGroup`, else of Nommer BKlok..EKlok; the filter goes again.
void printLeaveSummary(TFormdata& d, TClientDataSet& workgroup, bool perGroup, const QString& group,
                       const ShowReport& show);
void printLeaveDetail(TFormdata& d, bool perGroup, const QString& group, const ShowReport& show);

} // namespace payrun
