#include "payroll_fixture.h"
#include "data/globals.h"
#include "payrun/pay_calculation.h"

namespace {

using Values = QList<std::pair<const char*, QVariant>>;

class UifAndFormulas : public PayrollFixture
{
  protected:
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
};

TEST(UifCeilingFactor, ByPayFrequency)
{
    const std::pair<const char*, double> cases[] = {
        {"Jaarliks", 12},          {"Maandeliks", 1},        {"Vier Weekliks", 12.0 / 13},
        {"Drie Weekliks", 9.0 / 13}, {"Twee Weekliks", 6.0 / 13}, {"Weekliks", 3.0 / 13},
        {"Daagliks", 12.0 / 364},  {"maandeliks", 0},        {"", 0},
        // as a text box or an older version may have stored them
        {"Maandeliks ", 1},        {" Weekliks  ", 3.0 / 13},
    };
    for (const auto& [frequency, factor] : cases)
        EXPECT_DOUBLE_EQ(UifCeilingFactor(QLatin1String(frequency)), factor) << frequency;
}

TEST_F(UifAndFormulas, UifLineByTheCeilingOfThePeriodAndTheFloor)
{
    struct Case
    {
        const char* name;
        const char* frequency;
        const char* wvf;
        int aVas2;
        double earnings;
        double floor;
        double before; // Bedrag2 before the step
        double uif;
    };
    const Case cases[] = {
        {"below the ceiling", "Maandeliks", "Geregistreer", 1, 10000, 0, 0, 100},
        {"monthly above the ceiling", "Maandeliks", "Geregistreer", 1, 20000, 0, 0, 177.12},
        {"weekly: one period's share, unrounded", "Weekliks", "Geregistreer", 1, 20000, 0, 0,
         RoundToCents(17712 * 3.0 / 13) / 100},
        {"nothing earned lifted to the floor", "Maandeliks", "Geregistreer", 1, 0, 5, 0, 5},
        {"unregistered, fixed line kept", "Maandeliks", "", 1, 20000, 0, 12.5, 12.5},
        {"unregistered, formula line cleared", "Maandeliks", "", 2, 20000, 0, 12.5, 0},
    };
    item(1, {{"WVF", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setField(fd.Tablemagt, "BetaalPeriode", QLatin1String(c.frequency));
        item(12, {{"WVF", 1}, {"Plafon", 17712}, {"Vloer", c.floor}});
        setLine(1, 1, c.earnings);
        sheet({{"WVF", QLatin1String(c.wvf)}, {"A_Vas2", c.aVas2}, {"Bedrag2", c.before}});
        CalcUifAndFormulas(fd);
        EXPECT_NEAR(sheetMoney("Bedrag2"), c.uif, 1e-9);
    }
}

TEST_F(UifAndFormulas, FormulaDeductionsOfUnionMembersWithinFloorAndCeiling)
{
    struct Case
    {
        const char* name;
        const char* vakbond;
        int aVas3;
        double ceiling;
        double earnings; // 10 % of it goes to item 13
        double line3;
    };
    const Case cases[] = {
        {"lifted to the floor", "Geregistreer", 2, 50, 123.45, 20},
        {"within", "Geregistreer", 2, 50, 333.35, 33.34},
        {"capped", "Geregistreer", 2, 50, 800, 50},
        {"no ceiling: kept", "Geregistreer", 2, 0, 800, 7.77},
        {"fixed line: kept", "Geregistreer", 1, 50, 800, 7.77},
        {"not a member: kept", "", 2, 50, 800, 7.77},
    };
    item(1, {{"Vakb", 10}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        item(13, {{"Vloer", 20}, {"Plafon", c.ceiling}});
        setLine(1, 1, c.earnings);
        sheet({{"Vakbond", QLatin1String(c.vakbond)}, {"A_Vas3", c.aVas3}, {"Bedrag3", 7.77}});
        CalcUifAndFormulas(fd);
        EXPECT_NEAR(sheetMoney("Bedrag3"), c.line3, 1e-9);
    }
}

TEST_F(UifAndFormulas, EachFormulaItemTakesItsOwnShareOfEveryEarning)
{
    item(1, {{"Rek14", 5}, {"Rek19", 1}});
    item(2, {{"Rek14", 10}});
    item(14, {{"Plafon", 1000}});
    item(19, {{"Plafon", 1000}});
    setLine(1, 1, 1000);
    setLine(2, 1, 200);
    sheet({{"Vakbond", "Geregistreer"}, {"A_Vas4", 2}, {"A_Vas9", 2}, {"A_Vas5", 2}, {"Bedrag5", 3}});
    CalcUifAndFormulas(fd);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag4"), 70);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag9"), 10);
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag5"), 3); // item 15 has no ceiling
}

} // namespace
