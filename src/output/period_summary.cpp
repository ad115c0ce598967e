/*
 * Adds up payroll amounts per pay item and writes them to the item table as Debiet and Krediet,
 * from the current paysheets or from one employee's payment history. Both routes collect MoneySum
 * arrays indexed by item number less one and pass them to writeItems inside a session transaction,
 * so a failure leaves no half-written summary. The paysheet route also checks payments against
 * earnings, updates the company record and fills the global PeriodTotals. The company record
 * supplies the period and employee limits for the other functions. The cursors of the shared
 * tables move along the way, and Table1 and Tablemagt are not put back.
 */
#include "period_summary.h"

#include <array>
#include <cmath>

#include <QSet>

#include "data/formdata.h"
#include "data/history_lines.h"
#include "data/language.h"
#include "platform/system/locale_settings.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

// Shared by the whole program. A summary that fails after its reset leaves zeros here, not the
// figures of the run before.
TPeriodTotals PeriodTotals;

namespace output {

namespace {

// Must stay twice LineCount: earnings fill items 1 to 10 and deductions 11 to 20, so the highest
// index written is LineCount + 9 = 19.
constexpr int ItemCount = 20;
constexpr int LineCount = 10;
// Compared as stored data, in the WVF field and in the SkillsDev query, so it must not follow the
// user's language.
const QString Registered = QStringLiteral("Geregistreer");

// A sum of money that stays exact over thousands of amounts: in whole cents while every amount
// is a cent amount, otherwise in long double.
class MoneySum
{
  public:
    void add(double amount)
    {
        // The plain total runs along from the first amount, so the sum can switch to it at any
        // point without losing what was added earlier.
        total += amount;
        if (!exact)
            return;
        const long double c = static_cast<long double>(amount) * 100;
        const long double whole = std::round(c);
        // A cent amount held as a double misses a whole number of cents by a tiny fraction, which
        // the tolerance absorbs: 0.10 and 0.20 count as 10 and 20. An amount of 12.345 gives
        // 1234.5, half a cent off, and ends exact counting for good. NaN and infinity fail the
        // test too. The size limit lies far below the range of qint64, leaving room for the sum to
        // grow.
        if (std::fabs(c - whole) < 1e-6L && std::fabs(whole) < 1e15L)
            cents += static_cast<qint64>(whole);
        else
            exact = false;
    }
    void add(const MoneySum& other) { combine(other, 1); }
    void subtract(const MoneySum& other) { combine(other, -1); }
    // Divides once, at the end, so no rounding error builds up per amount.
    long double precise() const { return exact ? static_cast<long double>(cents) / 100 : total; }
    double value() const { return double(precise()); }

  private:
    qint64 cents = 0;
    long double total = 0;
    bool exact = true;

    // One inexact side makes the result inexact; its cents then no longer matter because precise()
    // reads only the total.
    void combine(const MoneySum& other, int sign)
    {
        total += sign * other.total;
        cents += sign * other.cents;
        exact = exact && other.exact;
    }
};

int whole(TField& f)
{
    return f.IsNull() ? 0 : f.AsInteger();
}

QString fixed(double amount, int decimals, int width)
{
    // Padding never cuts: 1234.5 with 2 decimals and width 12 becomes seven characters behind five
    // blanks, while a longer number keeps its full length and exceeds the width.
    const QString pattern = QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
    return sys::formatFloat(pattern, amount).rightJustified(width);
}

// The employees registered for the skills levy, read once from the employee file.
QSet<int> skillsLevyRegistered(const QString& folder)
{
    // A set lets the paysheet loop test each employee without a query per row.
    QSet<int> numbers;
    TQuery q;
    q.SetDatabaseName(folder);
    q.SQL << QStringLiteral("SELECT Nommer FROM {AANSTEL.DB} WHERE SkillsDev = :registered");
    q.SetParam(QStringLiteral("registered"), Registered);
    q.Open();
    TField& nommer = q.FieldByName(QStringLiteral("Nommer"));
    for (q.First(); !q.Eof(); q.Next())
        numbers.insert(whole(nommer));
    q.Close();
    return numbers;
}

struct ItemSums
{
    // Kept as MoneySum so that the payment check can go on calculating in cents; totals() converts
    // to double only for the callers.
    MoneySum debit, credit;
    ItemTotals totals() const { return {debit.value(), credit.value()}; }
};

// Each pay item's Debiet and Krediet from `debit` and `credit` (index = item - 1; items outside
// 1..20 get 0); returns the totals of what was written.
ItemSums writeItems(TTable& items, const std::array<MoneySum, ItemCount>& debit,
                    const std::array<MoneySum, ItemCount>& credit)
{
    // The caller must have the table open and a transaction running, since every row is posted
    // separately.
    ItemSums sums;
    TField& no = items.FieldByName(QStringLiteral("No"));
    for (items.First(); !items.Eof(); items.Next()) {
        const int item = whole(no);
        // Tested before the subtraction because item 0, which a null No also gives, would turn
        // into a huge unsigned index. Item 11 reads index 10.
        const bool known = item >= 1 && item <= ItemCount;
        const MoneySum d = known ? debit[size_t(item - 1)] : MoneySum();
        const MoneySum c = known ? credit[size_t(item - 1)] : MoneySum();
        items.Edit();
        items.FieldByName(QStringLiteral("Debiet")).SetAsFloat(d.value());
        items.FieldByName(QStringLiteral("Krediet")).SetAsFloat(c.value());
        items.Post();
        // Summed per row written, so an amount whose item has no row is missing from the totals,
        // and from the payment check built on them.
        sums.debit.add(d);
        sums.credit.add(c);
    }
    items.First();
    return sums;
}

// A number field of the company record; 0 without one.
int companyNumber(TFormdata& d, const char* field)
{
    ensureOpen(d.Tablemagt);
    if (d.Tablemagt.IsEmpty())
        return 0;
    d.Tablemagt.First();
    return whole(d.Tablemagt.FieldByName(QLatin1String(field)));
}

int currentEmployee(TFormdata& d)
{
    // An empty table and a null Nommer both give 0, which the range tests of nextEmployee and
    // previousEmployee then compare like any number.
    ensureOpen(d.Table12);
    return d.Table12.IsEmpty() ? 0 : whole(d.Table12.FieldByName(QStringLiteral("Nommer")));
}

} // namespace

QString totalText(double amount)
{
    // Twelve characters hold amounts up to 999999999.99; a larger one makes the text longer.
    return fixed(amount, 2, 12);
}

QString mismatchText()
{
    // The language is chosen at the time of the call, so the text stored in FBoodsk keeps the
    // language of the run that wrote it.
    return byLanguage(QStringLiteral("Payments is not the same as totals"),
                      QStringLiteral("Uitbetalings klop nie met totaal nie"));
}

ItemTotals summariseCurrentPeriod(TFormdata& d, const SummaryProgress& progress)
{
    TTable& sheet = d.Table16;
    for (TDataSet* t : {static_cast<TDataSet*>(&sheet), static_cast<TDataSet*>(&d.Table1),
                        static_cast<TDataSet*>(&d.Tablemagt)})
        ensureOpen(*t);
    // Pending edits are settled before the transaction starts, so they are not among the changes a
    // failed summary rolls back.
    for (TDataSet* t : {static_cast<TDataSet*>(&sheet), static_cast<TDataSet*>(&d.Table1),
                        static_cast<TDataSet*>(&d.Tablemagt)})
        postPending(*t);

    // Serves only as the progress maximum; the loop itself runs until Eof.
    const int rows = sheet.RecordCount();
    if (progress.show)
        progress.show(rows);
    // Declared outside the try block, so the progress display goes away on success and on failure,
    // in the latter case after the tables have been restored.
    const sys::ScopeExit hide([&] {
        if (progress.hide)
            progress.hide();
    });
    PeriodTotals = TPeriodTotals();
    const QSet<int> sdlRegistered = skillsLevyRegistered(sheet.DatabaseName());

    std::array<MoneySum, ItemCount> debit, credit;
    MoneySum bank, cash, cheque, netto, inMoney, paidOut, uif, paye, sdl, sdlBase;
    int uifCount = 0, sdlCount = 0;

    try {
        // Declared before the other locals of the block, so on an exception the controls are
        // enabled first, then the transaction ends, and only then does the handler refresh the
        // tables.
        SessionTransaction tx(d.Session1);
        sheet.LockRows(); // every row is saved: their record locks in one go
        const TBookmark was = sheet.GetBookmark();
        sheet.DisableControls();
        const sys::ScopeExit enable([&] { sheet.EnableControls(); });
        TField& nommer = sheet.FieldByName(QStringLiteral("Nommer"));
        TField& wvf = sheet.FieldByName(QStringLiteral("WVF"));
        TField& metode = sheet.FieldByName(QStringLiteral("Betaalmetode"));
        TField& nkleing = sheet.FieldByName(QStringLiteral("NKleing"));
        TField& nettoField = sheet.FieldByName(QStringLiteral("Netto"));
        TField& kontver = sheet.FieldByName(QStringLiteral("Kontver"));
        TField& bedrag = sheet.FieldByName(QStringLiteral("Bedrag"));
        TField& sdlAmount = sheet.FieldByName(QStringLiteral("SDLAmount"));
        TField& sdlCalcTot = sheet.FieldByName(QStringLiteral("SDLCalcTot"));
        std::array<TField*, LineCount> earned{}, deducted{};
        // Field names count from 1 and the arrays from 0: Bedr1 is earned[0] and Bedrag2 is
        // deducted[1].
        for (int k = 1; k <= LineCount; ++k) {
            earned[size_t(k - 1)] = &sheet.FieldByName(QStringLiteral("Bedr%1").arg(k));
            deducted[size_t(k - 1)] = &sheet.FieldByName(QStringLiteral("Bedrag%1").arg(k));
        }

        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            if (wvf.AsString() == Registered)
                ++uifCount;
            if (sdlRegistered.contains(whole(nommer)))
                ++sdlCount;
            // Bedr3 is added to credit[2], item 3, and Bedrag3 to debit[12], item 13. The opposite
            // sides are never touched and so are written as 0.
            for (int k = 0; k < LineCount; ++k) {
                credit[size_t(k)].add(earned[size_t(k)]->AsFloat());
                debit[size_t(LineCount + k)].add(deducted[size_t(k)]->AsFloat());
            }
            // Bedrag2 and Bedrag1 are already in the item sums; these separate sums feed
            // PeriodTotals and do not enter the payment check a second time.
            uif.add(deducted[1]->AsFloat());
            paye.add(deducted[0]->AsFloat());
            const double paid = nkleing.AsFloat();
            const QString method = metode.AsString();
            // Pay by a method not named here still enters paidOut but none of the three payment
            // sums, so the check below comes out lower by that amount.
            if (method == QLatin1String("ProCard") || method == QLatin1String("Bankoorplasing"))
                bank.add(paid);
            else if (method == QLatin1String("Kontantuitbetaling"))
                cash.add(paid);
            else if (method == QLatin1String("Tjekbetaling"))
                cheque.add(paid);
            netto.add(nettoField.AsFloat());
            inMoney.add(kontver.AsFloat());
            paidOut.add(paid);
            sdl.add(sdlAmount.AsFloat());
            sdlBase.add(sdlCalcTot.AsFloat());
            {
                // The braces limit this object's life to the edit and post of one row.
                const TCalcFieldsAtPost figures(sheet); // worked out by the post
                sheet.Edit();
                bedrag.SetAsFloat(paid);
                sheet.Post();
            }
            if (progress.step)
                progress.step();
        }
        // The caller's record is restored only on this successful path.
        if (was != 0 && sheet.BookmarkValid(was))
            sheet.GotoBookmark(was);

        const ItemSums items = writeItems(d.Table1, debit, credit);

        PeriodTotals.UifContributors = uifCount;
        PeriodTotals.SdlContributors = sdlCount;
        // Bedrag2 counts twice and is taken as one percent of the leviable pay: a sum of 150.00
        // gives 300.00 payable and 15000.00 leviable.
        PeriodTotals.UifPayable = 2 * uif.value();
        PeriodTotals.UifLeviable = PeriodTotals.UifPayable / 2 * 100;
        PeriodTotals.SdlPayable = sdl.value();
        PeriodTotals.SdlLeviable = sdlBase.value();
        PeriodTotals.Paye = paye.value();
        PeriodTotals.UifPayableText = totalText(PeriodTotals.UifPayable);
        PeriodTotals.SdlPayableText = totalText(PeriodTotals.SdlPayable);
        PeriodTotals.UifLeviableText = totalText(PeriodTotals.UifLeviable);
        PeriodTotals.SdlLeviableText = totalText(PeriodTotals.SdlLeviable);

        // The rounding: negative when pay was rounded up.
        MoneySum rounding = netto;
        // A net of 1003.40 paid out as 1005.00 gives -1.60.
        rounding.subtract(paidOut);
        // What was deducted and paid out against what was earned in money. The size of the
        // difference counts: a shortfall is as much a mismatch as a surplus.
        MoneySum check = items.debit;
        // With earnings in money of 1200.00, deductions of 196.60, a payment of 1005.00 and
        // rounding of -1.60, the sum is 1200.00 and the difference 0.
        for (const MoneySum* paid : {&cheque, &cash, &bank, &rounding})
            check.add(*paid);
        check.subtract(inMoney);
        // The limit lies just under one cent, so a difference of a full cent is a mismatch, while
        // smaller fractions pass and show in the four decimals.
        const long double difference = check.precise();
        const QString boodskap =
            std::fabs(difference) < 0.009L ? fixed(double(difference), 4, 10) : mismatchText();

        TTable& firma = d.Tablemagt;
        // Without a company record these figures and the message are not stored, but the paysheets
        // and items are still committed.
        if (!firma.IsEmpty()) {
            firma.First();
            firma.Edit();
            firma.FieldByName(QStringLiteral("Net")).SetAsFloat(rounding.value());
            firma.FieldByName(QStringLiteral("Knt")).SetAsFloat(inMoney.value());
            firma.FieldByName(QStringLiteral("Gnote")).SetAsFloat(cash.value());
            firma.FieldByName(QStringLiteral("Bankoorp")).SetAsFloat(bank.value());
            firma.FieldByName(QStringLiteral("Tjek")).SetAsFloat(cheque.value());
            firma.FieldByName(QStringLiteral("FBoodsk")).SetAsString(boodskap);
            firma.Post();
        }
        tx.Commit();
        return items.totals();
    } catch (...) {
        // The rollback has put the files back; the tables must show them so again, without a
        // pending edit.
        for (TDataSet* t : {static_cast<TDataSet*>(&sheet), static_cast<TDataSet*>(&d.Table1),
                            static_cast<TDataSet*>(&d.Tablemagt)}) {
            // Each table is handled on its own and its errors are swallowed, so one that cannot
            // refresh neither stops the others nor replaces the exception rethrown below.
            try {
                if (t->Editing())
                    t->Cancel();
                t->Refresh();
            } catch (...) {
            }
        }
        // The totals may already have been filled when a later write or the commit failed.
        PeriodTotals = TPeriodTotals();
        throw;
    }
}

PeriodSpan companyPeriodSpan(TFormdata& d)
{
    PeriodSpan span;
    span.first = companyNumber(d, "BPeriode");
    span.last = companyNumber(d, "EPeriode");
    // A table object of its own, so the search moves no cursor of the data module.
    TTable periods;
    periods.SetDatabaseName(d.Tablemagt.DatabaseName());
    periods.SetTableName(QStringLiteral("PERIODES.DB"));
    periods.SetSessionName(d.Session1.SessionName());
    periods.Open();
    // The two lookups are independent: one date can be found while the other stays invalid. A span
    // of one period takes both from the same row.
    if (periods.FindKey({span.first}))
        span.begin = periods.FieldByName(QStringLiteral("Begindatum")).AsDate();
    if (periods.FindKey({span.last}))
        span.end = periods.FieldByName(QStringLiteral("Einddatum")).AsDate();
    return span;
}

QString spanText(const PeriodSpan& span)
{
    const QString begin = sys::formatDate(span.begin), end = sys::formatDate(span.end);
    return byLanguage(QStringLiteral("From ") + begin + QStringLiteral(" to ") + end,
                      QStringLiteral("Vanaf ") + begin + QStringLiteral(" tot ") + end);
}

QString spanLabel(const PeriodSpan& span)
{
    // With dates of ten characters the English text has 29 and fits; anything over 30 loses its
    // end, so use spanText where the full dates matter.
    return spanText(span).left(30);
}

EmployeeSummary summariseEmployee(TFormdata& d)
{
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Table1), static_cast<TDataSet*>(&d.Table12)}) {
        ensureOpen(*t);
        postPending(*t);
    }
    EmployeeSummary summary;
    const bool someone = !d.Table12.IsEmpty();
    if (someone) {
        summary.name = d.Table12.FieldByName(QStringLiteral("Van & voorletters")).AsString();
        summary.number = d.Table12.FieldByName(QStringLiteral("Nommer")).AsString();
    }
    const int klok = currentEmployee(d);
    const int first = companyNumber(d, "BPeriode");
    const int last = companyNumber(d, "EPeriode");

    // The employee's rows of the span, read once.
    std::array<MoneySum, ItemCount> debit, credit;
    if (someone) {
        TQuery rows;
        // The history is read from the folder of Table21, or from that of Table1 while Table21 has
        // none set.
        rows.SetDatabaseName(d.Table21.DatabaseName().isEmpty() ? d.Table1.DatabaseName()
                                                                : d.Table21.DatabaseName());
        rows.SetSessionName(d.Session1.SessionName());
        // BETWEEN includes both ends; a first period above the last matches no rows, and every
        // item is then written as 0.
        rows.SQL << QStringLiteral("SELECT Rekening, Debiet, Krediet FROM {Trsaksie.DB} "
                                   "WHERE Klok = :klok AND Periode BETWEEN :first AND :last");
        rows.SetParam(QStringLiteral("klok"), klok);
        rows.SetParam(QStringLiteral("first"), first);
        rows.SetParam(QStringLiteral("last"), last);
        rows.Open();
        TField& rekening = rows.FieldByName(QStringLiteral("Rekening"));
        TField& debiet = rows.FieldByName(QStringLiteral("Debiet"));
        TField& krediet = rows.FieldByName(QStringLiteral("Krediet"));
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const int item = whole(rekening);
            // Also guards the array index: the line numbers these two tests accept must lie within
            // 1 to ItemCount, as nothing else checks them.
            if (!history::isEarningLine(item) && !history::isDeductionLine(item))
                continue; // the employer's lines are no pay item
            debit[size_t(item - 1)].add(debiet.AsFloat());
            credit[size_t(item - 1)].add(krediet.AsFloat());
        }
        rows.Close();
    }

    try {
        SessionTransaction tx(d.Session1);
        // Runs without an employee as well, so the figures of an earlier summary do not remain in
        // the table.
        summary.totals = writeItems(d.Table1, debit, credit).totals();
        tx.Commit();
    } catch (...) {
        try {
            if (d.Table1.Editing())
                d.Table1.Cancel();
            d.Table1.Refresh();
        } catch (...) {
        }
        throw;
    }
    return summary;
}

void toFirstEmployeeOfRange(TFormdata& d)
{
    const int from = companyNumber(d, "BKlok");
    ensureOpen(d.Table12);
    TField& nommer = d.Table12.FieldByName(QStringLiteral("Nommer"));
    // Follows the table's current order and stops at the first match: with BKlok 100 and employees
    // 40, 120 and 150 it stops on 120.
    for (d.Table12.First(); !d.Table12.Eof(); d.Table12.Next())
        if (whole(nommer) >= from)
            break;
}

bool nextEmployee(TFormdata& d)
{
    ensureOpen(d.Table12);
    d.Table12.Next();
    // The record has already moved when this is false: with EKlok 50, a step from 50 to 60 leaves
    // the table on 60.
    return currentEmployee(d) <= companyNumber(d, "EKlok");
}

bool previousEmployee(TFormdata& d)
{
    ensureOpen(d.Table12);
    d.Table12.Prior();
    // Only the lower limit is tested here, as only the upper one is in nextEmployee, so each
    // relies on the walk having started inside the range.
    return currentEmployee(d) >= companyNumber(d, "BKlok");
}

} // namespace output
