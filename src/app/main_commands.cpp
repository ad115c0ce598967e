#include "app/main_commands.h"

#include <initializer_list>
#include <vector>

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "data/screens.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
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

void runMonthlyEti(TFormdata& d, const FormHook& form)
{
    const std::initializer_list<TDataSet*> tables = {
        &d.Table12,        &d.Table16,          &d.Table21,       &d.Table1,
        &d.Table_ETI,      &d.Table_ETIsummary, &d.TableETI_pers, &d.Table_etirep1,
        &d.Tablemagt,      &d.table_bstaat1_nuut, &d.Table6,      &d.TableOntslag};
    const auto restore = [&] {
        closeAll(tables);
        d.Table12.SetIndexName(QStringLiteral("Numeries"));
    };
    try {
        employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
        openAll(tables);
    } catch (...) {
        restore();
        throw;
    }
    screens::showThen(form, restore);
}

QString currentPeriodMessage(const QDate& begin, const QDate& end)
{
    return QStringLiteral("The current period is: ") + sys::formatDate(begin) + QStringLiteral(" to ") +
           sys::formatDate(end) +
           QStringLiteral(".  If this period has been completed, please update it first. ") +
           QStringLiteral("Start and End dates can be changed on the Setup page.");
}

bool preparePayrollRun(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder)
{
    TTable& firma = d.Tablemagt;
    TTable& periods = d.Table6;
    TTable& paysheet = d.Table16;
    const auto stop = [&](const QString& text) {
        dialogs.information(text);
        closeAll({&firma, &periods, &paysheet});
        return false;
    };

    firma.Open();
    firma.First();
    periods.Open();
    if (periods.IsEmpty()) {
        // Period 1 runs over the company's dates; without them there is nothing to make it from.
        if (firma.IsEmpty() || firma.FieldByName("BPerDatum").IsNull() || firma.FieldByName("EPerDatum").IsNull())
            return stop(MainForm()->Eng ? EmptyPeriodDatesEnglish : EmptyPeriodDatesAfrikaans);
        const QDate begin = firma.FieldByName("BPerDatum").AsDate();
        const QDate end = firma.FieldByName("EPerDatum").AsDate();
        periods.Append();
        periods.FieldByName("Periodenr").SetAsInteger(1);
        periods.FieldByName("Opdateer").SetAsString(QStringLiteral("NEE"));
        periods.FieldByName("Begindatum").SetAsDate(begin);
        periods.FieldByName("Einddatum").SetAsDate(end);
        periods.Post();
        firma.Edit();
        firma.FieldByName("Periode").SetAsInteger(1);
        firma.Post();
    }

    paysheet.Open();
    if (paysheet.IsEmpty())
        return stop(screen == RunScreen::WageRun ? NoPaysheets : NoEmployees);

    openAll({&d.Table27, &d.Table28, &d.Table39, &d.Table41, &d.Table42, &d.Table29});
    employeesOnIndex(d.Table12, QStringLiteral("SNumeries"));
    d.Table12.Open();
    if (!d.Table43.Active()) {
        d.Table43.SetDatabaseName(dataFolder);
        d.Table43.Open();
    }
    openAll({&d.Table34, &d.Table38, &d.Table36, &d.Query2, &d.Query3, &d.Query4, &d.Table4, &d.Table5,
             &d.Table7, &d.Table8, &d.Table9, &d.Table10, &d.Table1, &d.Table18, &d.Table19, &d.Table57});

    if (!firma.IsEmpty() && periods.FindKey({firma.FieldByName("Periode").AsInteger()})) {
        const QDate begin = periods.FieldByName("Begindatum").AsDate();
        const QDate end = periods.FieldByName("Einddatum").AsDate();
        firma.Edit();
        firma.FieldByName("BPerDatum").SetAsDate(begin);
        firma.FieldByName("EPerDatum").SetAsDate(end);
        firma.Post();
        if (screen == RunScreen::WageRun) {
            dialogs.information(currentPeriodMessage(begin, end));
            if (end.month() == 2 || begin.month() == 2)
                dialogs.information(FebruaryYearEnd);
            if (begin.month() == 3) {
                dialogs.information(MarchYearEnd);
                dialogs.information(MarchTaxTables);
            }
        }
    }
    return true;
}

void finishPayrollRun(TFormdata& d)
{
    closeAll({&d.Query2, &d.Query3, &d.Query4, &d.Tablemagt});
}

bool runPayrollScreen(TFormdata& d, Dialogs& dialogs, RunScreen screen, const QString& dataFolder,
                      const FormHook& form)
{
    if (!preparePayrollRun(d, dialogs, screen, dataFolder))
        return false;
    screens::showThen(form, [&] { finishPayrollRun(d); });
    return true;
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
