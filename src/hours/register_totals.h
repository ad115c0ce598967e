#pragma once
#include <optional>

#include <QString>

#include "day_register.h"

class TFormdata;

// The week totals of the register, from the day cells of weeks 1 to 6 and the day calendar as it
// stands when the command starts.
namespace hours {

// Every hour above the day's normal hours is overtime.
void overtimeDailyBasis(TFormdata& d, int period, bool eng, const RowLoopBar& bar = {});
// Overtime only once the week's normal hours (holidays' included) are full.
void overtimeAfterFullHours(TFormdata& d, int period, bool eng, const RowLoopBar& bar = {});

inline const QString LunchQuestion = QStringLiteral("Bring into account - unpaid lunch hours ? ");
inline const QString LunchCaption = QStringLiteral("Specify the lunch time in minutes per day");
inline const QString LunchPrompt = QStringLiteral("Lunch time in minutes per day");
// The minutes answered (user's number format; none when cancelled) off the normal hours of
// weeks 1 to 5 for every day of 5 hours or more.
RegisterOutcome deductLunch(TFormdata& d, int period, bool eng, const std::optional<QString>& minutes,
                            const RowLoopBar& bar = {});
// The week-1 cells added once more onto the week-1 totals by the weekend scheme's rules.
void addWeekSixSpecial(TFormdata& d, int period, bool eng, const RowLoopBar& bar = {});

} // namespace hours
