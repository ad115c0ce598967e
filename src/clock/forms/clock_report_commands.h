#pragma once
#include <QDate>
#include <QString>

class Dialogs;
class QWidget;
class TDataSet;
class TFormdata;

// The report and export commands both clock forms share.
namespace clockforms {

// The week table for week `week` (1 to 5) of the period starting `periodStart`; `workgroup`
// empty: all work groups. Returns what the week sheet prints above its lines.
void fillWeekTable(TFormdata& d, int week, const QDate& periodStart, const QString& workgroup);
// The week table filled, then the week sheet in the preview.
void printWeekSheet(TFormdata& d, Dialogs& dialogs, int week, const QDate& periodStart, const QString& workgroup,
                    QWidget* parent);
// The clock-times PDF of the company record's period into the payroll's PDF folder, then "Done".
void saveClockTimesPdf(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder);
// The range dialog, the paysheet filtered to its range for the preview, then no filter at all.
void showClockTimesDetail(TFormdata& d, Dialogs& dialogs, QWidget* parent);
// "Klok_geskiedenis.csv" of the raw clockings as filtered, opened in the spreadsheet program,
// then the filter removed. A failure stops it with its message, the filter kept.
void exportClockHistory(TDataSet& data, const QString& programFolder, const QString& payrollFolder);

} // namespace clockforms
