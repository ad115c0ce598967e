/*
 * Runs the commands behind the main menu with a callback in place of each form, and checks the
 * state they set up before the callback and leave behind after it. The MainCommands tests look at
 * which tables are open, the index of Table12, disabled controls and the global ReportKind. The
 * last two tests need no payroll: they use temporary folders, a small shell script as the repair
 * tool and a callback that records the URLs it is asked to open.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "test_files.h"

#include "app/main_commands.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/enrolment.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "statutory/eti_command.h"
#include "payroll_folder_fixture.h"

using namespace main_commands;

namespace {

class MainCommands : public PayrollFolderFixture
{
};

} // namespace

TEST_F(MainCommands, ModuleFormsFindTheirTablesOpenAndLeaveThemClosed)
{
    const struct
    {
        const char* name;
        std::function<void(const FormHook&)> run;
        // These must be active while the form runs and closed once the command returns. A table
        // left out of the list is not checked.
        QList<TDataSet*> open;
        QString employeeIndex; // while the form runs
        // Differs from employeeIndex only for monthly ETI, which works on SNumeries but must put
        // Table12 back on Numeries.
        QString indexAfter;
    } cases[] = {
        {"report", [&](const FormHook& f) { runReport(formdata, MainCommand::ReportSummaryPerAccount, f); },
         {&formdata.Table21, &formdata.Table1, &formdata.Tablemagt, &formdata.Table12, &formdata.Table6,
          &formdata.Table16, &formdata.Table25},
         "SNumeries", "SNumeries"},
        {"monthly ETI", [&](const FormHook& f) { statutory::runMonthlyEti(formdata, f); },
         {&formdata.Table12, &formdata.Table16, &formdata.TableEti, &formdata.Table6, &formdata.Table_ETI, &formdata.Table_ETIsummary,
          &formdata.TableETI_pers, &formdata.Table_etirep1, &formdata.table_bstaat1_nuut, &formdata.TableOntslag},
         "SNumeries", "Numeries"},
        {"personnel records", [&](const FormHook& f) { employees::runPersonnelRecords(formdata, f); },
         {&formdata.Tablemagt, &formdata.Table12, &formdata.Table32, &formdata.Table33, &formdata.Table34,
          &formdata.Table35, &formdata.Table11},
         "Numeries", "Numeries"},
    };
    for (const auto& c : cases) {
        // The second pass throws from inside the form, so the closing of tables and the index
        // change are checked on the exception path too.
        for (bool fails : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fails ? ", form fails" : ""));
            EmployeeFormFromPaysheet = true;
            // Catches a command that returns without calling its form; the checks inside the
            // callback would then be skipped unnoticed.
            bool ran = false;
            const FormHook form = [&] {
                ran = true;
                for (TDataSet* t : c.open)
                    EXPECT_TRUE(t->Active());
                EXPECT_EQ(formdata.Table12.IndexName(), c.employeeIndex);
                // A master source would limit Table12 to the rows that belong to another table's
                // current record.
                EXPECT_EQ(formdata.Table12.MasterSource(), nullptr);
                if (fails)
                    throw std::runtime_error("form failed");
            };
            // The exception has to reach the caller after the command has tidied up; swallowing it
            // would fail here.
            if (fails)
                EXPECT_THROW(c.run(form), std::runtime_error);
            else
                c.run(form);
            EXPECT_TRUE(ran);
            for (TDataSet* t : c.open)
                EXPECT_FALSE(t->Active());
            EXPECT_EQ(formdata.Table12.IndexName(), c.indexAfter);
        }
    }
    // Set by the report case, the first in the list; the ETI and personnel runs after it must
    // leave the 4 alone.
    EXPECT_EQ(ReportKind, 4);
}

// On the first pass the callback releases nothing, so the command itself must enable the controls
// again. On the second the callback has already enabled them, and the command must cope with that
// and still end with every listed table enabled.
TEST_F(MainCommands, PersonnelRecordsHoldTheControlsOfTheirTablesUntilTheDialogReleasesThem)
{
    const QList<TDataSet*> tables = employees::personnelRecordTables(formdata);
    for (bool released : {false, true}) {
        SCOPED_TRACE(released);
        employees::runPersonnelRecords(formdata, [&] {
            for (TDataSet* t : tables) {
                EXPECT_TRUE(t->ControlsDisabled()) << t->Name.toStdString();
                if (released)
                    t->EnableControls();
            }
        });
        for (TDataSet* t : tables)
            EXPECT_FALSE(t->ControlsDisabled()) << t->Name.toStdString();
    }
}

TEST_F(MainCommands, ReportItemsSetTheirReportKind)
{
    const std::pair<MainCommand, int> cases[] = {
        {MainCommand::ReportMainSummary, 1},      {MainCommand::ReportSummaryPerEmployee, 2},
        {MainCommand::ReportDetailedEmployee, 3}, {MainCommand::ReportSummaryPerAccount, 4},
        {MainCommand::ReportDaysAndHoursWorked, 5}, {MainCommand::ReportDetermineSickLeave, 6}};
    for (const auto& [command, kind] : cases) {
        // Zero is none of the expected kinds, so a callback that does not run fails the
        // comparison. The kind is read inside the callback because it has to be in place before
        // the report form starts.
        int seen = 0;
        runReport(formdata, command, [&] { seen = ReportKind; });
        EXPECT_EQ(seen, kind);
    }
}

TEST_F(MainCommands, AttendanceRegistersCloseThePaysheetAndWorkGroupsAfterwards)
{
    formdata.Table16.Open();
    formdata.Table4.Open();
    // Opened as a control: it must still be open at the end, so a command that closed every table
    // would fail.
    formdata.Tablemagt.Open();
    bool ran = false;
    runAttendanceRegisters(formdata, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(formdata.Table16.Active());
    EXPECT_FALSE(formdata.Table4.Active());
    EXPECT_TRUE(formdata.Tablemagt.Active());
}

TEST(RepairTool, StartsTheProgramThatToolsIniInTheDataFolderNames)
{
    QTemporaryDir toolDir, dataDir;
    // The shipped name beside the program file.
    EXPECT_EQ(repairToolProgram(dataDir.path()), CompanionFolder() + "/velder-tablerepair");
    // A tool that is not there: nothing starts, and nothing is said.
    TIniFile(dataDir.filePath("Tools.ini")).WriteString("Repair", "Program", toolDir.filePath("missing.sh"));
    {
        TestDialogs dialogs;
        EXPECT_FALSE(startRepairTool(dataDir.path(), dataDir.path()));
        EXPECT_TRUE(dialogs.texts().isEmpty());
    }

    // The tool lies in a different folder from the working folder, so a mark in dataDir shows that
    // the working folder was really applied.
    const QString tool = toolDir.filePath("tools/repair.sh");
    QDir().mkpath(toolDir.filePath("tools"));
    // The script writes its argument count to a temporary name and then renames it, so the loop
    // below cannot see started.txt before its content is complete.
    putBytes(tool, "#!/bin/sh\necho \"$#\" > started.tmp\nmv started.tmp started.txt\n");
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    TIniFile(dataDir.filePath("Tools.ini")).WriteString("Repair", "Program", tool);
    EXPECT_EQ(repairToolProgram(dataDir.path()), tool);
    // An assertion that ends the test, since waiting for the mark is pointless if nothing was
    // started.
    ASSERT_TRUE(startRepairTool(dataDir.path(), dataDir.path()));

    // The tool runs on its own; its mark in the working folder shows it started without arguments.
    const QString mark = dataDir.filePath("started.txt");
    // Polls for at most five seconds; if the mark has not appeared by then, opening it below fails
    // the test.
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(mark) && !deadline.hasExpired())
        QThread::msleep(5);
    QFile f(mark);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "0\n");
}

TEST(BackupHelp, OpensTheHelpFileOrSaysItIsMissing)
{
    QTemporaryDir dir;
    QList<QUrl> opened;
    // Records each URL and reports success, so no real viewer is started and the test can tell
    // whether opening was attempted at all.
    const auto opener = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    {
        TestDialogs dialogs;
        EXPECT_FALSE(openBackupHelp(dir.path(), opener, dialogs));
        ASSERT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
        EXPECT_TRUE(dialogs.texts().first().contains("BackupRestoreProcedure.pdf"));
        EXPECT_TRUE(opened.isEmpty());
    }
    putBytes(dir.filePath("BackupRestoreProcedure.pdf"), "%PDF-1.4\n");
    // A fresh recorder, so the error from the missing file does not count towards the checks
    // below.
    TestDialogs dialogs;
    EXPECT_TRUE(openBackupHelp(dir.path(), opener, dialogs));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("BackupRestoreProcedure.pdf"))});
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // The file exists now but the opener reports failure: this too must give false and one error
    // message, the only one in this recorder.
    EXPECT_FALSE(openBackupHelp(dir.path(), [](const QUrl&) { return false; }, dialogs));
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error).size(), 1);
}
