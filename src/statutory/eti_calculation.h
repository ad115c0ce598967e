#pragma once
#include <QDate>
#include <QList>

#include "statutory/eti_tables.h"

class TFormdata;

// The incentive of each month row under one set of rules (a regime). Each regime is a pure
// function of the row and the employee's fields; its bands are dated data, so a change the
// revenue service makes is a new entry, not new code.
namespace statutory::eti {

// Below `rise` the incentive is riseRate x G; from `rise` it stays at riseRate x rise; from
// `flat` it falls by taperRate x (G - flat), reaching nothing at `none`.
struct Bands
{
    double rise = 0;
    double flat = 0;
    double none = 0;
    double riseRate = 0;
    double taperRate = 0;
    double maximum() const { return riseRate * rise; }
};
double bandValue(const Bands& bands, double gross);

// The bands of a month whose last pay period ends on or after `from`.
struct DatedBands
{
    QDate from;
    Bands firstYear;  // months 1 to 12 of service
    Bands secondYear; // months 13 to 24
};

enum class Regime {
    FromMarch2022,        // "Process ETI from Mar 2022"
    Before2022,           // "Process ETI "
    Limit6000,            // "ETI Calc R6000 Limit"
    CovidAprilToJuly,     // months 4 to 7
    CovidAugustToNovember // months 8 to 11
};

// A normal regime's bands, earliest first.
const QList<DatedBands>& regimeBands(Regime regime);
// The bands of a normal regime for a month ending on `monthEnd` (an empty date: the earliest).
const DatedBands& bandsAt(Regime regime, const QDate& monthEnd);

// The month row as the preparation left it (and the user edited it).
struct MonthRow
{
    int month = 0;
    double gross = 0;
    double hours = 0;
    QDate perEndDate;
    QDate startDate;
    double monthNo = 0; // MNo
    bool disqualified = false;
    double grossUsed = 0;   // Gross_m as stored
    double calculated = 0;  // ETI_m as stored
};

struct EmployeeFields
{
    QDate birthDate;
    bool partTime = false;           // Bklere0
    bool firstEmployedSinceStart = false; // Bklere9
};

struct MonthResult
{
    bool changed = false; // false: a Covid regime leaves the row alone
    double grossUsed = 0;
    double calculated = 0;
    bool calculatedKept = false; // ETI_m stays as stored
};

// (monthEnd - birth) / 365.25 in years; no birth date counts as far older than 65.
double etiAge(const QDate& birthDate, const QDate& monthEnd);

// Gross_m and ETI_m of one row, both with four decimals.
MonthResult calculateMonth(Regime regime, const MonthRow& row, const EmployeeFields& employee);

// Every employee's month rows, in the employee table's order, in one commit.
void calculateEti(TFormdata& d, Regime regime, const Progress& progress = {});

} // namespace statutory::eti
