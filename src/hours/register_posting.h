#pragma once
#include <functional>

#include <QString>

#include "day_register.h"

class TFormdata;

// The week totals of weeks 1 to 6 posted as the quantities of the first three earning lines and
// the hours worked of every paysheet row.
namespace hours {

QString postQuestion(bool convert);
inline const QString HoursPerDayReplaced = QStringLiteral("Hours per day is invalid and now took as 9");

// `hoursPerDay` is the text of the hours-per-day box (user's number format), read before any row
// changes and only when converting: 0 becomes 9 with the information line; a text that is no
// number is the error and nothing changes. `notify` shows the information line before any row
// changes.
RegisterOutcome postTotals(TFormdata& d, int period, bool eng, bool convert, const QString& hoursPerDay,
                           const RowLoopBar& bar = {},
                           const std::function<void(const QString&)>& notify = {});

} // namespace hours
