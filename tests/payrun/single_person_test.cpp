#include "payroll_fixture.h"
#include "data/catalogue.h"
#include "fake_tax_tables.h"
#include "payrun/single_person.h"
#include "payrun/table_tax.h"
#include "data/globals.h"
#include "paysheet/paysheet_lines.h"
#include "test_dialogs.h"

namespace {

using Values = QList<std::pair<const char*, QVariant>>;

// Employee 7's paysheet with UIF on item 1 at 1 %, item 12 with the monthly ceiling of 17 712.00
// and item 13 taking 10 % of item 1 for the union, within 20.00 and 50.00.
class SinglePerson : public PayrollFixture
{
  protected:
    void SetUp() override
    {
        PayrollFixture::SetUp();
        for (const char* table : {"SKULD1.DB", "SKULD2.DB"})
            catalogue::createTable(folder, QLatin1String(table));
        item(1, {{"WVF", 1}, {"Vakb", 10}});
        item(12, {{"WVF", 1}, {"Plafon", 17712}});
        item(13, {{"Vloer", 20}, {"Plafon", 50}});
        sheet({{"WVF", "Geregistreer"}, {"Vakbond", "Geregistreer"}, {"A_Vas3", 2}});
    }
    void item(int no, const Values& values)
    {
        ASSERT_TRUE(fd.Table1.Locate(QStringLiteral("No"), {no}));
        fd.Table1.Edit();
        for (const auto& [field, v] : values)
            fd.Table1.FieldByName(QLatin1String(field)).SetAsVariant(v);
        fd.Table1.Post();
    }
    void sheet(const Values& values)
    {
        fd.Table16.Edit();
        for (const auto& [field, v] : values)
            fd.Table16.FieldByName(QLatin1String(field)).SetAsVariant(v);
        fd.Table16.Post();
    }
    TestDialogs shown;
};

TEST_F(SinglePerson, UifByThePayRunsRuleBelowAtAndAboveTheCeiling)
{
    struct Case
    {
        const char* frequency;
        double earnings;
        double uif;
    };
    const Case cases[] = {
        {"Maandeliks", 17000, 170},
        {"Maandeliks", 17712, 177.12}, // at the ceiling: the ceiling, not nothing
        {"Maandeliks", 30000, 177.12},
        {"Weekliks", 30000, 40.87},    // one week's share of the monthly ceiling, rounded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frequency << " " << c.earnings);
        setField(fd.Tablemagt, "BetaalPeriode", QLatin1String(c.frequency));
        setLine(1, 1, c.earnings);
        CalculateSinglePerson(fd);
        EXPECT_DOUBLE_EQ(sheetMoney("Bedrag2"), c.uif);
    }
}

TEST_F(SinglePerson, UnionDeductionWithinItsFloorAndCeilingUnlessTheItemHasNoCeiling)
{
    setLine(1, 1, 300);
    CalculateSinglePerson(fd);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag3"), 30);
    setLine(1, 1, 100);
    CalculateSinglePerson(fd);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag3"), 20);

    item(13, {{"Plafon", 0}});
    sheet({{"Bedrag3", 12.34}});
    setLine(1, 1, 300);
    CalculateSinglePerson(fd);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag3"), 12.34);
}

TEST_F(SinglePerson, PayeFromTheBuiltInBracketsOnTheLinesAsTheyThenStand)
{
    struct Case
    {
        const char* name;
        const char* lbs;
        double uifTaxable; // item 12's Bel
        double age;
        double paye;
    };
    const Case cases[] = {
        {"earnings only", "Geregistreer", 0, 40, 1508.33},
        {"from 65 the further rebate", "Geregistreer", 0, 70, 1133.33},
        // 10 000.00 less the 100.00 of UIF just computed: 118 800.00 a year
        {"less the UIF", "Geregistreer", 100, 40, 1483.33},
        {"not registered: kept", "", 0, 40, 99.99},
    };
    sheet({{"Vakbond", ""}});
    setLine(1, 1, 10000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item(12, {{"Bel", c.uifTaxable}});
        setAge(c.age);
        sheet({{"LBS", QLatin1String(c.lbs)}, {"A_Vas1", 1}, {"Bedrag1", 99.99}});
        CalculateSinglePerson(fd);
        EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), c.paye);
    }
    EXPECT_TRUE(shown.messages().isEmpty());
}

// One medical rule for both: at 66 in the 2025 tax year a medical aid deduction ("4005") lowers
// no taxable amount and its credit comes off the tax, as in the pay run, whose question to the
// tax tables names the same taxable amount.
TEST_F(SinglePerson, MedicalAidAt66AsInThePayRun)
{
    setField(fd.Tablemagt, "Belastingjaar", 2025);
    setField(fd.Tablemagt, "BetaalPeriode", QStringLiteral("Maandeliks"));
    item(12, {{"Bel", 0}});
    item(14, {{"Bel", 100}});
    sheet({{"Vakbond", ""}, {"LBS", "Geregistreer"}, {"A_Vas1", 2}, {"Bedrag4", 800}, {"Kode14", "4005"},
           {"Medcapped", 364}});
    setLine(1, 1, 30000);
    setAge(66);

    FakeTaxTables library;
    library.answer = QByteArray("5000");
    const ScopedTaxTables use(library);
    CalcPaye();
    ASSERT_EQ(library.questions.size(), 1);
    const double payRunTaxable =
        QString::fromLatin1(library.questions[0]).split('\n').value(0).trimmed().replace(',', '.').toDouble();
    EXPECT_DOUBLE_EQ(payRunTaxable, 30000);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), 5000 - 364);

    CalculateSinglePerson(fd);
    double tax = 0;
    ComputeTableTax(tax, payRunTaxable, 66, 12);
    ASSERT_GT(tax, 364);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), RoundToCents(tax - 364));
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag4"), 800);
    EXPECT_TRUE(shown.messages().isEmpty());
}

TEST_F(SinglePerson, ThenTheEmployeesDebtBalancesComeIntoThePaysheet)
{
    fd.Table18.Open();
    fd.Table19.Open();
    fd.Table18.Append();
    fd.Table18.FieldByName("Klok").SetAsInteger(7);
    fd.Table18.FieldByName("Rekening").SetAsInteger(15);
    fd.Table18.Post();
    fd.Table19.Append();
    fd.Table19.FieldByName("Klok").SetAsInteger(7);
    fd.Table19.FieldByName("Rekening").SetAsInteger(15);
    fd.Table19.FieldByName("Debiet").SetAsFloat(500);
    fd.Table19.FieldByName("Krediet").SetAsFloat(150);
    fd.Table19.Post();
    setLine(1, 1, 1000);
    CalculateSinglePerson(fd);
    // item 15 is deduction line 5, whose balance shows in Bal3
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName(paysheet::balanceField(5)).AsFloat(), 350);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag2"), 10);
}

} // namespace
