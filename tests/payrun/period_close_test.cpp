#include "payrun/period_close.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "posting_fixture.h"

using namespace payrun;

namespace {

// Employee 7, active, earns 10 x 100.00 and pays a fixed loan instalment of 50.00 off 500.00;
// employee 8 has left and is paid nothing. January 2025 has ended by the fixed clock.
class PeriodClose : public Posting
{
  protected:
    void SetUp() override
    {
        Posting::SetUp();
        employee(7, {{"Aktief", "Aktief"}, {"Verlofinkrement", 1.25}});
        employee(8, {{"Aktief", "Uitdiens"}});
        paysheet(7, {{"Hoev1", 10},
                     {"Tarief1", 100},
                     {"Kode01", "3601"},
                     {"Bedrag3", 50},
                     {"A_Vas3", 1},
                     {"Kode13", "4005"},
                     {"Bal1", 500},
                     {"WVF", "Geregistreer"},
                     {"Opmerking", "Laat"}});
        paysheet(8, {{"Hoev1", 4}, {"Tarief1", 20}});
    }

    // The close with "Gaan Voort" (or "Kanselleer") on the warning and Yes to the posting's question.
    bool close(TestDialogs& dialogs, bool goOn = true)
    {
        PeriodCloseSteps steps;
        steps.checkDebtTable = [this] { ++checks; };
        steps.warn = [&](const std::function<void()>& proceed) {
            ++warnings;
            if (goOn)
                proceed();
        };
        steps.post = [&] {
            dialogs.expect(Dialogs::Kind::Warning, "LAST WARNING", Dialogs::Answer::Yes);
            MainForm()->Eng = true;
            postPeriod(fd, dialogs);
            MainForm()->Eng = false;
        };
        steps.showReset = [this](int rows) { resetRows = rows; };
        steps.stepReset = [this] {
            ++resetSteps;
            if (failAtStep == resetSteps)
                throw EDatabaseError(QStringLiteral("Disk full"));
        };
        steps.hideReset = [this] { ++hidden; };
        return closePeriod(fd, dialogs, false, steps);
    }

    sys::FixedClock clock{QDate(2025, 1, 31), QTime(17, 0)};
    int checks = 0, warnings = 0, resetRows = -1, resetSteps = 0, hidden = 0, failAtStep = 0;
};

TEST_F(PeriodClose, GoingOnPostsThePeriodAndResetsEveryPaysheet)
{
    TestDialogs dialogs;
    ASSERT_TRUE(close(dialogs));
    EXPECT_TRUE(PeriodPosted);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(dialogs.texts(), QStringList{PostingLastWarning});
    EXPECT_EQ(resetRows, 2);
    EXPECT_EQ(resetSteps, 2);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(fd.Session1.InTransaction());

    EXPECT_EQ(text(rows("FIRMA.DB", {"Periode"})), "2");
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Klok"}).size(), 3);
    // The posting lowered the loan's balance; the reset keeps the fixed instalment and clears the rest.
    EXPECT_EQ(text(rows("BSTAAT.DB", {"Nommer", "Betaal", "Hoev1", "Tarief1", "Bedrag3", "Bal1", "Verlofink",
                                      "Opmerking"})),
              text({"7|Betaal|0|0|50|450|1.25|", "8|Betaal nie|0|0|0|0||"}));
    EXPECT_EQ(text(rows("AANSTEL.DB", {"Nommer", "WVF"})), text({"7|Geregistreer", "8|"}));
}

TEST_F(PeriodClose, CancellingOrAnEarlyDayChangesNothingButTheDebtTablesRepair)
{
    QStringList repaired;
    {
        PeriodCloseSteps steps;
        steps.checkDebtTable = [&] {
            TTable ledger;
            ledger.SetDatabaseName(folder);
            ledger.SetTableName("SKULD2.DB");
            ledger.Open();
            ledger.Append();
            ledger.FieldByName("Klok").SetAsInteger(7);
            ledger.Post();
            repaired = everything();
        };
        steps.warn = [&](const std::function<void()>&) { ++warnings; };
        steps.post = [&] { ADD_FAILURE() << "posted"; };
        TestDialogs dialogs;
        EXPECT_FALSE(closePeriod(fd, dialogs, false, steps));
    }
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(PeriodPosted);
    EXPECT_FALSE(fd.Session1.InTransaction());
    EXPECT_EQ(text(everything()), text(repaired));

    // The day before the end date: the refusal and nothing else.
    sys::FixedClock early(QDate(2025, 1, 30), QTime(23, 59));
    TestDialogs dialogs;
    EXPECT_FALSE(close(dialogs));
    EXPECT_EQ(dialogs.texts(), QStringList{EndDateNotReached});
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(text(everything()), text(repaired));
}

// A failure part way through the reset takes the posting back with it: the period stays open,
// every paysheet as it was, and the close runs again once the fault is gone.
TEST_F(PeriodClose, AFailureInTheResetLeavesThePeriodUnpostedWithNothingReset)
{
    const QStringList before = everything();
    struct Case
    {
        const char* what;
        std::function<void()> fault;
        QString message;
    };
    TSession clerk("Clerk");
    clerk.SetNetFileDir(fd.Session1.lockFolder()); // another user of the same payroll
    TTable elsewhere;
    elsewhere.SetSessionName("Clerk");
    elsewhere.SetDatabaseName(folder);
    elsewhere.SetTableName("AANSTEL.DB");
    const Case cases[] = {
        {"an engine error after the first row", [this] { failAtStep = 1; }, "Disk full"},
        {"the second employee's record held by another user",
         [&] {
             failAtStep = 0;
             elsewhere.Open();
             ASSERT_TRUE(elsewhere.Locate("Nommer", {8}));
             elsewhere.Edit();
         },
         ERecordLocked().message()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetSteps = 0;
        c.fault();
        TestDialogs dialogs;
        try {
            close(dialogs);
            ADD_FAILURE() << "the close went through";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_FALSE(PeriodPosted);
        EXPECT_FALSE(fd.Session1.InTransaction());
        EXPECT_EQ(text(everything()), text(before));
        onPaysheet(7);
        EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bal1").AsFloat(), 500);
    }
    elsewhere.Cancel();
    elsewhere.Close();
    failAtStep = 0;
    TestDialogs dialogs;
    EXPECT_TRUE(close(dialogs));
    EXPECT_EQ(text(rows("FIRMA.DB", {"Periode"})), "2");
}

} // namespace
