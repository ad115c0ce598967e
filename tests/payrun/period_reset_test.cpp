#include <QDate>

#include "pay_run_fixture.h"
#include "payrun/period_close.h"
#include "paysheet/paysheet_lines.h"
#include "platform/system/clock.h"
#include "test_dialogs.h"

using namespace payrun;

namespace {

// Employee 7 with 160 normal hours at 55.50 an hour and a leave increment of 1.25.
class PeriodReset : public PayRun
{
  protected:
    void SetUp() override
    {
        PayRun::SetUp();
        employee(7, {{"Werksure", 160}, {"Uurtarief", 55.5}, {"Verlofinkrement", 1.25}, {"Aktief", "Aktief"}});
        onPaysheet(7);
    }
};

struct EarningCase
{
    int line;
    int rule;
    bool clockCard;
    double quantity; // after the reset; the line starts at 12.5 x 40.00
    double tariff;
};

TEST_F(PeriodReset, EarningLinesByTheirRuleAndTheClockCardOption)
{
    const EarningCase cases[] = {
        {2, 0, true, 12.5, 0},  {2, 0, false, 0, 0},      {4, 0, true, 0, 0},     {1, 1, false, 12.5, 40},
        {3, 2, false, 12.5, 40}, {5, 3, false, 12.5, 40}, {1, 4, true, 12.5, 40}, {1, 4, false, 0, 40},
        {6, 4, true, 0, 40},    {2, 5, true, 12.5, 0},    {7, 5, false, 12.5, 0}, {1, 6, true, 12.5, 55.5},
        {1, 6, false, 160, 55.5}, {8, 6, true, 160, 55.5},
    };
    for (const EarningCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "line " << c.line << " rule " << c.rule << (c.clockCard ? " clock" : ""));
        const QString k = QString::number(c.line);
        paysheet(7, {{"Vas" + k.toLatin1(), c.rule}, {"Hoev" + k.toLatin1(), 12.5}, {"Tarief" + k.toLatin1(), 40}});
        resetPaysheetRow(fd, c.clockCard);
        EXPECT_DOUBLE_EQ(money(7, ("Hoev" + k).toLatin1().constData()), c.quantity);
        EXPECT_DOUBLE_EQ(money(7, ("Tarief" + k).toLatin1().constData()), c.tariff);
    }
}

struct DeductionCase
{
    int rule;
    double amount;
    double balance;
    double amountAfter;
    double balanceAfter;
};

TEST_F(PeriodReset, DeductionLinesAndTheirBalancesThroughTheBeforePostRule)
{
    const DeductionCase cases[] = {
        {0, 100, -100, 0, 0},    {5, 100, -100, 0, 0},  {6, 100, -100, 0, 0},   {1, 100, -100, 100, -100},
        {2, 100, 20, 100, 20},   {4, 100, 0, 100, 0},   {3, 100, -30, 70, 0},   {3, 100, -150, 0, -50},
        {3, 100, 0, 100, 0},     {3, 100, 25, 100, 25}, {3, -10, 5, 0, -5},
    };
    const QByteArray balance = paysheet::balanceField(3).toLatin1();
    for (const DeductionCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rule " << c.rule << " " << c.amount << "/" << c.balance);
        // As the posting leaves a line: its balance written by itself.
        paysheet(7, {{"A_Vas3", c.rule}, {"Bedrag3", c.amount}});
        paysheet(7, {{balance.constData(), c.balance}});
        ASSERT_DOUBLE_EQ(money(7, balance.constData()), c.balance);
        resetPaysheetRow(fd, false);
        EXPECT_DOUBLE_EQ(money(7, "Bedrag3"), c.amountAfter);
        EXPECT_DOUBLE_EQ(money(7, balance.constData()), c.balanceAfter);
    }
}

TEST_F(PeriodReset, EveryRowForTheNextPeriodWithTheRegistrationsBackInTheEmployeeRecord)
{
    employee(8, {{"Aktief", "Onaktief"}, {"Verlofinkrement", 2}});
    paysheet(7, {{"Betaal", "Betaal nie"}, {"LBS", "Geregistreer"}, {"WVF", "Geregistreer"}, {"BV", 1.5},
                 {"SV", 2}, {"Afwesig", 3}, {"Opmerking", "Siek"}});
    paysheet(8, {{"Betaal", "Betaal"}, {"Vakbond", "Geregistreer"}});
    int steps = 0;
    resetPaysheets(fd, false, [&] { ++steps; });
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(value(7, "Betaal").toString(), "Betaal"); // active again
    EXPECT_EQ(value(8, "Betaal").toString(), "Betaal nie");
    EXPECT_DOUBLE_EQ(money(7, "Verlofink"), 1.25);
    EXPECT_DOUBLE_EQ(money(8, "Verlofink"), 2);
    for (const char* f : {"BV", "SV", "Afwesig", "Opmerking"})
        EXPECT_TRUE(value(7, f).toString().isEmpty()) << f;
    onPaysheet(7);
    EXPECT_EQ(fd.Table12.FieldByName("LBS").AsString(), "Geregistreer");
    EXPECT_EQ(fd.Table12.FieldByName("WVF").AsString(), "Geregistreer");
    onPaysheet(8);
    EXPECT_EQ(fd.Table12.FieldByName("Vakbond").AsString(), "Geregistreer");
    EXPECT_FALSE(fd.Session1.InTransaction());
}

TEST_F(PeriodReset, TheEndDateGuardOnTheCurrentPeriodsOwnDates)
{
    catalogue::createTable(folder, QStringLiteral("PERIODES.DB"));
    fd.Table6.Open();
    fd.Table6.Append();
    fd.Table6.FieldByName("Periodenr").SetAsInteger(5);
    fd.Table6.FieldByName("Begindatum").SetAsDateTime(QDateTime(QDate(2026, 6, 1), QTime()));
    fd.Table6.FieldByName("Einddatum").SetAsDateTime(QDateTime(QDate(2026, 6, 30), QTime()));
    fd.Table6.Post();
    setField(fd.Tablemagt, "Periode", 5);
    // Another screen left a later period's dates in the company record.
    setField(fd.Tablemagt, "EPerDatum", QDateTime(QDate(2026, 5, 31), QTime()));
    struct Case
    {
        QDate today;
        bool reached;
    };
    for (const Case& c : {Case{QDate(2026, 6, 29), false}, Case{QDate(2026, 6, 30), true}, Case{QDate(2026, 7, 1), true}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        sys::FixedClock clock(c.today, QTime(23, 59));
        EXPECT_EQ(periodEndReached(fd), c.reached);
        EXPECT_EQ(fd.Tablemagt.FieldByName("EPerDatum").AsDateTime().date(), QDate(2026, 6, 30));
    }
}

TEST_F(PeriodReset, ThePostedStatusSwitchAtLevelFive)
{
    catalogue::createTable(folder, QStringLiteral("PERIODES.DB"));
    TTable& periods = fd.Table6;
    periods.Open();
    periods.Append();
    periods.FieldByName("Periodenr").SetAsInteger(1);
    periods.Post();
    TestDialogs dialogs;
    for (const auto& [before, after] : {std::pair<const char*, const char*>{"NEE", "JA"}, {"JA", "NEE"}, {"", "NEE"}}) {
        setField(periods, "Opdateer", QLatin1String(before));
        EXPECT_TRUE(switchPostedStatus(periods, 5, false, dialogs));
        EXPECT_EQ(periods.FieldByName("Opdateer").AsString(), after);
    }
    EXPECT_FALSE(switchPostedStatus(periods, 4, true, dialogs));
    EXPECT_FALSE(switchPostedStatus(periods, 4, false, dialogs));
    EXPECT_EQ(dialogs.texts(Dialogs::Kind::Warning), (QStringList{"Access too low", "Wagwoord te laag"}));
    EXPECT_EQ(periods.FieldByName("Opdateer").AsString(), "NEE");
}

} // namespace
