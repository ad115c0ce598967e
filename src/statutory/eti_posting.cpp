/*
 * Writes the ETI of the month rows as account-24 lines in the payment history. postEti first nets
 * the account-24 lines already there per employee and period, then appends the difference between
 * the calculated figure and that net; postMonthEti appends the calculated figure itself. Both walk
 * an outer table and, for its current row, an inner month table that is expected to hold that
 * employee's rows alone. The appending runs inside one all-or-nothing block on the history table,
 * and both return the number of rows appended.
 */
#include "statutory/eti_posting.h"

#include <map>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/history_lines.h"
#include "data/main_state.h"
#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/table/field_types.h"
#include "platform/table/whole_transaction.h"

namespace statutory::eti {

namespace {

using PeriodKey = std::pair<int, int>; // employee, period

int whole(const TField& f) { return f.IsNull() ? 0 : f.AsInteger(); }
double money(const TField& f) { return f.IsNull() ? 0.0 : f.AsCurrency(); }

// The net of every account-24 row per employee and period, as the history holds it now. The
// table's own filter is put back after.
std::map<PeriodKey, double> postedEti(TTable& history)
{
    const QString filter = history.Filter();
    const bool filtered = history.Filtered();
    const auto restore = [&] {
        history.SetFiltered(false);
        history.SetFilter(filter);
        history.SetFiltered(filtered);
    };
    std::map<PeriodKey, double> out;
    history.SetFiltered(false);
    history.SetFilter(QStringLiteral("Rekening = %1").arg(history::EtiLine));
    history.SetFiltered(true);
    try {
        // A key not met before starts at 0, so several lines of one employee and period add up to
        // their signed net.
        for (history.First(); !history.Eof(); history.Next())
            out[{whole(history.FieldByName(QStringLiteral("Klok"))),
                 whole(history.FieldByName(QStringLiteral("Periode")))}] += history::rowValue(history);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return out;
}

double postedIn(const std::map<PeriodKey, double>& posted, int employee, int first, int last)
{
    double sum = 0;
    // The map is ordered by employee, then period, so the wanted keys lie side by side: for
    // employee 7 and periods 5 to 8 the walk starts at the first key from (7, 5) on and stops at
    // period 9 or employee 8.
    for (auto it = posted.lower_bound({employee, first}); it != posted.end() && it->first.first == employee &&
                                                          it->first.second <= last;
         ++it)
        sum += it->second;
    return sum;
}

// One account-24 row: a claim as Debiet, a reduction as Krediet.
void appendEtiRow(TFormdata& d, int employee, int period, double amount, PostingOption option)
{
    TTable& h = d.Table21;
    const bool correction = option == PostingOption::Correction;
    h.Append();
    h.FieldByName(QStringLiteral("Periode")).SetAsInteger(period);
    h.FieldByName(QStringLiteral("Klok")).SetAsInteger(employee);
    h.FieldByName(QStringLiteral("Rekening")).SetAsInteger(history::EtiLine);
    h.FieldByName(QStringLiteral("Datum")).SetAsDate(sys::Clock::today());
    h.FieldByName(QStringLiteral("Verwysing"))
        .SetAsString(correction ? history::EtiCorrectionReference : history::EtiReference);
    h.FieldByName(QStringLiteral("Beskrywing"))
        .SetAsString(correction ? history::EtiCorrectionDescription : history::EtiCalculatedDescription);
    // The sign picks the column and the stored amount is not negative: -12.50 becomes Krediet
    // 12.50, while 0 goes to Debiet.
    if (amount < 0)
        h.FieldByName(QStringLiteral("Krediet")).SetAsCurrency(-amount);
    else
        h.FieldByName(QStringLiteral("Debiet")).SetAsCurrency(amount);
    h.FieldByName(QStringLiteral("Bygewerk")).SetAsString(MainForm()->Gebruiker());
    h.FieldByName(QStringLiteral("Kode")).SetAsString(history::lineCode(history::EtiLine));
    h.Post();
}

} // namespace

// Blanks around the number are accepted; empty text is not a number and throws.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw sys::SysError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

int postEti(TFormdata& d, const PostingSelection& s)
{
    TTable& e = d.Table12;
    TTable& months = d.TableETI_pers;
    TTable& h = d.Table21;
    PostPending({&h, &months, &e});
    int rows = 0;
    RunWholeOrNothing(d.Session1, QStringList{h.FilePath()}, {&h}, [&] {
        // Counted from zero inside the block, so the result belongs to this run of it alone.
        rows = 0;
        std::map<PeriodKey, double> posted = postedEti(h);
        for (e.First(); !e.Eof(); e.Next()) {
            const int no = whole(e.FieldByName(QStringLiteral("Nommer")));
            if (no > s.lastEmployee || no < s.firstEmployee)
                continue;
            for (months.First(); !months.Eof(); months.Next()) {
                const int m = whole(months.FieldByName(QStringLiteral("Month")));
                if (m > s.lastMonth || m < s.firstMonth)
                    continue;
                const int endPer = whole(months.FieldByName(QStringLiteral("EndPer")));
                if (endPer == 0)
                    continue;
                const int startPer = whole(months.FieldByName(QStringLiteral("StartPer")));
                const double target = RoundToCents(money(months.FieldByName(QStringLiteral("ETI_m"))));
                // With 750.00 calculated and 500.00 posted the row carries 250.00; with 800.00
                // posted it carries -50.00 and becomes a reduction.
                const double amount = tablevalues::roundCurrency(target - postedIn(posted, no, startPer, endPer));
                appendEtiRow(d, no, endPer, amount, s.option);
                // Kept in step with the row just appended, so a later month whose period range
                // takes in endPer counts it as posted.
                posted[{no, endPer}] += amount;
                ++rows;
            }
        }
    });
    return rows;
}

int postMonthEti(TFormdata& d, const QString& month)
{
    // An empty choice is read as month 0, outside the calendar months 1 to 12, instead of failing
    // in wholeNumber.
    const int chosen = wholeNumber(month.isEmpty() ? QStringLiteral("0") : month);
    TTable& sheets = d.Table16;
    TTable& months = d.Table_ETI;
    TTable& h = d.Table21;
    PostPending({&h});
    int rows = 0;
    RunWholeOrNothing(d.Session1, QStringList{h.FilePath()}, {&h}, [&] {
        rows = 0;
        for (sheets.First(); !sheets.Eof(); sheets.Next()) {
            if (sheets.FieldByName(QStringLiteral("Betaal")).AsString() != QLatin1String("Betaal"))
                continue;
            const int no = whole(sheets.FieldByName(QStringLiteral("Nommer")));
            for (months.First(); !months.Eof(); months.Next()) {
                if (whole(months.FieldByName(QStringLiteral("Month"))) != chosen)
                    continue;
                const int endPer = whole(months.FieldByName(QStringLiteral("EndPer")));
                if (endPer == 0)
                    continue;
                // Nothing already posted is subtracted here, so the amount is the full rounded
                // figure on each call.
                const double amount = RoundToCents(money(months.FieldByName(QStringLiteral("ETI_m"))));
                appendEtiRow(d, no, endPer, amount, PostingOption::NewMonth);
                ++rows;
            }
        }
    });
    return rows;
}

} // namespace statutory::eti
