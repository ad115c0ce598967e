/*
 * Checks both directions of the piece-work exchange: the export of periods, workers and work
 * groups, and the import of a text file into paysheet lines. The export runs over case folders:
 * rowsOf turns text tables into payroll rows, farmExport builds a temporary payroll from them, and
 * the resulting bytes go back to the golden harness. The import tests use a fixture whose rows
 * have a different value in each slot, so a write to the wrong place shows up when the rows are
 * read afresh. The last test covers the file name rules the import depends on.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "golden.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/piecework_exchange.h"
#include "platform/system/errors.h"
#include "platform/system/text_file.h"
#include "platform/ui/scripted_dialogs.h"
#include "test_files.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// A case's table: a header line of field names, then rows, fields separated by "|"; dates as
// yyyy-MM-dd, empty fields left out.
QList<Row> rowsOf(const QDir& caseDir, const QString& file)
{
    const QStringList lines = sys::readTextLines(caseDir.filePath(file), sys::Encoding::Utf8);
    QList<Row> rows;
    // For an empty file value(0) is an empty string and the loop below does not run, so the table
    // simply gets no rows.
    const QStringList names = lines.value(0).split('|');
    for (int n = 1; n < lines.size(); ++n) {
        // Empty parts are kept, so columns stay aligned: "12||5" gives three values, and the third
        // still belongs to the third name.
        const QStringList values = lines[n].split('|');
        Row r;
        // Stops at the shorter of the two: a short row leaves its last fields out, and values
        // beyond the header are dropped.
        for (int k = 0; k < names.size() && k < values.size(); ++k) {
            if (values[k].isEmpty())
                continue;
            // The type is found by trying: "2026-06-01" becomes a date, while "12" or a name fails
            // to parse and stays text. Any text in that form becomes a date, whichever field it is
            // in.
            const QDate date = QDate::fromString(values[k], Qt::ISODate);
            r[names[k]] = date.isValid() ? QVariant(date) : QVariant(values[k]);
        }
        rows << r;
    }
    return rows;
}

// The export of a case's payroll: its periods, paysheet rows and work groups, in the user's
// number and date formats of locale.txt when it has one.
golden::Files farmExport(const QDir& caseDir)
{
    // The separators set below hold for the whole process; this puts them back on return, so one
    // case cannot change the next.
    sys::ScopedLocaleSettings restore;
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("Plaas");
    PayrollBuilder(folder)
        .table("FIRMA.DB", {{{"Periode", 1}}})
        .table("PERIODES.DB", rowsOf(caseDir, "PERIODES.txt"))
        .table("BSTAAT.DB", rowsOf(caseDir, "BSTAAT.txt"))
        .table("WSPAN.DB", rowsOf(caseDir, "WSPAN.txt"));
    // The user's formats apply to what is written, not to the case's own tables.
    if (QFile::exists(caseDir.filePath("locale.txt"))) {
        for (const QString& line : sys::readTextLines(caseDir.filePath("locale.txt"))) {
            // Splits at the first "=" only, so a value may itself contain one. Keys other than the
            // two below are passed over.
            const QString key = line.section('=', 0, 0), value = line.section('=', 1);
            if (key == "DecimalSeparator")
                sys::setDecimalSeparator(value.at(0));
            else if (key == "ShortDateFormat")
                sys::setShortDateFormat(value);
        }
    }
    TFormdata formdata;
    formdata.setDatabaseName(folder);
    ScriptedDialogs dialogs;
    // Scripted before the call, since the export asks this question before it writes anything.
    dialogs.expect(Kind::Confirmation, VelderBoerQuestion, Answer::Ok);
    EXPECT_TRUE(exportForVelderBoer(formdata, dialogs, folder));
    EXPECT_EQ(dialogs.texts(), (QStringList{VelderBoerQuestion, "Exported Periods.vb2", "Exported Workers.vb2",
                                            "Exported Workgroups.vb2", "Done"}));
    // The tables are closed before the temporary folder goes; it is removed on return, which is
    // also why the files are handed back as bytes and not as paths.
    formdata.closeAll();
    golden::Files out;
    for (const char* name : {"Periods.vb2", "Workers.vb2", "Workgroups.vb2"})
        out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
}

// The value itself is not needed: initialising it registers the cases before main runs the tests.
const bool farmExportCases = golden::registerCases("farm_export", farmExport);

// The piece-work import over employees 12 and 14, each line holding a value of its own.
class PieceWork : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = false;
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        // Writes the rows and opens Table16 itself, which is why that table is missing from the
        // list below.
        resetRows();
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12})
            t->Open();
        // Needs Table1 open, so it follows the loop.
        AccountSetupCache.Fill(formdata.Table1);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }
    // Puts both employees back to their starting lines, so that a test can run many imports
    // without one seeing the results of another. It leaves Table16 open again for the next import.
    void resetRows()
    {
        // The rows are replaced underneath this table, so it is closed for the time being and
        // reopened at the end.
        formdata.Table16.Close();
        {
            // The inner block ends this table's life before the builder writes to the same file.
            TTable t;
            open(t, "BSTAAT.DB");
            while (!t.IsEmpty()) {
                t.First();
                t.Delete();
            }
        }
        QList<Row> rows;
        for (int number : {12, 14}) {
            Row r{{"Nommer", number}, {"Naam", QString("Werker %1").arg(number)}, {"Betaal", "Betaal"}};
            for (int k = 1; k <= 10; ++k) {
                // Slot k holds "Lyn k", 50+k and 30+k, so slot 3 reads "Lyn 3/53/33". No two slots
                // or fields agree, and a shifted or swapped write cannot go unnoticed.
                r[QString("Hoev%1").arg(k)] = 50 + k;
                r[QString("Tarief%1").arg(k)] = 30 + k;
                r[QString("Beskr%1").arg(k)] = QString("Lyn %1").arg(k);
            }
            rows << r;
        }
        PayrollBuilder(payroll()).table("BSTAAT.DB", rows);
        formdata.Table16.Open();
    }
    // "Beskr/Hoev/Tarief" of every line of the employee's row, read afresh.
    QStringList lineSlots(int number) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        EXPECT_TRUE(t.FindKey({number}));
        QStringList out;
        for (int k = 1; k <= 10; ++k)
            out << t.FieldByName(QString("Beskr%1").arg(k)).AsString() + "/" +
                       t.FieldByName(QString("Hoev%1").arg(k)).AsString() + "/" +
                       t.FieldByName(QString("Tarief%1").arg(k)).AsString();
        return out;
    }
    // What lineSlots gives for a fresh row. It repeats the numbers of resetRows, so the two must
    // be changed together.
    static QStringList untouched()
    {
        QStringList out;
        for (int k = 1; k <= 10; ++k)
            out << QString("Lyn %1/%2/%3").arg(k).arg(50 + k).arg(30 + k);
        return out;
    }
    // The same path is used again on each call, so the content of the previous case is replaced.
    QString file(const QByteArray& bytes) const
    {
        const QString path = dir.filePath("stukwerk.txt");
        putBytes(path, bytes);
        return path;
    }
};

TEST_F(PieceWork, LinesSetTheSlotsTheyName)
{
    struct Case
    {
        const char* name;
        QByteArray lines;
        // Slots count from 1, as in the file; a slot not named here is expected to keep its
        // starting value.
        std::map<int, QString> changed; // slot to "Beskr/Hoev/Tarief"
        QStringList skipped;
    };
    // Two kinds of line change nothing: a slot outside 1 to 10 passes without a warning, while a
    // missing field or an unknown employee is reported by line number. Neither stops the lines
    // after it. In the rounding case 1.123456 is kept as the quantity, but 6.123456 is stored as a
    // rate of 6.1235.
    const Case cases[] = {
        {"one line", "12,3,Lemons bin,40,6.50", {{3, "Lemons bin/40/6.5"}}, {}},
        {"slot 11 posts the row unchanged", "12,11,X,1,1", {}, {}},
        {"slot 0 as well", "12,0,X,1,1", {}, {}},
        {"a missing rate, the next line applied", "12,1,A,1,1\r\n12,2,B,2\r\n12,4,C bin,4,4.25",
         {{1, "A/1/1"}, {4, "C bin/4/4.25"}}, {"Line 2: a field is empty"}},
        {"two lines for one slot, the last wins", "12,5,First,1,1\r\n12,5,Last,2,2", {{5, "Last/2/2"}}, {}},
        {"the rate to four decimals, the quantity whole", "12,6,R,1.123456,6.123456", {{6, "R/1.123456/6.1235"}}, {}},
        {"fields after the fifth ignored", "12,7,S,7,7,extra,more", {{7, "S/7/7"}}, {}},
        {"no paysheet row", "99,1,A,1,1", {}, {"Line 1: employee 99 has no paysheet"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRows();
        TestDialogs dialogs;
        dialogs.expectOpenFile("Open", file(c.lines + "\r\n"));
        // Skipped lines still count as a completed import, so this is true for the warning cases
        // too.
        EXPECT_TRUE(importPieceWorkFile(formdata, dialogs));
        QStringList expected = untouched();
        // From the file's slot number to the list's index: slot 3 is element 2.
        for (const auto& [slot, value] : c.changed)
            expected[slot - 1] = value;
        EXPECT_EQ(lineSlots(12), expected);
        // No case names employee 14, so a change here would mean that a line reached the wrong
        // row.
        EXPECT_EQ(lineSlots(14), untouched());
        const QStringList warned = dialogs.texts(Kind::Warning);
        if (c.skipped.isEmpty()) {
            EXPECT_TRUE(warned.isEmpty()) << warned.join("|").toStdString();
        } else {
            // One warning gathers all skipped lines; there is no dialog for each line.
            EXPECT_EQ(warned, QStringList{"These lines of the file were not imported:\n" + c.skipped.join('\n')});
        }
        EXPECT_FALSE(dialogs.texts().contains(PieceWorkDone)); // the file import ends silently
    }
}

TEST_F(PieceWork, AValueThatDoesNotConvertStopsAtItsLineAndKeepsTheLinesBefore)
{
    dialogs.expectOpenFile("Open", file("12,1,A,1,1\r\n14,2,B,2.5.1,2\r\n14,3,C,3,3\r\n"));
    EXPECT_THROW(importPieceWorkFile(formdata, dialogs), sys::SysError);
    // After the exception the tables are closed before the rows are read. Slot 2 of employee 14
    // must still be "Lyn 2/52/32": the description "B" came before the bad quantity and must not
    // be left behind.
    formdata.closeAll();
    QStringList expected = untouched();
    expected[0] = "A/1/1";
    EXPECT_EQ(lineSlots(12), expected);
    EXPECT_EQ(lineSlots(14), untouched());
}

TEST_F(PieceWork, TheExportGoesOnPastAFileThatCannotBeWritten)
{
    PayrollBuilder(payroll()).table("WSPAN.DB", {{{"Werkspan", "Oes"}}});
    QDir(payroll()).mkdir("Workers.vb2"); // a folder where the file should go
    dialogs.expect(Kind::Confirmation, VelderBoerQuestion, Answer::Ok);
    exportForVelderBoer(formdata, dialogs, payroll());
    // The failure gets its own message in the place of the success message, and the work groups
    // are still exported after it.
    EXPECT_EQ(dialogs.texts(), (QStringList{VelderBoerQuestion, "Exported Periods.vb2",
                                            "Error while exporting Workers.vb2", "Exported Workgroups.vb2", "Done"}));
    EXPECT_EQ(fileBytes(QDir(payroll()).filePath("Workgroups.vb2")), "Oes\r\n");

    // Cancelling the question makes the export return false.
    dialogs.expect(Kind::Confirmation, VelderBoerQuestion, Answer::Cancel);
    EXPECT_FALSE(exportForVelderBoer(formdata, dialogs, payroll()));
}

TEST(PieceWorkNames, OnlyAPlainFileNameFromTheLogIsWritten)
{
    for (const char* good : {"Plaas_3_Stukwerk.txt", "a b.txt", "x"})
        EXPECT_TRUE(isPlainFileName(good)) << good;
    // Both kinds of slash and a drive prefix are refused whatever the platform, since the name
    // comes from the server's log and becomes part of a path in the payroll folder.
    for (const char* bad : {"", "..\\x.txt", "../x.txt", "sub/x.txt", "sub\\x.txt", "/etc/x.txt", "C:x.txt",
                            "C:\\x.txt", "\\\\server\\x.txt", ".."})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
    // The name is the text before the first comma. Without a comma it is empty, and the empty name
    // is among those refused above.
    EXPECT_EQ(logLineFileName("Plaas_3.txt,2026-06-10 12:00,40 lines"), "Plaas_3.txt");
    EXPECT_EQ(logLineFileName("no comma"), "");
    EXPECT_EQ(pieceWorkLogName("Plaas", 3), "Plaas_3_BoerLogFile.txt");
}

} // namespace
