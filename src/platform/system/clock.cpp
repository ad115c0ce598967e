#include "clock.h"

namespace sys {

std::optional<QDateTime> Clock::fixed;

QDateTime Clock::now()
{
    return fixed ? *fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QTime Clock::time()
{
    return now().time();
}

void Clock::setFixed(const QDateTime& moment)
{
    fixed = moment;
}

void Clock::reset()
{
    fixed.reset();
}

bool Clock::isFixed()
{
    return fixed.has_value();
}

FixedClock::FixedClock(const QDateTime& moment) : previous(Clock::fixed)
{
    Clock::setFixed(moment);
}

FixedClock::FixedClock(QDate day, QTime time) : FixedClock(QDateTime(day, time)) {}

FixedClock::~FixedClock()
{
    Clock::fixed = previous;
}

} // namespace sys
