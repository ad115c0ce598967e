#pragma once
#include <functional>
#include <optional>

#include <QString>

class Dialogs;
class TFormdata;
class TTable;

// The run screen's wage functions: commands that change every paysheet row (Table16, BSTAAT.DB)
// by one rule, or copy paysheet values into the employee file (Table12, AANSTEL.DB). The screen
// passes what its boxes hold; nothing here needs a window.
//
// The commands that change rows walk the paysheet from its first row in its current order and
// post each row through the paysheet's rules, all inside one transaction of d.Session1: a failure
// part-way (a rule refusing a row) leaves every row as it was and the exception goes to the
// caller. A question answered No changes no row. The employee record of a row is the Table12
// row with its Nommer: the one Table12 is on (the screen links it to the paysheet), else found.
namespace paysheet {

inline const QString OvertimeQuestion = QStringLiteral("Opdateer oortyd tariewe ?");
inline const QString HoursToDaysQuestion =
    QStringLiteral("Omskakeling van ure na dae. Deel Basiese hoeveelheid deur deeltal?");
inline const QString HoursMinutesQuestion =
    QStringLiteral("Convert hours and minutes to decimal hours for account1?");
inline const QString CarryOverQuestion = QStringLiteral(
    "Dra die opgehoopte ure gewerk oor na die geselekteerde verdienste rekening se hoeveelheid kolom?");
inline const QString AddHoursQuestion =
    QStringLiteral("Tel die ure by die betaande ure van die geselekteerde reknr - is u seker?");
inline const QString DeeltalNotANumber = QStringLiteral("Deeltal is nie 'n getal nie.");
inline const QString AddHoursDone = QStringLiteral("Done");

// The screen's progress bar; any part may be empty.
struct WageProgress
{
    std::function<void(int maximum)> show; // minimum 0, step 1
    std::function<void()> step;
    std::function<void()> hide;
};

// The "Deeltal" box (hours per day) as every function reads it: its first ten characters as a
// number, with a point or a comma for the decimals ("8.5" and "8,5" alike). None unless that is
// a number above 0.
std::optional<double> deeltalValue(const QString& deeltalText);

// "Bereken Oortyd Tariewe": asks OvertimeQuestion (warning, Yes/No); a DEELTAL that is no number
// above 0 shows DeeltalNotANumber (error). Else every row gets Tarief2 := RoundToCents(
// Oortydtarief1 x Tarief1 / DEELTAL) and Tarief3 likewise with Oortydtarief2, the factors from the
// company record (Tablemagt). True when the rows were written. The tariff adjustment runs this too.
bool computeOvertimeTariffs(TFormdata& d, Dialogs& dialogs, const QString& deeltalText,
                            const WageProgress& progress = {});
// The tariffs of that command over every row, without its question, `deeltal` above 0.
void writeOvertimeTariffs(TFormdata& d, double deeltal, const WageProgress& progress = {});

// "Ure na Dae omskakeling": asks HoursToDaysQuestion (confirmation, Yes/No); a DEELTAL that is
// no number above 0 shows DeeltalNotANumber (error). Else every row gets Hoev1 :=
// RoundToCents(Hoev1 / DEELTAL). Ends on the first row. True when the rows were written.
bool convertHoursToDays(TFormdata& d, Dialogs& dialogs, const QString& deeltalText,
                        const WageProgress& progress = {});

// Hours.minutes as decimal hours, to the cent: 7.30 gives 7.50, 0.59 gives 0.98. A negative
// quantity keeps only its whole hours (-1.30 gives -1).
double hoursMinutesToDecimal(double hoursDotMinutes);
// "Convert Hours dot minutes to decimal hours for account1": asks HoursMinutesQuestion
// (confirmation, Yes/No); then every row's Hoev1 as above. Ends on the first row.
bool convertHoursMinutes(TFormdata& d, Dialogs& dialogs, const WageProgress& progress = {});

// "Pos aangepaste tariewe na personeelêer": no question. The paysheet goes to the order
// "Numeries"; each row's employee record gets Uurtarief := Tarief1 and Werksure := Hoev1. A row
// without an employee record is passed over. Returns how many records were written.
int postTariffsToEmployees(TFormdata& d, const WageProgress& progress = {});

// "Ure Opgehoop": no question. Every row's UreOpgehoop := the sum of UreGewerk over the paysheet
// history (Bstaat1.DB) rows of its Nommer with FIRMA.BPeriode <= Periode <= FIRMA.EPeriode; 0
// when the start is after the end or the employee has no history there. Ends on the first row.
void accumulateHours(TFormdata& d);

// "Dra oor na hoev": asks CarryOverQuestion (information, Yes/No); then for `line` 4..10 (the
// list's chosen item; anything else is none chosen) every row's Hoev<line> := UreOpgehoop. With
// none chosen the rows are left as they are. Ends on the first row. True on Yes.
bool carryOverAccumulatedHours(TFormdata& d, Dialogs& dialogs, int line);

// Which paysheet rows "Ure bytel" changes: Werkspan (ordinal text), Nommer and BetaalGrp within
// the bounds, and Betaal "Betaal".
struct AddHoursSelection
{
    QString firstWorkGroup;
    QString lastWorkGroup;
    int firstEmployee = 0;
    int lastEmployee = 0;
    int firstPayGroup = -9999;
    int lastPayGroup = 9999;
};
// The selection the print options dialog leaves behind: the work-group and employee ranges of the
// company record (BWspan, EWspan, BKlok, EKlok) and, when "VERWERK.INI" [BETAALGROEP] GEBRUIK is
// set, its BEGIN and EIND as the pay-group range; otherwise -9999 to 9999.
AddHoursSelection storedAddHoursSelection(TFormdata& d, const QString& payrollFolder);

// "Ure bytel": asks AddHoursQuestion (warning, Yes/No); `hoursText` (the "Ure" box) in the user's
// number format, else its conversion error (error) and nothing more; then `chooseSelection` (the
// print options dialog, then storedAddHoursSelection) gives the rows, or none when the dialog was
// cancelled, which ends the command with nothing changed; each row chosen gets
// Hoev<line> := Hoev<line> + hours for `line` 1..10 (the chosen "Reknr"; anything else is none
// chosen and changes nothing). Shows AddHoursDone at the end. True when it got that far.
bool addHours(TFormdata& d, Dialogs& dialogs, const QString& hoursText, int line,
              const std::function<std::optional<AddHoursSelection>()>& chooseSelection);

// What the "Statistiek" page's three boxes show.
struct StatisticsTotals
{
    int men = 0;
    int women = 0;
    int employees() const { return men + women; }
};
// The screen's department table: "Dept.db" of the payroll folder in d.Session1, closed.
void setUpDepartmentTable(TTable& departments, TFormdata& d, const QString& payrollFolder);
// The statistics command: the paysheet goes to the order "Numeries". Each work group (Table26,
// WSPAN.DB) gets Mans and Vroue, the paysheet rows of that Werkspan whose employee record's
// Geslag is "Manlik" or "Male" and all others (no employee record and an empty Geslag included).
// Each row of `departments` (opened for the scope and closed) gets WLede, WKoste (the sum of
// NKleing), BKoste (of Werksure x Uurtarief) and Hoev (of UreGewerk) over the paysheet rows whose
// employee record names that Departement. The totals are over the work groups of the table.
StatisticsTotals computeStatistics(TFormdata& d, TTable& departments);

} // namespace paysheet
