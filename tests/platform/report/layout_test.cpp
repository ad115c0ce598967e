#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>

#include "platform/report/text_metrics.h"
#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "report_fixture.h"

using namespace rpt;

namespace {

QByteArray pngBytes(const QColor& color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int pageOfWord(const Document& doc, const QString& word)
{
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const QString& t : doc.texts(p))
            if (t.split(QLatin1Char(' ')).contains(word))
                return p;
    return -1;
}

} // namespace

// A salary list on A5 with every band and object kind: title, repeated page header with a shade
// and a rule, employees with a stretching note, a photo and their pay lines as details, a footer
// per employee, a summary with the grand total and a logo, and a page footer "Page n of N".
class SampleReportTest : public ::testing::Test
{
  protected:
    static constexpr int kEmployees = 14;

    void SetUp() override
    {
        company = makeDataSet("Firma", {fieldDef("FirmaNaam", TFieldType::String, 40)},
                              {{"Velder Bakery (Pty) Ltd"}});
        QList<QVariantList> rows;
        for (int n = 1; n <= kEmployees; ++n) {
            // Every fourth employee has a long note; its words are unique so a line can be found.
            QStringList words;
            const int count = n % 4 == 0 ? 40 : 2;
            for (int w = 0; w < count; ++w)
                words << QStringLiteral("n%1w%2").arg(n).arg(w);
            rows.append({n, n == 5 ? QStringLiteral("Bester") : QStringLiteral("Employee %1").arg(n),
                         1000.0 + n * 10.25, words.join(' '),
                         n == 2 ? QVariant(pngBytes(Qt::red)) : QVariant()});
        }
        emp = makeDataSet("Werknemers",
                          {fieldDef("Nommer", TFieldType::SmallInt), fieldDef("Naam", TFieldType::String, 30),
                           fieldDef("Bedrag", TFieldType::Currency), fieldDef("Notas", TFieldType::Memo),
                           fieldDef("Foto", TFieldType::Graphic)},
                          rows);
        QList<QVariantList> lineRows;
        for (int n = 1; n <= kEmployees; ++n)
            for (int k = 1; k <= n % 3; ++k)
                lineRows.append({n, QStringLiteral("Line %1.%2").arg(n).arg(k), n * 1.5 + k});
        lines = std::make_unique<TClientDataSet>();
        lines->Name = "Lyne";
        lines->FieldDefs = {fieldDef("Nommer", TFieldType::SmallInt),
                            fieldDef("Beskr", TFieldType::String, 20),
                            fieldDef("Bedrag", TFieldType::Currency)};
        TIndexDef byNumber;
        byNumber.Name = "perNommer";
        byNumber.Fields = {"Nommer"};
        lines->IndexDefinitions = {byNumber};
        lines->CreateDataSet();
        for (const QVariantList& r : lineRows) {
            lines->Append();
            for (int i = 0; i < r.size(); ++i)
                lines->Field(i).SetAsVariant(r[i]);
            lines->Post();
        }
        lines->SetIndexName("perNommer");
        empSource.SetDataSet(emp.get());
        lines->SetMasterSource(&empSource);
        lines->SetMasterFields("Nommer");

        logo.setFileName(dir.filePath("logo.png"));
        logo.open(QIODevice::WriteOnly);
        logo.write(pngBytes(Qt::blue));
        logo.close();

        build();
    }

    void build()
    {
        report.page = PageSetup::a5();
        report.title = "Salary list";
        Band& title = report.addReportTitle(20);
        title.addText({0, 0, 128, 8}, "SALARY LIST").setBold().setFontSize(14).setAlignment(Qt::AlignHCenter);
        title.addField({0, 10, 128, 6}, *company, "FirmaNaam");

        Band& header = report.addPageHeader(10);
        header.addShade({0, 0, 128, 6});
        header.addText({0, 0, 15, 6}, "Nr");
        header.addText({20, 0, 60, 6}, "Name");
        header.addText({90, 0, 38, 6}, "Amount").setAlignment(Qt::AlignRight);
        header.addLine({0, 7}, {128, 7});

        master = &report.addMasterData(emp.get(), 14);
        master->name = "Employee";
        master->addField({0, 0, 15, 5}, "Nommer");
        master->addField({20, 0, 60, 5}, "Naam");
        master->addText({60, 0, 28, 5}, "").setName("Status");
        master->addField({90, 0, 38, 5}, "Bedrag", "#,##0.00").setAlignment(Qt::AlignRight);
        master->addMemo({20, 6, 85, 5}, *emp, "Notas");
        master->addPicture({108, 0, 20, 5}, *emp, "Foto");
        master->addLine({0, 13.5}, {128, 13.5});
        master->beforePrint = [this](Band& b) {
            const int n = emp->FieldByName("Nommer").AsInteger();
            if (n == 3)
                b.visible = false;
            if (emp->FieldByName("Naam").AsString() == "Bester")
                b.text("Status").setText("ON LEAVE");
        };

        Band& detail = report.addDetailData(*master, *lines, 5);
        detail.addField({25, 0, 50, 5}, "Beskr");
        detail.addField({90, 0, 38, 5}, "Bedrag").setAlignment(Qt::AlignRight);
        Band& footer = report.addFooter(detail, 6);
        footer.addText({25, 0, 50, 5}, "Lines total:");
        footer.addText({90, 0, 38, 5}, "[SUM(Bedrag)]").setAlignment(Qt::AlignRight);

        Band& summary = report.addSummary(12);
        summary.addRect({0, 0, 128, 12}, 0.3);
        summary.addPicture({0, 0, 15, 10}, logo.fileName());
        summary.addText({20, 2, 60, 5}, "Total:").setBold();
        summary.addText({90, 2, 38, 5}, "[SUM(Bedrag)]").setAlignment(Qt::AlignRight).setFrame();

        Band& pageFooter = report.addPageFooter(8);
        pageFooter.addText({0, 2, 60, 5}, "Page [Page#] of [TotalPages]");
        pageFooter.addText({70, 2, 58, 5}, "Printed [Date] [Time]").setAlignment(Qt::AlignRight);
    }

    Document layout()
    {
        sys::FixedClock clock(QDate(2024, 3, 15), QTime(14, 5, 9));
        return report.layout();
    }

    QTemporaryDir dir;
    QFile logo;
    std::unique_ptr<TClientDataSet> company, emp, lines;
    TDataSource empSource;
    Report report;
    Band* master = nullptr;
};

TEST_F(SampleReportTest, TitleOnceHeaderOnEveryPageFooterAtTheBottom)
{
    const Document doc = layout();
    ASSERT_GE(doc.pageCount(), 3);
    ASSERT_EQ(doc.find("SALARY LIST").size(), 1u);
    EXPECT_EQ(doc.find("SALARY LIST")[0].page, 0);
    EXPECT_EQ(doc.find("Velder Bakery (Pty) Ltd")[0].box, QRectF(10, 20, 128, 6));
    const auto headings = doc.find("Name");
    ASSERT_EQ(int(headings.size()), doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p) {
        EXPECT_EQ(headings[size_t(p)].page, p);
        // Under the title on the first page, at the top margin on the others.
        EXPECT_DOUBLE_EQ(headings[size_t(p)].box.top(), p == 0 ? 30.0 : 10.0);
        const QString pageText = QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pageCount());
        const auto footer = doc.find(pageText);
        ASSERT_EQ(footer.size(), 1u) << pageText.toStdString();
        EXPECT_EQ(footer[0].page, p);
        EXPECT_DOUBLE_EQ(footer[0].box.top(), 10 + 190 - 8 + 2);
        EXPECT_EQ(doc.find("Printed 2024/03/15 14:05:09")[size_t(p)].page, p);
        // The header's shade and rule come with it.
        const auto& items = doc.pages[size_t(p)].items;
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const PageItem& i) {
            const auto* r = std::get_if<RectItem>(&i);
            return r && qAlpha(r->fill) > 0 && r->box == QRectF(10, headings[size_t(p)].box.top(), 128, 6);
        }));
    }
}

TEST_F(SampleReportTest, BandsStayWholeAndStretchWithTheirNotes)
{
    const Document doc = layout();
    const double lineHeight = TextMeasurer(report.page).lineHeight(report.font);
    double bodyBottom = 10 + 190 - 8;
    for (int n = 1; n <= kEmployees; ++n) {
        if (n == 3)
            continue;
        const QString name = n == 5 ? QStringLiteral("Bester") : QStringLiteral("Employee %1").arg(n);
        const auto hits = doc.find(name);
        ASSERT_EQ(hits.size(), 1u) << name.toStdString();
        const int page = hits[0].page;
        const int words = n % 4 == 0 ? 40 : 2;
        // The whole note stands on the page of the name: the band was not split.
        EXPECT_EQ(pageOfWord(doc, QStringLiteral("n%1w0").arg(n)), page) << n;
        EXPECT_EQ(pageOfWord(doc, QStringLiteral("n%1w%2").arg(n).arg(words - 1)), page) << n;
        // The rule under the band moved down by the note's growth.
        int noteLines = 0;
        for (const QString& t : doc.texts(page))
            if (t.startsWith(QStringLiteral("n%1w").arg(n)))
                ++noteLines;
        const double growth = std::max(0.0, noteLines * lineHeight - 5);
        const double top = hits[0].box.top();
        const auto& items = doc.pages[size_t(page)].items;
        EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const PageItem& i) {
            const auto* l = std::get_if<LineItem>(&i);
            return l && std::abs(l->from.y() - (top + 13.5 + growth)) < 1e-6;
        })) << n;
        EXPECT_LE(top + 14 + growth, bodyBottom + 1e-6) << n;
        if (n % 4 == 0) {
            EXPECT_GT(noteLines, 2) << "a long note wraps";
        }
    }
}

TEST_F(SampleReportTest, DetailsFooterSumsAndSummaryTotal)
{
    const Document doc = layout();
    // Employee 4 has one pay line; employee 5 two, summed in its footer.
    EXPECT_EQ(doc.find("Line 4.1").size(), 1u);
    EXPECT_TRUE(doc.find("Line 4.2").empty());
    const auto l51 = doc.find("Line 5.1");
    const auto l52 = doc.find("Line 5.2");
    ASSERT_EQ(l51.size(), 1u);
    ASSERT_EQ(l52.size(), 1u);
    EXPECT_DOUBLE_EQ(l52[0].box.top() - l51[0].box.top(), 5);
    EXPECT_FALSE(doc.find(QStringLiteral("%1").arg(5 * 1.5 + 1 + 5 * 1.5 + 2, 0, 'f', 2)).empty());
    // No footer under an employee without lines: employees 3 (hidden), 6, 9 and 12 have none.
    int withLines = 0;
    for (int n = 1; n <= kEmployees; ++n)
        withLines += (n != 3 && n % 3 != 0);
    EXPECT_EQ(int(doc.find("Lines total:").size()), withLines);
    // The hidden employee 3 prints nothing and is not summed.
    EXPECT_TRUE(doc.find("Employee 3").empty());
    EXPECT_TRUE(doc.find("Line 3.1").empty());
    double total = 0;
    for (int n = 1; n <= kEmployees; ++n)
        if (n != 3)
            total += 1000.0 + n * 10.25;
    const QString totalText = sys::formatFloat("#,##0.00", total);
    const auto totals = doc.find(totalText);
    ASSERT_EQ(totals.size(), 1u) << totalText.toStdString();
    EXPECT_EQ(totals[0].page, doc.pageCount() - 1);
    EXPECT_DOUBLE_EQ(report.sum(*master, "Bedrag"), total);
    // A rectangle round the summary, a frame round the framed total, the logo beside it.
    const auto& items = doc.pages.back().items;
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const PageItem& i) {
        const auto* r = std::get_if<RectItem>(&i);
        return r && r->frameWidth == 0.3 && r->box == QRectF(10, totals[0].box.top() - 2, 128, 12);
    }));
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const PageItem& i) {
        const auto* r = std::get_if<RectItem>(&i);
        return r && r->frame == AllSides && r->box.contains(totals[0].box.center());
    }));
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const PageItem& i) {
        const auto* p = std::get_if<PictureItem>(&i);
        return p && doc.images[size_t(p->image)].pixelColor(0, 0) == QColor(Qt::blue);
    }));
}

TEST_F(SampleReportTest, HookChangesOneRowOnlyAndPhotosComeFromTheRow)
{
    const Document doc = layout();
    const auto leave = doc.find("ON LEAVE");
    ASSERT_EQ(leave.size(), 1u);
    const auto bester = doc.find("Bester");
    ASSERT_EQ(bester.size(), 1u);
    EXPECT_EQ(leave[0].page, bester[0].page);
    EXPECT_DOUBLE_EQ(leave[0].box.top(), bester[0].box.top());
    // One photo, on the row of employee 2.
    int pictures = 0;
    const auto second = doc.find("Employee 2");
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const PageItem& i : doc.pages[size_t(p)].items)
            if (const auto* pic = std::get_if<PictureItem>(&i);
                pic && doc.images[size_t(pic->image)].pixelColor(0, 0) == QColor(Qt::red)) {
                ++pictures;
                EXPECT_EQ(p, second[0].page);
                EXPECT_DOUBLE_EQ(pic->box.top(), second[0].box.top());
            }
    EXPECT_EQ(pictures, 1);
    // The report lays out again the same way: the hook's change did not stick.
    const Document again = layout();
    EXPECT_EQ(again.pageCount(), doc.pageCount());
    EXPECT_EQ(again.find("ON LEAVE").size(), 1u);
    EXPECT_EQ(master->text("Status").text(), QString());
}

TEST_F(SampleReportTest, DataRowsAreTheBandsTextsLeftToRight)
{
    const Document doc = layout();
    // Employees (without number 3) and their pay lines, in print order.
    ASSERT_FALSE(doc.dataRows.empty());
    EXPECT_EQ(doc.dataRows[0].cells, (QStringList{"1", "Employee 1", "n1w0 n1w1", "", "1,010.25"}));
    EXPECT_EQ(doc.dataRows[1].cells, (QStringList{"Line 1.1", "2.50"}));
    int masters = 0;
    for (const DataRow& r : doc.dataRows)
        masters += r.band == doc.dataRows[0].band;
    EXPECT_EQ(masters, kEmployees - 1);
}

// Fixed-height record bands: as many a page as fit, never split.
TEST(FixedBandsTest, BandsPerPage)
{
    struct Case
    {
        const char* name;
        PageSetup page;
        double band;
        int rows;
        int perPage;
    };
    const Case cases[] = {
        {"A4 one payslip a page", PageSetup::a4(), 277, 3, 1},
        {"A4 two payslips a page", PageSetup::a4(), 134, 5, 2},
        {"A5 landscape", PageSetup::a5(PageSetup::Orientation::Landscape), 128, 2, 1},
        {"A4 landscape, 60 mm", PageSetup::a4(PageSetup::Orientation::Landscape), 60, 7, 3},
        {"dot matrix 28 lines", PageSetup::characterGrid(210.8, 148.4, {15.24, 13.49, 15.24, 4.50}),
         28 * 25.4 / 6, 3, 1},
    };
    for (const Case& c : cases) {
        QList<QVariantList> rows;
        for (int i = 1; i <= c.rows; ++i)
            rows.append(QVariantList{i});
        auto ds = makeDataSet("Bstaat", {fieldDef("Nommer", TFieldType::SmallInt)}, rows);
        Report report(c.page);
        Band& b = report.addMasterData(ds.get(), c.band);
        b.addField({0, 0, 20, 5}, "Nommer");
        b.addText({0, c.band - 5, 20, 5}, "end");
        const Document doc = report.layout();
        EXPECT_EQ(doc.pageCount(), (c.rows + c.perPage - 1) / c.perPage) << c.name;
        for (int i = 1; i <= c.rows; ++i) {
            const auto hit = doc.find(QString::number(i));
            ASSERT_EQ(hit.size(), 1u) << c.name;
            EXPECT_EQ(hit[0].page, (i - 1) / c.perPage) << c.name;
            EXPECT_NEAR(hit[0].box.top(), c.page.margins.top + ((i - 1) % c.perPage) * c.band, 1e-6)
                << c.name;
        }
        for (const auto& end : doc.find("end"))
            EXPECT_LE(end.box.bottom(), c.page.height - c.page.margins.bottom + 1e-6) << c.name;
        EXPECT_EQ(doc.page.landscape(), c.page.landscape()) << c.name;
    }
}

// A band that may split continues on the next page below the page header; one that may not
// moves whole; one taller than a page is split rather than lost.
TEST(SplitTest, SplittingBands)
{
    QStringList words;
    for (int w = 0; w < 1000; ++w)
        words << QStringLiteral("w%1").arg(w);
    auto ds = makeDataSet("Brief", {fieldDef("Nr", TFieldType::Integer), fieldDef("Brief", TFieldType::Memo)},
                          {{1, "short letter"}, {2, words.join(' ')}});
    for (bool allowSplit : {true, false}) {
        Report report(PageSetup::a5());
        Band& header = report.addPageHeader(10);
        header.addText({0, 0, 50, 5}, "HEADER");
        Band& b = report.addMasterData(ds.get(), 20);
        b.allowSplit = allowSplit;
        b.addField({0, 0, 20, 5}, "Nr");
        b.addMemo({0, 5, 128, 10}, *ds, "Brief").setFrame();
        b.addText({0, 15, 50, 5}, "under the letter");
        const Document doc = report.layout();
        const int first = pageOfWord(doc, "w0");
        const int last = pageOfWord(doc, "w999");
        ASSERT_GE(first, 0);
        ASSERT_GE(last, 0);
        if (allowSplit) {
            EXPECT_EQ(first, 0) << "the letter starts under the short one";
            EXPECT_GT(last, first);
        } else {
            EXPECT_EQ(first, 1) << "the letter moves to a page of its own";
            EXPECT_GT(last, first) << "taller than a page: split anyway";
        }
        EXPECT_EQ(doc.find("under the letter").back().page, last);
        for (int p = 0; p < doc.pageCount(); ++p) {
            ASSERT_FALSE(doc.find("HEADER").empty());
            EXPECT_EQ(doc.find("HEADER")[size_t(p)].page, p);
            const QStringList texts = doc.texts(p);
            // Continued text starts right under the header.
            if (p > first) {
                double top = 1e9;
                for (const PageItem& i : doc.pages[size_t(p)].items)
                    if (const auto* t = std::get_if<TextItem>(&i); t && t->text.startsWith('w'))
                        top = std::min(top, t->box.top());
                EXPECT_NEAR(top, 20, 1e-6) << p;
            }
            for (const PageItem& i : doc.pages[size_t(p)].items) {
                if (const auto* t = std::get_if<TextItem>(&i)) {
                    EXPECT_LE(t->box.bottom(), 200 + 1e-6) << t->text.toStdString();
                }
            }
        }
        // Every word printed once.
        int found = 0;
        for (int p = 0; p < doc.pageCount(); ++p)
            for (const QString& t : doc.texts(p))
                if (t.startsWith('w'))
                    found += int(t.split(' ').size());
        EXPECT_EQ(found, 1000) << allowSplit;
    }
}

// Positions on a character page are cells: column by 1/10 inch, line by 1/6 inch.
TEST(CharacterPageTest, CellsAndWrappingByCharacters)
{
    auto ds = makeDataSet("Bstaat",
                          {fieldDef("Nommer", TFieldType::SmallInt), fieldDef("Naam", TFieldType::String, 30),
                           fieldDef("Netto", TFieldType::Currency), fieldDef("Boodskap", TFieldType::Memo)},
                          {{7, "Mokoena T", 1234.5, "Happy holidays to all our staff members"}});
    const PageSetup exact = PageSetup::characterGrid(28, 70);
    EXPECT_EQ(exact.lines(), 28);
    EXPECT_EQ(exact.columns(), 70);
    EXPECT_NEAR(exact.width, 177.8, 1e-9);
    Report report(PageSetup::characterGrid(210.8, 148.4, {15.24, 13.49, 15.24, 4.50}));
    EXPECT_EQ(report.page.columns(), 70);
    EXPECT_EQ(report.page.lines(), 30);
    Band& b = report.addMasterData(ds.get(), report.linesHeight(28));
    b.addText(report.cells(0, 0, 8), "PAYSHEET");
    b.addField(report.cells(0, 1, 6), "Nommer");
    b.addField(report.cells(6, 1, 29), "Naam");
    b.addField(report.cells(59, 19, 9), "Netto").setAlignment(Qt::AlignRight);
    b.addMemo(report.cells(0, 22, 12), *ds, "Boodskap");
    const Document doc = report.layout();
    EXPECT_EQ(doc.pageCount(), 1) << "the grown band fills the page without a blank one after it";
    const double cw = 2.54, lh = 25.4 / 6;
    EXPECT_EQ(doc.find("PAYSHEET")[0].box, QRectF(15.24, 13.49, 8 * cw, lh));
    EXPECT_EQ(doc.find("Mokoena T")[0].box, QRectF(15.24 + 6 * cw, 13.49 + lh, 29 * cw, lh));
    EXPECT_EQ(doc.find("1,234.50")[0].box.top(), 13.49 + 19 * lh);
    // Wrapped at 12 characters, one line a cell row.
    const QStringList expected{"Happy", "holidays to", "all our", "staff", "members"};
    for (int i = 0; i < expected.size(); ++i) {
        const auto hit = doc.find(expected[i]);
        ASSERT_EQ(hit.size(), 1u) << expected[i].toStdString();
        EXPECT_NEAR(hit[0].box.top(), 13.49 + (22 + i) * lh, 1e-9);
    }
}

TEST(SumTest, ScopesOfSums)
{
    auto groups = makeDataSet("Spanne", {fieldDef("Span", TFieldType::String, 5)}, {{"A"}, {"B"}, {"C"}});
    auto pay = std::make_unique<TClientDataSet>();
    pay->FieldDefs = {fieldDef("Span", TFieldType::String, 5), fieldDef("Ure", TFieldType::Float),
                      fieldDef("Bedrag", TFieldType::Currency)};
    TIndexDef bySpan;
    bySpan.Name = "perSpan";
    bySpan.Fields = {"Span"};
    pay->IndexDefinitions = {bySpan};
    pay->CreateDataSet();
    for (auto [span, hours, amount] : {std::tuple{"A", 1.5, 10.10},
                                       {"A", 2.25, 20.20},
                                       {"B", 4.0, 0.1},
                                       {"B", 1.0, 0.2},
                                       {"B", 8.0, 99.99}}) {
        pay->Append();
        pay->FieldByName("Span").SetAsString(span);
        pay->FieldByName("Ure").SetAsFloat(hours);
        pay->FieldByName("Bedrag").SetAsCurrency(amount);
        pay->Post();
    }
    pay->SetIndexName("perSpan");
    TDataSource groupSource(groups.get());
    pay->SetMasterSource(&groupSource);
    pay->SetMasterFields("Span");

    Report report(PageSetup::a4());
    Band& master = report.addMasterData(groups.get(), 6);
    master.addField({0, 0, 20, 5}, "Span");
    Band& detail = report.addDetailData(master, *pay, 5);
    detail.addField({20, 0, 20, 5}, "Bedrag");
    detail.addText({60, 0, 30, 5}, "run [SUM(Bedrag)]");
    // Rows of 99.99 are hidden: not printed, not summed.
    detail.beforePrint = [&](Band& b) { b.visible = pay->FieldByName("Bedrag").AsCurrency() < 50; };
    Band& footer = report.addFooter(detail, 5);
    footer.addText({0, 0, 60, 5}, "Span [Span]: [SUM(Bedrag)] / [SUM(Ure)] h");
    Band& summary = report.addSummary(10);
    summary.addText({0, 0, 60, 5}, "All: [SUM(Bedrag)]");
    summary.addText({0, 5, 60, 5}, "Hours: [SUM(Ure)]").setName("Hours").setDisplayFormat("0.000");
    double seenInHook = -1;
    summary.beforePrint = [&](Band& b) { seenInHook = b.sum("Bedrag"); };
    const Document doc = report.layout();

    const QStringList texts = doc.texts(0);
    EXPECT_EQ(texts, (QStringList{"A", "10.10", "run 10.10", "20.20", "run 30.30", "Span A: 30.30 / 3.75 h",
                                  "B", "0.10", "run 30.40", "0.20", "run 30.60", "Span B: 0.30 / 5 h", "C",
                                  "All: 30.60", "Hours: 8.750"}));
    EXPECT_DOUBLE_EQ(seenInHook, 30.6);
    EXPECT_DOUBLE_EQ(report.sum(summary, "Ure"), 8.75);
    EXPECT_DOUBLE_EQ(report.sum(detail, "Bedrag"), 30.6);
    EXPECT_THROW(report.sum(summary, "Nothing"), ReportError);
    // Unknown names in brackets print as they stand.
    Report other(PageSetup::a4());
    other.addSummary(10).addText({0, 0, 80, 5}, "[SUM(Nothing)] [Nothing] [page#]");
    EXPECT_EQ(other.layout().texts(0), (QStringList{"[SUM(Nothing)] [Nothing] 1"}));
}

TEST(ReportErrorTest, BadReportsAreRefusedWithTheirNames)
{
    auto ds = makeDataSet("Bstaat", {fieldDef("Nommer", TFieldType::SmallInt)}, {{1}});
    struct Case
    {
        const char* name;
        std::function<void(Report&)> build;
        QString message;
    };
    const Case cases[] = {
        {"unknown field",
         [&](Report& r) {
             r.addMasterData(ds.get(), 5).addField({0, 0, 9, 5}, "Naam");
         },
         "The dataset Bstaat has no field Naam"},
        {"field without dataset",
         [&](Report& r) {
             r.addSummary(5).addField({0, 0, 9, 5}, "Naam");
         },
         "The field Naam of the summary band has no dataset"},
        {"second summary",
         [&](Report& r) {
             r.addSummary(5);
             r.addSummary(5);
         },
         "A report has one summary"},
        {"missing object", [&](Report& r) { r.addSummary(5).text("Memo1"); },
         "The summary band has no text object Memo1"},
        {"closed dataset",
         [&](Report& r) {
             ds->Close();
             r.addMasterData(ds.get(), 5);
         },
         "The dataset Bstaat of the master data band is not open"},
    };
    for (const Case& c : cases) {
        Report report;
        try {
            c.build(report);
            report.layout();
            ADD_FAILURE() << c.name;
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(FontTest, MissingFamiliesMapToDejaVu)
{
    EXPECT_EQ(resolveFamily("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(resolveFamily("No Such Sans Font"), "DejaVu Sans");
    EXPECT_EQ(resolveFamily("Courier New Missing"), "DejaVu Sans Mono");
    EXPECT_EQ(resolveFamily("Times New Roman Missing"), "DejaVu Serif");
    // Arial, the original layouts' font, lays out as DejaVu Sans when it is not installed.
    if (!QFontDatabase::hasFamily("Arial")) {
        EXPECT_EQ(resolveFamily("Arial"), "DejaVu Sans");
    }
}
