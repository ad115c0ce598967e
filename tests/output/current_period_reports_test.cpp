/*
 * Checks the reports and the wages file made from the current pay period, each against a throwaway
 * payroll folder that LedgerPayroll builds. Some tests ask for a document directly and compare its
 * data rows and page texts; these set the filter of Table16 themselves when they need a selection.
 * Others run the show functions with a context of two callbacks, one answering the options
 * question and one receiving the document, and then look at what was listed and how Table16 was
 * left. The wages export is compared with fixture files, with a callback in place of the
 * spreadsheet program.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "ledger_fixture.h"
#include "output/account_statement.h"
#include "output/current_period_reports.h"
#include "platform/report/page_painter.h"
#include "platform/system/clock.h"
#include "test_files.h"

namespace {

using namespace output;

// Collects just the cells of the data rows. Headings and totals are not among them, so the tests
// read those from the page texts with textsAfter.
QList<QStringList> rows(const rpt::Document& doc)
{
    QList<QStringList> out;
    for (const rpt::DataRow& r : doc.dataRows)
        out << r.cells;
    return out;
}

// Every layout of the run screen's reports, each page also as a picture in the artifacts folder
// for a reviewer: its texts stay within the printable width of its paper.
TEST(CurrentPeriodReports, EveryLayoutStaysWithinItsPage)
{
    // Declared before the payroll so that it is destroyed after it: the folder must outlive the
    // tables opened in it.
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    // The first two reports below get nothing but the payroll, so the item and the employee have
    // to be chosen before they are built.
    selectPayItem(payroll.fd, "Lening");
    payroll.onEmployee(12345);
    std::vector<std::pair<QString, rpt::Document>> docs{
        {"FR_RekDrukDet", accountDetailReport(payroll.fd)}, {"FR_RekDrukDet2", employeeAccountReport(payroll.fd)}};
    // The name beside each report labels a failure and becomes the file name of its picture.
    const std::pair<const char*, CurrentReport> reports[] = {
        {"FR_SumEarnings", CurrentReport::Earnings}, {"FR_SumDetuctions", CurrentReport::Deductions},
        {"FR_Hoev1", CurrentReport::Quantities1},    {"FR_Hoev2", CurrentReport::Quantities2},
        {"FR_Balans", CurrentReport::Balances},      {"FR_Account12", CurrentReport::Account12},
        {"FR_Account13", CurrentReport::Account13}};
    for (const auto& [name, report] : reports)
        docs.emplace_back(name, currentReport(payroll.fd, report, "Plaas"));
    // Keyed by employee number; each value holds the amount and the reference printed for that
    // employee.
    QMap<int, AccountReportRow> lines{{7, {50, "LN-7"}}, {12345, {100, "LN-12345"}}};
    docs.emplace_back("FR_DrukrekOps", accountReport(payroll.fd, "Lening", lines));
    for (const auto& [name, doc] : docs) {
        SCOPED_TRACE(name.toStdString());
        // An assertion rather than an expectation, because the loop goes on to read pages[0]. It
        // also means that pictures are made of one page per report.
        ASSERT_EQ(doc.pageCount(), 1);
        for (const rpt::PageItem& item : doc.pages[0].items)
            if (const auto* t = std::get_if<rpt::TextItem>(&item)) {
                // The 0.01 allows for rounding in the box coordinates. Left and right edges are
                // compared; a text too high or too low on the page would pass.
                EXPECT_GE(t->box.left(), doc.page.margins.left - 0.01) << t->text.toStdString();
                EXPECT_LE(t->box.right(), doc.page.width - doc.page.margins.right + 0.01) << t->text.toStdString();
            }
        // Four pixels for each unit of the page size, the same factor that paint gets below. A
        // page 210 units wide becomes 840 pixels; changing one factor without the other would crop
        // the picture or leave part of it blank.
        QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
        // A new QImage holds undefined pixels until it is filled.
        page.fill(Qt::white);
        QPainter painter(&page);
        rpt::PagePainter(doc).paint(painter, 0, 4);
        // Ends the drawing before the image is saved, so that nothing is still pending in the
        // painter.
        painter.end();
        // QImage::save does not create folders, so the artifacts folder is made first; mkpath also
        // succeeds when it exists already.
        QDir().mkpath(VL_ARTIFACTS);
        page.save(QDir(VL_ARTIFACTS).filePath(name + ".png"));
    }
}

TEST(CurrentPeriodReports, TheCompanySelectionQuotesTheWorkGroupsAndLeavesTheNumbersBare)
{
    QTemporaryDir dir;
    // The quote in O'B tests the escaping: inside a quoted text it has to be doubled, giving
    // 'O''B', or the text would end after the O and the filter could not be parsed.
    LedgerPayroll payroll(dir.filePath("Plaas"), {{"BWspan", "O'B"}, {"EWspan", "Z"}, {"BKlok", 10}, {"EKlok", 12344}});
    // The selection is built from the fields of the current record, so the table is placed on its
    // first one.
    payroll.fd.Tablemagt.First();
    EXPECT_EQ(companySelection(payroll.fd.Tablemagt),
              "( Werkspan >= 'O''B' ) and ( Werkspan <= 'Z' ) and ( Nommer >= 10 ) and ( Nommer <= 12344 ) and "
              "( Betaal = 'Betaal' )");
}

// Who each report lists, under two company selections; "Betaal nie" (12) is in none. The filter
// is on while the preview shows and off and empty after it.
TEST(CurrentPeriodReports, EachReportListsItsSelectionAndRemovesTheFilter)
{
    struct Case
    {
        const char* name;
        QVariantMap company;
        CurrentReport report;
        QStringList numbers;
    };
    // Each selection leaves people out by one range while the other is wide. Employee 7 has a
    // number within 1 to 32767 but a work group before B, so the groups drop it; the range 10 to
    // 12344 drops both 7 and 12345.
    const QVariantMap groups{{"BWspan", "B"}, {"EWspan", "O'B"}, {"BKlok", 1}, {"EKlok", 32767}};
    const QVariantMap numbers{{"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", 10}, {"EKlok", 12344}};
    // The last two cases show that the item lists ignore the ranges: item 12 lists 7 although the
    // numbers begin at 10, and item 13 lists 7 although the groups begin at B.
    const QList<Case> cases{
        {"earnings, groups B to O'B", groups, CurrentReport::Earnings, {"40", "41", "12345"}},
        {"deductions, numbers 10 to 12344", numbers, CurrentReport::Deductions, {"40", "41"}},
        {"quantities 1-5", groups, CurrentReport::Quantities1, {"40", "41", "12345"}},
        {"quantities 6-10", numbers, CurrentReport::Quantities2, {"40", "41"}},
        {"balances", numbers, CurrentReport::Balances, {"40", "41"}},
        // No ranges: the paid paysheets with a deduction of the item.
        {"item 12", numbers, CurrentReport::Account12, {"7", "40"}},
        {"item 13, whatever item 12", groups, CurrentReport::Account13, {"7", "12345"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new payroll for each case, so that a filter or a record position left by one report
        // cannot affect the next.
        QTemporaryDir dir;
        LedgerPayroll payroll(dir.filePath("Plaas"), c.company);
        TTable& sheets = payroll.fd.Table16;
        int asked = 0;
        QStringList shown;
        // Starts as false, so a preview that is not called at all fails the test too.
        bool filteredWhileShown = false;
        const CurrentReportContext context{"Plaas",
                                           [&] {
                                               ++asked;
                                               return true;
                                           },
                                           [&](const rpt::Document& doc) {
                                               shown = LedgerPayroll::numbers(doc);
                                               // Has to be read inside the callback: by the time
                                               // showCurrentReport returns, the filter is off
                                               // again.
                                               filteredWhileShown = sheets.Filtered();
                                           }};
        showCurrentReport(payroll.fd, c.report, context);
        EXPECT_EQ(shown, c.numbers);
        EXPECT_TRUE(filteredWhileShown);
        EXPECT_FALSE(sheets.Filtered());
        EXPECT_EQ(sheets.Filter(), "");
        // The earnings and deductions sheets ask for their options once; the other reports go to
        // the preview without a question.
        EXPECT_EQ(asked, c.report == CurrentReport::Earnings || c.report == CurrentReport::Deductions ? 1 : 0);
    }
}

TEST(CurrentPeriodReports, CancelledOptionsPrintNothing)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    int previews = 0;
    // Answering false stands for a cancelled options question. The counter is shared by the three
    // reports below, so a single preview from one of them is enough to fail.
    const CurrentReportContext context{"Plaas", [] { return false; }, [&](const rpt::Document&) { ++previews; }};
    showCurrentReport(payroll.fd, CurrentReport::Earnings, context);
    showCurrentReport(payroll.fd, CurrentReport::Deductions, context);
    TestDialogs shown;
    // With an item chosen, the account report gets past its check for a missing item and reaches
    // the question that is cancelled here.
    selectPayItem(payroll.fd, "Lening");
    showAccountReport(payroll.fd, shown, "Lening", context);
    EXPECT_EQ(previews, 0);
    // A cancelled report must not leave the paysheets filtered for whatever uses the table next.
    EXPECT_FALSE(payroll.fd.Table16.Filtered());
}

// The texts of a report's first page from `from` on, `count` of them.
QStringList textsAfter(const rpt::Document& doc, const QString& from, qsizetype count)
{
    const QStringList page = doc.texts(0);
    // Compares whole texts and takes the first match, so "Name" does not find "Name List -
    // Account13".
    const qsizetype at = page.indexOf(from);
    // A missing start text gives a list naming it, which makes the failure readable. Near the end
    // of the page mid returns fewer texts than asked for, and the comparison then fails on length.
    return at < 0 ? QStringList{"<" + from + " missing>"} : page.mid(at, count);
}

TEST(CurrentPeriodReports, TheSheetsHeadTheirColumnsWithTheDescriptionsInTwoLines)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"), {{"BWspan", "A"}, {"EWspan", "B"}});
    // Set by hand because currentReport is called directly here, without showCurrentReport around
    // it. Groups A to B leave employees 7 and 12345.
    payroll.fd.Table16.SetFilter(companySelection(payroll.fd.Tablemagt));
    payroll.fd.Table16.SetFiltered(true);

    const rpt::Document earnings = currentReport(payroll.fd, CurrentReport::Earnings, "Plaas");
    EXPECT_TRUE(earnings.page.landscape());
    EXPECT_EQ(textsAfter(earnings, "SUMMARY - EARNINGS", 9),
              (QStringList{"SUMMARY - EARNINGS", "Plaas", "Page : 1", "From Workgroup : A", "To : B",
                           "From Period : 2026/06/01", "To : 2026/06/30", "Nr", "Name"}));
    // Characters 1 to 10 over 11 to 20; an empty description heads nothing.
    EXPECT_EQ(textsAfter(earnings, "Name", 9), (QStringList{"Name", "Basiese lo", "on uurliks", "Oortyd", "Bonus, jaa",
                                                            "rliks", "Reis", "Gross", "Cash Portion"}));
    // The cells are compared as printed, separators included. For 7 the gross is 4,000.00 + 150.25
    // = 4,150.25, and the cash portion beside it is the same amount without a thousands separator.
    EXPECT_EQ(rows(earnings),
              (QList<QStringList>{{"7", "Botha, J", "4,000.00", "150.25", "0.00", "0.00", "0.00", "0.00", "0.00",
                                   "0.00", "0.00", "0.00", "4,150.25", "4150.25"},
                                  {"12345", "Van der Merwe-Oosthuizen PJ", "5,115.00", "0.00", "1000.00", "0.00",
                                   "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "6,115.00", "6000.00"}}));
    // Each total is the sum of its column: 4,000.00 + 5,115.00 = 9,115.00, and for the cash
    // portion 4,150.25 + 6,000.00 = 10,150.25.
    EXPECT_EQ(textsAfter(earnings, "Totals : ", 13),
              (QStringList{"Totals : ", "9,115.00", "150.25", "1,000.00", "0.00", "0.00", "0.00", "0.00", "0.00",
                           "0.00", "0.00", "10,265.25", "10,150.25"}));

    const rpt::Document deductions = currentReport(payroll.fd, CurrentReport::Deductions, "Plaas");
    EXPECT_EQ(textsAfter(deductions, "Cash Portion", 8),
              (QStringList{"Cash Portion", "Belasting", "WVF", "Lening", "Winkelreke", "ning", "Pensioen",
                           "Nett-Rounded"}));
    // The net pay follows from the row: 4150.25 - 12.50 - 50.00 = 4087.75. A deduction of zero
    // gives an empty cell here, while the totals row below prints 0.00.
    EXPECT_EQ(rows(deductions).value(0),
              (QStringList{"7", "Botha, J", "4150.25", "", "12.50", "50.00", "", "", "", "", "", "", "", "4087.75"}));
    EXPECT_EQ(textsAfter(deductions, "Totals : ", 4), (QStringList{"Totals : ", "10,150.25", "0.00", "12.50"}));
}

TEST(CurrentPeriodReports, TheBalancesShowLinesThreeToTenOnly)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"), {{"BWspan", "A"}, {"EWspan", "B"}});
    payroll.fd.Table16.SetFilter(companySelection(payroll.fd.Tablemagt));
    payroll.fd.Table16.SetFiltered(true);
    const rpt::Document doc = currentReport(payroll.fd, CurrentReport::Balances, "Plaas");
    EXPECT_TRUE(doc.page.landscape());
    // The descriptions of lines 3 and 10 head the first and last columns; the others are empty.
    EXPECT_EQ(textsAfter(doc, "Nr", 5), (QStringList{"Nr", "Name", "Lening", "Pensioen", "7"}));
    // Eight balance cells follow the number and the name. A balance of zero is left empty.
    EXPECT_EQ(rows(doc), (QList<QStringList>{{"7", "Botha, J", "111.00", "", "300.00", "", "", "", "", "80.00"},
                                             {"12345", "Van der Merwe-Oosthuizen PJ", "22.50", "", "", "", "", "",
                                              "", ""}}));
    // Columns without a balance still get a total of 0.00. The first one adds both rows: 111.00 +
    // 22.50 = 133.50.
    EXPECT_EQ(textsAfter(doc, "Totals:", 9),
              (QStringList{"Totals:", "133.50", "0.00", "300.00", "0.00", "0.00", "0.00", "0.00", "80.00"}));
}

TEST(CurrentPeriodReports, TheNameListsCountAndSumTheirRows)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    TTable& sheets = payroll.fd.Table16;
    // The paid sheets whose third deduction is not zero. The test writes this condition itself
    // because currentReport lists the rows the table lets through.
    sheets.SetFilter("( Betaal = 'Betaal' ) and (Bedrag3 <> 0)");
    sheets.SetFiltered(true);
    const rpt::Document doc = currentReport(payroll.fd, CurrentReport::Account13, "Plaas");
    EXPECT_FALSE(doc.page.landscape());
    EXPECT_EQ(textsAfter(doc, "Name List - Account13", 5),
              (QStringList{"Name List - Account13", "Plaas Boerdery (Edms) Bpk", "Plaas",
                           "Period: 6 2026/06/01 to 2026/06/30", "NO"}));
    EXPECT_EQ(textsAfter(doc, "NO", 6),
              (QStringList{"NO", "NAME", "NUMBER", "CONTRIBUTION", "BASIC WAGE", "GROSS"}));
    EXPECT_EQ(rows(doc), (QList<QStringList>{{"7", "Botha, J", "Lopende rekening", "50.00", "4,000.00", "4,150.25"},
                                             {"12345", "Van der Merwe-Oosthuizen PJ", "Spaarrekening", "100.00",
                                              "5,115.00", "6,115.00"}}));
    // The count and the sums come from the two rows listed: 50.00 + 100.00 = 150.00 and 4,000.00 +
    // 5,115.00 = 9,115.00.
    EXPECT_EQ(textsAfter(doc, "Number of Employees:", 5),
              (QStringList{"Number of Employees:", "2", "Totals:", "150.00", "9,115.00"}));

    // The filter is still switched on, so replacing its text is enough to change the rows. The
    // contribution then comes from the second deduction, 12.50 for employee 7.
    sheets.SetFilter("( Betaal = 'Betaal' ) and (Bedrag2 <> 0)");
    const rpt::Document twelve = currentReport(payroll.fd, CurrentReport::Account12, "Plaas");
    EXPECT_EQ(textsAfter(twelve, "NO", 6),
              (QStringList{"NO", "NAME", "CONTIBUTOR'S NO", "CONTRIBUTION", "BASIC WAGE", "GROSS"}));
    EXPECT_EQ(rows(twelve).value(0), (QStringList{"7", "Botha, J", "U-0007", "12.50", "4,000.00", "4,150.25"}));
}

TEST(CurrentPeriodReports, TheAccountReportListsEveryPaysheetOfTheSelectionWithItsLinkedLine)
{
    // The expected total is the sum of the amounts in the rows, for the earnings item 4,000 +
    // 1,000 + 500 + 5,115 = 10,615.
    struct Case
    {
        const char* item;
        QList<QStringList> rows;
        QString total;
    };
    const QList<Case> cases{
        // A deduction item: the employee's reference of the item; zero amounts listed too.
        {"Lening",
         {{"7", "Botha, J", "LN-7", "50.00"},
          {"40", "Smit A", "", "0.00"},
          {"41", "Jacobs K", "", "0.00"},
          {"12345", "Van der Merwe-Oosthuizen PJ", "LN-12345", "100.00"}},
         "150.00"},
        // An earnings item: no references.
        {"Basiese loon uurliks",
         {{"7", "Botha, J", "", "4,000.00"},
          {"40", "Smit A", "", "1,000.00"},
          {"41", "Jacobs K", "", "500.00"},
          {"12345", "Van der Merwe-Oosthuizen PJ", "", "5,115.00"}},
         "10,615.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QTemporaryDir dir;
        LedgerPayroll payroll(dir.filePath("Plaas"), {{"BWspan", "A"}, {"EWspan", "Z"}});
        selectPayItem(payroll.fd, c.item);
        // Standing on the third of the four employees shows that the report begins at the first
        // sheet and is not limited to the current one.
        payroll.onEmployee(41);
        std::vector<rpt::Document> docs;
        int asked = 0;
        const CurrentReportContext context{"Plaas",
                                           [&] {
                                               ++asked;
                                               return true;
                                           },
                                           [&](const rpt::Document& doc) { docs.push_back(doc); }};
        TestDialogs shown;
        showAccountReport(payroll.fd, shown, c.item, context);
        EXPECT_EQ(asked, 1);
        // Exactly one preview; the checks below read docs[0], so the test stops here if there is
        // none.
        ASSERT_EQ(docs.size(), 1u);
        EXPECT_EQ(rows(docs[0]), c.rows);
        EXPECT_EQ(textsAfter(docs[0], " Account Report", 3),
                  (QStringList{" Account Report", c.item, "Period: 2026/06/01 to 2026/06/30"}));
        EXPECT_EQ(textsAfter(docs[0], "No", 4), (QStringList{"No", "Name", "Reference Number", "Amount"}));
        const QStringList page = docs[0].texts(0);
        // The total is the third text from the end of the page. With a shorter page, value gives
        // an empty string and the check fails without reading out of range.
        EXPECT_EQ(page.value(page.size() - 3), c.total);
        EXPECT_FALSE(payroll.fd.Table16.Filtered());
        EXPECT_EQ(payroll.fd.Table16.Filter(), "");
    }
}

TEST(CurrentPeriodReports, TheAccountReportWithoutAnItemSaysSoAndPrintsNothing)
{
    QTemporaryDir dir;
    LedgerPayroll payroll(dir.filePath("Plaas"));
    // One counter for both callbacks, so zero proves that neither the options question nor the
    // preview was reached.
    int calls = 0;
    const CurrentReportContext context{"Plaas",
                                       [&] {
                                           ++calls;
                                           return true;
                                       },
                                       [&](const rpt::Document&) { ++calls; }};
    TestDialogs shown;
    showAccountReport(payroll.fd, shown, "", context);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(shown.texts(), QStringList{"First select an account"});
}

// tests/fixtures/wages_export/<case>: "case.ini" with [Company] (the ranges), [Locale] (decimal
// separator, short date format) and [Spreadsheet] starts=no. Out come "Lone.csv", "shown.txt"
// and "opened.txt" (the path the spreadsheet was given, below the payroll folder).
const bool wagesCases = golden::registerCases("wages_export", [](const QDir& c) {
    const Sections s = readSections(golden::inputs(c).at("case.ini"));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    QVariantMap company;
    const QMap<QString, QString> ranges = s.value("Company");
    // The keys ending in "Klok" are number limits and are stored as integers; the work groups stay
    // text. So BKlok=10 becomes the number 10 and BWspan=A the text "A".
    for (auto it = ranges.begin(); it != ranges.end(); ++it)
        company[it.key()] = it.key().endsWith("Klok") ? QVariant(it.value().toInt()) : QVariant(it.value());
    ShownLog shown;
    QStringList opened;
    {
        // The inner block closes the payroll and puts the locale settings back before the written
        // files are read.
        LedgerPayroll payroll(folder, company);
        const auto& locale = s.value("Locale");
        // The decimal separator is the first character of its entry, so an entry that is present
        // needs at least one character. A missing entry means a point, and a missing date format
        // yyyy/MM/dd.
        const sys::ScopedLocaleSettings settings(
            {locale.value("decimal", ".").at(0), QLatin1Char(' '), locale.value("dates", "yyyy/MM/dd")});
        exportWages(payroll.fd, folder, shown, [&](const QString& path) {
            // Recorded before the possible throw, so "opened.txt" also holds a path whose program
            // did not start. The path is made relative because the temporary folder has a
            // different name on every run.
            opened << QDir(folder).relativeFilePath(path);
            if (s.value("Spreadsheet").value("starts") == "no")
                throw std::runtime_error("The spreadsheet program cannot be started");
        });
    }
    // The final line break is added even when nothing was opened; "opened.txt" is then a single
    // empty line.
    return golden::Files{{"Lone.csv", fileBytes(QDir(folder).filePath("Lone.csv"))},
                         {"shown.txt", shown.bytes()},
                         {"opened.txt", (opened.join('\n') + '\n').toUtf8()}};
});

TEST(WagesExport, AFileThatCannotBeWrittenIsSaidAndNothingIsOpened)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    LedgerPayroll payroll(folder);
    QDir(folder).mkdir("Lone.csv"); // a folder in the file's way
    ShownLog shown;
    // Set by the callback that would start the spreadsheet, so it shows whether the export went on
    // after the failed write.
    bool opened = false;
    EXPECT_FALSE(exportWages(payroll.fd, folder, shown, [&](const QString&) { opened = true; }));
    EXPECT_FALSE(opened);
    ASSERT_EQ(shown.lines.size(), 1);
    // Just the start of the message is compared; the rest is left open.
    EXPECT_TRUE(shown.lines[0].startsWith("Error: ")) << shown.lines[0].toStdString();
}

} // namespace
