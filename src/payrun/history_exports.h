#pragma once
#include <QString>
#include <QStringList>

class Dialogs;
class TTable;

// The payment history's comma-separated exports of the history page: the import file of the
// outside accounting product, a dump of the rows shown, and one PAYE, UIF or SDL total per
// employee. Each file is written whole into the payroll folder (Windows-1252, CR LF) and then
// shown with the spreadsheet program; none changes a table.
namespace payrun {

inline const QString PastelFile = QStringLiteral("Pastel.csv");
inline const QString HistoryExportFile = QStringLiteral("History_Export.csv");
inline const QString PastelQuestion = QStringLiteral("Export to Pastel.txt - are you sure?");
inline const QString HistoryExportQuestion = QStringLiteral("Export all - are you sure?");

// The value with `decimals` decimals and a point, padded on the left with blanks to `width`
// characters; a longer value is written whole.
QString fixedNumber(double value, int width, int decimals);
// The shortest form with at most 15 significant digits, always with a point: the user's decimal
// comma would split a list's amount into two columns.
QString generalNumber(double value);

// "Pastel.csv": the rows the history shows whose Krediet is not 0. Text fields are not quoted:
// the file holds none the product reads as text.
QStringList pastelLines(TTable& history);
// "History_Export.csv": every row the history shows; a text field holding a comma or a quote
// is quoted as a spreadsheet reads it, so the later columns stay in place.
QStringList historyExportLines(TTable& history);

enum class PerEmployee { Paye, Uif, Sdl };
QString perEmployeeFile(PerEmployee kind); // "PAYEPerEmployee.csv" ...
int perEmployeeLine(PerEmployee kind);     // the history line: 11, 12 or 21
// One line for every number from the smallest to the largest Klok the history shows, with the
// employee's Debiet - Krediet of the line over the whole history (every period), then
// "TOTAL = ," and the sum. The history is left unfiltered, as its page shows afterwards.
QStringList perEmployeeLines(TTable& history, PerEmployee kind);

// The commands. The two with a question ask it first (a No writes nothing). A file that cannot
// be written is shown as an error and the command stops; a spreadsheet program that cannot be
// started is shown after the file is written. `dataFolder` holds the spreadsheet setting.
bool exportPastel(TTable& history, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder);
bool exportHistory(TTable& history, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder);
// Also shows "Filename: " and the file's name once the file is written, whether or not it opened.
bool exportPerEmployee(TTable& history, PerEmployee kind, Dialogs& dialogs, const QString& payrollFolder,
                       const QString& dataFolder);

// Writes `lines` whole as `name` into `folder` and shows it with the spreadsheet program; an
// opener that fails is shown. Throws sys::SysError when the file cannot be written.
void writeAndOpen(const QString& folder, const QString& name, const QStringList& lines, Dialogs& dialogs,
                  const QString& dataFolder);

} // namespace payrun
