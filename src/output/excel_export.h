#pragma once
#include <functional>

#include <QString>

class TFormdata;

// The Excel export dialog's two workbooks over the paysheet history, built without a window.
// Each is written whole into the payroll folder (replacing the last one) or not at all; the
// tables an export opens are closed again however it ends.
namespace output {

// The two texts that head both sheets, kept when the dialog is made.
struct ExportHeading
{
    QString payrollName; // the open payroll, as the main window shows it
    QString companyName; // FIRMA.DB FirmaNaam
};

// Each callback may be empty.
struct ExportProgress
{
    std::function<void(int minimum, int maximum)> start;
    // The bar's new position and the busy text ("Exporting" .. "Exporting..."); an empty text
    // keeps the one shown.
    std::function<void(int position, const QString& busyText)> step;
};

// FirmaNaam of the company record; FIRMA.DB is closed again when it was closed before.
QString exportCompanyName(TFormdata& d);

// "Paysheet History.xlsx" and "Summary of Earnings.xlsx" in the payroll folder.
QString paysheetHistoryPath(TFormdata& d);
QString earningsSummaryPath(TFormdata& d);
// "PaySummary.dat", the summary's working file.
QString paySummaryDataPath(TFormdata& d);

// The sheet "Paysheet History": one row per Bstaat1.DB row by period and employee number, 80
// columns. Returns the workbook's path.
QString exportPaysheetHistory(TFormdata& d, const ExportHeading& heading, const ExportProgress& progress = {});

// The sheet "Summary of Earnings": the paid history rows of periods first to last totalled per
// employee through "PaySummary.dat". Returns the workbook's path.
QString exportEarningsSummary(TFormdata& d, const ExportHeading& heading, int first, int last,
                              const ExportProgress& progress = {});

// The four busy texts by step 1 to 4.
QString busyText(int step);

} // namespace output
