#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/history_lines.h"
#include "platform/table/table.h"

using namespace history;

TEST(HistoryLines, ARowIsWorthItsEarningOrItsDeductionWhicheverSideTheAmountStandsOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    catalogue::createTable(dir.path(), "TRSAKSIE.DB");
    struct Case
    {
        const char* what;
        int line;
        double debiet, krediet, value;
    };
    const Case cases[] = {
        {"an earning", 1, 0, 1250.50, 1250.50},
        {"a negative earning", 1, 0, -20, -20},
        {"an earning taken back on the debit side", 1, 75, 0, -75},
        {"a deduction", 13, 50, 0, 50},
        {"a negative deduction, stored as its magnitude in credit", 13, 0, 50, -50},
        {"the skills levy", 21, 43.80, 0, 43.80},
        {"the ETI", 24, 1000, 0, 1000},
        {"an ETI correction on the credit side", 24, 0, 250, -250},
        {"the additional medical credit", 25, 312, 0, 312},
    };
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("TRSAKSIE.DB");
    t.Open();
    for (const Case& c : cases) {
        t.Append();
        t.FieldByName("Klok").SetAsInteger(7);
        t.FieldByName("Rekening").SetAsInteger(c.line);
        t.FieldByName("Debiet").SetAsFloat(c.debiet);
        t.FieldByName("Krediet").SetAsFloat(c.krediet);
        t.Post();
    }
    t.First();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(t.Eof());
        EXPECT_EQ(t.FieldByName("Rekening").AsInteger(), c.line);
        EXPECT_DOUBLE_EQ(rowValue(t), c.value);
        EXPECT_DOUBLE_EQ(rowValue(c.line, c.debiet, c.krediet), c.value);
        t.Next();
    }
}

TEST(HistoryLines, SidesCodesAndDescriptionsOfTheLines)
{
    struct Case
    {
        int line;
        double age;
        Side side;
        QString code, description;
    };
    const Case cases[] = {
        {1, 40, Side::Credit, "", ""},
        {10, 40, Side::Credit, "", ""},
        {11, 40, Side::Debit, "", ""},
        {20, 40, Side::Debit, "", ""},
        {21, 40, Side::Debit, "4142", "Employer SDL contribution"},
        {22, 64, Side::Debit, "4474", "Employer med contribution"},
        {22, 64.99, Side::Debit, "4474", "Employer med contribution"},
        {22, 65, Side::Debit, "4493", "Employer med contribution"},
        {23, 70, Side::Debit, "4116", "Medical Tax Credit"},
        {24, 40, Side::Debit, "4118", "ETI calculated"},
        {25, 66, Side::Debit, "4120", "Additional Med Tax Credit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " at " << c.age);
        EXPECT_EQ(lineSide(c.line), c.side);
        EXPECT_EQ(lineCode(c.line, c.age), c.code);
        EXPECT_EQ(lineDescription(c.line), c.description);
    }
    EXPECT_TRUE(isEarningLine(10) && !isEarningLine(11) && isDeductionLine(11) && isDeductionLine(20));
    EXPECT_FALSE(isDeductionLine(21) || isLine(0) || isLine(26));
}

TEST(HistoryLines, ReferencesAreKeptToTheirFirstTenCharacters)
{
    QTemporaryDir dir;
    catalogue::createTable(dir.path(), "TRSAKSIE.DB");
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("TRSAKSIE.DB");
    t.Open();
    for (const QString& mark :
         {PostedReference, EtiCorrectionReference, TaxAdjustedReference, RebuiltReference}) {
        t.Append();
        t.FieldByName("Verwysing").SetAsString(mark);
        t.Post();
        EXPECT_EQ(t.FieldByName("Verwysing").AsString(), storedReference(mark));
    }
    EXPECT_EQ(storedReference(TaxAdjustedReference), "BELASTING ");
    EXPECT_EQ(storedReference(RebuiltReference), "Generated ");
    EXPECT_EQ(storedReference(PostedReference), "GEGENEREER");
}
