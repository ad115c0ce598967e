// The payment history's exports: golden cases in tests/fixtures/history_export/, each a
// "rows.csv" of history rows and an optional "filter.txt" (the page's filter), expected files
// written by hand from the layout; then the commands' questions, messages and the opener.
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "csv_rows.h"
#include "data/catalogue.h"
#include "golden.h"
#include "payrun/history_exports.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "test_dialogs.h"
#include "test_files.h"

using namespace payrun;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// The order counts: the golden cases export in it and then expect the three file name messages in
// the same order.
const PerEmployee Kinds[] = {PerEmployee::Paye, PerEmployee::Uif, PerEmployee::Sdl};

// A payroll folder with the payment history of the rows, open as the data module opens it.
class History
{
  public:
    // With no rows given the table is still created and opened, only empty. The folder serves both
    // as the place the exports write to and as the one holding Tools.ini.
    explicit History(const QByteArray& rows = {})
    {
        folder = dir.path();
        catalogue::createTable(folder, QStringLiteral("TRSAKSIE.DB"));
        table.SetDatabaseName(folder);
        table.SetTableName(QStringLiteral("Trsaksie.DB"));
        table.SetIndexName(QStringLiteral("klokrekper"));
        table.Open();
        appendCsvRows(table, rows);
        // The spreadsheet program: one that does nothing.
        TIniFile(QDir(folder).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");
    }
    // The filter is off while the expression changes, and an empty expression leaves it off, so
    // filter("") brings back the whole history.
    void filter(const QString& expression)
    {
        table.SetFiltered(false);
        table.SetFilter(expression);
        table.SetFiltered(!expression.isEmpty());
    }
    QByteArray file(const QString& name) const { return fileBytes(QDir(folder).filePath(name)); }

    // Declared before the table on purpose: members are destroyed in reverse order, so the table
    // goes before the folder under it is removed.
    QTemporaryDir dir;
    QString folder;
    TTable table;
};

// The constant exists for its initializer, which registers the cases before main runs. For each
// case the function returns the five files the exports wrote, read back as bytes.
const bool historyCases = golden::registerCases("history_export", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const QString filter = in.count("filter.txt") ? QString::fromUtf8(in.at("filter.txt")).trimmed() : QString();
    History h(in.at("rows.csv"));
    TestDialogs dialogs;
    // Only the two dumps ask a question. The per-employee exports further down run without one, so
    // none is expected for them.
    dialogs.expect(Kind::Warning, PastelQuestion, Answer::Yes);
    dialogs.expect(Kind::Warning, HistoryExportQuestion, Answer::Yes);
    h.filter(filter);
    EXPECT_TRUE(exportPastel(h.table, dialogs, h.folder, h.folder));
    EXPECT_TRUE(exportHistory(h.table, dialogs, h.folder, h.folder));
    golden::Files out{{PastelFile, h.file(PastelFile)}, {HistoryExportFile, h.file(HistoryExportFile)}};
    for (PerEmployee kind : Kinds) {
        // Set again for each kind, because the export before it dropped the filter. Without this
        // only the first kind would start from a filtered page.
        h.filter(filter);
        EXPECT_TRUE(exportPerEmployee(h.table, kind, dialogs, h.folder, h.folder));
        EXPECT_FALSE(h.table.Filtered()) << "the history is left unfiltered";
        out[perEmployeeFile(kind)] = h.file(perEmployeeFile(kind));
    }
    // The full list is compared, so this also holds that the Pastel and history dumps show no file
    // name message.
    EXPECT_EQ(dialogs.texts(Kind::Information),
              (QStringList{"Filename: PAYEPerEmployee.csv", "Filename: UIFPerEmployee.csv",
                           "Filename: SDLPerEmployee.csv"}));
    return out;
});

TEST(HistoryExports, NumberForms)
{
    // The width is a minimum: shorter numbers are padded on the left, as 173.33 at width 8 with
    // one decimal gives three spaces and 173.3. A longer one is not cut: 123456.785 at width 8
    // comes out as the nine characters 123456.79.
    const struct
    {
        double value;
        int width, decimals;
        const char* text;
    } fixed[] = {{173.33, 8, 1, "   173.3"}, {25.5, 10, 2, "     25.50"}, {4419.92, 8, 2, " 4419.92"},
                 {123456.785, 8, 2, "123456.79"}, {-0.5, 8, 1, "    -0.5"}, {0, 10, 2, "      0.00"}};
    for (const auto& c : fixed)
        EXPECT_EQ(fixedNumber(c.value, c.width, c.decimals), QLatin1String(c.text)) << c.value;

    // No padding and no trailing zeros: 200 stays "200" and 1234.5 keeps one decimal. The sum 0.1
    // + 0.2 is slightly more than 0.3 as a double, and that tail must not reach the file.
    const struct
    {
        double value;
        const char* text;
    } general[] = {{1234.5, "1234.5"}, {0, "0"}, {-12.35, "-12.35"}, {0.1 + 0.2, "0.3"}, {200, "200"}};
    for (const char* separator : {".", ","}) {
        sys::ScopedLocaleSettings locale;
        // The expected texts are the same in both rounds: the user's separator must not change the
        // point in the number.
        sys::setDecimalSeparator(QLatin1Char(separator[0]));
        for (const auto& c : general)
            EXPECT_EQ(generalNumber(c.value), QLatin1String(c.text)) << separator << " " << c.value;
    }
}

TEST(HistoryExports, ADecimalCommaKeepsEachTotalInOneColumn)
{
    // A total written as 100,25 would fill two columns of the comma-separated line. In "TOTAL =
    // ,100.25" the one comma is the column separator.
    History h("Periode,Klok,Rekening,Debiet,Krediet\n1,3,11,100.25,0\n");
    sys::ScopedLocaleSettings locale;
    sys::setDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(perEmployeeLines(h.table, PerEmployee::Paye),
              (QStringList{"PAYE Per Employee", "Number,PAYE", "3,100.25", "TOTAL = ,100.25"}));
}

TEST(HistoryExports, TheDateTakesTheUsersShortDateForm)
{
    // Amounts left out of the row still print as padded zeros, while text fields left out print as
    // nothing between their commas. Only the date follows the user's setting, 2023/06/30 becoming
    // 30-06-2023.
    History h("Periode,Klok,Rekening,Datum,Krediet\n4,9,1,2023/06/30,10\n");
    sys::ScopedLocaleSettings locale;
    sys::setShortDateFormat(QStringLiteral("dd-MM-yyyy"));
    EXPECT_EQ(historyExportLines(h.table).last(),
              "4,9,1,30-06-2023,,     0.0,      0.00,      0.00,     10.00,,,,,");
}

TEST(HistoryExports, ANoToTheQuestionWritesNothing)
{
    History h("Periode,Klok,Rekening,Krediet\n1,3,1,100\n");
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, PastelQuestion, Answer::No);
    dialogs.expect(Kind::Warning, HistoryExportQuestion, Answer::No);
    // The refusal is told by the return value as well as by the absent file.
    EXPECT_FALSE(exportPastel(h.table, dialogs, h.folder, h.folder));
    EXPECT_FALSE(exportHistory(h.table, dialogs, h.folder, h.folder));
    EXPECT_FALSE(QFile::exists(QDir(h.folder).filePath(PastelFile)));
    EXPECT_FALSE(QFile::exists(QDir(h.folder).filePath(HistoryExportFile)));
}

TEST(HistoryExports, TheOpenerGetsTheFilesPathAsItsOneArgument)
{
    History h("Periode,Klok,Rekening,Debiet\n1,3,11,100\n");
    // A program of our own that records its arguments, one a line.
    const QString log = QDir(h.folder).filePath("arguments.txt");
    const QString script = QDir(h.folder).filePath("opener.sh");
    // The arguments go to a ".part" file that is then renamed, so the log appears under its own
    // name only when complete and the waiting test can't read half of it.
    putBytes(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + log.toUtf8() + ".part\"\nmv \"" +
                         log.toUtf8() + ".part\" \"" + log.toUtf8() + "\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program's path is quoted within the setting, so the value is a command line and not a
    // bare file name.
    TIniFile(QDir(h.folder).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "\"" + script + "\"");
    TestDialogs dialogs;
    EXPECT_TRUE(exportPerEmployee(h.table, PerEmployee::Paye, dialogs, h.folder, h.folder));
    const QByteArray opened = QDir(h.folder).absoluteFilePath("PAYEPerEmployee.csv").toUtf8() + "\n";
    // The opener runs as a process of its own and may finish after the export has returned, so the
    // log is waited for. A path split into several arguments would give several lines here and
    // fail.
    EXPECT_EQ(awaitFileBytes(log, opened), opened);
    EXPECT_EQ(dialogs.texts(), QStringList{"Filename: PAYEPerEmployee.csv"});
}

TEST(HistoryExports, AMissingOpenerLeavesTheFileAndIsShownBeforeTheFileName)
{
    History h("Periode,Klok,Rekening,Debiet\n1,3,11,100\n");
    TIniFile(QDir(h.folder).filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "/no/such/opener");
    TestDialogs dialogs;
    // Meant for the Pastel export at the end of the test; the per-employee export before it asks
    // nothing.
    dialogs.expect(Kind::Warning, PastelQuestion, Answer::Yes);
    EXPECT_TRUE(exportPerEmployee(h.table, PerEmployee::Paye, dialogs, h.folder, h.folder));
    // The file is complete and the export counts as done, although no program could open it. Lines
    // end in CR LF.
    EXPECT_EQ(h.file("PAYEPerEmployee.csv"), "PAYE Per Employee\r\nNumber,PAYE\r\n3,100\r\nTOTAL = ,100\r\n");
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts().first().contains("/no/such/opener")) << dialogs.texts().first().toStdString();
    EXPECT_EQ(dialogs.texts().last(), "Filename: PAYEPerEmployee.csv");

    EXPECT_TRUE(exportPastel(h.table, dialogs, h.folder, h.folder));
    EXPECT_TRUE(QFile::exists(QDir(h.folder).filePath(PastelFile)));
    // One error from each export: the Pastel file is also written before its opener fails.
    EXPECT_EQ(dialogs.texts(Kind::Error).size(), 2);
}

TEST(HistoryExports, AFileThatCannotBeWrittenIsShownAndNoFileNameFollows)
{
    History h("Periode,Klok,Rekening,Debiet\n1,3,11,100\n");
    // This folder is never created, so opening a file in it for writing fails. Tools.ini stays
    // reachable, since the last argument is still the real folder.
    const QString gone = QDir(h.folder).filePath("gone");
    TestDialogs dialogs;
    EXPECT_FALSE(exportPerEmployee(h.table, PerEmployee::Sdl, dialogs, gone, h.folder));
    ASSERT_EQ(dialogs.texts(Kind::Error).size(), 1);
    EXPECT_TRUE(dialogs.texts(Kind::Error).first().contains("SDLPerEmployee.csv"))
        << dialogs.texts(Kind::Error).first().toStdString();
    EXPECT_TRUE(dialogs.texts(Kind::Information).isEmpty());
    EXPECT_FALSE(h.table.Filtered());
}

TEST(HistoryExports, ThePagesFilterStaysForTheTwoDumpsAndGoesForThePerEmployeeFiles)
{
    History h("Periode,Klok,Rekening,Debiet,Krediet\n1,3,1,0,100\n2,3,1,0,200\n2,4,11,7,0\n");
    h.filter("Periode = 2");
    // The returned lines don't matter here; the two calls are made to see what they do to the
    // filter.
    pastelLines(h.table);
    historyExportLines(h.table);
    EXPECT_TRUE(h.table.Filtered());
    EXPECT_EQ(h.table.RecordCount(), 2);
    EXPECT_EQ(perEmployeeLines(h.table, PerEmployee::Paye),
              (QStringList{"PAYE Per Employee", "Number,PAYE", "3,0", "4,7", "TOTAL = ,7"}));
    EXPECT_FALSE(h.table.Filtered());
    EXPECT_EQ(h.table.RecordCount(), 3);
}

TEST(HistoryExports, TheRangeOfNumbersIsFoundInAnyOrderOfTheHistory)
{
    History h("Periode,Klok,Rekening,Debiet\n1,8,11,1\n2,3,11,2\n3,5,12,4\n");
    h.table.Close();
    h.table.SetIndexName(QStringLiteral("perklokrek"));
    h.table.Open();
    EXPECT_EQ(perEmployeeLines(h.table, PerEmployee::Paye),
              (QStringList{"PAYE Per Employee", "Number,PAYE", "3,2", "4,0", "5,0", "6,0", "7,0", "8,1",
                           "TOTAL = ,3"}));
}

} // namespace
