#pragma once
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/table/field_types.h"

class Dialogs;
class TFormdata;

// The period posting: the paysheets of the current period P (FIRMA.DB Periode) into the period
// row, the payment history (Trsaksie.DB), the debt ledger (SKULD2.DB), the leave table (LEAVE.DB)
// and the paysheet history (Bstaat1.DB), and the company on to the next period. The paysheets
// are not reset here.
namespace payrun {

inline const QString PostingAccessEnglish = QStringLiteral("Password level too low");
inline const QString PostingAccessAfrikaans = QStringLiteral("Wagwoord vlak te laag");
inline const QString PostingLastWarning =
    QStringLiteral("LAST WARNING - Are you want to update this period ?");
inline const QString PostingNegativeStatus =
    QStringLiteral("Toets of daar betaalstrokies met negatiewe netto uitbetalings is");
inline const QString PostingNegativePay = QStringLiteral("There are negative payments - Please correct");
inline const QString PostingTransferStatus =
    QStringLiteral("Die inligting op die betaalstrokies word oorgedra na permanente l\u00eaers");
inline const QString PostingRepeatEnglish =
    QStringLiteral("This period has already been updated. Are you sure this is not an incorrect double "
                   "update and that it is "
                   "required to add another update to this period to complete it?");
inline const QString PostingRepeatAfrikaans = QStringLiteral(
    "Hierdie periode is reeds OPDATEER. Is u seker dit is nie 'n foutiewelike dubbel pos nie en dat u wil "
    "voortgaan om weer na hierdie periode te pos?");
inline const QString PostingHistoryStatus =
    QStringLiteral("Betaalstrokies vir latere naslaan en druk word geskep");
inline const QString PostingLedgerParticulars = QStringLiteral("Betaling/Aftrekking");
inline const QString PaidFilter = QStringLiteral("( Betaal = 'Betaal' )");
// The refusal of a current period that has no row in the period list.
QString postingNoPeriodRow(int period, bool eng);

// What a clerk's screen showed of the current period when the close or the posting began:
// another clerk may close it meanwhile.
struct PeriodShown
{
    int period = 0;
    Value end;      // FIRMA.DB EPerDatum
    QString posted; // the period row's Opdateer
};
PeriodShown periodShown(TFormdata& d);
// Read again inside the running transaction of d.Session1, after its locks are taken: an empty
// text when the period is still as shown, else the refusal naming it.
QString periodPostedMeanwhile(TFormdata& d, const PeriodShown& shown, bool eng);

// The run screen's progress bar and status label, and its employee picture; any may be empty.
struct PostingProgress
{
    std::function<void(int maximum)> show; // the bar at 0 of `maximum`, shown
    std::function<void()> step;
    std::function<void(const QString& text)> status; // the label shows the text; empty: hidden
    std::function<void()> hide;                      // bar and label hidden
    std::function<void(bool on)> pictures;           // the automatic display of the picture
};

// The eight table files the posting writes, through the data module's tables: the paysheet
// (the commit's main database), the company, the periods, the pay items, the payment history,
// the debt entries, the leave and the paysheet history.
QStringList postingFiles(TFormdata& d);

// TFormbstaat.BitBtn19Click. Over the data module's tables, with the employee record (Table12)
// following the paysheet (Table16) and the paysheet's controls enabled, as on the run screen
// (the employee's age is read there when a line needs it): refuses, writing nothing, an access
// level other than 3 or 5, No at the last warning, a paysheet row with a negative Netto, a
// current period without a PERIODES.DB row and No at the repeat question; then writes everything
// in one transaction of d.Session1 that commits over all the files at once (or joins the one
// a caller holds, who then commits it; started over postingFiles(d) it is as atomic). An engine
// error rolls all of it back, the caller's transaction too, and shows the engine's message. The paysheet's filter is removed whatever
// happens, and the picture display is on again on every way out. Returns PeriodPosted, which
// is true only after a complete posting.
bool postPeriod(TFormdata& d, Dialogs& dialogs, const PostingProgress& progress = {});

} // namespace payrun
