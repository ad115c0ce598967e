#pragma once
#include <QDate>
#include <QString>

// The length of a pay period by the company's pay interval (BetaalPeriode: "Jaarliks",
// "Maandeliks", "Vier Weekliks", "Drie Weekliks", "Twee Weekliks", "Weekliks", "Daagliks").

// Days of a period: "Weekliks" 7, "Twee Weekliks" 14, "Drie Weekliks" 21, "Vier Weekliks" 28,
// "Jaarliks" 365, "Daagliks" 1, "Maandeliks" 30; any other value, also an empty one, 0.
int PeriodLength(const QString& betaalPeriode);

// The last day of the period that begins on `begin`. The day-count intervals end after their
// days; "Maandeliks" ends the day before the same day of the next month, where a day that month
// lacks counts as the 1st of the month after it (from 31 January to 28 or 29 February);
// "Jaarliks" likewise a year later (from 29 February 2024 to 28 February 2025); any other
// interval the day before `begin` (length 0).
QDate PeriodEnd(const QDate& begin, const QString& betaalPeriode);

// The first day of the period that ends on `end`, the reverse of PeriodEnd: the day after the
// same date one interval earlier; a month's last day begins on that month's 1st; any other
// interval the day after `end`.
QDate PeriodBegin(const QDate& end, const QString& betaalPeriode);
