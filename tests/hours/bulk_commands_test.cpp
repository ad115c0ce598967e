// The quick-entry form's bulk commands and the hours-worked choice, over a small payroll: the rows
// a clerk sees afterwards, the questions asked and the messages shown.
#include <csignal>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "crash_vfs.h"
#include "data/formdata.h"
#include "hours/bulk_commands.h"
#include "hours/hours_worked_choice.h"
#include "hours/quick_entry.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"
#include "paysheet/wage_functions.h"
#include "payroll_builder.h"
#include "platform/system/locale_settings.h"
#include "platform/table/errors.h"
#include "program_globals.h"
#include "test_dialogs.h"

namespace {

using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// Four paysheet rows, three in "Span A"; employee records for 10, 20 and 40 only.
class BulkCommands : public ::testing::Test
{
  protected:
    // Each test gets its own temporary directory and a freshly built payroll. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        build();
    }
    // A fresh payroll folder.
    void build()
    {
        // The counter gives each build a new folder name, so a test can call build() again halfway
        // and start from the original rows. Only modules opened afterwards use the new folder.
        folder = dir.filePath("Plaas" + QString::number(++made));
        using Row = PayrollBuilder::Row;
        QList<Row> items;
        for (int no = 1; no <= 20; ++no)
            items << Row{{"No", no}, {"Natura", 1}};
        // The amounts are chosen so that the three "Span A" rows differ in net pay: 1 x 300 = 300
        // for 10, 1 x 800 = 800 for 20, and 300 - 350 = -50 for 30. Row 40 carries values of its
        // own in "Span B", so a command that strays outside the filter shows up in it.
        PayrollBuilder(folder)
            .table("BSTAAT.DB",
                   {Row{{"Nommer", 10}, {"Naam", "Adams"}, {"Werkspan", "Span A"}, {"Hoev1", 1}, {"Tarief1", 300},
                        {"Bal1", 500}, {"Bal10", 100}},
                    Row{{"Nommer", 20}, {"Naam", "Botha"}, {"Werkspan", "Span A"}, {"Betaal", "Betaal"},
                        {"Hoev1", 1}, {"Tarief1", 800}, {"Bal1", 500}},
                    Row{{"Nommer", 30}, {"Naam", "Cele"}, {"Werkspan", "Span A"}, {"Betaal", "Betaal nie"},
                        {"Hoev1", 1}, {"Tarief1", 300}, {"Bedrag2", 350}, {"Bal1", 500}},
                    Row{{"Nommer", 40}, {"Naam", "Dube"}, {"Werkspan", "Span B"}, {"Betaal", "Betaal nie"},
                        {"Hoev1", 1}, {"Tarief1", 450}, {"Bal1", 500}, {"Tarief2", 1}}})
            .table("AANSTEL.DB", {Row{{"Nommer", 10}, {"Werksure", 45}, {"Verlofbegin", 7}, {"Werkspan", "Span A"}},
                                  Row{{"Nommer", 20}, {"Werksure", 40}, {"Werkspan", "Span A"}},
                                  Row{{"Nommer", 40}, {"Werksure", 40}, {"Werkspan", "Span B"}, {"Uurtarief", 1}}})
            .table("FIRMA.DB", {Row{{"Periode", 4}, {"Oortydtarief1", 1.5}, {"Oortydtarief2", 2}}})
            .table("REKENING.DB", items);
    }
    // The account cache is shared by the whole program and open() fills it, so it is emptied here
    // to keep one test's accounts from reaching the next.
    void TearDown() override { AccountSetupCache.Clear(); }

    // The data module as the quick-entry form has it: the employee records follow the paysheet,
    // both filtered on "Span A".
    void open(TFormdata& d, bool filtered = true)
    {
        // The rules belong to this one module, and a module without them posts unchecked. The test
        // with the numberless row relies on them to refuse its post.
        paysheet::installRules(d);
        d.setDatabaseName(folder);
        d.Table1.Open();
        // The cache reads its accounts from Table1, so that table has to be open first.
        AccountSetupCache.Fill(d.Table1);
        d.Tablemagt.Open();
        d.Table16.Open();
        d.Table16.SetIndexName("Numeries");
        d.Table12.Open();
        d.Table12.SetIndexName("SNumeries");
        // From here Table12 holds only the employee record whose "Nommer" matches the current
        // paysheet row. On row 30 it is therefore empty, as that number has no record.
        d.Table12.SetMasterSource(&d.DataSource16);
        d.Table12.SetMasterFields("Nommer");
        if (filtered) {
            hours::QuickEntryFilter f;
            f.workgroup = true;
            f.workgroupName = "Span A";
            hours::applyFilter(d.Table16, d.Table12, hours::filterExpressions(f));
        }
    }
    // Every paysheet row as "Nommer field=value ...", seen through a second data module.
    QStringList rows(const QStringList& fields)
    {
        // No filter is set on this module, so row 40 is listed too and a test can check that it
        // stayed as it was. Edits still pending in the form's module do not count here, which is
        // why tests post or close before they compare.
        TFormdata other;
        paysheet::installRules(other);
        other.setDatabaseName(folder);
        other.Table16.Open();
        other.Table16.SetIndexName("Numeries");
        QStringList out;
        for (other.Table16.First(); !other.Table16.Eof(); other.Table16.Next()) {
            QString line = other.Table16.FieldByName("Nommer").AsString();
            for (const QString& f : fields) {
                const TField& v = other.Table16.FieldByName(f);
                // Numbers are written with a point whatever the locale and with at most six
                // significant digits, so 300.125 just fits. A result of 133.33 therefore means the
                // stored value was rounded to cents, as an unrounded one would print 133.333. An
                // empty numeric field reads as 0.
                line += " " + f + "=" + (f == "Betaal" ? v.AsString() : QString::number(v.AsFloat()));
            }
            out << line;
        }
        return out;
    }
    // The counterpart of rows() for the employee file, unfiltered as well, but every field is read
    // as a number. Text fields cannot be compared through it.
    QStringList employees(const QStringList& fields)
    {
        TFormdata other;
        other.setDatabaseName(folder);
        other.Table12.Open();
        QStringList out;
        for (other.Table12.First(); !other.Table12.Eof(); other.Table12.Next()) {
            QString line = other.Table12.FieldByName("Nommer").AsString();
            for (const QString& f : fields)
                line += " " + f + "=" + QString::number(other.Table12.FieldByName(f).AsFloat());
            out << line;
        }
        return out;
    }
    // Prepares one paysheet value before the command runs. No paysheet rules are installed on this
    // module, so the value goes in by itself. A failed Locate ends only this helper, though the
    // test is still marked as failed.
    void set(int nommer, const QString& field, double value)
    {
        TFormdata other;
        other.setDatabaseName(folder);
        other.Table16.Open();
        ASSERT_TRUE(other.Table16.Locate("Nommer", {nommer}));
        other.Table16.Edit();
        other.Table16.FieldByName(field).SetAsFloat(value);
        other.Table16.Post();
    }
    // The paysheet table as one text, for checks that nothing at all changed, including fields a
    // test would not think to list. It covers only the paysheet, not the employee file.
    QString dump() const { return crashvfs::tableDump(QDir(folder).filePath("BSTAAT.DB")); }

    QTemporaryDir dir;
    QString folder;
    int made = 0;
    ProgramGlobals globals;
};

TEST(BulkCommandFields, ThePayItemListOntoThePaysheetFields)
{
    struct Case
    {
        int position;
        bool earning;
        const char* amount;
        const char* tariff;
        const char* balance;
    };
    // Positions 0 to 9 are earnings and use the number position + 1. Positions 10 to 19 are
    // deductions: the amount is position - 9, but the balance runs two behind it and wraps.
    // Position 12 gives Bedrag3 with Bal1, while 10 and 11 wrap round to Bal9 and Bal10. Outside 0
    // to 19 all names are empty.
    const Case cases[] = {{0, true, "Hoev1", "Tarief1", ""},    {9, true, "Hoev10", "Tarief10", ""},
                          {10, false, "Bedrag1", "", "Bal9"},   {11, false, "Bedrag2", "", "Bal10"},
                          {12, false, "Bedrag3", "", "Bal1"},   {19, false, "Bedrag10", "", "Bal8"},
                          {-1, false, "", "", ""},              {20, false, "", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const auto f = hours::payItemFields(c.position);
        EXPECT_EQ(f.earning, c.earning);
        EXPECT_EQ(f.amount, QString(c.amount));
        EXPECT_EQ(f.tariff, QString(c.tariff));
        EXPECT_EQ(f.balance, QString(c.balance));
    }
}

TEST_F(BulkCommands, CarryingABalanceTakesWhatTheNetPayLeaves)
{
    TFormdata d;
    open(d);
    TestDialogs dialogs;
    dialogs.expect(Kind::Confirmation,
                   "Dra \"Lening\" balanse oor na betaalstate vir persone soos gefilter.  Is u seker ?", Answer::Yes);
    // The maximum starts at -1 so that a bar that was never shown cannot be mistaken for one shown
    // with 0 rows.
    int shown = -1, steps = 0, hidden = 0;
    hours::BulkProgress bar{[&](int max) { shown = max; }, [&] { ++steps; }, [&] { ++hidden; }};
    // The 4 is the period the form believes it is in and must match "Periode" in FIRMA.DB. The
    // false picks the Afrikaans texts. Position 12 works on Bedrag3 and Bal1, taking the smaller
    // of balance and net pay: 10 pays 300 and keeps 200, 20 pays the full 500. A negative net pay
    // is carried as it is, so 30 gets -50 and its balance grows to 550.
    ASSERT_TRUE(hours::carryBalances(d, dialogs, 4, false, 12, "Lening", bar));
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(hidden, 1);
    // Balance 500 with net pay 300, 800 and -50; Dube is outside the filter.
    EXPECT_EQ(rows({"Bedrag3", "Bal1"}),
              (QStringList{"10 Bedrag3=300 Bal1=200", "20 Bedrag3=500 Bal1=0", "30 Bedrag3=-50 Bal1=550",
                           "40 Bedrag3=0 Bal1=500"}));
}

TEST_F(BulkCommands, CarryingAnEarningOnlyWarnsAndNoLeavesTheRows)
{
    TFormdata d;
    open(d);
    const QString before = dump();
    {
        TestDialogs dialogs;
        // Position 3 is an earning and has no balance field, so the command stops at a warning
        // before it asks anything.
        EXPECT_FALSE(hours::carryBalances(d, dialogs, 4, false, 3, "Oortyd"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0].kind, Kind::Warning);
        EXPECT_EQ(dialogs.messages()[0].text, "Balanse kan slegs vir aftrekkings oorgedra word");
    }
    {
        TestDialogs dialogs;
        dialogs.expect(Kind::Confirmation, "balanse oor", Answer::No);
        int hidden = 0;
        // The empty callbacks show that parts of the progress bar may be left out. After a No the
        // bar has not been shown, so it must not be hidden either.
        EXPECT_FALSE(hours::carryBalances(d, dialogs, 4, false, 12, "Lening", {{}, {}, [&] { ++hidden; }}));
        EXPECT_EQ(hidden, 0);
    }
    // The tables are closed first so that the comparison sees what is really in the file, with no
    // edit still held by the module.
    d.closeAll();
    EXPECT_EQ(dump(), before);
}

TEST_F(BulkCommands, AmountForAllSetsTheQuantityOrTheDeductionWithItsBalance)
{
    TFormdata d;
    open(d);
    // Records each call that switches the form's controls. The expected order is off and then on
    // again, so the form does not stay disabled after the command.
    std::vector<bool> controls;
    {
        TestDialogs dialogs;
        dialogs
            .expect(Kind::Confirmation,
                    "Hoeveelheid kolom verandering of aftrekbedrag verandering .Die geselekteerde rekening is "
                    "\"Basies\", Is u seker?",
                    Answer::Yes)
            .expect(Kind::Confirmation, "Enter amount/quantity for all employees ?", Answer::Yes)
            .expectInput("Enter the amount/quantity", "21.5");
        ASSERT_TRUE(hours::amountForAll(d, dialogs, 4, true, 0, "Basies", [&](bool on) { controls.push_back(on); }));
    }
    EXPECT_EQ(controls, (std::vector<bool>{false, true}));
    {
        TestDialogs dialogs;
        dialogs.expect(Kind::Confirmation, "\"Lening2\", Is u seker?", Answer::Yes)
            .expect(Kind::Confirmation, "Vul bedrag/hoeveelheid in vir alle werknemers ?", Answer::Yes)
            .expectInput("Lees die bedrag/hoeveelheid in", "30");
        // Position 11 is a deduction, so its balance moves by the difference between the old and
        // the new amount. Row 10 goes from 100 to 70 and row 20 from 0 to -30. Row 30 already had
        // 350 in Bedrag2, so 0 + 350 - 30 gives 320.
        ASSERT_TRUE(hours::amountForAll(d, dialogs, 4, false, 11, "Lening2"));
    }
    EXPECT_EQ(rows({"Hoev1", "Bedrag2", "Bal10"}),
              (QStringList{"10 Hoev1=21.5 Bedrag2=30 Bal10=70", "20 Hoev1=21.5 Bedrag2=30 Bal10=-30",
                           "30 Hoev1=21.5 Bedrag2=30 Bal10=320", "40 Hoev1=1 Bedrag2=0 Bal10=0"}));
}

TEST_F(BulkCommands, AmountForAllReadsTheUsersSeparator)
{
    struct Case
    {
        char separator;
        const char* answer;
        const char* shown; // the error, or empty when taken
        const char* hoev1;
    };
    // Only the user's own separator is accepted. The other one must be refused outright and not
    // skipped as a thousands mark, which would turn 12,5 into 125.
    const Case cases[] = {{'.', "12.5", "", "12.5"},
                          {'.', "12,5", "12,5 is not a valid amount/quantity", "1"},
                          {',', "12,5", "", "12.5"},
                          {',', "12.5", "12.5 is not a valid amount/quantity", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        SCOPED_TRACE(c.separator);
        set(10, "Hoev1", 1);
        // Puts the locale back at the end of each case, so the separator set below does not leak
        // into the next case or test.
        sys::ScopedLocaleSettings keep;
        sys::setDecimalSeparator(QLatin1Char(c.separator));
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        dialogs.expect(Kind::Confirmation, "Is u seker?", Answer::Yes)
            .expect(Kind::Confirmation, "Enter amount", Answer::Yes)
            .expectInput("Enter the amount/quantity", QString(c.answer));
        if (*c.shown)
            dialogs.expect(Kind::Error, c.shown, Answer::Ok);
        // An empty error text marks a case where the answer is taken, so the command must return
        // true exactly when no error is expected.
        EXPECT_EQ(hours::amountForAll(d, dialogs, 4, true, 0, "Basies"), *c.shown == 0);
        d.closeAll();
        EXPECT_EQ(rows({"Hoev1"}).first(), QString("10 Hoev1=") + c.hoev1);
    }
}

TEST_F(BulkCommands, TariffForAllOnADeductionAsksThenRefuses)
{
    TFormdata d;
    open(d);
    const QString before = dump();
    {
        TestDialogs dialogs;
        // The question about the chosen account comes before the check that it is an earning, so
        // the clerk answers Yes and is then refused. That makes two messages.
        dialogs.expect(Kind::Confirmation, "Tariefverandering - Die geselekteerde rekening is \"Lening\", Is u seker?",
                       Answer::Yes)
            .expect(Kind::Error, "Only earnings can have tariffs", Answer::Ok);
        EXPECT_FALSE(hours::tariffForAll(d, dialogs, 4, true, 12, "Lening"));
        EXPECT_EQ(dialogs.messages().size(), 2);
    }
    {
        TestDialogs dialogs;
        // Here the account is an earning and only the typed tariff is bad. The error comes after
        // both questions and the input, and still no row may have changed.
        dialogs.expect(Kind::Confirmation, "Tariefverandering", Answer::Yes)
            .expect(Kind::Confirmation, "Vul tarief in vir alle werknemers ?", Answer::Yes)
            .expectInput("Lees die tarief in", "abc")
            .expect(Kind::Error, "abc is nie 'n geldige tarief nie", Answer::Ok);
        EXPECT_FALSE(hours::tariffForAll(d, dialogs, 4, false, 1, "Oortyd"));
    }
    d.closeAll();
    EXPECT_EQ(dump(), before);
    // A new module is needed because the first one was closed to compare the file. It also shows
    // that the refused attempts left nothing that blocks a later change.
    TFormdata again;
    open(again);
    TestDialogs dialogs;
    dialogs.expect(Kind::Confirmation, "Tariefverandering", Answer::Yes)
        .expect(Kind::Confirmation, "Vul tarief", Answer::Yes)
        .expectInput("Lees die tarief in", "55.25");
    // Position 1 is the second earning, so Tarief2 is filled. Row 40 keeps its 1 because it lies
    // outside the filter.
    ASSERT_TRUE(hours::tariffForAll(again, dialogs, 4, false, 1, "Oortyd"));
    EXPECT_EQ(rows({"Tarief2"}), (QStringList{"10 Tarief2=55.25", "20 Tarief2=55.25", "30 Tarief2=55.25", "40 Tarief2=1"}));
}

TEST_F(BulkCommands, PayStatusOfTheRowsInsideTheFilter)
{
    struct Case
    {
        hours::PayStatusChange change;
        const char* question;
        QStringList after;
    };
    // An empty status counts as not paid when reversing: both the empty row 10 and the "Betaal
    // nie" row 30 become "Betaal", and only row 20 becomes "Betaal nie". Row 40 starts as "Betaal
    // nie" and keeps it in all three cases.
    const Case cases[] = {
        {hours::PayStatusChange::Reversed, "Verander alle werknemers na 'n omgekeerde betaal status ?",
         {"10 Betaal=Betaal", "20 Betaal=Betaal nie", "30 Betaal=Betaal", "40 Betaal=Betaal nie"}},
        {hours::PayStatusChange::AllPaid, "Verander alle werknemers na 'n 'Betaal' status ?",
         {"10 Betaal=Betaal", "20 Betaal=Betaal", "30 Betaal=Betaal", "40 Betaal=Betaal nie"}},
        {hours::PayStatusChange::AllNotPaid, "Verander alle werknemers na 'n 'Betaal nie' status ?",
         {"10 Betaal=Betaal nie", "20 Betaal=Betaal nie", "30 Betaal=Betaal nie", "40 Betaal=Betaal nie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // Each case from the fixture's statuses: empty, "Betaal", "Betaal nie".
        build();
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        dialogs.expect(Kind::Confirmation, c.question, Answer::Yes);
        ASSERT_TRUE(hours::changePayStatus(d, dialogs, 4, false, c.change));
        d.closeAll();
        EXPECT_EQ(rows({"Betaal"}), c.after);
    }
}

TEST_F(BulkCommands, TheCurrentRowsStatusReversesWithoutAQuestion)
{
    TFormdata d;
    open(d);
    ASSERT_TRUE(d.Table16.Locate("Nommer", {20}));
    hours::reverseCurrentPayStatus(d); // no dialogs installed to ask anything
    // The function only changes the field and leaves the row in edit mode. The caller has to post,
    // and until then the second module would still read the old status.
    EXPECT_TRUE(d.Table16.Editing());
    d.Table16.Post();
    EXPECT_EQ(rows({"Betaal"})[1], "20 Betaal=Betaal nie");
}

TEST_F(BulkCommands, TariffOnePlusAnAmountUnrounded)
{
    sys::ScopedLocaleSettings keep;
    sys::setDecimalSeparator(QLatin1Char(','));
    TFormdata d;
    open(d);
    TestDialogs dialogs;
    // The amount is typed with a comma because that is the user's separator here. It has three
    // decimals on purpose: if the sum were rounded to cents, 300.125 would not come back.
    dialogs.expect(Kind::Warning, "Verhoog die huidige tarief1 vir die geselekteerde persone.", Answer::Yes)
        .expectInput("Bedrag wat bygetel moet word", "0,125");
    int steps = 0, hidden = 0;
    ASSERT_TRUE(hours::addToTariff1(d, dialogs, 4, false, {{}, [&] { ++steps; }, [&] { ++hidden; }}));
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(hidden, 1);
    d.closeAll();
    EXPECT_EQ(rows({"Tarief1"}),
              (QStringList{"10 Tarief1=300.125", "20 Tarief1=800.125", "30 Tarief1=300.125", "40 Tarief1=450"}));
}

TEST_F(BulkCommands, TariffsToTheEmployeeFileThenOvertimeTariffs)
{
    set(10, "Tarief1", 450);
    TFormdata d;
    open(d);
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Dra huidige tarief1 oor na die personeel", Answer::Yes)
        .expect(Kind::Warning, "Bereken nuwe oortyd tariewe ?. Tarief2 en Tarief3 sal moontlik verander.", Answer::Yes);
    int shown = 0, hidden = 0;
    // With divisor 9 the hourly rate is Tarief1 / 9, times 1.5 for Tarief2 and times 2 for
    // Tarief3. Row 10 gives 450 / 9 = 50, so 75 and 100. Rounding comes only after the
    // multiplication: row 30 gives 300 / 9 x 2 = 66.67, where a rate first rounded to 33.33 would
    // give 66.66.
    ASSERT_TRUE(hours::postTariffsAndOvertime(d, dialogs, 4, false, "9", {[&](int) { ++shown; }, {}, [&] { ++hidden; }}));
    // The bar is shown and hidden once for the employee file and once for the overtime tariffs.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
    d.closeAll();
    // 30 has no employee record; 40 is outside the filter; Werksure stays.
    EXPECT_EQ(employees({"Uurtarief", "Werksure"}),
              (QStringList{"10 Uurtarief=450 Werksure=45", "20 Uurtarief=800 Werksure=40", "40 Uurtarief=1 Werksure=40"}));
    EXPECT_EQ(rows({"Tarief2", "Tarief3"}),
              (QStringList{"10 Tarief2=75 Tarief3=100", "20 Tarief2=133.33 Tarief3=177.78",
                           "30 Tarief2=50 Tarief3=66.67", "40 Tarief2=1 Tarief3=0"}));
}

TEST_F(BulkCommands, ADivisorThatIsNoNumberChangesNoTariff)
{
    // Zero is treated like text that is no number, as dividing by it gives no tariff. All three
    // divisors must lead to the same error.
    for (const char* divisor : {"0", "", "abc"}) {
        SCOPED_TRACE(divisor);
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, "Dra huidige tarief1", Answer::Yes)
            .expect(Kind::Warning, "Bereken nuwe oortyd tariewe", Answer::Yes)
            .expect(Kind::Error, paysheet::DeeltalNotANumber, Answer::Ok);
        int shown = 0, hidden = 0;
        hours::postTariffsAndOvertime(d, dialogs, 4, false, divisor, {[&](int) { ++shown; }, {}, [&] { ++hidden; }});
        // How often the bar appears is left open here; what counts is that each showing is matched
        // by a hide, so no bar stays on the screen after the error.
        EXPECT_EQ(hidden, shown);
        d.closeAll();
        EXPECT_EQ(rows({"Tarief2", "Tarief3"}),
                  (QStringList{"10 Tarief2=0 Tarief3=0", "20 Tarief2=0 Tarief3=0", "30 Tarief2=0 Tarief3=0",
                               "40 Tarief2=1 Tarief3=0"}));
        EXPECT_EQ(employees({"Uurtarief"}).first(), "10 Uurtarief=300"); // the first step stays done
    }
    // No at the second question: the bar hidden, no tariff changed.
    TFormdata d;
    open(d);
    TestDialogs dialogs;
    dialogs.expect(Kind::Warning, "Dra huidige tarief1", Answer::Yes)
        .expect(Kind::Warning, "Bereken nuwe oortyd tariewe", Answer::No);
    int shown = 0, hidden = 0;
    hours::postTariffsAndOvertime(d, dialogs, 4, false, "9", {[&](int) { ++shown; }, {}, [&] { ++hidden; }});
    // The bar appears for the second step even though that step is declined, so the No path has to
    // hide it as well.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 2);
    d.closeAll();
    EXPECT_EQ(rows({"Tarief2"})[0], "10 Tarief2=0");
}

TEST_F(BulkCommands, ThePointFormatFillsWhateverTheUsersSeparator)
{
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        sys::ScopedLocaleSettings keep;
        sys::setDecimalSeparator(QLatin1Char(separator));
        {
            TFormdata d;
            open(d);
            TestDialogs dialogs;
            // Unlike the amount and tariff commands, these two take only a point. The comma is
            // refused even in the round where it is the user's separator.
            dialogs.expectInput("Lees die verlangde ure gewerk in", "8,5")
                .expect(Kind::Error, "Die blokkie bevat nie 'n geldige waarde nie!", Answer::Ok);
            EXPECT_FALSE(hours::fillHoursWorked(d, dialogs, 4, false));
            dialogs.expectInput("Number for PieceWHrs", "8,5").expect(Kind::Error, "Please fill in a valid number.", Answer::Ok);
            EXPECT_FALSE(hours::fillPieceWorkHours(d, dialogs, 4, false));
        }
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        dialogs.expectInput("Lees die verlangde ure gewerk in", "8.5")
            .expect(Kind::Confirmation, "Maak die \"Uregewerk\" kolom gelyk aan die 8.5 ?", Answer::Yes);
        ASSERT_TRUE(hours::fillHoursWorked(d, dialogs, 4, false));
        // After the fill the form is back on the first row of the filter and not left at the end
        // of the table.
        EXPECT_EQ(d.Table16.FieldByName("Nommer").AsInteger(), 10);
        dialogs.expectInput("Number for PieceWHrs", "3.5")
            .expect(Kind::Confirmation, "Fill all PieceWHrs Records with 3.5 ?", Answer::Yes);
        // While linked to the paysheet, Table12 would offer just the record of the current row.
        // Without the link the fill reaches every employee record inside the "Span A" filter, here
        // 10 and 20, and leaves 40 alone.
        d.Table12.SetMasterSource(nullptr); // as the piece-work page leaves it
        d.Table12.SetMasterFields(QString());
        d.Table12.Refresh();
        ASSERT_TRUE(hours::fillPieceWorkHours(d, dialogs, 4, false));
        d.closeAll();
        EXPECT_EQ(rows({"UreGewerk"}),
                  (QStringList{"10 UreGewerk=8.5", "20 UreGewerk=8.5", "30 UreGewerk=8.5", "40 UreGewerk=0"}));
        EXPECT_EQ(employees({"Verlofbegin"}),
                  (QStringList{"10 Verlofbegin=3.5", "20 Verlofbegin=3.5", "40 Verlofbegin=0"}));
        // The second separator must start from unfilled columns, otherwise the values of the first
        // round would satisfy its checks.
        build();
    }
}

TEST_F(BulkCommands, APeriodMovedOnAnotherComputerStopsTheCommand)
{
    TFormdata d;
    open(d);
    const QString before = dump();
    {
        // Plays the other computer: a separate module on the same folder moves the period from 4
        // to 5 while the form still works with 4.
        TFormdata other;
        other.setDatabaseName(folder);
        other.Tablemagt.Open();
        other.Tablemagt.Edit();
        other.Tablemagt.FieldByName("Periode").SetAsInteger(5);
        other.Tablemagt.Post();
    }
    TestDialogs dialogs;
    // The period is compared only after the clerk has said Yes, so the question is expected even
    // though the command then fails.
    dialogs.expect(Kind::Confirmation, "'Betaal' status", Answer::Yes);
    try {
        hours::changePayStatus(d, dialogs, 4, false, hours::PayStatusChange::AllPaid);
        FAIL() << "changed rows in a period that moved";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), hours::periodMovedMessage(false));
    }
    d.closeAll();
    EXPECT_EQ(dump(), before);
}

TEST_F(BulkCommands, ARowTheRulesRefuseLeavesEveryEarlierRowAsItWas)
{
    // A row without a number, last by name: the paysheet's rule stops its post.
    PayrollBuilder(folder).table("BSTAAT.DB", {PayrollBuilder::Row{{"Naam", "Zulu"}, {"Werkspan", "Span A"}}});
    TFormdata d;
    open(d);
    // By name the numberless "Zulu" row comes last, so three good rows are changed before the
    // refusal. In another order the refusal might come first and there would be nothing to roll
    // back.
    d.Table16.SetIndexName("Alfabeties");
    const QString before = dump();
    TestDialogs dialogs;
    dialogs.expect(Kind::Confirmation, "'Betaal nie' status", Answer::Yes);
    EXPECT_THROW(hours::changePayStatus(d, dialogs, 4, false, hours::PayStatusChange::AllNotPaid), EAbort);
    // The refused row must not stay open for editing, or the next move in the form would try to
    // post it again.
    EXPECT_FALSE(d.Table16.Editing());
    // The form's own rows show the statuses as they were, read again after the rollback.
    ASSERT_TRUE(d.Table16.Locate("Nommer", {20}));
    EXPECT_EQ(d.Table16.FieldByName("Betaal").AsString(), "Betaal");
    d.closeAll();
    EXPECT_EQ(dump(), before);
}

TEST_F(BulkCommands, AKillAtEachFileOperationLeavesEveryRowBeforeOrAfter)
{
    // Each run changes or damages the payroll, so an untouched copy is kept to restore from.
    const QString saved = dir.filePath("saved");
    QDir().mkpath(saved);
    for (const QString& f : QDir(folder).entryList(QDir::Files))
        QFile::copy(QDir(folder).filePath(f), QDir(saved).filePath(f));
    // Restores the payroll and runs the command in a child process that is killed at the given
    // operation on the paysheet file. With 0 nothing is killed. The raw wait status is returned so
    // the caller can tell a kill from a normal exit.
    const auto run = [&](int at) {
        for (const QString& f : QDir(saved).entryList(QDir::Files)) {
            QFile::remove(QDir(folder).filePath(f));
            QFile::copy(QDir(saved).filePath(f), QDir(folder).filePath(f));
        }
        const pid_t child = fork();
        if (child == 0) {
            crashvfs::installForFile(at, "BSTAAT.DB");
            bool done = false;
            try {
                TFormdata d;
                open(d);
                TestDialogs dialogs;
                // If the child fails before the question comes up, the prepared answer stays
                // unused. That must not be reported as a mistake of its own.
                dialogs.checkUnused = false;
                dialogs.expect(Kind::Confirmation, "balanse oor", Answer::Yes);
                done = hours::carryBalances(d, dialogs, 4, false, 12, "Lening");
            } catch (...) {
            }
            // Leaves without running the exit handlers and test framework code inherited from the
            // parent. Code 0 means the command finished, 3 that it was refused or threw.
            _exit(done ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    };
    const QString before = dump();
    const int clean = run(0);
    ASSERT_TRUE(WIFEXITED(clean) && WEXITSTATUS(clean) == 0) << clean;
    const QString after = dump();
    // If the command changed nothing, before and after would be the same and the check in the loop
    // would pass whatever happened.
    ASSERT_NE(before, after);
    int kills = 0, befores = 0;
    // The number of file operations is not known beforehand, so the kill point moves on by one
    // until a run gets through without being killed.
    for (int at = 1;; ++at) {
        SCOPED_TRACE(at);
        const int status = run(at);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        // Any other signal is a crash of the command itself and fails the test.
        ASSERT_TRUE(killed || WIFEXITED(status)) << status;
        const QString found = dump();
        ASSERT_TRUE(found == before || found == after) << "balances half carried:\n" << found.toStdString();
        if (!killed)
            break;
        ++kills;
        befores += found == before;
    }
    // Guards against a loop that proves nothing: at least two kills must have landed, and at least
    // one early enough to leave the old rows.
    EXPECT_GE(kills, 2);
    EXPECT_GT(befores, 0);
}

TEST_F(BulkCommands, CombiningTheTickedEarningLines)
{
    set(10, "Hoev1", 21.5);
    set(10, "Hoev2", 4);
    set(10, "Hoev3", 2.5);
    struct Case
    {
        const char* name;
        std::vector<int> boxes;
        QStringList after;
    };
    // The cases run on the same payroll without a rebuild, so each must overwrite the last;
    // "nothing" has to bring 6.5 back to 0. Box 1 is multiplied by the hours per day, 21.5 x 9 =
    // 193.5, while boxes 2 and 3 are added as they are, 4 + 2.5 = 6.5. Box 11 takes the employee
    // record's Verlofbegin, 7 for number 10.
    const Case cases[] = {
        {"box 1 at 9", {1}, {"10 UreGewerk=193.5", "20 UreGewerk=9", "30 UreGewerk=9", "40 UreGewerk=0"}},
        {"boxes 2 and 3", {2, 3}, {"10 UreGewerk=6.5", "20 UreGewerk=0", "30 UreGewerk=0", "40 UreGewerk=0"}},
        {"nothing", {}, {"10 UreGewerk=0", "20 UreGewerk=0", "30 UreGewerk=0", "40 UreGewerk=0"}},
        // 20 has a record without piece-work hours, 30 none at all.
        {"box 11", {11}, {"10 UreGewerk=7", "20 UreGewerk=0", "30 UreGewerk=0", "40 UreGewerk=0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces start all ticks as false. Boxes are numbered from 1 in the cases but the
        // ticks from 0, hence the b - 1 below.
        hours::EarningAccountTicks ticks{};
        for (int b : c.boxes)
            ticks[b - 1] = true;
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        dialogs.expect(Kind::Confirmation, hours::CombineQuestion, Answer::Yes);
        ASSERT_TRUE(hours::combineHoursWorked(d, dialogs, 4, false, ticks, "9"));
        EXPECT_EQ(d.Table16.FieldByName("Nommer").AsInteger(), 10);
        d.closeAll();
        EXPECT_EQ(rows({"UreGewerk"}), c.after);
    }
}

TEST_F(BulkCommands, AnHoursPerDayWithACommaIsRefused)
{
    for (const char separator : {'.', ','}) {
        sys::ScopedLocaleSettings keep;
        sys::setDecimalSeparator(QLatin1Char(separator));
        TFormdata d;
        open(d);
        TestDialogs dialogs;
        // Only the error is expected and no question, so the hours per day are checked before the
        // clerk is asked to confirm. The comma is refused under both separators.
        dialogs.expect(Kind::Error, hours::InvalidHoursPerDay, Answer::Ok);
        hours::EarningAccountTicks ticks{};
        ticks[0] = true;
        EXPECT_FALSE(hours::combineHoursWorked(d, dialogs, 4, false, ticks, "8,5"));
        d.closeAll();
        EXPECT_EQ(rows({"UreGewerk"})[0], "10 UreGewerk=0");
    }
}

TEST(EarningAccounts, TheTicksInTheirFile)
{
    QTemporaryDir dir;
    // Missing file: nothing ticked.
    EXPECT_EQ(hours::readEarningAccounts(dir.path()), hours::EarningAccountTicks{});
    // A file as written by hand: "1" ticked, "0" and missing keys not.
    {
        QFile f(QDir(dir.path()).filePath("EarningAccounts.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Verdienste]\r\n1=1\r\n3=0\r\n11=1\r\n");
    }
    // Key n in the file belongs to tick n - 1, so 1=1 and 11=1 set the entries 0 and 10.
    hours::EarningAccountTicks expected{};
    expected[0] = expected[10] = true;
    EXPECT_EQ(hours::readEarningAccounts(dir.path()), expected);
    expected[4] = true;
    hours::writeEarningAccounts(dir.path(), expected);
    QFile f(QDir(dir.path()).filePath("EarningAccounts.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    // Entry 4 is written as key 5. Unticked boxes are written too, as 0, so a box that was cleared
    // does not keep an older 1 in the file.
    EXPECT_TRUE(text.contains("5=1"));
    EXPECT_TRUE(text.contains("2=0"));
    EXPECT_EQ(hours::readEarningAccounts(dir.path()), expected);
}

} // namespace
