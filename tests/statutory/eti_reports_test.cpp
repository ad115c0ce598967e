/*
 * Checks the ETI month report and what is made from it: notes, period label, printed page, CSV
 * files and query workbook. Each test fills a temporary payroll from ReportData, usually changed
 * by a row or two, and opens it through the fixture's build. Calling buildMonthReport then fills
 * ETIReport1.db, which the printed report, the report CSV and the workbook read, so it must run
 * before them. The month lists need no such step. A fixed clock keeps the print time and the
 * fallback year steady.
 */
#include <optional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "../platform/workbook/workbook_test_support.h"
#include "eti_fixture.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/workbook/sheet_reader.h"
#include "platform/workbook/workbook_writer.h"
#include "statutory/eti_reports.h"
#include "test_dialogs.h"
#include "test_files.h"

namespace {

using namespace statutory::eti;
using Rows = EtiPayroll::Rows;

// Builds one month row. An invalid start date leaves StartDate out of the row altogether, so the
// field stays null instead of holding a made-up date.
PayrollBuilder::Row monthRow(int no, int month, double gross, double eti, double hours, const QDate& start = {},
                             double fullHours = 0)
{
    PayrollBuilder::Row r{{"No", no}, {"Month", month}, {"Gross", gross}, {"ETI", eti}, {"Hrs", hours},
                          {"FullHrs", fullHours}};
    if (start.isValid())
        r.insert("StartDate", start);
    return r;
}

// Five employees with month rows of April (and one of May); the summary places April in 2023.
struct ReportData
{
    // The gaps are deliberate: only Adams has a tax number, Els has no birth date, and Cele and
    // Dube have no ID number. They show how null fields come out in each kind of output.
    Rows employees = {
        {{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"ID nommer", "9001015800085"},
         {"Geboortedatum", QDate(1990, 1, 1)}, {"Belasting nr", 1234567890.0}},
        {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"ID nommer", "0203045800081"},
         {"Geboortedatum", QDate(2002, 3, 4)}},
        {{"Nommer", 3}, {"Van & voorletters", "Cele C"}},
        {{"Nommer", 4}, {"Van & voorletters", "Dube D"}},
        {{"Nommer", 5}, {"Van & voorletters", "Els E"}, {"ID nommer", "9805055800080"}},
    };
    // ETI above zero, zero and below zero are all present in April. The 312.5 of employee 5 brings
    // a fraction into the totals and makes the decimal sign matter.
    Rows months = {
        monthRow(1, 4, 3000, 850, 200, QDate(2022, 6, 1)),
        monthRow(1, 5, 3000, 900, 200, QDate(2022, 6, 1)),
        monthRow(2, 4, 1500, 500, 0, QDate(2023, 1, 1)),
        monthRow(3, 4, 4000, 0, 160),
        monthRow(4, 4, 2000, -100, 160),
        monthRow(5, 4, 1800, 312.5, 160, QDate(2021, 2, 1), 1),
    };
    // Period 12 is added by hand as a February with 29 days, so the month's last day has to come
    // from the right year.
    Rows periods = monthlyPeriods(2023, 3) +
                   Rows{{{"Periodenr", 12}, {"Begindatum", QDate(2024, 2, 1)}, {"Einddatum", QDate(2024, 2, 29)}}};
    // Nommer is the month number here, not an employee. May points to last period 9, which the
    // periods above do not hold, so its year cannot be found that way.
    Rows summary = {{{"Nommer", 2}, {"Maand", "February"}, {"BPer", 12}, {"EPer", 12}},
                    {{"Nommer", 4}, {"Maand", "April"}, {"BPer", 2}, {"EPer", 2}},
                    {{"Nommer", 5}, {"Maand", "May"}, {"BPer", 3}, {"EPer", 9}}};
    // Botha's name is written with a comma here, unlike in the employee table, which shows that
    // the month lists take the paysheet's name. Employees 3 and 4 are left out on purpose.
    Rows paysheets = {{{"Nommer", 1}, {"Naam", "Adams A"}, {"Betaal", "Betaal"}},
                      {{"Nommer", 2}, {"Naam", "Botha, B"}},
                      {{"Nommer", 5}, {"Naam", "Els E"}, {"Betaal", "Betaal"}}};
};

class EtiReports : public ::testing::Test
{
  protected:
    // Writes the table files first, then opens the payroll on them. The three tables are opened
    // here because the functions under test are called without a form that would do it. Call it
    // once, before using fd() or file().
    void build(const ReportData& data = {})
    {
        folder = dir.filePath("pay");
        PayrollBuilder(folder)
            .table("FIRMA.DB", {{{"FirmaNaam", "Plaas Boerdery"}, {"LBSnommer", 7123456789.0}}})
            .table("AANSTEL.DB", data.employees)
            .table("Ontslag.db")
            .table("PERIODES.DB", data.periods)
            .table("TRSAKSIE.DB")
            .table("BSTAAT1.DB")
            .table("BSTAAT.DB", data.paysheets)
            .table("REKENING.DB")
            .table("ETI_split.db")
            .table("ETIReport.db", data.months)
            .table("ETIReport1.db")
            .table("ETImaand.db", data.summary);
        payroll.emplace(folder, EtiPayroll::Data{}, false);
        for (TTable* t : {&fd().Table_etirep1, &fd().Table16, &fd().Table_ETI})
            t->Open();
    }
    // Valid only after build(), since payroll is empty until then.
    TFormdata& fd() { return payroll->fd; }
    QString file(const QString& name) const { return QDir(folder).filePath(name); }

    // Every report row, field by field, as the grid shows them.
    QList<QStringList> reportRows()
    {
        QList<QStringList> out;
        TTable& t = fd().Table_etirep1;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList row;
            for (const char* f : {"No", "Name", "IDNumber", "StartDate", "BirthDate", "Month", "Gross", "ETI",
                                  "HrsWorked", "FullHours", "Taxnumber"})
                row << (t.FieldByName(f).IsNull() ? QString("-") : t.FieldByName(f).AsVariant().toString());
            out << row;
        }
        return out;
    }

    // Noon on this day is what the printed report shows as its print time, and 2026 is the year a
    // label falls back to.
    sys::FixedClock clock{QDate(2026, 1, 14)};
    QTemporaryDir dir;
    QString folder;
    std::optional<EtiPayroll> payroll;
};

TEST_F(EtiReports, TheMonthReportHasARowPerEmployeeWithEtiAndNotesOnLowPay)
{
    build();
    // Adams: 3000 / 200 x 160 = 2400, no note. Botha: no hours, a note. Cele nothing, Dube a
    // negative total: no rows. Els left in April (Dismissed 1) and earned 1800 per 160 hours.
    const QStringList notes = buildMonthReport(fd(), 4);
    // Els is noted because 1800 for 160 hours is under 2000. Dube's 2000 for 160 hours gives no
    // note and, with negative ETI, no row.
    EXPECT_EQ(notes, (QStringList{"Botha B gross is less than R2000", "Els E gross is less than R2000"}));
    const QList<QStringList> expected = {
        {"1", "Adams A", "9001015800085", "2022-06-01", "1990-01-01", "4", "3000", "850", "200", "0", "1234567890"},
        {"2", "Botha B", "0203045800081", "2023-01-01", "2002-03-04", "4", "1500", "500", "0", "0", "-"},
        {"5", "Els E", "9805055800080", "2021-02-01", "-", "4", "1800", "312.5", "160", "1", "-"},
    };
    EXPECT_EQ(reportRows(), expected);

    // Built again for the same month: the notes come again, the rows once.
    EXPECT_EQ(buildMonthReport(fd(), 4).size(), 2);
    EXPECT_EQ(reportRows(), expected);

    // Building another month replaces the rows: April's three give way to the single May row of
    // Adams.
    EXPECT_EQ(buildMonthReport(fd(), 5), QStringList{});
    EXPECT_EQ(reportRows().size(), 1);
    EXPECT_EQ(reportRows().first().at(7), "900");

    // No month chosen counts as month 0: an empty report.
    EXPECT_EQ(buildMonthReport(fd(), 0), QStringList{});
    EXPECT_EQ(reportRows(), QList<QStringList>{});
}

TEST_F(EtiReports, ThePeriodLabelTakesTheYearOfTheMonthsLastPeriod)
{
    build();
    const struct
    {
        int month;
        const char* label;
    } cases[] = {
        {4, "APRIL 2023"},      // EPer 2 ends 30 April 2023
        {5, "MAY 2026"},        // its period 9 is missing: today's year
        {7, "JULY 2026"},       // no summary row
        {0, "not select 2026"}, // no month
        {13, "not select 2026"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(periodLabel(fd(), c.month), c.label) << c.month;
}

TEST_F(EtiReports, ThePrintedReportListsTheRowsUnderItsHeadsWithTheTotal)
{
    build();
    buildMonthReport(fd(), 4);
    const rpt::Document doc = FR_ETIRep(fd(), periodLabel(fd(), 4));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page.landscape());
    EXPECT_EQ(doc.page.width, 297);
    // The heads as printed, wherever their lines break.
    const auto heads = [](const QStringList& texts, int from, int to) {
        return texts.mid(from, to - from).join("").remove(' ');
    };
    const QString allHeads = "NumberNameIDNumberDateinServiceDOBGrossETIHrsWorkedDismissedTaxNumber";
    const QStringList texts = doc.texts(0);
    // The first "1" is the number cell of the first data row, so everything between the title and
    // it belongs to the heads. The assertion stops the test if it is not found, as indexOf then
    // gives -1.
    const qsizetype first = texts.indexOf("1");
    ASSERT_GT(first, 1);
    EXPECT_EQ(texts.first(), "ETI REPORT - BASED ON MONTHLY CACULATIONS   Period : APRIL 2023");
    EXPECT_EQ(heads(texts, 1, first), allHeads);
    // The total is 850 + 500 + 312.5 = 1662.50. Month is a field of the table but has no column on
    // the page.
    EXPECT_EQ(texts.mid(first),
              (QStringList{"1", "Adams A", "9001015800085", "2022/06/01", "1990/01/01", "3000.00", "850.00", "200.0",
                           "0.0", "1234567890", "2", "Botha B", "0203045800081", "2023/01/01", "2002/03/04",
                           "1500.00", "500.00", "0.0", "0.0", "5", "Els E", "9805055800080", "2021/02/01",
                           "1800.00", "312.50", "160.0", "1.0", "Total ETI :", "R1662.50",
                           "Printed : 2026/01/14, 12:00:00"}));
    // Right-aligned amounts under their heads.
    ASSERT_EQ(doc.find("850.00").size(), 1u);
    ASSERT_EQ(doc.find("ETI").size(), 1u);
    EXPECT_NEAR(doc.find("850.00").front().box.right(), doc.find("ETI").front().box.right(), 0.01);

    // A month without ETI: the heads and a zero total.
    buildMonthReport(fd(), 9);
    const QStringList empty = FR_ETIRep(fd(), periodLabel(fd(), 9)).texts(0);
    // With no data rows, the total's label marks the end of the heads instead of a first number
    // cell.
    const qsizetype total = empty.indexOf("Total ETI :");
    ASSERT_GT(total, 1);
    EXPECT_EQ(empty.first(), "ETI REPORT - BASED ON MONTHLY CACULATIONS   Period : SEPTEMBER 2026");
    EXPECT_EQ(heads(empty, 1, total), allHeads);
    EXPECT_EQ(empty.mid(total), (QStringList{"Total ETI :", "R0.00", "Printed : 2026/01/14, 12:00:00"}));
}

TEST_F(EtiReports, TheReportCsvFileByteForByte)
{
    build();
    buildMonthReport(fd(), 4);
    // The lines come without line ends, so the last CRLF is added here. Els has no birth date,
    // which leaves two commas together, and amounts carry no padding zeros: 850, not 850.00.
    EXPECT_EQ(monthReportCsvLines(fd()).join("\r\n").toLatin1() + "\r\n",
              QByteArray("ETI CSV FILE\r\n"
                         "Number,Name,IDNumber,StartDate,BirthDate,Month,Gross,ETI,HrsWorked\r\n"
                         "1,Adams A,9001015800085,2022/06/01,1990/01/01,4,3000,850,200\r\n"
                         "2,Botha B,0203045800081,2023/01/01,2002/03/04,4,1500,500,0\r\n"
                         "5,Els E,9805055800080,2021/02/01,,4,1800,312.5,160\r\n"));

    // A decimal comma and day-first dates: the amount with a comma is quoted.
    {
        // The settings last until the block ends, so the build for month 9 runs under the earlier
        // ones again.
        sys::ScopedLocaleSettings locale(sys::LocaleSettings{QChar(','), QChar(' '), "dd.MM.yyyy"});
        EXPECT_EQ(monthReportCsvLines(fd()).at(4), "5,Els E,9805055800080,01.02.2021,,4,1800,\"312,5\",160");
    }

    buildMonthReport(fd(), 9);
    EXPECT_EQ(monthReportCsvLines(fd()),
              (QStringList{"ETI CSV FILE", "Number,Name,IDNumber,StartDate,BirthDate,Month,Gross,ETI,HrsWorked"}));
}

TEST_F(EtiReports, TheMonthListsByteForByteOpenedAndNamed)
{
    ReportData data;
    // A March row with cents, the only one of its month, gives a list whose total equals its
    // single amount.
    data.months << monthRow(2, 3, 1000, 250.25, 100);
    build(data);
    const QString copies = dir.filePath("copies");
    QDir().mkpath(copies);
    // With -t the target folder comes first, so a file name put at the end of the command is what
    // gets copied. A copy turning up in this folder proves that the list was opened with the
    // configured program.
    TIniFile(dir.filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "cp -t \"" + copies + "\"");
    // If the file were written over without being cut short, the tail of this longer text would
    // remain and the byte comparison would fail.
    putBytes(file("ETIApr.csv"), "an earlier list, longer than the one that replaces it, by a good deal");
    TestDialogs dialogs;

    // Paid and unpaid paysheets alike; the paysheet's name with its comma quoted; employees
    // 3 and 4 have no paysheet.
    exportMonthList(fd(), dialogs, folder, dir.path(), 4);
    const QByteArray april = "ETI April\r\n"
                             "Number,Name,ETI\r\n"
                             "1,Adams A,850\r\n"
                             "2,\"Botha, B\",500\r\n"
                             "5,Els E,312.5\r\n"
                             "Totaal vir Apr: R1662.5\r\n";
    EXPECT_EQ(fileBytes(file("ETIApr.csv")), april);
    EXPECT_EQ(dialogs.texts(), QStringList{"Filename: ETIApr.csv"});
    // The copy is made by a separate process, which may still be running when exportMonthList
    // returns, so the test waits for it.
    EXPECT_EQ(awaitFileBytes(copies + "/ETIApr.csv", april), april);
    // From here on the program does nothing, so the remaining exports leave no copies to wait for.
    TIniFile(dir.filePath("Tools.ini")).WriteString("Spreadsheet", "Program", "true");

    // Months without ETI still get a file with both heads and a total of R0. The title takes the
    // full month name, the total line the short one.
    const struct
    {
        int month;
        const char* file;
        QByteArray bytes;
    } cases[] = {
        {1, "ETIJan.csv", "ETI January\r\nNumber,Name,ETI\r\nTotaal vir Jan: R0\r\n"},
        {3, "ETIMar.csv", "ETI March\r\nNumber,Name,ETI\r\n2,\"Botha, B\",250.25\r\nTotaal vir Mar: R250.25\r\n"},
        {5, "ETIMay.csv", "ETI May\r\nNumber,Name,ETI\r\n1,Adams A,900\r\nTotaal vir May: R900\r\n"},
        {9, "ETISep.csv", "ETI September\r\nNumber,Name,ETI\r\nTotaal vir Sep: R0\r\n"},
        {12, "ETIDec.csv", "ETI December\r\nNumber,Name,ETI\r\nTotaal vir Dec: R0\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(monthListFile(c.month), c.file);
        exportMonthList(fd(), dialogs, folder, dir.path(), c.month);
        EXPECT_EQ(fileBytes(file(c.file)), c.bytes) << c.file;
        EXPECT_EQ(dialogs.texts().last(), QString("Filename: ") + c.file);
    }
    const QStringList others = {"ETIFeb.csv", "ETIJun.csv", "ETIJul.csv", "ETIAug.csv", "ETIOct.csv", "ETINov.csv"};
    EXPECT_EQ((QStringList{monthListFile(2), monthListFile(6), monthListFile(7), monthListFile(8),
                           monthListFile(10), monthListFile(11)}),
              others);

    // A decimal comma: the amounts and the total holding one are quoted.
    sys::ScopedLocaleSettings locale(sys::LocaleSettings{QChar(','), QChar(' '), "dd.MM.yyyy"});
    exportMonthList(fd(), dialogs, folder, dir.path(), 3);
    // The total line is quoted as a whole, because its decimal comma would otherwise split it into
    // two fields.
    EXPECT_EQ(fileBytes(file("ETIMar.csv")),
              "ETI March\r\nNumber,Name,ETI\r\n2,\"Botha, B\",\"250,25\"\r\n\"Totaal vir Mar: R250,25\"\r\n");
}

TEST_F(EtiReports, AListThatCannotBeWrittenOpensNothing)
{
    build();
    TestDialogs dialogs;
    // The folder does not exist, so writing fails. The exception must come before the file name is
    // announced, which the empty dialog list confirms.
    EXPECT_THROW(exportMonthList(fd(), dialogs, dir.filePath("missing"), dir.path(), 4), std::exception);
    EXPECT_EQ(dialogs.texts(), QStringList{});
}

// The style index of a cell in the sheet's XML.
QByteArray styleOf(const QByteArray& sheet, const QByteArray& cell)
{
    // The closing quote in the search text keeps A1 from matching A10. An absent cell gives an
    // empty result.
    const qsizetype at = sheet.indexOf("<c r=\"" + cell + "\"");
    if (at < 0)
        return {};
    // The mark is four characters long, so the value starts at s + 4 and runs to the next quote:
    // from s="12" the result is 12.
    const qsizetype s = sheet.indexOf(" s=\"", at);
    return sheet.mid(s + 4, sheet.indexOf('"', s + 4) - s - 4);
}

TEST_F(EtiReports, TheQueryWorkbookOfThreeRowsReadBack)
{
    build();
    buildMonthReport(fd(), 4);
    const QString path = file(QueryWorkbookFile);
    QList<int> progress;
    // Progress is reported once per row, counting from 1 up to the number of rows.
    ASSERT_TRUE(writeQueryWorkbook(fd(), path, [&](const QString&, int p, int max) {
        EXPECT_EQ(max, 3);
        progress << p;
    }));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    const workbook::SheetData sheet = workbook::SheetData::readXlsx(path);
    EXPECT_EQ(sheet.sheetName(), "ETI DATA QUERY SHEET");
    const QStringList header[] = {
        {"ETI DATA QUERY SHEET"},
        {"Employer Name", "", "Plaas Boerdery"},
        {"PAYE Reference No", "", "7123456789"},
        {},
        {"Private Sector Business", "", "Yes"},
        {"Industry Excl. by Minister", "", "No"},
        {"Special Economic Zone", "", "No"},
        {},
        {"Employee Number", "Employee Name", "Month End", "Employment Date", "Termination Date",
         "Payroll Start Date", "Payroll End Date", "Connected Person", "ID Number", "Birth Date", "FullHours",
         "Total Hours Worked", "Gross", "ETI"},
    };
    // A short or empty header list stands for blank cells, since value(c) gives an empty string
    // past its end. The fifteenth column goes beyond the last heading to check that O holds no
    // text.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(sheet.text(r + 1, c + 1), header[r].value(c)) << "row " << r + 1 << " column " << c + 1;
    // April lies in 2023 by its last pay period, whatever today's year.
    const auto day = [](int y, int m, int d) { return QString::number(workbook::excelDateValue(QDate(y, m, d))); };
    // Employment and birth dates are compared as Excel day numbers, but the month end and payroll
    // dates as written text. The FullHours column shows 160 in all three rows, though the report's
    // own field is 0 or 1.
    const QStringList rows[] = {
        {"1", "Adams A", "2023/04/30", day(2022, 6, 1), "", "2023/04/01", "2023/04/30", "No", "9001015800085",
         day(1990, 1, 1), "160", "200", "3000", "850"},
        {"2", "Botha B", "2023/04/30", day(2023, 1, 1), "", "2023/04/01", "2023/04/30", "No", "0203045800081",
         day(2002, 3, 4), "160", "0", "1500", "500"},
        {"5", "Els E", "2023/04/30", day(2021, 2, 1), "", "2023/04/01", "2023/04/30", "No", "9805055800080", "0",
         "160", "160", "1800", "312.5"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(sheet.text(r + 10, c + 1), rows[r][c]) << "row " << r + 10 << " column " << c + 1;
    using Type = workbook::CellValue::Type;
    // Employee numbers, ID numbers and full hours are stored as text.
    EXPECT_EQ(sheet.cell(10, 1).type, Type::Text);
    EXPECT_EQ(sheet.cell(11, 9).type, Type::Text); // the leading 0 kept
    EXPECT_EQ(sheet.cell(10, 11).type, Type::Text);
    EXPECT_EQ(sheet.cell(10, 4).type, Type::Number);
    EXPECT_EQ(sheet.cell(12, 10).type, Type::Number); // no birth date: the date value 0
    // Data starts at row 10, so three rows end at 12. Row 13 stays blank and the total stands in
    // row 14.
    EXPECT_EQ(sheet.text(13, 1), "");
    EXPECT_EQ(sheet.text(14, 1), "ETI for 2023/04");

    const QByteArray xml = unzipPart(path, "xl/worksheets/sheet1.xml");
    // The sum takes in the blank row under the data, which adds nothing.
    EXPECT_TRUE(xml.contains("<f>Sum(N10:N13)</f>")) << xml.constData();
    for (const char* range : {"A1:N1", "A2:B2", "C2:N2", "A3:B3", "C3:N3", "A5:B5", "A6:B6", "A7:B7", "A14:M14"})
        EXPECT_TRUE(xml.contains(QByteArray("<mergeCell ref=\"") + range + "\"/>")) << range;
    // Together with the loop above, the count shows that there are no merges besides these nine.
    EXPECT_EQ(xml.count("<mergeCell "), 9);
    // Grey and boxed: the labels and the whole head row to O9; boxed only: values and data.
    const QByteArray grey = styleOf(xml, "A2");
    ASSERT_FALSE(grey.isEmpty());
    for (const char* cell : {"B2", "A3", "A5", "B7", "A9", "N9", "O9"})
        EXPECT_EQ(styleOf(xml, cell), grey) << cell;
    const QByteArray boxed = styleOf(xml, "C5");
    EXPECT_NE(boxed, grey);
    for (const char* cell : {"A1", "C2", "N2", "C3", "C7", "A10", "C12", "K12", "A14"})
        EXPECT_EQ(styleOf(xml, cell), boxed) << cell;
    // No style at P9 means that the grey head row stops at O.
    EXPECT_EQ(styleOf(xml, "P9"), "");
    const QByteArray styles = unzipPart(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(R"(<patternFill patternType="solid"><fgColor rgb="FFC0C0C0"/>)"));
    // The file holds each width with 0.7109375 added, so 17 is written as 17.7109375. Twelve
    // significant digits are enough to write these sums exactly.
    const double widths[] = {17, 22, 11, 17, 16, 16, 15, 17, 12, 11, 15, 18, 11, 11};
    for (int c = 0; c < 14; ++c) {
        const QByteArray col = QString(R"(<col min="%1" max="%1" width="%2" customWidth="1"/>)")
                                   .arg(c + 1)
                                   .arg(widths[c] + 0.7109375, 0, 'g', 12)
                                   .toLatin1();
        EXPECT_TRUE(xml.contains(col)) << col.constData();
    }
    EXPECT_FALSE(xml.contains(R"(<col min="15")"));
}

TEST_F(EtiReports, TheQueryWorkbookOfOneRowOfALeapFebruary)
{
    ReportData data;
    // February's summary row points to period 12, which ends on 29 February 2024. The year and the
    // leap day both follow from that.
    data.months << monthRow(1, 2, 4000, 1000, 180, QDate(2022, 6, 1));
    build(data);
    buildMonthReport(fd(), 2);
    const QString path = file(QueryWorkbookFile);
    // A successful export must replace a file already there, even one that is no workbook.
    putBytes(path, "an earlier workbook");
    ASSERT_TRUE(writeQueryWorkbook(fd(), path));
    const workbook::SheetData sheet = workbook::SheetData::readXlsx(path);
    EXPECT_EQ(sheet.text(10, 3), "2024/02/29");
    EXPECT_EQ(sheet.text(10, 6), "2024/02/01");
    EXPECT_EQ(sheet.text(10, 7), "2024/02/29");
    EXPECT_EQ(sheet.text(10, 14), "1000");
    EXPECT_EQ(sheet.text(11, 1), "");
    // With one row the layout moves up: data in row 10, a blank row 11 and the total in row 12,
    // summing N10 to N11.
    EXPECT_EQ(sheet.text(12, 1), "ETI for 2024/02");
    const QByteArray xml = unzipPart(path, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(xml.contains("<f>Sum(N10:N11)</f>")) << xml.constData();
    EXPECT_TRUE(xml.contains(R"(<mergeCell ref="A12:M12"/>)"));
}

TEST_F(EtiReports, AnEmptyReportOrAFailureWritesNoWorkbook)
{
    build();
    buildMonthReport(fd(), 9);
    // An empty report is told by the return value, not by an exception, and no file is left
    // behind.
    EXPECT_FALSE(writeQueryWorkbook(fd(), file(QueryWorkbookFile)));
    EXPECT_FALSE(QFile::exists(file(QueryWorkbookFile)));

    buildMonthReport(fd(), 4);
    EXPECT_THROW(writeQueryWorkbook(fd(), dir.filePath("missing/" + QString(QueryWorkbookFile))),
                 workbook::WorkbookError);
    // A row whose month is no month: the workbook stops, the earlier one stays.
    putBytes(file(QueryWorkbookFile), "an earlier workbook");
    TTable& rows = fd().Table_etirep1;
    // Only the last of the three rows is spoiled, so the two before it are still valid when the
    // export fails.
    rows.Last();
    rows.Edit();
    rows.FieldByName("Month").SetAsInteger(13);
    rows.Post();
    EXPECT_THROW(writeQueryWorkbook(fd(), file(QueryWorkbookFile)), workbook::WorkbookError);
    // The old bytes must survive, so a failed export may not have touched the target file.
    EXPECT_EQ(fileBytes(file(QueryWorkbookFile)), "an earlier workbook");
}

} // namespace
