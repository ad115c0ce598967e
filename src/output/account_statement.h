#pragma once
#include <functional>

#include <QByteArray>
#include <QString>

#include "platform/report/document.h"

class Dialogs;
class TFormdata;

// The account statement of one pay item of the debt ledger: each employee's balance of the item
// with the entries behind it, as "RSTAAT.TXT" for a dot-matrix printer or as a report. Reads
// Table1 (REKENING.DB) on the item, Table18 (SKULD1.DB) its balance rows, Table19 (SKULD2.DB)
// the entries of the current balance row, Table16 (BSTAAT.DB), Table12 (AANSTEL.DB following the
// paysheet), Trek (AANSTEL.DB following the balance row) and Tablemagt (FIRMA.DB).
namespace output {

inline const QString AccountStatementFile = QStringLiteral("RSTAAT.TXT");
inline const QString NoAccountChosen = QStringLiteral("First select an account");

// Table1 on the first pay item whose Beskrywing is `description`; on its last row when none is.
void selectPayItem(TFormdata& d, const QString& description);

// The text of "RSTAAT.TXT" for the current pay item, CR LF and Windows-1252: the heading, then an
// employee block for every paysheet row (`all`, paid or not, in the paysheet's order) or for the
// current one. An employee without a balance row of the item shows a balance of 0.00 and no
// entries.
QByteArray accountStatementText(TFormdata& d, bool all, bool english);

// FR_RekDrukDet: every balance row of the current pay item with its entries and their sums.
rpt::Document accountDetailReport(TFormdata& d);
// FR_RekDrukDet2: the balance row and entries of the current paysheet row's employee.
rpt::Document employeeAccountReport(TFormdata& d);

// What the statement does beyond the tables.
struct AccountStatementContext
{
    QString payrollFolder;
    bool english = false;
    std::function<void()> showLedger;  // the debt ledger shown without waiting
    std::function<void()> hideLedger;  // hidden when it is visible
    std::function<void()> closeLedger;
    std::function<void(const rpt::Document&)> preview;
    // The text print command started on the file with the port; the error, empty when started.
    std::function<QString(const QString& path, const QString& port)> print;
};

// "Druk Rekening Detail" for the pay item `chosen` (the list's text).
void printAccountStatement(TFormdata& d, Dialogs& dialogs, const QString& chosen,
                           const AccountStatementContext& context);

} // namespace output
