/*
 * Stores the earning-account ticks and uses them to work out UreGewerk for the filtered paysheet
 * rows. The ticks pass between the ini file and the calculation as one array, where index i
 * belongs to key and box i + 1. The calculation checks its divisor and asks the user before it
 * touches a row, then hands the per-row work to changeFilteredRows.
 */
#include "hours_worked_choice.h"

#include <QDir>

#include "bulk_commands.h"
#include "data/formdata.h"
#include "platform/system/ini_file.h"
#include "platform/ui/dialogs.h"

namespace hours {

namespace {
const QString Section = QStringLiteral("Verdienste");
}

EarningAccountTicks readEarningAccounts(const QString& dataFolder)
{
    const TIniFile ini(QDir(dataFolder).filePath(EarningAccountsFile));
    EarningAccountTicks ticks{};
    // Index 0 is key "1" and index 10 is key "11".
    for (int i = 0; i < EarningAccountBoxes; ++i)
        ticks[i] = ini.ReadBool(Section, QString::number(i + 1), false);
    return ticks;
}

void writeEarningAccounts(const QString& dataFolder, const EarningAccountTicks& ticks)
{
    TIniFile ini(QDir(dataFolder).filePath(EarningAccountsFile));
    for (int i = 0; i < EarningAccountBoxes; ++i)
        ini.WriteBool(Section, QString::number(i + 1), ticks[i]);
}

bool combineHoursWorked(TFormdata& d, Dialogs& dialogs, int period, bool eng, const EarningAccountTicks& ticks,
                        const QString& hoursPerDayText)
{
    // The text is checked before the question, so an unusable number is reported without asking
    // anything.
    const std::optional<double> perDay = pointNumber(hoursPerDayText);
    if (!perDay) {
        dialogs.message(Dialogs::Kind::Error, InvalidHoursPerDay);
        return false;
    }
    if (!dialogs.yesNo(CombineQuestion))
        return false;
    TTable& sheet = d.Table16;
    TTable& employees = d.Table12;
    changeFilteredRows(d, period, eng, false, [&] {
        double sum = 0;
        if (ticks[0])
            sum += sheet.FieldByName(QStringLiteral("Hoev1")).AsFloat() * *perDay;
        for (int line = 2; line <= 10; ++line)
            if (ticks[line - 1])
                sum += sheet.FieldByName(QStringLiteral("Hoev%1").arg(line)).AsFloat();
        // The employee table follows the paysheet row; a row without a record adds nothing.
        if (ticks[10] && employees.Active() && !employees.IsEmpty() &&
            employees.FieldByName(QStringLiteral("Nommer")).AsInteger() ==
                sheet.FieldByName(QStringLiteral("Nommer")).AsInteger())
            sum += employees.FieldByName(QStringLiteral("Verlofbegin")).AsFloat();
        // The sum replaces the old value, so a row where nothing ticked applies gets 0.
        sheet.Edit();
        sheet.FieldByName(QStringLiteral("UreGewerk")).SetAsFloat(sum);
        sheet.Post();
    });
    sheet.First();
    return true;
}

} // namespace hours
