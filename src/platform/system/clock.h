#pragma once
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace sys {

// The one source of "now" for the program: every date stamp and every "today" comes from
// here, so tests can pin the time.
class Clock
{
  public:
    static QDateTime now();
    static QDate today();
    static QTime time();

    static void setFixed(const QDateTime& moment);
    static void reset(); // back to the system clock
    static bool isFixed();

  private:
    static std::optional<QDateTime> fixed;
    friend class FixedClock;
};

// Pins the clock for the lifetime of the guard and restores what was before (guards nest).
class FixedClock
{
  public:
    explicit FixedClock(const QDateTime& moment);
    explicit FixedClock(QDate day, QTime time = QTime(12, 0));
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

  private:
    std::optional<QDateTime> previous;
};

} // namespace sys
