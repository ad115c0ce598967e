#include <QDir>
#include <QImage>
#include <QPainter>

#include "golden.h"
#include "payslip_fixture.h"
#include "platform/report/exports.h"
#include "platform/report/page_painter.h"
#include "platform/report/report.h"

namespace {

// A page as a picture in the artifacts folder, for a reviewer to look at.
void renderPageToPng(const rpt::Document& doc, int index, const QString& name)
{
    QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    rpt::PagePainter(doc).paint(painter, index, 4);
    painter.end();
    QDir().mkpath(VL_ARTIFACTS);
    page.save(QDir(VL_ARTIFACTS).filePath(name));
}

using output::CurrentLayout;

class Payslips : public PayslipFixture
{
};

// Whether `wanted` stand on the page in this order (others between them).
::testing::AssertionResult inOrder(const QStringList& texts, const QStringList& wanted)
{
    qsizetype at = 0;
    for (const QString& w : wanted) {
        at = texts.indexOf(w, at);
        if (at < 0)
            return ::testing::AssertionFailure() << "\"" << w.toStdString() << "\" missing or out of order in: "
                                                 << texts.join(" | ").toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Payslips, TheSelectionByWorkGroupEmployeePayGroupAndPayment)
{
    struct Case
    {
        const char* name;
        QString firstGroup, lastGroup;
        int firstEmployee, lastEmployee;
        output::PayGroupChoice payGroups;
        int unpaid; // a row made unpaid first, 0 for none
        QStringList rows;
    };
    const QList<Case> cases = {
        {"every row", "A", "Z", 1, 99, {}, 0, {"5", "10", "30"}},
        {"a work group with a quote", "O'Brien's team", "O'Brien's team", 1, 99, {}, 0, {"10"}},
        {"numbers compared as numbers", "A", "Z", 5, 20, {}, 0, {"5", "10"}},
        {"pay groups 2 to 3", "A", "Z", 1, 99, {true, "2", "3"}, 0, {"10", "30"}},
        {"no pay groups", "A", "Z", 1, 99, {false, "2", "3"}, 0, {"5", "10", "30"}},
        {"the unpaid row left out", "A", "Z", 1, 99, {}, 10, {"5", "30"}},
        {"nobody: an empty report", "A", "Z", 50, 60, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCompany("BWspan", c.firstGroup);
        setCompany("EWspan", c.lastGroup);
        setCompany("BKlok", c.firstEmployee);
        setCompany("EKlok", c.lastEmployee);
        if (c.unpaid) {
            ASSERT_TRUE(fd.Table16.FindKey({c.unpaid}));
            fd.Table16.Edit();
            fd.Table16.FieldByName("Betaal").SetAsString("Betaal nie");
            fd.Table16.Post();
        }
        acceptOptions({}, c.payGroups);
        QStringList rows;
        const rpt::Document doc = print(CurrentLayout::DotMatrix, &rows);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(doc.pageCount(), std::max(1, int(c.rows.size())));
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(doc.texts(0).isEmpty());
        }
        // Afterwards every row is there again, the options and the markers gone.
        EXPECT_FALSE(fd.Table16.Filtered());
        EXPECT_EQ(fd.Table16.Filter(), "");
        EXPECT_EQ(fd.Table16.RecordCount(), 3);
        EXPECT_FALSE(options.Active());
        if (c.unpaid) {
            ASSERT_TRUE(fd.Table16.FindKey({c.unpaid}));
            fd.Table16.Edit();
            fd.Table16.FieldByName("Betaal").SetAsString("Betaal");
            fd.Table16.Post();
        }
    }
}

TEST_F(Payslips, TheFilterTextQuotesTheCompanyValues)
{
    setCompany("BWspan", "O'Brien's team");
    setCompany("BKlok", 5);
    setCompany("EKlok", 20);
    acceptOptions({}, {true, "2", "4"});
    EXPECT_EQ(output::paysheetSelection(fd.Tablemagt, options),
              "( Werkspan >= 'O''Brien''s team' ) and ( Werkspan <= 'Z' ) and ( Nommer >= '5' ) and "
              "( Nommer <= '20' ) and ( BetaalGrp >= 2 ) and ( BetaalGrp <= 4 ) and ( Betaal = 'Betaal' )");
    EXPECT_EQ(output::historySelection(fd.Tablemagt), "(Nommer >= '5') and (Nommer <= '20')");
}

TEST_F(Payslips, TheBalanceColumnFollowsTheSettingsOnEveryLayout)
{
    ASSERT_TRUE(fd.Table16.FindKey({5}));
    setCompany("BKlok", 5);
    setCompany("EKlok", 5);
    struct Case
    {
        QList<int> on;
        bool uif, loan, heading;
    };
    const QList<Case> settings = {{{}, false, false, false}, {{2}, true, false, true}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, true, true}};
    const QList<std::pair<CurrentLayout, QString>> layouts = {
        {CurrentLayout::OnePerPage, "BALANCE"}, {CurrentLayout::TwoPerPage, "BALANCE"}, {CurrentLayout::DotMatrix, "Balance"}};
    for (const auto& [layout, heading] : layouts) {
        for (const Case& c : settings) {
            SCOPED_TRACE(QStringLiteral("layout %1, %2 settings on").arg(int(layout)).arg(c.on.size()).toStdString());
            setBalances(c.on);
            const rpt::Document doc = print(layout);
            ASSERT_EQ(doc.pageCount(), 1);
            EXPECT_EQ(count(doc, "123.45"), c.uif ? 1 : 0);
            EXPECT_EQ(count(doc, "987.65"), c.loan ? 1 : 0);
            EXPECT_EQ(count(doc, heading), c.heading ? 1 : 0);
            // The lines themselves always print.
            EXPECT_EQ(count(doc, "UIF"), 1);
            EXPECT_EQ(count(doc, "40.00"), 1);
            if (layout == CurrentLayout::OnePerPage) {
                EXPECT_EQ(count(doc, "Available leave :"), 1);
            }
        }
    }
}

TEST_F(Payslips, TheMarkersOfTheEarningLines)
{
    struct Case
    {
        int natura;
        const char* n;
        const char* c;
    };
    for (const Case& c : {Case{1, " ", "#"}, Case{0, "#", " "}, Case{2, "#", " "}}) {
        EXPECT_EQ(output::earningMarker(c.natura, output::MarkerRule::N), c.n) << c.natura;
        EXPECT_EQ(output::earningMarker(c.natura, output::MarkerRule::C), c.c) << c.natura;
    }
    const auto n = output::earningMarkers(dir.path(), output::MarkerRule::N);
    EXPECT_EQ(QStringList(n.begin(), n.begin() + 4), QStringList({" ", "#", "#", " "}));

    // Items 2 and 3 are not paid in money: "#" under "N" on both current A4 layouts.
    setCompany("EKlok", 5);
    EXPECT_EQ(count(print(CurrentLayout::OnePerPage), "#"), 2);
    EXPECT_EQ(count(print(CurrentLayout::TwoPerPage), "#"), 2);
    EXPECT_EQ(count(print(CurrentLayout::DotMatrix), "#"), 0);
    EXPECT_TRUE(!nature.Active() || nature.IsEmpty());
    EXPECT_TRUE(!prevPayslip.Active() || prevPayslip.IsEmpty());
}

TEST_F(Payslips, TweeHidesTheNetOnTopAndFierTheLeave)
{
    setCompany("EKlok", 5);
    struct Case
    {
        output::OptionFlags flags;
        int nets;
        int leave;
    };
    // The net rounded and the net calculated are the same 3,610.00: three with the net on top.
    for (const Case& c : {Case{{false, false, false, false}, 3, 1}, Case{{false, true, false, false}, 2, 1},
                          Case{{false, false, false, true}, 3, 0}}) {
        acceptOptions(c.flags);
        const rpt::Document doc = print(CurrentLayout::TwoPerPage);
        EXPECT_EQ(count(doc, "3,610.00"), c.nets);
        EXPECT_EQ(count(doc, "Available leave:"), c.leave);
        EXPECT_EQ(count(doc, "12"), c.leave);
    }
}

TEST_F(Payslips, ThreePaysheetsOnThreePagesOrTwo)
{
    const rpt::Document one = print(CurrentLayout::OnePerPage);
    EXPECT_EQ(one.pageCount(), 3);
    EXPECT_EQ(print(CurrentLayout::TwoPerPage).pageCount(), 2);
    EXPECT_EQ(print(CurrentLayout::DotMatrix).pageCount(), 3);

    // The sections from the top, with the first paysheet's figures.
    EXPECT_TRUE(inOrder(one.texts(0),
                        {"PAYSHEET", "A Botha", "A5", "5",                                             // 1
                         "Plaas Boerdery", "Hoofweg 3", "Posbus 12", "Ceres", "Personnel Manager :", "M Botha",
                         "UIF Number", "U1234567", "Boord", "Postal code :", "6835", "Tel :", "023 312 0000", // 2
                         "AFFIX HERE",                                                                 // 3
                         "Job description :", "Picker", "Pay period from :", "2026/06/01", "to :", "2026/06/30",
                         "Hours worked :", "160", "Tax no :", "1234567005", "ID Number :", "7001015800081",
                         "Available leave :", "12", "Enrolment date :", "PAY METHOD", "Cash", "250655", "62005", // 4
                         "EARNINGS", "AMOUNT", "TARIFF", "TOT-SUB", "N", "Basic wage", "160.00", "25.00", "4,000.00",
                         "Rations", "1.00", "300.00", "300.00", "#",                                      // 5
                         "TAXABLE AMOUNT", "TOTAL PACKAGE", "4,300.00", "AMOUNT PAYABLE BEFORE DEDUCTIONS",
                         "4,000.00",                                                                   // 6
                         "DEDUCTIONS", "AMOUNT", "PAYE", "250.00", "UIF", "40.00", "Loan", "100.00",   // 7
                         "TOTAL DEDUCTIONS", "390.00", "NET CALCULATED", "3,610.00", "NET PAYABLE", "3,610.00",
                         "Happy holidays",                                                             // 8
                         "PROOF OF ACCEPTANCE", "5", "A Botha", "3,610.00", "DATE : ", "2026/06/15", "SIGNATURE",
                         "CLEARED : IMMEDIATE HEAD"}));                                                 // 9
    EXPECT_TRUE(inOrder(one.texts(2), {"PAYSHEET", "P Naidoo", "Wingerd"}));
}

TEST_F(Payslips, WhilePostedPaysheetsAreShownTheirPaidRowsPrint)
{
    showPosted();
    acceptOptions({}, {true, "1", "9"}); // the history rows carry no pay group
    QStringList rows;
    const rpt::Document doc = print(CurrentLayout::OnePerPage, &rows);
    EXPECT_EQ(rows, QStringList{"5"});
    EXPECT_EQ(count(doc, "A Botha (May)"), 2);
    EXPECT_EQ(count(doc, "Picker"), 1); // the employee record followed the row
    EXPECT_FALSE(fd.Table3.Filtered());
    EXPECT_FALSE(fd.Table12.Active());
}

TEST_F(Payslips, OnePaysheetWithAllBalancesForTheNextPrints)
{
    ASSERT_TRUE(fd.Table16.FindKey({5}));
    output::PayslipSources s;
    s.paysheets = &fd.Table16;
    s.company = &fd.Tablemagt;
    s.employee = &fd.Table12;
    s.currentRowOnly = true;
    const rpt::Document doc = output::onePerPagePayslips(s);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(count(doc, "A Botha"), 2);
    EXPECT_EQ(count(doc, "987.65"), 1);
    EXPECT_EQ(count(doc, "BALANCE"), 1);
    EXPECT_EQ(fd.Table16.FieldByName("Nommer").AsInteger(), 5);
}

TEST_F(Payslips, ADotMatrixPayslipByteForByte)
{
    ASSERT_TRUE(fd.Table16.FindKey({5}));
    fd.Table16.Edit();
    fd.Table16.FieldByName("Naam").SetAsString("Abrahamse-Vermeulen Johannes Petrus");
    fd.Table16.FieldByName("ABeskr3").SetAsString("Loan for the roof");
    fd.Table16.Post();
    setCompany("EKlok", 5);
    setBalances({2, 3});
    const QByteArray text = rpt::textBytes(print(CurrentLayout::DotMatrix));
    const QDir caseDir(QStringLiteral(VL_FIXTURES "/payslip/dot_matrix"));
    const golden::Files produced{{"PAYSLIP.TXT", text}};
    if (golden::regenerating())
        golden::writeExpected(caseDir, produced);
    EXPECT_TRUE(golden::matchesExpected(caseDir, produced));
}

TEST_F(Payslips, TheA4LayoutsAsPictures)
{
    setBalances({2, 3});
    for (const auto& [layout, name] : {std::pair{CurrentLayout::OnePerPage, "payslip_one_per_page.png"},
                                       std::pair{CurrentLayout::TwoPerPage, "payslip_two_per_page.png"}})
        renderPageToPng(print(layout), 0, name);
}

// The reprint of period 2 over its history rows, the dialogs scripted.
class PreviousPayslips : public PayslipFixture
{
  protected:
    void SetUp() override
    {
        PayslipFixture::SetUp();
        showPosted();
    }
    bool reprint(const QString& envelope, rpt::Document* doc = nullptr, bool failLayout = false)
    {
        dialogs.expect(Dialogs::Kind::Confirmation, "Print paysheet?", Dialogs::Answer::Yes);
        return output::printPreviousPayslips(
            fd, dialogs, prevPayslip,
            [&] {
                fd.Tablemagt.Edit();
                fd.Tablemagt.FieldByName("Koevert").SetAsString(envelope);
                fd.Tablemagt.Post();
            },
            [&](const rpt::Document& d) {
                // The old period's dates while the payslips are laid out.
                EXPECT_EQ(companyDate("BPerDatum"), QDate(2026, 5, 1));
                EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 5, 31));
                if (failLayout)
                    throw rpt::ReportError("the printer is gone");
                if (doc)
                    *doc = d;
            });
    }
};

TEST_F(PreviousPayslips, TheLayoutByTheEnvelopeType)
{
    struct Case
    {
        QString envelope;
        output::PreviousLayout layout;
        QString heading; // a text only that layout has
        int pages;
        double width;
    };
    const QList<Case> cases = {
        {"A4 Betaalstaat", output::PreviousLayout::Betaalstaat, "ACKNOWLEDGEMENT OF RECEIPT", 2, 210},
        {"A4 Loonstaat", output::PreviousLayout::Loonstaat, "CALCULATE NET", 2, 210},
        {"A4 Loonkoevert", output::PreviousLayout::Loonkoevert, "CALCULATE NET", 2, 210},
        {"2Koeverte op A4", output::PreviousLayout::TwoOnA4, "Avg Total", 1, 210},
        {"A5 Loonkoevert", output::PreviousLayout::A5, "CALCULATE NET", 2, 210},
        {"a4 betaalstaat", output::PreviousLayout::A5, "CALCULATE NET", 2, 210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envelope.toStdString());
        EXPECT_EQ(output::previousLayoutFor(c.envelope), c.layout);
        rpt::Document doc;
        ASSERT_TRUE(reprint(c.envelope, &doc));
        EXPECT_EQ(doc.pageCount(), c.pages);
        EXPECT_DOUBLE_EQ(doc.page.width, c.width);
        EXPECT_GE(count(doc, c.heading), 1);
        // The unpaid employee 10 prints too, with the old period's dates.
        EXPECT_EQ(count(doc, "J O'Neill (May)"), c.layout == output::PreviousLayout::Betaalstaat ? 2 : 1);
        EXPECT_GE(count(doc, "2026/05/01"), 1);
        EXPECT_EQ(count(doc, "2026/06/01"), 0);
        EXPECT_EQ(companyDate("BPerDatum"), QDate(2026, 6, 1));
        EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 6, 30));
        EXPECT_FALSE(fd.Table3.Filtered());
        EXPECT_FALSE(fd.Table12.Active());
        if (c.envelope != "a4 betaalstaat")
            renderPageToPng(doc, 0, QStringLiteral("old_payslip_%1.png").arg(c.envelope).replace(' ', '_'));
    }
    EXPECT_EQ(rpt::PageSetup::a5(rpt::PageSetup::Orientation::Landscape).height, 148);
}

TEST_F(PreviousPayslips, TheMarkersByTheLayoutsHeading)
{
    rpt::Document doc;
    ASSERT_TRUE(reprint("A4 Betaalstaat", &doc));
    // Under "C" the eight items paid in money are marked, on each of the two payslips.
    EXPECT_EQ(count(doc, "#"), 16);
    ASSERT_TRUE(reprint("2Koeverte op A4", &doc));
    EXPECT_EQ(count(doc, "#"), 4);
}

TEST_F(PreviousPayslips, TheEmployeeRangeSelectsTheRows)
{
    setCompany("BKlok", 10);
    setCompany("EKlok", 20);
    rpt::Document doc;
    ASSERT_TRUE(reprint("A4 Loonstaat", &doc));
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(count(doc, "J O'Neill (May)"), 1);
    EXPECT_EQ(count(doc, "Tractor driver"), 1);
}

TEST_F(PreviousPayslips, TheCompanyDatesComeBackAfterAFailure)
{
    EXPECT_THROW(reprint("A4 Loonstaat", nullptr, true), rpt::ReportError);
    EXPECT_EQ(companyDate("BPerDatum"), QDate(2026, 6, 1));
    EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 6, 30));
    EXPECT_FALSE(fd.Table3.Filtered());
    EXPECT_TRUE(!prevPayslip.Active() || prevPayslip.IsEmpty());
}

TEST_F(PreviousPayslips, APeriodWithoutARowOrNotAnsweredPrintsNothing)
{
    dialogs.expect(Dialogs::Kind::Confirmation, "Print paysheet?", Dialogs::Answer::No);
    bool asked = false;
    EXPECT_FALSE(output::printPreviousPayslips(fd, dialogs, prevPayslip, [&] { asked = true; },
                                               [](const rpt::Document&) { ADD_FAILURE() << "printed"; }));
    EXPECT_FALSE(asked);

    fd.Table6.Last(); // period 3 has no posted rows
    dialogs.expect(Dialogs::Kind::Confirmation, "Print paysheet?", Dialogs::Answer::Yes);
    EXPECT_FALSE(output::printPreviousPayslips(fd, dialogs, prevPayslip, [] {},
                                               [](const rpt::Document&) { ADD_FAILURE() << "printed"; }));
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Information), QStringList{"Period number and dates are invalid."});
    EXPECT_EQ(companyDate("BPerDatum"), QDate(2026, 6, 1));
    EXPECT_EQ(companyDate("EPerDatum"), QDate(2026, 6, 30));
}

} // namespace
