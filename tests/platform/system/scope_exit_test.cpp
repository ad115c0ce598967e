/*
 * Checks that ScopeExit runs its action on both ways out of a scope, and which exception the
 * caller sees when the action itself throws.
 */
#include <stdexcept>

#include <QStringList>

#include <gtest/gtest.h>

#include "platform/system/scope_exit.h"

using sys::ScopeExit;

TEST(ScopeExit, CleansUpOnANormalExitAndOnAThrow)
{
    QStringList steps;
    {
        const ScopeExit close([&] { steps << "closed"; });
        steps << "worked";
    }
    try {
        const ScopeExit close([&] { steps << "closed"; });
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error& e) {
        steps << e.what();
    }
    // Unwinding ends the scope before the handler runs, so the second "closed" stands before "disk
    // full".
    EXPECT_EQ(steps, QStringList({"worked", "closed", "closed", "disk full"}));
}

TEST(ScopeExit, AFailingCleanUpNeverHidesTheFailureThatEndedTheScope)
{
    auto run = [](bool failFirst) {
        try {
            const ScopeExit close([] { throw std::runtime_error("close failed"); });
            // With failFirst the clean-up throws during unwinding. An exception leaving a
            // destructor then would end the program through std::terminate, so it has to be
            // stopped inside ScopeExit.
            if (failFirst)
                throw std::runtime_error("write failed");
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(run(true), "write failed");
    EXPECT_EQ(run(false), "close failed"); // nothing else went wrong: the clean-up's own failure is told
}
