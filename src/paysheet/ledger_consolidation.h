#pragma once
#include <array>

#include <QDate>
#include <QString>

#include "platform/table/client_dataset.h"

class TFormdata;

// Removing the debt-ledger entries (SKULD2.DB) of a range of pay items and employees, optionally
// replacing each balance row's removed entries by one entry carrying their totals.
namespace paysheet {

inline const QString ConsolidatedEntryText = QStringLiteral("Transaksies gekonsolideer");

// What the engine says of a range list that shows no whole number; "'' is not a valid integer
// value" for an empty list.
inline QString notAValidInteger(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value");
}

enum class LedgerCleanupMode
{
    Remove,      // "Verwyder Transaksies"
    Consolidate, // "Konsolideer Transaksies"
};

struct LedgerCleanup
{
    // What the four range lists show: first item, last item, first employee, last employee.
    std::array<QString, 4> shown;
    LedgerCleanupMode mode = LedgerCleanupMode::Remove;
    bool upToDate = false; // "Tot op datum"
    QDate date;            // the picker's date, used only when upToDate
};

// The four range numbers, in the order of LedgerCleanup::shown. Throws EDatabaseError with
// notAValidInteger(text) for the first text that is not a whole number.
std::array<int, 4> rangeNumbers(const std::array<QString, 4>& shown);

// The lifetime of the removal dialog without its window. Created with the dialog: it opens the
// paysheet table (the data module's Table16, which the employee lists show) and the four range
// choices; destroyed with it: it closes the choices and closes the paysheet table again when it
// was closed before.
// The question before a removal writes debt off: the number of entries and the amount.
QString ledgerRemovalQuestion(int entries, double owed, bool eng);

class LedgerConsolidation
{
  public:
    explicit LedgerConsolidation(TFormdata& d);
    ~LedgerConsolidation();
    LedgerConsolidation(const LedgerConsolidation&) = delete;
    LedgerConsolidation& operator=(const LedgerConsolidation&) = delete;

    // Four integer fields "1" to "4" (first item, last item, first employee, last employee),
    // empty at the start, one row; the range lists are bound to them.
    TClientDataSet& choices() { return ranges; }
    // The choices as the lists show them: the number, or "" while a field is empty.
    std::array<QString, 4> shownChoices();

    // "Gaan Voort". A range that is not a number throws (see rangeNumbers) before anything is
    // changed; the dialog stays open. A last item below the first changes nothing. Otherwise,
    // for each item a..b found in REKENING.DB (Table1) and each of its SKULD1.DB rows (Table18)
    // whose Klok lies in e1..e2, its SKULD2.DB entries (Table19) are deleted, passing over those
    // dated after `date` when upToDate; in the consolidate mode, when the removed debits or
    // credits do not total 0, one entry is appended in their place: Datum `date` when upToDate,
    // else sys::Clock::today(); Besonderhede ConsolidatedEntryText; Debiet, Krediet the totals;
    // Balans debits - credits; Bygewerk MainForm()->Gebruiker(); Verw empty.
    // All in one transaction of d.Session1: on a failure every entry stays as it was, the data
    // module's tables show the files again, and the failure goes on to the caller. No balance
    // row's Balans is touched: the caller recomputes the balances afterwards. Table1 ends on the
    // item it was on.
    void run(const LedgerCleanup& c);

    // What "Gaan Voort" would remove, changing nothing: the number of entries and what they owed
    // (their debits less their credits), which the removal writes off. Throws as run does.
    struct Removal
    {
        int entries = 0;
        double owed = 0;
    };
    Removal wouldRemove(const LedgerCleanup& c);

  private:
    TFormdata& d;
    TClientDataSet ranges;
    bool paysheetsWereOpen;
};

} // namespace paysheet
