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
    // Figures of R1,000, R100,000 and more: without separators where the box is too narrow, out
    // into free columns, and stars where even that leaves no room.
    const struct
    {
        const char* description;
        double quantity, tariff;
    } wide[] = {{"Overtime", 21.5, 1234.56}, {"Harvest", 8.5, 14000}, {"Seasonal contract", 9.75, 99999.99}};
    for (int k = 3; k <= 5; ++k) {
        fd.Table16.FieldByName(QStringLiteral("Beskr%1").arg(k)).SetAsString(wide[k - 3].description);
        fd.Table16.FieldByName(QStringLiteral("Hoev%1").arg(k)).SetAsFloat(wide[k - 3].quantity);
        fd.Table16.FieldByName(QStringLiteral("Tarief%1").arg(k)).SetAsFloat(wide[k - 3].tariff);
    }
    fd.Table16.FieldByName("Bedrag1").SetAsFloat(23456.78);
    fd.Table16.FieldByName("Bedrag3").SetAsFloat(1250);
    fd.Table16.FieldByName("Bal1").SetAsFloat(12345.67);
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

// The figures of a dot-matrix line from column `from` to before `to`: each run of characters
// between blanks.
QStringList figuresOf(const QString& line, int from, int to)
{
    return line.mid(from, to - from).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// A figure as read back from the page, without separators; stars when it was marked.
::testing::AssertionResult readsAs(const QString& printed, double value, int room, int needed)
{
    if (!printed.isEmpty() && printed.count(QLatin1Char('*')) == printed.size()) {
        if (needed <= room)
            return ::testing::AssertionFailure() << "marked though " << needed << " columns of " << room << " do";
        return ::testing::AssertionSuccess();
    }
    QString digits = printed;
    digits.remove(QLatin1Char(','));
    if (digits != QString::asprintf("%.2f", value))
        return ::testing::AssertionFailure() << "\"" << printed.toStdString() << "\" printed for " << value;
    return ::testing::AssertionSuccess();
}

TEST_F(Payslips, EveryDotMatrixFigureReadsBackFromItsOwnColumnsAsTheFigureItIs)
{
    const QList<double> figures = {0.25, 1, 9.75, 21.5, 160, 999.99, 1000, 1234.56, 12345.67, 99999.99};
    QList<std::pair<double, double>> lines; // quantity and tariff, the line at most R999,999.99
    for (const double quantity : figures)
        for (const double tariff : figures)
            if (quantity * tariff <= 999999.99)
                lines.append({quantity, tariff});
    const QList<double> deductions = {0.25, 40, 1250, 23456.78, 100000, 999999.99};
    const QStringList earningNames = {"Basic wage", "", "Seasonal contract", "Overtime 1.5"};
    const QStringList deductionNames = {"PAYE", "Loan for the roof", "", "UIF"};
    setCompany("EKlok", 5);
    setBalances({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(fd.Table16.FindKey({5}));
    int checked = 0;
    for (qsizetype first = 0; first < lines.size(); first += 10) {
        SCOPED_TRACE(QStringLiteral("lines from %1").arg(first).toStdString());
        ASSERT_TRUE(fd.Table16.FindKey({5}));
        fd.Table16.Edit();
        for (int k = 1; k <= 10; ++k) {
            const auto [quantity, tariff] = lines.value(first + k - 1, {0.25, 0.25});
            const qsizetype n = first + k;
            fd.Table16.FieldByName(QStringLiteral("Beskr%1").arg(k)).SetAsString(earningNames[n % 4]);
            fd.Table16.FieldByName(QStringLiteral("Hoev%1").arg(k)).SetAsFloat(quantity);
            fd.Table16.FieldByName(QStringLiteral("Tarief%1").arg(k)).SetAsFloat(tariff);
            fd.Table16.FieldByName(output::deductionField(k)).SetAsString(deductionNames[n % 4]);
            fd.Table16.FieldByName(QStringLiteral("Bedrag%1").arg(k)).SetAsFloat(deductions[n % 6]);
            fd.Table16.FieldByName(output::balanceField(k)).SetAsFloat(deductions[(n / 6) % 6]);
        }
        fd.Table16.Post();
        ASSERT_TRUE(fd.Table16.FindKey({5}));
        const auto value = [&](const QString& field) { return fd.Table16.FieldByName(field).AsFloat(); };
        QList<double> expectedTotals = {value("TotVerd"), value("TotAft"), value("Kontver"), value("Netto"),
                                        value("NKleing")};
        const QStringList page = rpt::textPage(print(CurrentLayout::DotMatrix), 0);
        ASSERT_GE(page.size(), 20);
        for (int k = 1; k <= 10; ++k) {
            const QString& line = page[5 + k];
            ASSERT_EQ(line.size(), 70);
            EXPECT_EQ(line.at(40), u'|') << line.toStdString();
            // The earnings: the description as it fits, then three figures before the rule.
            const QString name = earningNames[(first + k) % 4].left(17);
            EXPECT_TRUE(line.startsWith(name));
            const QStringList earning = figuresOf(line, int(name.size()), 40);
            ASSERT_EQ(earning.size(), 3) << line.toStdString();
            const double q = value(QStringLiteral("Hoev%1").arg(k)), t = value(QStringLiteral("Tarief%1").arg(k)),
                         a = value(QStringLiteral("Bedr%1").arg(k));
            const int room = 40 - (name.isEmpty() ? 0 : int(name.size()) + 1);
            const int needed = int(QString::asprintf("%.2f%.2f%.2f", q, t, a).size()) + 2;
            EXPECT_TRUE(readsAs(earning[0], q, room, needed)) << line.toStdString();
            EXPECT_TRUE(readsAs(earning[1], t, room, needed)) << line.toStdString();
            EXPECT_TRUE(readsAs(earning[2], a, room, needed)) << line.toStdString();
            // Figures that fit their boxes stand where the layout puts them.
            const QString qText = fd.Table16.FieldByName(QStringLiteral("Hoev%1").arg(k)).DisplayText();
            const QString tText = fd.Table16.FieldByName(QStringLiteral("Tarief%1").arg(k)).DisplayText();
            const QString aText = fd.Table16.FieldByName(QStringLiteral("Bedr%1").arg(k)).DisplayText();
            if (qText.size() <= 6 && tText.size() <= 6 && aText.size() <= 8) {
                EXPECT_EQ(line.mid(18, 22), qText.rightJustified(6) + " " + tText.rightJustified(6) + " " +
                                                aText.rightJustified(8));
            }
            // The deductions: the description as it fits, the amount and the balance.
            const QString deduction = deductionNames[(first + k) % 4].left(12);
            EXPECT_EQ(line.mid(41, deduction.size()), deduction);
            const QStringList right = figuresOf(line, 41 + int(deduction.size()), 70);
            ASSERT_EQ(right.size(), 2) << line.toStdString();
            const double d = value(QStringLiteral("Bedrag%1").arg(k)), b = value(output::balanceField(k));
            const int roomRight = 29 - (deduction.isEmpty() ? 0 : int(deduction.size()) + 1);
            const int neededRight = int(QString::asprintf("%.2f%.2f", d, b).size()) + 1;
            EXPECT_TRUE(readsAs(right[0], d, roomRight, neededRight)) << line.toStdString();
            EXPECT_TRUE(readsAs(right[1], b, roomRight, neededRight)) << line.toStdString();
            checked += 5;
        }
        // The totals after their captions, each in full where it fits.
        const QList<std::pair<int, std::pair<int, int>>> totals = {
            {17, {29, 40}}, {17, {59, 70}}, {18, {29, 40}}, {18, {59, 70}}, {19, {59, 70}}};
        for (qsizetype i = 0; i < totals.size(); ++i) {
            const auto& [line, columns] = totals[i];
            const QStringList read = figuresOf(page[line], columns.first, columns.second);
            ASSERT_EQ(read.size(), 1) << page[line].toStdString();
            EXPECT_EQ(page[line].at(columns.first), u' ') << "a blank after the caption";
            EXPECT_TRUE(readsAs(read[0], expectedTotals[i], columns.second - columns.first - 1,
                                int(QString::asprintf("%.2f", expectedTotals[i]).size())))
                << page[line].toStdString();
        }
    }
    EXPECT_GT(checked, 300);
}

// A page drawn as the preview and the printer draw it, kept in the artifacts folder for a
// reviewer to look at, and read back: where ink lies.
class PagePicture
{
  public:
    static constexpr double Scale = 8; // pixels a millimetre

    PagePicture(const rpt::Document& doc, int index, const QString& name)
        : image(int(doc.page.width * Scale), int(doc.page.height * Scale), QImage::Format_RGB32)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        rpt::PagePainter(doc).paint(painter, index, Scale);
        painter.end();
        QDir().mkpath(VL_ARTIFACTS);
        image.save(QDir(VL_ARTIFACTS).filePath(name));
    }
    // The first and last columns (mm) with dark ink within `box`, or {-1, -1}.
    std::pair<double, double> ink(const QRectF& box) const
    {
        int first = -1, last = -1;
        for (int x = int(box.left() * Scale); x < int(box.right() * Scale) && x < image.width(); ++x)
            for (int y = int(box.top() * Scale); y < int(box.bottom() * Scale) && y < image.height(); ++y)
                if (qGray(image.pixel(std::max(0, x), std::max(0, y))) < 96) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first < 0 ? -1 : first / Scale, last < 0 ? -1 : (last + 1) / Scale};
    }
    QRgb at(double x, double y) const { return image.pixel(int(x * Scale), int(y * Scale)); }

  private:
    QImage image;
};

// The one hit of `text` on page 0 (the first when there are more).
QRectF boxOf(const rpt::Document& doc, const QString& text)
{
    const auto hits = doc.find(text);
    for (const auto& h : hits)
        if (h.page == 0)
            return h.box;
    ADD_FAILURE() << "\"" << text.toStdString() << "\" is not on the page";
    return {};
}

TEST_F(Payslips, TheA4LayoutsShowEachSectionsHeadingInItsPlace)
{
    setBalances({2, 3});
    setCompany("EKlok", 10); // employees 5 and 10

    // One per page: the sections from top to bottom, each heading drawn, the line headings on grey.
    const rpt::Document one = print(CurrentLayout::OnePerPage);
    const PagePicture onePage(one, 0, "payslip_one_per_page.png");
    const QStringList sections = {"PAYSHEET",         "Personnel Manager :", "AFFIX HERE",
                                  "Job description :", "EARNINGS",            "TAXABLE AMOUNT",
                                  "DEDUCTIONS",        "TOTAL DEDUCTIONS",    "PROOF OF ACCEPTANCE"};
    double above = 0;
    for (const QString& heading : sections) {
        SCOPED_TRACE(heading.toStdString());
        const QRectF box = boxOf(one, heading);
        EXPECT_GT(box.top(), above) << "below the section before";
        EXPECT_LT(box.bottom(), one.page.height - 10);
        EXPECT_GE(onePage.ink(box).first, box.left()) << "drawn";
        above = box.top();
    }
    for (const QString grey : {"EARNINGS", "DEDUCTIONS"}) {
        const QRectF box = boxOf(one, grey);
        EXPECT_EQ(onePage.at(box.right() - 1, box.center().y()), QColor(216, 216, 216).rgb()) << grey.toStdString();
    }
    EXPECT_EQ(one.pageCount(), 2);

    // Two per page: the second payslip 134 mm below the first; the line headings left to right,
    // with a blank between each heading's ink and the next one's.
    const rpt::Document two = print(CurrentLayout::TwoPerPage);
    const PagePicture twoPage(two, 0, "payslip_two_per_page.png");
    ASSERT_EQ(two.pageCount(), 1);
    const auto slips = two.find("PAYSHEET");
    ASSERT_EQ(slips.size(), 2u);
    EXPECT_NEAR(slips[1].box.top() - slips[0].box.top(), 134, 0.01);
    double below = 0;
    for (const QString heading : {"PAYSHEET", "Period: From", "EARNINGS", "GROSS INCOME :", "UIF Number:"}) {
        const QRectF box = boxOf(two, heading);
        EXPECT_GT(box.top(), below) << heading.toStdString();
        below = box.top();
    }
    const double row = boxOf(two, "EARNINGS").center().y();
    std::vector<QRectF> headings;
    for (const QString h : {"EARNINGS", "AMOUNT", "QUANTITY", "SUB-TOT", "N", "DEDUCTIONS", "AMOUNT", "BALANCE"}) {
        for (const auto& hit : two.find(h))
            if (hit.page == 0 && std::abs(hit.box.center().y() - row) < 1 &&
                (headings.empty() || hit.box.left() > headings.back().left() + 0.01)) {
                headings.push_back(hit.box);
                break;
            }
    }
    ASSERT_EQ(headings.size(), 8u);
    // Read across the heading row, the ink falls into one word per heading, a blank or more apart.
    const double blank = 0.8; // a blank of the 8-point heading font, in millimetres
    QStringList words;
    double start = -1, end = -1;
    for (double x = headings.front().left(); x < headings.back().right(); x += 1 / PagePicture::Scale) {
        const auto ink = twoPage.ink(QRectF(x, headings.front().top(), 1 / PagePicture::Scale, headings.front().height()));
        if (ink.first < 0)
            continue;
        if (start >= 0 && x - end >= blank) {
            words << QStringLiteral("%1-%2").arg(start).arg(end);
            start = -1;
        }
        if (start < 0)
            start = x;
        end = ink.second;
    }
    words << QStringLiteral("%1-%2").arg(start).arg(end);
    EXPECT_EQ(words.size(), 8) << words.join(", ").toStdString();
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
