/*
 * Builds a small payroll in table files, drives the debt ledger's open, finish, show and recompute
 * functions through the data module, and reads the files back. A test writes balance rows and
 * entries first, then opens the shared tables and appends paysheet rows, then picks the current
 * employee, since the ledger opens for the employee Table16 stands on. Two sums run through the
 * expectations: a ledger balance is debits less credits of one employee and item, and the
 * paysheet's balance field is that figure less the deduction on the same row.
 */
#include <QDate>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/debt_ledger.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"
#include "qt_printers.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;

// Several tests seed Balans with a figure that the entries do not add up to, such as 40 or 1, so
// that a rewritten balance can be told from one left alone.
Row balanceRow(int klok, int item, double balans = 0)
{
    return {{"Klok", klok}, {"Rekening", item}, {"Balans", balans}};
}

// A debit raises the debt and a credit lowers it. The default date is the same for every entry,
// which leaves the stored order to decide the running balance, and a Balans of 0 shows which
// entries were never computed.
Row entry(int klok, int item, double debiet, double krediet, const QDate& datum = QDate(2026, 6, 30),
          double balans = 0)
{
    return {{"Klok", klok},       {"Rekening", item}, {"Debiet", debiet}, {"Krediet", krediet},
            {"Datum", datum},     {"Balans", balans}, {"Verw", "GEGENEREER"}};
}

// Amounts are compared as text with two decimals, so the inexact binary form of a double cannot
// fail a test.
QString money(double v) { return FormatTwoDecimals(v); }

// A payroll with the template's twenty pay items, the company paying out to the rand (up), the
// ledger and paysheet rows each test appends, and the data module's ledger tables open.
class DebtLedger : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // This is a global, so each test sets it instead of inheriting what an earlier one left.
        EmployeeFormFromPaysheet = false;
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        TTable firma;
        open(firma, "FIRMA.DB");
        // With R1 the earning of 8 x 150.30 = 1202.40 comes out as 1203.00, and with a deduction
        // of 100 the 1102.40 comes out as 1103.00.
        firma.Edit();
        firma.FieldByName("Afronding").SetAsString("R1");
        firma.Post();
    }
    void TearDown() override
    {
        // The cache outlives the fixture, so it is emptied here; otherwise the next test would
        // start with this payroll's pay items.
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    // Writes the files directly, without the data module. Call it before paysheets(), which opens
    // the tables the ledger functions then work on.
    void ledger(const QList<Row>& balances, const QList<Row>& entries = {})
    {
        PayrollBuilder(payroll()).table("SKULD1.DB", balances).table("SKULD2.DB", entries);
    }
    // Opens the data module's tables and appends the paysheet rows through its rules; an earning
    // of 8 x 150.30 pays out 1203.00 less the row's deductions (every pay item is paid in money).
    void paysheets(const QList<std::pair<int, QList<std::pair<QString, double>>>>& rows)
    {
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table16, &formdata.Table18,
                          &formdata.Table19})
            t->Open();
        // Reads the pay items from Table1, so Table1 has to be open by now. It comes before the
        // first Append so that the rows are posted with the item setup in place.
        AccountSetupCache.Fill(formdata.Table1);
        for (const auto& [nommer, values] : rows) {
            formdata.Table16.Append();
            formdata.Table16.FieldByName("Nommer").SetAsInteger(nommer);
            formdata.Table16.FieldByName("Hoev1").SetAsFloat(8);
            formdata.Table16.FieldByName("Tarief1").SetAsFloat(150.30);
            // Set after the earning, so a test can add deductions (Bedrag1 to Bedrag10) or seed
            // results such as Bal1 and Bedrag with stale figures.
            for (const auto& [field, v] : values)
                formdata.Table16.FieldByName(field).SetAsFloat(v);
            formdata.Table16.Post();
        }
    }
    // Moves the shared paysheet cursor; openLedgerOnItem and showLedger take their employee from
    // it, so this goes before them.
    void onEmployee(int nommer) { ASSERT_TRUE(formdata.Table16.Locate("Nommer", {nommer})); }

    // The entries' running balances of one employee and item, in stored order.
    QStringList runningBalances(int klok, int item) const
    {
        // A separate table object sees what is stored in the file and leaves the data module's
        // cursors where the code under test put them.
        TTable t;
        open(t, "SKULD2.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Klok").AsInteger() == klok && t.FieldByName("Rekening").AsInteger() == item)
                out << money(t.FieldByName("Balans").AsFloat());
        return out;
    }
    // "klok/item balans" of every balance row, in stored order.
    QStringList balances() const
    {
        TTable t;
        open(t, "SKULD1.DB");
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << QStringLiteral("%1/%2 %3")
                       .arg(t.FieldByName("Klok").AsInteger())
                       .arg(t.FieldByName("Rekening").AsInteger())
                       .arg(money(t.FieldByName("Balans").AsFloat()));
        return out;
    }
    // Stored fields of one paysheet row, "field value" each.
    QStringList paysheet(int nommer, const QStringList& fields) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        EXPECT_TRUE(t.Locate("Nommer", {nommer}));
        QStringList out;
        for (const QString& f : fields)
            out << f + ' ' + money(t.FieldByName(f).AsFloat());
        return out;
    }
    // These two read the shared cursors, so they tell where the ledger stands on screen and not
    // what is stored.
    int shownEmployee() { return formdata.Table18.FieldByName("Klok").AsInteger(); }
    int shownItem() { return formdata.Table1.FieldByName("No").AsInteger(); }
};

TEST_F(DebtLedger, OpeningGivesRunningBalancesAndDoneWritesTheBalanceAndThePaysheet)
{
    // Employee 7 and item 13 have 500 - 100 - 100 = 300 in entries against a stored 40. Employee
    // 5's 1000 and item 14's 70 are there to show that neither leaks into that sum.
    ledger({balanceRow(5, 13, 40), balanceRow(7, 13, 40), balanceRow(7, 14, 40)},
           {entry(5, 13, 1000, 0), entry(7, 13, 500, 0), entry(7, 14, 70, 0), entry(7, 13, 0, 100),
            entry(7, 13, 0, 100)});
    paysheets({{5, {{"Bedrag3", 100}}}, {7, {{"Bedrag3", 100}, {"Bal1", 55}}}});
    onEmployee(7);

    openLedgerOnItem(formdata, 13);
    EXPECT_EQ(shownItem(), 13);
    EXPECT_EQ(shownEmployee(), 7);
    EXPECT_EQ(runningBalances(7, 13), (QStringList{"500.00", "400.00", "300.00"}));
    EXPECT_EQ(runningBalances(5, 13), QStringList{"0.00"}) << "another employee's entries";
    // Opening leaves the balances to "Done".
    EXPECT_EQ(balances(), (QStringList{"5/13 40.00", "7/13 40.00", "7/14 40.00"}));
    EXPECT_EQ(paysheet(7, {"Bal1"}), QStringList{"Bal1 55.00"});

    // Finishing stores the 300 as the balance and 300 - 100 (Bedrag3) = 200 as Bal1. Bal2 stays
    // 0.00 although employee 7 has 70 on item 14, because only the open item is written.
    finishLedger(formdata);
    EXPECT_EQ(balances(), (QStringList{"5/13 40.00", "7/13 300.00", "7/14 40.00"}));
    EXPECT_EQ(paysheet(7, {"Bal1", "Bedrag3", "Bal2"}),
              (QStringList{"Bal1 200.00", "Bedrag3 100.00", "Bal2 0.00"}));
    EXPECT_EQ(paysheet(5, {"Bal1"}), QStringList{"Bal1 0.00"});
}

// One row to finish on: browsedTo is the employee whose balance row is current when the ledger is
// finished, while the paysheet stays on employee 7.
struct DoneCase
{
    const char* what;
    int browsedTo;
    QStringList balances;
    QStringList paysheet7;
};
// GoogleTest finds this through the argument's namespace and prints the description in place of
// the struct's raw bytes.
void PrintTo(const DoneCase& c, std::ostream* os) { *os << c.what; }

class DebtLedgerDone : public DebtLedger, public ::testing::WithParamInterface<DoneCase>
{
};

TEST_P(DebtLedgerDone, WritesThePaysheetOnlyForItsOwnEmployee)
{
    const DoneCase& c = GetParam();
    ledger({balanceRow(5, 13, 40), balanceRow(7, 13, 40)}, {entry(5, 13, 300, 50)});
    paysheets({{5, {{"Bal1", 20}}}, {7, {{"Bedrag3", 100}, {"Bal1", 55}}}});
    onEmployee(7);
    openLedgerOnItem(formdata, 13);
    // Moves only the ledger's balance row, as browsing would. The paysheet cursor stays on
    // employee 7, so the two can now disagree.
    ASSERT_TRUE(formdata.Table18.Locate("Klok", {c.browsedTo}));

    finishLedger(formdata);
    EXPECT_EQ(balances(), c.balances);
    EXPECT_EQ(paysheet(7, {"Bal1"}), c.paysheet7);
    EXPECT_EQ(paysheet(5, {"Bal1"}), QStringList{"Bal1 20.00"});
}

// On row 7 there are no entries, so the balance becomes 0 and Bal1 becomes 0 - 100 = -100. On row
// 5 the balance becomes 300 - 50 = 250, but neither paysheet changes: 7 keeps 55 and 5 keeps 20.
INSTANTIATE_TEST_SUITE_P(
    Rows, DebtLedgerDone,
    ::testing::Values(DoneCase{"the employee's row without entries", 7, {"5/13 40.00", "7/13 0.00"}, {"Bal1 -100.00"}},
                      DoneCase{"another employee's row", 5, {"5/13 250.00", "7/13 40.00"}, {"Bal1 55.00"}}));

TEST_F(DebtLedger, EachSelectorValueHasItsShowing)
{
    using A = LedgerShowing::Action;
    // Values 1 to 8 open item value + 12, and 9 and 10 open item value + 2, so the items run from
    // 13 to 20 and then 11 and 12. Values without an action of their own, 0, 12 and 42 here, just
    // show the ledger.
    const std::pair<int, LedgerShowing> cases[] = {
        {1, {A::OpenOnItem, 13}},  {2, {A::OpenOnItem, 14}},  {3, {A::OpenOnItem, 15}},
        {4, {A::OpenOnItem, 16}},  {5, {A::OpenOnItem, 17}},  {6, {A::OpenOnItem, 18}},
        {7, {A::OpenOnItem, 19}},  {8, {A::OpenOnItem, 20}},  {9, {A::OpenOnItem, 11}},
        {10, {A::OpenOnItem, 12}}, {11, {A::RecomputeAll, 0}}, {13, {A::RecomputeCurrentEmployee, 0}},
        {0, {A::ShowOnly, 0}},     {12, {A::ShowOnly, 0}},    {42, {A::ShowOnly, 0}},
    };
    for (const auto& [value, showing] : cases) {
        const LedgerShowing got = ledgerShowing(value);
        EXPECT_TRUE(got == showing) << "value " << value << " gave action " << int(got.action) << " item "
                                    << got.item;
    }
}

TEST_F(DebtLedger, ShowingOnAnItemOpensOnTheCurrentEmployee)
{
    // Employee 7 sits between 3 and 9 on every item, so a ledger that merely stayed on the first
    // or last balance row would fail.
    QList<Row> rows;
    for (int item = 11; item <= 20; ++item)
        for (int klok : {3, 7, 9})
            rows << balanceRow(klok, item);
    ledger(rows, {entry(7, 11, 60, 0), entry(7, 11, 0, 10), entry(7, 20, 5, 0)});
    paysheets({{3, {}}, {7, {}}, {9, {}}});
    onEmployee(7);
    for (const auto& [value, item] : {std::pair{1, 13}, {8, 20}, {9, 11}, {10, 12}}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(showLedger(formdata, dialogs, value) == (LedgerShowing{LedgerShowing::Action::OpenOnItem, item}));
        EXPECT_EQ(shownItem(), item);
        EXPECT_EQ(shownEmployee(), 7);
        EXPECT_TRUE(formdata.Trek.Active());
    }
    // Value 9 opened item 11, giving 60 and then 60 - 10 = 50; value 8 opened item 20, giving 5.
    EXPECT_EQ(runningBalances(7, 11), (QStringList{"60.00", "50.00"}));
    EXPECT_EQ(runningBalances(7, 20), QStringList{"5.00"});
    closeLedger(formdata);
    EXPECT_FALSE(formdata.Trek.Active());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DebtLedger, AMissingBalanceRowIsMadeForTheCurrentEmployee)
{
    // Employee 9 has a balance on item 13 but none on item 14, so opening item 14 has to append a
    // row with a zero balance, and it has no entries to show.
    ledger({balanceRow(3, 14, 25), balanceRow(12, 14, 80), balanceRow(9, 13, 10)}, {entry(12, 14, 80, 0)});
    paysheets({{3, {}}, {9, {{"Bal2", 33}}}, {12, {}}});
    onEmployee(9);

    openLedgerOnItem(formdata, 14);
    EXPECT_EQ(shownItem(), 14);
    EXPECT_EQ(shownEmployee(), 9);
    EXPECT_EQ(formdata.Table18.FieldByName("Rekening").AsInteger(), 14);
    EXPECT_EQ(formdata.Table19.RecordCount(), 0);
    EXPECT_EQ(balances(), (QStringList{"3/14 25.00", "12/14 80.00", "9/13 10.00", "9/14 0.00"}));

    // With no entries and no deduction the result is 0 - 0, which replaces the stale 33 in Bal2.
    finishLedger(formdata);
    EXPECT_EQ(balances(), (QStringList{"3/14 25.00", "12/14 80.00", "9/13 10.00", "9/14 0.00"}));
    EXPECT_EQ(paysheet(9, {"Bal2"}), QStringList{"Bal2 0.00"});
}

TEST_F(DebtLedger, RunningBalancesFollowTheDatesAndTheStoredOrderOnOneDate)
{
    const QDate apr30(2026, 4, 30), may31(2026, 5, 31), jun30(2026, 6, 30);
    // The consolidated opening balance is written last but dated first.
    ledger({balanceRow(4, 15)}, {entry(4, 15, 0, 100, may31), entry(4, 15, 0, 100, jun30), entry(4, 15, 0, 50, may31),
                                 entry(4, 15, 1000, 0, apr30)});
    paysheets({{4, {}}});
    onEmployee(4);

    openLedgerOnItem(formdata, 15);
    // By date the sums run 1000, 900, 850, 750. Read in stored order they appear as 900 (first of
    // 31 May), 750 (30 June), 850 (second of 31 May) and 1000 (30 April).
    EXPECT_EQ(runningBalances(4, 15), (QStringList{"900.00", "750.00", "850.00", "1000.00"}));
    EXPECT_EQ(formdata.Table19.IndexFieldNames(), "Rekening;Klok") << "the data module's order is back";
    // The balance is that of the latest date, 750, and not the 1000 on the entry stored last.
    finishLedger(formdata);
    EXPECT_EQ(balances(), QStringList{"4/15 750.00"});
}

TEST_F(DebtLedger, RecomputingAllBalancesWalksEveryItemOnce)
{
    // Employee 6 has ledger rows and no paysheet row; the entries keep their running balances.
    ledger({balanceRow(9, 11, 1), balanceRow(2, 11, 1), balanceRow(6, 11, 1), balanceRow(2, 13, 1),
            balanceRow(6, 13, 1), balanceRow(9, 13, 1), balanceRow(5, 20, 1), balanceRow(9, 3, 1)},
           {entry(9, 11, 400, 0, QDate(2026, 6, 30), 7), entry(6, 11, 90, 0), entry(2, 13, 300, 0),
            entry(9, 11, 0, 150, QDate(2026, 6, 30), 7), entry(6, 13, 0, 20), entry(5, 20, 45, 5),
            entry(9, 3, 999, 0)});
    // Bedrag starts at 1 in each row, so a net pay that was not computed again would show.
    paysheets({{2, {{"Bedrag3", 100}, {"Bedrag", 1}}},
               {5, {{"Bedrag10", 10}, {"Bedrag", 1}}},
               {9, {{"Bedrag1", 50}, {"Bedrag", 1}}}});
    QStringList progress;
    recomputeAllBalances(formdata, {[&](int maximum) { progress << QStringLiteral("show %1").arg(maximum); },
                                    [&] { progress << "step"; }, [&] { progress << "hide"; }});

    // Entries give 400 - 150 = 250 for 9/11, 0 - 20 = -20 for 6/13 and 45 - 5 = 40 for 5/20. Rows
    // without entries drop from 1 to 0. Item 3 lies outside 11 to 20, so 9/3 keeps its 1 despite
    // an entry of 999.
    EXPECT_EQ(balances(), (QStringList{"9/11 250.00", "2/11 0.00", "6/11 90.00", "2/13 300.00", "6/13 -20.00",
                                       "9/13 0.00", "5/20 40.00", "9/3 1.00"}));
    const QStringList fields{"Bal9", "Bal1", "Bal8", "Bedrag"};
    // Each balance field is the ledger balance less its deduction: 300 - 100 = 200, 40 - 10 = 30
    // and 250 - 50 = 200. Net pay falls by the same deductions.
    EXPECT_EQ(paysheet(2, fields), (QStringList{"Bal9 0.00", "Bal1 200.00", "Bal8 0.00", "Bedrag 1103.00"}));
    EXPECT_EQ(paysheet(5, fields), (QStringList{"Bal9 0.00", "Bal1 0.00", "Bal8 30.00", "Bedrag 1193.00"}));
    EXPECT_EQ(paysheet(9, fields), (QStringList{"Bal9 200.00", "Bal1 0.00", "Bal8 0.00", "Bedrag 1153.00"}));
    EXPECT_EQ(runningBalances(9, 11), (QStringList{"7.00", "7.00"}));
    EXPECT_EQ(shownItem(), 20);
    // One step for each of the items 11 to 20, between a single show and a single hide.
    QStringList expected{"show 10"};
    for (int i = 0; i < 10; ++i)
        expected << "step";
    expected << "hide";
    EXPECT_EQ(progress, expected);
    EXPECT_FALSE(formdata.Session1.InTransaction());
}

TEST_F(DebtLedger, RecomputingTheCurrentEmployeeTouchesNobodyElse)
{
    ledger({balanceRow(2, 11, 1), balanceRow(5, 11, 1), balanceRow(2, 14, 1), balanceRow(5, 14, 1)},
           {entry(2, 11, 100, 0), entry(5, 11, 80, 0), entry(5, 14, 30, 0), entry(5, 14, 0, 5)});
    paysheets({{2, {{"Bal9", 11}, {"Bedrag", 1}}}, {5, {{"Bedrag1", 30}, {"Bedrag4", 5}, {"Bedrag", 1}}}});
    onEmployee(5);
    QStringList progress;
    // Value 13 recomputes the current employee alone, and the callbacks are handed through to
    // report its progress.
    showLedger(formdata, dialogs, 13,
               {[&](int maximum) { progress << QStringLiteral("show %1").arg(maximum); }, [&] { progress << "step"; },
                [&] { progress << "hide"; }});

    EXPECT_EQ(balances(), (QStringList{"2/11 1.00", "5/11 80.00", "2/14 1.00", "5/14 25.00"}));
    const QStringList fields{"Bal9", "Bal2", "Bedrag"};
    // Bal9 is 80 - 30 = 50 and Bal2 is 25 - 5 = 20; net pay is 1202.40 - 35 = 1167.40, rounded up
    // to 1168. Employee 2 keeps every seeded figure.
    EXPECT_EQ(paysheet(5, fields), (QStringList{"Bal9 50.00", "Bal2 20.00", "Bedrag 1168.00"}));
    EXPECT_EQ(paysheet(2, fields), (QStringList{"Bal9 11.00", "Bal2 0.00", "Bedrag 1.00"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 5);
    // One show, ten steps and one hide.
    EXPECT_EQ(progress.size(), 12);
    EXPECT_EQ(progress.first(), "show 10");
    EXPECT_EQ(progress.last(), "hide");
}

struct AdviceCase
{
    int entries;
    bool eng;
    QStringList shown;
};
void PrintTo(const AdviceCase& c, std::ostream* os) { *os << c.entries << (c.eng ? " English" : " Afrikaans"); }

class DebtLedgerAdvice : public DebtLedger, public ::testing::WithParamInterface<AdviceCase>
{
};

TEST_P(DebtLedgerAdvice, ComesAboveFiftyEntriesInTheProgramsLanguage)
{
    const AdviceCase& c = GetParam();
    QList<Row> entries;
    for (int i = 0; i < c.entries; ++i)
        entries << entry(3, 13, 1, 0);
    // With 50 entries on the row the file holds 52, so counting the whole file would bring up the
    // advice too early.
    entries << entry(4, 13, 1, 0) << entry(3, 14, 1, 0); // not this balance row's
    ledger({balanceRow(3, 13), balanceRow(4, 13), balanceRow(3, 14)}, entries);
    paysheets({{3, {}}, {4, {}}});
    onEmployee(3);
    MainForm()->Eng = c.eng;
    showLedger(formdata, dialogs, 1);
    EXPECT_EQ(dialogs.texts(), c.shown);
}

// 50 and 51 are the two sides of the limit; the text is compared in full for both languages.
INSTANTIATE_TEST_SUITE_P(
    Counts, DebtLedgerAdvice,
    ::testing::Values(AdviceCase{50, true, {}},
                      AdviceCase{51, true,
                                 {"You can reduce , remove or consolidate the transactions - see "
                                  "\"Finance/Consol/Accounts page/Remove or Consolidate button\""}},
                      AdviceCase{51, false,
                                 {"Die aantal transaksies kan verminder,verwyder of gekonsolideer word indien "
                                  "verlang. Dit word gedoen by \"Finansies/Konsol/Rekeninge bladsy/Verwyder of "
                                  "konsolideer\"."}}));

} // namespace
