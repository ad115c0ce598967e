#pragma once
#include <functional>

#include <QString>

class Dialogs;
class TFormdata;
class TTable;

// The end of a pay period on the run screen: the end-date guard, the reset of every paysheet row
// for the next period by the reset rules of its lines, and two small commands of the screen.
namespace payrun {

// In either language.
inline const QString EndDateNotReached = QStringLiteral(
    "Velder Lone will not allow you to update this period as the end date of the period has not been reached yet!");
inline const QString ResetStatus = QStringLiteral("Reset betaalstrokies gereed vir 'n nuwe periode");
inline const QString BackupReminder = QStringLiteral(
    "PERSONE WAT NIE GEREELD 'n BETROUBARE RUGSTEUN MAAK NIE, MAG NIE OP 'n REKENAAR WERK NIE!!!");

// Whether the period may be closed today (sys::Clock): the company's EPerDatum has been reached.
// The company record's BPerDatum and EPerDatum are first refreshed from the PERIODES.DB row of
// its current period when there is one, as other screens leave other dates there.
bool periodEndReached(TFormdata& d);

// The current paysheet row (Table16) reset for the next period, with its employee record
// (Table12, following the paysheet, or found) taking the paysheet's registrations back.
// `clockCard`: "Klokkaart word gebruik", which keeps the quantities of earning lines 1 to 3.
// The row is edited and posted, so the before-post rule moves the balances.
void resetPaysheetRow(TFormdata& d, bool clockCard);

// Every paysheet row, paid or not, in Nommer order, each reset; `step` once a row. Runs in the
// caller's transaction of d.Session1 (the posting's), or its own when there is none.
void resetPaysheets(TFormdata& d, bool clockCard, const std::function<void()>& step = {});

// What the close asks of the run screen; any may be empty.
struct PeriodCloseSteps
{
    std::function<void()> checkDebtTable; // the debt-entry table's check and rebuild
    // Shows the warning dialog modally; its "Gaan Voort" calls `proceed`, which runs the posting.
    std::function<void(const std::function<void()>& proceed)> warn;
    std::function<void()> post; // the posting; PeriodPosted tells how it ended
    // The progress bar of the reset: shown at 0 of `rows` with the status label, stepped, hidden.
    std::function<void(int rows)> showReset;
    std::function<void()> stepReset;
    std::function<void()> hideReset;
};

// TFormbstaat.Possluitperiodeaf1Click without the screen: the end-date guard (the refusal shown
// in either language), the debt-entry check, PeriodPosted cleared, the paysheet history (Table3)
// writable, the warning dialog; after a completed posting every paysheet row reset. The posting
// and the reset are one transaction of d.Session1 over postingFiles(d), begun at "Gaan Voort" and
// committed after the last row: an error anywhere leaves the period unposted and every paysheet
// as it was. True when the period was closed, the screen then closing.
bool closePeriod(TFormdata& d, Dialogs& dialogs, bool clockCard, const PeriodCloseSteps& steps);

// "Wysig "opdateer" status.": at access level 5 the current PERIODES.DB row's Opdateer "NEE"
// becomes "JA", anything else "NEE", and is posted; at any other level "Access too low" /
// "Wagwoord te laag" (warning) and nothing changes. True when switched.
bool switchPostedStatus(TTable& periods, int accessLevel, bool eng, Dialogs& dialogs);

} // namespace payrun
