#include "debt_ledger.h"

#include <array>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "data/formdata.h"
#include "data/language.h"
#include "paysheet/paysheet_lines.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/ui/dialogs.h"

namespace {

// The current paysheet row's employee; none when the paysheet has no current row.
std::optional<int> currentEmployee(TFormdata& d)
{
    TTable& sheets = d.Table16;
    if (!sheets.Active() || sheets.IsEmpty() || sheets.FieldByName("Nommer").IsNull())
        return std::nullopt;
    return sheets.FieldByName("Nommer").AsInteger();
}

// A master's moves reach its details only while its controls are enabled; the callers of the
// ledger disable them, so for the scope they are enabled, and disabled again as often after.
class ControlsEnabled
{
  public:
    explicit ControlsEnabled(TDataSet& t) : table(t)
    {
        while (table.ControlsDisabled()) {
            table.EnableControls();
            ++lifted;
        }
    }
    ~ControlsEnabled()
    {
        for (int i = 0; i < lifted; ++i)
            table.DisableControls();
    }
    ControlsEnabled(const ControlsEnabled&) = delete;
    ControlsEnabled& operator=(const ControlsEnabled&) = delete;

  private:
    TDataSet& table;
    int lifted = 0;
};

// A long walk with the table's details and grids told once, at the end.
class ControlsDisabled
{
  public:
    explicit ControlsDisabled(TDataSet& t) : table(t) { table.DisableControls(); }
    ~ControlsDisabled() { table.EnableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

  private:
    TDataSet& table;
};

// Another order for the scope; the data module's own, and the row the table was on, come back.
class OrderFor
{
  public:
    OrderFor(TTable& t, const QString& fields)
        : table(t), indexName(t.IndexName()), indexFields(t.IndexFieldNames()), row(t.GetBookmark())
    {
        table.SetIndexFieldNames(fields);
    }
    ~OrderFor() noexcept(false)
    {
        const sys::ScopeExit putBack([this] {
            cancelPending(table);
            if (!indexFields.isEmpty())
                table.SetIndexFieldNames(indexFields);
            else
                table.SetIndexName(indexName);
            if (row && table.BookmarkValid(row))
                table.GotoBookmark(row);
        });
    }
    OrderFor(const OrderFor&) = delete;
    OrderFor& operator=(const OrderFor&) = delete;

  private:
    TTable& table;
    QString indexName;
    QString indexFields;
    TBookmark row;
};

bool moveToItem(TFormdata& d, int item)
{
    const ControlsEnabled follow(d.Table1);
    return d.Table1.FindKey({item});
}

bool sameMoney(double a, double b) { return std::llround(a * 10000) == std::llround(b * 10000); }

// What the ledger writes into one paysheet row: the balances of the deduction lines it names,
// each shown less the line's deduction, and with `payOut` Bedrag := NKleing.
struct PaysheetBalances
{
    std::array<std::optional<double>, paysheet::LineCount> lines;
    bool payOut = false;

    void set(int item, double balance)
    {
        if (const int line = paysheet::deductionLineOfItem(item))
            lines[size_t(line - 1)] = balance;
    }
};

// Fields are looked up once: the recompute writes thousands of rows.
struct PaysheetFields
{
    explicit PaysheetFields(TDataSet& sheets)
        : paidOut(sheets.FieldByName("NKleing")), bedrag(sheets.FieldByName("Bedrag"))
    {
        for (int line = 1; line <= paysheet::LineCount; ++line) {
            balance[size_t(line - 1)] = &sheets.FieldByName(paysheet::balanceField(line));
            deduction[size_t(line - 1)] = &sheets.FieldByName(QStringLiteral("Bedrag%1").arg(line));
        }
    }
    TField& paidOut;
    TField& bedrag;
    std::array<TField*, paysheet::LineCount> balance{};
    std::array<TField*, paysheet::LineCount> deduction{};
};

// Writes the current paysheet row, or leaves it when it holds all of it already: every write
// takes a record lock and runs the row rules.
void writePaysheetBalances(TTable& sheets, const PaysheetFields& f, const PaysheetBalances& b)
{
    auto target = [&](size_t k) {
        return double(static_cast<long double>(*b.lines[k]) - f.deduction[k]->AsFloat());
    };
    bool same = !b.payOut || (!f.bedrag.IsNull() && sameMoney(f.bedrag.AsFloat(), f.paidOut.AsFloat()));
    for (size_t k = 0; k < b.lines.size() && same; ++k)
        same = !b.lines[k] || (!f.balance[k]->IsNull() && sameMoney(f.balance[k]->AsFloat(), target(k)));
    if (same)
        return;
    const double paidOut = f.paidOut.AsFloat();
    sheets.Edit();
    for (size_t k = 0; k < b.lines.size(); ++k)
        if (b.lines[k])
            f.balance[k]->SetAsCurrency(target(k));
    if (b.payOut)
        f.bedrag.SetAsCurrency(paidOut);
    sheets.Post();
}

// Balans := `balance`, written only when it changes.
void writeBalance(TTable& balances, TField& balans, double balance)
{
    if (!balans.IsNull() && sameMoney(balans.AsFloat(), balance))
        return;
    balances.Edit();
    balans.SetAsCurrency(balance);
    balances.Post();
}

// SKULD2.DB read apart from the dialog's Table19, in the order of its index: the recomputes read
// each balance row's entries without the detail link following every move.
class EntryCursor
{
  public:
    explicit EntryCursor(TFormdata& d)
    {
        entries.SetDatabaseName(d.Table19.DatabaseName());
        entries.SetTableName(d.Table19.TableName());
        entries.SetSessionName(d.Session1.SessionName());
        entries.SetIndexFieldNames(QStringLiteral("Rekening;Klok"));
        entries.Open();
        rekening = &entries.FieldByName("Rekening");
        klok = &entries.FieldByName("Klok");
        debiet = &entries.FieldByName("Debiet");
        krediet = &entries.FieldByName("Krediet");
    }

    using Key = std::pair<qint64, qint64>;
    // A blank number sorts first, as the index puts it.
    static qint64 number(const TField& f) { return f.IsNull() ? LLONG_MIN : f.AsInteger(); }
    Key key() const { return {number(*rekening), number(*klok)}; }

    void first() { entries.First(); }
    // The balance of the entries of `k` from where the cursor is; the entries before `k` in the
    // index's order are passed over, and the cursor ends after the last of `k`.
    double balanceFrom(const Key& k)
    {
        while (!entries.Eof() && key() < k)
            entries.Next();
        long double sum = 0;
        for (; !entries.Eof() && key() == k; entries.Next())
            sum += static_cast<long double>(debiet->AsFloat()) - krediet->AsFloat();
        return double(sum);
    }
    double balanceOf(const Key& k)
    {
        if (!entries.FindKey({QVariant(k.first), QVariant(k.second)}))
            return 0;
        return balanceFrom(k);
    }

  private:
    TTable entries;
    TField* rekening = nullptr;
    TField* klok = nullptr;
    TField* debiet = nullptr;
    TField* krediet = nullptr;
};

// The progress bar, hidden on every way out once shown.
class ProgressShown
{
  public:
    ProgressShown(const paysheet::LedgerProgress& p) : progress(p)
    {
        if (progress.show)
            progress.show(paysheet::LastLedgerItem - paysheet::FirstLedgerItem + 1);
    }
    ~ProgressShown()
    {
        if (progress.hide)
            progress.hide();
    }
    void step() const
    {
        if (progress.step)
            progress.step();
    }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

  private:
    const paysheet::LedgerProgress& progress;
};

} // namespace

bool paysheet::operator==(const LedgerShowing& a, const LedgerShowing& b)
{
    return a.action == b.action && a.item == b.item;
}

paysheet::LedgerShowing paysheet::ledgerShowing(int ledgerAccountType)
{
    using Action = LedgerShowing::Action;
    if (ledgerAccountType >= 1 && ledgerAccountType <= 8)
        return {Action::OpenOnItem, 12 + ledgerAccountType};
    switch (ledgerAccountType) {
    case 9:
        return {Action::OpenOnItem, 11};
    case 10:
        return {Action::OpenOnItem, 12};
    case 11:
        return {Action::RecomputeAll, 0};
    case 13:
        return {Action::RecomputeCurrentEmployee, 0};
    default:
        return {};
    }
}

paysheet::LedgerShowing paysheet::showLedger(TFormdata& d, Dialogs& dialogs, int ledgerAccountType,
                                             const LedgerProgress& progress)
{
    ensureOpen(d.Trek);
    for (TDataSet* t : {static_cast<TDataSet*>(&d.Table1), static_cast<TDataSet*>(&d.Table18),
                        static_cast<TDataSet*>(&d.Table19)})
        t->EnableControls();
    const LedgerShowing showing = ledgerShowing(ledgerAccountType);
    switch (showing.action) {
    case LedgerShowing::Action::OpenOnItem:
        openLedgerOnItem(d, showing.item);
        break;
    case LedgerShowing::Action::RecomputeAll:
        recomputeAllBalances(d, progress);
        break;
    case LedgerShowing::Action::RecomputeCurrentEmployee:
        recomputeCurrentEmployeeBalances(d, progress);
        break;
    case LedgerShowing::Action::ShowOnly:
        break;
    }
    adviseOnManyLedgerEntries(d, dialogs);
    return showing;
}

void paysheet::closeLedger(TFormdata& d) { d.Trek.Close(); }

void paysheet::openLedgerOnItem(TFormdata& d, int item)
{
    for (TTable* t : {&d.Table1, &d.Table18, &d.Table19})
        ensureOpen(*t);
    postPending(d.Table19);
    postPending(d.Table18);
    if (!moveToItem(d, item))
        return;
    TTable& balances = d.Table18;
    if (const std::optional<int> nommer = currentEmployee(d)) {
        const ControlsEnabled follow(balances);
        if (!balances.Locate(QStringLiteral("Klok"), {*nommer})) {
            // Every employee gets this row when created; opening on another's would show and
            // later write the wrong employee's debt.
            SessionTransaction tx(d.Session1);
            balances.Append();
            balances.FieldByName("Klok").SetAsInteger(*nommer);
            balances.FieldByName("Rekening").SetAsInteger(item);
            balances.FieldByName("Balans").SetAsCurrency(0);
            balances.Post();
            tx.Commit();
        }
    } else {
        balances.First();
    }
    recomputeRunningBalances(d);
}

void paysheet::recomputeRunningBalances(TFormdata& d)
{
    for (TTable* t : {&d.Table18, &d.Table19})
        ensureOpen(*t);
    postPending(d.Table19);
    if (d.Table18.IsEmpty())
        return;
    const ControlsEnabled follow(d.Table18);
    TTable& entries = d.Table19;
    // The link takes the first two fields of the order; the date puts a consolidated entry,
    // appended last but dated earlier, among the entries it stands for.
    const OrderFor byDate(entries, QStringLiteral("Rekening;Klok;Datum"));
    SessionTransaction tx(d.Session1);
    TField& debiet = entries.FieldByName("Debiet");
    TField& krediet = entries.FieldByName("Krediet");
    TField& balans = entries.FieldByName("Balans");
    long double running = 0;
    for (entries.First(); !entries.Eof(); entries.Next()) {
        running += static_cast<long double>(debiet.AsFloat()) - krediet.AsFloat();
        entries.Edit();
        balans.SetAsCurrency(double(running));
        entries.Post();
    }
    tx.Commit();
}

void paysheet::finishLedger(TFormdata& d)
{
    for (TTable* t : {&d.Table18, &d.Table19})
        ensureOpen(*t);
    postPending(d.Table19);
    postPending(d.Table18);
    TTable& balances = d.Table18;
    if (balances.IsEmpty())
        return;
    const ControlsEnabled follow(balances);
    TTable& entries = d.Table19;
    long double debits = 0, credits = 0;
    for (entries.First(); !entries.Eof(); entries.Next()) {
        debits += entries.FieldByName("Debiet").AsFloat();
        credits += entries.FieldByName("Krediet").AsFloat();
    }
    const double balance = double(debits - credits);
    SessionTransaction tx(d.Session1);
    try {
        writeBalance(balances, balances.FieldByName("Balans"), balance);
        const std::optional<int> nommer = currentEmployee(d);
        const TField& klok = balances.FieldByName("Klok");
        if (nommer && !klok.IsNull() && klok.AsInteger() == *nommer) {
            PaysheetBalances shown;
            shown.set(balances.FieldByName("Rekening").AsInteger(), balance);
            writePaysheetBalances(d.Table16, PaysheetFields(d.Table16), shown);
        }
    } catch (...) {
        cancelPending(balances);
        cancelPending(d.Table16);
        throw;
    }
    tx.Commit();
}

void paysheet::recomputeAllBalances(TFormdata& d, const LedgerProgress& progress)
{
    for (TTable* t : {&d.Table1, &d.Table16, &d.Table18, &d.Table19})
        ensureOpen(*t);
    for (TTable* t : {&d.Table19, &d.Table18, &d.Table16})
        postPending(*t);
    TTable& balances = d.Table18;
    TTable& sheets = d.Table16;
    EntryCursor entries(d);
    const ProgressShown bar(progress);
    // The entries' and the names' links, and the paysheet's details, follow once at the end.
    const ControlsDisabled quietBalances(balances);
    const ControlsDisabled quietSheets(sheets);
    const OrderFor byEmployee(balances, QStringLiteral("Rekening;Klok"));
    SessionTransaction tx(d.Session1);
    try {
        TField& klokField = balances.FieldByName("Klok");
        TField& balans = balances.FieldByName("Balans");
        // What each employee's paysheet row is to show, written once after the last item: each
        // write of a paysheet row takes a record lock and runs the row rules.
        std::map<int, PaysheetBalances> shown;
        entries.first();
        for (int item = FirstLedgerItem; item <= LastLedgerItem; ++item) {
            if (moveToItem(d, item)) {
                std::optional<EntryCursor::Key> previous;
                double previousBalance = 0;
                for (balances.First(); !balances.Eof(); balances.Next()) {
                    const EntryCursor::Key key{item, EntryCursor::number(klokField)};
                    // A second row of one employee and item has the same entries as the first.
                    const double balance = key == previous ? previousBalance : entries.balanceFrom(key);
                    previous = key;
                    previousBalance = balance;
                    writeBalance(balances, balans, balance);
                    if (!klokField.IsNull()) {
                        PaysheetBalances& row = shown[klokField.AsInteger()];
                        row.set(item, balance);
                        row.payOut = true;
                    }
                }
            }
            bar.step();
        }
        // The paysheet rows and the employees with ledger rows, both in ascending number; an
        // employee without a paysheet row changes none.
        const PaysheetFields fields(sheets);
        TField& nommer = sheets.FieldByName("Nommer");
        auto next = shown.begin();
        for (sheets.First(); !sheets.Eof() && next != shown.end(); sheets.Next()) {
            if (nommer.IsNull())
                continue;
            while (next != shown.end() && next->first < nommer.AsInteger())
                ++next;
            if (next != shown.end() && next->first == nommer.AsInteger())
                writePaysheetBalances(sheets, fields, next->second);
        }
    } catch (...) {
        cancelPending(balances);
        cancelPending(sheets);
        throw;
    }
    tx.Commit();
}

void paysheet::recomputeCurrentEmployeeBalances(TFormdata& d, const LedgerProgress& progress)
{
    for (TTable* t : {&d.Table1, &d.Table16, &d.Table18, &d.Table19})
        ensureOpen(*t);
    for (TTable* t : {&d.Table19, &d.Table18, &d.Table16})
        postPending(*t);
    const std::optional<int> nommer = currentEmployee(d);
    if (!nommer)
        return;
    TTable& balances = d.Table18;
    EntryCursor entries(d);
    const ProgressShown bar(progress);
    const ControlsDisabled quietBalances(balances);
    SessionTransaction tx(d.Session1);
    try {
        TField& klok = balances.FieldByName("Klok");
        TField& balans = balances.FieldByName("Balans");
        PaysheetBalances shown;
        for (int item = FirstLedgerItem; item <= LastLedgerItem; ++item) {
            if (moveToItem(d, item)) {
                for (balances.First(); !balances.Eof(); balances.Next()) {
                    if (klok.IsNull() || klok.AsInteger() != *nommer)
                        continue;
                    const double balance = entries.balanceOf({item, *nommer});
                    writeBalance(balances, balans, balance);
                    shown.set(item, balance);
                    shown.payOut = true;
                }
            }
            bar.step();
        }
        if (shown.payOut)
            writePaysheetBalances(d.Table16, PaysheetFields(d.Table16), shown);
    } catch (...) {
        cancelPending(balances);
        cancelPending(d.Table16);
        throw;
    }
    tx.Commit();
}

QString paysheet::manyLedgerEntriesAdvice(bool eng)
{
    return byLanguage(eng,
                      QStringLiteral("You can reduce , remove or consolidate the transactions - see "
                                     "\"Finance/Consol/Accounts page/Remove or Consolidate button\""),
                      QStringLiteral("Die aantal transaksies kan verminder,verwyder of gekonsolideer word "
                                     "indien verlang. Dit word gedoen by "
                                     "\"Finansies/Konsol/Rekeninge bladsy/Verwyder of konsolideer\"."));
}

void paysheet::adviseOnManyLedgerEntries(TFormdata& d, Dialogs& dialogs)
{
    for (TTable* t : {&d.Table18, &d.Table19})
        ensureOpen(*t);
    if (d.Table18.IsEmpty())
        return;
    const ControlsEnabled follow(d.Table18);
    if (d.Table19.RecordCount() > ManyLedgerEntries)
        dialogs.information(manyLedgerEntriesAdvice(MainForm()->Eng));
}
