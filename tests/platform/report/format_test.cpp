#include "platform/system/clock.h"
#include "platform/system/locale_settings.h"
#include "report_fixture.h"

using namespace rpt;

// A field printed through a display format, as a user reads it on the page.
TEST(FormatTest, FieldsInTheirDisplayFormats)
{
    struct Case
    {
        TFieldType type;
        QVariant value;
        QString format;
        QString expected;
    };
    const Case cases[] = {
        {TFieldType::Currency, 1234.5, "", "1,234.50"},
        {TFieldType::Currency, 1234.5, "%2.2m", "1,234.50"},
        {TFieldType::Float, 922.5, "%2.2m", "922.50"},
        {TFieldType::Float, 1234.567, "%0.2f", "1234.57"},
        {TFieldType::Float, 1234.567, "%8.1n", " 1,234.6"},
        {TFieldType::Float, 1234.567, "%-8.1n", "1,234.6 "},
        {TFieldType::Integer, 42, "%4d", "  42"},
        {TFieldType::Float, -0.004, "0.00", "0.00"},
        {TFieldType::Float, 3.5, "", "3.5"},
        {TFieldType::SmallInt, 7, "000", "007"},
        {TFieldType::Date, QDate(2024, 3, 1), "", "2024/03/01"},
        {TFieldType::Date, QDate(2024, 3, 1), "dd/MM/yyyy", "01/03/2024"},
        {TFieldType::Date, QVariant(), "dd/MM/yyyy", ""},
        {TFieldType::Currency, QVariant(), "#,##0.00", ""},
        {TFieldType::String, "abc", "0.00", "abc"},
    };
    for (const Case& c : cases) {
        auto ds =
            makeDataSet("T", {fieldDef("V", c.type, c.type == TFieldType::String ? 10 : 0)}, {{c.value}});
        Report report;
        Band& band = report.addMasterData(ds.get(), 5);
        band.addField({0, 0, 50, 5}, "V", c.format);
        // A text object with the field in brackets formats it the same way.
        band.addText({60, 0, 50, 5}, "<[V]>").setDisplayFormat(c.format);
        const Document doc = report.layout();
        const QString label = QStringLiteral("%1 in '%2'").arg(c.value.toString(), c.format);
        EXPECT_EQ(doc.texts(0), c.expected.isEmpty() ? QStringList{"<>"}
                                                     : (QStringList{c.expected, "<" + c.expected + ">"}))
            << label.toStdString();
    }
}

TEST(FormatTest, SystemValuesComeFromTheClockAndTheUsersDateFormat)
{
    sys::FixedClock clock(QDate(2024, 3, 15), QTime(14, 5, 9));
    sys::ScopedLocaleSettings keep;
    sys::setShortDateFormat("dd/MM/yyyy");
    QList<QVariantList> rows;
    for (int i = 0; i < 3; ++i)
        rows.append(QVariantList{i});
    auto ds = makeDataSet("T", {fieldDef("N", TFieldType::Integer)}, rows);
    Report report(PageSetup::a5());
    report.addPageHeader(10).addText({0, 0, 128, 5}, "Printed : [date], [Time]  Page : [Page#]/[TOTALPAGES]");
    Band& b = report.addMasterData(ds.get(), 150);
    b.addText({0, 0, 50, 5}, "Row [N] on page [Page#]");
    const Document doc = report.layout();
    ASSERT_EQ(doc.pageCount(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(doc.texts(p),
                  (QStringList{QStringLiteral("Printed : 15/03/2024, 14:05:09  Page : %1/3").arg(p + 1),
                               QStringLiteral("Row %1 on page %2").arg(p).arg(p + 1)}));
    // Rows carry the page they were printed on, too.
    EXPECT_EQ(doc.dataRows[2].cells, (QStringList{"Row 2 on page 3"}));
}
