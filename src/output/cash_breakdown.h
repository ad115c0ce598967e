#pragma once
#include <array>

#include <QString>

class Dialogs;
class TFormdata;

// The notes and coins that fill the envelopes of the employees paid in cash.
namespace output {

struct Denomination
{
    const char* caption; // "R200" .. "1c", also the company record's field of its value
    const char* field;   // its count in KLEING.DB: "R200" .. "R1", "C50" .. "C1"
    int cents;           // face value
};

// Largest first.
inline constexpr std::array<Denomination, 14> Denominations = {{
    {"R200", "R200", 20000},
    {"R100", "R100", 10000},
    {"R50", "R50", 5000},
    {"R20", "R20", 2000},
    {"R10", "R10", 1000},
    {"R5", "R5", 500},
    {"R2", "R2", 200},
    {"R1", "R1", 100},
    {"50c", "C50", 50},
    {"20c", "C20", 20},
    {"10c", "C10", 10},
    {"5c", "C5", 5},
    {"2c", "C2", 2},
    {"1c", "C1", 1},
}};

// A count per denomination, in the order of Denominations.
using CoinCounts = std::array<int, Denominations.size()>;

// The denomination an envelope starts from: FIRMA.Kleingeld_grootste "R10" to "R200". Any other
// setting (an empty one) starts from R200, so that the counts still make up the amount.
int largestDenomination(const QString& kleingeldGrootste);

// `amount` in notes and coins from Denominations[largest] down, largest first; the ones above
// it are 0. The remainder is rounded to cents before each count, so no cent is lost to the
// fractions. A negative amount gives 0 of each.
CoinCounts breakDown(double amount, int largest);

struct CashBreakdownTotals
{
    CoinCounts counts{}; // over all rows
    double total = 0;    // the sum of Bedrag
};

// The cash breakdown of the current run. Walks the paysheets (Table16, in its current order)
// and takes the rows paid ("Betaal") in cash ("Kontantuitbetaling") inside the company's
// work-group and employee ranges (BWspan..EWspan as exact text, BKlok..EKlok); KLEING.DB
// (Table2) is emptied and gets one row per row taken: Bedrag RoundToCents(NKleing) and its
// counts. The company record (Tablemagt) gets the value in rands of each denomination and
// Kleingeldtotaal. The writes are one transaction of the data module's session: on a failure
// KLEING.DB and the company record keep the last run's figures and the failure goes on to the
// caller. Window messages run once per paysheet row. Table16 keeps its current row; Table2 is
// left open; tables opened here are closed again.
CashBreakdownTotals runCashBreakdown(TFormdata& d, Dialogs& ui);

} // namespace output
