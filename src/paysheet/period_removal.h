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

// Removes the ticked groups of period `r.period` from the payroll folder: the payment history
// (TRSAKSIE.DB Periode p), the paysheet history of the period (Bstaat1.DB through the data
// module's Table3) and, unless p is the company's current period, its PERIODES.DB row (Table6);
// the SKULD2.DB rows with Verw "GEGENEREER" dated the period's end; the LEAVE.DB rows whose EDatum
// is the period's end. All in one transaction of the data module's session: on a failure nothing
// is removed and the failure goes on to the caller. `step` runs per row examined, after
// `started` gave the number of rows to examine. Table6 ends on the current period's row.
void removePeriod(TFormdata& d, const QString& payrollFolder, const PeriodRemoval& r,
                  const std::function<void(int total)>& started = {}, const std::function<void()>& step = {});

} // namespace paysheet
