#include "ledger_consolidation.h"

#include <cmath>

#include "data/formdata.h"
#include "data/main_state.h"
#include "platform/system/clock.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "platform/table/table.h"

namespace {

// Money adds up exactly to the engine's four decimals, so totals of cents never miss 0.
double addMoney(double total, double amount)
{
    return std::round((total + amount) * 10000.0) / 10000.0;
}

struct Totals
{
    double debit = 0;
    double credit = 0;
};

// Deletes the entries of the balance row Table19 follows, passing over those dated after `until`
// when it is valid; the totals of what went.
Totals deleteEntries(TTable& entries, const QDate& until)
{
    Totals t;
    TField& datum = entries.FieldByName("Datum");
    entries.First();
    while (!entries.Eof()) {
        if (until.isValid() && !datum.IsNull() && datum.AsDate() > until) {
            entries.Next();
            continue;
        }
        t.debit = addMoney(t.debit, entries.FieldByName("Debiet").AsCurrency());
        t.credit = addMoney(t.credit, entries.FieldByName("Krediet").AsCurrency());
        // The next entry is current after a delete.
        entries.Delete();
    }
    return t;
}

void appendConsolidated(TTable& entries, TTable& balance, const Totals& t, const QDate& datum)
{
    entries.Append();
    entries.FieldByName("Rekening").SetAsInteger(balance.FieldByName("Rekening").AsInteger());
    entries.FieldByName("Klok").SetAsInteger(balance.FieldByName("Klok").AsInteger());
    entries.FieldByName("Datum").SetAsDate(datum);
    entries.FieldByName("Besonderhede").SetAsString(paysheet::ConsolidatedEntryText);
    entries.FieldByName("Debiet").SetAsCurrency(t.debit);
    entries.FieldByName("Krediet").SetAsCurrency(t.credit);
    entries.FieldByName("Balans").SetAsCurrency(addMoney(t.debit, -t.credit));
    entries.FieldByName("Bygewerk").SetAsString(MainForm()->Gebruiker());
    entries.Post();
}

} // namespace

namespace paysheet {

std::array<int, 4> rangeNumbers(const std::array<QString, 4>& shown)
{
    std::array<int, 4> numbers{};
    for (size_t i = 0; i < shown.size(); ++i) {
        bool ok = false;
        numbers[i] = shown[i].trimmed().toInt(&ok);
        if (!ok)
            throw EDatabaseError(notAValidInteger(shown[i]));
    }
    return numbers;
}

LedgerConsolidation::LedgerConsolidation(TFormdata& data) : d(data), paysheetsWereOpen(data.Table16.Active())
{
    ranges.Name = QStringLiteral("ClientDataSet1");
    for (const char* name : {"1", "2", "3", "4"})
        ranges.FieldDefs << TFieldDef{QLatin1String(name), TFieldType::Integer};
    ranges.CreateDataSet();
    // The lists edit the one row of choices.
    ranges.Append();
    ranges.Post();
    if (!paysheetsWereOpen)
        d.Table16.Open();
}

LedgerConsolidation::~LedgerConsolidation()
{
    ranges.Close();
    if (!paysheetsWereOpen && d.Table16.Active())
        d.Table16.Close();
}

std::array<QString, 4> LedgerConsolidation::shownChoices()
{
    std::array<QString, 4> shown;
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = ranges.Field(int(i)).AsString();
    return shown;
}

QString ledgerRemovalQuestion(int entries, double owed, bool eng)
{
    const QString amount = QString::number(owed, 'f', 2);
    return eng ? QStringLiteral("%1 transactions will be removed, and with them %2 owed is written off. Continue?")
                     .arg(entries)
                     .arg(amount)
               : QStringLiteral("%1 transaksies gaan verwyder word, en daarmee word %2 skuld afgeskryf. Gaan voort?")
                     .arg(entries)
                     .arg(amount);
}

namespace {

// Calls `each` with the entries (Table19) following every balance row (Table18) of the items and
// employees `c` selects, in the ledger's order.
template <typename Each>
void forEachSelectedBalance(TFormdata& d, const LedgerCleanup& c, Each each)
{
    const auto [a, b, e1, e2] = rangeNumbers(c.shown);
    TTable& items = d.Table1;
    TTable& balances = d.Table18;
    for (int no = a; no <= b; ++no) {
        if (!items.FindKey({no}))
            continue;
        TField& klok = balances.FieldByName("Klok");
        for (balances.First(); !balances.Eof(); balances.Next()) {
            const int k = klok.AsInteger();
            if (k >= e1 && k <= e2)
                each();
        }
    }
}

} // namespace

LedgerConsolidation::Removal LedgerConsolidation::wouldRemove(const LedgerCleanup& c)
{
    Removal r;
    TTable& items = d.Table1;
    TTable& balances = d.Table18;
    TTable& entries = d.Table19;
    const OpenForStep itemsOpen(items), balancesOpen(balances), entriesOpen(entries);
    const bool hadItem = !items.IsEmpty();
    const int item = hadItem ? items.FieldByName("No").AsInteger() : 0;
    const QDate until = c.upToDate ? c.date : QDate();
    double owed = 0;
    forEachSelectedBalance(d, c, [&] {
        TField& datum = entries.FieldByName("Datum");
        for (entries.First(); !entries.Eof(); entries.Next()) {
            if (until.isValid() && !datum.IsNull() && datum.AsDate() > until)
                continue;
            ++r.entries;
            owed = addMoney(owed, entries.FieldByName("Debiet").AsCurrency());
            owed = addMoney(owed, -entries.FieldByName("Krediet").AsCurrency());
        }
    });
    r.owed = owed;
    if (hadItem)
        items.FindKey({item});
    return r;
}

void LedgerConsolidation::run(const LedgerCleanup& c)
{
    TTable& items = d.Table1;
    TTable& balances = d.Table18;
    TTable& entries = d.Table19;
    const OpenForStep itemsOpen(items), balancesOpen(balances), entriesOpen(entries);
    const bool hadItem = !items.IsEmpty();
    const int item = hadItem ? items.FieldByName("No").AsInteger() : 0;
    const QDate until = c.upToDate ? c.date : QDate();
    const QDate stamp = c.upToDate ? c.date : sys::Clock::today();
    const bool consolidate = c.mode == LedgerCleanupMode::Consolidate;

    try {
        SessionTransaction tx(d.Session1);
        forEachSelectedBalance(d, c, [&] {
            const Totals t = deleteEntries(entries, until);
            if (consolidate && (t.debit != 0 || t.credit != 0))
                appendConsolidated(entries, balances, t, stamp);
        });
        tx.Commit();
    } catch (...) {
        // The rollback has put the files back; the tables must show them so again.
        for (TTable* t : {&entries, &balances, &items}) {
            try {
                t->Cancel();
                t->Refresh();
            } catch (...) {
            }
        }
        try {
            if (hadItem)
                items.FindKey({item});
        } catch (...) {
        }
        throw;
    }
    if (hadItem)
        items.FindKey({item});
}

} // namespace paysheet
