#pragma once
#include <functional>

#include <QMap>

#include <QString>

#include "platform/report/document.h"

class Dialogs;
class TDataSet;
class TFormdata;

// The run screen's reports over the current period's paysheets (Table16, BSTAAT.DB), the
// employee record following each row (Table12) and the company record (Tablemagt): the earnings
// and deductions sheets, the quantities, the debt balances, the name lists of items 12 and 13,
// the account report of one pay item, and "Lone.csv" for the spreadsheet.
namespace output {

inline const QString WagesFile = QStringLiteral("Lone.csv");

// The company's work-group and employee ranges and the paid paysheets, as a filter text: the
// work groups quoted, the numbers bare.
QString companySelection(TDataSet& company);

// What the reports need beyond the tables.
struct CurrentReportContext
{
    QString payroll; // the payroll's folder name, for the headings
    // The print options dialog (its ranges saved in the company record); true when accepted.
    std::function<bool()> options;
    std::function<void(const rpt::Document&)> preview;
};

enum class CurrentReport {
    Earnings,    // FR_SumEarnings, after the options
    Deductions,  // FR_SumDetuctions, after the options
    Quantities1, // FR_Hoev1: quantities 1 to 5
    Quantities2, // FR_Hoev2: quantities 6 to 10
    Balances,    // FR_Balans: the balances of deduction lines 3 to 10
    Account12,   // FR_Account12: the paid paysheets with a deduction of item 12
    Account13,   // FR_Account13: likewise of item 13
};

// The layout over the paysheet table as it stands (its filter already set).
rpt::Document currentReport(TFormdata& d, CurrentReport report, const QString& payroll);

// The report's selection set on the paysheet table, the layout previewed, and the filter removed
// (off and empty) afterwards, whatever happens. The sheets ask the options first and print
// nothing when they are cancelled.
void showCurrentReport(TFormdata& d, CurrentReport report, const CurrentReportContext& context);

// One paysheet's line of the account report.
struct AccountReportRow
{
    double amount = 0;   // Bedr n of earnings item n, Bedrag (n-10) of deduction item n
    QString reference;   // empty for an earnings item, the employee's Verw n for a deduction item
};
// FR_DrukrekOps over the paysheet table as it stands; each row finds its own line by number.
rpt::Document accountReport(TFormdata& d, const QString& title, const QMap<int, AccountReportRow>& rows);

// "Druk Rekening opsomming" for the pay item `chosen` (the list's text): every paysheet's amount
// of the current pay item, the options, then the report of the company selection.
void showAccountReport(TFormdata& d, Dialogs& dialogs, const QString& chosen, const CurrentReportContext& context);

// "Lone.csv" in `payrollFolder`: the two heading lines and one line per paysheet of the company
// selection in the paysheet's order, CR LF and Windows-1252; a field holding a comma or a double
// quote is quoted. Throws sys::SysError when it cannot be written. The path written.
QString writeWages(TFormdata& d, const QString& payrollFolder);
// "Export Wages to Excel": the file written, then shown through `open`; a failure to start it
// is said after the file is written. False when the file could not be written.
bool exportWages(TFormdata& d, const QString& payrollFolder, Dialogs& dialogs,
                 const std::function<void(const QString& path)>& open);

} // namespace output
