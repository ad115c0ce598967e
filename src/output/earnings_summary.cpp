/*
 * Totals the paid history rows of a period range per employee and writes them to a binary working
 * file and a workbook. A first pass over the history finds the highest employee number, which
 * sizes one block of fixed records; a second adds each row to the record at its employee's number.
 * The block is saved, then the sheet is filled from the same memory, not from the file. Amounts
 * are held as whole ten-thousandths so that sums stay exact.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include <QSaveFile>
#include <QtEndian>

#include "data/formdata.h"
#include "excel_export.h"
#include "platform/system/scope_exit.h"
#include "platform/system/text_codec.h"
#include "platform/table/table.h"
#include "platform/workbook/workbook_error.h"
#include "platform/workbook/workbook_writer.h"

namespace output {

namespace {

// One employee's record of "PaySummary.dat", little-endian, without padding.
constexpr int RecordSize = 223;
// Each offset follows from the field before it: 4 bytes of number, ten 8-byte quantities to 84,
// hours to 92, ten 8-byte amounts to 172, a length byte, then 50 name bytes to 223. Resizing one
// field means moving those after it and RecordSize.
constexpr int QuantitiesAt = 4;
constexpr int HoursAt = 84;
constexpr int AmountsAt = 92;
constexpr int NameLengthAt = 172;
constexpr int NameAt = 173;
constexpr int NameSize = 50;

// Fixed point with four decimals: 12.34567 becomes 123457.
qint64 units(double v)
{
    return qint64(std::nearbyint(v * 10000.0));
}

// A null field counts as zero, so it leaves a total unchanged.
double number(const TField& f)
{
    return f.IsNull() ? 0 : f.AsFloat();
}

// A view on one record inside a larger buffer. It owns nothing, so the buffer must outlive it and
// must not be reallocated meanwhile. The add methods read, add and write back, which relies on the
// buffer starting as zeros.
class Record
{
  public:
    explicit Record(char* bytes) : p(bytes) {}
    void setNumber(int n) { qToLittleEndian<qint32>(n, p); }
    double quantity(int k) const { return real(QuantitiesAt + 8 * k); }
    void addQuantity(int k, double v) { setReal(QuantitiesAt + 8 * k, quantity(k) + v); }
    double hours() const { return real(HoursAt); }
    void addHours(double v) { setReal(HoursAt, hours() + v); }
    qint64 amount(int k) const { return qFromLittleEndian<qint64>(p + AmountsAt + 8 * k); }
    void addAmount(int k, qint64 v) { qToLittleEndian<qint64>(amount(k) + v, p + AmountsAt + 8 * k); }
    // The bytes after a shorter name keep what the record held.
    void setName(const QString& name)
    {
        // Cut to 50 characters before encoding; Windows-1252 uses one byte for each, so the copy
        // stays inside the name field and the length fits its byte.
        const QByteArray bytes = sys::toCp1252(name.left(NameSize));
        p[NameLengthAt] = char(bytes.size());
        std::memcpy(p + NameAt, bytes.constData(), size_t(bytes.size()));
    }

  private:
    double real(int at) const { return qFromLittleEndian<double>(p + at); }
    void setReal(int at, double v) { qToLittleEndian<double>(v, p + at); }
    char* p;
};

const workbook::CellStyle Money{QStringLiteral("#,##0.00"), {}, false};

} // namespace

QString exportEarningsSummary(TFormdata& d, const ExportHeading& heading, int first, int last,
                              const ExportProgress& progress)
{
    TTable& history = d.TableExportBS1;
    // Set up before opening, so the table is closed on a normal return and on an exception alike.
    sys::ScopeExit close([&] { history.Close(); });
    if (!history.Active())
        history.Open();
    // Looked up once, before the loops; the references then give the values of whichever row the
    // table stands on.
    const TField& paid = history.FieldByName("Betaal");
    const TField& period = history.FieldByName("Periode");
    const TField& employee = history.FieldByName("Nommer");
    const TField& name = history.FieldByName("Naam");
    const TField& hours = history.FieldByName("UreGewerk");
    std::vector<const TField*> quantities, amounts;
    for (int k = 1; k <= 10; ++k) {
        quantities.push_back(&history.FieldByName(QStringLiteral("Hoev%1").arg(k)));
        amounts.push_back(&history.FieldByName(QStringLiteral("Bedr%1").arg(k)));
    }
    auto isPaid = [&] { return paid.AsString() == QLatin1String("Betaal"); };
    auto numberOf = [](const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); };

    // Covers the paid rows of all periods, not just the chosen range. The second pass accepts a
    // subset of these rows, so its numbers cannot exceed this.
    int highest = 0;
    for (history.First(); !history.Eof(); history.Next())
        if (isPaid())
            highest = std::max(highest, numberOf(employee));

    // Employee n has the record at (n - 1) * 223, so a highest number of 120 gives 26760 bytes.
    // Numbers without rows keep a record with their number and zeros.
    QByteArray file(qsizetype(highest) * RecordSize, '\0');
    for (int i = 0; i < highest; ++i)
        Record(file.data() + qsizetype(i) * RecordSize).setNumber(i + 1);
    // Which employees the range filled, and the last name among their rows that is not empty.
    std::vector<bool> filled(size_t(highest), false);
    std::vector<QString> names(static_cast<size_t>(highest));
    for (history.First(); !history.Eof(); history.Next()) {
        // A null number reads as 0 and is dropped by the n < 1 test, which also keeps the offset
        // below from going negative.
        const int n = numberOf(employee);
        const int p = numberOf(period);
        if (!isPaid() || p < first || p > last || n < 1)
            continue;
        Record r(file.data() + qsizetype(n - 1) * RecordSize);
        r.setNumber(n);
        r.setName(name.AsString());
        for (int k = 0; k < 10; ++k) {
            // Quantities are rounded to four decimals before they are added, while the hours below
            // are added as they come.
            r.addQuantity(k, double(units(number(*quantities[size_t(k)]))) / 10000.0);
            r.addAmount(k, units(number(*amounts[size_t(k)])));
        }
        r.addHours(number(hours));
        filled[size_t(n - 1)] = true;
        // The record takes the name of the latest row even when that is empty; this list, which
        // the sheet uses, keeps the last one with text.
        if (!name.AsString().isEmpty())
            names[size_t(n - 1)] = name.AsString().left(NameSize);
    }

    // QSaveFile replaces the old file only at commit, so a failed open or write leaves the
    // previous one in place. The workbook is begun after this succeeds.
    QSaveFile data(paySummaryDataPath(d));
    if (!data.open(QIODevice::WriteOnly) || data.write(file) != file.size() || !data.commit())
        throw workbook::WorkbookError(QStringLiteral("Cannot write %1: %2").arg(data.fileName(), data.errorString()));

    const QString path = earningsSummaryPath(d);
    workbook::WorkbookWriter w(path);
    w.addSheet(QStringLiteral("Summary of Earnings"));
    w.setText(1, 1, QStringLiteral("Payroll:"));
    w.setText(1, 2, heading.payrollName);
    w.setText(1, 3, QStringLiteral("Company Name:"));
    w.setText(1, 4, heading.companyName);
    w.setText(1, 5, QStringLiteral("Periodno from : %1 to : %2").arg(first).arg(last));
    // The order must match the column numbers used below: earnings in 3 to 12, quantities in 13 to
    // 22, then hours, payslip hours and gross, 25 in all.
    QStringList titles{"Number", "Name"};
    for (const char* stem : {"Earning", "Quantity"})
        for (int k = 1; k <= 10; ++k)
            titles << QLatin1String(stem) + QString::number(k);
    titles << "HrsWorked" << "PayslipHrs" << "Gross";
    for (int c = 0; c < titles.size(); ++c)
        w.setText(2, c + 1, titles[c]);
    w.setColumnWidth(1, 1, 10);
    w.setColumnWidth(2, 2, 50);
    w.setColumnWidth(3, 25, 10);

    if (progress.start)
        progress.start(0, highest);
    int row = 3;
    int busy = 1;
    for (int n = 1; n <= highest; ++n) {
        // An employee without rows in the range still moves the progress bar but takes no sheet
        // row, so the rows stay unbroken.
        if (!filled[size_t(n - 1)]) {
            if (progress.step)
                progress.step(n, QString());
            continue;
        }
        if (progress.step)
            progress.step(n, busyText(busy));
        // Runs 1, 2, 3, 4 and back to 1, advancing just for employees that are written.
        busy = busy % 4 + 1;
        const Record r(file.data() + qsizetype(n - 1) * RecordSize);
        w.setNumber(row, 1, n);
        w.setText(row, 2, names[size_t(n - 1)]);
        qint64 gross = 0;
        for (int k = 0; k < 10; ++k) {
            w.setNumber(row, 3 + k, double(r.amount(k)) / 10000.0, Money);
            w.setNumber(row, 13 + k, r.quantity(k));
            gross += r.amount(k);
        }
        w.setNumber(row, 23, r.hours());
        // The payslip hours are the first three quantities added together, separate from the hours
        // field in the column before.
        w.setNumber(row, 24, r.quantity(0) + r.quantity(1) + r.quantity(2));
        // Summed in whole units and divided once: 1000000 and 234500 give 123.45.
        w.setNumber(row, 25, double(gross) / 10000.0, Money);
        ++row;
    }
    w.save();
    return path;
}

} // namespace output
