#pragma once
#include <optional>

#include <QDate>
#include <QString>

#include "platform/report/document.h"
#include "platform/table/dataset.h"

class TClientDataSet;
class TFormdata;
class TTable;

// The UI19 schedule: per month of the reconciliation year and registered employee the UIF
// remuneration, hours worked and contributor status, and the UI-19 form and work schedule
// printed from it.
namespace statutory::ui19 {

// The calendar year a month row belongs to, from the begin of its first pay period and the end of
// its last: a month straddling a new year belongs to the old one when more than 16 days of it lie
// there.
int monthYear(const QDate& firstBegin, const QDate& lastEnd);

// Hours of a month from the sums of hours worked and of earning line 1's quantity (days):
// the hours when any, else the days at `hoursPerDay`; nothing with no hours per day.
double scheduleHours(double hoursWorked, double days, double hoursPerDay);

// The employment covering `reference`: the first row of `employment` whose engagement is on or
// before it and whose termination (or the day after it when there is none) is on or after it;
// the last row when none covers it.
struct Employment
{
    QDate engaged;    // invalid: empty
    QDate terminated; // invalid: none
    QString firstReason;
    QString secondReason;
    QString reasons; // the whole memo
};
Employment employmentAt(TDataSet& employment, const QDate& reference);

struct RunResult
{
    int months = 0; // months processed
    int rows = 0;
    // A month whose pay period is missing ended the run: its name and the missing period.
    QString missingMonth;
    int missingPeriod = 0;
    bool complete() const { return missingMonth.isEmpty(); }
};

// The processing: the schedule `schedule` (UI19_schedule.db) emptied, then a row per month of
// `rekon` (Rekon.DB, in its order, up to a month whose period is missing) and employee registered
// for UIF; the employee's dates and codes of the last month processed stored on him. The UIF
// figures stored by the month processing are left as they are. One transaction.
// `hoursPerDay` is DEELTAL as a number.
RunResult processSchedule(TFormdata& data, TTable& rekon, TTable& schedule, double hoursPerDay, bool multiMonth);

// "DEELTAL" as the processing reads it: its first five characters as a number; none when not.
std::optional<double> hoursPerDay(const QString& deeltal);

// The "From Employee" and "to" boxes as whole numbers; none when either is not one.
struct Range
{
    int from = 0;
    int to = 0;
};
std::optional<Range> readRange(const QString& from, const QString& to);

// The lines of section 2 of the UI-19 form into `lines`: every employee of `range` (employee
// table order) whose first schedule row of `month` is a contributor's.
void fillFormLines(TFormdata& data, TDataSet& schedule, const Range& range, const QString& month,
                   TClientDataSet& lines);

struct FormHeading
{
    QString year;
    QString month;
    QString employerId;
};
// The UI-19 form over the lines fillFormLines gave; the employer details from the company
// record (`firma`) and the creator record (`creator`, Skepper.db).
rpt::Document ui19Form(TDataSet& firma, TDataSet& creator, TClientDataSet& lines, const FormHeading& heading);

// The work schedule of the employee `employee` stands on: his schedule rows, each with its own
// reason for not contributing.
void fillWorkLines(TDataSet& schedule, int employee, TClientDataSet& lines);
rpt::Document workSchedule(TDataSet& firma, TDataSet& creator, TDataSet& employee, TClientDataSet& lines);

} // namespace statutory::ui19
