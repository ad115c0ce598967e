/*
 * Compares three views of the same payroll money: what the payment history booked per account,
 * what it booked per tax code, and what the certificates carry. reconcile() does the work: it
 * reads the history into memory, sums it per month into `rekon`, adds up the certificates, and
 * lists the employees who have no paysheet with the remaining difference per account. The result
 * then goes out as edit texts and CSV lines. The check functions look for input that would spoil
 * the sums, but reconcile() does not call them, so the caller must. Most functions here move the
 * cursor of the dataset they are given and put it back on the first row.
 */
#include "statutory/irp5_reconciliation.h"

#include <array>
#include <cmath>
#include <optional>

#include <QSet>

#include "data/formdata.h"
#include "data/recon_months.h"
#include "platform/report/csv.h"
#include "platform/system/locale_settings.h"
#include "platform/table/table.h"
#include "platform/table/whole_transaction.h"

namespace statutory {

namespace {

// Sums are kept in whole cents so that long additions stay exact. Rounding matters: 19.99 * 100 is
// slightly under 1999 in floating point, and plain truncation would lose a cent.
qint64 cents(double v) { return std::llround(v * 100); }
double rands(qint64 c) { return double(c) / 100; }

struct HistoryRow
{
    int klok = 0;
    int rekening = 0;
    // Empty when the history row has no period, which is different from period 0. Such a row is
    // left out of every period sum but still counts in the lists of employees without a paysheet.
    std::optional<int> periode;
    QString kode;
    qint64 amount = 0; // Debiet - Krediet
};

// The field references are fetched once, before the loop, and give the value of whichever row the
// cursor is on. The copy lets reconcile() go over the history many times without moving the
// table's cursor.
QList<HistoryRow> readHistory(TDataSet& h)
{
    TField& klok = h.FieldByName(QStringLiteral("Klok"));
    TField& rekening = h.FieldByName(QStringLiteral("Rekening"));
    TField& periode = h.FieldByName(QStringLiteral("Periode"));
    TField& kode = h.FieldByName(QStringLiteral("Kode"));
    TField& debiet = h.FieldByName(QStringLiteral("Debiet"));
    TField& krediet = h.FieldByName(QStringLiteral("Krediet"));
    QList<HistoryRow> out;
    for (h.First(); !h.Eof(); h.Next()) {
        HistoryRow r;
        r.klok = klok.AsInteger();
        r.rekening = rekening.AsInteger();
        if (!periode.IsNull())
            r.periode = periode.AsInteger();
        r.kode = kode.AsString().trimmed();
        // Each side is rounded before subtracting, and a debit comes out positive: debit 100.00
        // and credit 30.25 give 6975 cents.
        r.amount = cents(debiet.AsFloat()) - cents(krediet.AsFloat());
        out.append(r);
    }
    return out;
}

// Over the rows of periods `from` to `to`.
struct MonthSums
{
    // The `rek` sums go by account and the `tot` sums by code. They are gathered independently,
    // which is what makes comparing them useful.
    qint64 rek11 = 0, tot4101 = 0, rek12 = 0, tot4141 = 0, rek21 = 0, tot4142 = 0, rek24 = 0, tot4118 = 0;
};

// Both ends are included: 3 to 5 takes periods 3, 4 and 5. When `from` is above `to`, nothing
// matches and every sum stays zero.
MonthSums sumPeriods(const QList<HistoryRow>& rows, int from, int to)
{
    MonthSums s;
    for (const HistoryRow& r : rows) {
        if (!r.periode || *r.periode < from || *r.periode > to)
            continue;
        // Both are PAYE: the certificates carry all of it under 4102 from the 2013 tax year.
        if (r.kode == QLatin1String("4101") || r.kode == QLatin1String("4102"))
            s.tot4101 += r.amount;
        else if (r.kode == QLatin1String("4141"))
            s.tot4141 += r.amount;
        else if (r.kode == QLatin1String("4142"))
            s.tot4142 += r.amount;
        else if (r.kode == QLatin1String("4118"))
            s.tot4118 += r.amount;
        // Not part of the chain above: a row on account 11 with code 4102 counts in both rek11 and
        // tot4101, while one with no code counts only under its account.
        switch (r.rekening) {
        case 11: s.rek11 += r.amount; break;
        case 12: s.rek12 += r.amount; break;
        case 21: s.rek21 += r.amount; break;
        case 24: s.rek24 += r.amount; break;
        default: break;
        }
    }
    return s;
}

void setMoney(TDataSet& t, const char* field, qint64 c) { t.FieldByName(QLatin1String(field)).SetAsCurrency(rands(c)); }

const char* const SectionDash = "-----------------------------";

// Fills up with dashes to `width`, so that the opening line and the longer END line of a section
// come out equally wide.
QString sectionLine(const QString& name, int width)
{
    QString s = QLatin1String(SectionDash) + name;
    return s + QString(width - s.size(), QLatin1Char('-'));
}

} // namespace

// Writes the months only into an empty table, so periods the user has already entered are never
// overwritten. Returns true when it did write them.
bool fillEmptyReconMonths(TTable& rekon)
{
    if (!rekon.IsEmpty())
        return false;
    catalogue::writeReconMonths(rekon);
    rekon.First();
    return true;
}

// Pads on the left to 14 characters so that amounts line up in a fixed-width font: zero becomes
// "0.00" after ten spaces. Longer amounts are not cut.
QString reconAmount(double amount)
{
    return sys::formatFloat(QStringLiteral("0.00"), amount).rightJustified(14, QLatin1Char(' '));
}

// The position of each text is a contract: reconCsvLines picks them by index, with the certificate
// count at 3. Moving an entry means changing the `order` table there.
QStringList ReconResult::texts() const
{
    return {reconAmount(rands(rek11)),   reconAmount(rands(tot4101)), reconAmount(rands(certTax)),
            QString::number(certificates), reconAmount(rands(rek21)), reconAmount(rands(tot4142)),
            reconAmount(rands(certSdl)),   reconAmount(rands(rek12)), reconAmount(rands(tot4141)),
            reconAmount(rands(certUif)),   reconAmount(rands(rek24)), reconAmount(rands(tot4118)),
            reconAmount(rands(certEti))};
}

QString monthsWithoutPeriodsMessage(const QStringList& months)
{
    if (months.isEmpty())
        return {};
    return QStringLiteral("These months have no begin or end period and sum nothing: %1. Choose both periods of "
                          "every month first.")
        .arg(months.join(QStringLiteral(", ")));
}

// `rekon` must hold its months in tax-year order from March, because the ETI month is derived from
// the row's position and not from its name. Everything is returned in the result, and the month
// sums are also stored in `rekon`.
ReconResult reconcile(TFormdata& d, TTable& rekon, TDataSet& etiMonths)
{
    ReconResult res;
    TDataSet& historyTable = d.Table21;
    // Edits still open in these tables are posted first, so that periods just typed in are part of
    // what is read.
    PostPending({&rekon, &d.Table_ETI});
    // The history has to be read whole; a filter left on would silently make every sum too small.
    // It stays off afterwards.
    historyTable.SetFiltered(false);
    historyTable.SetFilter(QString());

    // Each calendar month's periods; months without a row sum nothing.
    std::array<int, 13> bper{}, eper{};
    // The arrays are indexed by calendar month 1 to 12, with slot 0 unused. Rows with any other
    // number are ignored, which also keeps the index within bounds.
    for (etiMonths.First(); !etiMonths.Eof(); etiMonths.Next()) {
        const int m = etiMonths.FieldByName(QStringLiteral("Nommer")).AsInteger();
        if (m >= 1 && m <= 12) {
            bper[m] = etiMonths.FieldByName(QStringLiteral("BPer")).AsInteger();
            eper[m] = etiMonths.FieldByName(QStringLiteral("EPer")).AsInteger();
        }
    }

    RunWholeOrNothing(d.Session1, {&rekon, &d.Table_ETI, &d.Table16}, [&] {
        // Read inside the transaction, so every sum is of one state of the history.
        const QList<HistoryRow> history = readHistory(historyTable);

        int row = 0;
        for (rekon.First(); !rekon.Eof(); rekon.Next(), ++row) {
            const TField& start = rekon.FieldByName(QStringLiteral("StartPer"));
            const TField& end = rekon.FieldByName(QStringLiteral("EndPer"));
            MonthSums s;
            // A month lacking either period is reported by name and gets zeros for PAYE, UIF and
            // SDL, replacing whatever the row held before.
            if (start.IsNull() || end.IsNull())
                res.monthsWithoutPeriods << rekon.FieldByName(QStringLiteral("Month")).AsString();
            else
                s = sumPeriods(history, start.AsInteger(), end.AsInteger());
            // ETI by calendar month: row 1 is March, row 11 January.
            const int month = row < 12 ? (row + 2) % 12 + 1 : 0;
            // `row` counts from 0: row 0 gives 2 % 12 + 1 = 3 (March), row 9 gives 12 and row 10
            // wraps to 1 (January). From row 12 on the month is 0 and ETI is zero. These periods
            // come from etiMonths, so ETI is summed even when the row's own periods are empty.
            const MonthSums eti = month ? sumPeriods(history, bper[month], eper[month]) : MonthSums{};
            rekon.Edit();
            setMoney(rekon, "Rek11Tot", s.rek11);
            setMoney(rekon, "Tot4101", s.tot4101);
            setMoney(rekon, "Rek12Tot", s.rek12);
            setMoney(rekon, "Tot4141", s.tot4141);
            setMoney(rekon, "Rek21Tot", s.rek21);
            setMoney(rekon, "Tot4142", s.tot4142);
            setMoney(rekon, "Rek24Tot", eti.rek24);
            setMoney(rekon, "Tot4118", eti.tot4118);
            rekon.Post();
            // The totals add up the month rows, so a period covered by two rows counts twice.
            // checkPeriodOrder detects such an overlap.
            res.rek11 += s.rek11;
            res.tot4101 += s.tot4101;
            res.rek12 += s.rek12;
            res.tot4141 += s.tot4141;
            res.rek21 += s.rek21;
            res.tot4142 += s.tot4142;
            res.rek24 += eti.rek24;
            res.tot4118 += eti.tot4118;
        }
        rekon.First();

        // The certificates: every paysheet's Tax.db lines and its ETI month rows.
        TTable& paysheet = d.Table16;
        // No filter is set on these two tables, so the loops below rely on both showing only the
        // rows that belong to the current paysheet.
        TTable& lines = d.Table44;
        TTable& etiRows = d.Table_ETI;
        QSet<int> withPaysheet;
        for (paysheet.First(); !paysheet.Eof(); paysheet.Next()) {
            const int no = paysheet.FieldByName(QStringLiteral("Nommer")).AsInteger();
            // Remembered for the lists further down, where a history row is reported only if its
            // employee is not in this set.
            withPaysheet.insert(no);
            ++res.certificates;
            for (lines.First(); !lines.Eof(); lines.Next()) {
                const QString k = lines.FieldByName(QStringLiteral("Kode")).AsString().trimmed();
                const qint64 c = cents(lines.FieldByName(QStringLiteral("Bedrag")).AsFloat());
                if (k == QLatin1String("4101") || k == QLatin1String("4102"))
                    res.certTax += c;
                else if (k == QLatin1String("4141"))
                    res.certUif += c;
                else if (k == QLatin1String("4142"))
                    res.certSdl += c;
            }
            for (etiRows.First(); !etiRows.Eof(); etiRows.Next()) {
                const TField& from = etiRows.FieldByName(QStringLiteral("StartPer"));
                const TField& to = etiRows.FieldByName(QStringLiteral("EndPer"));
                // Certificate ETI is taken from the history: this employee's 4118 rows between the
                // two periods, both included. ETI rows without both periods add nothing.
                if (!from.IsNull() && !to.IsNull())
                    for (const HistoryRow& r : history)
                        if (r.klok == no && r.periode && *r.periode >= from.AsInteger() &&
                            *r.periode <= to.AsInteger() && r.kode == QLatin1String("4118"))
                            res.certEti += r.amount;
                // Clears Minimum on each ETI row of the paysheet, also on those that were skipped
                // above for lack of periods.
                etiRows.Edit();
                etiRows.FieldByName(QStringLiteral("Minimum")).SetAsCurrency(0);
                etiRows.Post();
            }
        }
        paysheet.First();

        // The payments of employees without a paysheet, account by account.
        struct Section
        {
            int account;
            const char* name;
            // Empty lines written after the section to set it apart from the next one.
            int blanks;
        };
        const Section sections[] = {{11, "PAYE", 3}, {12, "UIF", 3}, {21, "SDL", 6}, {24, "ETI", 0}};
        QStringList& out = res.notIncluded;
        for (const Section& s : sections) {
            const QString name = QLatin1String(s.name);
            out << sectionLine(name, 74) << name + QStringLiteral(" not reflected on IRP Certificates are listed below");
            qint64 total = 0;
            for (const HistoryRow& r : history) {
                if (r.rekening != s.account || withPaysheet.contains(r.klok))
                    continue;
                total += r.amount;
                // The amount is in cents, so ETI rows of zero or less are not listed. They are
                // still in the total above, which can therefore differ from the sum of the listed
                // lines.
                if (s.account != 24 || r.amount >= 1)
                    out << QString::number(r.klok) + QStringLiteral(" = R") + reconAmount(rands(r.amount));
            }
            out << QStringLiteral("Totaal hierbo gelys het geen betaalleggers = : R") + reconAmount(rands(total));
            // Like with like: the employees' UIF is half of what the certificates carry.
            qint64 difference = 0;
            // Zero means the account is fully explained by certificates and listed people. For
            // PAYE, 5000 booked, 4700 on certificates and 300 listed leave 0. For UIF the
            // remainder is doubled first: 1000 booked less 100 listed is 900, twice that is 1800,
            // and certificates of 1800 leave 0.
            switch (s.account) {
            case 11: difference = res.rek11 - res.certTax - total; break;
            case 12: difference = 2 * (res.rek12 - total) - res.certUif; break;
            case 21: difference = res.rek21 - res.certSdl - total; break;
            default: difference = res.rek24 - res.certEti - total; break;
            }
            out << QStringLiteral("Verskil tussen Rekening %1 en die op sertifikate = ").arg(s.account) +
                       reconAmount(rands(difference));
            out << sectionLine(name + QStringLiteral(" END"), 74);
            for (int i = 0; i < s.blanks; ++i)
                out << QString();
        }
    });
    return res;
}

// Looks at the first twelve rows at most. Each needs both periods, an end not before its start,
// and a start above the previous row's end: 1-4 followed by 5-8 passes, 1-4 followed by 4-8 does
// not. An empty text means the order is good.
QString checkPeriodOrder(TDataSet& rekon)
{
    bool ok = true;
    std::optional<int> previousEnd;
    int n = 0;
    for (rekon.First(); !rekon.Eof() && n < 12; rekon.Next(), ++n) {
        const TField& s = rekon.FieldByName(QStringLiteral("StartPer"));
        const TField& e = rekon.FieldByName(QStringLiteral("EndPer"));
        const int start = s.AsInteger();
        const int end = e.AsInteger();
        if (s.IsNull() || e.IsNull() || end < start || (previousEnd && *previousEnd >= start))
            ok = false;
        previousEnd = end;
    }
    rekon.First();
    if (ok)
        return {};
    return QStringLiteral("The Period Numbers are not in the correct order. Make sure that the next row starts with the "
                          "next following period and that the EndPeriod is not Smaller than the StartPeriod.");
}

// Adds one entry per history row, so an employee with three rows lacking a period is named three
// times. Returns an empty text when none lack one.
QString checkMissingPeriods(TDataSet& history)
{
    QStringList who;
    for (history.First(); !history.Eof(); history.Next())
        if (history.FieldByName(QStringLiteral("Periode")).IsNull())
            who << history.FieldByName(QStringLiteral("Klok")).AsString();
    history.First();
    if (who.isEmpty())
        return {};
    return QStringLiteral("There is a period number missing. To add the period number go to Payment History and fill "
                          "in the missing period number next to the Person ") +
           who.join(QStringLiteral(", ")) +
           QStringLiteral(". It is recommend to run this again to make sure there are no more missing period numbers.");
}

// Finds rows on accounts 1 to 12, 21 and 24 whose code is empty or only spaces. Without such rows
// the list is empty, with no headings either.
QStringList checkUncodedAccounts(TDataSet& history)
{
    QStringList out;
    for (history.First(); !history.Eof(); history.Next()) {
        const int account = history.FieldByName(QStringLiteral("Rekening")).AsInteger();
        const bool checked = (account >= 1 && account <= 12) || account == 21 || account == 24;
        if (checked && history.FieldByName(QStringLiteral("Kode")).AsString().trimmed().isEmpty())
            out << history.FieldByName(QStringLiteral("Periode")).AsString() + QLatin1Char(',') +
                       history.FieldByName(QStringLiteral("Klok")).AsString() + QLatin1Char(',') +
                       QString::number(account);
    }
    history.First();
    if (out.isEmpty())
        return {};
    // Each prepend goes to the front, so the title added last ends up above the format line.
    out.prepend(QStringLiteral("FORMAT : PERIODE, EMPLOYEE, ACCOUNT"));
    out.prepend(QStringLiteral("LIST OF ACCOUNTS THAT ARE NOT CODED"));
    return out;
}

// Reads the month figures as stored in `rekon`, so reconcile() must have run for them to be
// current. `resultTexts` is expected in the order of ReconResult::texts().
QStringList reconCsvLines(TDataSet& rekon, const QString& beginText, const QString& endText,
                          const QStringList& resultTexts)
{
    QStringList out;
    out << QStringLiteral("Begin Periode,") + rpt::csvField(beginText) + QStringLiteral(",Eind Periode,") +
               rpt::csvField(endText);
    out << QStringLiteral("Maand,Begin Periode,Eind Periode,Rek11Tot,Tot4101,Rek12Tot,Tot4141,Rek21Tot,Tot4142,"
                          "Rek24Tot,Tot4118");
    const char* const fields[] = {"Month",   "StartPer", "EndPer",  "Rek11Tot", "Tot4101", "Rek12Tot",
                                  "Tot4141", "Rek21Tot", "Tot4142", "Rek24Tot", "Tot4118"};
    for (rekon.First(); !rekon.Eof(); rekon.Next()) {
        QStringList values;
        for (const char* f : fields)
            values << rekon.FieldByName(QLatin1String(f)).AsString();
        out << rpt::csvLine(values);
    }
    rekon.First();
    const char* const heads[] = {"Rekening 11,",
                                 "Aantal sertifikate,",
                                 "PAYE gekodeer 4101,",
                                 "IRP5 sertifikate se belasting,",
                                 "SDL op rekening 21,",
                                 "SDL kode 4142,",
                                 "SDL kode 4142 op sertifikate,",
                                 "UIF op rekening 12,",
                                 "UIF kode 4141,",
                                 "UIF kode 4141 op sertifikate, ",
                                 "ETI rekening 24,",
                                 "ETI kode 4118,",
                                 "ETI totaal op sertifikate,"};
    // The result edits' order: 11, 4101, tax, count, ...; the export puts the count second.
    const int order[] = {0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 13; ++i)
        out << QLatin1String(heads[i]) + rpt::csvField(resultTexts.value(order[i]));
    return out;
}

} // namespace statutory
