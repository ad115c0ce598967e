/*
 * Checks the ETI calculation on two levels: single month rows handed straight to calculateMonth,
 * and a small payroll on disk taken through preparation and calculateEti. For the single rows,
 * with() starts from a qualifying employee, applies an optional change and keeps the expected
 * figures, which runCases then compares with the result. Many cases sit in pairs on either side of
 * a limit in gross pay, hours, age, service or date. The run test needs its calls in order:
 * account flags, working tables, preparation, then the calculation, which can be repeated over the
 * same month rows.
 */
#include <cmath>
#include <functional>
#include <optional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "eti_fixture.h"
#include "statutory/eti_calculation.h"

namespace {

using namespace statutory::eti;

const QDate July2024(2024, 7, 31);

// A qualifying employee of 25, full time, in month 5 of service, before April 2025.
MonthRow row(double gross)
{
    MonthRow r;
    r.month = 7;
    r.gross = gross;
    // Exactly 160 hours is the point where the gross is scaled neither up nor down, so a case that
    // leaves the hours alone shows the band value itself.
    r.hours = 160;
    r.perEndDate = July2024;
    r.startDate = QDate(2020, 1, 1);
    r.monthNo = 5;
    return r;
}

EmployeeFields young()
{
    EmployeeFields e;
    e.birthDate = QDate(1999, 7, 1);
    // FromMarch2022 gives nothing without this mark, even for a start date in 2020, so the default
    // employee has to carry it.
    e.firstEmployedSinceStart = true;
    return e;
}

struct Case
{
    const char* name;
    Regime regime;
    MonthRow row;
    EmployeeFields employee;
    double grossUsed;
    double eti;
    // Cleared only for relief rows outside their window. A row that does not qualify still counts
    // as changed, because its zero is a new result.
    bool changed = true;
};

Case with(const char* name, Regime regime, double gross, double grossUsed, double eti,
          const std::function<void(MonthRow&, EmployeeFields&)>& change = {})
{
    Case c{name, regime, row(gross), young(), grossUsed, eti};
    // An empty std::function throws when called, so plain cases skip this. The change runs after
    // the defaults and can override any of them; the expected figures are passed in separately and
    // do not follow it.
    if (change)
        change(c.row, c.employee);
    return c;
}

void runCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonthResult r = calculateMonth(c.regime, c.row, c.employee);
        EXPECT_EQ(r.changed, c.changed);
        // The tolerance is far below a cent, so a result rounded to cents fails: 1999.99 x 0.75
        // has to stay 1499.9925.
        EXPECT_NEAR(r.grossUsed, c.grossUsed, 1e-9);
        EXPECT_NEAR(r.calculated, c.eti, 1e-9);
    }
}

const auto month13 = [](MonthRow& r, EmployeeFields&) { r.monthNo = 13; };
const auto april2025 = [](MonthRow& r, EmployeeFields&) { r.perEndDate = QDate(2025, 4, 30); };
// Days between birth and the month's end: 17.99, 18.0, 29.0 and 29.01 years.
std::function<void(MonthRow&, EmployeeFields&)> agedDays(int days)
{
    // The end date is read when the change is applied, so a change that moves it has to run first.
    // Counting in days puts a case just beside a limit: 6571 / 365.25 = 17.99 years, 6575 / 365.25
    // = 18.001.
    return [days](MonthRow& r, EmployeeFields& e) { e.birthDate = r.perEndDate.addDays(-days); };
}

// The value is 75% of gross up to 2000, a flat 1500 up to 4500, then falls by 0.75 per unit of
// gross to nothing at 6500: 5000 gives 1500 - 0.75 x 500 = 1125. Months 13 to 24 give half, so
// 562.5; month 0 and month 25 give nothing. The qualification cases stay at 2000, where a
// qualifying row gives 1500, so a zero there comes from the one condition that was changed.
TEST(EtiFromMarch2022, BandsMonthsOfServiceGrossUpAndQualification)
{
    // With 80 hours, 2000 counts as 4000, which gives 1500, and half of that is 750; 3500 counts
    // as 7000, past the end of the bands. The grossed-up amount is held to four decimals: 1000 x
    // 160 / 159 = 1006.28930... is expected as 1006.2893.
    const Regime R = Regime::FromMarch2022;
    runCases({
        with("1000", R, 1000, 1000, 750),
        with("1999.99", R, 1999.99, 1999.99, 1499.9925),
        with("2000", R, 2000, 2000, 1500),
        with("4499.99", R, 4499.99, 4499.99, 1500),
        with("4500", R, 4500, 4500, 1500),
        with("5000", R, 5000, 5000, 1125),
        with("6499", R, 6499, 6499, 0.75),
        with("6500", R, 6500, 6500, 0),
        with("four decimals, not cents", R, 1000.01, 1000.01, 750.0075),
        with("MNo 13 at 1000", R, 1000, 1000, 375, month13),
        with("MNo 13 at 2000", R, 2000, 2000, 750, month13),
        with("MNo 13 at 4499.99", R, 4499.99, 4499.99, 750, month13),
        with("MNo 13 at 5000", R, 5000, 5000, 562.5, month13),
        with("MNo 12", R, 2000, 2000, 1500, [](MonthRow& r, EmployeeFields&) { r.monthNo = 12; }),
        with("MNo 24", R, 2000, 2000, 750, [](MonthRow& r, EmployeeFields&) { r.monthNo = 24; }),
        with("MNo 25", R, 2000, 2000, 0, [](MonthRow& r, EmployeeFields&) { r.monthNo = 25; }),
        with("MNo 0", R, 2000, 2000, 0, [](MonthRow& r, EmployeeFields&) { r.monthNo = 0; }),
        // Below 160 hours the band value of the grossed-up amount, in proportion to the hours.
        with("80 hours at 2000", R, 2000, 4000, 750, [](MonthRow& r, EmployeeFields&) { r.hours = 80; }),
        with("80 hours at 3500", R, 3500, 7000, 0, [](MonthRow& r, EmployeeFields&) { r.hours = 80; }),
        with("159 hours at 1000", R, 1000, 1006.2893, 750,
             [](MonthRow& r, EmployeeFields&) { r.hours = 159; }),
        with("part time, 200 hours at 5000", R, 5000, 4000, 1500, [](MonthRow& r, EmployeeFields& e) {
            // Here the gross goes down: 5000 x 160 / 200 = 4000, which gives the full 1500. The
            // ETI is not scaled back up by 200 / 160; hours change it only below 160.
            r.hours = 200;
            // Needed for the scaling above 160 hours: without the mark the gross stays as paid, as
            // for the employee with 170 hours in the run test.
            e.partTime = true;
        }),
        // No hours: nothing to scale, whatever Gross_m held.
        with("no hours", R, 3000, 0, 0, [](MonthRow& r, EmployeeFields&) {
            r.hours = 0;
            // Left-over figures that must both be overwritten with zero. With no hours there is
            // nothing to divide by, and neither old value may serve as a fallback.
            r.grossUsed = 5000;
            r.calculated = 999;
        }),
        with("aged 17.99", R, 2000, 2000, 0, agedDays(6571)),
        with("aged 18.0", R, 2000, 2000, 1500, agedDays(6575)),
        with("aged 29.0", R, 2000, 2000, 1500, agedDays(10592)),
        with("aged 29.01", R, 2000, 2000, 0, agedDays(10596)),
        with("no birth date", R, 2000, 2000, 0, [](MonthRow&, EmployeeFields& e) { e.birthDate = QDate(); }),
        with("started 30 September 2013", R, 2000, 2000, 0,
             [](MonthRow& r, EmployeeFields&) { r.startDate = QDate(2013, 9, 30); }),
        with("started 1 October 2013", R, 2000, 2000, 1500,
             [](MonthRow& r, EmployeeFields&) { r.startDate = QDate(2013, 10, 1); }),
        with("no start date", R, 2000, 2000, 0, [](MonthRow& r, EmployeeFields&) { r.startDate = QDate(); }),
        with("DisQ", R, 2000, 2000, 0, [](MonthRow& r, EmployeeFields&) { r.disqualified = true; }),
        with("1Oct13 clear", R, 2000, 2000, 0,
             [](MonthRow&, EmployeeFields& e) { e.firstEmployedSinceStart = false; }),
    });
}

// These bands rise at 60% up to 2500, stay at 1500 up to 5500 and end at 7500, so 6000 gives 1500
// - 0.75 x 500 = 1125. The month's end date selects them within the same regime. The March cases
// use amounts where the two sets differ: 7000 gives 0 on the earlier bands but would give 375 on
// these.
TEST(EtiFromMarch2022, TheBandsOfApril2025OnByTheMonthsEndDate)
{
    const Regime R = Regime::FromMarch2022;
    runCases({
        with("1000", R, 1000, 1000, 600, april2025),
        with("2499.99", R, 2499.99, 2499.99, 1499.994, april2025),
        with("2500", R, 2500, 2500, 1500, april2025),
        with("5499.99", R, 5499.99, 5499.99, 1500, april2025),
        with("6000", R, 6000, 6000, 1125, april2025),
        with("7499", R, 7499, 7499, 0.75, april2025),
        with("7500", R, 7500, 7500, 0, april2025),
        with("MNo 13 at 1000", R, 1000, 1000, 300,
             [](MonthRow& r, EmployeeFields& e) {
                 april2025(r, e);
                 month13(r, e);
             }),
        with("MNo 13 at 2500", R, 2500, 2500, 750,
             [](MonthRow& r, EmployeeFields& e) {
                 april2025(r, e);
                 month13(r, e);
             }),
        with("MNo 13 at 6000", R, 6000, 6000, 562.5,
             [](MonthRow& r, EmployeeFields& e) {
                 april2025(r, e);
                 month13(r, e);
             }),
        with("80 hours at 3500 from April 2025", R, 3500, 7000, 187.5,
             [](MonthRow& r, EmployeeFields& e) {
                 april2025(r, e);
                 // 3500 counts as 7000, which still lies inside these bands: 1500 - 0.75 x 1500 =
                 // 375, and half of it is 187.5. The same row on the earlier bands gives 0.
                 r.hours = 80;
             }),
        // The month ending on 31 March 2025 keeps the earlier bands.
        with("31 March 2025 at 1000", R, 1000, 1000, 750,
             [](MonthRow& r, EmployeeFields&) { r.perEndDate = QDate(2025, 3, 31); }),
        with("31 March 2025 at 6000", R, 6000, 6000, 375,
             [](MonthRow& r, EmployeeFields&) { r.perEndDate = QDate(2025, 3, 31); }),
        with("31 March 2025 at 7000", R, 7000, 7000, 0,
             [](MonthRow& r, EmployeeFields&) { r.perEndDate = QDate(2025, 3, 31); }),
    });
}

// Both regimes reach 1000 at a gross of 2000 and taper by 0.5, but from different points:
// Before2022 from 4500 to 6500, Limit6000 from 4000 to 6000. A gross of 4500 therefore gives 750
// under the limit, 1000 - 0.5 x 500, where Before2022 has yet to start its taper.
TEST(EtiEarlierRegimes, Before2022AndTheR6000Limit)
{
    const Regime P = Regime::Before2022;
    const Regime L = Regime::Limit6000;
    // The same change that brings FromMarch2022 to zero; here the full 1000 has to remain. The
    // start date is still tested under Before2022.
    const auto noMark = [](MonthRow&, EmployeeFields& e) { e.firstEmployedSinceStart = false; };
    runCases({
        with("1000", P, 1000, 1000, 500),
        with("2000", P, 2000, 2000, 1000),
        with("5000", P, 5000, 5000, 750),
        with("6500", P, 6500, 6500, 0),
        with("MNo 13", P, 2000, 2000, 500, month13),
        with("1Oct13 is not asked", P, 2000, 2000, 1000, noMark),
        with("started before October 2013", P, 2000, 2000, 0,
             [](MonthRow& r, EmployeeFields&) { r.startDate = QDate(2013, 9, 30); }),
        with("80 hours at 1000", P, 1000, 2000, 500, [](MonthRow& r, EmployeeFields&) { r.hours = 80; }),
        with("3999", L, 3999, 3999, 1000),
        with("4000", L, 4000, 4000, 1000),
        with("4500", L, 4500, 4500, 750),
        with("6000", L, 6000, 6000, 0),
        with("MNo 13 at 4500", L, 4500, 4500, 375, month13),
        with("MNo 25", L, 2000, 2000, 0, [](MonthRow& r, EmployeeFields&) { r.monthNo = 25; }),
        with("1Oct13 is not asked either", L, 2000, 2000, 1000, noMark),
    });
}

// At 3000 the relief is 1000 + 750 in the first 12 months, 500 + 750 in months 13 to 24, and 750
// alone after that or for employees over the normal age. The window goes by the month number:
// these rows keep their end date in July 2024 whatever month they are given.
TEST(EtiCovidRelief, TheSixCasesInTheWindowAndRowsOutsideUntouched)
{
    const Regime A = Regime::CovidAprilToJuly;
    const Regime N = Regime::CovidAugustToNovember;
    // Two values that no band yields for these cases, so an expected 321.5 or 1234 means the
    // stored figure was left alone. Rows that fail on age or DisQ keep the ETI but get a new
    // gross; rows outside the window keep both.
    const auto stored = [](MonthRow& r) {
        r.grossUsed = 1234;
        r.calculated = 321.5;
    };
    const auto inMonth = [stored](int month, const std::function<void(MonthRow&, EmployeeFields&)>& more = {}) {
        // The parameter more is a reference that may point to a temporary, so the returned lambda
        // holds a copy. It runs last, after the stored figures and the month are in place.
        return [month, stored, more](MonthRow& r, EmployeeFields& e) {
            stored(r);
            r.month = month;
            if (more)
                more(r, e);
        };
    };
    const auto mno = [](double n) { return [n](MonthRow& r, EmployeeFields&) { r.monthNo = n; }; };
    const auto aged = [](int years) {
        return [years](MonthRow& r, EmployeeFields& e) { e.birthDate = r.perEndDate.addYears(-years); };
    };
    // The 23740 days for "aged 65" are 64.997 years, just inside the upper limit. For 80 hours at
    // 2000 the gross counts as 4000, and the whole 1750 is halved to 875, the extra 750 included.
    // At 6500 that 750 has tapered away too.
    std::vector<Case> cases = {
        with("first 12 months", A, 3000, 3000, 1750, inMonth(5)),
        with("months 13 to 24", A, 3000, 3000, 1250, inMonth(5, mno(13))),
        with("after 24 months", A, 3000, 3000, 750, inMonth(5, mno(25))),
        with("MNo 0", A, 3000, 3000, 0, inMonth(5, mno(0))),
        with("aged 40", A, 3000, 3000, 750, inMonth(5, aged(40))),
        with("aged 65", A, 3000, 3000, 750, inMonth(5, agedDays(23740))),
        with("aged 66: ETI_m kept, Gross_m new", A, 3000, 3000, 321.5, inMonth(5, aged(66))),
        with("aged 17: ETI_m kept", A, 3000, 3000, 321.5, inMonth(5, aged(17))),
        with("no birth date: ETI_m kept", A, 3000, 3000, 321.5,
             inMonth(5, [](MonthRow&, EmployeeFields& e) { e.birthDate = QDate(); })),
        with("DisQ: ETI_m kept", A, 3000, 3000, 321.5,
             inMonth(5, [](MonthRow& r, EmployeeFields&) { r.disqualified = true; })),
        with("started 30 September 2013", A, 3000, 3000, 750,
             inMonth(5, [](MonthRow& r, EmployeeFields&) { r.startDate = QDate(2013, 9, 30); })),
        with("1Oct13 not used", A, 3000, 3000, 1750,
             inMonth(5, [](MonthRow&, EmployeeFields& e) { e.firstEmployedSinceStart = false; })),
        with("80 hours at 2000", A, 2000, 4000, 875,
             inMonth(5, [](MonthRow& r, EmployeeFields&) { r.hours = 80; })),
        with("6500", A, 6500, 6500, 0, inMonth(5)),
        with("first month of the window", A, 3000, 3000, 1750, inMonth(4)),
        with("last month of the window", A, 3000, 3000, 1750, inMonth(7)),
        with("August in the second window", N, 3000, 3000, 1750, inMonth(8)),
        with("November in the second window", N, 3000, 3000, 1250, inMonth(11, mno(20))),
    };
    // The months directly before and after each window. August lies outside the first and inside
    // the second, July the reverse, so the two windows meet without overlapping.
    for (const auto& [regime, month] : {std::pair{A, 3}, std::pair{A, 8}, std::pair{N, 7}, std::pair{N, 12}}) {
        Case c = with("outside the window", regime, 3000, 1234, 321.5, inMonth(month));
        // with() leaves this true, and these rows must be reported as not changed.
        c.changed = false;
        cases.push_back(c);
    }
    runCases(cases);
}

// Guards the band tables against figures that do not fit together, so that editing one limit or
// rate alone fails here. The relief regimes are not covered.
TEST(EtiRegimes, EveryBandFallsToNothingAtItsEnd)
{
    for (const Regime r : {Regime::FromMarch2022, Regime::Before2022, Regime::Limit6000})
        for (const DatedBands& b : regimeBands(r))
            for (const Bands& bands : {b.firstYear, b.secondYear}) {
                // The rising part has to meet the flat part without a jump: 0.75 x 2000 = 1500.
                EXPECT_NEAR(bandValue(bands, bands.rise), bands.maximum(), 1e-9);
                // The taper has to use up the maximum exactly over its length: 1500 - 0.75 x (6500
                // - 4500) = 0.
                EXPECT_NEAR(bands.maximum() - bands.taperRate * (bands.none - bands.flat), 0, 1e-9);
            }
}

// Each employee's month rows as the preparation leaves them, then the regimes over them.
TEST(EtiCalculationRun, EveryEmployeesMonthRowsInOneRun)
{
    QTemporaryDir dir;
    EtiPayroll::Data data;
    // Period 1 is March 2025, period 2 April and period 3 May. The pay and hours below use these
    // period numbers, while p.month() is asked by calendar month.
    data.periods = monthlyPeriods(2025, 3, 3);
    data.items = {{{"No", 1}, {"ETI", 1}}};
    data.employees = {{{"Nommer", 1}, {"Geboortedatum", QDate(2000, 1, 1)}},
                      {{"Nommer", 2}, {"Geboortedatum", QDate(1980, 1, 1)}},
                      {{"Nommer", 3}, {"Geboortedatum", QDate(2001, 1, 1)}, {"Bklere0", true}}};
    // Starting in June 2024 keeps March to May 2025 within the first 12 months of service, so the
    // full first-year bands apply.
    data.employment = {{{"Nommer", 1}, {"Indiensdatum", QDate(2024, 6, 1)}},
                       {{"Nommer", 2}, {"Indiensdatum", QDate(2024, 6, 1)}},
                       {{"Nommer", 3}, {"Indiensdatum", QDate(2024, 6, 1)}}};
    const auto pay = [](int no, int period, double gross) {
        return PayrollBuilder::Row{{"Klok", no}, {"Periode", period}, {"Rekening", 1}, {"Krediet", gross}};
    };
    const auto hours = [](int no, int period, double worked) {
        return PayrollBuilder::Row{
            {"Nommer", no}, {"Periode", period}, {"Betaal", "Betaal"}, {"UreGewerk", worked}};
    };
    data.history = {pay(1, 1, 6000), pay(1, 2, 6000), pay(1, 3, 2000), pay(2, 2, 3000), pay(3, 2, 2000)};
    data.paysheets = {hours(1, 1, 170), hours(1, 2, 170), hours(1, 3, 170), hours(2, 2, 170), hours(3, 2, 100)};
    EtiPayroll p(dir.path(), data);
    EtiState state;
    loadAccountFlags(p.fd, state);
    createWorkingTables(p.fd, state);
    prepareEtiData(p.fd, state);

    calculateEti(p.fd, Regime::FromMarch2022);
    // March 2025 on the earlier bands, April and May on the new ones.
    EXPECT_DOUBLE_EQ(p.month(1, 3, "ETI_m").toDouble(), 375);
    EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI_m").toDouble(), 1125);
    EXPECT_DOUBLE_EQ(p.month(1, 5, "ETI_m").toDouble(), 1200);
    EXPECT_DOUBLE_EQ(p.month(1, 5, "Gross_m").toDouble(), 2000);
    EXPECT_DOUBLE_EQ(p.month(2, 4, "ETI_m").toDouble(), 0);
    // Part time, 100 hours: 2000 counts as 3200 (1500), scaled back to 937.5.
    EXPECT_DOUBLE_EQ(p.month(3, 4, "Gross_m").toDouble(), 3200);
    EXPECT_DOUBLE_EQ(p.month(3, 4, "ETI_m").toDouble(), 937.5);
    // A month without pay: no hours, nothing.
    EXPECT_DOUBLE_EQ(p.month(1, 6, "Gross_m").toDouble(), 0);
    EXPECT_DOUBLE_EQ(p.month(1, 6, "ETI_m").toDouble(), 0);

    // The relief changes April to July only; the employee of 45 gets the 750 alone.
    calculateEti(p.fd, Regime::CovidAprilToJuly);
    EXPECT_DOUBLE_EQ(p.month(1, 3, "ETI_m").toDouble(), 375);
    // 6000 lies 1500 above 4500, and the relief tapers by 1750 / 2000 = 0.875, which leaves 437.5.
    EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI_m").toDouble(), 1750 - 0.875 * 1500);
    EXPECT_DOUBLE_EQ(p.month(2, 4, "ETI_m").toDouble(), 750);

    // The same regime twice gives the same figures.
    calculateEti(p.fd, Regime::FromMarch2022);
    // Going back from the relief has to restore the normal figures, so nothing may build on the
    // ETI_m already stored. Employee 2 drops from 750 to 0: this regime writes a zero for a row
    // that does not qualify instead of skipping it.
    calculateEti(p.fd, Regime::FromMarch2022);
    EXPECT_DOUBLE_EQ(p.month(1, 4, "ETI_m").toDouble(), 1125);
    EXPECT_DOUBLE_EQ(p.month(2, 4, "ETI_m").toDouble(), 0);
}

} // namespace
