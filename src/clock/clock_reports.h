#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/report/document.h"

class TDataSet;
class TSession;

// The clock forms' outputs: the week table "Name.DB" and its week sheet, the clock-times report
// with its PDF, and the history of the raw clockings as a comma-separated file.
namespace clocks {

// The text without ! " # $ % & ' ( ) * , . / : ; @ [ ] ^ _ |; every other character stays.
QString StripFileNameChars(const QString& text);

// What a week sheet prints above its lines.
struct WeekSheetLabels
{
    QString from, to;     // the week's first and last dates, short date format; empty when unknown
    QString workgroup;    // the work group, or "All workgroups"
    QStringList headings; // the seven day headings, the first being the period's first weekday
};

// The week table anew for week `week` (1 to 5): every row of `weekTable` deleted, then one row per
// row of `paysheet` as it is filtered now, its seven days read from the day grid from the
// weekday of the calendar row dated `periodStart` (Monday when there is none). Days past Sunday
// come from the next week, from week 1 for week 5, where the clock keeps the sixth week's days.
// Whole or nothing. `workgroup` empty gives "All workgroups".
WeekSheetLabels fillWeekTable(TSession& session, TDataSet& paysheet, TDataSet& calendar, TDataSet& weekTable,
                              int week, const QDate& periodStart, const QString& workgroup = QString());

// The week sheet of the week table on A4 landscape.
rpt::Document weekSheetReport(TDataSet& weekTable, const QString& firmName, const WeekSheetLabels& labels);

// The clock times of every listed paysheet row with its register rows (a detail of the
// paysheet): for the PDF on a 450 x 297 mm page with nine pairs of times, for the preview on A4
// landscape with four.
enum class ClockTimesLayout { Pdf, Preview };
rpt::Document clockTimesReport(TDataSet& paysheet, TDataSet& registerTable, ClockTimesLayout layout);

// "Clk_" + both period dates (short date format, StripFileNameChars) + `suffix`.
QString clockPdfName(const QDate& first, const QDate& last, const QString& suffix = QStringLiteral(".pdf"));
// "PDFKlokDetail" of the payroll folder.
QString clockPdfFolder(const QString& payrollFolder);
// Writes the clock-times PDF under clockPdfName into clockPdfFolder (made with its parents),
// replacing a file of that name; returns its path. Throws what the engine or the file throws.
QString exportClockTimesPdf(TDataSet& paysheet, TDataSet& registerTable, const QString& payrollFolder,
                            const QDate& first, const QDate& last,
                            const QString& suffix = QStringLiteral(".pdf"));

// The heading lines of the history file.
inline const QString historyTitle = QStringLiteral("Clock Data History");
inline const QString historyHeading = QStringLiteral("Date,Time,ClockNr,Name,Status");
// "Klok_geskiedenis.csv" of the payroll folder, whole: the two heading lines, then one line per
// row of the raw clockings as they are filtered now (date, time, clock number, name, status; a
// field with a comma or quote quoted), Windows-1252 with CR LF. Returns its path; throws
// sys::SysError when the file cannot be written.
QString writeClockHistory(TDataSet& data, const QString& payrollFolder);

} // namespace clocks
