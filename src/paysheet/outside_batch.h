#pragma once
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/table/table.h"

class Dialogs;
class TFormdata;

// Debt transactions outside the pay envelope: a batch of lines per deduction item (BuiteBondel.DB
// in the payroll folder) posted into the debt ledger (SKULD2.DB) and the paysheet's balance fields.
namespace paysheet {

inline const QString ItemsFilter = QStringLiteral("( No >= 11 ) and ( No <= 20 )");

// The filter panel: each ticked criterion with its value as the panel shows it.
struct OutsideFilter
{
    bool workGroup = false;
    QString workGroupValue;
    bool payGroup = false;
    QString payGroupText; // the edit's text; only a whole number passes
    bool sex = false;
    QString sexValue;
    bool jobTitle = false;
    QString jobTitleValue;
    bool paid = false;
    QString paidValue;
};

// The paysheet filter of the ticked criteria, in the panel's order, joined by "AND"; empty when
// none is ticked. Throws EDatabaseError ("'12a' is not a valid integer value") when the pay group
// is ticked and its text is no whole number.
QString outsideFilterText(const OutsideFilter& f);

// The shared progress window, without its window; any part may be empty.
struct BatchProgress
{
    std::function<void(int maximum)> show;
    std::function<void()> step;
    std::function<void()> hide;
};

// The lifetime of the batch form without its window. Created with the form: fills the work-group
// and job-title lists, filters Table1 (REKENING.DB) to the deduction items and opens the batch
// (a detail of Table1's current item on RekeningNo) and the name table over the payroll folder's
// Bstaat.DB. Destroyed with it: the paysheet (Table16) gets its index "Numeries" back and no
// filter, the two tables are closed and Table1 loses its filter.
class OutsideBatch
{
  public:
    explicit OutsideBatch(TFormdata& d);
    ~OutsideBatch();
    OutsideBatch(const OutsideBatch&) = delete;
    OutsideBatch& operator=(const OutsideBatch&) = delete;

    // The lines of the current item: Nr, RekeningNo, Nommer, Verw, Beskrywing, Datum, Debiet,
    // Krediet and the calculated Naam. A new line is dated today; one posted without Nommer is
    // cancelled without a word.
    TTable& lines() { return batch; }
    const QStringList& workGroups() const { return groups; }
    const QStringList& jobTitles() const { return titles; }

    // The panel's filter set on the paysheet, or removed when nothing is ticked. A pay group that
    // is no whole number throws and leaves the filter as it was.
    void applyFilter(const OutsideFilter& f);

    // "Add names" / "with balances": after the question, one line per paysheet row that passes
    // the filter; with balances, the line that brings the row's balance of the item to zero.
    void addNames(Dialogs& dialogs, bool withBalances, const BatchProgress& progress = {});
    // "Post to account": after the question, every line of the current item, each in one
    // transaction over the ledger, the paysheet and the batch. A failure ends the posting with
    // the lines not reached (the failing one among them) still in the batch.
    void post(Dialogs& dialogs);
    // "Vee bondel uit": after the question, every line of the current item deleted.
    void wipe(Dialogs& dialogs);
    // "Done": true when the form may close (no lines under any item, or the user says so). The
    // item list ends on its last item.
    bool mayClose(Dialogs& dialogs);

  private:
    int currentItem();
    void postLine(TTable& ledger, int item, const QString& user);

    TFormdata& d;
    TTable batch;
    TTable names;
    QStringList groups;
    QStringList titles;
};

} // namespace paysheet
