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
