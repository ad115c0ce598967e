#pragma once
#include <QString>
#include <QStringList>

#include "platform/report/document.h"
#include "statutory/eti_tables.h"

class Dialogs;
class TFormdata;

// The ETI month report (ETIReport1.db), its print, its CSV file, the monthly lists of the
// statutory dialog and the data query workbook.
namespace statutory::eti {

inline constexpr char LowGrossNote[] = "gross is less than R2000";
inline constexpr char MonthReportCsvFile[] = "ETICSV.csv";
inline constexpr char QueryWorkbookFile[] = "ETI DATA QUERY SHEET.xlsx";

// Empties the month report and fills it, in employee-number order, for every employee whose
// month rows of `month` add up to ETI above 0; returns the notes on pay that looks too low.
QStringList buildMonthReport(TFormdata& d, int month);

// The year of the month's last pay period (the month summary's EPer in PERIODES.DB); today's
// year when the month has no summary row or its period is missing.
int monthYear(TFormdata& d, int month);
// "APRIL 2023"; "not select" and the year for a number outside 1..12.
QString periodLabel(TFormdata& d, int month);

// The report laid out over the month report as it stands, under the period label.
rpt::Document FR_ETIRep(TFormdata& d, const QString& periodLabel);

// The lines of ETICSV.csv from the month report.
QStringList monthReportCsvLines(TFormdata& d);

// "ETIJan.csv" .. "ETIDec.csv".
QString monthListFile(int month);
// The lines of a month's list over every paysheet, paid or not.
QStringList monthListLines(TFormdata& d, int month);
// Writes the month's list whole in the payroll folder, opens it with the spreadsheet program set
// in `dataFolder` and shows "Filename: ..." also when opening failed. A file that cannot be
// written throws, naming it, and nothing is opened.
void exportMonthList(TFormdata& d, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder,
                     int month);

// The data query workbook over the month report, saved whole at `path`; false (nothing
// written) when the report has no rows.
bool writeQueryWorkbook(TFormdata& d, const QString& path, const Progress& progress = {});

} // namespace statutory::eti
