/*
 * Checks the .xlsx writer by reading its files back and by looking at the raw XML. A writer is
 * given a path, needs a sheet before any cell, and puts the workbook in place only on save().
 * SheetData confirms values and types, while unzipPart shows widths, merges, styles and formulas
 * that the reader does not return. Bad input raises a WorkbookError, whose text is compared.
 */
#include <functional>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/workbook/sheet_reader.h"
#include "platform/workbook/workbook_writer.h"
#include "workbook_test_support.h"

using workbook::CellStyle;
using workbook::CellValue;
using workbook::WorkbookWriter;

namespace {

// The fields are number format, fill colour and border; empty braces leave the first two unset.
const CellStyle kBox{{}, {}, true};
const CellStyle kGreyBox{{}, 0xC0C0C0, true};

// Runs one step and returns the message of the error it must raise. If nothing is thrown the test
// fails and the empty result matches no expected message; other exceptions pass through.
QString failure(const std::function<void()>& step)
{
    try {
        step();
    } catch (const workbook::WorkbookError& e) {
        return e.message();
    }
    ADD_FAILURE() << "no error";
    return {};
}

class WorkbookWriterTest : public ::testing::Test
{
  protected:
    // Declared before `path`, whose initializer uses it. The folder and all files in it go when
    // the test ends.
    QTemporaryDir work;
    QString path = work.filePath("Paysheet History.xlsx");
};

// What the history export writes: typed values, replaced cells, widths, a second sheet.
TEST_F(WorkbookWriterTest, ReadsBackCellForCell)
{
    {
        // The inner block ends the writer's life before the file is read back.
        WorkbookWriter w(path);
        w.addSheet("Paysheet History");
        w.setText(1, 1, "Payroll:");
        w.setText(1, 2, "Plaas & Seun <Bpk>");
        w.setText(2, 3, QString::fromUtf8("Naam \u00eb \"quoted\""));
        w.setNumber(3, 1, 202403);
        // The format changes only how the number is shown; the value read back below is still
        // 1234.5678.
        w.setNumber(3, 6, 1234.5678, {"#,##0.0000", {}, false});
        w.setNumber(3, 56, 7.123456);
        // Strings of digits must stay text: as numbers this would lose its decimals and the next
        // one its leading zeros.
        w.setText(3, 57, "12.00");
        w.setText(3, 69, "0012345678901");
        w.setDate(3, 72, QDate(2024, 3, 31));
        // An invalid date is not refused but written as the number 0.
        w.setDate(3, 73, QDate());
        w.setDate(3, 79, QDate(2020, 1, 1));
        w.setDate(3, 79, QDate(2024, 2, 29)); // a later write wins
        w.setColumnWidth(1, 2, 10);
        w.setColumnWidth(4, 68, 20);
        w.addSheet("Second");
        w.setText(1, 1, "not read");
        w.save();
    }
    const workbook::SheetData sheet = workbook::SheetData::readXlsx(path);
    EXPECT_EQ(sheet.sheetName(), "Paysheet History");
    EXPECT_EQ(sheet.rowCount(), 3);
    // Set by the last cell written, in column 79; the second sheet has no part in it.
    EXPECT_EQ(sheet.columnCount(), 79);
    const struct
    {
        int row, column;
        CellValue::Type type;
        QString text;
    } cells[] = {
        {1, 1, CellValue::Type::Text, "Payroll:"},
        {1, 2, CellValue::Type::Text, "Plaas & Seun <Bpk>"},
        {2, 3, CellValue::Type::Text, QString::fromUtf8("Naam \u00eb \"quoted\"")},
        {3, 1, CellValue::Type::Number, "202403"},
        {3, 6, CellValue::Type::Number, "1234.5678"},
        {3, 56, CellValue::Type::Number, "7.123456"},
        {3, 57, CellValue::Type::Text, "12.00"},
        {3, 69, CellValue::Type::Text, "0012345678901"},
        {3, 72, CellValue::Type::Number, "45382"},
        {3, 73, CellValue::Type::Number, "0"},
        {3, 79, CellValue::Type::Number, "45351"},
        {3, 2, CellValue::Type::Empty, ""},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        EXPECT_EQ(sheet.cell(c.row, c.column).type, c.type);
        EXPECT_EQ(sheet.text(c.row, c.column), c.text);
    }
    // Widths are stored with 0.7109375 added, so 10 becomes 10.7109375, and a range of columns
    // takes a single entry.
    const QByteArray xml = unzipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains(R"(<col min="1" max="2" width="10.7109375" customWidth="1"/>)"))
        << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<col min="4" max="68" width="20.7109375" customWidth="1"/>)"))
        << xml.constData();
}

// The ETI query sheet: merged and boxed ranges, a grey fill, a formula, dates by format.
TEST_F(WorkbookWriterTest, FormattingAndFormulasReachTheFile)
{
    {
        WorkbookWriter w(path);
        w.addSheet("ETI DATA QUERY SHEET");
        w.mergeCells(1, 1, 1, 14, "ETI DATA QUERY SHEET", kBox);
        w.mergeCells(2, 1, 2, 2, "Employer Name", kGreyBox);
        // A range of one cell is written as a plain styled cell. A merge entry for it must not
        // appear, as checked below.
        w.mergeCells(5, 3, 5, 3, "Yes", kBox);
        for (int c = 1; c <= 15; ++c)
            w.setBlank(9, c, kGreyBox);
        w.setDate(10, 4, QDate(2024, 3, 1), {"yyyy/mm/dd", {}, true});
        // The leading equals sign belongs to the caller's notation; the file holds the formula
        // without it.
        w.setFormula(10, 9, "=Text(8001015009087,0)", kBox);
        w.setNumber(10, 14, 750, {"0.00", {}, true});
        w.setFormula(12, 14, "=Sum(N10:N11)", kBox);
        w.save();
    }
    const QByteArray sheet = unzipPart(path, "xl/worksheets/sheet1.xml");
    // Styles are numbered in order of first use, so kBox is 1 and kGreyBox 2. C5 points at shared
    // string 2, the third text written after the title and "Employer Name". O9 has a style but no
    // value.
    for (const char* fragment : {R"(<mergeCell ref="A1:N1"/>)", R"(<mergeCell ref="A2:B2"/>)",
                                 R"(<c r="C5" s="1" t="s"><v>2</v></c>)", R"(<f>Text(8001015009087,0)</f>)",
                                 R"(<f>Sum(N10:N11)</f>)", R"(<c r="O9" s="2"/>)"})
        EXPECT_TRUE(sheet.contains(fragment)) << fragment << "\n" << sheet.constData();
    EXPECT_FALSE(sheet.contains(R"(<mergeCell ref="C5)"));
    const QByteArray styles = unzipPart(path, "xl/styles.xml");
    // The colour gains FF in front for full opacity. Custom number formats start at id 164, again
    // in order of first use: the date format, then "0.00".
    for (const char* fragment : {R"(<patternFill patternType="solid"><fgColor rgb="FFC0C0C0"/>)",
                                 R"(<left style="thin"><color auto="1"/></left>)",
                                 R"(<numFmt numFmtId="164" formatCode="yyyy/mm/dd"/>)",
                                 R"(<numFmt numFmtId="165" formatCode="0.00"/>)"})
        EXPECT_TRUE(styles.contains(fragment)) << fragment << "\n" << styles.constData();
    const workbook::SheetData read = workbook::SheetData::readXlsx(path);
    EXPECT_EQ(read.text(1, 1), "ETI DATA QUERY SHEET");
    EXPECT_EQ(read.text(2, 1), "Employer Name");
    EXPECT_EQ(read.number(10, 4), 45352.0);
    EXPECT_EQ(read.number(10, 14), 750.0);
}

TEST_F(WorkbookWriterTest, SavesWholeOrNothing)
{
    putBytes(path, "the previous workbook");
    {
        WorkbookWriter w(path);
        w.addSheet("Sheet");
        w.setText(1, 1, "new");
        EXPECT_EQ(fileBytes(path), "the previous workbook");
    } // dropped without saving
    EXPECT_EQ(fileBytes(path), "the previous workbook");
    // Hidden files are listed too, so a temporary file left behind by the dropped writer would
    // show up.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Paysheet History.xlsx"});

    WorkbookWriter w(path);
    w.addSheet("Sheet");
    w.setText(1, 1, "new");
    // Only now does the new workbook take the place of the old one.
    w.save();
    EXPECT_EQ(workbook::SheetData::readXlsx(path).text(1, 1), "new");
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Paysheet History.xlsx"});
}

TEST_F(WorkbookWriterTest, RefusesWhatAWorkbookCannotHold)
{
    const QString missing = work.filePath("no such folder/book.xlsx");
    // The constructor itself must fail, before any work goes into a workbook that has nowhere to
    // go.
    EXPECT_TRUE(failure([&] {
                    WorkbookWriter w(missing);
                }).startsWith("The workbook \"" + missing + "\" cannot be written"));
    WorkbookWriter w(path);
    EXPECT_EQ(failure([&] { w.setText(1, 1, "x"); }),
              "The workbook \"" + path + "\" has no sheet to write to.");
    // The writer stays usable after a refused name: the next call adds a sheet to the same object.
    EXPECT_TRUE(failure([&] { w.addSheet("Bad/Name"); }).startsWith("\"Bad/Name\" cannot name a sheet"));
    w.addSheet("Sheet");
    // Rows and columns count from 1, and 16384 is the last column, so 0 and 16385 are the nearest
    // values outside.
    EXPECT_EQ(failure([&] { w.setNumber(0, 1, 1); }), "Row 0, column 1 lies outside the sheet.");
    EXPECT_EQ(failure([&] { w.setNumber(1, 16385, 1); }), "Row 1, column 16385 lies outside the sheet.");
    EXPECT_EQ(failure([&] { w.setDate(1, 1, QDate(1899, 12, 31)); }),
              "The date 1899-12-31 lies before 1900, which a workbook cannot hold.");
    // A cell holds at most 32,767 characters; longer text is refused rather than cut, and the
    // message names the cell.
    EXPECT_TRUE(
        failure([&] { w.setText(1, 1, QString(40000, 'x')); }).startsWith("Cell A1 of the sheet \"Sheet\""));
}

TEST(ExcelDates, CountFromTheEndOf1899WithExcelsLeapDay)
{
    // Excel counts a 29 February 1900 that never was, as day 60. So 28 February is 59 and 1 March
    // is 61, and later dates are one higher than a true count from 1 January 1900 as day 1. The
    // last day of 1899 gives -1.
    const std::pair<QDate, double> cases[] = {
        {QDate(1900, 1, 1), 1},      {QDate(1900, 2, 28), 59},    {QDate(1900, 3, 1), 61},
        {QDate(2024, 2, 29), 45351}, {QDate(2024, 3, 31), 45382}, {QDate(1899, 12, 31), -1},
    };
    for (const auto& [date, value] : cases)
        EXPECT_EQ(workbook::excelDateValue(date), value) << date.toString(Qt::ISODate).toStdString();
}

} // namespace
