#include <optional>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "platform/table/session.h"

namespace {

using Expected = std::optional<double>; // nullopt: the field shows empty
constexpr std::nullopt_t empty = std::nullopt;

// The pay items are paid in money, except items 2 and 12 (in kind) and 3 and 13 (employer
// contributions); the employee works 45 normal hours and has 7 piece-work hours.
class PaysheetArithmetic : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* file : {"BSTAAT.DB", "REKENING.DB", "FIRMA.DB", "AANSTEL.DB"})
            catalogue::createTable(dir.path(), file);
        paysheet::installRules(fd);
        fd.setDatabaseName(dir.path());
        SessionTransaction once(fd.Session1);
        fd.Table1.Open();
        for (int no = 1; no <= 20; ++no) {
            fd.Table1.Append();
            fd.Table1.FieldByName("No").SetAsInteger(no);
            fd.Table1.FieldByName("Natura").SetAsInteger(no % 10 == 2 ? 0 : no % 10 == 3 ? 2 : 1);
            fd.Table1.Post();
        }
        fd.Tablemagt.Open();
        fd.Tablemagt.Append();
        fd.Tablemagt.FieldByName("Afronding").SetAsString("01c");
        fd.Tablemagt.FieldByName("Afronding1").SetAsString("Na Bo");
        fd.Tablemagt.Post();
        fd.Table12.Open();
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(1);
        fd.Table12.FieldByName("Aktief").SetAsString("Aktief");
        fd.Table12.FieldByName("Werksure").SetAsFloat(45);
        fd.Table12.FieldByName("Verlofbegin").SetAsFloat(7);
        fd.Table12.Post();
        once.Commit();
        AccountSetupCache.Fill(fd.Table1);
        fd.Table16.Open();
    }
    void TearDown() override
    {
        fd.closeAll();
        AccountSetupCache.Clear();
        LeaveHoursSources = 0;
    }

    // Stores one paysheet row and reads it back as a grid fetches it.
    void storeRow(const QList<std::pair<QString, double>>& values)
    {
        fd.Table16.Close();
        fd.Table16.EmptyTable();
        {
            TTable rows;
            rows.SetDatabaseName(dir.path());
            rows.SetTableName("BSTAAT.DB");
            rows.Open();
            rows.Append();
            rows.FieldByName("Nommer").SetAsInteger(1);
            for (const auto& [name, v] : values)
                rows.FieldByName(name).SetAsFloat(v);
            rows.Post();
        }
        fd.Table16.Open();
    }

    void check(const QList<std::pair<QString, Expected>>& expected)
    {
        for (const auto& [name, want] : expected) {
            const TField& f = fd.Table16.FieldByName(name);
            if (!want) {
                EXPECT_TRUE(f.IsNull()) << name.toStdString() << " shows " << f.AsString().toStdString();
            } else {
                EXPECT_FALSE(f.IsNull()) << name.toStdString() << " shows empty";
                EXPECT_NEAR(f.AsFloat(), *want, 1e-9) << name.toStdString();
            }
        }
    }

    QTemporaryDir dir;
    TFormdata fd;
};

// What a row is worked out against besides itself.
enum class Setting { Standard, Leave13, LeaveUnknown, EmployeesClosed, NoEmployeeRow, ItemsNotLoaded };

struct Case
{
    const char* what;
    Setting setting;
    QList<std::pair<QString, double>> row;
    QList<std::pair<QString, Expected>> expected;
};

} // namespace

TEST_F(PaysheetArithmetic, EveryFigureOfARow)
{
    const Setting cash = Setting::Standard, hours = Setting::Standard, inKind = Setting::Standard;
    const Setting leave13 = Setting::Leave13, leaveUnknown = Setting::LeaveUnknown,
                  closed = Setting::EmployeesClosed, noEmployee = Setting::NoEmployeeRow,
                  unfilled = Setting::ItemsNotLoaded;
    const Case cases[] = {
        {"8.5 x 10.00", cash, {{"Hoev1", 8.5}, {"Tarief1", 10}},
         {{"Bedr1", 85}, {"Bedr2", 0}, {"TotVerd", 85}, {"Kontver", 85}, {"TotAft", 0}, {"Netto", 85}, {"NKleing", 85}}},
        {"a half cent goes to the even cent", cash, {{"Hoev1", 0.5}, {"Tarief1", 0.25}},
         {{"Bedr1", 0.12}, {"Netto", 0.12}}},
        // Products no double holds exactly: the line is rounded from the stored product itself.
        {"451 minutes at 32.70", cash, {{"Hoev1", 451.0 / 60}, {"Tarief1", 32.70}}, {{"Bedr1", 245.80}}},
        {"451 minutes at 33.30", cash, {{"Hoev1", 451.0 / 60}, {"Tarief1", 33.30}}, {{"Bedr1", 250.30}}},
        {"a raised tariff keeps every decimal", cash, {{"Hoev1", 173.33}, {"Tarief1", 33.33 * 1.075}},
         {{"Tarief1", 35.82975}, {"Bedr1", 6210.37}, {"Netto", 6210.37}}},
        {"every line counts", cash, {{"Hoev1", 1}, {"Tarief1", 1}, {"Hoev10", 2}, {"Tarief10", 3.5}},
         {{"Bedr10", 7}, {"TotVerd", 8}, {"Kontver", 8}}},
        {"paid in kind and employer contributions", inKind,
         {{"Hoev1", 1}, {"Tarief1", 100}, {"Hoev2", 1}, {"Tarief2", 30}, {"Hoev3", 1}, {"Tarief3", 20},
          {"Bedrag1", 10}, {"Bedrag2", 5}, {"Bedrag3", 4}},
         {{"TotVerd", 150}, {"Kontver", 100}, {"TotAft", 10}, {"Netto", 90}}},
        {"net pay rounded to cents", cash, {{"Hoev1", 1}, {"Tarief1", 100}, {"Bedrag1", 0.005}},
         {{"TotAft", 0.005}, {"Netto", 100}}},
        {"absence below zero shows empty", hours, {{"Hoev1", 40}, {"SV", 8}},
         {{"PersoneelHoev", 45}, {"ASV", empty}}},
        {"absence", hours, {{"Hoev1", 40}}, {{"ASV", 5}}},
        {"absence after each kind of leave", hours, {{"Hoev1", 30}, {"BV", 1}, {"OV", 2}, {"SV", 3}, {"MV", 4}},
         {{"ASV", 5}}},
        {"no absence shows empty", hours, {{"Hoev1", 45}}, {{"ASV", empty}}},
        {"sick leave", cash, {{"TotHoev1", 52}, {"SV", 1}}, {{"SickCalc", 2}, {"SickBal", 1}}},
        {"no hours worked: no tariff", cash, {{"Hoev1", 8.5}, {"Tarief1", 10}}, {{"FinalTariff", empty}}},
        {"tariff per hour worked", cash, {{"Hoev1", 8.5}, {"Tarief1", 10}, {"UreGewerk", 10}},
         {{"FinalTariff", 8.5}}},
        {"leave hours are the hours worked", hours, {{"UreGewerk", 38}, {"Hoev1", 40}}, {{"LeaveHrs", 38}}},
        {"leave hours from normal, overtime-2 and piece-work hours", leave13,
         {{"UreGewerk", 38}, {"Hoev1", 40}, {"Hoev2", 5}, {"Hoev3", 2}}, {{"LeaveHrs", 49}}},
        {"an unknown leave set", leaveUnknown, {{"UreGewerk", 38}}, {{"LeaveHrs", empty}}},
        {"employees closed", closed, {{"UreGewerk", 38}, {"Hoev1", 40}, {"Hoev3", 2}},
         {{"LeaveHrs", empty}, {"PersoneelHoev", 0}, {"ASV", empty}}},
        {"no employee row: 0 normal and piece-work hours", noEmployee, {{"UreGewerk", 38}, {"Hoev1", 40}, {"Hoev3", 2}},
         {{"LeaveHrs", 42}, {"PersoneelHoev", 0}, {"ASV", empty}}},
        {"pay items not loaded yet", unfilled, {{"Hoev1", 8.5}, {"Tarief1", 10}, {"Bedrag1", 5}},
         {{"TotVerd", 85}, {"Kontver", 0}, {"TotAft", 0}, {"Netto", 0}, {"NKleing", 0}}},
        {"never computed", cash, {}, {{"ETIcandidate", empty}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaveHoursSources = c.setting == leave13 || c.setting == closed || c.setting == noEmployee ? 13
                            : c.setting == leaveUnknown                                       ? 16
                                                                                              : 0;
        if (c.setting == closed)
            fd.Table12.Close();
        if (c.setting == noEmployee) {
            fd.Table12.SetFilter("Nommer = 99");
            fd.Table12.SetFiltered(true);
        }
        if (c.setting == unfilled)
            AccountSetupCache.Clear();
        storeRow(c.row);
        check(c.expected);
        fd.Table12.SetFiltered(false);
        fd.Table12.Open();
        AccountSetupCache.Fill(fd.Table1);
    }
}

TEST_F(PaysheetArithmetic, CashStepsUpAndDown)
{
    struct Step
    {
        const char* afronding;
        const char* direction;
        double net;
        Expected paid;
    };
    const Step steps[] = {
        {"01c", "Na Bo", 12.34, 12.34},  {"01c", "Na Onder", 12.34, 12.34},
        {"05c", "Na Bo", 12.35, 12.35},  {"05c", "Na Bo", 12.30, 12.30},   {"05c", "Na Bo", 12.31, 12.35},
        {"05c", "Na Bo", 12.36, 12.40},  {"05c", "Na Bo", 1.15, 1.15},     {"05c", "", 12.31, 12.35},
        {"05c", "Na Onder", 12.34, 12.30}, {"05c", "Na Onder", 12.36, 12.35}, {"05c", "Na Onder", 4.35, 4.35},
        {"10c", "Na Bo", 12.30, 12.30},  {"10c", "Na Bo", 12.31, 12.40},   {"10c", "Na Onder", 12.39, 12.30},
        {"50c", "Na Bo", 245.50, 245.50}, {"50c", "Na Bo", 245.51, 246},   {"50c", "Na Onder", 12.49, 12},
        {"50c", "Na Onder", 12.51, 12.50}, {"R1", "Na Bo", 245.00, 245},   {"R1", "Na Bo", 245.01, 246},
        {"R1", "Na Onder", 245.45, 245}, {"R5", "Na Bo", 125.00, 125},    {"R5", "Na Bo", 120.01, 125},
        {"R5", "Na Bo", 125.01, 130},    {"R5", "Na Onder", 124.99, 120}, {"R10", "Na Bo", 120.00, 120},
        {"R10", "Na Bo", 120.01, 130},   {"R10", "Na Bo", 0.00, 0},       {"R10", "Na Onder", 129.99, 120},
        {"10c", "Na Onder", 12.30, 12.30}, {"50c", "Na Onder", 12.50, 12.50}, {"R1", "Na Onder", 245.00, 245},
        {"R5", "Na Onder", 125.00, 125}, {"R10", "Na Onder", 120.00, 120}, {"R10", "Na Onder", 120.01, 120},
        {"R2", "Na Bo", 12.34, empty},   {"", "Na Bo", 12.34, empty},
    };
    // The company's cash step as the setup screen holds it while it is edited; the row as typed.
    fd.Tablemagt.Edit();
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(s.afronding, s.direction).arg(s.net).toStdString());
        fd.Tablemagt.FieldByName("Afronding").SetAsString(s.afronding);
        fd.Tablemagt.FieldByName("Afronding1").SetAsString(s.direction);
        fd.Table16.Append();
        fd.Table16.FieldByName("Hoev1").SetAsFloat(1);
        fd.Table16.FieldByName("Tarief1").SetAsFloat(s.net);
        check({{"Netto", s.net}, {"NKleing", s.paid}});
        fd.Table16.Cancel();
    }
    fd.Tablemagt.Cancel();
}

TEST_F(PaysheetArithmetic, FiguresFollowAnEditAndTheRowsOfAWalk)
{
    storeRow({{"Hoev1", 2}, {"Tarief1", 10}});
    fd.Table16.Edit();
    fd.Table16.FieldByName("Hoev1").SetAsFloat(3);
    check({{"Bedr1", 30}, {"Netto", 30}});
    fd.Table16.FieldByName("Nommer").SetAsInteger(1);
    fd.Table16.Post();
    fd.Table16.Append();
    fd.Table16.FieldByName("Nommer").SetAsInteger(2);
    fd.Table16.FieldByName("Hoev1").SetAsFloat(1);
    fd.Table16.FieldByName("Tarief1").SetAsFloat(7);
    fd.Table16.Post();
    QList<double> nets;
    for (fd.Table16.First(); !fd.Table16.Eof(); fd.Table16.Next())
        nets << fd.Table16.FieldByName("Netto").AsFloat();
    EXPECT_EQ(nets, (QList<double>{30, 7}));
}
