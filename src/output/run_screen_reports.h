#pragma once
#include <functional>

#include <QString>

#include "platform/report/document.h"

class Dialogs;
class TField;
class TFormdata;

// Two statutory views of the run screen that only read: the UIF, SDL and PAYE figures the period
// posting stored per pay period, and the list of the current period's paid paysheets with their
// earnings and the paysheet field ETI, for the spreadsheet.
namespace output {

inline const QString SdlUifTitle = QStringLiteral("Report : SDL UIF and PAYE Reconciliation");
inline const QString EtiListFile = QStringLiteral("LoneETI.csv");

// FR_SDLUIF: A4 landscape, the title and company name, the boxed two-line heads, one boxed line
// per PERIODES.DB row (Table6) in period order and the "TOTALS" of the counts and amounts.
rpt::Document sdlUifReport(TFormdata& d);

// A field's text in the spreadsheet lists: numbers in their shortest form with the user's
// separator, dates in the short date format, nothing for an empty field or none.
QString plainFieldText(TField* field);

// "LoneETI.csv" in `payrollFolder`: the paid paysheets within the company's work-group and
// employee ranges, in the paysheet's order, then the number of those with an ETI above 0 and
// its total. A field holding a comma or a double quote is quoted. Throws sys::SysError when the
// file cannot be written. The path written.
QString writeEtiList(TFormdata& d, const QString& payrollFolder);

// "Export ETI list to Excel": the list written, then shown through `open` (the spreadsheet);
// a failure to start it is said after the file is written, and the file stays. False when
// the file could not be written (the error is shown, nothing is started).
bool exportEtiList(TFormdata& d, const QString& payrollFolder, Dialogs& dialogs,
                   const std::function<void(const QString& path)>& open);

} // namespace output
