#pragma once
#include <functional>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include "platform/ui/dialogs.h"

class TClientDataSet;
class TFormdata;

// The text pay statements run for a dot-matrix printer: the print command of the run screen, the
// four print runs by envelope type, the print command beside the program that sends a file to a
// port, and the stored pay sheets ("*.bbs") the reprint dialog prints again.
namespace output {

// The port chosen for the last text print: "LPT1", "LPT2" or empty.
extern QString PrinterPort;

enum class EnvelopeKind { A5, A6, A5Hours, Urb, Report };
// "URB Formaat" in any letter case; the other names exactly.
EnvelopeKind envelopeKind(const QString& envelopeType);

inline const QString StatementFile = QStringLiteral("TSTAAT.TXT");
inline const QString ReportTypeMessageEnglish = QStringLiteral("Print this envelope type with the payslip commands.");
inline const QString ReportTypeMessageAfrikaans =
    QStringLiteral("Druk hierdie koeverttipe met die betaalstrokie-opdragte.");

// "Print to LPT1 ?", then "Print to LPT2 ?"; the port chosen, or empty after showing `refusal`
// (its kind `refusalKind`) when neither is.
QString askPrinterPort(Dialogs& dialogs, bool english, Dialogs::Kind refusalKind, const QString& refusal);

// What a print run reads besides the tables.
struct TextRunSettings
{
    bool english = false;
    bool balances = false;       // [TEKSSTAAT] BALANSE
    QString dayTariffCompany;
    bool usePayGroups = false;   // [BETAALGROEP] GEBRUIK
    int payGroupBegin = -9999;   // BEGIN
    int payGroupEnd = 9999;      // EIND
};
// The settings of the payroll in `payrollFolder` and the installation in `dataFolder`.
TextRunSettings textRunSettings(const QString& dataFolder, const QString& payrollFolder, bool english);

// One print run's statements, in the paysheet table's order, of the rows within the company's
// work-group range (by character code), its employee range, the pay groups (for "A5 Teksstaat"
// only) and paid ("Betaal"); the employee table follows the paysheet. Every line ends in CR LF,
// Windows-1252. Empty for a report type.
QByteArray textRun(TFormdata& d, EnvelopeKind kind, const TextRunSettings& settings);

// The print command beside the program: "Tools.ini" [TextPrint] "Program", by default
// "velder-dosprint" beside the program file.
QString printCommandPath(const QString& dataFolder);
// Starts the print command in `workingFolder` with `file` and `port` as two arguments, without a
// shell, not waited for; the command learns the data folder (its "Tools.ini") from
// VELDER_DATA_FOLDER in its environment. False with the system's message in `error` when it
// cannot be started.
bool startPrintCommand(const QString& dataFolder, const QString& workingFolder, const QString& file,
                       const QString& port, QString& error);

inline const QString BackupNameErrorEnglish = QStringLiteral("Error creating backup filename");
inline const QString BackupNameErrorAfrikaans = QStringLiteral("Daar was 'n fout met die skep van 'n rugsteun l\u00eaernaam");
// The first of <folder>/<yyyymmdd><n>.bbs, n from 1, that does not exist; empty for an empty folder.
QString nextStoredSheetName(const QString& payrollFolder, QDate today);

// Where the run screen's print command goes besides the data module.
struct TextPrintContext
{
    QString dataFolder;
    bool english = false;
    TClientDataSet& options;              // CDS_BSOpsies, closed at the end
    std::function<bool()> optionsDialog;  // TBSOpsies shown; true when accepted
};

// The print command: the options, "Print pay sheets ?", the port, the tables opened afresh with
// the employees following the paysheet, the run of the company's envelope type into "TSTAAT.TXT"
// of the payroll folder (written whole) or, with [TEKSSTAAT] "METODE", straight to the port.
// Without "METODE" the file goes on to the print command and is kept under the next dated
// name. A failed write throws sys::SysError naming the file or port.
void printTextStatements(TFormdata& d, Dialogs& dialogs, const TextPrintContext& context);

// ---- the stored pay sheets ----

// The "*.bbs" names (any letter case) of `payrollFolder`, without folder, by name.
QStringList storedSheets(const QString& payrollFolder);
// A stored sheet's text, from Windows-1252.
QString storedSheetText(const QString& payrollFolder, const QString& name);
inline const QString TempSheet = QStringLiteral("temp.bbs");
// `text` as the lines of "temp.bbs" in `payrollFolder` (one empty line when it is empty); its
// full name.
QString writeTempSheet(const QString& payrollFolder, const QString& text);

} // namespace output
