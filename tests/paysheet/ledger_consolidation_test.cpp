/*
 * Runs the removal and consolidation of ledger entries over small item, balance and entry files
 * and compares the entry file, row by row as text, with what should be left. The fixture rewrites
 * the same nine entries before each case, so the cases do not depend on one another. The tests
 * cover the choice of entries, the rollback after a failure at a chosen delete or post, and the
 * tables and range choices that the consolidation object holds while it lives. Stored balances are
 * left alone throughout a run.
 */
#include <optional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/ledger_consolidation.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"
#include "qt_printers.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
using Mode = LedgerCleanupMode;

// The clock is pinned to this day, which lies between the entries of 15 and 30 June; a
// consolidation without a closing date is dated with it.
const QDate Today(2026, 6, 20);

// Items 11, 13 and 14 exist; item 12 has ledger rows but no REKENING.DB row. Employee 7 of
// item 11 has a balance row without entries; employee 9 lies outside most ranges.
class LedgerConsolidationTest : public PayrollFolderFixture
{
  protected:
    // The user name ends up in Bygewerk of a consolidated entry, while the seeded entries carry
    // JAN, so the two can be told apart.
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->SetGebruiker(QStringLiteral("ANNA"));
        fill();
    }
    // Runs again before each case. The shared tables are closed and the three files emptied first,
    // because rows from the previous case would otherwise stay among the new ones.
    void fill()
    {
        formdata.closeAll();
        for (const char* file : {"REKENING.DB", "SKULD1.DB", "SKULD2.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        auto balance = [](int rekening, int klok, double balans) {
            return Row{{"Rekening", rekening}, {"Klok", klok}, {"Balans", balans}};
        };
        auto entry = [](int rekening, int klok, const QDate& datum, const char* besonderhede, double debiet,
                        double krediet, double balans) {
            return Row{{"Rekening", rekening}, {"Klok", klok},       {"Datum", datum},
                       {"Verw", "GEGENEREER"}, {"Besonderhede", besonderhede}, {"Debiet", debiet},
                       {"Krediet", krediet},   {"Balans", balans},   {"Bygewerk", "JAN"}};
        };
        const QDate may31(2026, 5, 31), jun15(2026, 6, 15), jun30(2026, 6, 30), jul31(2026, 7, 31);
        PayrollBuilder(payroll())
            .table("REKENING.DB", {{{"No", 11}, {"Beskrywing", "Voorskot"}},
                                   {{"No", 13}, {"Beskrywing", "Lening"}},
                                   {{"No", 14}, {"Beskrywing", "Klere"}}})
            .table("SKULD1.DB", {balance(13, 5, 500), balance(13, 6, 0), balance(11, 5, 300), balance(11, 7, 0),
                                 balance(12, 5, 100), balance(14, 5, 150), balance(14, 9, 70)})
            .table("SKULD2.DB", {entry(13, 5, may31, "Lening", 1000, 0, 1000),
                                 entry(13, 5, jun15, "Paaiement", 0, 250, 750),
                                 entry(13, 5, jun30, "Paaiement", 0, 250, 500),
                                 entry(13, 6, may31, "Nul", 0, 0, 0), entry(13, 6, jun30, "Nul", 0, 0, 0),
                                 entry(11, 5, jul31, "Voorskot", 300, 0, 300),
                                 entry(12, 5, may31, "Lening", 100, 0, 100),
                                 entry(14, 5, may31, "Klere", 200, 50, 150),
                                 entry(14, 9, may31, "Klere", 70, 0, 70)});
    }

    // SKULD2.DB in file order, one "Rekening/Klok Datum Verw Besonderhede Debiet Krediet Balans
    // Bygewerk" a row.
    QStringList entries() const
    {
        // Reads through its own table object, so the result is what the file holds and the
        // ledger's cursors do not move. A consolidated entry has an empty Verw, which leaves two
        // spaces in a row after its date.
        TTable t;
        open(t, "SKULD2.DB");
        QStringList rows;
        auto text = [&t](const char* f) { return t.FieldByName(f).AsString(); };
        auto money = [&t](const char* f) { return QString::number(t.FieldByName(f).AsCurrency()); };
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringList{text("Rekening") + '/' + text("Klok"),
                                t.FieldByName("Datum").AsDate().toString(Qt::ISODate),
                                text("Verw"),
                                text("Besonderhede"),
                                money("Debiet"),
                                money("Krediet"),
                                money("Balans"),
                                text("Bygewerk")}
                        .join(' ');
        return rows;
    }
    QStringList balances() const
    {
        TTable t;
        open(t, "SKULD1.DB");
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldByName("Rekening").AsString() + '/' + t.FieldByName("Klok").AsString() + ' ' +
                        QString::number(t.FieldByName("Balans").AsCurrency());
        return rows;
    }

    // The nine seeded entries as entries() prints them, in file order. Expected results are built
    // from these, with consolidated entries at the end because they are appended.
    const QString e1 = "13/5 2026-05-31 GEGENEREER Lening 1000 0 1000 JAN";
    const QString e2 = "13/5 2026-06-15 GEGENEREER Paaiement 0 250 750 JAN";
    const QString e3 = "13/5 2026-06-30 GEGENEREER Paaiement 0 250 500 JAN";
    const QString e4 = "13/6 2026-05-31 GEGENEREER Nul 0 0 0 JAN";
    const QString e5 = "13/6 2026-06-30 GEGENEREER Nul 0 0 0 JAN";
    const QString e6 = "11/5 2026-07-31 GEGENEREER Voorskot 300 0 300 JAN";
    const QString e7 = "12/5 2026-05-31 GEGENEREER Lening 100 0 100 JAN";
    const QString e8 = "14/5 2026-05-31 GEGENEREER Klere 200 50 150 JAN";
    const QString e9 = "14/9 2026-05-31 GEGENEREER Klere 70 0 70 JAN";
    const QStringList all = {e1, e2, e3, e4, e5, e6, e7, e8, e9};
};

} // namespace

TEST_F(LedgerConsolidationTest, RemovesOrConsolidatesTheChosenEntries)
{
    // Stays in scope for the whole test, so every run sees the same day.
    const sys::FixedClock clock(Today);
    struct Case
    {
        const char* name;
        // The four range texts are first item, last item, first employee and last employee.
        LedgerCleanup cleanup; // shown ranges, mode, up to date, date
        QStringList after;
        QString message; // the error shown, empty when the run goes through
    };
    const QDate jun15(2026, 6, 15), jun30(2026, 6, 30);
    // Without a closing date, 13/5 becomes 1000 - 250 - 250 = 500, dated today. Up to 15 June,
    // that day included, it is 1000 - 250 = 750, dated 15 June, and the entry of 30 June stays. A
    // date given with the switch off is ignored, as the first case shows. Item 12 survives a
    // removal over 11 to 14 because the walk goes by the items in REKENING.DB.
    const Case cases[] = {
        {"consolidating one employee's entries of item 13",
         {{"13", "13", "5", "5"}, Mode::Consolidate, false, jun15},
         {e4, e5, e6, e7, e8, e9, "13/5 2026-06-20  Transaksies gekonsolideer 1000 500 500 ANNA"},
         {}},
        {"consolidating up to a date keeps the later entries",
         {{"13", "13", "5", "5"}, Mode::Consolidate, true, jun15},
         {e3, e4, e5, e6, e7, e8, e9, "13/5 2026-06-15  Transaksies gekonsolideer 1000 250 750 ANNA"},
         {}},
        {"a row without entries or with all entries after the date adds nothing",
         {{"11", "11", "1", "9"}, Mode::Consolidate, true, jun30},
         all,
         {}},
        {"entries of all zeros go without a consolidated entry",
         {{"13", "13", "6", "6"}, Mode::Consolidate, false, {}},
         {e1, e2, e3, e6, e7, e8, e9},
         {}},
        {"removing without a date deletes every entry of the chosen rows",
         {{"13", "14", "5", "6"}, Mode::Remove, false, jun15},
         {e6, e7, e9},
         {}},
        {"item numbers missing from REKENING.DB are skipped",
         {{"11", "14", "5", "5"}, Mode::Remove, false, {}},
         {e4, e5, e7, e9},
         {}},
        {"a last item below the first does nothing",
         {{"14", "13", "1", "9"}, Mode::Remove, false, {}},
         all,
         {}},
        {"an empty range list", {{"13", "13", "", "9"}, Mode::Remove, false, {}}, all,
         "'' is not a valid integer value"},
        {"a range list showing no number", {{"13", "x13", "1", "9"}, Mode::Consolidate, false, {}}, all,
         "'x13' is not a valid integer value"},
    };
    // Taken once from the rows written in SetUp; fill() writes the same balances for each case, so
    // the comparison holds throughout.
    const QStringList balancesBefore = balances();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // The inner block destroys the consolidation object before the files are read. A range
        // text that is no number throws before any entry is touched, so those cases expect all
        // nine entries.
        QString message;
        {
            LedgerConsolidation consolidation(formdata);
            try {
                consolidation.run(c.cleanup);
            } catch (const EDatabaseError& e) {
                message = e.message();
            }
        }
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(entries(), c.after);
        EXPECT_EQ(balances(), balancesBefore) << "the caller recomputes the balances";
        EXPECT_FALSE(formdata.Session1.InTransaction());
    }
}

TEST_F(LedgerConsolidationTest, AFailureOnTheWayLeavesEveryEntryAsItWas)
{
    const sys::FixedClock clock(Today);
    // Consolidates 13/5 (a post), 13/6 (deletes only) and 14/5 (a post).
    const LedgerCleanup cleanup{{"13", "14", "5", "6"}, Mode::Consolidate, false, {}};
    struct Case
    {
        const char* name;
        // A pointer to the hook member lets one loop body fail either a delete or a post.
        std::function<void(TDataSet&)> TDataSet::*hook;
        int failAt; // the call that fails, from 1
    };
    // Employee 5's three entries on item 13, two of employee 6 and one on item 14 make six
    // deletes. Failing at 2 stops within the first group and at 6 on the last delete; the second
    // post fails after 13/5 has already had its consolidated entry.
    const Case cases[] = {
        {"the second delete", &TDataSet::BeforeDelete, 2},
        {"the last delete", &TDataSet::BeforeDelete, 6},
        {"the second consolidated entry", &TDataSet::BeforePost, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        // The hidden ledger shows item 14.
        for (TTable* t : {&formdata.Table1, &formdata.Table18, &formdata.Table19})
            t->Open();
        // Puts the ledger on item 14, while the run starts at item 13. The failed run therefore
        // has to bring the cursor back, which is checked below.
        ASSERT_TRUE(formdata.Table1.FindKey({14}));
        LedgerConsolidation consolidation(formdata);
        int calls = 0;
        // The hook throws before the table carries out the call, and the count keeps the position
        // of the failure exact.
        formdata.Table19.*c.hook = [&](TDataSet&) {
            if (++calls == c.failAt)
                throw std::runtime_error("disk full");
        };
        try {
            consolidation.run(cleanup);
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
        }
        // The lambda refers to variables of this loop pass, and the table outlives them, so the
        // hook is removed before the pass ends. It also lets the second run go through.
        formdata.Table19.*c.hook = nullptr;

        // Equal counts show that the run stopped at the failing call and tried no further delete
        // or post of that kind.
        EXPECT_EQ(calls, c.failAt);
        EXPECT_EQ(entries(), all);
        EXPECT_FALSE(formdata.Session1.InTransaction());
        EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 14);
        // Both balance rows of item 14, employees 5 and 9, have exactly one entry, so the count is
        // 1 when the rolled-back rows are visible again.
        formdata.Table18.First();
        EXPECT_EQ(formdata.Table19.RecordCount(), 1) << "the ledger shows the entries put back";
        // Nothing is left half done: the same run goes through afterwards.
        consolidation.run(cleanup);
        // The zero entries of 13/6 go without a replacement, and 14/5 keeps its 200 debit and 50
        // credit, leaving 150.
        EXPECT_EQ(entries(), (QStringList{e6, e7, e9, "13/5 2026-06-20  Transaksies gekonsolideer 1000 500 500 ANNA",
                                          "14/5 2026-06-20  Transaksies gekonsolideer 200 50 150 ANNA"}));
    }
}

TEST_F(LedgerConsolidationTest, TheDialogsChoicesAndThePaysheetTableLiveWithIt)
{
    const sys::FixedClock clock(Today);
    // The object opens the paysheet table when it is closed and puts back the state it found, so
    // both starting states are tried.
    for (const bool wasOpen : {false, true}) {
        SCOPED_TRACE(wasOpen ? "paysheets open before" : "paysheets closed before");
        fill();
        if (wasOpen)
            formdata.Table16.Open();
        // The hidden ledger shows item 14.
        formdata.Table1.Open();
        formdata.Table18.Open();
        formdata.Table19.Open();
        ASSERT_TRUE(formdata.Table1.FindKey({14}));
        {
            // Lives in its own block, so that its destructor has run when the paysheet table's
            // state is checked after it.
            LedgerConsolidation consolidation(formdata);
            EXPECT_TRUE(formdata.Table16.Active()) << "the employee lists show the paysheets";
            TClientDataSet& choices = consolidation.choices();
            EXPECT_EQ(choices.FieldNames(), (QStringList{"1", "2", "3", "4"}));
            EXPECT_EQ(consolidation.shownChoices(), (std::array<QString, 4>{"", "", "", ""}));
            // The choices sit in a single record of four fields, empty at first. Values count as
            // chosen once the record is edited and posted.
            choices.Edit();
            // The first pair names the type, and the braced ones after it follow it.
            for (const auto& [field, value] : {std::pair{"1", 13}, {"2", 13}, {"3", 5}, {"4", 5}})
                choices.FieldByName(field).SetAsInteger(value);
            choices.Post();
            EXPECT_EQ(consolidation.shownChoices(), (std::array<QString, 4>{"13", "13", "5", "5"}));

            // The shown texts go into the run unchanged, in the order of the range list: items 13
            // to 13, employees 5 to 5. That removes the first three entries.
            consolidation.run({consolidation.shownChoices(), Mode::Remove, false, {}});
            EXPECT_EQ(entries(), (QStringList{e4, e5, e6, e7, e8, e9}));
            EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 14) << "the ledger stays on its item";
            EXPECT_EQ(formdata.Table19.RecordCount(), 1) << "the ledger shows the files";
        }
        // Closed again if it was closed before, and left open if someone else had opened it.
        EXPECT_EQ(formdata.Table16.Active(), wasOpen);
    }
}
