/*
 * Turns the payment history into comma-separated text and opens the result in the spreadsheet
 * program. Each export command passes a line builder to writeShown, which builds the lines, writes
 * them and reports a failure through the dialogs. The builders move the cursor of the caller's
 * table, so its controls are disabled during the walk and it ends on the first row. The two row
 * exports keep the filter in force, while the per-employee totals replace it and leave the table
 * unfiltered.
 */
#include "payrun/history_exports.h"

#include <map>

#include "data/spreadsheet_setting.h"
#include "platform/report/csv.h"
#include "platform/system/file_lookup.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_file.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"
#include "platform/workbook/spreadsheet_opener.h"

namespace payrun {

namespace {

// A null number becomes an empty column here; fixed() below has no such test and formats what
// AsFloat returns.
QString integer(const TField& f) { return f.IsNull() ? QString() : QString::number(f.AsInteger()); }

QString fixed(const TField& f, int width, int decimals) { return fixedNumber(f.AsFloat(), width, decimals); }

QString text(const TField& f) { return rpt::csvField(f.AsString()); }

// Walks the rows the history shows without repainting its grid, back on the first row after.
template <class Fn> void walk(TTable& history, Fn row)
{
    history.DisableControls();
    // A scope exit, so the controls come back on even when a row callback throws.
    sys::ScopeExit back([&] {
        history.First();
        history.EnableControls();
    });
    for (history.First(); !history.Eof(); history.Next())
        row();
}

bool goOn(Dialogs& dialogs, const QString& question)
{
    // Any answer other than No goes on.
    return dialogs.message(Dialogs::Kind::Warning, question, Dialogs::Buttons::YesNo) != Dialogs::Answer::No;
}

// The lines arrive as a callable, so an error while reading the history is caught and shown just
// like an error while writing the file.
template <class Lines>
bool writeShown(const QString& folder, const QString& name, Lines lines, Dialogs& dialogs, const QString& dataFolder)
{
    try {
        writeAndOpen(folder, name, lines(), dialogs, dataFolder);
    } catch (const std::exception& e) {
        showError(dialogs, e);
        return false;
    }
    return true;
}

} // namespace

QString fixedNumber(double value, int width, int decimals)
{
    // asprintf ignores the user's locale, which keeps the decimal point. For example, 12.5 with
    // width 8 and 2 decimals gives three blanks and then 12.50.
    return QString::asprintf("%*.*f", width, decimals, value);
}

QString generalNumber(double value)
{
    QString s = sys::formatFloat(value);
    const QChar separator = sys::decimalSeparator();
    if (separator != QLatin1Char('.'))
        s.replace(separator, QLatin1Char('.'));
    return s;
}

QStringList pastelLines(TTable& history)
{
    QStringList out{QStringLiteral("PASTEL EXPORT DATA"),
                    QStringLiteral("Employee nr,Transaction Code,Job Code,Cost Centre,Quantity,Rate,Amount,Override")};
    // The fields are looked up once; each reference then reads whichever row the table stands on.
    TField& klok = history.FieldByName(QStringLiteral("Klok"));
    TField& line = history.FieldByName(QStringLiteral("Rekening"));
    TField& hoev = history.FieldByName(QStringLiteral("Hoev"));
    TField& tarief = history.FieldByName(QStringLiteral("Tarief"));
    TField& krediet = history.FieldByName(QStringLiteral("Krediet"));
    walk(history, [&] {
        // Rows that carry only a debit, such as an ordinary deduction, have a Krediet of 0 and
        // drop out here.
        if (krediet.AsFloat() == 0)
            return;
        // The eight values stand in the order of the heading above, with fixed text for Job Code,
        // Cost Centre and Override. A column added to one must be added to the other.
        out << QStringList{integer(klok),           integer(line),           QStringLiteral("001"),
                           QStringLiteral("002"),   fixed(hoev, 8, 1),       fixed(tarief, 8, 2),
                           fixed(krediet, 8, 2),    QStringLiteral("N")}
                   .join(QLatin1Char(','));
    });
    return out;
}

QStringList historyExportLines(TTable& history)
{
    QStringList out{QStringLiteral("MAIN EXPORT DATA"),
                    QStringLiteral("Period,EmployeeNr,Account,Date,Reference,Quantity,Rate,Debit,Credit,Description,"
                                   "Admin,Code,Ind,Klaring")};
    const auto field = [&](const char* name) -> TField& { return history.FieldByName(QLatin1String(name)); };
    TField& periode = field("Periode");
    TField& klok = field("Klok");
    TField& line = field("Rekening");
    TField& datum = field("Datum");
    TField& verwysing = field("Verwysing");
    TField& hoev = field("Hoev");
    TField& tarief = field("Tarief");
    TField& debiet = field("Debiet");
    TField& krediet = field("Krediet");
    TField& beskrywing = field("Beskrywing");
    TField& bygewerk = field("Bygewerk");
    TField& kode = field("Kode");
    TField& ind = field("Ind");
    TField& klaring = field("Klaringno");
    walk(history, [&] {
        // Fourteen values in the order of the heading. Only the text columns go through the
        // quoting, since the others are numbers or a date.
        out << QStringList{integer(periode),
                           integer(klok),
                           integer(line),
                           datum.IsNull() ? QString() : sys::formatDate(datum.AsDate()),
                           text(verwysing),
                           fixed(hoev, 8, 1),
                           fixed(tarief, 10, 2),
                           fixed(debiet, 10, 2),
                           fixed(krediet, 10, 2),
                           text(beskrywing),
                           text(bygewerk),
                           text(kode),
                           text(ind),
                           text(klaring)}
                   .join(QLatin1Char(','));
    });
    return out;
}

QString perEmployeeFile(PerEmployee kind)
{
    // There is no default, so a compiler can warn when a new kind lacks a case; Sdl leaves the
    // switch for the return below.
    switch (kind) {
    case PerEmployee::Paye:
        return QStringLiteral("PAYEPerEmployee.csv");
    case PerEmployee::Uif:
        return QStringLiteral("UIFPerEmployee.csv");
    case PerEmployee::Sdl:
        break;
    }
    return QStringLiteral("SDLPerEmployee.csv");
}

int perEmployeeLine(PerEmployee kind)
{
    switch (kind) {
    case PerEmployee::Paye:
        return 11;
    case PerEmployee::Uif:
        return 12;
    case PerEmployee::Sdl:
        break;
    }
    return 21;
}

QStringList perEmployeeLines(TTable& history, PerEmployee kind)
{
    // Used both in the title and as the heading of the second column.
    const QString name = kind == PerEmployee::Paye ? QStringLiteral("PAYE")
                         : kind == PerEmployee::Uif ? QStringLiteral("UIF")
                                                    : QStringLiteral("SDL");
    QStringList out{name + QStringLiteral(" Per Employee"), QStringLiteral("Number,") + name};
    TField& klok = history.FieldByName(QStringLiteral("Klok"));

    // The range of numbers comes from the rows the page shows; in the data module's order (by
    // employee first) those are the first and the last row.
    bool any = false;
    int lowest = 0, highest = 0;
    // The first number sets both ends, because starting from 0 would pull the lowest down to 0.
    // Seeing 7 and then 3 gives lowest 3 and highest 7.
    const auto see = [&](int n) {
        lowest = any ? std::min(lowest, n) : n;
        highest = any ? std::max(highest, n) : n;
        any = true;
    };
    if (history.IndexName().compare(QLatin1String("klokrekper"), Qt::CaseInsensitive) == 0) {
        history.First();
        if (!history.Eof()) {
            see(klok.AsInteger());
            history.Last();
            see(klok.AsInteger());
        }
    } else {
        walk(history, [&] { see(klok.AsInteger()); });
    }

    // Every employee's total in one pass over the line's rows of all periods.
    std::map<int, double> totals;
    history.DisableControls();
    // Set up before the filter changes, so the filter is also cleared when reading a row throws.
    sys::ScopeExit unfiltered([&] {
        history.SetFiltered(false);
        history.SetFilter(QString());
        history.First();
        history.EnableControls();
    });
    if (any) {
        // Replaces the filter the page had, which is why the range of numbers had to be taken from
        // the shown rows first.
        history.SetFiltered(false);
        history.SetFilter(QStringLiteral("Rekening = %1").arg(perEmployeeLine(kind)));
        history.SetFiltered(true);
        TField& debiet = history.FieldByName(QStringLiteral("Debiet"));
        TField& krediet = history.FieldByName(QStringLiteral("Krediet"));
        for (history.First(); !history.Eof(); history.Next()) {
            const int n = klok.AsInteger();
            // The new filter admits all employees with this line, so those outside the range are
            // dropped here. A debit of 300 and a later credit of 50 for one employee add up to
            // 250.
            if (n >= lowest && n <= highest)
                totals[n] += debiet.AsFloat() - krediet.AsFloat();
        }
    }
    double all = 0;
    // Numbers without rows still get a line with a zero total: a range of 3 to 5 gives three lines
    // even if 4 has no entries. The test of any keeps an empty history from producing a line for
    // employee 0.
    for (int n = lowest; any && n <= highest; ++n) {
        const auto it = totals.find(n);
        const double total = it == totals.end() ? 0 : it->second;
        all += total;
        out << QString::number(n) + QLatin1Char(',') + generalNumber(total);
    }
    out << QStringLiteral("TOTAL = ,") + generalNumber(all);
    return out;
}

void writeAndOpen(const QString& folder, const QString& name, const QStringList& lines, Dialogs& dialogs,
                  const QString& dataFolder)
{
    const QString path = sys::resolveNoCase(folder, name);
    // A write failure leaves this function as an exception, whereas an opener failure is caught
    // below. The callers therefore count the export as done once the file exists.
    sys::writeTextFile(path, lines);
    try {
        workbook::openInSpreadsheet(path, SpreadsheetProgram(dataFolder));
    } catch (const std::exception& e) {
        showError(dialogs, e);
    }
}

bool exportPastel(TTable& history, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder)
{
    if (!goOn(dialogs, PastelQuestion))
        return false;
    return writeShown(payrollFolder, PastelFile, [&] { return pastelLines(history); }, dialogs, dataFolder);
}

bool exportHistory(TTable& history, Dialogs& dialogs, const QString& payrollFolder, const QString& dataFolder)
{
    if (!goOn(dialogs, HistoryExportQuestion))
        return false;
    return writeShown(payrollFolder, HistoryExportFile, [&] { return historyExportLines(history); }, dialogs,
                      dataFolder);
}

bool exportPerEmployee(TTable& history, PerEmployee kind, Dialogs& dialogs, const QString& payrollFolder,
                       const QString& dataFolder)
{
    const QString name = perEmployeeFile(kind);
    // No question is asked first. On failure writeShown has already shown the error, so the file
    // name is not announced.
    if (!writeShown(payrollFolder, name, [&] { return perEmployeeLines(history, kind); }, dialogs, dataFolder))
        return false;
    dialogs.information(QStringLiteral("Filename: ") + name);
    return true;
}

} // namespace payrun
