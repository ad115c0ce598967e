/*
 * Checks the two workbooks made from the paysheet history, the full history and the summary of
 * earnings per employee, and the dialog that starts them. The fixture fills a temporary payroll
 * folder with table rows, runs an export on it and reads the saved .xlsx file back, so the tests
 * judge the file and not values in memory. Where the reader does not show a detail, such as column
 * widths or number formats, the XML inside the file is searched. The dialog tests click its
 * buttons and look at the messages, the progress panel and the files left behind. Failing exports
 * must leave no workbook and no open table.
 */
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QtEndian>

#include <gtest/gtest.h>

#include "golden.h"
#include "output/excel_export.h"
#include "data/main_command.h"
#include "data/screens.h"
#include "output/forms/TFormExcelExport.h"
#include "output/forms/output_screens.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/system/text_codec.h"
#include "platform/table/table.h"
#include "platform/ui/render.h"
#include "platform/workbook/sheet_reader.h"
#include "when_shown.h"

namespace {

using Row = PayrollBuilder::Row;
using workbook::CellValue;
using workbook::SheetData;

// A part of an .xlsx file, read by the unzip program.
QByteArray unzipped(const QString& path, const QString& part)
{
    // If unzip is not installed or the part does not exist, the result is empty and the searches
    // made in it fail.
    QProcess unzip;
    unzip.start("unzip", {"-p", path, part});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// The day as a spreadsheet counts it (days from 30 Dec 1899, for days after Feb 1900).
double serial(const QDate& day)
{
    // As an example, 1 January 2026 gives 46023 and 31 January 46053, the period dates expected in
    // HistoryCellsHaveTheirKinds.
    return double(QDate(1899, 12, 30).daysTo(day));
}

constexpr int Period1 = 1; // January 2026
constexpr int Period2 = 2; // February 2026

// Holds one payroll with a company name and two periods. Each test adds the history, employee and
// employment rows it needs.
class ExcelExport : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        // Comes first because the steps below use the folder and the tables that the base fixture
        // prepares.
        PayrollFolderFixture::SetUp();
        // The dialog is created without being given any data, so it has to find the tables through
        // this global pointer.
        SetFormdata(&formdata);
        MainForm()->SetStelsel("Plaas");
        ProgramFolder = dir.path();
        QFile tools(dir.filePath("Tools.ini"));
        ASSERT_TRUE(tools.open(QIODevice::WriteOnly));
        // On Unix the command true ends at once with success, so naming it as the spreadsheet
        // program keeps an export from opening a real one.
        tools.write("[Spreadsheet]\r\nProgram=true\r\n");
        // Closing writes the buffered text to disk, where the settings can then be read.
        tools.close();
        TTable firma;
        open(firma, "FIRMA.DB");
        // A record must be in edit mode before its fields are set, and Post stores the change.
        firma.Edit();
        firma.FieldByName("FirmaNaam").SetAsString("Plaas Boerdery");
        firma.Post();
        // Periods 1 and 2 are the only ones defined. A test that needs a period without dates uses
        // another number, such as 9.
        PayrollBuilder(payroll()).table(
            "PERIODES.DB", {{{"Periodenr", Period1}, {"Begindatum", QDate(2026, 1, 1)}, {"Einddatum", QDate(2026, 1, 31)}},
                            {{"Periodenr", Period2}, {"Begindatum", QDate(2026, 2, 1)}, {"Einddatum", QDate(2026, 2, 28)}}});
    }
    void TearDown() override
    {
        // Cleared before the base fixture takes its data down, so that the global does not point
        // at tables that are gone.
        SetFormdata(nullptr);
        PayrollFolderFixture::TearDown();
    }
    // These helpers add to the rows already in a table: a second call in the same test keeps the
    // rows of the first.
    void history(const QList<Row>& rows) { PayrollBuilder(payroll()).table("BSTAAT1.DB", rows); }
    void employees(const QList<Row>& rows) { PayrollBuilder(payroll()).table("AANSTEL.DB", rows); }
    void paysheets(const QList<Row>& rows) { PayrollBuilder(payroll()).table("BSTAAT.DB", rows); }
    void employments(const QList<Row>& rows) { PayrollBuilder(payroll()).table("Ontslag.db", rows); }

    // Every call exports again and reads the new file, so rows added since the last call are
    // included.
    SheetData historySheet()
    {
        output::exportPaysheetHistory(formdata, {"Plaas", "Plaas Boerdery"});
        return SheetData::readXlsx(output::paysheetHistoryPath(formdata));
    }
    // Both ends of the range are included: 1 to 2 totals periods 1 and 2, and 1 to 1 a single
    // period.
    SheetData summarySheet(int first, int last)
    {
        output::exportEarningsSummary(formdata, {"Plaas", "Plaas Boerdery"}, first, last);
        return SheetData::readXlsx(output::earningsSummaryPath(formdata));
    }
    // True as soon as one of the tables listed here is open. The tests expect false after an
    // export, whether it succeeded or failed.
    bool anyExportTableOpen() const
    {
        for (const TTable* t : {&formdata.Table6, &formdata.TableExportBS1, &formdata.TableExport2,
                                &formdata.TableExport3, &formdata.Table12, &formdata.TableOntslag})
            if (t->Active())
                return true;
        return false;
    }
};

// --- The paysheet history workbook ---

TEST_F(ExcelExport, HistoryHeadsItsSheetAndGivesRowsPeriodAfterPeriod)
{
    // Given out of order on purpose: the sheet must sort by period and then by number, giving 1/3,
    // 1/7, 2/3.
    history({{{"Periode", Period2}, {"Nommer", 3}, {"Naam", "Botha J"}},
             {{"Periode", Period1}, {"Nommer", 7}, {"Naam", "Smit P"}},
             {{"Periode", Period1}, {"Nommer", 3}, {"Naam", "Botha J"}}});
    const SheetData s = historySheet();
    EXPECT_EQ(s.sheetName(), "Paysheet History");
    EXPECT_EQ(QStringList({s.text(1, 1), s.text(1, 2), s.text(1, 3), s.text(1, 4)}),
              QStringList({"Payroll:", "Plaas", "Company Name:", "Plaas Boerdery"}));
    // A sample with the first and last title of each numbered group and the single columns. The
    // loop after it makes sure that the columns between them have a heading too.
    const struct { int column; const char* title; } titles[] = {
        {1, "Period"},       {2, "Number"},        {3, "Name"},           {6, "GrossAmount"},  {10, "Paid Out"},
        {11, "Earning1"},    {20, "Earning10"},    {21, "Deduction1"},    {31, "Tariff1"},     {41, "Quantity1"},
        {50, "Quantity10"},  {51, "TaxableAmount"}, {53, "SDLContribution"}, {55, "TaxIncentive"},
        {56, "HoursWorked"}, {57, "LeaveInc"},     {58, "LeaveBalance"},  {59, "Balance1"},    {68, "Balance10"},
        {69, "ID Number"},   {71, "Tax number"},   {74, "Equity"},        {75, "Message"},     {76, "Posbenaming"},
        {77, "PerStartDate"}, {78, "PerEndDate"},  {79, "Date Employed"}, {80, "Date Dismissed"}};
    for (const auto& t : titles)
        EXPECT_EQ(s.text(2, t.column), t.title) << t.column;
    for (int c = 1; c <= 80; ++c)
        EXPECT_EQ(s.cell(2, c).type, CellValue::Type::Text) << c;
    EXPECT_EQ(s.columnCount(), 80);
    // Two heading rows and one row for each of the three history records.
    EXPECT_EQ(s.rowCount(), 5);
    const QStringList order{s.text(3, 1) + "/" + s.text(3, 2), s.text(4, 1) + "/" + s.text(4, 2),
                            s.text(5, 1) + "/" + s.text(5, 2)};
    EXPECT_EQ(order, QStringList({"1/3", "1/7", "2/3"}));
    EXPECT_EQ(s.text(4, 3), "Smit P");

    // What a spreadsheet reads from the file itself: the sheet's name and the widths.
    const QString path = output::paysheetHistoryPath(formdata);
    EXPECT_TRUE(unzipped(path, "xl/workbook.xml").contains(R"(name="Paysheet History")"));
    const QByteArray sheet = unzipped(path, "xl/worksheets/sheet1.xml");
    // Neighbouring columns of equal width share one entry, and together the entries cover columns
    // 1 to 80 without a gap. Each width is a whole number plus 0.7109375.
    for (const char* col : {R"(<col min="1" max="2" width="10.7109375")", R"(<col min="3" max="3" width="40.7109375")",
                            R"(<col min="4" max="68" width="20.7109375")", R"(<col min="69" max="70" width="30.7109375")",
                            R"(<col min="71" max="74" width="20.7109375")", R"(<col min="75" max="75" width="100.7109375")",
                            R"(<col min="76" max="76" width="30.7109375")", R"(<col min="77" max="80" width="15.7109375")"})
        EXPECT_TRUE(sheet.contains(col)) << col;
}

TEST_F(ExcelExport, HistoryOfAnEmptyTableHoldsTheTwoHeadingRows)
{
    const SheetData s = historySheet();
    // An empty history is not an error: the file is still written and the tables are closed as
    // usual.
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.text(2, 80), "Date Dismissed");
    EXPECT_FALSE(anyExportTableOpen());
}

TEST_F(ExcelExport, HistoryCellsHaveTheirKinds)
{
    // The identity number begins with zeros, which would be lost if the cell were written as a
    // number.
    employees({{{"Nommer", 3}, {"ID nommer", "0012055800087"}, {"Belasting nr", 1234567890.0}, {"Geslag", "Male"},
                {"Posbenaming", "Driver"}}});
    paysheets({{{"Nommer", 3}}});
    // Hoev1 and UreGewerk hold the same value to show the difference between their columns: the
    // quantity is rounded to four decimals, 7.1235, and the hours stay 7.123456. The balances are
    // numbered so that each shows which field it came from.
    history({{{"Periode", Period1}, {"Nommer", 3}, {"Hoev1", 7.123456}, {"Verlofbal", 12}, {"Verlofink", 1.126},
              {"UreGewerk", 7.123456}, {"Bedr1", 100.5}, {"Bal9", 9}, {"Bal10", 10}, {"Bal1", 1}, {"Bal8", 8},
              {"Koevert_boodskap", "Happy holidays"}}});
    const SheetData s = historySheet();
    // Empty fields differ by column: an empty amount or birth date is the number 0, an empty
    // passport number gives an empty cell. The balance columns start with Bal9 and Bal10, and Bal1
    // to Bal8 follow, so Balance3 holds Bal1 and Balance10 holds Bal8.
    const struct Case { const char* what; int column; CellValue::Type type; QString text; } cases[] = {
        {"quantity as money", 41, CellValue::Type::Number, "7.1235"},
        {"hours as they are", 56, CellValue::Type::Number, "7.123456"},
        {"earning", 11, CellValue::Type::Number, "100.5"},
        {"empty amount", 12, CellValue::Type::Number, "0"},
        {"leave increment", 57, CellValue::Type::Text, "1.13"},
        {"leave balance", 58, CellValue::Type::Text, "12.00"},
        {"Balance1 from Bal9", 59, CellValue::Type::Number, "9"},
        {"Balance2 from Bal10", 60, CellValue::Type::Number, "10"},
        {"Balance3 from Bal1", 61, CellValue::Type::Number, "1"},
        {"Balance10 from Bal8", 68, CellValue::Type::Number, "8"},
        {"identity number keeps its zeros", 69, CellValue::Type::Text, "0012055800087"},
        {"empty passport: an empty text shows nothing", 70, CellValue::Type::Empty, ""},
        {"tax number", 71, CellValue::Type::Text, "1234567890"},
        {"empty birth date", 72, CellValue::Type::Number, "0"},
        {"gender", 73, CellValue::Type::Text, "Male"},
        {"message", 75, CellValue::Type::Text, "Happy holidays"},
        {"job title", 76, CellValue::Type::Text, "Driver"},
        {"period start", 77, CellValue::Type::Number, "46023"},
        {"period end", 78, CellValue::Type::Number, "46053"},
        {"no employment period", 79, CellValue::Type::Number, "0"},
        {"no dismissal", 80, CellValue::Type::Empty, ""},
    };
    for (const Case& c : cases) {
        // The kind is compared as well as the text, because the number 0 and the text "0" would
        // read the same.
        EXPECT_EQ(s.cell(3, c.column).type, c.type) << c.what;
        EXPECT_EQ(s.text(3, c.column), c.text) << c.what;
    }
    // The money columns show two decimals, the leading zeros stay a text cell in the file.
    const QByteArray sheet = unzipped(output::paysheetHistoryPath(formdata), "xl/worksheets/sheet1.xml");
    // BQ is column 69, the identity number. A text cell may refer to the shared strings or carry
    // its text inline, and both forms are accepted.
    EXPECT_TRUE(sheet.contains(R"(<c r="BQ3" t="s">)") || sheet.contains(R"(<c r="BQ3" t="inlineStr">)"))
        << sheet.mid(sheet.indexOf("BQ3") - 10, 60).constData();
    // The format limits what is displayed, not what is stored: a quantity stays 7.1235 in the cell
    // and shows as 7.12.
    EXPECT_TRUE(unzipped(output::paysheetHistoryPath(formdata), "xl/styles.xml").contains(R"(formatCode="#,##0.00")"));
}

TEST_F(ExcelExport, HistoryOfADismissedEmployeeLeavesTheEmployeeCellsEmpty)
{
    // Employee 9 has a record in the employee file but, unlike employee 3 in the test before, no
    // row in BSTAAT.DB.
    employees({{{"Nommer", 9}, {"ID nommer", "8001015009087"}, {"Posbenaming", "Driver"}}});
    employments({{{"Nommer", 9}, {"Indiensdatum", QDate(2020, 3, 1)}, {"Ontslagdatum", QDate(2026, 1, 20)}}});
    history({{{"Periode", Period1}, {"Nommer", 9}, {"Naam", "Gone K"}, {"Koevert_boodskap", "Goodbye"}}});
    const SheetData s = historySheet();
    EXPECT_EQ(s.text(3, 3), "Gone K");
    EXPECT_EQ(s.text(3, 75), "Goodbye");
    // Column 75 is left out of this list because the message comes from the history row, as the
    // name does, and is still filled.
    for (int c : {69, 70, 71, 72, 73, 74, 76})
        EXPECT_EQ(s.cell(3, c).type, CellValue::Type::Empty) << c;
    // The employment dates are taken from Ontslag.db and remain although the other employee cells
    // are empty.
    EXPECT_EQ(s.number(3, 79), serial(QDate(2020, 3, 1)));
    EXPECT_EQ(s.number(3, 80), serial(QDate(2026, 1, 20)));
}

TEST_F(ExcelExport, HistoryEmploymentDates)
{
    // The end stays invalid for someone still employed.
    struct Spell { QDate start, end; };
    // The two dates may come from different spells. Dismissed on 9 January and appointed again on
    // the 20th gives employed 20 January, dismissed 9 January. When no spell begins or ends in the
    // period, the start of the first spell is shown and the dismissal stays empty, even if that
    // spell ended years before.
    const struct Case {
        const char* what;
        int period;
        QList<Spell> spells;
        QDate employed; // invalid: the date value 0
        QDate dismissed; // invalid: an empty cell
    } cases[] = {
        {"appointed during the period", Period1, {{QDate(2026, 1, 10), {}}}, QDate(2026, 1, 10), {}},
        {"dismissed during it", Period1, {{QDate(2019, 5, 1), QDate(2026, 1, 15)}}, QDate(2019, 5, 1), QDate(2026, 1, 15)},
        {"dismissed on its last day", Period1, {{QDate(2019, 5, 1), QDate(2026, 1, 31)}}, QDate(2019, 5, 1), QDate(2026, 1, 31)},
        {"dismissed and appointed again", Period1,
         {{QDate(2019, 5, 1), QDate(2026, 1, 9)}, {QDate(2026, 1, 20), {}}}, QDate(2026, 1, 20), QDate(2026, 1, 9)},
        {"neither", Period1, {{QDate(2018, 2, 1), QDate(2019, 1, 1)}, {QDate(2019, 6, 1), {}}}, QDate(2018, 2, 1), {}},
        {"no employment period", Period1, {}, {}, {}},
        {"a period missing from the periods", 9, {{QDate(2019, 5, 1), QDate(2026, 1, 15)}}, QDate(2019, 5, 1), {}},
    };
    // All cases go into one export: each becomes an employee, numbered from 1 in the order of the
    // list.
    QList<Row> staff, spells, rows;
    int number = 1;
    for (const Case& c : cases) {
        staff << Row{{"Nommer", number}};
        for (const Spell& s : c.spells) {
            Row r{{"Nommer", number}, {"Indiensdatum", s.start}};
            // Without an end date the key is left out, so the field of the record stays empty.
            if (s.end.isValid())
                r["Ontslagdatum"] = s.end;
            spells << r;
        }
        rows << Row{{"Periode", c.period}, {"Nommer", number}};
        ++number;
    }
    employees(staff);
    employments(spells);
    history(rows);
    const SheetData s = historySheet();
    // Period 1 comes before period 9, each by number: the cases in their order.
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Makes sure that the row belongs to this case before its dates are compared.
        ASSERT_EQ(s.text(3 + i, 2), QString::number(i + 1));
        // An employee without any spell has the number 0 here and not an empty cell.
        EXPECT_EQ(s.number(3 + i, 79), c.employed.isValid() ? serial(c.employed) : 0.0) << c.what;
        if (c.dismissed.isValid()) {
            EXPECT_EQ(s.number(3 + i, 80), serial(c.dismissed)) << c.what;
        } else {
            // The case in period 9 also ends here: the spell has a dismissal date, but without
            // period dates there is nothing to place it in.
            EXPECT_EQ(s.cell(3 + i, 80).type, CellValue::Type::Empty) << c.what;
        }
    }
    // Missing from the periods: no period dates.
    EXPECT_EQ(s.cell(3 + 6, 77).type, CellValue::Type::Empty);
    // Not in the employee file: neither date.
    history({{{"Periode", Period2}, {"Nommer", 40}}});
    const SheetData t = historySheet();
    // Period 2 sorts after the six rows of period 1 and before period 9, so the new row takes
    // sheet row 9 and pushes the old one down.
    ASSERT_EQ(t.text(9, 2), "40");
    // Differs from a known employee without spells, whose cell in this column holds the number 0.
    EXPECT_EQ(t.cell(9, 79).type, CellValue::Type::Empty);
    EXPECT_EQ(t.cell(9, 80).type, CellValue::Type::Empty);
}

TEST_F(ExcelExport, AnExportFailingHalfwayWritesNoWorkbookAndClosesTheTables)
{
    // Both rows are marked as paid because the summary, exported further down with the same data,
    // leaves out the others.
    history({{{"Betaal", "Betaal"}, {"Periode", Period1}, {"Nommer", 3}, {"Naam", "Botha J"}},
             {{"Betaal", "Betaal"}, {"Periode", Period1}, {"Nommer", 4}, {"Naam", "Smit P"}}});
    output::ExportProgress progress;
    // Throws at the second position, when the export has already begun its work, to show that a
    // half-made workbook is not saved.
    progress.step = [](int position, const QString&) {
        if (position == 2)
            throw std::runtime_error("Disk full");
    };
    // The exception must reach the caller; the dialog depends on that to show a message.
    EXPECT_THROW(output::exportPaysheetHistory(formdata, {}, progress), std::runtime_error);
    EXPECT_FALSE(QFile::exists(output::paysheetHistoryPath(formdata)));
    EXPECT_FALSE(anyExportTableOpen());

    EXPECT_THROW(output::exportEarningsSummary(formdata, {}, 1, 1, progress), std::runtime_error);
    EXPECT_FALSE(QFile::exists(output::earningsSummaryPath(formdata)));
    EXPECT_FALSE(formdata.TableExportBS1.Active());
}

// --- The summary of earnings ---

TEST_F(ExcelExport, SummaryTotalsTheRangePerEmployee)
{
    // Employee 7 has two paid rows within periods 1 to 2 and one in period 3, which must not be
    // counted. Employee 5 is not paid and must not appear. Employee 3 is entered after 7 but has
    // to come first.
    history({{{"Betaal", "Betaal"}, {"Periode", 1}, {"Nommer", 7}, {"Naam", "Smit P"}, {"Bedr1", 100.0},
              {"Bedr2", 20.25}, {"Hoev1", 1.5}, {"Hoev2", 2}, {"Hoev3", 0.25}, {"Hoev4", 100}, {"UreGewerk", 8}},
             {{"Betaal", "Betaal"}, {"Periode", 2}, {"Nommer", 7}, {"Naam", "Smit P"}, {"Bedr1", 150.5}, {"Hoev1", 1.123456}},
             {{"Betaal", "Betaal"}, {"Periode", 1}, {"Nommer", 3}, {"Naam", "Botha J"}, {"Bedr10", 5}},
             {{"Betaal", "Betaal nie"}, {"Periode", 1}, {"Nommer", 5}, {"Naam", "Nie Betaal"}, {"Bedr1", 9}},
             {{"Betaal", "Betaal"}, {"Periode", 3}, {"Nommer", 7}, {"Naam", "Smit P"}, {"Bedr1", 1000}}});
    SheetData s = summarySheet(1, 2);
    EXPECT_EQ(s.sheetName(), "Summary of Earnings");
    EXPECT_EQ(QStringList({s.text(1, 1), s.text(1, 2), s.text(1, 3), s.text(1, 4), s.text(1, 5)}),
              QStringList({"Payroll:", "Plaas", "Company Name:", "Plaas Boerdery", "Periodno from : 1 to : 2"}));
    const QStringList titles{"Number", "Name", "Earning1", "Earning10", "Quantity1", "Quantity10", "HrsWorked",
                             "PayslipHrs", "Gross"};
    EXPECT_EQ(QStringList({s.text(2, 1), s.text(2, 2), s.text(2, 3), s.text(2, 12), s.text(2, 13), s.text(2, 22),
                           s.text(2, 23), s.text(2, 24), s.text(2, 25)}),
              titles);
    // Two heading rows and two employees, however many history rows each of them has.
    EXPECT_EQ(s.rowCount(), 4);
    EXPECT_EQ(QStringList({s.text(3, 1), s.text(3, 2), s.text(4, 1), s.text(4, 2)}),
              QStringList({"3", "Botha J", "7", "Smit P"}));
    // 100 from period 1 and 150.5 from period 2; the 1000 of period 3 is outside the range.
    EXPECT_EQ(s.text(4, 3), "250.5");
    EXPECT_EQ(s.text(4, 4), "20.25");
    EXPECT_EQ(s.text(4, 13), "2.6235"); // 1.5 + 1.1235
    EXPECT_EQ(s.text(4, 16), "100");
    EXPECT_EQ(s.text(4, 23), "8");
    // 2.6235 + 2 + 0.25 = 4.8735. The fourth quantity is 100, so counting it by mistake would show
    // at once.
    EXPECT_EQ(s.text(4, 24), "4.8735"); // quantities 1 to 3
    // 250.5 + 20.25 = 270.75. For employee 3 the single amount is in the tenth earning, which
    // proves that the sum reaches the last column.
    EXPECT_EQ(s.text(4, 25), "270.75"); // every earning
    EXPECT_EQ(s.text(3, 25), "5");
    const QByteArray sheet = unzipped(output::earningsSummaryPath(formdata), "xl/worksheets/sheet1.xml");
    for (const char* col : {R"(<col min="1" max="1" width="10.7109375")", R"(<col min="2" max="2" width="50.7109375")",
                            R"(<col min="3" max="25" width="10.7109375")"})
        EXPECT_TRUE(sheet.contains(col)) << col;

    // Row 4 is still employee 7, since both employees have a paid row in period 1.
    s = summarySheet(1, 1);
    EXPECT_EQ(s.text(4, 3), "100");
    EXPECT_EQ(s.text(1, 5), "Periodno from : 1 to : 1");

    // A range whose first period is after its last selects nothing: the file has its headings, and
    // no error is raised.
    s = summarySheet(2, 1);
    EXPECT_EQ(s.rowCount(), 2);
    EXPECT_FALSE(formdata.TableExportBS1.Active());
}

TEST_F(ExcelExport, SummaryKeepsAnEmployeeWhoseLastNameIsEmpty)
{
    // The later row of employee 2 has an empty name, yet both rows count, 10 + 5 = 15, and the
    // name from the first is kept. Employee 4 has no name in any row and is still listed.
    history({{{"Betaal", "Betaal"}, {"Periode", 1}, {"Nommer", 2}, {"Naam", "Botha J"}, {"Bedr1", 10}},
             {{"Betaal", "Betaal"}, {"Periode", 2}, {"Nommer", 2}, {"Naam", ""}, {"Bedr1", 5}},
             {{"Betaal", "Betaal"}, {"Periode", 1}, {"Nommer", 4}, {"Bedr1", 7}}});
    const SheetData s = summarySheet(1, 2);
    EXPECT_EQ(s.rowCount(), 4);
    EXPECT_EQ(QStringList({s.text(3, 1), s.text(3, 2), s.text(3, 3)}), QStringList({"2", "Botha J", "15"}));
    EXPECT_EQ(QStringList({s.text(4, 1), s.text(4, 2), s.text(4, 3)}), QStringList({"4", "", "7"}));
}

// tests/fixtures/pay_summary/<case>: "history.csv", the history rows (a header of field names, then
// one line per row, ";" between values), and "range.txt" with the first and last period. Out
// comes "PaySummary.dat".
const bool paySummaryCases = golden::registerCases("pay_summary", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    QTemporaryDir dir;
    const QString payroll = dir.filePath("Plaas");
    // The folder gets its tables from the template first; the builder below then adds rows to one
    // of them.
    test_templates::copyInto(payroll);
    // Blank lines are skipped, so a line break at the end of the file does not produce an extra
    // record.
    const QStringList lines = QString::fromUtf8(in.at("history.csv")).split('\n', Qt::SkipEmptyParts);
    const QStringList fields = lines.first().trimmed().split(';');
    QList<Row> rows;
    for (const QString& line : lines.mid(1)) {
        const QStringList values = line.trimmed().split(';');
        Row r;
        // An empty value leaves its field unset instead of storing an empty text. A line with
        // fewer values than the header is allowed: value gives an empty string for what is
        // missing, so values[i] is not read past its end.
        for (int i = 0; i < fields.size(); ++i)
            if (!values.value(i).isEmpty())
                r[fields[i]] = values[i];
        rows << r;
    }
    PayrollBuilder(payroll).table("BSTAAT1.DB", rows);
    // The two numbers are separated by one space; the line break after the second is trimmed away.
    const QStringList range = QString::fromUtf8(in.at("range.txt")).split(' ');
    {
        // The tables are closed and the data object is gone before the result file is read.
        TFormdata d;
        d.setDatabaseName(payroll);
        output::exportEarningsSummary(d, {}, range.value(0).toInt(), range.value(1).trimmed().toInt());
        d.closeAll();
    }
    QFile f(QDir(payroll).filePath("PaySummary.dat"));
    f.open(QIODevice::ReadOnly);
    return golden::Files{{"PaySummary.dat", f.readAll()}};
});

// --- The dialog ---

class ExcelExportForm : public ExcelExport
{
  protected:
    void TearDown() override
    {
        // The form works on the tables of the fixture, so it is destroyed before they are.
        form.reset();
        ExcelExport::TearDown();
    }
    // The reference stays valid until make is called again or the test ends, because the fixture
    // owns the form.
    TFormExcelExport& make()
    {
        form = std::make_unique<TFormExcelExport>();
        form->show();
        // Lets Qt deliver the events that showing the form has queued, before a test looks at it.
        QCoreApplication::processEvents();
        return *form;
    }
    std::unique_ptr<TFormExcelExport> form;
};

TEST_F(ExcelExportForm, OpensWithItsButtonsAndKeepsTheHeadingTexts)
{
    TFormExcelExport& f = make();
    EXPECT_EQ(f.windowTitle(), "Export To Excel");
    EXPECT_EQ(f.size(), QSize(632, 142));
    EXPECT_EQ(f.Button1->text(), "Export Paysheet HIstory");
    EXPECT_EQ(f.Button3->text(), "Summary of Earnings");
    EXPECT_FALSE(f.Panel1->isVisible());
    // The name was stored in FIRMA.DB by SetUp. The form keeps it for the headings, and the table
    // checked below is closed again.
    EXPECT_EQ(f.ExportCompanyName, "Plaas Boerdery");
    EXPECT_EQ(f.ExportPayrollName, "Plaas");
    EXPECT_FALSE(formdata.Tablemagt.Active());
    renderToPng(f, "TFormExcelExport.png");
    // The panel as an export shows it, for a look.
    f.Panel1->show();
    f.Label1->setText("Exporting..");
    f.ProgressBar1->setRange(1, 10);
    f.ProgressBar1->setValue(4);
    renderToPng(f, "TFormExcelExport_busy.png");
    // Hidden before the click, so a panel still visible afterwards would have been left by the
    // export.
    f.Panel1->hide();

    // Added after the form was opened, which shows that the history is read at the click.
    history({{{"Periode", Period1}, {"Nommer", 3}, {"Naam", "Botha J"}}});
    f.Button1->click();
    EXPECT_FALSE(f.Panel1->isVisible());
    const SheetData s = SheetData::readXlsx(output::paysheetHistoryPath(formdata));
    // The company name that the form kept has reached the heading of the workbook.
    EXPECT_EQ(s.text(1, 4), "Plaas Boerdery");
    EXPECT_EQ(s.text(3, 3), "Botha J");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(anyExportTableOpen());
}

TEST_F(ExcelExportForm, TheMainWindowCommandShowsTheDialog)
{
    ScreenRegistry registry;
    output::registerScreens(registry);
    const Screen* screen = registry.find(MainCommand::ExportToExcel);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(bool(screen->form));
    // The screen is shown directly, with no preparation step registered for it.
    EXPECT_FALSE(bool(screen->prepare));
    QString title;
    // Registered before the screen is shown: the callback is what closes the dialog once it
    // appears. The title is copied out because the form may no longer exist when it is compared.
    whenShown<TFormExcelExport>([&](TFormExcelExport& f) {
        title = f.windowTitle();
        f.close();
    });
    screen->form(nullptr);
    EXPECT_EQ(title, "Export To Excel");
}

TEST_F(ExcelExportForm, AFailingExportShowsItsMessageAndSavesNothing)
{
    TFormExcelExport& f = make();
    history({{{"Periode", Period1}, {"Nommer", 3}}});
    // Removed after the form has opened, so the failure falls within the export and not in the
    // opening of the dialog.
    ASSERT_TRUE(QFile::remove(QDir(payroll()).filePath("Ontslag.db")));
    f.Button1->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first().kind, Dialogs::Kind::Error);
    // The message has to name the table that could not be opened; upper and lower case are not
    // distinguished.
    EXPECT_TRUE(dialogs.messages().first().text.contains("Ontslag", Qt::CaseInsensitive))
        << dialogs.messages().first().text.toStdString();
    // The panel is shown during the work and must be hidden on failure too, or the dialog would go
    // on looking busy.
    EXPECT_FALSE(f.Panel1->isVisible());
    EXPECT_FALSE(QFile::exists(output::paysheetHistoryPath(formdata)));
    EXPECT_FALSE(anyExportTableOpen());
}

TEST_F(ExcelExportForm, SummaryAsksForTheTwoPeriods)
{
    history({{{"Betaal", "Betaal"}, {"Periode", 1}, {"Nommer", 3}, {"Naam", "Botha J"}, {"Bedr1", 100}}});
    TFormExcelExport& f = make();
    // An answer without a value stands for a cancelled input box. A cancelled box and a text that
    // is not a number lead to the same message.
    const struct { const char* what; std::optional<QString> from, to; } refused[] = {
        {"a letter", "a", "2"}, {"the first cancelled", std::nullopt, "2"}, {"the second cancelled", "1", std::nullopt}};
    for (const auto& c : refused) {
        // Both answers are queued before the click because the boxes are answered while the click
        // is being handled.
        dialogs.expectInput("From Period Number?", c.from).expectInput("To Period Number?", c.to);
        f.Button3->click();
        ASSERT_FALSE(dialogs.messages().isEmpty()) << c.what;
        EXPECT_EQ(dialogs.messages().last().text, "Invald period numbers") << c.what;
        EXPECT_EQ(dialogs.messages().last().kind, Dialogs::Kind::Information) << c.what;
        EXPECT_FALSE(QFile::exists(output::earningsSummaryPath(formdata))) << c.what;
    }
    dialogs.expectInput("From Period Number?", "1").expectInput("To Period Number?", "1");
    // The input boxes are counted among the messages as well, so the check after the click
    // compares with the count before it.
    const int shownBefore = int(dialogs.messages().size());
    f.Button3->click();
    EXPECT_EQ(int(dialogs.messages().size()), shownBefore + 2); // the two boxes, no message
    const SheetData s = SheetData::readXlsx(output::earningsSummaryPath(formdata));
    EXPECT_EQ(s.text(3, 2), "Botha J");
    EXPECT_EQ(s.text(3, 3), "100");
    EXPECT_FALSE(f.Panel1->isVisible());
}

} // namespace
