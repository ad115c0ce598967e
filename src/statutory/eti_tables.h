#pragma once
#include <array>
#include <functional>

#include <QDate>
#include <QList>
#include <QString>

class TDataSet;
class TFormdata;

// The monthly ETI's working tables: the period rows (ETI_split.db), the month rows
// (ETIReport.DB) and the month summary (ETIMaand.db), built from the posted history. Every
// command walks the employees of the data module's employee table in its current order and
// reaches the working rows through the master links; the preparation, for speed, walks the
// working rows of those employees in their own order instead.
namespace statutory::eti {

struct PayPeriod
{
    int number = 0;
    QDate begin;
    QDate end;
    QString opdateer;
};
// PERIODES.DB in period order.
QList<PayPeriod> readPayPeriods(TDataSet& periods);

// First and last pay period of each calendar month (index 1..12; 0 for a month without periods).
struct MonthPeriods
{
    std::array<int, 13> start{};
    std::array<int, 13> end{};
};
MonthPeriods monthPeriods(const QList<PayPeriod>& periods);

// Kept between commands for the whole run of the program.
struct EtiState
{
    std::array<int, 11> accountFlags{}; // earning items 1..10: 1 when the item counts
    double hoursPerDay = 9;
    MonthPeriods months;
};
EtiState& programState();

// Caption, position and maximum of the progress shown while a command runs.
using Progress = std::function<void(const QString& caption, int position, int maximum)>;

// The form being shown: the items' ETI marks, "RESET.INI" [RESET] "DEELTAL" (its first five
// characters, in the user's number format; throws when they are no number).
void loadAccountFlags(TFormdata& d, EtiState& state);
double readHoursPerDay(const QString& payrollFolder);
// Each employee's "Datum indiens" and "Datum ontslag" from the last employment-history row;
// only employees whose dates change are posted. Returns how many were.
int refreshEmploymentDates(TFormdata& d);
// An empty month summary gets its twelve months.
void fillEmptyMonthSummary(TFormdata& d);

// "Create new working tables": the month period table, then every employee's period and month
// rows anew.
void createWorkingTables(TFormdata& d, EtiState& state, const Progress& progress = {});
// The preparation over the working tables as they stand (after createWorkingTables when the
// user wanted it).
void prepareEtiData(TFormdata& d, EtiState& state, const Progress& progress = {});

// Hours worked in a period from the sums over its paid paysheet-history rows. Days of earning
// line 1 count as hours when its item is paid by the hour.
double hoursWorked(double hoev1, double ureGewerk, double hoursPerDay, bool hourlyItem);
// Int(days / 365.25 * 12 + 1).
int serviceMonths(const QDate& from, const QDate& to);
inline const QDate EtiStart{2013, 10, 1};

// The employee's mark "does not qualify" of month 1..12.
QString monthMarkField(int month);

void disableWithoutId(TFormdata& d);
void clearAllMarks(TFormdata& d);
// "Jan".."Dec" boxes.
enum class CopyResult { Copied, NotFollowing, Nothing };
CopyResult copyMarks(TFormdata& d, const QString& from, const QString& to);
// "Calc EMonth": months of ETI in earlier employment periods into "Oorpakgrootte".
void calculateEarlierMonths(TFormdata& d);

struct Totals
{
    double posted = 0;
    double calculated = 0;
};
// Fills the month summary's rows 1..12 and returns the totals over every month row.
Totals summarize(TFormdata& d);
// Sum of ETI and of ETI_m over every month row.
Totals checkTotals(TFormdata& d);
// Two decimals, right-aligned in 12 characters.
QString totalText(double value);
// Hrs := 180 for months ending on or before 1 January 2015.
void ignoreWorkingHours(TFormdata& d);

enum class StartDateRule { FirstEmployment, LastEmployment, FirstAfterEtiStart };
void setStartDates(TFormdata& d, StartDateRule rule);

// The calculated Difference of the month rows and of the month summary; the month report's hours
// shown with one decimal.
void installRules(TFormdata& d);

} // namespace statutory::eti
