/*
 * Holds the tax tables of three countries and works out annual tax from them. A caller first gets
 * the table for a year from tableFor, which falls back to the nearest year held, and then passes
 * it to annualTax with a yearly income and an age. The tables are constant and last as long as the
 * program, so the pointers handed out stay valid.
 */
#include "tax_tables.h"

#include <algorithm>

// The published annual tables, by tax year. South Africa and Namibia count the tax year by the
// February it ends in ("2024" is 1 March 2023 to 29 February 2024); Eswatini's runs from July to
// June and is counted by the June it ends in.

namespace taxtables {

namespace {

// Each amount is added to those of the lower ages: for 2024, someone of 65 gets 17235 + 9444 =
// 26679.
std::vector<Rebate> saRebates(double primary, double secondary, double tertiary)
{
    return {{0, primary}, {65, secondary}, {75, tertiary}};
}

// Each base is the full tax at its threshold, so a changed threshold or rate also changes the
// bases above it: 18% of 216200 is 38916.
const std::vector<Bracket> sa2022 = {{0, 0, 18},           {216200, 38916, 26},   {337800, 70532, 31},
                                     {467500, 110739, 36}, {613600, 163335, 39},  {782200, 229089, 41},
                                     {1656600, 587593, 45}};
const std::vector<Bracket> sa2023 = {{0, 0, 18},           {226000, 40680, 26},   {353100, 73726, 31},
                                     {488700, 115762, 36}, {641400, 170734, 39},  {817600, 239452, 41},
                                     {1731600, 614192, 45}};
const std::vector<Bracket> sa2024 = {{0, 0, 18},           {237100, 42678, 26},   {370500, 77362, 31},
                                     {512800, 121475, 36}, {673000, 179147, 39},  {857900, 251258, 41},
                                     {1817000, 644489, 45}};

const std::vector<Bracket> namibiaBefore2024 = {{0, 0, 0},           {50000, 0, 18},      {100000, 9000, 25},
                                                {300000, 59000, 28}, {500000, 115000, 30}, {800000, 205000, 32},
                                                {1500000, 429000, 37}};
// Every threshold above zero lies 50000 higher than before. The brackets between them keep their
// width, so the bases stay the same.
const std::vector<Bracket> namibiaFrom2024 = {{0, 0, 0},           {100000, 0, 18},      {150000, 9000, 25},
                                              {350000, 59000, 28}, {550000, 115000, 30}, {850000, 205000, 32},
                                              {1550000, 429000, 37}};

const std::vector<Bracket> eswatini = {{0, 0, 20}, {100000, 20000, 25}, {150000, 32500, 30}, {200000, 47500, 33}};

} // namespace

// tableFor relies on each list being non-empty, ordered by year and without gaps.
const std::vector<YearTable>& tablesOf(Country country)
{
    static const std::vector<YearTable> southAfrica = {
        {2022, 2022, sa2022, saRebates(15714, 8613, 2871)},
        {2023, 2023, sa2023, saRebates(16425, 9000, 2997)},
        {2024, 2026, sa2024, saRebates(17235, 9444, 3145)},
    };
    // No rebates; the amendment of 2024 moved the thresholds from 1 March 2024 (tax year 2025).
    static const std::vector<YearTable> namibia = {
        {2022, 2024, namibiaBefore2024, {}},
        {2025, 2026, namibiaFrom2024, {}},
    };
    // E8 200, or E10 900 from the age of 60.
    static const std::vector<YearTable> swaziland = {
        {2025, 2025, eswatini, {{0, 8200}, {60, 2700}}},
    };
    switch (country) {
    case Country::SouthAfrica:
        return southAfrica;
    case Country::Namibia:
        return namibia;
    case Country::Eswatini:
        break;
    }
    return swaziland;
}

// For South Africa, 2030 gives the last table with year 2026, and 2016 the first with 2022. A
// returned year that differs from the one asked tells the caller that another year's table was
// used.
Chosen tableFor(Country country, int taxYear)
{
    const auto& tables = tablesOf(country);
    if (taxYear < tables.front().firstYear)
        return {&tables.front(), tables.front().firstYear};
    if (taxYear > tables.back().lastYear)
        return {&tables.back(), tables.back().lastYear};
    for (const YearTable& t : tables)
        if (taxYear >= t.firstYear && taxYear <= t.lastYear)
            return {&t, taxYear};
    return {&tables.back(), tables.back().lastYear}; // not reached: the years have no gaps
}

double annualTax(const YearTable& table, double annualIncome, double age)
{
    // Written as a negation so that NaN also gives no tax.
    if (!(annualIncome > 0))
        return 0;
    double tax = 0;
    // From the highest bracket down, the first threshold below the income is the right one. For
    // 2024, 240000 gives 42678 + 2900 * 26% = 43432; less 17235 at age 40, that leaves 26197.
    for (auto it = table.brackets.rbegin(); it != table.brackets.rend(); ++it) {
        if (annualIncome > it->above) {
            tax = it->base + (annualIncome - it->above) * it->rate / 100;
            break;
        }
    }
    for (const Rebate& r : table.rebates)
        if (age >= r.fromAge)
            tax -= r.amount;
    // Rebates larger than the tax are not paid out.
    return std::max(tax, 0.0);
}

} // namespace taxtables
