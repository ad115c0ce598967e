#pragma once
#include <QString>
#include <QStringList>

#include "platform/report/document.h"
#include "platform/table/field_types.h"

class Dialogs;
class TFormdata;
class TTable;

namespace rpt {
class Report;
}

// The paysheet history viewer over the data module's Table25 (every posted paysheet row): its
// filter by period, employee and work group, the company record's report dates while it is
// open, the earnings summary of the rows shown and the short export of gross pay, UIF, PAYE and
// SDL. Table25 is shared with the period reports, so the viewer leaves it unfiltered when it
// closes and puts the company's report dates back as they were.
namespace payrun {

inline const QString PaysheetExportFile = QStringLiteral("Paysheet_Export.csv");
inline const QString PaysheetExportFolder = QStringLiteral("PAYROLL");
inline const QString PaysheetExportQuestion = QStringLiteral("Export data - are you sure?");
inline const QString EarningsSummaryTitle = QStringLiteral("REPORT : SUMMARY EARNINGS");

// The three boxes; the period and the work group are the company record's BPeriode and BWspan.
struct PaysheetHistoryBoxes
{
    bool period = false, employee = false, workgroup = false;
    QString employeeText;
};

// Every ticked box's condition, all of which must hold; empty with none ticked. Throws when the
// employee's number is not a whole number.
QString paysheetHistoryFilterText(TFormdata& d, const PaysheetHistoryBoxes& boxes);
// Sets Table25's filter from the boxes (off with none ticked). A number that is not whole is
// shown and the filter stays as it was; false then.
bool applyPaysheetHistoryFilter(TFormdata& d, const PaysheetHistoryBoxes& boxes, Dialogs& dialogs);

// The report dates (the company's BPerDatum and EPerDatum, posted): the span of all periods,
// from the first PERIODES.DB row's begin to the last one's end; nothing changes without periods.
void setReportDatesToAllPeriods(TFormdata& d);
// The dates of the company's BPeriode; false, the dates unchanged, when that period has no row.
bool setReportDatesToChosenPeriod(TFormdata& d);

// The company's report dates as they stood when the viewer opened.
struct SavedReportDates
{
    Value begin, end;
};
SavedReportDates rememberReportDates(TFormdata& d);
// The viewer's closing: the filter off, the saved dates posted back, the period list on the
// company's current period.
void closePaysheetHistory(TFormdata& d, const SavedReportDates& saved);

// The work-group line of the summary: "Workgroup : " and the current row's Werkspan when the
// box is ticked, else empty.
QString earningsWorkgroupLine(TFormdata& d, bool workgroupTicked);
// The earnings summary over every row Table25 shows, on landscape A4.
void buildEarningsSummary(rpt::Report& report, TFormdata& d, const QString& workgroupLine);
rpt::Document earningsSummary(TFormdata& d, const QString& workgroupLine);

// "Paysheet_Export.csv": the two head lines and one line per row shown.
QStringList paysheetExportLines(TTable& history);
// The fixed export folder below the data folder.
QString paysheetExportFolder(const QString& programFolder);
// After the question: the folder made when missing, the file written whole. A file that cannot
// be written is shown as an error. True when written.
bool exportPaysheetHistory(TFormdata& d, Dialogs& dialogs, const QString& programFolder);

} // namespace payrun
