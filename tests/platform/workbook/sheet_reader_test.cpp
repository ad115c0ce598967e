/*
 * Checks reading of worksheets and of cell references. SheetData::read takes an .xlsx or .csv path
 * and gives a grid addressed by row and column from 1, where each cell offers its text and, if it
 * has one, its number. The same sort of rows is read from both formats, which shows where they
 * differ: an .xlsx cell carries a type, a CSV field only its characters. Files that cannot be read
 * raise a WorkbookError whose message names the file.
 */
#include <functional>
#include <optional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/workbook/cell_reference.h"
#include "platform/workbook/sheet_reader.h"
#include "workbook_test_support.h"

using workbook::CellValue;
using workbook::SheetData;

namespace {

const QString kFixtures = QStringLiteral(VL_FIXTURES "/workbook/");

// A cell as both of its readings; a `number` without a value means the cell must not count as a
// number, which is different from 0.
struct Expected
{
    int row, column;
    QString text;
    std::optional<double> number;
};

void expectCells(const SheetData& sheet, std::initializer_list<Expected> cells)
{
    for (const Expected& c : cells) {
        // Names the cell in a failure, so row 12, column 28 shows as AB12.
        SCOPED_TRACE(testing::Message() << workbook::columnName(c.column).toStdString() << c.row);
        EXPECT_EQ(sheet.text(c.row, c.column), c.text);
        EXPECT_EQ(sheet.number(c.row, c.column), c.number);
    }
}

// hours.xlsx comes from another writer (see make_hours_fixtures.py beside it).
TEST(SheetReader, ReadsTheActiveSheetOfAnotherWritersWorkbook)
{
    const SheetData sheet = SheetData::read(kFixtures + "hours.xlsx");
    EXPECT_EQ(sheet.sheetName(), "Hours");
    EXPECT_EQ(sheet.rowCount(), 12);
    EXPECT_EQ(sheet.columnCount(), 44);
    // An empty cell has the number 0, while text such as "1M" or "xy" has none. Spaces around
    // digits are kept in the text but ignored for the number, so " 4 " gives 4. Columns 28 and 44
    // and row 12 check that gaps between stored cells do not shift later ones.
    expectCells(sheet, {
                           {1, 1, "Hours for weeks 1 to 6", std::nullopt},
                           {4, 3, "1M", std::nullopt},
                           {5, 1, "12", 12},
                           {5, 2, "Botha J", std::nullopt},
                           {5, 3, "8", 8},
                           {5, 4, "7.5", 7.5},
                           {5, 5, "", 0},
                           {5, 6, "7.25", 7.25},
                           {5, 7, " 4 ", 4},
                           {5, 28, "9", 9},
                           {5, 44, "1", 1},
                           {5, 43, "", 0},
                           {6, 1, "13", 13},
                           {6, 3, "TRUE", 1},
                           {6, 4, "#N/A", std::nullopt},
                           {6, 5, "3", 3},
                           {6, 6, "xy", std::nullopt},
                           {7, 1, "12.5", 12.5},
                           {7, 2, "Line\rtwo", std::nullopt},
                           {7, 3, "0.0015", 0.0015},
                           {8, 1, "14", 14},
                           {12, 28, "5", 5},
                           {3, 1, "", 0},
                       });
    // The text "TRUE" alone would not tell a boolean from a string; the type does, and it is why
    // this cell has the number 1.
    EXPECT_EQ(sheet.cell(6, 3).type, CellValue::Type::Boolean);
    EXPECT_EQ(sheet.cell(6, 4).type, CellValue::Type::Error);
}

TEST(SheetReader, ReadsTheSameRowsFromACsvFile)
{
    const SheetData sheet = SheetData::read(kFixtures + "hours.csv");
    EXPECT_EQ(sheet.rowCount(), 8);
    // Without cell types TRUE is mere text and has no number, and numbers keep their spelling:
    // "14.0" stays so but counts as 14. Quoted fields may hold a comma, doubled quotes or a line
    // break. Row 9 lies past the 8 rows and reads as an empty cell, not as an error.
    expectCells(sheet, {
                           {1, 1, "Hours for weeks 1 to 6", std::nullopt},
                           {2, 1, "", 0},
                           {3, 2, "", 0},
                           {4, 3, "1M", std::nullopt},
                           {5, 1, "12", 12},
                           {5, 2, QString::fromUtf8("Botha, J\u00e9"), std::nullopt},
                           {5, 3, "8", 8},
                           {5, 4, "7.5", 7.5},
                           {5, 5, "", 0},
                           {5, 6, "7.25", 7.25},
                           {5, 7, " 4 ", 4},
                           {6, 2, "Say \"hi\"", std::nullopt},
                           {6, 3, "TRUE", std::nullopt},
                           {6, 4, "#N/A", std::nullopt},
                           {7, 1, "12.5", 12.5},
                           {7, 2, "Line\r\ntwo", std::nullopt},
                           {7, 3, "1.5E-3", 0.0015},
                           {8, 1, "14.0", 14},
                           {9, 1, "", 0},
                       });
}

TEST(SheetReader, UnreadableFilesAreNamed)
{
    QTemporaryDir work;
    const QString xls = work.filePath("hours.xls");
    putBytes(xls, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0'));
    const QString notZip = work.filePath("hours.xlsx");
    // Starts like a zip archive but holds none, so a check of the first bytes alone would not be
    // enough.
    putBytes(notZip, QByteArray("PK\x03\x04", 4) + "garbage");
    const QString noWorkbook = work.filePath("empty.xlsx");
    // A good workbook is copied and one part deleted with the zip program, so the archive still
    // opens but its contents are incomplete.
    putBytes(noWorkbook, fileBytes(kFixtures + "hours.xlsx"));
    QProcess::execute("zip", {"-q", "-d", noWorkbook, "xl/workbook.xml"});
    const QString missing = work.filePath("gone.csv");
    const std::pair<QString, QString> cases[] = {
        {xls, "The file \"" + xls +
                  "\" is an Excel 97-2003 workbook (.xls), which cannot be read; save it as an .xlsx "
                  "workbook or a "
                  ".csv file."},
        {notZip, "The workbook \"" + notZip + "\" cannot be read: it is not an .xlsx file."},
        {noWorkbook, "The workbook \"" + noWorkbook + "\" is damaged (xl/workbook.xml)."},
        {missing, "The file \"" + missing + "\" cannot be read: No such file or directory"},
    };
    for (const auto& [path, expected] : cases) {
        try {
            SheetData::read(path);
            // Reached only if the read succeeds, which would otherwise pass unnoticed.
            ADD_FAILURE() << path.toStdString();
        } catch (const workbook::WorkbookError& e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}

TEST(CellReferences, AreColumnLettersThenRowDigits)
{
    // Positions are row first, then column. Letters count in base 26 without a zero: AB is 1 * 26
    // + 2 = 28. Lower case and dollar signs are accepted. XFD1048576 is the last cell of a sheet,
    // so one column or one row further gives no position, as do row 0, a missing part and a range.
    const std::pair<QString, std::optional<workbook::CellPosition>> cases[] = {
        {"A1", workbook::CellPosition{1, 1}},
        {"Z9", workbook::CellPosition{9, 26}},
        {"AA1", workbook::CellPosition{1, 27}},
        {"AB12", workbook::CellPosition{12, 28}},
        {"ab12", workbook::CellPosition{12, 28}},
        {"$C$5", workbook::CellPosition{5, 3}},
        {"XFD1048576", workbook::CellPosition{1048576, 16384}},
        {"XFE1", std::nullopt},
        {"A1048577", std::nullopt},
        {"A0", std::nullopt},
        {"1A", std::nullopt},
        {"A", std::nullopt},
        {"", std::nullopt},
        {"A1:B2", std::nullopt},
    };
    for (const auto& [reference, position] : cases)
        EXPECT_EQ(workbook::parseCellReference(reference), position) << reference.toStdString();
    // The way back from number to letters, with the steps from one letter to two (26, 27) and the
    // last column; 44 is 1 * 26 + 18, AR.
    for (const auto& [column, name] : {std::pair{1, "A"}, {26, "Z"}, {27, "AA"}, {44, "AR"}, {16384, "XFD"}})
        EXPECT_EQ(workbook::columnName(column), name);
}

} // namespace
