#pragma once
#include <functional>

#include <QString>

#include "skills_settings.h"

class TFormdata;

// The pay run's calculation: over the paysheet table (Table16) as the wizard filtered it, with the
// employee record (Table12) and its leave rows (Table34) following the current paysheet, the pay
// items (Table1) and the company record (Tablemagt). Each step works on the current paysheet and
// saves it itself, so the paysheet arithmetic and its rules run on every change.

// The choices of one run, as the wizard's pages hold them; the number boxes as typed.
struct PayRunChoices
{
    bool attendanceBonus = false;
    bool leaveFromHours = false;
    bool convertToDays = false;
    bool leaveFromIncrement = false;
    bool uif = false;
    bool paye = false;
    bool roundingDown = false;
    bool leaveBalances = true;

    int bonusFormula = 0; // 0 quantity x fixed amount, 1 quantity x percentage of the tariff
    QString minimumQuantity = QStringLiteral("1");
    QString fixedAmount = QStringLiteral("1.00");
    QString bonusPercentage = QStringLiteral("1");
    bool ignoreFixedAmount = false;
    bool payLater = false;

    QString hoursPerDay = QStringLiteral("9");
    QString leaveFactor = QStringLiteral("17"); // hours worked per hour of leave

    SdlSettings sdl; // the Skills page: 20 rows and the percentage

    int taxYear = 0; // the tax year of the PAYE; 0: the company's Belastingjaar
};

// The progress bars of the run's steps, in the order of the wizard's "Verwerk" page.
enum class PayRunStep { AttendanceBonus, Leave, Uif, Paye, Sdl, Rounding, LeaveBalances };
inline constexpr int PayRunStepCount = 7;

struct PayRunProgress
{
    std::function<void(PayRunStep, int maximum)> start; // every bar, before the first paysheet
    std::function<void(PayRunStep)> step;
};

// The bonus page's boxes: the minimum quantity, then the fixed amount (formula 0) or the
// percentage (formula 1), as the message to show when one does not hold a number; else empty.
QString BonusChoicesError(const PayRunChoices& choices, bool eng);

// The first number box a chosen step reads that does not hold a number in the user's format, or a
// leave factor of 0, as the message to show; empty when all can be read.
QString PayRunChoicesError(const PayRunChoices& choices, bool eng);

// The tax year the PAYE of a run with `choices` takes: the chosen one, else the company's.
int RunTaxYear(TFormdata& d, const PayRunChoices& choices);

// The refusal of a run with UIF when a paid paysheet of Table16 is registered for UIF and the pay
// items give a UIF percentage (an earning item's or item 12's WVF) while item 12 has no ceiling,
// which would make everyone's UIF 0; empty when the run may go.
QString UifCeilingMissing(TFormdata& d, bool eng);

// The run: every paysheet of Table16 from the first to the last in its order, the chosen steps on
// each, then its ten deduction amounts rounded to the cent (half to even) and saved. Refuses bad
// number boxes (sys::SysError with PayRunChoicesError), with UIF chosen a missing UIF ceiling
// (UifCeilingMissing), and a PAYE run whose tax year the library does not hold
// (MissingTaxYearError), before any paysheet changes. Runs in one
// transaction of d.Session1, committed also when a step fails, so the paysheets before keep their
// new lines; the error then goes to the caller. PAYE asks the tax-table library, so Formdata()
// must be `d`.
void RunPayCalculation(TFormdata& d, const PayRunChoices& choices, const PayRunProgress& progress = {});

// The steps, each on the current paysheet.
void CalcAttendanceBonus(TFormdata& d, const PayRunChoices& choices);
void CalcLeaveFromHours(TFormdata& d, const PayRunChoices& choices);
void CalcLeaveFromIncrement(TFormdata& d);
// UIF into deduction line 2 and, for a union member, the formula deductions of items 13 to 19 into
// lines 3 to 9. The UIF is left unrounded for the run's final rounding.
void CalcUifAndFormulas(TFormdata& d);
// True when the levy was computed (a paid employee registered for it).
bool CalcSdl(TFormdata& d, const PayRunChoices& choices);
void CalcCashRoundingLine(TFormdata& d);
void CalcLeaveBalances(TFormdata& d);

// The run's rounding of a line amount: to the cent, an exact half of the amount as stored (four
// decimals) to the even cent: 12.345 gives 12.34, 12.355 gives 12.36.
double RoundMoneyToHundredths(double amount);

// Turns item 12's monthly UIF ceiling into one pay period's, by FIRMA.BetaalPeriode (exact text);
// 0 for a frequency it does not know.
double UifCeilingFactor(const QString& betaalPeriode);
