/*
 * Checks how a file is handed to the configured spreadsheet program. The command is split into a
 * program and arguments, the path is added as one more argument, and a failure to start is raised
 * as a WorkbookError.
 */
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/workbook/spreadsheet_opener.h"
#include "workbook_test_support.h"

namespace {

// The configured command gets the file as one argument of its own, shell characters and all.
TEST(SpreadsheetOpener, PassesThePathAsOneArgumentWithoutAShell)
{
    QTemporaryDir work;
    const QString copies = work.filePath("copies");
    QDir().mkpath(copies);
    const QString name = "Paysheet $(touch hacked) ; 'x' & y.xlsx";
    putBytes(work.filePath(name), "workbook");

    // With -t the target folder comes first, so the appended path is the file to copy. The quotes
    // keep the folder one argument.
    workbook::openInSpreadsheet(work.filePath(name), "cp -t \"" + copies + "\"");

    EXPECT_EQ(awaitFileBytes(copies + "/" + name, "workbook"), "workbook");
    // A shell would have run the touch inside the name and left an extra file.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList{name});
    EXPECT_FALSE(QFile::exists("hacked"));
}

TEST(SpreadsheetOpener, ReportsWhatCannotBeOpened)
{
    QTemporaryDir work;
    const QString file = work.filePath("book.xlsx");
    putBytes(file, "workbook");
    const std::pair<QString, QString> cases[] = {
        {"xdg-open", "The file \"" + work.filePath("gone.xlsx") + "\" does not exist."},
        {"", "No program is set to open spreadsheets."},
        {"/no/such/program",
         "The program \"/no/such/program\" could not be started to open \"" + file + "\"."},
    };
    for (const auto& [command, expected] : cases) {
        try {
            // The missing file is paired with xdg-open, so no real viewer starts: the file is
            // checked before the program.
            workbook::openInSpreadsheet(command == "xdg-open" ? work.filePath("gone.xlsx") : file, command);
            ADD_FAILURE() << command.toStdString();
        } catch (const workbook::WorkbookError& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}

} // namespace
