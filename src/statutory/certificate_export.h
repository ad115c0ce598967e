#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// "IRP5CertData.csv": per paysheet the tax, UIF and SDL its certificate lines carry, with the
// totals, to check against the payments made to the revenue service.
namespace statutory {

inline constexpr char CertificateTotalsFile[] = "IRP5CertData.csv";

// The file's lines over every paysheet row, the certificate lines following the row. PAYE is
// 4101 + 4102, UIF the 4141 line and SDL the 4142 line, each empty without a line; numbers in
// the user's general format, fields quoted as CSV does.
QStringList certificateTotalsLines(TFormdata& data);

// Writes the file whole in the payroll folder (Windows-1252, CR LF), opens it with the
// spreadsheet program set in `dataFolder` and shows "Filename: IRP5CertData.csv", also when
// opening failed. A file that cannot be written throws, naming it.
void exportCertificateTotals(TFormdata& data, Dialogs& dialogs, const QString& payrollFolder,
                             const QString& dataFolder);

} // namespace statutory
