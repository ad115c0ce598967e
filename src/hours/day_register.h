#pragma once
#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

class TDataSet;
class TFormdata;

// The eight-week day register: 56 day cells and 32 week totals of every paysheet row, and the
// commands that fill, reset, total and post them. Each command works through the paysheet rows
// inside the quick-entry form's filter, in their order, paid and unpaid alike.
namespace hours {

// Weekday 0 is Monday .. 6 Sunday; weeks run 1 to 8.
QString dayField(int week, int weekday);          // "1M" .. "8Su"
QString weekdayName(int weekday);                 // "Monday" .. "Sunday"
QString totalField(int week);                     // "W1tot"
QString normalField(int week);                    // "W1N"
QString firstRateField(int week);                 // "W1O1"
QString secondRateField(int week);                // "W1O2"
// The week's seven cells and four totals.
QStringList weekFields(int week);

// What a command showed the clerk: an information line and an error, either empty.
struct RegisterOutcome
{
    QString info;
    QString error;
    bool changed = false;
};

// The form's progress bar: shown with its maximum, stepped per row, hidden on every way out.
struct RowLoopBar
{
    std::function<void(int)> show;
    std::function<void()> step;
    std::function<void()> hide;
};

// The row loop every register command shares: `change` runs on each row inside the filter, in
// edit, and the row is posted. All rows change in one transaction of the payroll session, or
// none: a row another computer holds rolls every row back and the error names its employee.
// `period` is the company's period the form opened on, read again inside the transaction.
// The paysheet ends on its first row.
void runRegisterRows(TFormdata& d, int period, bool eng, const std::function<void(TDataSet&)>& change,
                     const RowLoopBar& bar = {});

// A number with a point for decimals: leading blanks and a sign, digits with an optional point
// and exponent; nothing after it.
bool readPointNumber(const QString& text, double& value);

inline const QString InvalidHoursMessage = QStringLiteral("Invalid number of hours!");
inline const QString HoursCaption = QStringLiteral("Hours worked");
inline const QString HoursPrompt = QStringLiteral("Number of hours worked ?");
inline const QString HoursPreset = QStringLiteral("0");

// "Fill Monday week1?"
QString fillQuestion(int week, int weekday);
// Sets the day's cell of weeks 1 to 5 to the hours answered in every row and empties the week's
// totals. A cancelled dialog (no answer) changes nothing.
RegisterOutcome fillDay(TFormdata& d, int period, bool eng, int week, int weekday,
                        const std::optional<QString>& answer, const RowLoopBar& bar = {});

// Week 0 is every week ("Reset all"), else 1 to 8.
QString resetQuestion(int week);
// Empties (not 0) the week's cells and totals in every row.
void resetWeeks(TFormdata& d, int period, bool eng, int week, const RowLoopBar& bar = {});

} // namespace hours
