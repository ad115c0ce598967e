#pragma once
#include <functional>

#include <QDate>
#include <QString>
#include <QStringList>

class TFormdata;

// Removing what the posting of one pay period left behind.
namespace paysheet {

inline const QString RemovePeriodQuestion =
    QStringLiteral("PERIODE GAAN PERMANENT VERWYDER WORD - GAAN VOORT ?");
inline const QString InvalidPeriodNumber = QStringLiteral("Periode nommer is ongeldig");

// The lines of the period list: "p - begin tot end" for every PERIODES.DB row of the payroll
// folder in key order, the dates in the user's short date format.
QStringList periodLines(const QString& payrollFolder);

// A line's period number, or 0 when the text before the first " - " is not a whole number.
int periodOfLine(const QString& line);

struct PeriodRemoval
{
    int period = 0;            // p
    bool transactions = true;  // "Transaksies": the ledger entries the posting generated
    bool history = true;       // "Betaalgeskiedenis": payment and paysheet history, the period's row
    bool leave = true;         // "Verlof ": the leave rows of the period
};

// Gives back what the posting of period `r.period` did, by the ticked groups. "Betaalgeskiedenis":
// the payment history (Trsaksie.DB Periode p), the paysheet history of the period (Bstaat1.DB
// through the data module's Table3), and the period's PERIODES.DB row (Table6) - deleted, or for
// the company's current period set back to "NEE" with every total 0. "Transaksies": the SKULD2.DB
// entries the posting wrote (Verw "GEGENEREER" on the posting's date); the paysheet balances rise
// by what those entries paid off and each balance row touched gets the balance of the entries
// left. "Verlof ": the leave accrual rows of the posting (on its date); leave the clerk entered
// stays. The posting's date is that of its payment-history rows of the period, else the period
// row's end. All in one transaction of the data module's session over every file: on a failure
// nothing is removed and the failure goes on to the caller. `step` runs per row examined, after
// `started` gave the number of rows to examine. Table6 ends on the current period's row.
void removePeriod(TFormdata& d, const QString& payrollFolder, const PeriodRemoval& r,
                  const std::function<void(int total)>& started = {}, const std::function<void()>& step = {});

} // namespace paysheet
