#include <gtest/gtest.h>

#include "data/pay_periods.h"
#include <vector>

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
        // February has no 31st: that day counts as 1 March, so the period ends on February's last.
        {"Maandeliks", QDate(2023, 1, 31), QDate(2023, 2, 28)},
        {"Maandeliks", QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {"Maandeliks", QDate(2024, 3, 31), QDate(2024, 4, 30)},
        {"Maandeliks", QDate(2024, 5, 31), QDate(2024, 6, 30)},
        {"Maandeliks", QDate(2026, 12, 1), QDate(2026, 12, 31)},
        {"Jaarliks", QDate(2023, 3, 1), QDate(2024, 2, 29)},
        {"Jaarliks", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {"Jaarliks", QDate(2025, 3, 1), QDate(2026, 2, 28)},
        {"", QDate(2026, 6, 1), QDate(2026, 5, 31)},
        {"Elke dag", QDate(2026, 6, 1), QDate(2026, 5, 31)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PeriodEnd(c.from, c.interval), c.expected)
            << c.interval << " from " << c.from.toString(Qt::ISODate);
}

// Twelve monthly periods in a row, each beginning the day after the last ended, as the posting
// and "Voeg volgende periode by" chain them: `begins` holds the twelve first days and the day
// after the twelfth period.
TEST(PayPeriods, TwelveMonthlyPeriodsKeepTheirDay)
{
    struct Chain
    {
        QDate from;
        std::vector<QDate> begins;
    };
    auto days = [](int year, int month, int day, int count) {
        std::vector<QDate> out;
        for (int i = 0; i < count; ++i)
            out.push_back(QDate(year, month, 1).addMonths(i).addDays(day - 1));
        return out;
    };
    auto join = [](std::vector<QDate> a, const std::vector<QDate>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Chain chains[] = {
        {QDate(2025, 1, 1), days(2025, 1, 1, 13)},
        {QDate(2025, 1, 15), days(2025, 1, 15, 13)},
        // No 29 February in 2025: the first period ends on the 28th, the rest run by calendar month.
        {QDate(2025, 1, 29), join({QDate(2025, 1, 29)}, days(2025, 3, 1, 12))},
        {QDate(2024, 1, 30), join({QDate(2024, 1, 30)}, days(2024, 3, 1, 12))},
        {QDate(2024, 1, 31), join({QDate(2024, 1, 31)}, days(2024, 3, 1, 12))},
        // Every month of 2024 has a 29th; February 2025 has not, so January 2025's period ends on
        // 28 February and the next begins on 1 March.
        {QDate(2024, 2, 29), join(days(2024, 2, 29, 12), {QDate(2025, 3, 1)})},
    };
    for (const Chain& c : chains) {
        ASSERT_EQ(c.begins.size(), 13u);
        QDate begin = c.from;
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(begin, c.begins[size_t(i)]) << "period " << i + 1 << " from " << c.from.toString(Qt::ISODate);
            const QDate end = PeriodEnd(begin, "Maandeliks");
            EXPECT_EQ(end, c.begins[size_t(i) + 1].addDays(-1)) << "period " << i + 1 << " from " << c.from.toString(Qt::ISODate);
            begin = end.addDays(1);
        }
    }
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
