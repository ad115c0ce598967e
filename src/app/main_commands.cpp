#include "app/main_commands.h"

#include <initializer_list>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/screens.h"
#include "platform/system/ini_file.h"
#include "platform/ui/dialogs.h"

namespace main_commands {

using screens::closeAll;
using screens::employeesOnIndex;
using screens::openAll;

void runReport(TFormdata& d, MainCommand command, const FormHook& form)
{
    ReportKind = commandReportKind(command);
    const std::initializer_list<TDataSet*> tables = {&d.Table21, &d.Table1, &d.Tablemagt, &d.Table12,
                                                     &d.Table6,  &d.Table16, &d.Table25};
    try {
        openAll({&d.Table21, &d.Table1, &d.Tablemagt});
        employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
        openAll({&d.Table12, &d.Table6, &d.Table16, &d.Table25});
        d.Table12.Refresh();
    } catch (...) {
        closeAll(tables);
        throw;
    }
    screens::showThen(form, [&] { closeAll(tables); });
}

void runAttendanceRegisters(TFormdata& d, const FormHook& form)
{
    screens::showThen(form, [&] { closeAll({&d.Table16, &d.Table4}); });
}

QString repairToolProgram(const QString& dataFolder)
{
    return CompanionPath(dataFolder, QStringLiteral("Repair"), QStringLiteral("Program"),
                         QStringLiteral("velder-tablerepair"));
}

bool startRepairTool(const QString& dataFolder, const QString& workingFolder)
{
    const QString program = repairToolProgram(dataFolder);
    const QFileInfo file(program);
    if (!file.isFile() || !file.isExecutable())
        return false;
    return QProcess::startDetached(program, {}, workingFolder);
}

bool openBackupHelp(const QString& programFolder, const std::function<bool(const QUrl&)>& open, Dialogs& dialogs)
{
    const QString path = QDir(programFolder).filePath(BackupHelpFile);
    if (!QFileInfo(path).isFile()) {
        dialogs.error(QStringLiteral("The file \"%1\" could not be found.").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!open || !open(QUrl::fromLocalFile(path))) {
        dialogs.error(QStringLiteral("No program could open \"%1\".").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

} // namespace main_commands
