#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/report/csv.h"
#include "platform/report/exports.h"
#include "spreadsheet_reader.h"
#include "test_files.h"

namespace {

const QString Hostile[] = {"Botha, J \"Kobus\"",
                           "Dlamini\r\nS",
                           "=HYPERLINK(\"http://evil.test\",\"klik\")",
                           "+27 12 345",
                           "Nguy\u1EC5n V\u0103n An",
                           "@SUM(A1:A9)",
                           "-2+3"};

// Every value comes back from our own reader exactly as it went in, however it was written.
TEST(Csv, EveryValueReadsBackExactly)
{
    const QStringList values = {"",         "plain", "a,b",  "\"",       "\"\"x\"", "line\nbreak", "cr\ronly",
                                "=1+1",     "'=1+1", "''=1", "'t Hooft", "'",       "-12.50",      "+27",
                                "4,875.50", "-",     "@",    " =x",      "x=1",     "\u00e9\u20ac"};
    QList<QStringList> rows;
    QStringList lines;
    for (const QString& v : values) {
        rows << QStringList{v, QStringLiteral("next")};
        lines << rpt::csvLine(rows.last());
    }
    EXPECT_EQ(rpt::parseCsv(lines.join("\r\n") + "\r\n"), rows);
    EXPECT_EQ(rpt::parseCsv(lines.join("\n")), rows);
    // A record may end in an empty field, and an empty line is a record of one empty field.
    EXPECT_EQ(rpt::parseCsv("a,\r\n\r\nb"), (QList<QStringList>{{"a", ""}, {""}, {"b"}}));
}

TEST(Csv, FormulaLikeTextIsGuardedButNumbersAreNot)
{
    const struct
    {
        QString value;
        QString field;
    } cases[] = {
        {"=1+1", "'=1+1"},        {"+27 12 345", "'+27 12 345"},
        {"-2+3", "'-2+3"},        {"@SUM(A1)", "'@SUM(A1)"},
        {"'=1", "''=1"},          {"-12.50", "-12.50"},
        {"+27", "+27"},           {"-1,234.50", "\"-1,234.50\""},
        {"'t Hooft", "'t Hooft"}, {"a=b", "a=b"},
        {"=a,b", "\"'=a,b\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rpt::csvField(c.value), c.field) << c.value.toStdString();
}

// The report engine's export of hostile cells, read by a spreadsheet's reader.
TEST(Csv, TheReportExportReadsAsOneRowPerBandWithNoFormulaCell)
{
    rpt::Document doc;
    for (const QString& name : Hostile)
        doc.dataRows.push_back({0, {name, "-375.50", "4,875.50"}});
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.csv");
    rpt::exportCsv(doc, path);
    EXPECT_TRUE(fileBytes(path).startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> rows = spreadsheetRows(path);
    ASSERT_EQ(rows.size(), int(std::size(Hostile)));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& name = Hostile[i];
        const bool formula = QStringLiteral("=+-@").contains(name.at(0));
        EXPECT_EQ(rows[i], QStringList({formula ? "'" + name : name, "-375.50", "4,875.50"}));
        EXPECT_FALSE(isFormulaCell(rows[i][0]));
    }
}

TEST(Csv, AFileWithoutTheMarkIsReadAsWindows1252)
{
    QTemporaryDir dir;
    putBytes(dir.filePath("old.csv"), "Nr,Naam\r\n7,An\xE9l \x80\r\n");
    EXPECT_EQ(rpt::readCsvFile(dir.filePath("OLD.CSV")),
              (QList<QStringList>{{"Nr", "Naam"}, {"7", "An\u00e9l \u20ac"}}));
    putBytes(dir.filePath("new.csv"), rpt::csvFileBytes({rpt::csvLine({"7", "Nguy\u1EC5n"})}));
    EXPECT_EQ(rpt::readCsvFile(dir.filePath("new.csv")), (QList<QStringList>{{"7", "Nguy\u1EC5n"}}));
}

} // namespace
