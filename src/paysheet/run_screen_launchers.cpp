#include "run_screen_launchers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/language.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace paysheet {

QString clockingProgram(const QString& dataFolder)
{
    return CompanionPath(dataFolder, QStringLiteral("Clocking"), QStringLiteral("Program"),
                         QStringLiteral("velder-clocking"));
}

bool startClocking(const QString& dataFolder, const QString& payrollFolder, Dialogs& dialogs)
{
    if (!dialogs.yesNo(ClockWorkersQuestion, Dialogs::Kind::Information))
        return false;
    const QString program = clockingProgram(dataFolder);
    const QString shown = QDir::toNativeSeparators(program);
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable()) {
        dialogs.error(byLanguage(ClockingMissingEnglish, ClockingMissingAfrikaans).arg(shown));
        return false;
    }
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(payrollFolder);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        dialogs.error(byLanguage(ClockingNotStartedEnglish, ClockingNotStartedAfrikaans).arg(shown));
        return false;
    }
    return true;
}

void takePositionAndGender(TFormdata& d)
{
    TTable& sheet = d.Table16;
    TTable& employees = d.Table12;
    if (!sheet.Active() || sheet.IsEmpty() || !employees.Active())
        return;
    // The form may have moved or re-sorted the employee table; it follows the row again.
    followPaysheet(employees, sheet, d.DataSource16);
    if (employees.IsEmpty())
        return;
    if (!sheet.Editing())
        sheet.Edit();
    sheet.FieldByName(QStringLiteral("Posnaam")).SetAsString(employees.FieldByName(QStringLiteral("Posbenaming")).AsString());
    sheet.FieldByName(QStringLiteral("Geslag")).SetAsString(employees.FieldByName(QStringLiteral("Geslag")).AsString());
    sheet.Post();
}

void backToEmployee(TFormdata& d, int nommer)
{
    if (d.Table16.Active())
        findByNumber(d.Table16, QString::number(nommer));
}

} // namespace paysheet
