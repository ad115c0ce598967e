/*
 * Dates the stored day calendar from the period's start and splits a day's worked hours into
 * normal, first-rate and second-rate parts. DateCalendar and SetHoliday write to the dataset;
 * DayCalendar::read copies its rows into memory, and the rules then work on that copy without
 * touching the table. A rule looks up the day's norm and holiday mark through find and, where
 * weekends matter, tests the letters of the code itself. The copy does not follow later edits, so
 * a changed calendar needs a new read.
 */
#include "day_calendar.h"

#include "platform/system/scope_exit.h"
#include "platform/table/dataset.h"

namespace hours {

QDate PeriodBeginDate;
QDate PeriodEndDate;

QDate mondayOnOrBefore(const QDate& day)
{
    // Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 2 days (1 - 3), a Sunday 6,
    // and a Monday stays.
    return day.addDays(1 - day.dayOfWeek());
}

void DateCalendar(TDataSet& calendar, TDataSet& company)
{
    if (!calendar.Active())
        calendar.Open();
    if (!company.Active())
        company.Open();
    company.First();
    QDate date = mondayOnOrBefore(company.FieldByName(QStringLiteral("BPerDatum")).AsDate());
    // The grid follows again once every row is dated, instead of repainting row by row.
    calendar.DisableControls();
    const sys::ScopeExit enable([&] { calendar.EnableControls(); });
    try {
        TField& field = calendar.FieldByName(QStringLiteral("Date"));
        for (calendar.First(); !calendar.Eof(); calendar.Next()) {
            // Each write is a commit of its own: a row already on its date is left as it is, so
            // showing a form again within the period writes nothing.
            if (field.IsNull() || field.AsDate() != date) {
                calendar.Edit();
                field.SetAsDate(date);
                calendar.Post();
            }
            // The date moves on whether or not the row was written, so a row that was skipped
            // still takes up its day.
            date = date.addDays(1);
        }
    } catch (...) {
        // The row that failed is left as it was stored.
        if (calendar.Editing())
            calendar.Cancel();
        throw;
    }
    calendar.First();
}

void SetHoliday(TDataSet& calendar, bool holiday)
{
    // Edit on an empty table would append a row without a day code.
    if (calendar.IsEmpty())
        return;
    calendar.Edit();
    calendar.FieldByName(QStringLiteral("Holiday")).SetAsBoolean(holiday);
    calendar.Post();
}

bool saturdayTest(const QString& code)
{
    // Sunday codes pass too, as "1Su" also has "S" at index 1; Norm1 and OORTYD11 rely on this to
    // leave out the whole weekend.
    return code.mid(1, 1) == QLatin1String("S");
}
bool sundayTest(const QString& code)
{
    return code.mid(1, 2) == QLatin1String("Su");
}

DayCalendar DayCalendar::read(TDataSet& calendar)
{
    if (!calendar.Active())
        calendar.Open();
    // What the clerk typed into the current row counts.
    if (calendar.Editing())
        calendar.Post();
    calendar.DisableControls();
    const sys::ScopeExit enable([&] { calendar.EnableControls(); });
    TField& day = calendar.FieldByName(QStringLiteral("Day"));
    TField& date = calendar.FieldByName(QStringLiteral("Date"));
    TField& nhrs = calendar.FieldByName(QStringLiteral("Nhrs"));
    TField& holiday = calendar.FieldByName(QStringLiteral("Holiday"));
    std::vector<CalendarDay> rows;
    const int count = calendar.RecordCount();
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        calendar.withRecordAt(i, [&] {
            rows.push_back({day.AsString(), date.IsNull() ? QDate() : date.AsDate(), nhrs.AsFloat(),
                            holiday.AsBoolean()});
        });
    return DayCalendar(std::move(rows));
}

const CalendarDay* DayCalendar::find(const QString& code) const
{
    for (const CalendarDay& d : rows)
        if (d.Day == code)
            return &d;
    return nullptr;
}

const CalendarDay* DayCalendar::findDate(const QDate& date) const
{
    for (const CalendarDay& d : rows)
        if (d.Date.isValid() && d.Date == date)
            return &d;
    return nullptr;
}

// On a holiday the result is the part of the norm not worked: with Nhrs 8, x 0 gives 8, x 3 gives
// 5 and x 8 or more gives 0. On another day it is the hours worked up to the norm, so 10 gives 8.
double DayCalendar::Norm(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d)
        return 0;
    const double n = d->Nhrs;
    if (d->Holiday && x == 0)
        return n;
    if (d->Holiday && x >= n)
        return 0;
    if (d->Holiday)
        return n - x;
    if (x <= n)
        return x;
    return n;
}

double DayCalendar::Norm1(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d || saturdayTest(a) || d->Holiday)
        return 0;
    return x < d->Nhrs ? x : d->Nhrs;
}

// A Saturday with a norm of 0 gives all its hours here, while Sundays and holidays are left to
// OORTYD2.
double DayCalendar::OORTYD1(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d || d->Holiday || x <= d->Nhrs || sundayTest(a))
        return 0;
    return x - d->Nhrs;
}

double DayCalendar::OORTYD11(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d || saturdayTest(a) || d->Holiday)
        return 0;
    return x > d->Nhrs ? x - d->Nhrs : 0;
}

double DayCalendar::OORTYD2(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d)
        return 0;
    return d->Holiday || sundayTest(a) ? x : 0;
}

// A Sunday code passes both tests and gives all its hours, an ordinary Saturday gives 0, and a
// Saturday or weekday marked as a holiday gives all.
double DayCalendar::OORTYD21(const QString& a, double x) const
{
    const CalendarDay* d = find(a);
    if (!d)
        return 0;
    if (saturdayTest(a) && sundayTest(a))
        return x;
    if (saturdayTest(a) && d->Holiday)
        return x;
    if (saturdayTest(a))
        return 0;
    return d->Holiday ? x : 0;
}

} // namespace hours
