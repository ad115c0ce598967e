#include "payroll_fixture.h"
#include "payrun/table_tax.h"
#include "test_dialogs.h"

using TableTaxTest = PayrollFixture;

TEST_F(TableTaxTest, OnePeriodsTaxFromTheBuiltInBrackets)
{
    struct Case
    {
        const char* country;
        double amount;
        double age;
        double periods;
        double tax;
    };
    const Case cases[] = {
        {"R.S.A.", 10000, 40, 12, 1508.33},
        {"R.S.A.", 10000, 70, 12, 1133.33},
        {"R.S.A.", 10000, 65, 12, 1133.33},
        {"R.S.A.", 2500, 40, 12, 0},
        {"R.S.A.", 300000.5, 40, 1, 79700.19}, // below 300001: still the 38 % row
        {"R.S.A.", 400000, 40, 1, 119700},
        {"Swaziland", 20000, 40, 1, 0},
        {"Swaziland", 100000, 40, 1, 20700},
        {"Namibia", 24000.50, 40, 1, 0},
        {"Namibia", 30000, 40, 1, 1050},
        {"Namibia", 100000, 70, 1, 21500},
        {"R.S.A.", 10000, 40, 0, 0},
    };
    TestDialogs shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.amount << " x " << c.periods);
        setField(fd.Tablemagt, "BelastingTabelle", QLatin1String(c.country));
        double result = -1;
        ComputeTableTax(result, c.amount, c.age, c.periods);
        EXPECT_DOUBLE_EQ(result, c.tax);
    }
    EXPECT_TRUE(shown.messages().isEmpty());
}

TEST_F(TableTaxTest, WithoutACountryTheResultIsZeroAndTheUserIsTold)
{
    setField(fd.Tablemagt, "BelastingTabelle", QString());
    TestDialogs shown;
    double result = -1;
    ComputeTableTax(result, 10000, 40, 12);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown.texts(Dialogs::Kind::Error),
              QStringList{"Tipe belasting tabelle nie gekies nie - Sien Lone/Opstelling om reg te stel"});
}
