/*
 * Drives prepareProcess over two paysheets and checks both its result and what it leaves in the
 * tables. Each test scripts the answer to the overtime question in TestDialogs, makes the call,
 * then reads tariffs back with money() and registrations with employeeRecords(). In these cases a
 * call that returns true has copied the registrations, and one that returns false has left the
 * employee records as they were.
 */
#include "pay_run_fixture.h"
#include "payrun/process_command.h"
#include "test_dialogs.h"

using namespace payrun;

namespace {

// Employees 7 and 8 with a basic tariff of 100.00, overtime factors 1.5 and 2, and registrations
// on their paysheets that their employee records do not have yet.
class Process : public PayRun
{
  protected:
    void SetUp() override
    {
        PayRun::SetUp();
        setField(fd.Tablemagt, "Oortydtarief1", 1.5);
        setField(fd.Tablemagt, "Oortydtarief2", 2);
        setField(fd.Tablemagt, "Afronding", QStringLiteral("01c"));
        for (int no : {7, 8})
            paysheet(no, {{"Tarief1", 100}, {"Tarief2", 1}, {"Tarief3", 2}, {"LBS", "Geregistreer"},
                          {"WVF", "Geregistreer"}, {"Vakbond", "Geregistreer"}, {"Werkspan", "Boord"}});
    }
    // Gives one line per employee, such as "7 Geregistreer/Geregistreer/Geregistreer/Boord".
    // Table12 is not positioned in this method itself, so the values belong to the right employee
    // only because onPaysheet(no) runs first on each turn.
    QStringList employeeRecords()
    {
        QStringList rows;
        for (int no : {7, 8}) {
            onPaysheet(no);
            rows << QStringLiteral("%1 %2/%3/%4/%5")
                        .arg(no)
                        .arg(fd.Table12.FieldByName("LBS").AsString(), fd.Table12.FieldByName("WVF").AsString(),
                             fd.Table12.FieldByName("Vakbond").AsString(), fd.Table12.FieldByName("Werkspan").AsString());
        }
        return rows;
    }
    const QStringList copied{"7 Geregistreer/Geregistreer/Geregistreer/Boord",
                             "8 Geregistreer/Geregistreer/Geregistreer/Boord"};
};

TEST_F(Process, OvertimeTariffsOnYesThenTheRegistrationsCopied)
{
    TestDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning, "Bereken oortyd tariewe", Dialogs::Answer::Yes);
    QStringList statuses;
    int steps = 0;
    EXPECT_TRUE(prepareProcess(fd, dialogs, "9", true,
                               {{}, [&] { ++steps; }, [&](const QString& s) { statuses << s; }, {}}));
    // 100.00 times 1.5 over a deeltal of 9 is 16.666..., kept as 16.67; with factor 2 it is 22.22.
    // Both replace the 1 and 2 that SetUp put there.
    EXPECT_DOUBLE_EQ(money(7, "Tarief2"), 16.67);
    EXPECT_DOUBLE_EQ(money(7, "Tarief3"), 22.22);
    EXPECT_DOUBLE_EQ(money(8, "Tarief2"), 16.67);
    EXPECT_EQ(employeeRecords(), copied);
    EXPECT_EQ(statuses, (QStringList{ProcessTariffStatus, ProcessCheckStatus}));
    EXPECT_EQ(steps, 4);
}

TEST_F(Process, NoKeepsTheTariffs)
{
    TestDialogs dialogs;
    dialogs.expect(Dialogs::Kind::Warning, "Bereken oortyd tariewe", Dialogs::Answer::No);
    // After No the deeltal does not matter: the empty text that is refused after Yes passes here,
    // and the registrations are still copied.
    EXPECT_TRUE(prepareProcess(fd, dialogs, "", false));
    EXPECT_DOUBLE_EQ(money(7, "Tarief2"), 1);
    EXPECT_DOUBLE_EQ(money(7, "Tarief3"), 2);
    EXPECT_EQ(employeeRecords(), copied);
}

TEST_F(Process, ADeeltalThatIsNoNumberAboveZeroChangesNothing)
{
    const QStringList before = employeeRecords();
    // Without this difference, the comparison with before in the loop could not tell a refused
    // call from one that copied.
    ASSERT_NE(before, copied);
    for (const char* deeltal : {"", "0", "abc", "-9"}) {
        SCOPED_TRACE(deeltal);
        TestDialogs dialogs;
        dialogs.expect(Dialogs::Kind::Warning, "Bereken oortyd tariewe", Dialogs::Answer::Yes);
        EXPECT_FALSE(prepareProcess(fd, dialogs, QLatin1String(deeltal), false));
        EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error), QStringList{"Deeltal is nie 'n getal nie."});
        EXPECT_DOUBLE_EQ(money(7, "Tarief2"), 1);
        EXPECT_EQ(employeeRecords(), before);
    }
}

TEST_F(Process, NegativePayOnAPaidRowStopsBeforeAnyEmployeeRecordChanges)
{
    struct Case
    {
        const char* betaal;
        bool opens;
    };
    // Employee 8 pays out -0.01: a deduction in money with nothing earned.
    paysheet(8, {{"Bedrag5", 0.01}});
    ASSERT_DOUBLE_EQ(money(8, "NKleing"), -0.01);
    const QStringList before = employeeRecords();
    ASSERT_NE(before, copied);
    // The refused case must come first: the accepted one copies the registrations, after which the
    // records would no longer equal before. The deduction stays on the paysheet in both turns, as
    // just Betaal is rewritten.
    for (const Case& c : {Case{"Betaal", false}, Case{"Betaal nie", true}}) {
        SCOPED_TRACE(c.betaal);
        paysheet(8, {{"Betaal", QLatin1String(c.betaal)}});
        TestDialogs dialogs;
        dialogs.expect(Dialogs::Kind::Warning, "Bereken oortyd tariewe", Dialogs::Answer::No);
        EXPECT_EQ(prepareProcess(fd, dialogs, "9", true), c.opens);
        if (c.opens) {
            EXPECT_TRUE(dialogs.texts(Dialogs::Kind::Error).isEmpty());
            EXPECT_EQ(employeeRecords(), copied);
        } else {
            EXPECT_EQ(dialogs.texts(Dialogs::Kind::Error),
                      QStringList{"There are negative payments - Please correct"});
            EXPECT_EQ(employeeRecords(), before);
        }
    }
    EXPECT_EQ(negativePaymentsMessage(false), "Daar bestaan negatiewe uitbetalings - Stel eers reg");
}

} // namespace
