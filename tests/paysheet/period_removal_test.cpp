#include <stdexcept>

#include <gtest/gtest.h>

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
        for (const char* file : {"PERIODES.DB", "Trsaksie.DB", "Bstaat1.DB", "SKULD2.DB", "LEAVE.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
        setCompany(QDate(2026, 6, 1), QDate(2026, 6, 30), 3);
        const QDate apr30(2026, 4, 30), may31(2026, 5, 31), jun30(2026, 6, 30);
        auto ledgerRow = [](const char* verw, const QDate& datum) {
            return Row{{"Verw", verw}, {"Datum", datum}};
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
            .table("SKULD2.DB", {ledgerRow("GEGENEREER", apr30), ledgerRow("GEGENEREER", may31),
                                 ledgerRow("Tjek 12", may31), ledgerRow("GEGENEREER", may31),
                                 ledgerRow("GEGENEREER", jun30)})
            .table("LEAVE.DB", {{{"KlokNr", 10}, {"BDatum", QDate(2026, 4, 20)}, {"EDatum", apr30}},
                                {{"KlokNr", 10}, {"BDatum", QDate(2026, 5, 20)}, {"EDatum", may31}},
                                {{"KlokNr", 11}, {"BDatum", may31}, {"EDatum", QDate(2026, 6, 2)}},
                                {{"KlokNr", 11}, {"BDatum", QDate(2026, 6, 20)}, {"EDatum", jun30}}});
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

    const Kept everything = {
        {"1", "2", "3"},
        {"1/10", "2/10", "2/11", "3/10", "7/10"},
        {"1/10", "2/10", "2/11", "3/10"},
        {"GEGENEREER 2026-04-30", "GEGENEREER 2026-05-31", "Tjek 12 2026-05-31", "GEGENEREER 2026-05-31",
         "GEGENEREER 2026-06-30"},
        {"2026-04-30", "2026-05-31", "2026-06-02", "2026-06-30"},
    };
};

} // namespace

TEST_F(PeriodRemovalTest, RemovesTheTickedGroupsOfOnePeriod)
{
    const Kept& all = everything;
    const QStringList ledgerWithoutMay = {"GEGENEREER 2026-04-30", "Tjek 12 2026-05-31",
                                          "GEGENEREER 2026-06-30"};
    const QStringList leaveWithoutMay = {"2026-04-30", "2026-06-02", "2026-06-30"};
    struct Case
    {
        const char* name;
        PeriodRemoval removal; // period, transactions, history, leave
        Kept after;
    };
    const Case cases[] = {
        {"history only",
         {2, false, true, false},
         {{"1", "3"}, {"1/10", "3/10", "7/10"}, {"1/10", "3/10"}, all.ledger, all.leave}},
        {"transactions only",
         {2, true, false, false},
         {all.periods, all.payments, all.sheets, ledgerWithoutMay, all.leave}},
        {"leave only",
         {2, false, false, true},
         {all.periods, all.payments, all.sheets, all.ledger, leaveWithoutMay}},
        {"all",
         {2, true, true, true},
         {{"1", "3"}, {"1/10", "3/10", "7/10"}, {"1/10", "3/10"}, ledgerWithoutMay, leaveWithoutMay}},
        {"the current period keeps its row",
         {3, true, true, true},
         {all.periods,
          {"1/10", "2/10", "2/11", "7/10"},
          {"1/10", "2/10", "2/11"},
          {"GEGENEREER 2026-04-30", "GEGENEREER 2026-05-31", "Tjek 12 2026-05-31", "GEGENEREER 2026-05-31"},
          {"2026-04-30", "2026-05-31", "2026-06-02"}}},
        {"a period without its row: only its payments",
         {7, true, true, true},
         {all.periods, {"1/10", "2/10", "2/11", "3/10"}, all.sheets, all.ledger, all.leave}},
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
