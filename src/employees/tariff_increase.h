#pragma once
#include <functional>
#include <optional>

#include <QString>

class Dialogs;
class TFormdata;

// The tariff adjustment: hourly tariffs raised by a percentage, the employee's Uurtarief
// (Table12, AANSTEL.DB) and the paysheet's Tarief1 (Table16, BSTAAT.DB) kept in step.
namespace employees {

inline const QString PercentageNotANumberAfrikaans = QStringLiteral("Persentasie is nie 'n getal nie");
inline const QString PercentageNotANumberEnglish = QStringLiteral("The percentage is not a number");

// The "Persentasie verhoging" box as read: its first 20 characters as a decimal number with a
// point. None when that is not a number ("10%", "7,5", empty).
std::optional<double> increasePercentage(const QString& text);

// The dialog's progress bar; any part may be empty.
struct IncreaseProgress
{
    std::function<void(int maximum)> show; // minimum 0, step 1, position 1
    std::function<void()> step;
    std::function<void()> hide;
};

// "Verwerk": every new tariff is old x (p / 100 + 1), unrounded. With `onPaysheet` clear
// (IncreaseOnPaysheet) the employee record is raised and the paysheet row of its number, when
// there is one, gets Tarief1 := the new Uurtarief; with it set the paysheet row is raised and
// its employee record, when there is one, gets Uurtarief := the new Tarief1. `forAll` walks every
// row the walked table (employees, or the paysheet when `onPaysheet`) shows, from the first in
// its current order; otherwise only its current row. Each post runs the tables' rules.
// A percentage that is not a number shows PercentageNotANumber* (error, the user's language) and
// posts nothing; false then. The progress is shown with the walked table's row count, stepped
// once per row for all, and hidden at the end. The walk is one transaction of d.Session1; a post
// that fails stops it there: what was posted before is kept, the progress stays shown and the
// error goes to the caller.
bool raiseTariffs(TFormdata& d, Dialogs& dialogs, const QString& percentageText, bool forAll, bool onPaysheet,
                  const IncreaseProgress& progress = {});

} // namespace employees
