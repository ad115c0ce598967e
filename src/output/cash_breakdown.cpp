/*
 * Splits each cash wage into notes and coins and stores the result. runCashBreakdown first walks
 * the paysheets and gathers the rounded amounts in memory, then refills Table2 and updates the
 * company record inside one transaction. breakDown splits a single amount, and its counts go both
 * into that amount's row and into the running totals. The walk also leaves the company table on
 * its first record, from which the starting denomination is read next, so the two steps cannot
 * change places.
 */
#include "cash_breakdown.h"

#include <cmath>
#include <vector>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/system/scope_exit.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace {

double faceValue(const output::Denomination& d)
{
    // Dividing by 100.0 keeps the fraction: 50 gives 0.5, where whole-number division would give
    // 0.
    return d.cents / 100.0;
}

// The paysheet rows a run takes, as their amounts paid out, in the walk's order.
std::vector<double> cashAmounts(TFormdata& d, Dialogs& ui)
{
    TTable& company = d.Tablemagt;
    company.First();
    const QString firstGroup = company.FieldByName("BWspan").AsString();
    const QString lastGroup = company.FieldByName("EWspan").AsString();
    const int firstNumber = company.FieldByName("BKlok").AsInteger();
    const int lastNumber = company.FieldByName("EKlok").AsInteger();

    TTable& sheets = d.Table16;
    const TBookmark current = sheets.GetBookmark();
    sheets.DisableControls();
    // Runs on an exception too, so the paysheet does not stay with its controls disabled. The row
    // is restored before the controls are enabled, and a bookmark that no longer holds falls back
    // to the first row.
    const sys::ScopeExit back([&] {
        if (current && sheets.BookmarkValid(current))
            sheets.GotoBookmark(current);
        else
            sheets.First();
        sheets.EnableControls();
    });
    // Fetched once; each reads the row the table is on, so the values follow the walk.
    TField& method = sheets.FieldByName("Betaalmetode");
    TField& group = sheets.FieldByName("Werkspan");
    TField& number = sheets.FieldByName("Nommer");
    TField& paid = sheets.FieldByName("Betaal");
    TField& paidOut = sheets.FieldByName("NKleing");
    std::vector<double> amounts;
    for (sheets.First(); !sheets.Eof(); sheets.Next()) {
        const QString g = group.AsString();
        const int n = number.AsInteger();
        // Work groups compare as exact text, as the ranges were chosen.
        if (method.AsString() == QLatin1String("Kontantuitbetaling") &&
            QString::compare(firstGroup, g) <= 0 && QString::compare(g, lastGroup) <= 0 && firstNumber <= n &&
            n <= lastNumber && paid.AsString() == QLatin1String("Betaal"))
            amounts.push_back(RoundToCents(paidOut.AsFloat()));
        ui.processMessages();
    }
    return amounts;
}

} // namespace

namespace output {

int largestDenomination(const QString& kleingeldGrootste)
{
    // The five notes, R200 to R10, are the choices.
    for (int i = 0; i <= 4; ++i)
        if (kleingeldGrootste == QLatin1String(Denominations[size_t(i)].caption))
            return i;
    return 0;
}

CoinCounts breakDown(double amount, int largest)
{
    CoinCounts counts{};
    double remainder = amount;
    for (size_t i = size_t(largest); i < Denominations.size(); ++i) {
        const double face = faceValue(Denominations[i]);
        // For 0.70, taking off 50c leaves 0.19999999999999996 in a double; unrounded, that would
        // not hold a 20c. Rounded to 0.20 it gives one 20c and nothing over.
        const int count = CountMultiples(RoundToCents(remainder), face);
        counts[i] = count;
        remainder -= count * face;
    }
    return counts;
}

CashBreakdownTotals runCashBreakdown(TFormdata& d, Dialogs& ui)
{
    TTable& company = d.Tablemagt;
    TTable& rows = d.Table2;
    const OpenForStep companyOpen(company);
    const OpenForStep sheetsOpen(d.Table16);

    // Done before the transaction starts, so no window messages are processed by the walk while
    // the transaction is open.
    const std::vector<double> amounts = cashAmounts(d, ui);
    const int largest = largestDenomination(company.FieldByName("Kleingeld_grootste").AsString());

    CashBreakdownTotals totals;
    // Summed in whole cents, so that 5.50 and 3.20 give 8.70 and not a neighbouring double.
    qint64 totalCents = 0;
    try {
        // Declared inside the try block, so on a failure it is destroyed, and the rollback done,
        // before the handler below runs.
        SessionTransaction tx(d.Session1);
        rows.Close();
        rows.EmptyTable();
        rows.Open();
        for (double amount : amounts) {
            const CoinCounts counts = breakDown(amount, largest);
            rows.Append();
            rows.FieldByName("Bedrag").SetAsFloat(amount);
            for (size_t i = 0; i < Denominations.size(); ++i) {
                rows.FieldByName(QLatin1String(Denominations[i].field)).SetAsFloat(counts[i]);
                totals.counts[i] += counts[i];
            }
            rows.Post();
            // Rounds and does not cut: 0.29 * 100 is just under 29 in a double and would otherwise
            // count as 28.
            totalCents += std::llround(amount * 100);
        }
        totals.total = double(totalCents) / 100.0;

        company.First();
        company.Edit();
        // The product is taken in 64 bits because 110000 notes of R200 come to 2200000000 cents,
        // more than an int holds.
        for (size_t i = 0; i < Denominations.size(); ++i)
            company.FieldByName(QLatin1String(Denominations[i].caption))
                .SetAsFloat(double(qint64(totals.counts[i]) * Denominations[i].cents) / 100.0);
        company.FieldByName("Kleingeldtotaal").SetAsFloat(totals.total);
        company.Post();
        tx.Commit();
    } catch (...) {
        // The rollback has put the files back; the open tables must show them so again.
        for (TTable* t : {&rows, &company}) {
            // Each table has its own try, so trouble with one neither skips the other nor replaces
            // the first failure, which is the one passed on.
            try {
                // The failure may have come between the Close and the Open above, which leaves the
                // table closed.
                if (t == &rows && !rows.Active())
                    rows.Open();
                if (t->Active()) {
                    // Drops a half-filled row or edit before the table is read again.
                    t->Cancel();
                    t->Refresh();
                }
            } catch (...) {
            }
        }
        throw;
    }
    rows.First();
    return totals;
}

} // namespace output
