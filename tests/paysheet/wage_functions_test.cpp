#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/wage_functions.h"
#include "platform/system/ini_file.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
using Answer = Dialogs::Answer;
using Kind = Dialogs::Kind;

// A payroll whose paysheet rows each test appends through the data module's rules.
class WageFunctions : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        EmployeeFormFromPaysheet = false;
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    void company(const Row& values)
    {
        TTable t;
        open(t, "FIRMA.DB");
        t.Edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
    }
    void employees(const QList<Row>& rows) { PayrollBuilder(payroll()).table("AANSTEL.DB", rows); }
    void paysheets(const QList<Row>& rows)
    {
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12, &formdata.Table16})
            t->Open();
        AccountSetupCache.Fill(formdata.Table1);
        for (const Row& values : rows) {
            formdata.Table16.Append();
            for (auto it = values.begin(); it != values.end(); ++it)
                formdata.Table16.FieldByName(it.key()).SetAsVariant(it.value());
            formdata.Table16.Post();
        }
    }
    // One field of every paysheet row by Nommer, as the grid shows money.
    QStringList column(const QString& field)
    {
        TTable t;
        open(t, "BSTAAT.DB");
        t.SetIndexName("Numeries");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << FormatTwoDecimals(t.FieldByName(field).AsFloat());
        return out;
    }
    QStringList employeeColumn(const QString& field)
    {
        TTable t;
        open(t, "AANSTEL.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Nommer").AsString() + ":" + FormatTwoDecimals(t.FieldByName(field).AsFloat());
        return out;
    }
};

TEST_F(WageFunctions, OvertimeTariffsFromTheBasicTariffAndTheCompanyFactors)
{
    struct Case
    {
        double normal, sunday, tarief1;
        QString deeltal;
        QString tarief2, tarief3;
    };
    const Case cases[] = {
        {1.5, 2.0, 50.00, "1", "75.00", "100.00"},
        {1.5, 2.0, 450.00, "9", "75.00", "100.00"},
        {1.0, 1.0, 100.00, "3", "33.33", "33.33"},  // 33.333
        {1.0, 0.5, 66.67, "2", "33.34", "16.67"},   // 33.335 and 16.6675
        {1.0, 0.5, 0.25, "2", "0.13", "0.06"},      // 0.125 up, not to the even cent
        {1.5, 2.0, 50.00, "1.0       extra", "75.00", "100.00"}, // the first ten characters
    };
    int nommer = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deeltal.toStdString() + " " + std::to_string(c.tarief1));
        company({{"Oortydtarief1", c.normal}, {"Oortydtarief2", c.sunday}});
        formdata.Tablemagt.Close();
        paysheets({{{"Nommer", ++nommer}, {"Tarief1", c.tarief1}}});
        dialogs.expect(Kind::Warning, OvertimeQuestion, Answer::Yes);
        int steps = 0;
        ASSERT_TRUE(computeOvertimeTariffs(formdata, dialogs, c.deeltal, {nullptr, [&] { ++steps; }, nullptr}));
        EXPECT_EQ(column("Tarief2").last(), c.tarief2);
        EXPECT_EQ(column("Tarief3").last(), c.tarief3);
        EXPECT_EQ(steps, nommer);
    }
}

// One reader of the hours per day for every function: a point or a comma for the decimals.
TEST(Deeltal, APointOrACommaForTheDecimals)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"8.5", 8.5}, {"8,5", 8.5}, {" 9 ", 9.0}, {"7,25", 7.25}, {"1.0       extra", 1.0},
        {"", std::nullopt}, {"0", std::nullopt}, {"-2", std::nullopt}, {"abc", std::nullopt},
        {"8.5.1", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(deeltalValue(QLatin1String(text)), value) << text;
}

TEST_F(WageFunctions, OvertimeAndDaysTakeTheSameHoursPerDayInEitherNotation)
{
    company({{"Oortydtarief1", 1.0}, {"Oortydtarief2", 1.0}});
    int nommer = 0;
    for (const QString deeltal : {"8.5", "8,5"}) {
        SCOPED_TRACE(deeltal.toStdString());
        paysheets({{{"Nommer", ++nommer}, {"Tarief1", 85.0}, {"Hoev1", 17.0}}});
        formdata.Tablemagt.Close();
        dialogs.expect(Kind::Warning, OvertimeQuestion, Answer::Yes);
        ASSERT_TRUE(computeOvertimeTariffs(formdata, dialogs, deeltal));
        EXPECT_EQ(column("Tarief2").last(), "10.00");
        dialogs.expect(Kind::Confirmation, HoursToDaysQuestion, Answer::Yes);
        ASSERT_TRUE(convertHoursToDays(formdata, dialogs, deeltal));
        EXPECT_EQ(column("Hoev1").last(), "2.00");
    }
    EXPECT_TRUE(dialogs.texts(Kind::Error).isEmpty());
}

TEST_F(WageFunctions, DivisorThatIsNoNumberAboveZeroChangesNoRow)
{
    company({{"Oortydtarief1", 1.5}, {"Oortydtarief2", 2.0}});
    paysheets({{{"Nommer", 1}, {"Tarief1", 50.0}, {"Tarief2", 10.0}, {"Hoev1", 16.0}},
               {{"Nommer", 2}, {"Tarief1", 60.0}, {"Tarief2", 20.0}, {"Hoev1", 8.0}}});
    qsizetype errors = 0;
    for (const QString deeltal : {"0", "", "abc", "-2"}) {
        SCOPED_TRACE(deeltal.toStdString());
        dialogs.expect(Kind::Warning, OvertimeQuestion, Answer::Yes);
        EXPECT_FALSE(computeOvertimeTariffs(formdata, dialogs, deeltal));
        dialogs.expect(Kind::Confirmation, HoursToDaysQuestion, Answer::Yes);
        EXPECT_FALSE(convertHoursToDays(formdata, dialogs, deeltal));
        errors += 2;
        EXPECT_EQ(dialogs.texts(Kind::Error), QStringList(errors, DeeltalNotANumber));
        EXPECT_EQ(column("Tarief2"), QStringList({"10.00", "20.00"}));
        EXPECT_EQ(column("Hoev1"), QStringList({"16.00", "8.00"}));
    }
}

TEST_F(WageFunctions, NoToTheQuestionChangesNoRow)
{
    company({{"Oortydtarief1", 1.5}, {"Oortydtarief2", 2.0}, {"BKlok", 0}, {"EKlok", 99}});
    paysheets({{{"Nommer", 1}, {"Tarief1", 50.0}, {"Hoev1", 7.30}, {"UreOpgehoop", 5.0},
                {"Betaal", "Betaal"}}});
    dialogs.expect(Kind::Warning, OvertimeQuestion, Answer::No)
        .expect(Kind::Confirmation, HoursToDaysQuestion, Answer::No)
        .expect(Kind::Confirmation, HoursMinutesQuestion, Answer::No)
        .expect(Kind::Information, CarryOverQuestion, Answer::No)
        .expect(Kind::Warning, AddHoursQuestion, Answer::No);
    EXPECT_FALSE(computeOvertimeTariffs(formdata, dialogs, "1"));
    EXPECT_FALSE(convertHoursToDays(formdata, dialogs, "1"));
    EXPECT_FALSE(convertHoursMinutes(formdata, dialogs));
    EXPECT_FALSE(carryOverAccumulatedHours(formdata, dialogs, 4));
    EXPECT_FALSE(addHours(formdata, dialogs, "2", 1, [&] { return storedAddHoursSelection(formdata, payroll()); }));
    EXPECT_EQ(column("Tarief2"), QStringList({"0.00"}));
    EXPECT_EQ(column("Hoev1"), QStringList({"7.30"}));
    EXPECT_EQ(column("Hoev4"), QStringList({"0.00"}));
}

TEST_F(WageFunctions, HoursToDaysDividesTheBasicQuantity)
{
    paysheets({{{"Nommer", 1}, {"Hoev1", 45.0}}, {{"Nommer", 2}, {"Hoev1", 10.0}}, {{"Nommer", 3}, {"Hoev1", 0.0}}});
    dialogs.expect(Kind::Confirmation, HoursToDaysQuestion, Answer::Yes);
    ASSERT_TRUE(convertHoursToDays(formdata, dialogs, "9"));
    EXPECT_EQ(column("Hoev1"), QStringList({"5.00", "1.11", "0.00"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 1);
}

TEST_F(WageFunctions, HoursDotMinutesBecomeDecimalHours)
{
    const std::pair<double, QString> cases[] = {
        {7.30, "7.50"}, {8.45, "8.75"}, {6, "6.00"}, {0.59, "0.98"}, {-1.30, "-1.00"}};
    QList<Row> rows;
    QStringList expected;
    for (const auto& [hoev, decimal] : cases) {
        EXPECT_EQ(FormatTwoDecimals(hoursMinutesToDecimal(hoev)), decimal) << hoev;
        rows << Row{{"Nommer", int(rows.size()) + 1}, {"Hoev1", hoev}};
        expected << decimal;
    }
    paysheets(rows);
    dialogs.expect(Kind::Confirmation, HoursMinutesQuestion, Answer::Yes);
    ASSERT_TRUE(convertHoursMinutes(formdata, dialogs));
    EXPECT_EQ(column("Hoev1"), expected);
}

TEST_F(WageFunctions, TariffsGoToTheEmployeeFileOfRowsWithARecord)
{
    employees({{{"Nommer", 1}, {"Uurtarief", 10.0}, {"Werksure", 40.0}},
               {{"Nommer", 3}, {"Uurtarief", 11.0}, {"Werksure", 45.0}}});
    paysheets({{{"Nommer", 3}, {"Tarief1", 33.50}, {"Hoev1", 42.0}},
               {{"Nommer", 2}, {"Tarief1", 99.0}, {"Hoev1", 1.0}},
               {{"Nommer", 1}, {"Tarief1", 12.25}, {"Hoev1", 38.5}}});
    EXPECT_EQ(postTariffsToEmployees(formdata), 2);
    EXPECT_EQ(employeeColumn("Uurtarief"), QStringList({"1:12.25", "3:33.50"}));
    EXPECT_EQ(employeeColumn("Werksure"), QStringList({"1:38.50", "3:42.00"}));
    EXPECT_EQ(formdata.Table16.IndexName(), "Numeries");
}

TEST_F(WageFunctions, AccumulatedHoursOverTheCompanyPeriodRangeAndTheirCarryOver)
{
    PayrollBuilder(payroll()).table(
        "BSTAAT1.DB", {{{"Periode", 1}, {"Nommer", 1}, {"UreGewerk", 40.0}},
                       {{"Periode", 2}, {"Nommer", 1}, {"UreGewerk", 38.5}},
                       {{"Periode", 3}, {"Nommer", 1}, {"UreGewerk", 41.0}},
                       {{"Periode", 4}, {"Nommer", 1}, {"UreGewerk", 100.0}},
                       {{"Periode", 2}, {"Nommer", 2}, {"UreGewerk", 20.0}},
                       {{"Periode", 3}, {"Nommer", 7}, {"UreGewerk", 9.0}}});
    paysheets({{{"Nommer", 1}, {"UreOpgehoop", 99.0}, {"Hoev5", 1.0}},
               {{"Nommer", 2}, {"UreOpgehoop", 99.0}, {"Hoev5", 2.0}},
               {{"Nommer", 3}, {"UreOpgehoop", 99.0}, {"Hoev5", 3.0}}});
    struct Case
    {
        int begin, end;
        QStringList accumulated;
    };
    const Case ranges[] = {
        {2, 3, {"79.50", "20.00", "0.00"}},
        {1, 4, {"219.50", "20.00", "0.00"}},
        {3, 2, {"0.00", "0.00", "0.00"}},
    };
    for (const Case& c : ranges) {
        SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end));
        company({{"BPeriode", c.begin}, {"EPeriode", c.end}});
        formdata.Tablemagt.Refresh();
        accumulateHours(formdata);
        EXPECT_EQ(column("UreOpgehoop"), c.accumulated);
    }

    company({{"BPeriode", 2}, {"EPeriode", 3}});
    formdata.Tablemagt.Refresh();
    accumulateHours(formdata);
    for (int none : {0, 3, 11}) {
        dialogs.expect(Kind::Information, CarryOverQuestion, Answer::Yes);
        ASSERT_TRUE(carryOverAccumulatedHours(formdata, dialogs, none));
    }
    for (int line = 4; line <= 10; ++line) {
        EXPECT_EQ(column(QStringLiteral("Hoev%1").arg(line)),
                  line == 5 ? QStringList({"1.00", "2.00", "3.00"}) : QStringList({"0.00", "0.00", "0.00"}));
    }
    for (int line : {5, 10}) {
        dialogs.expect(Kind::Information, CarryOverQuestion, Answer::Yes);
        ASSERT_TRUE(carryOverAccumulatedHours(formdata, dialogs, line));
        EXPECT_EQ(column(QStringLiteral("Hoev%1").arg(line)), QStringList({"79.50", "20.00", "0.00"}));
    }
    EXPECT_EQ(column("Hoev4"), QStringList({"0.00", "0.00", "0.00"}));
}

TEST_F(WageFunctions, AddHoursToTheChosenLineOfTheSelectedPaidRows)
{
    company({{"BWspan", "B"}, {"EWspan", "C"}, {"BKlok", 2}, {"EKlok", 8}});
    // Nommer, Werkspan, BetaalGrp, Betaal
    paysheets({{{"Nommer", 1}, {"Werkspan", "B"}, {"BetaalGrp", 1}, {"Betaal", "Betaal"}},     // below the employees
               {{"Nommer", 2}, {"Werkspan", "B"}, {"BetaalGrp", 1}, {"Betaal", "Betaal"}},
               {{"Nommer", 3}, {"Werkspan", "C"}, {"BetaalGrp", 5}, {"Betaal", "Betaal"}},
               {{"Nommer", 4}, {"Werkspan", "b"}, {"BetaalGrp", 1}, {"Betaal", "Betaal"}},     // lower case is after "C"
               {{"Nommer", 5}, {"Werkspan", "Ba"}, {"BetaalGrp", 2}, {"Betaal", "Betaal nie"}},
               {{"Nommer", 6}, {"Werkspan", "A"}, {"BetaalGrp", 1}, {"Betaal", "Betaal"}},
               {{"Nommer", 9}, {"Werkspan", "B"}, {"BetaalGrp", 1}, {"Betaal", "Betaal"}}});
    struct Case
    {
        const char* name;
        bool useGroups;
        QStringList hoev3;
    };
    const Case cases[] = {
        {"pay groups not used", false, {"0.00", "2.50", "2.50", "0.00", "0.00", "0.00", "0.00"}},
        // Added to the rows above: of those only Nommer 3 is in pay groups 2 to 9.
        {"pay groups 2 to 9", true, {"0.00", "2.50", "5.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TIniFile ini(QDir(payroll()).filePath("VERWERK.INI"));
        ini.WriteBool("BETAALGROEP", "GEBRUIK", c.useGroups);
        ini.WriteString("BETAALGROEP", "BEGIN", "2");
        ini.WriteString("BETAALGROEP", "EIND", "9");
        dialogs.expect(Kind::Warning, AddHoursQuestion, Answer::Yes);
        int chosen = 0;
        ASSERT_TRUE(addHours(formdata, dialogs, "2.5", 3, [&] {
            ++chosen;
            return storedAddHoursSelection(formdata, payroll());
        }));
        EXPECT_EQ(chosen, 1);
        EXPECT_EQ(column("Hoev3"), c.hoev3);
    }

    dialogs.expect(Kind::Warning, AddHoursQuestion, Answer::Yes);
    ASSERT_TRUE(addHours(formdata, dialogs, "2.5", 0, [&] { return storedAddHoursSelection(formdata, payroll()); }));
    EXPECT_EQ(dialogs.texts(Kind::Information), QStringList(3, AddHoursDone));
    EXPECT_EQ(column("Hoev3"), cases[1].hoev3);

    dialogs.expect(Kind::Warning, AddHoursQuestion, Answer::Yes);
    EXPECT_FALSE(addHours(formdata, dialogs, "twee", 3, [&] {
        ADD_FAILURE() << "the options come after the hours";
        return AddHoursSelection{};
    }));
    EXPECT_EQ(dialogs.texts(Kind::Error), QStringList({"'twee' is not a valid floating point value"}));
}

TEST_F(WageFunctions, StoredSelectionReadsThePayGroupsOnlyWhenUsed)
{
    company({{"BWspan", "A"}, {"EWspan", "Z"}, {"BKlok", 3}, {"EKlok", 30}});
    AddHoursSelection s = storedAddHoursSelection(formdata, payroll());
    EXPECT_EQ(std::tuple(s.firstWorkGroup, s.lastWorkGroup, s.firstEmployee, s.lastEmployee, s.firstPayGroup,
                         s.lastPayGroup),
              std::tuple(QString("A"), QString("Z"), 3, 30, -9999, 9999));
    TIniFile ini(QDir(payroll()).filePath("verwerk.ini"));
    ini.WriteString("BETAALGROEP", "BEGIN", "4");
    ini.WriteString("BETAALGROEP", "EIND", "6");
    s = storedAddHoursSelection(formdata, payroll());
    EXPECT_EQ(std::pair(s.firstPayGroup, s.lastPayGroup), std::pair(-9999, 9999));
    ini.WriteBool("BETAALGROEP", "GEBRUIK", true);
    s = storedAddHoursSelection(formdata, payroll());
    EXPECT_EQ(std::pair(s.firstPayGroup, s.lastPayGroup), std::pair(4, 6));
}

TEST_F(WageFunctions, StatisticsPerWorkGroupAndDepartment)
{
    PayrollBuilder(payroll())
        .table("WSPAN.DB", {{{"Werkspan", "Oes"}, {"Mans", 9}}, {{"Werkspan", "Pak"}}, {{"Werkspan", "Leeg"}, {"Vroue", 4}}})
        .table("DEPT.DB", {{{"Departement", "Boord"}, {"WLede", 7}}, {{"Departement", "Kantoor"}}, {{"Departement", "Leeg"}, {"Hoev", 5.0}}},
               "Dept.db");
    employees({{{"Nommer", 1}, {"Geslag", "Manlik"}, {"Departement", "Boord"}, {"Werksure", 40.0}, {"Uurtarief", 20.0}},
               {{"Nommer", 2}, {"Geslag", "Male"}, {"Departement", "Boord"}, {"Werksure", 45.0}, {"Uurtarief", 10.0}},
               {{"Nommer", 3}, {"Geslag", ""}, {"Departement", "Kantoor"}, {"Werksure", 10.0}, {"Uurtarief", 5.5}},
               {{"Nommer", 4}, {"Geslag", "Vroulik"}, {"Departement", "Kantoor"}, {"Werksure", 1.0}, {"Uurtarief", 1.0}},
               {{"Nommer", 6}, {"Geslag", "Manlik"}, {"Departement", "Boord"}, {"Werksure", 1.0}, {"Uurtarief", 1.0}}});
    paysheets({{{"Nommer", 1}, {"Werkspan", "Oes"}, {"UreGewerk", 40.0}, {"Hoev1", 8.0}, {"Tarief1", 20.0}},
               {{"Nommer", 2}, {"Werkspan", "Oes"}, {"UreGewerk", 44.5}},
               {{"Nommer", 3}, {"Werkspan", "Pak"}, {"UreGewerk", 10.0}, {"Hoev1", 2.0}, {"Tarief1", 5.5}},
               {{"Nommer", 4}, {"Werkspan", "Pak"}, {"UreGewerk", 2.0}},
               {{"Nommer", 5}, {"Werkspan", "Oes"}, {"UreGewerk", 8.0}},   // no employee record
               {{"Nommer", 6}, {"Werkspan", "Elders"}, {"UreGewerk", 1.0}}}); // work group not in the table
    // The actual cost is the rows' NKleing as the paysheet computes it.
    std::map<int, double> nkleing;
    for (formdata.Table16.First(); !formdata.Table16.Eof(); formdata.Table16.Next())
        nkleing[formdata.Table16.FieldByName("Nommer").AsInteger()] = formdata.Table16.FieldByName("NKleing").AsFloat();

    TTable departments;
    setUpDepartmentTable(departments, formdata, payroll());
    const StatisticsTotals totals = computeStatistics(formdata, departments);
    EXPECT_EQ(std::tuple(totals.men, totals.women, totals.employees()), std::tuple(2, 3, 5));
    EXPECT_FALSE(departments.Active());

    TTable groups;
    open(groups, "WSPAN.DB");
    QStringList counted;
    for (groups.First(); !groups.Eof(); groups.Next())
        counted << QStringLiteral("%1 %2/%3").arg(groups.FieldByName("Werkspan").AsString(),
                                                  groups.FieldByName("Mans").AsString(), groups.FieldByName("Vroue").AsString());
    EXPECT_EQ(counted, QStringList({"Leeg 0/0", "Oes 2/1", "Pak 0/2"}));

    TTable dept;
    open(dept, "Dept.db");
    QStringList costed;
    for (dept.First(); !dept.Eof(); dept.Next())
        costed << QStringLiteral("%1 %2 %3 %4 %5").arg(dept.FieldByName("Departement").AsString(), dept.FieldByName("WLede").AsString(),
                                                       FormatTwoDecimals(dept.FieldByName("BKoste").AsFloat()),
                                                       FormatTwoDecimals(dept.FieldByName("WKoste").AsFloat()),
                                                       FormatTwoDecimals(dept.FieldByName("Hoev").AsFloat()));
    EXPECT_EQ(costed, QStringList({"Boord 3 1251.00 " + FormatTwoDecimals(nkleing[1] + nkleing[2] + nkleing[6]) + " 85.50",
                                   "Kantoor 2 56.00 " + FormatTwoDecimals(nkleing[3] + nkleing[4]) + " 12.00",
                                   "Leeg 0 0.00 0.00 0.00"}));
}

} // namespace
