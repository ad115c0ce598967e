#include <functional>

#include "pay_run_fixture.h"
#include "data/catalogue.h"
#include "data/globals.h"
#include "payrun/leave.h"
#include "payrun/pay_calculation.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/run_screen_rows.h"
#include "platform/system/errors.h"

namespace {

// UIF on item 1 at 1 % under item 12's monthly ceiling of 17 712.00.
void uifPayroll(PayRun& t)
{
    t.item(1, {{"WVF", 1}});
    t.item(12, {{"WVF", 1}, {"Plafon", 17712}});
    t.paysheet(7, {{"WVF", "Geregistreer"}});
    t.choices.uif = true;
}

// Item 13 takes 10 % of item 1 for the union, within 20.00 and 50.00.
void unionPayroll(PayRun& t)
{
    t.item(1, {{"Vakb", 10}});
    t.item(13, {{"Vloer", 20}, {"Plafon", 50}});
    t.paysheet(7, {{"Vakbond", "Geregistreer"}, {"A_Vas3", 2}});
    t.choices.uif = true;
}

void bonusPayroll(PayRun& t, double hoev1, bool payLater)
{
    t.paysheet(7, {{"Hoev1", hoev1}, {"Tarief1", 100}, {"Bedrag9", 99}});
    t.choices.attendanceBonus = true;
    t.choices.minimumQuantity = QStringLiteral("20");
    t.choices.fixedAmount = QStringLiteral("50");
    t.choices.payLater = payLater;
}

struct RunCase
{
    const char* name;
    std::function<void(PayRun&)> arrange;
    Values expected; // on employee 7's paysheet after the run
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase runCases[] = {
    {"UIF, monthly, above the ceiling",
     [](PayRun& t) {
         uifPayroll(t);
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 20000}});
     },
     {{"Bedrag2", 177.12}}},
    {"UIF, weekly: 40.8738 rounded at the end",
     [](PayRun& t) {
         uifPayroll(t);
         t.setField(t.fd.Tablemagt, "BetaalPeriode", QStringLiteral("Weekliks"));
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 20000}});
     },
     {{"Bedrag2", 40.87}}},
    {"UIF floor with nothing earned",
     [](PayRun& t) {
         uifPayroll(t);
         t.item(12, {{"Vloer", 5}});
     },
     {{"Bedrag2", 5.0}}},
    {"not registered for UIF, a fixed line kept",
     [](PayRun& t) {
         uifPayroll(t);
         t.paysheet(7, {{"WVF", ""}, {"A_Vas2", 1}, {"Bedrag2", 12.5}, {"Hoev1", 1}, {"Tarief1", 20000}});
     },
     {{"Bedrag2", 12.5}}},
    {"not registered for UIF, a formula line cleared",
     [](PayRun& t) {
         uifPayroll(t);
         t.paysheet(7, {{"WVF", ""}, {"A_Vas2", 2}, {"Bedrag2", 12.5}});
     },
     {{"Bedrag2", 0.0}}},
    {"item 14 without a ceiling writes nothing",
     [](PayRun& t) {
         t.item(1, {{"Rek14", 5}});
         t.paysheet(7, {{"Vakbond", "Geregistreer"}, {"A_Vas4", 2}, {"Bedrag4", 3}, {"Hoev1", 1},
                        {"Tarief1", 100000}});
         t.choices.uif = true;
     },
     {{"Bedrag4", 3.0}}},
    {"union 12.345 lifted to the floor",
     [](PayRun& t) {
         unionPayroll(t);
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 123.45}});
     },
     {{"Bedrag3", 20.0}}},
    {"union 80.00 capped",
     [](PayRun& t) {
         unionPayroll(t);
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 800}});
     },
     {{"Bedrag3", 50.0}}},
    {"not a union member: lines kept, UIF still computed",
     [](PayRun& t) {
         unionPayroll(t);
         uifPayroll(t);
         t.paysheet(7, {{"Vakbond", ""}, {"Bedrag3", 7}, {"Hoev1", 1}, {"Tarief1", 800}});
     },
     {{"Bedrag3", 7.0}, {"Bedrag2", 8.0}}},
    {"bonus below the minimum, paid later",
     [](PayRun& t) { bonusPayroll(t, 19, true); },
     {{"Hoev4", 0.0}, {"Bedrag9", 0.0}, {"ABeskr9", "Bonus Spaar"}}},
    {"bonus at a fixed amount, paid later",
     [](PayRun& t) { bonusPayroll(t, 22, true); },
     {{"Hoev4", 22.0}, {"Tarief4", 50.0}, {"Bedrag9", 1100.0}, {"ABeskr9", "Bonus Spaar"}}},
    {"bonus at a fixed amount, paid now",
     [](PayRun& t) { bonusPayroll(t, 22, false); },
     {{"Hoev4", 22.0}, {"Tarief4", 50.0}, {"Bedrag9", 0.0}, {"ABeskr9", ""}}},
    {"bonus ignoring the fixed amount",
     [](PayRun& t) {
         bonusPayroll(t, 22, false);
         t.paysheet(7, {{"Tarief4", 30}});
         t.choices.ignoreFixedAmount = true;
     },
     {{"Hoev4", 22.0}, {"Tarief4", 30.0}}},
    {"bonus as a percentage of the tariff",
     [](PayRun& t) {
         bonusPayroll(t, 22, false);
         t.choices.bonusFormula = 1;
         t.choices.bonusPercentage = QStringLiteral("10");
     },
     {{"Hoev4", 22.0}, {"Tarief4", 10.0}}},
    {"leave from hours, hours per day 0 counting as 1",
     [](PayRun& t) {
         t.paysheet(7, {{"UreGewerk", 34}});
         t.choices.leaveFromHours = true;
         t.choices.convertToDays = true;
         t.choices.hoursPerDay = QStringLiteral("0");
     },
     {{"Verlofink", 2.0}}},
    {"leave from hours in days",
     [](PayRun& t) {
         t.paysheet(7, {{"UreGewerk", 34}});
         t.choices.leaveFromHours = true;
         t.choices.convertToDays = true;
         t.choices.hoursPerDay = QStringLiteral("4");
     },
     {{"Verlofink", 0.5}}},
    {"leave from the employee file",
     [](PayRun& t) {
         t.employee(7, {{"Verlofinkrement", 1.25}});
         t.choices.leaveFromIncrement = true;
     },
     {{"Verlofink", 1.25}}},
    {"deductions rounded to the cent, half to even",
     [](PayRun& t) { t.paysheet(7, {{"Bedrag5", 12.345}, {"Bedrag6", 12.355}}); },
     {{"Bedrag5", 12.34}, {"Bedrag6", 12.36}}},
    {"cash rounding line",
     [](PayRun& t) {
         t.setField(t.fd.Tablemagt, "Afronding", QStringLiteral("R1"));
         t.setField(t.fd.Tablemagt, "Afronding1", QStringLiteral("Na Onder"));
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 1203.40}});
         t.choices.roundingDown = true;
     },
     {{"Bedrag10", 0.40}, {"Netto", 1203.0}, {"NKleing", 1203.0}}},
    {"levy of a registered employee",
     [](PayRun& t) {
         t.employee(7, {{"SkillsDev", "Geregistreer"}});
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 1234.56}, {"Bedrag4", 34.56}});
         t.choices.sdl.rows = QList<bool>(20, false);
         t.choices.sdl.rows[0] = true;
         t.choices.sdl.rows[13] = true; // item 14, deduction line 4
         t.choices.sdl.percentage = QStringLiteral("1");
     },
     {{"SDLCalcTot", 1200.0}, {"SDLAmount", 12.0}}},
    {"no levy for a paid employee not registered",
     [](PayRun& t) {
         t.paysheet(7, {{"Hoev1", 1}, {"Tarief1", 1000}, {"SDLCalcTot", 5}, {"SDLAmount", 5}});
         t.choices.sdl.rows = QList<bool>(20, true);
         t.choices.sdl.percentage = QStringLiteral("1");
     },
     {{"SDLCalcTot", 0.0}, {"SDLAmount", 0.0}}},
    {"an unpaid paysheet keeps its levy",
     [](PayRun& t) {
         t.employee(7, {{"SkillsDev", "Geregistreer"}});
         t.paysheet(7, {{"Betaal", "Betaal nie"}, {"Hoev1", 1}, {"Tarief1", 1000}, {"SDLCalcTot", 5},
                        {"SDLAmount", 5}});
         t.choices.sdl.rows = QList<bool>(20, true);
         t.choices.sdl.percentage = QStringLiteral("1");
     },
     {{"SDLCalcTot", 5.0}, {"SDLAmount", 5.0}}},
};

class PayRunSteps : public PayRun, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(PayRunSteps, LeavesItsResultOnThePaysheet)
{
    const RunCase& c = GetParam();
    c.arrange(*this);
    run();
    for (const auto& [field, expected] : c.expected) {
        const QVariant got = value(7, field);
        if (expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(got.toDouble(), expected.toDouble(), 1e-9) << field;
        else
            EXPECT_EQ(got.toString(), expected.toString()) << field;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PayRunSteps, ::testing::ValuesIn(runCases));

TEST_F(PayRun, EachStepSeesTheOnesBefore)
{
    // The union deduction (taxable) lowers what PAYE is asked on; the levy takes the new PAYE off.
    unionPayroll(*this);
    item(13, {{"Bel", 100}});
    paysheet(7, {{"LBS", "Geregistreer"}, {"A_Vas1", 2}, {"Hoev1", 1}, {"Tarief1", 300}});
    employee(7, {{"SkillsDev", "Geregistreer"}});
    choices.paye = true;
    choices.sdl.rows = QList<bool>(20, false);
    choices.sdl.rows[0] = true;
    choices.sdl.rows[10] = true; // item 11, PAYE
    choices.sdl.percentage = QStringLiteral("1");
    run();
    EXPECT_DOUBLE_EQ(money(7, "Bedrag3"), 30);
    ASSERT_EQ(library.questions.size(), 1); // employee 8 is not registered
    EXPECT_TRUE(library.questions[0].startsWith("270\r\n"));
    EXPECT_DOUBLE_EQ(money(7, "Bedrag1"), 250);
    EXPECT_DOUBLE_EQ(money(7, "SDLCalcTot"), 50);
    EXPECT_DOUBLE_EQ(money(7, "SDLAmount"), 0.5);
}

#ifdef TAXTABLES_LIBRARY
TEST_F(PayRun, PayeFromTheTaxTableLibrary)
{
    TaxTablesFile file(QStringLiteral(TAXTABLES_LIBRARY));
    ScopedTaxTables use(file);
    paysheet(7, {{"LBS", "Geregistreer"}, {"A_Vas1", 2}, {"Hoev1", 160}, {"Tarief1", 125}});
    choices.paye = true;
    run();
    EXPECT_DOUBLE_EQ(money(7, "Bedrag1"), 2183.08);
}
#endif

TEST_F(PayRun, ASecondRunGivesTheSamePaysheets)
{
    uifPayroll(*this);
    bonusPayroll(*this, 22, true);
    paysheet(7, {{"UreGewerk", 40}});
    choices.leaveFromHours = true;
    leaveRow(7, 1.5, 0.5);
    const QStringList fields{"Bedrag2", "Hoev4", "Tarief4", "Bedrag9", "Verlofink", "Verlofbal", "Netto"};
    auto snapshot = [&] {
        QStringList s;
        for (int no : {7, 8})
            for (const QString& f : fields)
                s << QStringLiteral("%1 %2 %3").arg(no).arg(f, value(no, f.toLatin1().constData()).toString());
        return s;
    };
    run();
    const QStringList first = snapshot();
    run();
    EXPECT_EQ(snapshot(), first);
}

// Without item 12's ceiling every UIF line would silently be 0.00: a run with UIF is refused,
// naming the item, before any paysheet changes, whenever someone paid is registered for UIF.
TEST_F(PayRun, UifWithoutACeilingOnItem12IsRefused)
{
    struct Case
    {
        const char* name;
        Values item12;
        Values sheet7;
        bool refused;
    };
    const Case cases[] = {
        {"no ceiling", {{"Plafon", 0}}, {}, true},
        {"no ceiling, the percentage on item 12 only", {{"Plafon", 0}}, {{"WVF", "Geregistreer"}}, true},
        {"no ceiling, nobody registered", {{"Plafon", 0}}, {{"WVF", ""}}, false},
        {"no ceiling, the registered one not paid", {{"Plafon", 0}}, {{"Betaal", "Betaal nie"}}, false},
        {"a ceiling", {{"Plafon", 17712}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uifPayroll(*this);
        if (QString(c.name).contains("item 12 only"))
            item(1, {{"WVF", 0}});
        item(12, c.item12);
        paysheet(7, {{"Betaal", "Betaal"}, {"Hoev1", 1}, {"Tarief1", 20000}, {"Bedrag2", 55}});
        if (!c.sheet7.isEmpty())
            paysheet(7, c.sheet7);
        MainForm()->Eng = true;
        QString error;
        try {
            run();
        } catch (const sys::SysError& e) {
            error = e.message();
        }
        MainForm()->Eng = false;
        if (c.refused) {
            EXPECT_TRUE(error.contains("Pay item 12 (UIF) has a UIF percentage but no ceiling")) << error.toStdString();
            EXPECT_EQ(money(7, "Bedrag2"), 55) << "nothing changed";
        } else {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        }
        item(1, {{"WVF", 1}});
    }
}

// The pay frequency counts without blanks around it: "Maandeliks " is monthly.
TEST_F(PayRun, APayFrequencyWithATrailingBlankStillGivesUif)
{
    uifPayroll(*this);
    setField(fd.Tablemagt, "BetaalPeriode", QStringLiteral("Maandeliks "));
    paysheet(7, {{"Hoev1", 1}, {"Tarief1", 20000}});
    run();
    EXPECT_EQ(money(7, "Bedrag2"), 177.12);
}

TEST_F(PayRun, ABoxThatIsNotANumberChangesNothing)
{
    struct BoxCase
    {
        std::function<void(PayRunChoices&)> arrange;
        const char* message;
    };
    const BoxCase cases[] = {
        {[](PayRunChoices& c) {
             c.attendanceBonus = true;
             c.minimumQuantity = QStringLiteral("twintig");
         },
         "twintig is not a valid quantity"},
        {[](PayRunChoices& c) {
             c.attendanceBonus = true;
             c.fixedAmount = QStringLiteral("R50");
         },
         "R50 is not a valid amount"},
        {[](PayRunChoices& c) {
             c.attendanceBonus = true;
             c.bonusFormula = 1;
             c.bonusPercentage = QString();
         },
         " is not a valid percentage"},
        {[](PayRunChoices& c) {
             c.leaveFromHours = true;
             c.leaveFactor = QStringLiteral("0");
         },
         "0 is not a valid number of hours worked for one hour of leave"},
        {[](PayRunChoices& c) {
             c.leaveFromHours = true;
             c.convertToDays = true;
             c.hoursPerDay = QStringLiteral("nine");
         },
         "nine is not a valid number of hours per day"},
    };
    MainForm()->Eng = true;
    uifPayroll(*this);
    paysheet(7, {{"Hoev1", 1}, {"Tarief1", 20000}, {"Bedrag5", 12.345}});
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.message);
        PayRunChoices refused = choices;
        c.arrange(refused);
        try {
            RunPayCalculation(fd, refused);
            ADD_FAILURE() << "the run went ahead";
        } catch (const sys::SysError& e) {
            EXPECT_EQ(e.message(), QLatin1String(c.message));
        }
        EXPECT_DOUBLE_EQ(money(7, "Bedrag2"), 0);
        EXPECT_DOUBLE_EQ(money(7, "Bedrag5"), 12.345);
    }
    EXPECT_EQ(PayRunChoicesError(choices, false), QString());
    choices.attendanceBonus = true;
    choices.minimumQuantity = QStringLiteral("x");
    EXPECT_EQ(PayRunChoicesError(choices, false), QStringLiteral("x is nie 'n geldige hoeveelheid nie"));
}

TEST_F(PayRun, AnExchangeErrorStopsTheRunAtThatPaysheet)
{
    uifPayroll(*this);
    for (int no : {7, 8})
        paysheet(no, {{"WVF", "Geregistreer"}, {"LBS", "Geregistreer"}, {"A_Vas1", 2}, {"Hoev1", 1},
                      {"Tarief1", 10000}});
    choices.paye = true;
    int asked = 0;
    class OnceGood : public FakeTaxTables
    {
      public:
        int* count = nullptr;
        void call(const QString& op) override
        {
            answer = ++*count == 1 ? QByteArray("250") : QByteArray("bad");
            FakeTaxTables::call(op);
        }
    } second;
    second.count = &asked;
    ScopedTaxTables use(second);
    EXPECT_THROW(run(), sys::SysError);
    EXPECT_DOUBLE_EQ(money(7, "Bedrag1"), 250);
    EXPECT_DOUBLE_EQ(money(7, "Bedrag2"), 100);
    EXPECT_DOUBLE_EQ(money(8, "Bedrag1"), 0);
    EXPECT_DOUBLE_EQ(money(8, "Bedrag2"), 100); // its UIF step had run and saved
    EXPECT_FALSE(fd.Session1.InTransaction());
}

TEST_F(PayRun, LeaveBalancesFromEachEmployeesOwnRows)
{
    leaveRow(7, 1.5, 0);
    leaveRow(7, 1.5, 2, 1);
    leaveRow(8, 10, 4);
    paysheet(7, {{"Verlofink", 1.25}, {"BV", 0.5}});
    run();
    // 1.25 + (3.00 - 2.00) - 0.50
    EXPECT_DOUBLE_EQ(money(7, "Verlofbal"), 1.75);
    EXPECT_DOUBLE_EQ(money(8, "Verlofbal"), 6);
    onPaysheet(7);
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("Verlofopgehoop").AsFloat(), 3);
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("BV").AsFloat(), 2);
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("SV").AsFloat(), 1);
    onPaysheet(8);
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("Verlofopgehoop").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(fd.Table12.FieldByName("BV").AsFloat(), 4);
}

TEST_F(PayRun, ProgressOfEveryStepOverTheSelectedPaysheets)
{
    fd.Table16.SetFilter(QStringLiteral("Nommer = 8"));
    fd.Table16.SetFiltered(true);
    employee(8, {{"SkillsDev", "Geregistreer"}});
    choices.uif = true;
    QStringList seen;
    RunPayCalculation(fd, choices,
                      {[&](PayRunStep s, int maximum) { seen << QStringLiteral("start %1 %2").arg(int(s)).arg(maximum); },
                       [&](PayRunStep s) { seen << QStringLiteral("step %1").arg(int(s)); }});
    EXPECT_EQ(seen, (QStringList{"start 0 1", "start 1 1", "start 2 1", "start 3 1", "start 4 1", "start 5 1",
                                 "start 6 1", "step 2", "step 4", "step 6"}));
}

} // namespace
