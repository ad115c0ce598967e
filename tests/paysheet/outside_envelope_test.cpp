#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/annual_bonus.h"
#include "paysheet/contributions.h"
#include "paysheet/outside_batch.h"
#include "paysheet/paysheet_rules.h"
#include "platform/system/clock.h"
#include "platform/table/errors.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;

// Pay items 1..20 and a paysheet over the payroll "Plaas", the data module with its rules, the
// user ANNA, today 15 June 2026.
class OutsideEnvelope : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        MainForm()->SetGebruiker(QStringLiteral("ANNA"));
        {
            TTable t;
            open(t, "REKENING.DB");
            t.EmptyTable();
        }
        QList<Row> items;
        for (int no = 1; no <= 20; ++no)
            items << Row{{"No", no}, {"Beskrywing", QStringLiteral("Item %1").arg(no)}, {"Natura", 1}};
        PayrollBuilder(payroll()).table("REKENING.DB", items);
    }
    void paysheets(const QList<Row>& rows) { PayrollBuilder(payroll()).table("BSTAAT.DB", rows); }
    static Row sheet(int number, const QString& name, const QVariantMap& more = {})
    {
        Row r{{"Nommer", number}, {"Naam", name}, {"Betaal", "Betaal"}};
        r.insert(more);
        return r;
    }
    // One text per row of a table in file order: the fields' texts joined by blanks.
    QStringList rows(const QString& file, const QStringList& fields) const
    {
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList values;
            for (const QString& f : fields)
                values << t.FieldByName(f).AsString();
            out << values.join(' ');
        }
        return out;
    }
    QStringList ledger() const
    {
        return rows("SKULD2.DB", {"Rekening", "Klok", "Datum", "Verw", "Besonderhede", "Debiet", "Krediet", "Balans",
                                  "Bygewerk"});
    }
    QStringList batchLines() const { return rows("BuiteBondel.DB", {"RekeningNo", "Nommer", "Debiet", "Krediet"}); }
    QStringList balances(const char* field) const { return rows("BSTAAT.DB", {"Nommer", field}); }

    sys::FixedClock clock{QDate(2026, 6, 15)};
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The filter panel

TEST(OutsideFilterText, TheTickedCriteriaJoinedInThePanelsOrder)
{
    const auto with = [](auto set) {
        OutsideFilter f;
        f.workGroupValue = "O'Brien";
        f.payGroupText = " 3 ";
        f.sexValue = "Vroulik";
        f.jobTitleValue = "Trekker";
        f.paidValue = "Betaal";
        set(f);
        return f;
    };
    const struct
    {
        const char* name;
        OutsideFilter filter;
        QString expected;
    } cases[] = {
        {"work group and paid", with([](OutsideFilter& f) { f.workGroup = f.paid = true; }),
         "(Werkspan = 'O''Brien')AND(Betaal = 'Betaal')"},
        {"work group", with([](OutsideFilter& f) { f.workGroup = true; }), "(Werkspan = 'O''Brien')"},
        {"pay group", with([](OutsideFilter& f) { f.payGroup = true; }), "(BetaalGrp = 3)"},
        {"sex", with([](OutsideFilter& f) { f.sex = true; }), "(Geslag = 'Vroulik')"},
        {"job title", with([](OutsideFilter& f) { f.jobTitle = true; }), "(Posnaam = 'Trekker')"},
        {"paid", with([](OutsideFilter& f) { f.paid = true; }), "(Betaal = 'Betaal')"},
        {"all five",
         with([](OutsideFilter& f) { f.workGroup = f.payGroup = f.sex = f.jobTitle = f.paid = true; }),
         "(Werkspan = 'O''Brien')AND(BetaalGrp = 3)AND(Geslag = 'Vroulik')AND(Posnaam = 'Trekker')AND"
         "(Betaal = 'Betaal')"},
        {"none", with([](OutsideFilter&) {}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outsideFilterText(c.filter), c.expected);
    }
}

TEST(OutsideFilterText, APayGroupThatIsNoWholeNumberIsRefused)
{
    for (const char* text : {"12a", "", "1.5"}) {
        SCOPED_TRACE(text);
        OutsideFilter f;
        f.payGroup = true;
        f.payGroupText = QString::fromLatin1(text);
        try {
            outsideFilterText(f);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }
}

TEST_F(OutsideEnvelope, ThePanelFiltersThePaysheetAndARefusedPayGroupLeavesItAsItWas)
{
    paysheets({sheet(1, "A", {{"Werkspan", "O'Brien"}}), sheet(2, "B", {{"Werkspan", "O'Brien"}, {"Betaal", "Betaal nie"}}),
               sheet(3, "C", {{"Werkspan", "Bou"}})});
    OutsideBatch batch(formdata);
    OutsideFilter f;
    f.workGroup = f.paid = true;
    f.workGroupValue = "O'Brien";
    f.paidValue = "Betaal";
    batch.applyFilter(f);
    EXPECT_EQ(formdata.Table16.RecordCount(), 1);
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 1);
    f.payGroup = true;
    f.payGroupText = "12a";
    EXPECT_THROW(batch.applyFilter(f), EDatabaseError);
    EXPECT_EQ(formdata.Table16.Filter(), "(Werkspan = 'O''Brien')AND(Betaal = 'Betaal')");
    EXPECT_EQ(formdata.Table16.RecordCount(), 1);
    batch.applyFilter(OutsideFilter{});
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_EQ(formdata.Table16.RecordCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// The batch

TEST_F(OutsideEnvelope, TheFormsTablesAreSetUpAndPutBack)
{
    paysheets({sheet(4, "Botha J")});
    PayrollBuilder(payroll()).table("BuiteBondel.DB", {{{"RekeningNo", 13}, {"Nommer", 4}}, {{"RekeningNo", 14}, {"Nommer", 9}}});
    {
        OutsideBatch batch(formdata);
        EXPECT_EQ(formdata.Table1.RecordCount(), 10);
        EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 11);
        EXPECT_TRUE(batch.lines().IsEmpty());
        ASSERT_TRUE(formdata.Table1.Locate("No", {13}));
        ASSERT_EQ(batch.lines().RecordCount(), 1);
        EXPECT_EQ(batch.lines().FieldByName("Naam").AsString(), "Botha J");
        formdata.Table1.Locate("No", {14});
        EXPECT_EQ(batch.lines().FieldByName("Naam").AsString(), "") << "employee 9 has no paysheet";
        // A new line is dated today and takes the item; one without an employee is not kept.
        batch.lines().Append();
        EXPECT_EQ(batch.lines().FieldByName("Datum").AsDate(), QDate(2026, 6, 15));
        batch.lines().FieldByName("Nommer").SetAsInteger(4);
        batch.lines().Post();
        batch.lines().Append();
        EXPECT_THROW(batch.lines().Post(), EAbort);
        EXPECT_FALSE(batch.lines().Editing());
        formdata.Table16.SetIndexName("Alfabeties");
        formdata.Table16.SetFilter("(Nommer = 4)");
        formdata.Table16.SetFiltered(true);
    }
    EXPECT_EQ(formdata.Table1.RecordCount(), 20);
    EXPECT_EQ(formdata.Table16.IndexName(), "Numeries");
    EXPECT_FALSE(formdata.Table16.Filtered());
    EXPECT_EQ(formdata.Table16.Filter(), "");
    EXPECT_EQ(batchLines(), (QStringList{"13 4  ", "14 9  ", "14 4  "}));
}

TEST_F(OutsideEnvelope, AddingNamesWithAndWithoutBalances)
{
    paysheets({sheet(5, "A", {{"Bal1", 350}}), sheet(6, "B", {{"Bal1", -40}}), sheet(7, "C", {{"Bal1", 0}}),
               sheet(8, "D", {{"Bal1", 99}, {"Betaal", "Betaal nie"}})});
    OutsideBatch batch(formdata);
    formdata.Table1.Locate("No", {13});
    OutsideFilter f;
    f.paid = true;
    f.paidValue = "Betaal";
    batch.applyFilter(f);
    int steps = 0, shown = -1;
    BatchProgress progress{[&](int max) { shown = max; }, [&] { ++steps; }, {}};
    dialogs.expect(Dialogs::Kind::Confirmation, "Add names to current account with balances ?", Dialogs::Answer::Yes);
    batch.addNames(dialogs, true, progress);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(batchLines(), (QStringList{"13 5  350", "13 6 40 ", "13 7 0 "}));
    dialogs.expect(Dialogs::Kind::Confirmation, "Add names to current account ?", Dialogs::Answer::Yes);
    batch.addNames(dialogs, false);
    EXPECT_EQ(batchLines().mid(3), (QStringList{"13 5  ", "13 6  ", "13 7  "}));
    EXPECT_EQ(rows("BuiteBondel.DB", {"Datum"}).first(), "2026/06/15");
    dialogs.expect(Dialogs::Kind::Confirmation, "Add names to current account ?", Dialogs::Answer::No);
    batch.addNames(dialogs, false);
    EXPECT_EQ(batchLines().size(), 6);
    dialogs.expect(Dialogs::Kind::Confirmation, "Remove all entries from current account ?", Dialogs::Answer::Yes);
    batch.wipe(dialogs);
    EXPECT_TRUE(batchLines().isEmpty());
}

TEST_F(OutsideEnvelope, PostingWritesTheLedgerAndTheBalancesAndEmptiesTheBatch)
{
    paysheets({sheet(5, "A", {{"Bal1", 350}, {"Bal9", 10}}), sheet(6, "B", {{"Bal1", 100}})});
    PayrollBuilder(payroll()).table(
        "BuiteBondel.DB",
        {{{"RekeningNo", 13}, {"Nommer", 5}, {"Krediet", 350}, {"Datum", QDate(2026, 6, 3)}, {"Verw", "K1"},
          {"Beskrywing", "Kontant"}},
         {{"RekeningNo", 13}, {"Nommer", 6}, {"Debiet", 0}, {"Krediet", 0}, {"Datum", QDate(2026, 6, 3)}},
         {{"RekeningNo", 13}, {"Nommer", 9}, {"Debiet", 75}, {"Datum", QDate(2026, 6, 4)}, {"Verw", "W"},
          {"Beskrywing", "Winkel"}},
         {{"RekeningNo", 13}, {"Nommer", 6}, {"Debiet", 20}, {"Krediet", 5}, {"Datum", QDate(2026, 6, 5)}},
         {{"RekeningNo", 11}, {"Nommer", 5}, {"Debiet", 30}, {"Datum", QDate(2026, 6, 5)}}});
    OutsideBatch batch(formdata);
    formdata.Table1.Locate("No", {13});
    // The panel's filter hides employee 6, whose balance is changed all the same.
    OutsideFilter f;
    f.workGroup = true;
    f.workGroupValue = "none";
    batch.applyFilter(f);
    dialogs.expect(Dialogs::Kind::Confirmation, "Post entries to current account ?", Dialogs::Answer::Yes);
    batch.post(dialogs);
    // The 0/0 line wrote nothing; employee 9 has no paysheet and gets only the entry.
    EXPECT_EQ(ledger(), (QStringList{"13 5 2026/06/03 K1 Kontant  350  ANNA", "13 9 2026/06/04 W Winkel 75   ANNA",
                                     "13 6 2026/06/05   20 5  ANNA"}));
    EXPECT_EQ(balances("Bal1"), (QStringList{"5 0", "6 115"}));
    EXPECT_EQ(balances("Bal9"), (QStringList{"5 10", "6 0"}));
    EXPECT_EQ(batchLines(), (QStringList{"11 5 30 "}));
    EXPECT_TRUE(formdata.Table16.Filtered());
    EXPECT_EQ(formdata.Table16.RecordCount(), 0);
}

TEST_F(OutsideEnvelope, AFailingLineStaysInTheBatchWithoutItsLedgerEntry)
{
    paysheets({sheet(5, "A", {{"Bal1", 100}}), sheet(6, "B", {{"Bal1", 100}}), sheet(7, "C", {{"Bal1", 100}})});
    PayrollBuilder(payroll()).table("BuiteBondel.DB", {{{"RekeningNo", 13}, {"Nommer", 5}, {"Krediet", 10}},
                                                       {{"RekeningNo", 13}, {"Nommer", 6}, {"Krediet", 20}},
                                                       {{"RekeningNo", 13}, {"Nommer", 7}, {"Krediet", 30}}});
    OutsideBatch batch(formdata);
    formdata.Table1.Locate("No", {13});
    // The second line's paysheet refuses the change after its ledger entry was appended.
    const auto rules = formdata.Table16.BeforePost;
    formdata.Table16.BeforePost = [rules](TDataSet& t) {
        if (t.FieldByName("Nommer").AsInteger() == 6)
            throw EDatabaseError("Refused");
        if (rules)
            rules(t);
    };
    dialogs.expect(Dialogs::Kind::Confirmation, "Post entries to current account ?", Dialogs::Answer::Yes);
    EXPECT_THROW(batch.post(dialogs), EDatabaseError);
    formdata.Table16.BeforePost = rules;
    EXPECT_EQ(rows("SKULD2.DB", {"Klok", "Krediet"}), (QStringList{"5 10"}));
    EXPECT_EQ(batchLines(), (QStringList{"13 6  20", "13 7  30"}));
    EXPECT_EQ(balances("Bal1"), (QStringList{"5 90", "6 100", "7 100"}));
    EXPECT_EQ(batch.lines().RecordCount(), 2) << "the form shows what the files hold";
    // Posting again picks up where it stopped, each line once.
    dialogs.expect(Dialogs::Kind::Confirmation, "Post entries to current account ?", Dialogs::Answer::Yes);
    batch.post(dialogs);
    EXPECT_EQ(rows("SKULD2.DB", {"Klok", "Krediet"}), (QStringList{"5 10", "6 20", "7 30"}));
    EXPECT_EQ(balances("Bal1"), (QStringList{"5 90", "6 80", "7 70"}));
    EXPECT_TRUE(batchLines().isEmpty());
}

TEST_F(OutsideEnvelope, DoneAsksWhileLinesAreLeftAndEndsOnTheLastItem)
{
    PayrollBuilder(payroll()).table("BuiteBondel.DB", {{{"RekeningNo", 15}, {"Nommer", 5}, {"Debiet", 10}}});
    OutsideBatch batch(formdata);
    const QString leave = "There are still entries under an account - Leave ?";
    dialogs.expect(Dialogs::Kind::Warning, leave, Dialogs::Answer::No);
    EXPECT_FALSE(batch.mayClose(dialogs));
    EXPECT_EQ(formdata.Table1.FieldByName("No").AsInteger(), 20);
    dialogs.expect(Dialogs::Kind::Warning, leave, Dialogs::Answer::Yes);
    EXPECT_TRUE(batch.mayClose(dialogs));
    MainForm()->Eng = false;
    dialogs.expect(Dialogs::Kind::Warning, "Daar bestaan nog inskrywings onder 'n rekening - Verlaat ?",
                   Dialogs::Answer::Yes);
    EXPECT_TRUE(batch.mayClose(dialogs));
    formdata.Table1.Locate("No", {15});
    dialogs.expect(Dialogs::Kind::Confirmation, "Remove all entries", Dialogs::Answer::Yes);
    batch.wipe(dialogs);
    EXPECT_TRUE(batch.mayClose(dialogs)) << "nothing left: no question";
}

// ---------------------------------------------------------------------------------------------
// The annual bonus

namespace {

class AnnualBonus : public OutsideEnvelope
{
  protected:
    void SetUp() override
    {
        OutsideEnvelope::SetUp();
        QList<Row> periods;
        for (int p = 1; p <= 12; ++p)
            periods << Row{{"Periodenr", p}, {"Begindatum", QDate(2025, p, 1)}, {"Einddatum", QDate(2025, p, 1).addMonths(1).addDays(-1)}};
        PayrollBuilder(payroll())
            .table("PERIODES.DB", periods)
            .table("WSPAN.DB", {{{"Werkspan", "A"}}, {{"Werkspan", "B"}}})
            .table("TRSAKSIE.DB", {history(1, 1, 1, 21), history(1, 1, 2, 22), history(1, 1, 3, 20),
                                   history(1, 1, 13, 50), history(1, 2, 1, 5), history(2, 1, 1, 7),
                                   history(1, 3, 4, 8)});
        fillSheets();
    }
    // Line 4 at 2 x 10 on every row, line 1 at 9 on the first.
    void fillSheets()
    {
        formdata.Table16.Close();
        {
            TTable t;
            open(t, "BSTAAT.DB");
            t.EmptyTable();
        }
        paysheets({sheet(1, "Een", {{"Werkspan", "A"}, {"Hoev4", 2}, {"Tarief4", 10}, {"Hoev1", 9}}),
                   sheet(2, "Twee", {{"Werkspan", "A"}, {"Hoev4", 2}, {"Tarief4", 10}}),
                   sheet(3, "Drie", {{"Werkspan", "B"}, {"Hoev4", 2}, {"Tarief4", 10}, {"Betaal", "Betaal nie"}}),
                   sheet(4, "Vier", {{"Werkspan", "B"}, {"Hoev4", 2}, {"Tarief4", 10}})});
        formdata.Table16.Open();
    }
    static Row history(int item, int employee, int period, double quantity)
    {
        return Row{{"Rekening", item}, {"Klok", employee}, {"Periode", period}, {"Hoev", quantity}};
    }
    BonusChoice choice(int source, int target, const QString& tariff) const
    {
        BonusChoice c;
        c.sourceItem = source;
        c.targetItem = target;
        c.firstEmployee = 1;
        c.lastEmployee = 4;
        c.firstGroup = "A";
        c.lastGroup = "B";
        c.firstPeriod = 1;
        c.lastPeriod = 12;
        c.tariff = tariff;
        return c;
    }
    QStringList line(int k) const
    {
        return rows("BSTAAT.DB", {"Nommer", QStringLiteral("Hoev%1").arg(k), QStringLiteral("Tarief%1").arg(k)});
    }
    // Bedr k is worked out by the paysheet as it is read.
    QStringList amounts(int k)
    {
        QStringList out;
        TTable& t = formdata.Table16;
        t.Refresh();
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("Nommer").AsString() + " " + t.FieldByName(QStringLiteral("Hoev%1").arg(k)).AsString() +
                       " " + t.FieldByName(QStringLiteral("Tarief%1").arg(k)).AsString() + " " +
                       QString::number(t.FieldByName(QStringLiteral("Bedr%1").arg(k)).AsFloat(), 'f', 2);
        return out;
    }
};

} // namespace

TEST_F(AnnualBonus, TheListsOfTheDialog)
{
    const BonusLists lists = bonusLists(payroll());
    EXPECT_EQ(lists.items.size(), 10);
    EXPECT_EQ(lists.items.first(), "1 - Item 1");
    EXPECT_EQ(lists.employees, (QStringList{"1 - Een", "2 - Twee", "3 - Drie", "4 - Vier"}));
    EXPECT_EQ(lists.groups, (QStringList{"A", "B"}));
    EXPECT_EQ(lists.periods.first(), "1 - 2025/01/01 tot 2025/01/31");
    EXPECT_EQ(entryNumber("12 - 2025/12/01 tot 2025/12/31"), 12);
    EXPECT_EQ(entryNumber("3 - Drie-Een"), 3);
}

TEST_F(AnnualBonus, TheHistoryTotalBecomesTheLinesQuantity)
{
    const auto with = [this](int source, int target, const QString& tariff, auto change) {
        BonusChoice c = choice(source, target, tariff);
        change(c);
        return c;
    };
    const auto same = [](BonusChoice&) {};
    const struct
    {
        const char* name;
        BonusChoice c;
        int line;
        QStringList expected;
    } cases[] = {
        // Employee 3 is not paid; employee 4 has no history on item 1.
        {"item 1 into item 4 at 150", with(1, 4, "150", same), 4,
         {"1 63 150 9450.00", "2 5 150 750.00", "3 2 10 20.00", "4 0 150 0.00"}},
        {"the same item as source and target", with(1, 1, "2", same), 1,
         {"1 63 2 126.00", "2 5 2 10.00", "3   0.00", "4 0 2 0.00"}},
        {"an empty tariff clears it", with(1, 4, "", same), 4,
         {"1 63  0.00", "2 5  0.00", "3 2 10 20.00", "4 0  0.00"}},
        {"employees 2 to 4 in group B only",
         with(1, 4, "1", [](BonusChoice& c) {
             c.firstEmployee = 2;
             c.firstGroup = "B";
         }),
         4, {"1 2 10 20.00", "2 2 10 20.00", "3 2 10 20.00", "4 0 1 0.00"}},
        {"periods 2 to 3", with(1, 4, "1", [](BonusChoice& c) { c.firstPeriod = 2; c.lastPeriod = 3; }), 4,
         {"1 42 1 42.00", "2 0 1 0.00", "3 2 10 20.00", "4 0 1 0.00"}},
        {"an end before the start selects nothing",
         with(1, 4, "1", [](BonusChoice& c) {
             c.firstEmployee = 4;
             c.lastEmployee = 1;
         }),
         4, {"1 2 10 20.00", "2 2 10 20.00", "3 2 10 20.00", "4 2 10 20.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        computeAnnualBonus(formdata, c.c);
        EXPECT_EQ(amounts(c.line), c.expected);
        fillSheets();
    }
}

TEST_F(AnnualBonus, ATariffThatDoesNotConvertStopsWithEveryRowUnchanged)
{
    const QStringList before = line(4);
    try {
        computeAnnualBonus(formdata, choice(1, 4, "abc"));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(line(4), before);
}

// ---------------------------------------------------------------------------------------------
// The contributions report

TEST_F(OutsideEnvelope, TheContributionsReport)
{
    TTable company;
    open(company, "FIRMA.DB");
    company.Edit();
    company.FieldByName("FirmaNaam").SetAsString("Plaas Boerdery");
    company.FieldByName("BWspan").SetAsString("A");
    company.FieldByName("EWspan").SetAsString("Z");
    company.FieldByName("BKlok").SetAsInteger(1);
    company.FieldByName("EKlok").SetAsInteger(100);
    company.Post();
    company.Close();
    PayrollBuilder(payroll()).table("AANSTEL.DB", {{{"Nommer", 1}, {"Van & voorletters", "Botha J"}, {"ID nommer", "8001015009087"}},
                                                   {{"Nommer", 2}, {"Van & voorletters", "Nel K"}},
                                                   {{"Nommer", 3}, {"Van & voorletters", "Smit P"}},
                                                   {{"Nommer", 4}, {"Van & voorletters", "Dube M"}}});
    paysheets({sheet(1, "Botha J", {{"Werkspan", "B"}, {"Bedrag4", 150}, {"Bedrag3", 100}}),
               sheet(2, "Nel K", {{"Werkspan", "B"}, {"Bedrag4", 0.004}, {"Bedrag3", 0}}),
               sheet(3, "Smit P", {{"Werkspan", "B"}, {"Bedrag4", 80}, {"Bedrag3", 20}, {"Betaal", "Betaal nie"}}),
               sheet(4, "Dube M", {{"Werkspan", "B"}, {"Bedrag4", 12.5}, {"Bedrag3", 0}})});
    const Contribution pension{"Pensioen", 14, 13};
    const rpt::Document doc = contributionsReport(formdata, pension);
    const QStringList texts = doc.texts(0);
    for (const char* t : {"EMPLOYER AND EMPLOYEE CONTRIBUTIONS", "Plaas Boerdery", "Period: 2026/06/01 to 2026/06/30",
                          "Number, Name", "ID Number", "Pensioen", "Employer", "Employee"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(t))) << t;
    QStringList printed;
    for (const rpt::DataRow& r : doc.dataRows)
        printed << r.cells.join('|');
    EXPECT_EQ(printed, (QStringList{"1|Botha J|8001015009087|R 150|R 100", "4|Dube M||R 12.5|R 0"}));
    const int total = int(texts.indexOf(" TOTAL "));
    ASSERT_GE(total, 0);
    EXPECT_EQ(texts.mid(total, 7), (QStringList{" TOTAL ", "R 162.5", "R 100", " TOTAL AMOUNT PAYABLE", "R 262.5",
                                                "NUMBER OF CONTRIBUTORS", "2"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 1) << "the paysheet stays where it was";
}

TEST_F(OutsideEnvelope, OneRowsSharesMakeThePayableTotal)
{
    TTable company;
    open(company, "FIRMA.DB");
    company.Edit();
    company.FieldByName("EWspan").SetAsString("Z");
    company.FieldByName("EKlok").SetAsInteger(100);
    company.Post();
    company.Close();
    paysheets({sheet(1, "Botha J", {{"Werkspan", "B"}, {"Bedrag4", 150}, {"Bedrag3", 100}})});
    const rpt::Document doc = contributionsReport(formdata, Contribution{"Pensioen", 14, 13});
    const QStringList texts = doc.texts(0);
    EXPECT_EQ(texts.mid(int(texts.indexOf(" TOTAL AMOUNT PAYABLE")), 2), (QStringList{" TOTAL AMOUNT PAYABLE", "R 250"}));
    EXPECT_EQ(itemAmount(formdata.Table16, 14), 150);
    EXPECT_EQ(itemAmount(formdata.Table16, 21), 0);
}

TEST_F(OutsideEnvelope, ALinePostedMeanwhileOnAnotherComputerIsNotPostedAgain)
{
    paysheets({sheet(5, "A", {{"Bal1", 100}}), sheet(6, "B", {{"Bal1", 100}})});
    PayrollBuilder(payroll()).table("BuiteBondel.DB", {{{"RekeningNo", 13}, {"Nommer", 5}, {"Krediet", 10}},
                                                       {{"RekeningNo", 13}, {"Nommer", 6}, {"Krediet", 20}}});
    OutsideBatch batch(formdata);
    formdata.Table1.Locate("No", {13});
    ASSERT_EQ(batch.lines().RecordCount(), 2);
    {
        // The other computer posted employee 5's line: its entry and balance written, the line gone.
        TTable other;
        open(other, "BuiteBondel.DB");
        ASSERT_TRUE(other.Locate("Nommer", {5}));
        other.Delete();
    }
    dialogs.expect(Dialogs::Kind::Confirmation, "Post entries to current account ?", Dialogs::Answer::Yes);
    batch.post(dialogs);
    EXPECT_EQ(rows("SKULD2.DB", {"Klok", "Krediet"}), (QStringList{"6 20"}));
    EXPECT_EQ(balances("Bal1"), (QStringList{"5 100", "6 80"}));
    EXPECT_TRUE(batchLines().isEmpty());
}
