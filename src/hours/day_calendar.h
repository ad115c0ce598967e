#pragma once
#include <vector>

#include <QDate>
#include <QString>

class TDataSet;

// The day calendar "BSUre.db": one row per day code ("1M" .. "8Su") with its date, normal hours
// (`Nhrs`) and holiday mark, in stored order. The quick-entry form and the clock forms date it
// from the period's start; the day rules below split a day's hours by it.
namespace hours {

// The current period's first and last day, as the quick-entry form stores them when it is
// created; the setup grid draws the rows dated inside them in bold.
extern QDate PeriodBeginDate;
extern QDate PeriodEndDate;

// The Monday on or before `day`.
QDate mondayOnOrBefore(const QDate& day);

// Dates every row of `calendar`, first to last in stored order whatever its code, one day after
// the row before, the first on the Monday on or before `BPerDatum` of the first row of `company`;
// opens either when closed and leaves the calendar on its first row. Each row is posted as it is
// dated: an engine error goes on to the caller with the rows dated so far kept.
void DateCalendar(TDataSet& calendar, TDataSet& company);

// The holiday commands of the setup grid's menu: the current row's `Holiday` set and posted.
// An empty calendar is left alone.
void SetHoliday(TDataSet& calendar, bool holiday);

// The letters of a code are the characters after its week digit: "S" for Saturday and Sunday
// codes ("1S", "1Su"), "Su" for Sunday codes only. Case counts.
bool saturdayTest(const QString& code);
bool sundayTest(const QString& code);

struct CalendarDay
{
    QString Day;
    QDate Date;      // invalid when empty
    double Nhrs = 0; // empty reads 0
    bool Holiday = false;
};

// The calendar as the day rules read it, taken once per command. A code is found by the first
// row whose `Day` equals it exactly ("1SU" is not "1Su"); each rule gives 0 for a code not found.
class DayCalendar
{
  public:
    DayCalendar() = default;
    explicit DayCalendar(std::vector<CalendarDay> days) : rows(std::move(days)) {}

    // Reads every row of `calendar` (opened when closed) with its controls disabled, which are
    // enabled again on every way out; the cursor goes back to the row it was on. A pending edit
    // is posted first, as any move of the cursor does.
    static DayCalendar read(TDataSet& calendar);

    // Null for a code without a row.
    const CalendarDay* find(const QString& code) const;
    // The first row dated `date`; null when none is.
    const CalendarDay* findDate(const QDate& date) const;
    const std::vector<CalendarDay>& days() const { return rows; }

    // The day rules: `x` hours worked on day `a`.
    double Norm(const QString& a, double x) const;     // normal hours
    double Norm1(const QString& a, double x) const;    // normal hours, none on weekends and holidays
    double OORTYD1(const QString& a, double x) const;  // first-rate overtime, Monday to Saturday
    double OORTYD11(const QString& a, double x) const; // first-rate overtime, Monday to Friday
    double OORTYD2(const QString& a, double x) const;  // second rate: Sundays and holidays
    double OORTYD21(const QString& a, double x) const; // second rate of the weekend scheme

  private:
    std::vector<CalendarDay> rows;
};

} // namespace hours
