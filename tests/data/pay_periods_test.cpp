#include <gtest/gtest.h>

#include "data/pay_periods.h"
#include "qt_printers.h"

namespace {

struct Case
{
    const char* interval;
    QDate from;
    QDate expected;
};

} // namespace

TEST(PayPeriods, APeriodEndsByItsInterval)
{
    const Case cases[] = {
        {"Weekliks", QDate(2026, 6, 1), QDate(2026, 6, 7)},
        {"Twee Weekliks", QDate(2026, 6, 1), QDate(2026, 6, 14)},
        {"Drie Weekliks", QDate(2026, 6, 1), QDate(2026, 6, 21)},
        {"Vier Weekliks", QDate(2026, 6, 1), QDate(2026, 6, 28)},
        {"Daagliks", QDate(2026, 6, 1), QDate(2026, 6, 1)},
        {"Weekliks", QDate(2026, 12, 28), QDate(2027, 1, 3)},
        {"Maandeliks", QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {"Maandeliks", QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"Maandeliks", QDate(2026, 1, 15), QDate(2026, 2, 14)},
        // 31 January and a month is 28 February (clamped); the period ends the day before.
        {"Maandeliks", QDate(2023, 1, 31), QDate(2023, 2, 27)},
        {"Maandeliks", QDate(2024, 1, 31), QDate(2024, 2, 28)},
        {"Maandeliks", QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {"Jaarliks", QDate(2023, 3, 1), QDate(2024, 2, 29)},
        {"", QDate(2026, 6, 1), QDate(2026, 5, 31)},
        {"Elke dag", QDate(2026, 6, 1), QDate(2026, 5, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodEnd(c.from, c.interval), c.expected)
            << c.interval << " from " << c.from.toString(Qt::ISODate);
}

TEST(PayPeriods, APeriodBeginsOneIntervalBeforeItsEnd)
{
    const Case cases[] = {
        {"Maandeliks", QDate(2026, 3, 31), QDate(2026, 3, 1)},
        {"Maandeliks", QDate(2026, 4, 30), QDate(2026, 4, 1)},
        {"Maandeliks", QDate(2026, 3, 15), QDate(2026, 2, 16)},
        {"Maandeliks", QDate(2023, 2, 28), QDate(2023, 2, 1)},
        {"Maandeliks", QDate(2026, 1, 10), QDate(2025, 12, 11)},
        {"Weekliks", QDate(2026, 6, 14), QDate(2026, 6, 8)},
        {"Twee Weekliks", QDate(2026, 6, 14), QDate(2026, 6, 1)},
        {"Daagliks", QDate(2026, 6, 14), QDate(2026, 6, 14)},
        {"Jaarliks", QDate(2024, 2, 29), QDate(2023, 3, 1)},
        {"", QDate(2026, 6, 14), QDate(2026, 6, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodBegin(c.from, c.interval), c.expected)
            << c.interval << " to " << c.from.toString(Qt::ISODate);
}

TEST(PayPeriods, LengthsInDays)
{
    const std::pair<const char*, int> cases[] = {
        {"Weekliks", 7},   {"Twee Weekliks", 14}, {"Drie Weekliks", 21}, {"Vier Weekliks", 28},
        {"Jaarliks", 365}, {"Daagliks", 1},       {"Maandeliks", 30},    {"", 0},
        {"weekliks", 0},
    };
    for (const auto& [interval, days] : cases)
        EXPECT_EQ(PeriodLength(interval), days) << interval;
}
