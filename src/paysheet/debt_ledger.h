#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;

// The debt ledger over the data module: Table1 (REKENING.DB) the pay items, Table18 (SKULD1.DB)
// the balance rows of the current item, Table19 (SKULD2.DB) the entries of the current balance
// row, Table16 (BSTAAT.DB) the paysheet, Trek the name of the balance row's employee. The ledger
// dialog shows these tables and calls what follows; nothing here needs a window.
//
// A balance (a balance row's Balans) is the sum of its entries' Debiet less the sum of their
// Krediet. The paysheet shows it less this period's deduction of the item, in the item's balance
// field (balanceField(deductionLineOfItem(item))). Every function opens the tables it needs that
// are closed and leaves them open. A paysheet row rule that refuses a change ends the operation
// with its exception, nothing of it written.
namespace paysheet {

constexpr int FirstLedgerItem = 11;
constexpr int LastLedgerItem = 20;
// More entries than this under one balance row and the dialog advises thinning them out.
constexpr int ManyLedgerEntries = 50;

// What showing the ledger does for a value of LedgerAccountType.
struct LedgerShowing
{
    enum class Action {
        ShowOnly,                 // nothing beyond showing it
        OpenOnItem,               // openLedgerOnItem(item)
        RecomputeAll,             // recomputeAllBalances with the progress bar, page "Rekeninge" in front
        RecomputeCurrentEmployee, // recomputeCurrentEmployeeBalances
    };
    Action action = Action::ShowOnly;
    int item = 0; // OpenOnItem: 11..20
};
bool operator==(const LedgerShowing& a, const LedgerShowing& b);

// 1..8 open on items 13..20, 9 on item 11, 10 on item 12; 11 recomputes all balances; 13 the
// current employee's; anything else only shows the ledger.
LedgerShowing ledgerShowing(int ledgerAccountType);

// The paysheet screen's progress bar; any part may be empty.
struct LedgerProgress
{
    std::function<void(int maximum)> show; // minimum 0, step 1
    std::function<void()> step;
    std::function<void()> hide;
};

// What the dialog does when it becomes visible, after it made page "Transaksies" the active one:
// opens Trek, enables the controls of Table1, Table18 and Table19 (the callers disable them), does
// what `ledgerAccountType` asks and advises on many entries. Returns what it did, so the dialog
// can bring page "Rekeninge" forward for a recompute of all balances.
LedgerShowing showLedger(TFormdata& d, Dialogs& dialogs, int ledgerAccountType,
                         const LedgerProgress& progress = {});
// What the dialog does when it closes: Trek is closed.
void closeLedger(TFormdata& d);

// Moves Table1 to `item` and Table18 to the current paysheet employee's balance row of it, then
// recomputes that row's running balances. An employee without a balance row of the item gets the
// zero row every employee is created with. Without a current paysheet row Table18 stays on the
// item's first balance row.
void openLedgerOnItem(TFormdata& d, int item);

// Sets each entry of the current balance row to the running balance up to and including it,
// walking the entries by date, entries of one date in the order they were stored. Balances of
// balance rows and of the paysheet are left alone.
void recomputeRunningBalances(TFormdata& d);

// "Done": the current balance row gets the balance of its entries; when the current paysheet row
// is of the same employee, the item's balance field shows it less the item's deduction.
void finishLedger(TFormdata& d);

// Every balance row of items 11..20 gets the balance of its entries, and the paysheet row of its
// employee, where there is one, the item's balance field and Bedrag := NKleing. One transaction of
// d.Session1; one progress step per item. The entries' running balances are left alone; Table1
// ends on item 20 and Table16 where the walk ended.
void recomputeAllBalances(TFormdata& d, const LedgerProgress& progress = {});

// The same for the current paysheet employee alone (nothing without a current paysheet row).
// Runs inside the caller's transaction of d.Session1 when there is one, else in one of its own.
// Table1 ends on item 20, Table16 stays on the employee.
void recomputeCurrentEmployeeBalances(TFormdata& d, const LedgerProgress& progress = {});

// The advice on thinning out a long list of entries, in English or Afrikaans.
QString manyLedgerEntriesAdvice(bool eng);
// Shows that advice in the program's language when the current balance row has more than
// ManyLedgerEntries entries.
void adviseOnManyLedgerEntries(TFormdata& d, Dialogs& dialogs);

} // namespace paysheet
