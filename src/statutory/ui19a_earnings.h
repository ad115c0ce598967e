#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "platform/report/document.h"
#include "platform/table/dataset.h"

class TClientDataSet;
class TFormdata;

// The older UI19a listing: per employee of a range and period of employment the earnings and
// contributor amount per pay period.
namespace statutory::ui19a {

// The pay periods a span of dates covers and its days, from PERIODES.DB in key order: the last
// period holding `begin` (else the first period), the earliest period ending on or after `end`
// (else the last).
struct PeriodSpan
{
    int first = 0;
    int last = 0;
    int days = 0;
};
PeriodSpan periodsForDates(TDataSet& periods, const QDate& begin, const QDate& end);

// Days in one pay period of FIRMA.BetaalPeriode; 0 for an interval it does not know.
double daysPerPayPeriod(const QString& interval);

// The span's amounts per pay period: the remuneration subject to UIF and twice the UIF deduction
// spread over its days, at `interval`.
struct Amounts
{
    double earnings = 0;
    double contribution = 0;
};
Amounts perPayPeriod(double remuneration, double deduction, int days, const QString& interval);

// One line of the six columns, as shown.
struct Line
{
    QString earnings; // "Verdienste", two decimals right-aligned in 12 characters
    QString frequency;
    QString contribution; // "Bedraers bedrag"
    QString begin;
    QString end;
    QString reason;
};
struct EmployeeLines
{
    int nommer = 0;
    QString name;
    QList<Line> lines;
};

// The given dates instead of the employment history ("Gebruik datums").
struct GivenSpan
{
    QDate begin;
    QDate end;
    QString reason;
};

// "Druk UI19 vorms": every employee of the company's work-group and number range in the employee
// table's order, his spans and their amounts. An open employment runs to today. The employee
// table is back on its first row.
QList<EmployeeLines> listEmployees(TFormdata& data, const GivenSpan* given);

// The listing of one employee.
rpt::Document listing(const EmployeeLines& employee);

} // namespace statutory::ui19a
