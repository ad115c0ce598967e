#include "pay_periods.h"

namespace {
const QString Monthly = QStringLiteral("Maandeliks");
const QString Yearly = QStringLiteral("Jaarliks");

// Intervals counted in whole days; the month and the year go by the calendar instead.
bool countsDays(const QString& betaalPeriode)
{
    return betaalPeriode != Monthly && betaalPeriode != Yearly && PeriodLength(betaalPeriode) > 0;
}

// Day `day` of the month `months` on from `from`'s month; a month too short for it gives the 1st
// of the month after, so that a period from the 31st never ends early and the next does not drift.
QDate sameDayLater(const QDate& from, int months, int day)
{
    const QDate first = QDate(from.year(), from.month(), 1).addMonths(months);
    if (day <= first.daysInMonth())
        return QDate(first.year(), first.month(), day);
    return first.addMonths(1);
}
} // namespace

int PeriodLength(const QString& betaalPeriode)
{
    static const struct
    {
        const char* name;
        int days;
    } lengths[] = {{"Weekliks", 7},   {"Twee Weekliks", 14}, {"Drie Weekliks", 21}, {"Vier Weekliks", 28},
                   {"Jaarliks", 365}, {"Daagliks", 1},       {"Maandeliks", 30}};
    for (const auto& l : lengths)
        if (betaalPeriode == QLatin1String(l.name))
            return l.days;
    return 0;
}

QDate PeriodEnd(const QDate& begin, const QString& betaalPeriode)
{
    if (betaalPeriode == Monthly)
        return sameDayLater(begin, 1, begin.day()).addDays(-1);
    if (betaalPeriode == Yearly)
        return sameDayLater(begin, 12, begin.day()).addDays(-1);
    if (countsDays(betaalPeriode))
        return begin.addDays(PeriodLength(betaalPeriode) - 1);
    return begin.addDays(-1);
}

QDate PeriodBegin(const QDate& end, const QString& betaalPeriode)
{
    if (betaalPeriode == Monthly) {
        // A month added to a month's 1st clamps to the month's end, so that end comes back here.
        if (end.day() == end.daysInMonth())
            return QDate(end.year(), end.month(), 1);
        return end.addMonths(-1).addDays(1);
    }
    if (betaalPeriode == Yearly)
        return end.addYears(-1).addDays(1);
    if (countsDays(betaalPeriode))
        return end.addDays(1 - PeriodLength(betaalPeriode));
    return end.addDays(1);
}
