/*
 * Tests the ETI list export and the SDL and UIF report on payroll tables built in a temporary
 * folder. ReportPayroll writes the tables, opens them in its data module and makes that module the
 * global one until it is destroyed, so the lives of two payrolls must not overlap. The ETI cases
 * come from fixture folders and compare the written file, the messages shown and the path opened
 * with stored results. The report cases build their periods in code and read the document's rows
 * and page texts instead.
 */
#include <QDate>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/run_screen_reports.h"
#include "platform/report/document.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "test_files.h"

namespace {

using namespace output;

// A payroll of the company of "case.ini" [Company], the paysheets of "paysheets.csv" (a header of
// field names, ";" between the fields; Nommer, Naam, Werkspan, Betaal, ETI, Hoev1 and Tarief1 the
// paysheet's, the rest the employee's, dates as yyyy-mm-dd) and the pay periods given.
class ReportPayroll
{
  public:
    // Each CSV line becomes one employee row and one paysheet row. The tables have to be on disk
    // before the data module opens them, and the rules are installed before the opening too.
    ReportPayroll(const QString& folder, const QMap<QString, QString>& company, const QByteArray& csv,
                  const QList<PayrollBuilder::Row>& periods = {})
    {
        static const QSet<QString> sheetFields{"Naam", "Werkspan", "Betaal", "ETI", "Hoev1", "Tarief1"};
        static const QSet<QString> dates{"Geboortedatum", "Datum indiens", "BPerDatum", "EPerDatum"};
        const auto typed = [](const QString& name, const QString& v) -> QVariant {
            if (dates.contains(name))
                return QDate::fromString(v, "yyyy-MM-dd");
            if (name == "ETI" || name == "Hoev1" || name == "Tarief1")
                return v.toDouble();
            return v;
        };
        QStringList lines = QString::fromUtf8(csv).split('\n');
        const QStringList names = lines.takeFirst().trimmed().split(';');
        QList<PayrollBuilder::Row> employees, paysheets;
        for (QString line : lines) {
            // Just the carriage return goes, so spaces at the end of the last value survive; the
            // header line is trimmed whole.
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.isEmpty())
                continue;
            const QStringList values = line.split(';');
            PayrollBuilder::Row employee, sheet;
            for (qsizetype i = 0; i < names.size(); ++i) {
                // A line shorter than the header yields empty values here. An empty value leaves
                // the field out of the row instead of storing an empty text or a zero.
                const QString v = values.value(i);
                if (v.isEmpty())
                    continue;
                // The number goes into both rows because it ties the paysheet to its employee.
                if (names[i] == "Nommer")
                    employee[names[i]] = sheet[names[i]] = v.toInt();
                else if (sheetFields.contains(names[i]))
                    sheet[names[i]] = typed(names[i], v);
                else
                    employee[names[i]] = typed(names[i], v);
            }
            employees << employee;
            paysheets << sheet;
        }
        PayrollBuilder::Row firma;
        // Company values pass through the same typing, so BPerDatum and EPerDatum become dates
        // while a BKlok of "1" stays text.
        for (auto it = company.begin(); it != company.end(); ++it)
            firma[it.key()] = typed(it.key(), it.value());
        PayrollBuilder(folder)
            .table("FIRMA.DB", {firma})
            .table("AANSTEL.DB", employees)
            .table("BSTAAT.DB", paysheets)
            .table("PERIODES.DB", periods);
        employees::installRules(fd);
        paysheet::installRules(fd);
        fd.setDatabaseName(folder);
        SetFormdata(&fd);
        for (TTable* t : {&fd.Tablemagt, &fd.Table12, &fd.Table16, &fd.Table6})
            t->Open();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
    }
    ~ReportPayroll()
    {
        // The tables close while fd still exists. The global pointer is cleared next, since fd is
        // destroyed right after this body and the pointer would dangle.
        fd.closeAll();
        SetFormdata(nullptr);
    }
    // The global pointer holds the address of this object's own fd, which a copy would not share.
    ReportPayroll(const ReportPayroll&) = delete;
    ReportPayroll& operator=(const ReportPayroll&) = delete;

    TFormdata fd;
};

// tests/fixtures/lone_eti/<case>: "case.ini" with [Company] and [Locale] (decimal separator,
// short date format), "paysheets.csv". Out come "LoneETI.csv", "shown.txt" and "opened.txt"
// (the path the spreadsheet was given, below the payroll folder).
const bool etiCases = golden::registerCases("lone_eti", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const auto& locale = s.value("Locale");
    // The defaults apply when a key is absent. A decimal key that is present needs at least one
    // character, as at(0) takes the first.
    const sys::ScopedLocaleSettings settings(
        {locale.value("decimal", ".").at(0), QLatin1Char(' '), locale.value("dates", "yyyy/MM/dd")});
    // A fixed moment keeps the day of the test run out of the compared output.
    const sys::FixedClock today(QDateTime(QDate(2026, 6, 25), QTime(9, 0)));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    QStringList opened;
    {
        // The inner block ends the payroll, and so closes its tables, before the result files are
        // read.
        ReportPayroll payroll(folder, s.value("Company"), in.at("paysheets.csv"));
        // The callback takes the spreadsheet's place. It notes the path before it may throw, so a
        // failed start still shows in opened.txt. The path is made relative because the temporary
        // folder's name differs from run to run.
        exportEtiList(payroll.fd, folder, shown, [&](const QString& path) {
            opened << QDir(folder).relativeFilePath(path);
            if (s.value("Spreadsheet").value("starts") == "no")
                throw std::runtime_error("The spreadsheet program cannot be started");
        });
    }
    // With nothing opened, opened.txt is a single newline, not an empty file.
    return golden::Files{{"LoneETI.csv", fileBytes(QDir(folder).filePath("LoneETI.csv"))},
                         {"shown.txt", shown.bytes()},
                         {"opened.txt", (opened.join('\n') + '\n').toUtf8()}};
});

TEST(EtiList, AFileThatCannotBeWrittenIsSaidAndNothingIsOpened)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    // Employee 1 lies inside both ranges, is marked as paid and has an ETI amount of 10, so the
    // list does not lack a matching row.
    ReportPayroll payroll(folder, {{"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", "1"}, {"EKlok", "99"}},
                          "Nommer;Naam;Werkspan;Betaal;ETI\n1;Botha J;A;Betaal;10\n");
    QDir(folder).mkdir("LoneETI.csv"); // a folder in the file's way
    ShownLog shown;
    bool opened = false;
    EXPECT_FALSE(exportEtiList(payroll.fd, folder, shown, [&](const QString&) { opened = true; }));
    EXPECT_FALSE(opened);
    // ASSERT ends the test on a wrong count, because the next line indexes the first message.
    ASSERT_EQ(shown.lines.size(), 1);
    EXPECT_TRUE(shown.lines[0].startsWith("Error: ")) << shown.lines[0].toStdString();
}

// The cells of every printed period line and of the totals, as the clerk reads them.
QList<QStringList> periodLines(const rpt::Document& doc)
{
    QList<QStringList> out;
    for (const rpt::DataRow& r : doc.dataRows)
        out << r.cells;
    return out;
}

TEST(SdlUifReport, OneLinePerPeriodPostedOrNotAndTheTotals)
{
    QTemporaryDir dir;
    // A decimal comma and day-first dates are set to show that the report does not follow them:
    // the cells below have full stops and yyyy/MM/dd.
    const sys::ScopedLocaleSettings comma({QLatin1Char(','), QLatin1Char(' '), "dd/MM/yyyy"});
    // Period 3 is not posted and has no counts or amounts, which gives blank counts but amounts of
    // 0.00 in its line.
    const QList<PayrollBuilder::Row> periods{
        {{"Periodenr", 1}, {"Begindatum", QDate(2026, 3, 1)}, {"Einddatum", QDate(2026, 3, 31)},
         {"Opdateer", "JA"}, {"NrWkn", 12}, {"NrUif", 11}, {"NrSdl", 10}, {"PayableUIF", 1234.5},
         {"PayableSDL", 600}, {"PAYE", 8000.25}, {"LeviableUIF", 61725}, {"LeviableSDL", 60000}},
        {{"Periodenr", 2}, {"Begindatum", QDate(2026, 4, 1)}, {"Einddatum", QDate(2026, 4, 30)},
         {"Opdateer", "JA"}, {"NrWkn", 13}, {"NrUif", 12}, {"NrSdl", 11}, {"PayableUIF", 1300},
         {"PayableSDL", 650.1}, {"PAYE", 8100}, {"LeviableUIF", 65000}, {"LeviableSDL", 65010}},
        {{"Periodenr", 3}, {"Begindatum", QDate(2026, 5, 1)}, {"Einddatum", QDate(2026, 5, 31)},
         {"Opdateer", "NEE"}}};
    ReportPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", "Plaas Boerdery"}}, "Nommer\n", periods);
    const rpt::Document doc = sdlUifReport(payroll.fd);
    EXPECT_TRUE(doc.page.landscape());
    EXPECT_EQ(doc.page.width, 297);
    EXPECT_EQ(doc.page.margins.left, 10);
    // The last cell adds payable UIF, payable SDL and PAYE and leaves the leviable amounts out:
    // 1234.50 + 600.00 + 8000.25 = 9834.75.
    EXPECT_EQ(periodLines(doc),
              (QList<QStringList>{
                  {"1", "2026/03/01", "2026/03/31", "JA", "12", "11", "10", "1234.50", "600.00", "8000.25",
                   "61725.00", "60000.00", "9834.75"},
                  {"2", "2026/04/01", "2026/04/30", "JA", "13", "12", "11", "1300.00", "650.10", "8100.00",
                   "65000.00", "65010.00", "10050.10"},
                  {"3", "2026/05/01", "2026/05/31", "NEE", "", "", "", "0.00", "0.00", "0.00", "0.00", "0.00",
                   "0.00"}}));
    const QStringList page = doc.texts(0);
    ASSERT_GE(page.size(), 2);
    EXPECT_EQ(page.mid(0, 2), (QStringList{SdlUifTitle, "Plaas Boerdery"}));
    // Two levels of heads follow the title and the company name: eight on top, then three under
    // the employees, three under the contributions and two under the leviable amounts.
    EXPECT_EQ(page.mid(2, 16),
              (QStringList{"Per", "Start Date", "End Date", "Upd", "Number of employees", "Contributions",
                           "Leviable Amount", "Total", "All", "UIF", "SDL", "UIF", "SDL", "PAYE", "UIF", "SDL"}));
    // Periods 1 and 2 make up the totals, for example 12 + 13 = 25 employees and 9834.75 +
    // 10050.10 = 19884.85.
    EXPECT_EQ(page.mid(page.size() - 10),
              (QStringList{"TOTALS", "25", "23", "21", "2534.50", "1250.10", "16100.25", "126725.00", "125010.00",
                           "19884.85"}));
}

TEST(SdlUifReport, NoPeriodsGiveTheHeadsAndZeroTotals)
{
    QTemporaryDir dir;
    ReportPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", "Plaas Boerdery"}}, "Nommer\n");
    const rpt::Document doc = sdlUifReport(payroll.fd);
    EXPECT_TRUE(doc.dataRows.empty());
    const QStringList page = doc.texts(0);
    EXPECT_TRUE(page.contains("Number of employees"));
    // Count totals print as 0, unlike the blank counts of a period line without figures.
    EXPECT_EQ(page.mid(page.size() - 10),
              (QStringList{"TOTALS", "0", "0", "0", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
}

} // namespace
