/*
 * Checks the data and documents behind the clock reports: the week table, the printed sheets, the
 * PDF and the history file. SetUp gives each paysheet day a number that encodes employee, week and
 * day, so a value in the week table shows which field it came from. The week sheet takes two
 * steps: fillWeekTable copies the paysheet into the week table and returns the labels, then
 * weekSheetReport lays out both. The clock times report reads the paysheet and the register
 * directly. Where a test sets a filter on a table, the output follows it.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "clock/clock_reports.h"
#include "clock_fixture.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"

namespace {

// Day parts of the paysheet's field names, Monday first. With the week number in front they give
// names such as 1M, 1Th and 5Su.
const char* const letters[] = {"M", "T", "W", "Th", "F", "S", "Su"};

// A file that cannot be opened gives an empty array, not a test failure.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Employees 7, 8 and 9 with every day field of weeks 1 to 5 telling where it came from: week x 10
// + day (1M = 11, 5Su = 57), plus the employee's number in hundreds.
class ClockReports : public ClockPayroll
{
  protected:
    void SetUp() override
    {
        ClockPayroll::SetUp();
        PayrollBuilder(payroll()).table("Name.DB", {{{"No", 99}, {"Naam", "Old row"}}});
        formdata.Table27.Open();
        TTable& sheet = formdata.Table16;
        for (sheet.First(); !sheet.Eof(); sheet.Next()) {
            sheet.Edit();
            const int no = sheet.FieldByName("Nommer").AsInteger();
            // Employee 8 gets 813 in field 1W: 8 x 100 + 1 x 10 + 3.
            for (int w = 1; w <= 5; ++w)
                for (int d = 1; d <= 7; ++d)
                    sheet.FieldByName(QString::number(w) + letters[d - 1]).SetAsFloat(no * 100 + w * 10 + d);
            sheet.FieldByName("Magneetnr").SetAsString(QStringLiteral("C%1").arg(no));
            // Hoev2 and Hoev3 come out as Otr1 and Otr2 in the week table. Quarters and halves
            // have an exact binary form, so their text can be compared without rounding.
            sheet.FieldByName("Hoev2").SetAsFloat(no + 0.25);
            sheet.FieldByName("Hoev3").SetAsFloat(1.5);
            sheet.Post();
        }
        // The loop ended past the last row; the tests start from the first employee.
        sheet.First();
    }
    // The week table as "No Naam clock | days | NUre Otr1 Otr2" lines.
    QStringList weekRows()
    {
        QStringList rows;
        TTable& t = formdata.Table27;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells{t.FieldByName("No").AsString(), t.FieldByName("Naam").AsString(),
                              t.FieldByName("Magneetnr").AsString()};
            for (const char* c : {"Ma", "Di", "Wo", "Do", "Vr", "Sa", "So", "NUre", "Otr1", "Otr2"})
                cells << t.FieldByName(c).AsString();
            rows << cells.join(' ');
        }
        return rows;
    }
    // Passes the group on but sets no filter: a test that wants one group sets the filter on
    // Table16 first. Without a group the label reads "All workgroups".
    clocks::WeekSheetLabels fill(int week, const QDate& start, const QString& group = {})
    {
        return clocks::fillWeekTable(formdata.Session1, formdata.Table16, formdata.TableBSUre, formdata.Table27,
                                     week, start, group);
    }
};

// A week begins on the weekday of the period's first day, so it runs from start + 7 x (week - 1)
// to six days later: week 5 from 1 July is 29 July to 4 August.
TEST_F(ClockReports, WeekTableFollowsThePeriodsFirstWeekday)
{
    // The calendar starts on Monday 29 June 2026 ("1M"); 1 July is its "1W".
    struct Case
    {
        const char* what;
        QDate start;
        int week;
        const char* headings;
        const char* from;
        const char* to;
        // Two digits each, week then day, in column order. With a Wednesday start, Monday and
        // Tuesday come from the next week's fields: 13 to 17, then 21 and 22. Week 5 has no next
        // week and goes back to week 1, giving 11 and 12.
        const char* days; // of employee 7, less 700
    } cases[] = {
        {"Monday start, week 2", {2026, 6, 29}, 2, "Mon Tue Wed Thu Fri Sat Sun", "2026/07/06", "2026/07/12",
         "21 22 23 24 25 26 27"},
        {"Wednesday start, week 1", {2026, 7, 1}, 1, "Wed Thu Fri Sat Sun Mon Tue", "2026/07/01", "2026/07/07",
         "13 14 15 16 17 21 22"},
        {"Wednesday start, week 5 takes week 1's Monday and Tuesday", {2026, 7, 1}, 5,
         "Wed Thu Fri Sat Sun Mon Tue", "2026/07/29", "2026/08/04", "53 54 55 56 57 11 12"},
        {"no calendar row for the start", {2026, 1, 5}, 3, "Mon Tue Wed Thu Fri Sat Sun", "", "",
         "31 32 33 34 35 36 37"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const clocks::WeekSheetLabels labels = fill(c.week, c.start);
        EXPECT_EQ(labels.headings.join(' '), QLatin1String(c.headings));
        // Both dates are empty when the calendar lacks the start date; the headings then begin on
        // Monday and the days are the week's own, 31 to 37 for week 3.
        EXPECT_EQ(labels.from, QLatin1String(c.from));
        EXPECT_EQ(labels.to, QLatin1String(c.to));
        EXPECT_EQ(labels.workgroup, QStringLiteral("All workgroups"));
        const QStringList rows = weekRows();
        // The cases fill the same table in turn, so three rows each time means that the earlier
        // fill was removed.
        ASSERT_EQ(rows.size(), 3) << rows.join('\n').toStdString();
        QStringList days;
        // 21 becomes 721, the number SetUp stored for employee 7's Monday of week 2.
        for (const QString& d : QString::fromLatin1(c.days).split(' '))
            days << QString::number(700 + d.toInt());
        EXPECT_EQ(rows[0], QStringLiteral("7 Werker 7 C7 ") + days.join(' ') + QStringLiteral(" 160 7.25 1.5"));
        // The last 8 is the hundreds digit of the first day value, so this holds whichever weekday
        // comes first.
        EXPECT_TRUE(rows[1].startsWith(QStringLiteral("8 Werker 8 C8 8"))) << rows[1].toStdString();
    }
}

TEST_F(ClockReports, WeekTableUnderAWorkGroupFilterListsThatGroupOnly)
{
    // Employees 7 and 9 are in group A. The fill follows the filtered paysheet, so employee 8 gets
    // no row.
    formdata.Table16.SetFilter(QStringLiteral("Werkspan = 'A'"));
    formdata.Table16.SetFiltered(true);
    const clocks::WeekSheetLabels labels = fill(1, QDate(2026, 6, 29), QStringLiteral("A"));
    EXPECT_EQ(labels.workgroup, QStringLiteral("A"));
    const QStringList rows = weekRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("7 ")));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("9 ")));
    // As another program reads the file: the old row is gone.
    const QString file = dump(payroll(), QStringLiteral("name.db"));
    EXPECT_TRUE(file.contains(QStringLiteral("Werker 9"))) << file.toStdString();
    EXPECT_FALSE(file.contains(QStringLiteral("Old row"))) << file.toStdString();

    const rpt::Document sheet = clocks::weekSheetReport(formdata.Table27, QStringLiteral("Plaas Boerdery"), labels);
    // Day values are printed with one decimal, such as 711.0 for employee 7's first Monday, and
    // hours and overtime with two, such as 160.00 and 7.25.
    const QStringList texts = sheet.texts(0);
    for (const char* t : {"REPORT : WORKING HOURS CLOCKED", "Plaas Boerdery", "Period : from", "2026/06/29", "to",
                          "2026/07/05", "Workgroup :", "A", "No", "Name", "Clockno", "Mon", "Sun", "NHrs", "Ot1",
                          "Ot2", "Werker 9", "C9", "711.0", "160.00", "7.25"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    EXPECT_FALSE(texts.contains(QStringLiteral("Werker 8")));
    EXPECT_GT(sheet.page.width, sheet.page.height);
}

TEST(ClockFileNames, StripFileNameCharsTakesOutExactlyItsCharacters)
{
    // The third case holds the characters that are taken out and so ends up empty. The fourth
    // holds ones that must stay, among them a space, a backslash and a letter beyond Latin-1.
    struct Case
    {
        QString in, out;
    } cases[] = {
        {"2023/03/01", "20230301"},
        {"01-03-2023", "01-03-2023"},
        {QStringLiteral("!\"#$%&'()*,./:;@[]^_|"), ""},
        {QStringLiteral("a b\u0100~{}+=<>?\\-`"), QStringLiteral("a b\u0100~{}+=<>?\\-`")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clocks::StripFileNameChars(c.in), c.out) << c.in.toStdString();
    // Month and day are padded to two digits. The third argument takes the place of the ".pdf"
    // ending, so it has to bring its own.
    EXPECT_EQ(clocks::clockPdfName(QDate(2023, 3, 1), QDate(2023, 3, 31)), QStringLiteral("Clk_20230301_20230331.pdf"));
    EXPECT_EQ(clocks::clockPdfName(QDate(2023, 3, 1), QDate(2023, 3, 31), "_RAW.pdf"),
              QStringLiteral("Clk_20230301_20230331_RAW.pdf"));
}

TEST_F(ClockReports, ClockTimesReportHasABlockPerListedEmployeeWithTheirRegisterLines)
{
    // Two employees pass this filter, hence the factor 2 in the counts below.
    formdata.Table16.SetFilter(QStringLiteral("Werkspan = 'A'"));
    formdata.Table16.SetFiltered(true);
    const rpt::Document pdf =
        clocks::clockTimesReport(formdata.Table16, formdata.TableRegister, clocks::ClockTimesLayout::Pdf);
    EXPECT_DOUBLE_EQ(pdf.page.width, 450);
    EXPECT_DOUBLE_EQ(pdf.page.height, 297);
    const QStringList texts = pdf.texts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("REPORT -  CLOCK TIMES :")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Page : 1")));
    // filter() looks for a part of a text, which suits a line whose remainder is not fixed;
    // count() needs the whole text to be equal.
    EXPECT_EQ(texts.filter(QStringLiteral("Printed : ")).size(), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Werker 7")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Werker 9")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Werker 8")), 0);
    // The PDF layout has nine IN texts in an employee's block, while the preview further down has
    // four OUT texts.
    EXPECT_EQ(texts.count(QStringLiteral("IN")), 2 * 9);
    EXPECT_EQ(texts.count(QStringLiteral("Holiday")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("2026/06/01")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("08:00:00")), 2);
    EXPECT_EQ(texts.count(QStringLiteral("12:00:00")), 2);

    const rpt::Document preview =
        clocks::clockTimesReport(formdata.Table16, formdata.TableRegister, clocks::ClockTimesLayout::Preview);
    EXPECT_GT(preview.page.width, preview.page.height);
    // 297 mm is the long side of an A4 page; the tolerance leaves room for unit conversion.
    EXPECT_NEAR(preview.page.width, 297, 0.5);
    EXPECT_EQ(preview.texts(0).count(QStringLiteral("OUT")), 2 * 4);
}

TEST_F(ClockReports, ClockTimesPdfIsWrittenIntoItsFolderAndReplacesAnOldOne)
{
    const QString folder = QDir(payroll()).filePath("PDFKlokDetail");
    // The folder must be absent at the start, to show that the export makes it.
    ASSERT_FALSE(QDir(folder).exists());
    QString path = clocks::exportClockTimesPdf(formdata.Table16, formdata.TableRegister, payroll(),
                                               QDate(2023, 3, 1), QDate(2023, 3, 31));
    EXPECT_EQ(path, QDir(folder).filePath("Clk_20230301_20230331.pdf"));
    ASSERT_TRUE(readAll(path).startsWith("%PDF"));
    {
        // The inner scope closes the file, so "old" is on disk before the second export replaces
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("old");
    }
    path = clocks::exportClockTimesPdf(formdata.Table16, formdata.TableRegister, payroll(), QDate(2023, 3, 1),
                                       QDate(2023, 3, 31));
    ASSERT_TRUE(readAll(path).startsWith("%PDF"));

    // The checks above work without the tool; where it is missing, only reading the PDF's text
    // back is skipped.
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QProcess p;
    // The final dash sends the text to standard output, where it is read below.
    p.start(tool, {"-layout", path, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The title is drawn with two spaces after its dash. The extracted text may keep or merge
    // them, so either spelling is accepted.
    for (const char* t : {"REPORT - CLOCK TIMES :", "Werker 8", "Overtime", "08:00:00", "2026/06/01"})
        EXPECT_TRUE(text.contains(QLatin1String(t)) || text.contains(QString(QLatin1String(t)).replace(" - ", " -  ")))
            << t << "\n"
            << text.toStdString();
}

// The history file against files written by hand.
TEST_F(ClockReports, ClockHistoryFileMatchesTheExpectedBytes)
{
    // The rows hold what needs care in a comma-separated file: a comma and quotes in names, an
    // empty status, a missing time and a letter outside ASCII.
    const QList<PayrollBuilder::Row> clockings = {
        {{"Datum", QDate(2026, 7, 1)}, {"Tyd", QTime(7, 58, 3)}, {"Magneetnr", "7"}, {"Naam", "Botha, Jan"},
         {"Status", "IN"}},
        {{"Datum", QDate(2026, 7, 1)}, {"Tyd", QTime(17, 1)}, {"Magneetnr", "7"}, {"Naam", "Botha, Jan"},
         {"Status", "OUT"}},
        {{"Datum", QDate(2026, 7, 2)}, {"Tyd", QTime(8, 0)}, {"Magneetnr", "12"}, {"Naam", "Se \"Kos\" Lee"},
         {"Status", ""}},
        {{"Datum", QDate(2026, 7, 2)}, {"Magneetnr", "9"}, {"Naam", QStringLiteral("M\u00fcller")}, {"Status", "IN"}},
    };
    struct Case
    {
        const char* name;
        // The range keeps clock numbers 7 and 9 and drops 12.
        QString filter;
    } cases[] = {{"names", {}}, {"range", QStringLiteral("(Magneetnr >= '7') and (Magneetnr <= '9')")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reads a Data.db of its own, but both write the same file in the payroll
        // folder. The exact comparison therefore also shows that the second export replaces the
        // first.
        QTemporaryDir program;
        PayrollBuilder(program.path()).table("Data.db", clockings);
        TTable data;
        data.SetSessionName(formdata.Session1.SessionName());
        data.SetDatabaseName(program.path());
        data.SetTableName(QStringLiteral("Data.db"));
        data.Open();
        data.SetFilter(c.filter);
        // Setting the filter text does not turn it on; an empty filter is left off.
        data.SetFiltered(!c.filter.isEmpty());
        const QString path = clocks::writeClockHistory(data, payroll());
        EXPECT_EQ(path, QDir(payroll()).filePath("Klok_geskiedenis.csv"));
        const QByteArray expected =
            readAll(QStringLiteral(VL_FIXTURES "/clock_history/%1/Klok_geskiedenis.csv").arg(c.name));
        // A missing expected file reads as empty and must not pass as a match for an empty export.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(readAll(path), expected);
        data.Close();
    }
}

// Unlike the PDF export, the history export does not make its folder: a missing one ends in a
// SysError.
TEST_F(ClockReports, ClockHistoryThatCannotBeWrittenThrows)
{
    TTable data;
    data.SetDatabaseName(programFolder());
    data.SetTableName(QStringLiteral("Data.db"));
    data.Open();
    EXPECT_THROW(clocks::writeClockHistory(data, dir.filePath("missing/folder")), sys::SysError);
}

} // namespace
