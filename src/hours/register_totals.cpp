#include "register_totals.h"

#include "data/formdata.h"
#include "day_calendar.h"
#include "platform/system/locale_settings.h"

namespace hours {

namespace {

double cell(TDataSet& row, int week, int day) { return row.FieldByName(dayField(week, day)).AsFloat(); }

// The sum over the week's seven days of `rule` applied to each cell.
template <class Rule> double weekSum(TDataSet& row, int week, Rule rule)
{
    double sum = 0;
    for (int day = 0; day < 7; ++day)
        sum += rule(dayField(week, day), cell(row, week, day));
    return sum;
}

double cellSum(TDataSet& row, int week)
{
    double sum = 0;
    for (int day = 0; day < 7; ++day)
        sum += cell(row, week, day);
    return sum;
}

} // namespace

void overtimeDailyBasis(TFormdata& d, int period, bool eng, const RowLoopBar& bar)
{
    const DayCalendar cal = DayCalendar::read(d.TableBSUre);
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(totalField(w)).SetAsFloat(cellSum(row, w));
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(normalField(w))
                    .SetAsFloat(weekSum(row, w, [&](const QString& a, double x) { return cal.Norm(a, x); }));
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(firstRateField(w))
                    .SetAsFloat(weekSum(row, w, [&](const QString& a, double x) { return cal.OORTYD1(a, x); }));
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(secondRateField(w))
                    .SetAsFloat(weekSum(row, w, [&](const QString& a, double x) { return cal.OORTYD2(a, x); }));
        },
        bar);
}

void overtimeAfterFullHours(TFormdata& d, int period, bool eng, const RowLoopBar& bar)
{
    const DayCalendar cal = DayCalendar::read(d.TableBSUre);
    double target[7] = {}, holiday[7] = {};
    for (const CalendarDay& day : cal.days())
        for (int w = 1; w <= 6; ++w)
            if (!day.Day.isEmpty() && day.Day.at(0) == QLatin1Char(char('0' + w))) {
                target[w] += day.Nhrs;
                if (day.Holiday)
                    holiday[w] += day.Nhrs;
            }
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(totalField(w)).SetAsFloat(cellSum(row, w));
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(secondRateField(w))
                    .SetAsFloat(weekSum(row, w, [&](const QString& a, double x) { return cal.OORTYD2(a, x); }));
            // Read back from the fields just stored, as they hold them.
            const auto x = [&](int w) {
                return row.FieldByName(totalField(w)).AsFloat() + holiday[w] -
                       row.FieldByName(secondRateField(w)).AsFloat();
            };
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(normalField(w)).SetAsFloat(x(w) > target[w] ? target[w] : x(w));
            for (int w = 1; w <= 6; ++w)
                row.FieldByName(firstRateField(w)).SetAsFloat(x(w) > target[w] ? x(w) - target[w] : 0.0);
        },
        bar);
}

RegisterOutcome deductLunch(TFormdata& d, int period, bool eng, const std::optional<QString>& minutes,
                            const RowLoopBar& bar)
{
    RegisterOutcome out;
    if (!minutes)
        return out;
    bool ok = false;
    const double lunch = sys::strToFloat(*minutes, &ok);
    if (!ok) {
        out.error = QLatin1Char('"') + *minutes + QStringLiteral("\" is not a valid integer value");
        return out;
    }
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            for (int w = 1; w <= 5; ++w) {
                int days = 0;
                for (int day = 0; day < 7; ++day)
                    if (cell(row, w, day) >= 5)
                        ++days;
                TField& normal = row.FieldByName(normalField(w));
                normal.SetAsFloat(normal.AsFloat() - days * lunch / 60);
            }
        },
        bar);
    out.changed = true;
    return out;
}

void addWeekSixSpecial(TFormdata& d, int period, bool eng, const RowLoopBar& bar)
{
    const DayCalendar cal = DayCalendar::read(d.TableBSUre);
    runRegisterRows(
        d, period, eng,
        [&](TDataSet& row) {
            const auto add = [&](const QString& field, double value) {
                TField& f = row.FieldByName(field);
                f.SetAsFloat(f.AsFloat() + value);
            };
            add(totalField(1), cellSum(row, 1));
            add(normalField(1), weekSum(row, 1, [&](const QString& a, double x) { return cal.Norm1(a, x); }));
            add(firstRateField(1), weekSum(row, 1, [&](const QString& a, double x) { return cal.OORTYD11(a, x); }));
            add(secondRateField(1), weekSum(row, 1, [&](const QString& a, double x) { return cal.OORTYD21(a, x); }));
        },
        bar);
}

} // namespace hours
