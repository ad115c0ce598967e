#include <stdexcept>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "data/formdata.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/period_removal.h"
#include "platform/system/locale_settings.h"
#include "qt_printers.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;

QString iso(const TField& f)
{
    return f.IsNull() ? QString() : f.AsDate().toString(Qt::ISODate);
}

// What each table of a removal holds, one text per row in file order.
struct Kept
{
    QStringList periods;  // Periodenr
    QStringList payments; // "Periode/Klok"
    QStringList sheets;   // "Periode/Nommer"
    QStringList ledger;   // "Verw date"
    QStringList leave;    // EDatum
};

void PrintTo(const Kept& k, std::ostream* os)
{
    *os << "periods " << k.periods.join(',') << "; payments " << k.payments.join(',') << "; sheets "
        << k.sheets.join(',') << "; ledger " << k.ledger.join(',') << "; leave " << k.leave.join(',');
}
bool operator==(const Kept& a, const Kept& b)
{
    return a.periods == b.periods && a.payments == b.payments && a.sheets == b.sheets &&
           a.ledger == b.ledger && a.leave == b.leave;
}

// Three monthly periods, the company on the last; period 2 posted history in every table, and
// rows of its neighbours and hand-typed entries on its end date that must stay.
class PeriodRemovalTest : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        fill();
    }
    // The rows above in the folder, every other row gone; the data module's tables closed.
    void fill()
    {
        formdata.closeAll();
        for (const char* file :
             {"PERIODES.DB", "Trsaksie.DB", "Bstaat1.DB", "SKULD2.DB", "LEAVE.DB", "SKULD1.DB", "BSTAAT.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        const QDate apr30(2026, 4, 30), may31(2026, 5, 31), jun30(2026, 6, 30);
        auto accrual = [](int klok, const QDate& begin, const QDate& end) {
            return Row{{"KlokNr", klok}, {"BDatum", begin}, {"EDatum", end}, {"VerlofRede", "Normale verlof inkrement"}};
        };
        // Employee 10's debt on item 13 (deduction line 3, Bal1): a loan of 500 paid off by the
        // postings of each period.
        auto ledgerRow = [](const char* verw, const QDate& datum, double debit, double credit) {
            return Row{{"Verw", verw}, {"Datum", datum}, {"Klok", 10}, {"Rekening", 13},
                       {"Debiet", debit},  {"Krediet", credit}};
        };
        PayrollBuilder(payroll())
            .table("PERIODES.DB",
                   {{{"Periodenr", 1}, {"Begindatum", QDate(2026, 4, 1)}, {"Einddatum", apr30}},
                    {{"Periodenr", 2}, {"Begindatum", QDate(2026, 5, 1)}, {"Einddatum", may31}},
                    {{"Periodenr", 3}, {"Begindatum", QDate(2026, 6, 1)}, {"Einddatum", jun30}}})
            .table("TRSAKSIE.DB",
                   {{{"Periode", 1}, {"Klok", 10}},
                    {{"Periode", 2}, {"Klok", 10}},
                    {{"Periode", 2}, {"Klok", 11}},
                    {{"Periode", 3}, {"Klok", 10}},
                    {{"Periode", 7}, {"Klok", 10}}},
                   "Trsaksie.DB")
            .table("BSTAAT1.DB",
                   {{{"Periode", 1}, {"Nommer", 10}},
                    {{"Periode", 2}, {"Nommer", 10}},
                    {{"Periode", 2}, {"Nommer", 11}},
                    {{"Periode", 3}, {"Nommer", 10}}},
                   "Bstaat1.DB")
            .table("SKULD2.DB", {ledgerRow("GEGENEREER", apr30, 0, 100), ledgerRow("GEGENEREER", may31, 0, 100),
                                 ledgerRow("Tjek 12", may31, 500, 0), ledgerRow("GEGENEREER", may31, 0, 50),
                                 ledgerRow("GEGENEREER", jun30, 0, 100)})
            .table("SKULD1.DB", {{{"Klok", 10}, {"Rekening", 13}, {"Balans", 150}},
                                 {{"Klok", 11}, {"Rekening", 13}, {"Balans", 75}}})
            .table("BSTAAT.DB", {{{"Nommer", 10}, {"Naam", "A Botha"}, {"Bal1", 20}, {"Bal9", 5}},
                                 {{"Nommer", 11}, {"Naam", "J Smith"}, {"Bal1", 75}, {"Bal9", 0}}})
            .table("LEAVE.DB", {accrual(10, QDate(2026, 4, 1), apr30),
                                accrual(10, QDate(2026, 5, 1), may31),
                                {{"KlokNr", 11}, {"BDatum", may31}, {"EDatum", QDate(2026, 6, 2)}},
                                accrual(11, QDate(2026, 6, 1), jun30),
                                // Sick leave the clerk typed, ending on the period's last day.
                                {{"KlokNr", 10}, {"BDatum", QDate(2026, 5, 30)}, {"EDatum", may31},
                                 {"SV", 2}, {"VerlofRede", "Siek"}}});
    }
    // The run screen has the periods and the company open.
    void openAsTheRunScreen()
    {
        formdata.Tablemagt.Open();
        formdata.Table6.Open();
    }

    QStringList column(const QString& file, const std::function<QString(TTable&)>& text) const
    {
        TTable t;
        open(t, file);
        QStringList rows;
        for (t.First(); !t.Eof(); t.Next())
            rows << text(t);
        return rows;
    }
    Kept kept() const
    {
        auto two = [](const char* a, const char* b) {
            return
                [a, b](TTable& t) { return t.FieldByName(a).AsString() + '/' + t.FieldByName(b).AsString(); };
        };
        return {column("PERIODES.DB", [](TTable& t) { return t.FieldByName("Periodenr").AsString(); }),
                column("Trsaksie.DB", two("Periode", "Klok")), column("Bstaat1.DB", two("Periode", "Nommer")),
                column("SKULD2.DB",
                       [](TTable& t) {
                           return t.FieldByName("Verw").AsString() + ' ' + iso(t.FieldByName("Datum"));
                       }),
                column("LEAVE.DB", [](TTable& t) { return iso(t.FieldByName("EDatum")); })};
    }

    // Employee 10's ledger balance and paysheet balance of item 13; employee 11's paysheet balance.
    QStringList balances() const
    {
        QStringList out;
        TTable b;
        open(b, "SKULD1.DB");
        for (b.First(); !b.Eof(); b.Next())
            out << QStringLiteral("%1 owes %2").arg(b.FieldByName("Klok").AsString(), b.FieldByName("Balans").AsString());
        TTable s;
        open(s, "BSTAAT.DB");
        for (s.First(); !s.Eof(); s.Next())
            out << QStringLiteral("%1 Bal1 %2 Bal9 %3")
                       .arg(s.FieldByName("Nommer").AsString(), s.FieldByName("Bal1").AsString(),
                            s.FieldByName("Bal9").AsString());
        return out;
    }
    const QStringList balancesBefore = {"10 owes 150", "11 owes 75", "10 Bal1 20 Bal9 5", "11 Bal1 75 Bal9 0"};

    const Kept everything = {
        {"1", "2", "3"},
        {"1/10", "2/10", "2/11", "3/10", "7/10"},
        {"1/10", "2/10", "2/11", "3/10"},
        {"GEGENEREER 2026-04-30", "GEGENEREER 2026-05-31", "Tjek 12 2026-05-31", "GEGENEREER 2026-05-31",
         "GEGENEREER 2026-06-30"},
        {"2026-04-30", "2026-05-31", "2026-06-02", "2026-06-30", "2026-05-31"},
    };
};

} // namespace

TEST_F(PeriodRemovalTest, RemovesTheTickedGroupsOfOnePeriod)
{
    const Kept& all = everything;
    const QStringList ledgerWithoutMay = {"GEGENEREER 2026-04-30", "Tjek 12 2026-05-31",
                                          "GEGENEREER 2026-06-30"};
    // The clerk's sick leave of 31 May stays.
    const QStringList leaveWithoutMay = {"2026-04-30", "2026-06-02", "2026-06-30", "2026-05-31"};
    struct Case
    {
        const char* name;
        PeriodRemoval removal; // period, transactions, history, leave
        Kept after;
        QStringList balances;
    };
    // The posting of May paid 150 off: the entries left owe 300, and Bal1 rises by 150 to 170. June's
    // 100: 250 owed, Bal1 120. Employee 11 had no entry and keeps what his rows say.
    const QStringList mayGivenBack = {"10 owes 300", "11 owes 75", "10 Bal1 170 Bal9 5", "11 Bal1 75 Bal9 0"};
    const QStringList juneGivenBack = {"10 owes 250", "11 owes 75", "10 Bal1 120 Bal9 5", "11 Bal1 75 Bal9 0"};
    const Case cases[] = {
        {"history only",
         {2, false, true, false},
         {{"1", "3"}, {"1/10", "3/10", "7/10"}, {"1/10", "3/10"}, all.ledger, all.leave},
         balancesBefore},
        {"transactions only",
         {2, true, false, false},
         {all.periods, all.payments, all.sheets, ledgerWithoutMay, all.leave},
         mayGivenBack},
        {"leave only",
         {2, false, false, true},
         {all.periods, all.payments, all.sheets, all.ledger, leaveWithoutMay},
         balancesBefore},
        {"all",
         {2, true, true, true},
         {{"1", "3"}, {"1/10", "3/10", "7/10"}, {"1/10", "3/10"}, ledgerWithoutMay, leaveWithoutMay},
         mayGivenBack},
        {"the current period keeps its row",
         {3, true, true, true},
         {all.periods,
          {"1/10", "2/10", "2/11", "7/10"},
          {"1/10", "2/10", "2/11"},
          {"GEGENEREER 2026-04-30", "GEGENEREER 2026-05-31", "Tjek 12 2026-05-31", "GEGENEREER 2026-05-31"},
          {"2026-04-30", "2026-05-31", "2026-06-02", "2026-05-31"}},
         juneGivenBack},
        {"a period without its row: only its payments",
         {7, true, true, true},
         {all.periods, {"1/10", "2/10", "2/11", "3/10"}, all.sheets, all.ledger, all.leave},
         balancesBefore},
    };
    const Kept before = kept();
    ASSERT_EQ(before, everything);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        openAsTheRunScreen();
        int total = -1, steps = 0;
        removePeriod(
            formdata, payroll(), c.removal, [&](int n) { total = n; }, [&] { ++steps; });

        EXPECT_EQ(kept(), c.after);
        EXPECT_EQ(balances(), c.balances);
        EXPECT_EQ(steps, total);
        EXPECT_GT(total, 0);
        EXPECT_FALSE(formdata.Session1.InTransaction());
        EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3) << "back on the current period";
        EXPECT_EQ(formdata.Table6.RecordCount(), int(c.after.periods.size())) << "the grid shows the file";
        EXPECT_FALSE(formdata.Table3.Active());
    }
}

TEST_F(PeriodRemovalTest, OpensThePeriodsItNeedsAndClosesThemAgain)
{
    ASSERT_FALSE(formdata.Table6.Active());
    removePeriod(formdata, payroll(), {2, true, true, true});
    EXPECT_EQ(kept().periods, (QStringList{"1", "3"}));
    EXPECT_EQ(kept().sheets, (QStringList{"1/10", "3/10"}));
    EXPECT_FALSE(formdata.Table6.Active());
    EXPECT_FALSE(formdata.Tablemagt.Active());
}

TEST_F(PeriodRemovalTest, AFailureOnTheWayLeavesEveryTableAsItWas)
{
    struct Case
    {
        const char* name;
        TTable& failing;
        int failAt; // the delete that fails, from 1
    };
    const Case cases[] = {
        {"the second paysheet history row", formdata.Table3, 2},
        {"the period's row", formdata.Table6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill();
        openAsTheRunScreen();
        int deletes = 0;
        c.failing.BeforeDelete = [&](TDataSet&) {
            if (++deletes == c.failAt)
                throw std::runtime_error("disk full");
        };
        try {
            removePeriod(formdata, payroll(), {2, true, true, true});
            ADD_FAILURE() << "no failure reached the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "disk full");
        }
        c.failing.BeforeDelete = nullptr;

        EXPECT_EQ(kept(), everything);
        EXPECT_FALSE(formdata.Session1.InTransaction());
        EXPECT_EQ(formdata.Table6.RecordCount(), 3);
        EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
        // Nothing is left half done: the same removal goes through afterwards.
        removePeriod(formdata, payroll(), {2, true, true, true});
        EXPECT_EQ(kept().periods, (QStringList{"1", "3"}));
        EXPECT_EQ(kept().payments, (QStringList{"1/10", "3/10", "7/10"}));
    }
}

// A file that refuses every change of a row, as a full disk or a lost share would: SQL run on the
// table file itself, under the engine.
class RefusingFile
{
  public:
    explicit RefusingFile(const QString& path) : path(path)
    {
        exec("CREATE TRIGGER refuse_delete BEFORE DELETE ON t BEGIN SELECT RAISE(ABORT, 'disk full'); END;"
             "CREATE TRIGGER refuse_update BEFORE UPDATE ON t BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    }
    ~RefusingFile() { exec("DROP TRIGGER refuse_delete; DROP TRIGGER refuse_update;"); }
    RefusingFile(const RefusingFile&) = delete;
    RefusingFile& operator=(const RefusingFile&) = delete;

  private:
    void exec(const char* sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    QString path;
};

// Every file the removal writes refuses in turn: the payment history, the paysheet history, the
// periods, the debt entries, the balance rows, the paysheets and the leave. Each time nothing at
// all is removed or changed, and the same removal goes through once the file takes changes again.
TEST_F(PeriodRemovalTest, EachFileRefusingLeavesEveryFileAsItWas)
{
    for (const char* file :
         {"Trsaksie.DB", "Bstaat1.DB", "PERIODES.DB", "SKULD2.DB", "SKULD1.DB", "BSTAAT.DB", "LEAVE.DB"}) {
        SCOPED_TRACE(file);
        fill();
        openAsTheRunScreen();
        TTable t;
        open(t, file);
        const QString path = t.FilePath();
        t.Close();
        {
            const RefusingFile refusing(path);
            EXPECT_ANY_THROW(removePeriod(formdata, payroll(), {2, true, true, true}));
            EXPECT_EQ(kept(), everything);
            EXPECT_EQ(balances(), balancesBefore);
            EXPECT_FALSE(formdata.Session1.InTransaction());
            EXPECT_EQ(formdata.Table6.RecordCount(), 3);
            EXPECT_EQ(formdata.Table6.FieldByName("Periodenr").AsInteger(), 3);
        }
        removePeriod(formdata, payroll(), {2, true, true, true});
        EXPECT_EQ(kept().periods, (QStringList{"1", "3"}));
        EXPECT_EQ(balances().first(), "10 owes 300");
    }
}

TEST_F(PeriodRemovalTest, ThePeriodListShowsEachPeriodWithItsDates)
{
    sys::setShortDateFormat("dd/MM/yyyy");
    const QStringList lines = periodLines(payroll());
    EXPECT_EQ(lines, (QStringList{"1 - 01/04/2026 tot 30/04/2026", "2 - 01/05/2026 tot 31/05/2026",
                                  "3 - 01/06/2026 tot 30/06/2026"}));
    const std::pair<QString, int> cases[] = {
        {lines.last(), 3}, {"12 - 01/04/2026 tot 30/04/2026", 12}, {"", 0}, {"x - 01/04/2026", 0}, {"12", 0},
    };
    for (const auto& [line, period] : cases)
        EXPECT_EQ(periodOfLine(line), period) << line;
}
