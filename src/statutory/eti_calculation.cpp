/*
 * Works out the monthly incentive and stores it on the month rows. calculateEti walks the
 * employees and their rows, copies the fields into plain structs and passes them to
 * calculateMonth, which picks the normal or the Covid rules. Both scale the gross up to full-time
 * hours, test age and start date, read the incentive from a set of bands and scale it back to the
 * pay earned. Only calculateEti touches the tables; the other functions work on their arguments
 * and the constants here.
 */
#include "statutory/eti_calculation.h"

#include "data/formdata.h"
#include "platform/table/field_types.h"
#include "platform/table/whole_transaction.h"

namespace statutory::eti {

namespace {

constexpr double FullTimeHours = 160;
constexpr double YoungestAge = 18;
// Ages are fractions of a year, so somebody a few months past 29 is already over this limit.
constexpr double OldestAge = 29.0;
constexpr double OldestCovidAge = 65.0;
constexpr double FirstYearEnd = 12;
constexpr double SecondYearEnd = 24;
// Lies above both upper age limits, so an employee without a birth date fails the age test under
// every regime.
constexpr double FarOlder = 999;

// One rate for the rise and the taper.
constexpr Bands plain(double rise, double flat, double none, double rate) { return {rise, flat, none, rate, rate}; }

// Keep the entries in date order with an undated one first, because bandsAt takes the last that
// applies. The taper must use up the maximum exactly at `none`: 0.75 x 2000 = 1500 and 0.75 x
// (6500 - 4500) = 1500; from April 2025, 0.60 x 2500 = 1500 and 0.75 x (7500 - 5500) = 1500.
const QList<DatedBands> FromMarch2022Bands = {
    {QDate(), plain(2000, 4500, 6500, 0.75), plain(2000, 4500, 6500, 0.375)},
    // Announced by the revenue service on 28 March 2025 for months from 1 April 2025.
    {QDate(2025, 4, 1), {2500, 5500, 7500, 0.60, 0.75}, {2500, 5500, 7500, 0.30, 0.375}},
};
const QList<DatedBands> Before2022Bands = {{QDate(), plain(2000, 4500, 6500, 0.5), plain(2000, 4500, 6500, 0.25)}};
const QList<DatedBands> Limit6000Bands = {{QDate(), plain(2000, 4000, 6000, 0.5), plain(2000, 4000, 6000, 0.25)}};

// The Covid relief: the normal maxima plus 750, or the 750 alone.
const Bands CovidFirstYear = plain(2000, 4500, 6500, 0.875);
// 0.625 x 2000 = 1250, which is the 500 of the second year before 2022 plus 750. The first-year
// rate gives 1750 in the same way, from 1000 plus 750.
const Bands CovidSecondYear = plain(2000, 4500, 6500, 0.625);
const Bands CovidReliefOnly = plain(2000, 4500, 6500, 0.375);

// Counts days from 30 December 1899. An invalid date becomes day 0, so a missing start date counts
// as too early in startedInTime.
qint64 dayNumber(const QDate& date) { return date.isValid() ? date.toJulianDay() - QDate(1899, 12, 30).toJulianDay() : 0; }

bool startedInTime(const QDate& start) { return dayNumber(start) >= dayNumber(EtiStart); }

// Carries the scaled gross together with whether scaling applied, which scaledBack needs to undo
// it.
struct GrossUp
{
    bool on = false;
    double used = 0; // Gross_m
};

// Below full-time hours, or part time, the gross counts as if 160 hours were worked; without
// hours there is nothing to scale and the month earns nothing.
GrossUp grossUp(const MonthRow& row, const EmployeeFields& employee)
{
    GrossUp g;
    // A gross of 1500 for 80 hours counts as 3000. A part-timer is scaled even above 160 hours,
    // and then downwards: 5000 for 200 hours counts as 4000.
    g.on = row.hours < FullTimeHours || employee.partTime;
    if (!g.on)
        g.used = row.gross;
    else if (row.hours != 0)
        g.used = row.gross * FullTimeHours / row.hours;
    g.used = tablevalues::roundCurrency(g.used);
    return g;
}

// The incentive of the grossed-up amount in proportion to the hours worked.
double scaledBack(double eti, const GrossUp& g, double gross)
{
    if (!g.on)
        return eti;
    // Also keeps the division below from dividing by zero, as when no hours were worked.
    if (g.used == 0)
        return 0;
    // With 1500 earned in 80 hours the bands see 3000; an incentive of 1500 then becomes 1500 /
    // 3000 x 1500 = 750, half for half the hours. A gross that was scaled down keeps its incentive
    // unreduced.
    if (g.used >= gross)
        return eti / g.used * gross;
    return eti;
}

MonthResult normal(Regime regime, const MonthRow& row, const EmployeeFields& employee)
{
    const GrossUp g = grossUp(row, employee);
    const double age = etiAge(employee.birthDate, row.perEndDate);
    const DatedBands& bands = bandsAt(regime, row.perEndDate);
    // The test on firstEmployedSinceStart applies to the March 2022 regime alone; the other normal
    // regimes ignore that field.
    const bool qualifies = age >= YoungestAge && age <= OldestAge && startedInTime(row.startDate) &&
                           !row.disqualified &&
                           (regime != Regime::FromMarch2022 || employee.firstEmployedSinceStart);
    double eti = 0;
    if (qualifies) {
        // Month 12 is still the first year and month 24 still the second. A month number of 0 or
        // less matches neither branch and earns nothing.
        if (row.monthNo > FirstYearEnd && row.monthNo <= SecondYearEnd)
            eti = bandValue(bands.secondYear, g.used);
        else if (row.monthNo > 0 && row.monthNo <= FirstYearEnd)
            eti = bandValue(bands.firstYear, g.used);
        eti = scaledBack(eti, g, row.gross);
    }
    if (g.used >= bands.firstYear.none || row.monthNo > SecondYearEnd)
        eti = 0;
    // A normal regime changes every row it is given: one that does not qualify gets 0 over
    // whatever ETI_m held.
    return {true, g.used, tablevalues::roundCurrency(eti), false};
}

MonthResult covid(int firstMonth, int lastMonth, const MonthRow& row, const EmployeeFields& employee)
{
    // A row outside the regime's months is returned with changed false, so calculateEti does not
    // write to it.
    if (row.month < firstMonth || row.month > lastMonth)
        return {false, row.grossUsed, row.calculated, true};
    const GrossUp g = grossUp(row, employee);
    const double age = etiAge(employee.birthDate, row.perEndDate);
    // Unlike the normal rules, failing here does not clear the incentive: Gross_m is renewed and
    // ETI_m stays as stored.
    if (age < YoungestAge || age > OldestCovidAge || row.disqualified)
        return {true, g.used, row.calculated, true};
    const Bands* bands = nullptr;
    // An employee in the age range who started in time gets the relief alone after month 24. With
    // a month number of 0 or less no bands are chosen and the incentive is 0.
    if (age <= OldestAge && startedInTime(row.startDate)) {
        if (row.monthNo > 0 && row.monthNo <= FirstYearEnd)
            bands = &CovidFirstYear;
        else if (row.monthNo > FirstYearEnd && row.monthNo <= SecondYearEnd)
            bands = &CovidSecondYear;
        else if (row.monthNo > SecondYearEnd)
            bands = &CovidReliefOnly;
    } else {
        bands = &CovidReliefOnly; // older, or employed before the incentive began
    }
    double eti = bands ? scaledBack(bandValue(*bands, g.used), g, row.gross) : 0;
    if (g.used >= CovidReliefOnly.none)
        eti = 0;
    return {true, g.used, tablevalues::roundCurrency(eti), false};
}

} // namespace

// Each limit belongs to the band above it. With the first-year bands from April 2025, 2000 gives
// 0.60 x 2000 = 1200, 3000 gives the maximum of 1500, 6000 gives 1500 - 0.75 x 500 = 1125, and
// 7500 gives 0.
double bandValue(const Bands& b, double g)
{
    if (g < b.rise)
        return b.riseRate * g;
    if (g < b.flat)
        return b.maximum();
    if (g < b.none)
        return b.maximum() - b.taperRate * (g - b.flat);
    return 0;
}

const QList<DatedBands>& regimeBands(Regime regime)
{
    switch (regime) {
    case Regime::Before2022:
        return Before2022Bands;
    case Regime::Limit6000:
        return Limit6000Bands;
    // The Covid regimes land here as well, but covid() works from its own constants and does not
    // ask for this list.
    default:
        return FromMarch2022Bands;
    }
}

const DatedBands& bandsAt(Regime regime, const QDate& monthEnd)
{
    const QList<DatedBands>& all = regimeBands(regime);
    const DatedBands* found = &all.first();
    // No early exit: a later entry that applies replaces an earlier one. A month ending on 31
    // March 2025 keeps the undated bands, and one ending on 30 April 2025 takes the second entry.
    for (const DatedBands& b : all)
        if (!b.from.isValid() || (monthEnd.isValid() && monthEnd >= b.from))
            found = &b;
    return *found;
}

double etiAge(const QDate& birthDate, const QDate& monthEnd)
{
    if (!birthDate.isValid())
        return FarOlder;
    // The average year length makes birthdays approximate: 6574 days give 17.9986 and fail the
    // minimum of 18, while 6575 days pass. An invalid month end counts as day 0, which makes the
    // age negative for anyone born after 1899.
    return static_cast<double>(dayNumber(monthEnd) - dayNumber(birthDate)) / 365.25;
}

MonthResult calculateMonth(Regime regime, const MonthRow& row, const EmployeeFields& employee)
{
    switch (regime) {
    case Regime::CovidAprilToJuly:
        return covid(4, 7, row, employee);
    case Regime::CovidAugustToNovember:
        return covid(8, 11, row, employee);
    default:
        return normal(regime, row, employee);
    }
}

namespace {

// Blank numbers count as 0, so blank hours reach grossUp as no hours worked.
double number(const TField& f) { return f.IsNull() ? 0.0 : f.AsFloat(); }
QDate dateOf(const TField& f) { return f.IsNull() ? QDate() : f.AsDate(); }

} // namespace

void calculateEti(TFormdata& d, Regime regime, const Progress& progress)
{
    TTable& e = d.Table12;
    TTable& t = d.TableETI_pers;
    PostPending({&t, &e});
    // Only the month rows are named for the transaction, since the employee table is read and not
    // written.
    RunWholeOrNothing(d.Session1, {&t}, [&] {
        const int count = e.RecordCount();
        int position = 0;
        for (e.First(); !e.Eof(); e.Next()) {
            EmployeeFields employee;
            employee.birthDate = dateOf(e.FieldByName(QStringLiteral("Geboortedatum")));
            employee.partTime = e.FieldByName(QStringLiteral("Bklere0")).AsBoolean();
            employee.firstEmployedSinceStart = e.FieldByName(QStringLiteral("Bklere9")).AsBoolean();
            // No filter is set here: the loop relies on this table showing just the current
            // employee's rows. Otherwise rows would be calculated with another employee's birth
            // date and flags.
            for (t.First(); !t.Eof(); t.Next()) {
                MonthRow row;
                // A blank month becomes 0, which lies outside both Covid ranges, so those regimes
                // leave such a row alone.
                row.month = t.FieldByName(QStringLiteral("Month")).IsNull()
                                ? 0
                                : t.FieldByName(QStringLiteral("Month")).AsInteger();
                row.gross = number(t.FieldByName(QStringLiteral("Gross")));
                row.hours = number(t.FieldByName(QStringLiteral("Hrs")));
                row.perEndDate = dateOf(t.FieldByName(QStringLiteral("PerEndDate")));
                row.startDate = dateOf(t.FieldByName(QStringLiteral("StartDate")));
                row.monthNo = number(t.FieldByName(QStringLiteral("MNo")));
                row.disqualified = t.FieldByName(QStringLiteral("DisQ")).AsBoolean();
                row.grossUsed = number(t.FieldByName(QStringLiteral("Gross_m")));
                row.calculated = number(t.FieldByName(QStringLiteral("ETI_m")));
                const MonthResult r = calculateMonth(regime, row, employee);
                if (!r.changed)
                    continue;
                t.Edit();
                t.FieldByName(QStringLiteral("Gross_m")).SetAsCurrency(r.grossUsed);
                // Gross_m is written for each changed row, but ETI_m is skipped when the Covid
                // rules keep the stored amount.
                if (!r.calculatedKept)
                    t.FieldByName(QStringLiteral("ETI_m")).SetAsCurrency(r.calculated);
                t.Post();
            }
            // Reported once per employee after all the month rows, with a position that starts at
            // 1, so the last call has position equal to count if the record count matches the rows
            // walked.
            if (progress)
                progress(QString::number(e.FieldByName(QStringLiteral("Nommer")).AsInteger()), ++position, count);
        }
    });
}

} // namespace statutory::eti
