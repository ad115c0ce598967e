#pragma once
#include <QDate>
#include <QString>

class Dialogs;
class TTable;

// The commands of the run screen's "Periodes" page on the periods table (PERIODES.DB, the data
// module's Table6) and the company record (FIRMA.DB, Tablemagt). Each works on the periods
// table's current row, as the page's grid shows it, and leaves the table on the row it changed.
namespace paysheet {

inline const QString AddNextPeriodQuestionEnglish = QStringLiteral("Add next period ?");
inline const QString AddNextPeriodQuestionAfrikaans = QStringLiteral("Voeg volgende periode by ?");
inline const QString FirstLineEnglish = QStringLiteral("First enter the first line");
inline const QString FirstLineAfrikaans = QStringLiteral("Vul eers self die eerste re\u00ebl");
inline const QString NoIntervalEnglish = QStringLiteral("First select the pay period, eg. Weekly");
inline const QString NoIntervalAfrikaans = QStringLiteral("Kies eers die betaal periode, bv. weekliks");
inline const QString DatesMismatch = QStringLiteral("Fout met die datums?");

// "Voeg volgende periode by": asks (information, Yes/No, in the user's language); on Yes, with
// periods and an interval, appends the period after the last one (Periodenr + 1, beginning the
// day after the last end, ending by PeriodEnd, "NEE") and makes it current in the table. The
// company's current period is not changed. True when a row was added.
bool addNextPeriod(TTable& periods, TTable& firma, Dialogs& dialogs);

// "Begindatum van periode is vandag" / "Einddatum van periode is vandag" on the current row (an
// empty table gets row 1; an empty Periodenr becomes 1): the one date `today`, the other by the
// interval. Opdateer becomes "NEE" unless the row reads "JA" (a posted period stays posted). The
// company's copies of the dates are not changed.
void periodBeginsToday(TTable& periods, TTable& firma, const QDate& today);
void periodEndsToday(TTable& periods, TTable& firma, const QDate& today);

// The two date pickers: the date into the current row's Begindatum (or Einddatum), the other
// left; an empty table gets row 1. When the row is the company's current period the date is
// copied into BPerDatum (or EPerDatum) too.
void setPeriodBegin(TTable& periods, TTable& firma, const QDate& date);
void setPeriodEnd(TTable& periods, TTable& firma, const QDate& date);

// After "Huidige periodenr" chose the company's Periode and moved the periods table to that row:
// when the current row is the company's period, its dates are copied into BPerDatum and
// EPerDatum. With `warnOnMismatch` (the page "Two or more updates to the same period") a row
// that is not the company's period shows DatesMismatch instead. True when copied.
bool takeCurrentPeriodDates(TTable& periods, TTable& firma, Dialogs& dialogs, bool warnOnMismatch);

// The periods table back on the company's current period (leaving the page; opening the screen).
void gotoCurrentPeriod(TTable& periods, TTable& firma);

} // namespace paysheet
