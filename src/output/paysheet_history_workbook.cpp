#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include <QDir>

#include "data/formdata.h"
#include "excel_export.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/table.h"
#include "platform/workbook/workbook_writer.h"

namespace output {

namespace {

QString folderOf(TFormdata& d)
{
    return d.Tablemagt.DatabaseName();
}

// The value as a money value of four decimals: an exact half goes to the even unit.
double currency(double v)
{
    return std::nearbyint(v * 10000.0) / 10000.0;
}

const workbook::CellStyle Money{QStringLiteral("#,##0.00"), {}, false};

QString twoDecimals(double v)
{
    QString text = QString::asprintf("%.2f", v);
    return text.replace(QLatin1Char('.'), sys::decimalSeparator());
}

QString numbered(const char* stem, int k)
{
    return QLatin1String(stem) + QString::number(k);
}

QStringList historyTitles()
{
    QStringList t{"Period", "Number", "Name", "Workgroup", "Pay Method", "GrossAmount", "CashPortion",
                  "Deductions", "Netto", "Paid Out"};
    for (const char* stem : {"Earning", "Deduction", "Tariff", "Quantity"})
        for (int k = 1; k <= 10; ++k)
            t << numbered(stem, k);
    t << "TaxableAmount" << "SDLCalcTot" << "SDLContribution" << "MedicalCapped" << "TaxIncentive"
      << "HoursWorked" << "LeaveInc" << "LeaveBalance";
    for (int k = 1; k <= 10; ++k)
        t << numbered("Balance", k);
    t << "ID Number" << "PassportNo" << "Tax number" << "Birthdate" << "Gender" << "Equity" << "Message"
      << "Posbenaming" << "PerStartDate" << "PerEndDate" << "Date Employed" << "Date Dismissed";
    return t;
}

enum class Kind { Integer, Text, Currency, Floating, TwoDecimalText };

struct Column
{
    QString field;
    Kind kind;
};

// Columns 1 to 68 from the history row.
std::vector<Column> historyColumns()
{
    std::vector<Column> c{{"Periode", Kind::Integer},  {"Nommer", Kind::Integer},   {"Naam", Kind::Text},
                          {"Werkspan", Kind::Text},    {"Betaalmetode", Kind::Text}, {"Totverd", Kind::Currency},
                          {"Kontver", Kind::Currency}, {"Totaft", Kind::Currency},  {"Netto", Kind::Currency},
                          {"Nkleing", Kind::Currency}};
    for (const char* stem : {"Bedr", "Bedrag", "Tarief", "Hoev"})
        for (int k = 1; k <= 10; ++k)
            c.push_back({numbered(stem, k), Kind::Currency});
    for (const char* f : {"BelasbareBedr", "SDLCalcTot", "SDLAmount", "Medcapped", "ETI"})
        c.push_back({QLatin1String(f), Kind::Currency});
    c.push_back({"UreGewerk", Kind::Floating});
    c.push_back({"Verlofink", Kind::TwoDecimalText});
    c.push_back({"Verlofbal", Kind::TwoDecimalText});
    // The balances by deduction line: lines 1 and 2 keep theirs in Bal9 and Bal10.
    for (int k : {9, 10, 1, 2, 3, 4, 5, 6, 7, 8})
        c.push_back({numbered("Bal", k), Kind::Currency});
    return c;
}

// What the employee record gives a history row whose employee has a current paysheet row.
struct EmployeeCells
{
    QString id, passport, tax, gender, equity, post;
    QDate birth;
};

struct Employment
{
    QDate start, end;
};

struct Period
{
    QDate begin, end;
    bool holds(const QDate& day) const { return day.isValid() && begin.isValid() && end.isValid() && begin <= day && day <= end; }
};

// An empty date field holds no day (its value would be the day before 1900 that stands for 0).
QDate dateOf(const TField& f)
{
    return f.IsNull() ? QDate() : f.AsDate();
}

QString taxNumberText(const TField& f)
{
    return f.IsNull() ? QString() : QString::number(f.AsFloat(), 'g', 15);
}

void write(workbook::WorkbookWriter& w, int row, int col, const TField& f, Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        w.setNumber(row, col, f.IsNull() ? 0 : f.AsInteger());
        break;
    case Kind::Text:
        w.setText(row, col, f.AsString());
        break;
    case Kind::Currency:
        w.setNumber(row, col, f.IsNull() ? 0 : currency(f.AsFloat()), Money);
        break;
    case Kind::Floating:
        w.setNumber(row, col, f.IsNull() ? 0 : f.AsFloat());
        break;
    case Kind::TwoDecimalText:
        w.setText(row, col, twoDecimals(f.IsNull() ? 0 : f.AsFloat()));
        break;
    }
}

} // namespace

QString busyText(int step)
{
    return QStringLiteral("Exporting") + QString(qBound(0, step - 1, 3), QLatin1Char('.'));
}

QString exportCompanyName(TFormdata& d)
{
    const bool wasOpen = d.Tablemagt.Active();
    if (!wasOpen)
        d.Tablemagt.Open();
    sys::ScopeExit close([&] {
        if (!wasOpen)
            d.Tablemagt.Close();
    });
    d.Tablemagt.First();
    return d.Tablemagt.IsEmpty() ? QString() : d.Tablemagt.FieldByName("FirmaNaam").AsString();
}

QString paysheetHistoryPath(TFormdata& d)
{
    return QDir(folderOf(d)).filePath(QStringLiteral("Paysheet History.xlsx"));
}

QString earningsSummaryPath(TFormdata& d)
{
    return QDir(folderOf(d)).filePath(QStringLiteral("Summary of Earnings.xlsx"));
}

QString paySummaryDataPath(TFormdata& d)
{
    return QDir(folderOf(d)).filePath(QStringLiteral("PaySummary.dat"));
}

QString exportPaysheetHistory(TFormdata& d, const ExportHeading& heading, const ExportProgress& progress)
{
    const QString path = paysheetHistoryPath(d);
    TTable* tables[] = {&d.Table6, &d.TableExportBS1, &d.TableExport2, &d.TableExport3, &d.Table12, &d.TableOntslag};
    // Every way out closes the six tables, as the end of the export does.
    sys::ScopeExit close([&] {
        for (TTable* t : tables)
            t->Close();
    });
    for (TTable* t : tables)
        if (!t->Active())
            t->Open();

    TTable& history = d.TableExportBS1;
    history.First();
    const int count = history.RecordCount();
    int position = count > 0 ? history.RecNo() : 0;
    if (progress.start)
        progress.start(position, count);

    // The lookups read once: the employee record of each current paysheet row, the pay periods,
    // and each employee's employment periods in their order.
    std::map<int, EmployeeCells> onPaysheet;
    for (d.TableExport2.First(); !d.TableExport2.Eof(); d.TableExport2.Next()) {
        EmployeeCells e;
        TTable& a = d.TableExport3;
        if (!a.IsEmpty()) {
            e.id = a.FieldByName("ID nommer").AsString();
            e.passport = a.FieldByName("Paspoortno").AsString();
            e.tax = taxNumberText(a.FieldByName("Belasting nr"));
            e.birth = dateOf(a.FieldByName("Geboortedatum"));
            e.gender = a.FieldByName("Geslag").AsString();
            e.equity = a.FieldByName("Designation").AsString();
            e.post = a.FieldByName("Posbenaming").AsString();
        }
        onPaysheet.emplace(d.TableExport2.FieldByName("Nommer").AsInteger(), e);
    }
    std::map<int, Period> periods;
    for (d.Table6.First(); !d.Table6.Eof(); d.Table6.Next())
        periods.emplace(d.Table6.FieldByName("Periodenr").AsInteger(),
                        Period{dateOf(d.Table6.FieldByName("Begindatum")), dateOf(d.Table6.FieldByName("Einddatum"))});
    std::map<int, std::vector<Employment>> employments;
    for (d.Table12.First(); !d.Table12.Eof(); d.Table12.Next()) {
        auto& list = employments[d.Table12.FieldByName("Nommer").AsInteger()];
        for (d.TableOntslag.First(); !d.TableOntslag.Eof(); d.TableOntslag.Next())
            list.push_back({dateOf(d.TableOntslag.FieldByName("Indiensdatum")),
                            dateOf(d.TableOntslag.FieldByName("Ontslagdatum"))});
    }

    workbook::WorkbookWriter w(path);
    w.addSheet(QStringLiteral("Paysheet History"));
    w.setText(1, 1, QStringLiteral("Payroll:"));
    w.setText(1, 2, heading.payrollName);
    w.setText(1, 3, QStringLiteral("Company Name:"));
    w.setText(1, 4, heading.companyName);
    const QStringList titles = historyTitles();
    for (int c = 0; c < titles.size(); ++c)
        w.setText(2, c + 1, titles[c]);
    w.setColumnWidth(1, 2, 10);
    w.setColumnWidth(3, 3, 40);
    w.setColumnWidth(4, 68, 20);
    w.setColumnWidth(69, 70, 30);
    w.setColumnWidth(71, 74, 20);
    w.setColumnWidth(75, 75, 100);
    w.setColumnWidth(76, 76, 30);
    w.setColumnWidth(77, 80, 15);

    std::vector<std::pair<const TField*, Kind>> cells;
    for (const Column& c : historyColumns())
        cells.emplace_back(&history.FieldByName(c.field), c.kind);
    const TField& message = history.FieldByName("Koevert_boodskap");
    const TField& number = history.FieldByName("Nommer");
    const TField& periodNumber = history.FieldByName("Periode");

    history.First();
    int row = 3;
    int busy = 1;
    for (; !history.Eof(); history.Next()) {
        ++position;
        if (progress.step)
            progress.step(position, busyText(busy));
        for (size_t c = 0; c < cells.size(); ++c)
            write(w, row, int(c) + 1, *cells[c].first, cells[c].second);
        const int employee = number.IsNull() ? 0 : number.AsInteger();
        const auto found = onPaysheet.find(employee);
        if (found != onPaysheet.end()) {
            const EmployeeCells& e = found->second;
            w.setText(row, 69, e.id);
            w.setText(row, 70, e.passport);
            w.setText(row, 71, e.tax);
            w.setDate(row, 72, e.birth);
            w.setText(row, 73, e.gender);
            w.setText(row, 74, e.equity);
        }
        w.setText(row, 75, message.AsString());
        if (found != onPaysheet.end())
            w.setText(row, 76, found->second.post);
        // A period missing from PERIODES.DB holds no day, so no employment starts or ends in it.
        Period period;
        const auto p = periods.find(periodNumber.IsNull() ? 0 : periodNumber.AsInteger());
        if (p != periods.end()) {
            period = p->second;
            w.setDate(row, 77, period.begin);
            w.setDate(row, 78, period.end);
        }
        const auto e = employments.find(employee);
        if (e != employments.end()) {
            const std::vector<Employment>& list = e->second;
            std::optional<QDate> employed = list.empty() ? QDate() : list.front().start;
            std::optional<QDate> dismissed;
            for (const Employment& spell : list) {
                if (period.holds(spell.end)) {
                    employed = spell.start;
                    dismissed = spell.end;
                }
                if (period.holds(spell.start))
                    employed = spell.start;
            }
            w.setDate(row, 79, *employed);
            if (dismissed)
                w.setDate(row, 80, *dismissed);
        }
        busy = busy % 4 + 1;
        ++row;
    }
    w.save();
    return path;
}

} // namespace output
