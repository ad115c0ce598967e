#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "data/globals.h"

TEST(Rounding, RoundToCentsWritesFiveDecimalsThenLooksAtTheThird)
{
    const std::pair<double, double> cases[] = {
        {0, 0},          {0.005, 0.01},      {0.00499, 0},     {-2.345, -2.35}, {-0.004, 0},
        {2.344996, 2.35}, {1.235, 1.24},     {1.2349, 1.23},   {-1.236, -1.24}, {-0.5, -0.5},
        {2.34, 2.34},    {1234567.891, 1234567.89}, {0.29, 0.29},
    };
    for (auto [in, out] : cases) {
        const double r = RoundToCents(in);
        EXPECT_EQ(r, out) << in; // exactly the double nearest the decimal result
        EXPECT_FALSE(std::signbit(r) && r == 0) << "no negative zero for " << in;
    }
}

// What RoundToCents has always done: the text with five decimals, then the third decimal.
double centsFromText(double amount)
{
    if (!(std::fabs(amount) < 9e16)) // no cents left to round, and no digits in nan or inf
        return std::isfinite(amount) ? amount : 0.0;
    char text[400];
    std::snprintf(text, sizeof text, "%10.5f", std::fabs(amount));
    const char* point = std::strchr(text, '.');
    if (!point)
        return 0.0;
    const long long cents = std::strtoll(text, nullptr, 10) * 100 + (point[1] - '0') * 10 + (point[2] - '0') +
                            (point[3] - '0' >= 5 ? 1 : 0);
    if (cents == 0)
        return 0.0;
    return amount < 0 ? -(double(cents) / 100.0) : double(cents) / 100.0;
}

TEST(Rounding, RoundToCentsGivesWhatTheTextGivesForEveryKindOfAmount)
{
    std::mt19937_64 random(28);
    std::vector<double> amounts = {0.0, -0.0, 0.005, -0.005, 0.000005, 0.0000049999, 2.675, 1.005, 123456789.125,
                                   999999999999.995, 1e12, -1e12 - 0.005, 9e15 + 0.5, double(NAN),
                                   double(INFINITY), -double(INFINITY)};
    for (long long c = -200000; c <= 200000; ++c) {
        amounts.push_back(double(c) / 1000);            // exact halves of a cent
        amounts.push_back(double(c) / 100000);          // five decimals exactly
        amounts.push_back(double(c) / 10000 + 0.000005); // a half at the fifth decimal
    }
    std::uniform_real_distribution<double> money(-1e7, 1e7), huge(-1e14, 1e14), small(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        amounts.push_back(money(random));
        amounts.push_back(huge(random));
        amounts.push_back(small(random) / 1000);
    }
    int differing = 0;
    for (double a : amounts) {
        const double expected = centsFromText(a), got = RoundToCents(a);
        if (std::memcmp(&expected, &got, sizeof got) != 0 && ++differing <= 5)
            ADD_FAILURE() << std::setprecision(17) << a << " gives " << got << ", the text " << expected;
    }
    EXPECT_EQ(differing, 0);
}

TEST(Rounding, RoundToHundredthsSendsExactHalvesToEven)
{
    const std::pair<double, double> cases[] = {
        {2.675, 2.67}, {0.125, 0.12}, {0.135, 0.14}, {0.375, 0.38}, {-0.125, -0.12}, {10.004, 10.0}, {1.23, 1.23},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundToHundredths(in), out) << in;
}

TEST(Rounding, CountMultiplesSubtractsUntilBelowZero)
{
    struct Case
    {
        double amount, step;
        int count;
    };
    const Case cases[] = {{100, 50, 2}, {49.99, 50, 0}, {-5, 1, 0}, {0, 1, 0}, {0.3, 0.1, 2}, {5, 0, 0}, {5, -1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountMultiples(c.amount, c.step), c.count) << c.amount << " / " << c.step;
}

TEST(ProgramWide, StartValuesAndProgramFolder)
{
    EXPECT_EQ(VersionLabel, "2023a");
    EXPECT_EQ(LedgerAccountType, 0);
    EXPECT_FALSE(ShowingPostedPaysheets || IncreaseOnPaysheet || EmployeeFormFromPaysheet || RemovingMarkedEmployees ||
                 PeriodPosted);
    EXPECT_EQ(ProgramFolderFrom("/srv/velder/"), "/srv/velder");
    EXPECT_EQ(ProgramFolderFrom("/srv/velder"), "/srv/velder");
    EXPECT_EQ(ProgramFolderFrom("/"), "/");
    EXPECT_FALSE(CompanionFolder().isEmpty());
}
