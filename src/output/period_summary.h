#pragma once
#include <functional>

#include <QDate>
#include <QString>

class TFormdata;

// The period's counts and contribution totals, set by every current-period summary and kept
// until the next: the pay run prints them, the posting stores them in the period row.
struct TPeriodTotals
{
    int UifContributors = 0; // paysheets whose WVF is "Geregistreer"
    int SdlContributors = 0; // paysheets whose employee's SkillsDev is "Geregistreer"
    double UifPayable = 0;   // 2 x the sum of Bedrag2
    double UifLeviable = 0;  // UifPayable / 2 x 100
    double SdlPayable = 0;   // sum of SDLAmount
    double SdlLeviable = 0;  // sum of SDLCalcTot
    double Paye = 0;         // sum of Bedrag1
    // Two decimals, right-aligned in 12 characters.
    QString UifPayableText, SdlPayableText, UifLeviableText, SdlLeviableText;
};

extern TPeriodTotals PeriodTotals;

// The summary per pay item (TFormOpsom): for the current period from the paysheets, for a span
// of posted periods from the payment history, into REKENING.DB Debiet/Krediet. Nothing here
// needs a window; each function opens the data module's tables it needs that are closed.
namespace output {

// TFormOpsom's modes, by LedgerAccountType.
enum SummaryMode { MainSummaryMode = 0, EmployeeSummaryMode = 1, CurrentPeriodMode = 2 };

// Each callback may be empty.
struct SummaryProgress
{
    std::function<void(int maximum)> show; // minimum 0, step 1
    std::function<void()> step;
    std::function<void()> hide;
};

// The total debit and credit over the pay items.
struct ItemTotals
{
    double debit = 0;
    double credit = 0;
};

// Two decimals right-aligned in 12 characters, as the total boxes and the period totals show.
QString totalText(double amount);

// FBoodsk when the payments do not add up to the earnings paid in money.
QString mismatchText();

// The current-period summary over the paysheet table (Table16) as the caller filtered it, every
// visible row from the first: each row's Bedrag := NKleing (edited and posted, so the paysheet's
// rules run); REKENING.DB items 1 to 10 Krediet := the sum of Bedr k, items 11 to 20 Debiet :=
// the sum of Bedrag (k - 10), the other side 0, over every line whatever its item's cash flag;
// the company's Bankoorp ("ProCard" and "Bankoorplasing"), Gnote ("Kontantuitbetaling"), Tjek
// ("Tjekbetaling"), Knt (sum of Kontver), Net (sum of Netto - sum of NKleing) and FBoodsk; and
// PeriodTotals. Other payment methods ("eWallet", "Smart Card") are in no payment total.
// FBoodsk: x = total debit + Tjek + Gnote + Bankoorp + Net; when |x - Knt| is below 0.009 the
// difference with four decimals in 10 characters, else mismatchText(). All writes in one
// transaction of d.Session1. Returns the totals over the items.
ItemTotals summariseCurrentPeriod(TFormdata& d, const SummaryProgress& progress = {});

// The company's period range (FIRMA BPeriode to EPeriode) with the begin date of its first
// period and the end date of its last (PERIODES.DB); a period without a row gives no date.
struct PeriodSpan
{
    int first = 0;
    int last = 0;
    QDate begin;
    QDate end;
};
PeriodSpan companyPeriodSpan(TFormdata& d);
// "From " begin " to " end, or "Vanaf " begin " tot " end, in the user's date format.
QString spanText(const PeriodSpan& span);
// The same, at most 30 characters, as the form's date label holds it.
QString spanLabel(const PeriodSpan& span);

// The employee summary of the current employee record (Table12) over the company's period
// range: each pay item's Debiet and Krediet := the sums of its rows in the payment history of
// that employee and span, in one transaction. Without an employee record every item gets 0.
struct EmployeeSummary
{
    QString name;   // Van & voorletters
    QString number; // Nommer
    ItemTotals totals;
};
EmployeeSummary summariseEmployee(TFormdata& d);

// The employee table on the first employee whose Nommer is at least FIRMA BKlok (the last one
// when none is).
void toFirstEmployeeOfRange(TFormdata& d);
// "Next" and "Previous": the employee table moves one record; false when the employee reached
// lies beyond the company's range (Nommer above EKlok, or below BKlok), and the form closes.
bool nextEmployee(TFormdata& d);
bool previousEmployee(TFormdata& d);

} // namespace output
