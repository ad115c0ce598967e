#pragma once
#include <array>

#include <QString>

class Dialogs;
class TFormdata;

// The hours-worked choice: which earning lines, and whether the piece-work hours, make up each
// paysheet row's UreGewerk. The ticks are kept in "EarningAccounts.ini" of the data folder.
namespace hours {

inline constexpr int EarningAccountBoxes = 11; // lines 1..10 and the piece-work hours
using EarningAccountTicks = std::array<bool, EarningAccountBoxes>;

inline const QString EarningAccountsFile = QStringLiteral("EarningAccounts.ini");
inline const QString InvalidHoursPerDay = QStringLiteral("Die deeltal bevat nie 'n geldige waarde nie!");
inline const QString CombineQuestion = QStringLiteral("Combine the totals of the earning accounts?");

// [Verdienste] "1".."11"; a missing key or file is unticked.
EarningAccountTicks readEarningAccounts(const QString& dataFolder);
void writeEarningAccounts(const QString& dataFolder, const EarningAccountTicks& ticks);

// "Combine": `hoursPerDayText` as a plain decimal with a point, else InvalidHoursPerDay; then
// CombineQuestion; then every paysheet row inside the filter gets UreGewerk := box 1 x Hoev1 x
// hours per day + Hoev2..Hoev10 of the ticked boxes + the linked employee record's Verlofbegin
// (box 11), in one transaction as the bulk commands run. Ends on the first row. True when written.
bool combineHoursWorked(TFormdata& d, Dialogs& dialogs, int period, bool eng, const EarningAccountTicks& ticks,
                        const QString& hoursPerDayText);

} // namespace hours
