#include "fake_tax_tables.h"
#include "payrun/tax_difference_posting.h"
#include "platform/table/errors.h"
#include "posting_fixture.h"
#include "tax_adjustment_fixture.h"

using payrun::postTaxDifferences;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

// Period 1 posted, the company set back on it; paysheets 7 and 8 paid, 9 not, each with a PAYE
// line and a clearance number that the tax differences leave out.
class TaxDifferences : public Posting
{
  protected:
    void SetUp() override
    {
        Posting::SetUp();
        set(fd.Table6, {{"Opdateer", "JA"}});
        period(2, QDate(2025, 2, 1), QDate(2025, 3, 2));
        for (int no : {7, 8})
            paysheet(no, {{"ABeskr1", "PAYE"}, {"Kode11", "4102"}, {"Klaring1", "K1"}, {"Bal9", 40}});
        fd.Table12.SetMasterSource(nullptr);
        fd.Table12.Append();
        fd.Table12.FieldByName("Nommer").SetAsInteger(9);
        fd.Table12.Post();
        fd.Table16.Append();
        fd.Table16.FieldByName("Nommer").SetAsInteger(9);
        fd.Table16.FieldByName("Betaal").SetAsString("Betaal nie");
        fd.Table16.FieldByName("Bedrag1").SetAsFloat(60);
        fd.Table16.Post();
        paysheet::followPaysheet(fd.Table12, fd.Table16, fd.DataSource16);
        MainForm()->SetGebruiker(QStringLiteral("Belasting Klerk"));
    }

    bool run(TestDialogs& dialogs)
    {
        dialogs.expect(Kind::Warning, payrun::TaxDifferenceQuestion, Answer::Yes);
        dialogs.expect(Kind::Warning, payrun::TaxDifferencePeriodQuestion, Answer::Yes);
        return postTaxDifferences(fd, dialogs);
    }
    // Every table but the two the command writes.
    QStringList untouched() const
    {
        QStringList all = everything();
        all.removeIf([](const QString& r) { return r.startsWith("TRSAKSIE.DB") || r.startsWith("SKULD2.DB"); });
        return all;
    }
};

} // namespace

// The PAYE line alone, as the posting gives a deduction line, with the tax-difference mark, the
// current period and its end date, and no clearance number; nothing else changes.
TEST_F(TaxDifferences, EachPaidPayeLineBecomesOneHistoryRowAndOneDebtEntry)
{
    struct Case
    {
        const char* what;
        Values seven;
        QStringList history;
        QStringList ledger;
    };
    const Case cases[] = {
        {"tax owed", {{"Bedrag1", 150}},
         {"7|11|1|2025-01-31|BELASTING |PAYE|1|150|150|0|Belasting Klerk|4102||"},
         {"7|11|2025-01-31|BELASTING |Betaling/Aftrekking|0|150||Belasting Klerk"}},
        {"tax overpaid", {{"Bedrag1", -80}},
         {"7|11|1|2025-01-31|BELASTING |PAYE|1|-80|0|80|Belasting Klerk|4102||"},
         {"7|11|2025-01-31|BELASTING |Betaling/Aftrekking|80|0||Belasting Klerk"}},
        {"no difference", {{"Bedrag1", 0}}, {}, {}},
        {"not paid", {{"Bedrag1", 150}, {"Betaal", "Betaal nie"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* file : {"TRSAKSIE.DB", "SKULD2.DB"}) {
            TTable t;
            t.SetDatabaseName(folder);
            t.SetTableName(QLatin1String(file));
            t.Open();
            t.EmptyTable();
        }
        paysheet(7, {{"Betaal", "Betaal"}});
        paysheet(7, c.seven);
        paysheet(8, {{"Bedrag1", 0}});
        const QStringList before = untouched();
        TestDialogs dialogs;
        EXPECT_TRUE(run(dialogs));
        EXPECT_EQ(dialogs.texts().last(), "Done!");
        EXPECT_EQ(rows("TRSAKSIE.DB", historyFields), c.history);
        EXPECT_EQ(rows("SKULD2.DB", ledgerFields), c.ledger);
        EXPECT_EQ(text(untouched()), text(before));
    }
}

TEST_F(TaxDifferences, NoToEitherQuestionWritesNothing)
{
    paysheet(7, {{"Bedrag1", 150}});
    for (int no = 0; no < 2; ++no) {
        SCOPED_TRACE(no);
        const QStringList before = everything();
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, payrun::TaxDifferenceQuestion, no == 0 ? Answer::No : Answer::Yes);
        if (no == 1)
            dialogs.expect(Kind::Warning, payrun::TaxDifferencePeriodQuestion, Answer::No);
        EXPECT_FALSE(postTaxDifferences(fd, dialogs));
        EXPECT_FALSE(dialogs.texts().contains("Done!"));
        EXPECT_EQ(text(everything()), text(before));
    }
}

// Bedrag1 keeps its value, so a second run posts the same rows again.
TEST_F(TaxDifferences, TwoRunsPostTwice)
{
    paysheet(7, {{"Bedrag1", 150}});
    paysheet(8, {{"Bedrag1", -20}});
    for (int run = 1; run <= 2; ++run) {
        TestDialogs dialogs;
        ASSERT_TRUE(this->run(dialogs));
    }
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Klok", "Debiet", "Krediet"}),
              (QStringList{"7|150|0", "8|0|20", "7|150|0", "8|0|20"}));
    EXPECT_EQ(rows("SKULD2.DB", {"Klok", "Debiet", "Krediet"}),
              (QStringList{"7|0|150", "8|20|0", "7|0|150", "8|20|0"}));
    EXPECT_DOUBLE_EQ(money(7, "Bedrag1"), 150);
}

// The debt entries may be closed, as a posting leaves them: the command writes them all the same
// and leaves them closed; open, they show the new entries.
TEST_F(TaxDifferences, TheDebtEntriesClosedOrOpenBeforehand)
{
    paysheet(7, {{"Bedrag1", 150}});
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open) {
            fd.Table19.SetMasterSource(nullptr); // every entry in view
            fd.Table19.Open();
        } else {
            fd.Table19.Close();
        }
        TestDialogs dialogs;
        ASSERT_TRUE(run(dialogs));
        EXPECT_EQ(fd.Table19.Active(), open);
        if (open) {
            EXPECT_EQ(fd.Table19.RecordCount(), 2);
        }
    }
    EXPECT_EQ(rows("SKULD2.DB", {"Klok", "Krediet"}), (QStringList{"7|150", "7|150"}));
}

// An engine error at the nth history row: neither the rows before it nor their debt entries stay,
// the error is said and the tables show the files again.
TEST_F(TaxDifferences, AFailureAtTheNthRowLeavesHistoryAndLedgerAsBefore)
{
    paysheet(7, {{"Bedrag1", 150}});
    paysheet(8, {{"Bedrag1", -20}});
    {
        TestDialogs dialogs;
        ASSERT_TRUE(run(dialogs)); // rows of an earlier run stay as they are
    }
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        const QStringList before = everything();
        int saves = 0;
        fd.Table21.BeforePost = [&](TDataSet&) {
            if (++saves == nth)
                throw EDatabaseError(QStringLiteral("Disk full"));
        };
        TestDialogs dialogs;
        EXPECT_FALSE(run(dialogs));
        fd.Table21.BeforePost = nullptr;
        EXPECT_EQ(dialogs.texts(Kind::Error), QStringList{"Disk full"});
        EXPECT_FALSE(dialogs.texts().contains("Done!"));
        EXPECT_FALSE(fd.Session1.InTransaction());
        EXPECT_EQ(text(everything()), text(before));
    }
    TestDialogs dialogs;
    EXPECT_TRUE(run(dialogs));
    EXPECT_EQ(rows("TRSAKSIE.DB", {"Klok"}).size(), 4);
}

// The differences posted into period 11 count as PAYE paid (line 11) in a later adjustment over
// the year.
TEST(TaxDifferencesInTheYear, CountAsPayePaidInALaterTaxAdjustment)
{
    TaxAdjustmentPayroll::Rows periods;
    std::map<QString, TaxAdjustmentPayroll::Rows> t;
    t["FIRMA.DB"] = {TaxAdjustmentPayroll::Row{{"BPeriode", 1},
                                               {"EPeriode", 12},
                                               {"Periode", 11},
                                               {"EPerDatum", QDate(2026, 1, 31)},
                                               {"BetaalPeriode", "Maandeliks"},
                                               {"BelastingTabelle", "R.S.A."},
                                               {"Belastingjaar", 2026},
                                               {"BWspan", "A"},
                                               {"EWspan", "Z"},
                                               {"BKlok", 1},
                                               {"EKlok", 99}}};
    for (int p = 1; p <= 12; ++p) {
        const QDate begin(2025 + (p + 1) / 12, (p + 1) % 12 + 1, 1);
        t["PERIODES.DB"] << TaxAdjustmentPayroll::Row{
            {"Periodenr", p}, {"Begindatum", begin}, {"Einddatum", begin.addMonths(1).addDays(-1)}};
    }
    t["AANSTEL.DB"] << TaxAdjustmentPayroll::Row{{"Nommer", 1}, {"LBS", "Geregistreer"}, {"Ouderdom1", 40.0}};
    t["BSTAAT.DB"] << TaxAdjustmentPayroll::Row{{"Nommer", 1},       {"Naam", "Werker 1"},     {"Werkspan", "Boord"},
                                                {"Betaal", "Betaal"}, {"LBS", "Geregistreer"}, {"Hoev1", 1},
                                                {"Tarief1", 10000},   {"Bedrag1", 555}};
    t["Ontslag.db"] << TaxAdjustmentPayroll::Row{{"Nommer", 1}, {"Indiensdatum", QDate(2020, 1, 1)}};
    for (int p = 1; p <= 11; ++p) {
        t["TRSAKSIE.DB"] << TaxAdjustmentPayroll::Row{{"Klok", 1}, {"Rekening", 1}, {"Periode", p}, {"Krediet", 10000}};
        t["TRSAKSIE.DB"] << TaxAdjustmentPayroll::Row{{"Klok", 1}, {"Rekening", 11}, {"Periode", p}, {"Debiet", 1000}};
    }
    TaxAdjustmentPayroll payroll(t);
    catalogue::createTable(payroll.folder, QStringLiteral("SKULD2.DB"));
    payroll.dialogs.expect(Kind::Warning, payrun::TaxDifferenceQuestion, Answer::Yes);
    payroll.dialogs.expect(Kind::Warning, payrun::TaxDifferencePeriodQuestion, Answer::Yes);
    ASSERT_TRUE(postTaxDifferences(payroll.fd, payroll.dialogs));

    payroll.fd.Tablemagt.Edit();
    payroll.fd.Tablemagt.FieldByName("Periode").SetAsInteger(12);
    payroll.fd.Tablemagt.Post();
    FakeTaxTables library;
    library.answer = QByteArray("1234.5678");
    EXPECT_TRUE(payroll.run(payrun::TaxAdjustmentRun::CurrentPeriod, library));
    // The tax of the year less the 11,000 of the periods and the 555 posted as a difference.
    EXPECT_DOUBLE_EQ(payroll.paye()[1], 1234.5678 - 11000 - 555);
}
