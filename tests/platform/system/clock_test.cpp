/*
 * Checks that the clock runs with the system until a moment is fixed, and that nested FixedClock
 * guards put back what they found. The fixed moment is shared by all users of Clock, so the tests
 * start from reset().
 */
#include <gtest/gtest.h>

#include "platform/system/clock.h"

using namespace sys;

TEST(Clock, FollowsTheSystemClockUnlessFixed)
{
    Clock::reset();
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    EXPECT_FALSE(Clock::isFixed());
    // Two system readings bracket the value, so no tolerance is needed.
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());

    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2024, 2, 29));
    EXPECT_EQ(Clock::time(), QTime(23, 59, 58));
    Clock::reset();
    EXPECT_FALSE(Clock::isFixed());
    EXPECT_GE(Clock::today(), before.date());
}

TEST(Clock, GuardsNestAndRestore)
{
    Clock::reset();
    {
        FixedClock outer(QDate(2023, 3, 1));
        // A guard given a date without a time stands at noon.
        EXPECT_EQ(Clock::now(), QDateTime(QDate(2023, 3, 1), QTime(12, 0)));
        {
            FixedClock inner(QDateTime(QDate(2025, 12, 31), QTime(8, 30)));
            EXPECT_EQ(Clock::today(), QDate(2025, 12, 31));
        }
        EXPECT_EQ(Clock::today(), QDate(2023, 3, 1));
    }
    EXPECT_FALSE(Clock::isFixed());
}
