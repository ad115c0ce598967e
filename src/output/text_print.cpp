/*
 * Runs the text pay statements from the print command to a printer port, and reads and rewrites
 * the stored copies for a reprint. printTextStatements settles the options, envelope type and port
 * first, then reopens and links the tables, and only then calls textRun, which relies on that link
 * to find each row's employee. The resulting bytes go either straight to the port or into a file
 * that a separate print command picks up. PrinterPort is the one piece of state that outlasts a
 * run.
 */
#include "text_print.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "output/print_options.h"
#include "output/text_statements.h"
#include "paysheet/run_screen_rows.h"
#include "paysheet/run_screen_settings.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/printer_ports.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"

QString output::PrinterPort;

namespace output {

EnvelopeKind envelopeKind(const QString& envelopeType)
{
    if (envelopeType == QLatin1String("A5 Teksstaat"))
        return EnvelopeKind::A5;
    if (envelopeType == QLatin1String("A6 Teksstaat"))
        return EnvelopeKind::A6;
    if (envelopeType == QLatin1String("A5 Ure Koevert"))
        return EnvelopeKind::A5Hours;
    if (envelopeType.compare(QLatin1String("URB Formaat"), Qt::CaseInsensitive) == 0)
        return EnvelopeKind::Urb;
    // An unknown or empty type also ends here, and textRun produces nothing for it, so a new text
    // layout needs a name above as well as a case in textRun.
    return EnvelopeKind::Report;
}

// The second question is asked only when the first is declined, and the refusal is shown only
// after both. The caller has to treat an empty result as a stop.
QString askPrinterPort(Dialogs& dialogs, bool english, Dialogs::Kind refusalKind, const QString& refusal)
{
    using K = Dialogs::Kind;
    using B = Dialogs::Buttons;
    if (dialogs.message(K::Confirmation, byLanguage(english, "Print to LPT1 ?", "Druk na LPT1 ?"), B::YesNo) ==
        Dialogs::Answer::Yes)
        return QStringLiteral("LPT1");
    if (dialogs.message(K::Confirmation, byLanguage(english, "Print to LPT2 ?", "Druk na LPT2 ?"), B::YesNo) ==
        Dialogs::Answer::Yes)
        return QStringLiteral("LPT2");
    dialogs.message(refusalKind, refusal);
    return QString();
}

TextRunSettings textRunSettings(const QString& dataFolder, const QString& payrollFolder, bool english)
{
    TextRunSettings s;
    s.english = english;
    s.balances = readPrintOptions(payrollFolder).a5Balances;
    s.dayTariffCompany = dayTariffCompany(dataFolder);
    const TIniFile ini(paysheet::payrollSettingsPath(payrollFolder, QStringLiteral("VERWERK.INI")));
    s.usePayGroups = ini.ReadBool(QStringLiteral("BETAALGROEP"), QStringLiteral("GEBRUIK"), false);
    // The bounds are read only when pay groups are in use. Otherwise the range stays at -9999 to
    // 9999, whatever BEGIN and EIND hold in the file.
    if (s.usePayGroups) {
        s.payGroupBegin = ini.ReadInteger(QStringLiteral("BETAALGROEP"), QStringLiteral("BEGIN"), -9999);
        s.payGroupEnd = ini.ReadInteger(QStringLiteral("BETAALGROEP"), QStringLiteral("EIND"), 9999);
    }
    return s;
}

// Walks the whole paysheet table and leaves it past the last row. A row has to pass every test
// before it is formatted, and only formatted rows move the A6 position on.
QByteArray textRun(TFormdata& d, EnvelopeKind kind, const TextRunSettings& settings)
{
    if (kind == EnvelopeKind::Report)
        return {};
    TDataSet& company = d.Tablemagt;
    TDataSet& sheets = d.Table16;
    const QString firstGroup = company.FieldByName("BWspan").AsString();
    const QString lastGroup = company.FieldByName("EWspan").AsString();
    const int firstNumber = company.FieldByName("BKlok").AsInteger();
    const int lastNumber = company.FieldByName("EKlok").AsInteger();
    // The other layouts ignore the pay group range even when the settings carry one.
    const bool payGroups = kind == EnvelopeKind::A5;
    QStringList lines;
    int position = 1;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const QString group = sheets.FieldByName("Werkspan").AsString();
        const int number = sheets.FieldByName("Nommer").AsInteger();
        // Work groups are compared as text, not as numbers: with a range of "1" to "5", group "10"
        // falls inside it, because it sorts after "1" and before "5". Both ends of both ranges are
        // included.
        if (group < firstGroup || group > lastGroup || number < firstNumber || number > lastNumber)
            continue;
        if (payGroups) {
            const int payGroup = sheets.FieldByName("BetaalGrp").AsInteger();
            if (payGroup < settings.payGroupBegin || payGroup > settings.payGroupEnd)
                continue;
        }
        if (sheets.FieldByName("Betaal").AsString() != QLatin1String("Betaal"))
            continue;
        const StatementSource source{sheets,         d.Table12,          company, settings.english,
                                     settings.balances, settings.dayTariffCompany, position};
        switch (kind) {
        case EnvelopeKind::A5: lines << SkryfA5Teksstaat(source); break;
        case EnvelopeKind::A6: lines << SkryfA6Teksstaat(source); break;
        case EnvelopeKind::A5Hours: lines << SkryfA5UreKoevert(source); break;
        case EnvelopeKind::Urb: lines << SkryfUrbFormaat(source); break;
        case EnvelopeKind::Report: break;
        }
        // Runs 1, 2, 3, 4 and back to 1 over the statements printed. SkryfA6Teksstaat uses it to
        // share out the feed lines over four statements, so skipped rows must not advance it.
        position = position % 4 + 1;
    }
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += sys::toCp1252(l) + "\r\n";
    return bytes;
}

QString printCommandPath(const QString& dataFolder)
{
    return CompanionPath(dataFolder, QStringLiteral("TextPrint"), QStringLiteral("Program"), QStringLiteral("velder-dosprint"));
}

bool startPrintCommand(const QString& dataFolder, const QString& workingFolder, const QString& file, const QString& port,
                       QString& error)
{
    QProcess process;
    process.setProgram(printCommandPath(dataFolder));
    process.setArguments({file, port});
    process.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The path is made absolute because the command runs in another working folder, where a
    // relative data folder would point elsewhere.
    env.insert(QStringLiteral("VELDER_DATA_FOLDER"), QDir(dataFolder).absolutePath());
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The command is detached, so true means only that it started. Its output goes to the null
    // device, and a later failure inside it is not reported here.
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}

QString nextStoredSheetName(const QString& payrollFolder, QDate today)
{
    // An empty path would make QDir stand for the current folder, so it is turned away before a
    // name is built.
    if (payrollFolder.isEmpty())
        return QString();
    const QDir dir(payrollFolder);
    const QString stem = today.toString(QStringLiteral("yyyyMMdd"));
    // The lowest free number is taken, so a gap is filled: with 1 and 3 present for the day, the
    // name ends in 2.
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(stem + QString::number(n) + QStringLiteral(".bbs"));
        if (!QFile::exists(name))
            return name;
    }
}

void printTextStatements(TFormdata& d, Dialogs& dialogs, const TextPrintContext& c)
{
    using K = Dialogs::Kind;
    const auto say = [&c](const char* english, const char* afrikaans) {
        return byLanguage(c.english, QString::fromUtf8(english), QString::fromUtf8(afrikaans));
    };
    if (!c.optionsDialog()) {
        c.options.Close();
        return;
    }
    if (dialogs.message(K::Confirmation, say("Print pay sheets ?", "Druk betaalstate ?"), Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes)
        return;
    // The type is checked before the port is asked for, so a report type ends with its message and
    // no needless questions.
    const EnvelopeKind kind = envelopeKind(d.Tablemagt.FieldByName("Koevert").AsString());
    if (kind == EnvelopeKind::Report) {
        dialogs.message(K::Information, byLanguage(c.english, ReportTypeMessageEnglish, ReportTypeMessageAfrikaans));
        return;
    }
    // Cleared first, so the port of an earlier run cannot remain if asking for the new one is
    // broken off.
    PrinterPort.clear();
    PrinterPort = askPrinterPort(dialogs, c.english, K::Error,
                                 say("Printing is only allowed on LPT1 and LPT2",
                                     "Daar word slegs vir LPT1 en LPT2 voorsiening gemaak."));
    if (PrinterPort.isEmpty())
        return;

    // Closes the options on every way out from here on: the direct print, the normal end and an
    // exception from a table or a write.
    struct CloseOptions
    {
        TClientDataSet& options;
        ~CloseOptions() { options.Close(); }
    } closeOptions{c.options};
    // The tables are reopened before followPaysheet sets up the link, and both steps come before
    // textRun, which moves only the paysheet and expects the employee to follow.
    for (TTable* t : {&d.Tablemagt, &d.Table12, &d.Table16}) {
        t->Close();
        t->Open();
    }
    paysheet::followPaysheet(d.Table12, d.Table16, d.DataSource16);

    const QString folder = d.Table16.DatabaseName();
    const bool direct = readPrintOptions(folder).directToPrinter;
    const QByteArray bytes = textRun(d, kind, textRunSettings(c.dataFolder, folder, c.english));
    // Printing directly writes neither the statement file nor a dated copy, so such a run leaves
    // nothing to reprint.
    if (direct) {
        sys::sendToPort(c.dataFolder, PrinterPort, bytes);
        return;
    }
    const QString file = QDir(folder).filePath(StatementFile);
    // The file has to be complete before the print command is started, as that command gets only
    // its path. The dated copy holds the same bytes.
    sys::writeFileAtomically(file, bytes);
    const QString copy = nextStoredSheetName(folder, sys::Clock::today());
    // Without a name for the copy the message is shown, but the printing still goes on.
    if (copy.isEmpty()) {
        dialogs.message(K::Error, byLanguage(c.english, BackupNameErrorEnglish, BackupNameErrorAfrikaans));
    } else {
        sys::writeFileAtomically(copy, bytes);
    }
    QString error;
    if (!startPrintCommand(c.dataFolder, folder, file, PrinterPort, error))
        dialogs.message(K::Error, error);
}

QStringList storedSheets(const QString& payrollFolder)
{
    QDir dir(payrollFolder);
    dir.setNameFilters({QStringLiteral("*.bbs")});
    dir.setFilter(QDir::Files);
    // The order is that of text, so for one day the sheet numbered 10 comes before the one
    // numbered 2.
    dir.setSorting(QDir::Name);
    return dir.entryList();
}

QString storedSheetText(const QString& payrollFolder, const QString& name)
{
    QFile f(QDir(payrollFolder).filePath(name));
    // A file that cannot be opened throws with its path and the system's reason, so an empty
    // result means an empty sheet.
    if (!f.open(QIODevice::ReadOnly))
        throw sys::SysError(QStringLiteral("Cannot read %1: %2").arg(f.fileName(), f.errorString()));
    return sys::fromCp1252(f.readAll());
}

// Each call writes to the same file name, so the sheet of an earlier reprint is replaced.
QString writeTempSheet(const QString& payrollFolder, const QString& text)
{
    QStringList lines = sys::splitLines(text);
    if (lines.isEmpty())
        lines << QString();
    const QString path = QDir(payrollFolder).absoluteFilePath(TempSheet);
    sys::writeTextFile(path, lines);
    return path;
}

} // namespace output
