#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

#include "cash_fixture.h"
#include "output/forms/TKleingeldform.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/render.h"

namespace {

using output::CoinCounts;
using output::Denominations;

std::string shown(const CoinCounts& counts)
{
    QStringList parts;
    for (size_t i = 0; i < counts.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(QLatin1String(Denominations[i].caption)).arg(counts[i]);
    return parts.join(", ").toStdString();
}

using CashBreakdown = CashFixture;

TEST_F(CashBreakdown, OneEnvelopeFromTheLargestNoteChosen)
{
    //                 R200 R100 R50 R20 R10 R5 R2 R1 50c 20c 10c 5c 2c 1c
    const CoinCounts mixed = {0, 12, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1};
    const CoinCounts fromR200 = {6, 0, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1};
    const CoinCounts none = {};
    struct Case
    {
        const char* what;
        QString largest;
        double amount;
        CoinCounts counts;
    };
    const Case cases[] = {
        {"notes and coins from R100", "R100", 1287.68, mixed},
        {"fifties only", "R50", 350.00, {0, 0, 7}},
        {"one of each note from R200", "R200", 350.00, {1, 1, 1}},
        {"from R10", "R10", 1287.68, {0, 0, 0, 0, 128, 1, 1, 0, 1, 0, 1, 1, 1, 1}},
        {"nothing paid", "R100", 0, none},
        {"a negative amount", "R100", -12.34, none},
        // A setting that is none of the five starts from R200, so the counts still add up.
        {"an empty setting", "", 1287.68, fromR200},
        {"a coin as setting", "R5", 1287.68, fromR200},
        {"a setting in lower case", "r100", 1287.68, fromR200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setCompany("Kleingeld_grootste", c.largest);
        fd.Table16.First();
        while (!fd.Table16.IsEmpty())
            fd.Table16.Delete();
        addSheets({{7, c.amount}});

        const output::CashBreakdownTotals totals = output::runCashBreakdown(fd, ui);

        const QList<CashFixture::Row> rows = storedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0].bedrag, c.amount);
        EXPECT_EQ(rows[0].counts, c.counts) << shown(rows[0].counts);
        EXPECT_EQ(totals.counts, c.counts);
        expectCompanyValues(c.counts);
        EXPECT_DOUBLE_EQ(companyValue("Kleingeldtotaal"), c.amount);
    }
}

TEST_F(CashBreakdown, TakesThePaidCashSheetsInTheCompanysRanges)
{
    setCompany("BKlok", 3);
    addSheets({
        {9, 3.20},
        {3, 5.50, "B"},
        {50, 0, "M"},
        {4, 101, "C", "Bankoorplasing"},
        {5, 102, "C", "Kontantuitbetaling", "Betaal nie"},
        {6, 103, "A"},  // before the first work group
        {8, 104, "N"},  // after the last
        {10, 105, "b"}, // groups compare as exact text
        {2, 106},       // before the first number
        {51, 107},      // after the last
    });
    fd.Table16.FindKey({6});

    const output::CashBreakdownTotals totals = output::runCashBreakdown(fd, ui);

    // In the paysheets' order, by number; the bounds of each range are inside it.
    QList<double> amounts;
    for (const CashFixture::Row& r : storedRows())
        amounts << r.bedrag;
    EXPECT_EQ(amounts, (QList<double>{5.50, 3.20, 0}));
    //                        R200 R100 R50 R20 R10 R5 R2 R1 50c 20c 10c 5c 2c 1c
    const CoinCounts counts = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(totals.counts, counts) << shown(totals.counts);
    expectCompanyValues(counts);
    EXPECT_DOUBLE_EQ(companyValue("R5"), 5.00);
    EXPECT_DOUBLE_EQ(companyValue("20c"), 0.20);
    EXPECT_DOUBLE_EQ(companyValue("Kleingeldtotaal"), 8.70);
    EXPECT_DOUBLE_EQ(totals.total, 8.70);
    // The paysheet screen stays on its row; every row was walked with the window kept alive.
    EXPECT_EQ(fd.Table16.FieldByName("Nommer").AsInteger(), 6);
    EXPECT_GE(ui.processMessagesCalls(), 10);
}

TEST_F(CashBreakdown, ASecondRunReplacesTheFirst)
{
    addSheets({{1, 200}, {2, 50}, {3, 20}});
    output::runCashBreakdown(fd, ui);
    fd.Table16.FindKey({1});
    fd.Table16.Delete();
    fd.Table16.FindKey({2});
    fd.Table16.Edit();
    fd.Table16.FieldByName("Tarief1").SetAsFloat(10);
    fd.Table16.Post();

    output::runCashBreakdown(fd, ui);

    QList<double> amounts;
    for (const CashFixture::Row& r : storedRows())
        amounts << r.bedrag;
    EXPECT_EQ(amounts, (QList<double>{10, 20}));
    EXPECT_DOUBLE_EQ(companyValue("R100"), 0);
    EXPECT_DOUBLE_EQ(companyValue("R20"), 20);
    EXPECT_DOUBLE_EQ(companyValue("R10"), 10);
    EXPECT_DOUBLE_EQ(companyValue("Kleingeldtotaal"), 30);
}

TEST_F(CashBreakdown, AFailedRunKeepsTheLastRunsFigures)
{
    addSheets({{1, 200}});
    output::runCashBreakdown(fd, ui);
    addSheets({{2, 50}});
    fd.Tablemagt.BeforePost = [](TDataSet&) { throw std::runtime_error("Record locked by another user."); };

    EXPECT_ANY_THROW(output::runCashBreakdown(fd, ui));

    const QList<CashFixture::Row> rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].bedrag, 200);
    EXPECT_DOUBLE_EQ(companyValue("Kleingeldtotaal"), 200);
    EXPECT_EQ(fd.Table2.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(fd.Tablemagt.FieldByName("Kleingeldtotaal").AsFloat(), 200);
}

// Every amount up to R50 comes out as the whole-cent breakdown, largest first, from each
// starting note: fractions taken off one by one must not lose a cent.
TEST(CashBreakdownAmounts, EveryCentUpToFiftyRandAddsUp)
{
    for (int largest = 0; largest <= 4; ++largest) {
        for (int cents = 1; cents <= 5000; ++cents) {
            CoinCounts expected{};
            int rest = cents;
            for (size_t i = size_t(largest); i < Denominations.size(); ++i) {
                expected[i] = rest / Denominations[i].cents;
                rest %= Denominations[i].cents;
            }
            const CoinCounts counts = output::breakDown(cents / 100.0, largest);
            ASSERT_EQ(counts, expected)
                << cents << "c from " << Denominations[size_t(largest)].caption << ": " << shown(counts);
        }
    }
}

using CashBreakdownForm = CashFixture;

TEST_F(CashBreakdownForm, ShowsTheTotalCountsOverTheEnvelopes)
{
    addSheets({{1, 1287.68}, {2, 350}, {3, 3.20}});
    {
        TKleingeldform form;
        EXPECT_FALSE(form.isVisible()); // its creator shows it
        EXPECT_EQ(form.windowTitle(), "Kleingeld");
        EXPECT_TRUE(fd.Table2.Active());
        const QStringList counts = {"    0", "   15", "    2", "    1", "    1", "    1", "    2",
                                    "    1", "    1", "    1", "    1", "    1", "    1", "    1"};
        for (size_t i = 0; i < Denominations.size(); ++i) {
            EXPECT_EQ(form.Captions[i]->text(), QLatin1String(Denominations[i].caption));
            EXPECT_EQ(form.Counts[i]->text(), counts[int(i)]) << Denominations[i].caption;
        }
        EXPECT_EQ(form.DBGrid1->model()->rowCount(), 3);
        EXPECT_EQ(form.DBGrid1->ColumnCount(), 15);
        EXPECT_EQ(form.SpeedButton1->toolTip(), "Bereken kleingeld ontleding");
        form.show();
        EXPECT_FALSE(form.SpeedButton1->isVisible());
        EXPECT_FALSE(form.BitBtn1->isVisible());
        renderToPng(form, "TKleingeldform.png");
    }
    EXPECT_FALSE(fd.Table2.Active());
}

TEST_F(CashBreakdownForm, TheReportRunsWhileTheFormIsOpenAndNotAfterAFailure)
{
    addSheets({{1, 200}});
    int reportRows = -1;
    EXPECT_TRUE(showCashBreakdown(nullptr, [&] { reportRows = fd.Table2.RecordCount(); }));
    EXPECT_EQ(reportRows, 1);
    EXPECT_FALSE(fd.Table2.Active());

    fd.Tablemagt.BeforePost = [](TDataSet&) { throw std::runtime_error("Record locked by another user."); };
    bool reported = false;
    EXPECT_FALSE(showCashBreakdown(nullptr, [&] { reported = true; }));
    EXPECT_FALSE(reported);
    EXPECT_EQ(ui.texts(Dialogs::Kind::Error), QStringList{"Record locked by another user."});
}

} // namespace
