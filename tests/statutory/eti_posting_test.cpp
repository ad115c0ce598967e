/*
 * Checks which rows the ETI posting appends to the payment history and with what amounts. The
 * fixture builds a payroll of three employees, prepares the month rows and remembers how long the
 * history was; a test then sets calculated figures, posts, and compares the rows added after that
 * mark. The amount booked for a month is the calculated ETI in cents less what the history already
 * holds, so the order of preparing, calculating and posting decides the outcome. Further tests
 * cover the selection limits, an error halfway, the separate posting of a single month and the
 * reading of typed numbers.
 */
#include <cmath>
#include <stdexcept>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "crash_vfs.h"
#include "eti_fixture.h"
#include "platform/system/clock.h"
#include "statutory/eti_calculation.h"
#include "statutory/eti_posting.h"

namespace {

using namespace statutory::eti;

const QDate Today(2025, 6, 12);

// Builds an ETI row on account 24. An amount of 0 leaves its field out altogether, so eti(1, 2, 0,
// 250) is a row with a credit and an empty debit.
PayrollBuilder::Row eti(int no, int period, double debit, double credit = 0)
{
    PayrollBuilder::Row r{{"Klok", no}, {"Periode", period}, {"Rekening", 24}, {"Kode", "4118"}};
    if (debit)
        r.insert("Debiet", debit);
    if (credit)
        r.insert("Krediet", credit);
    return r;
}

PayrollBuilder::Row pay(int no, int period, double gross)
{
    return {{"Klok", no}, {"Periode", period}, {"Rekening", 1}, {"Krediet", gross}};
}

// Monthly periods March to May 2025; April's ETI already posted for employees 1 (750) and 3 (400).
EtiPayroll::Data postingPayroll()
{
    EtiPayroll::Data data;
    data.periods = monthlyPeriods(2025, 3, 3);
    data.items = {{{"No", 1}, {"ETI", 1}}};
    for (int no : {1, 2, 3}) {
        data.employees.append({{"Nommer", no}, {"Geboortedatum", QDate(2000, 1, 1)}});
        data.employment.append({{"Nommer", no}, {"Indiensdatum", QDate(2024, 6, 1)}});
        for (int period : {1, 2, 3})
            data.paysheets.append({{"Nommer", no}, {"Periode", period}, {"Betaal", "Betaal"}, {"UreGewerk", 170}});
    }
    // What counts as posted is debits less credits: 1000 - 250 = 750 for employee 1. Employee 2
    // has pay in all three periods but no ETI, so whatever is calculated for him is still to be
    // booked.
    data.history = {eti(1, 2, 1000), eti(1, 2, 0, 250), eti(3, 2, 400), pay(1, 2, 4000),
                    pay(2, 1, 3000),  pay(2, 2, 6000),     pay(2, 3, 1000)};
    return data;
}

// One payment-history row as a peer reads it.
struct HistoryRow
{
    int period, employee, line;
    QDate date;
    QString reference, description;
    QVariant quantity, tariff, debit, credit;
    QString user, code;
    QVariant ind, clearing;
    // Compares empty fields as well: a null QVariant is not equal to 0.0, so a row with debit 0.00
    // and an empty credit differs from one with both filled.
    bool operator==(const HistoryRow&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// HistoryRow. Quantity, tariff, ind and clearing are compared but not printed.
void PrintTo(const HistoryRow& r, std::ostream* os)
{
    *os << r.period << "|" << r.employee << "|" << r.line << "|" << r.date.toString(Qt::ISODate).toStdString() << "|"
        << r.reference.toStdString() << "|" << r.description.toStdString() << "|"
        << r.debit.toString().toStdString() << "|" << r.credit.toString().toStdString() << "|"
        << r.user.toStdString() << "|" << r.code.toStdString();
}

class EtiPosting : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The user name set here is expected in each posted row, and TearDown clears it again
        // because the main form is shared by all tests in the program.
        MainForm()->SetGebruiker(QStringLiteral("Klerk"));
        p.emplace(dir.path(), postingPayroll());
        p->fd.Table21.Open();
        EtiState state;
        loadAccountFlags(p->fd, state);
        createWorkingTables(p->fd, state);
        // Preparation comes last, as it needs the account flags and the working tables made just
        // before.
        prepareEtiData(p->fd, state);
        // Taken after the preparation and before any posting; appended() treats the rows beyond
        // this count as new.
        before = history().size();
    }
    void TearDown() override
    {
        p.reset();
        MainForm()->SetGebruiker(QString());
    }

    // The calculated ETI of one employee's month, as the user may edit it.
    void setCalculated(int no, int month, double value)
    {
        TFormdata& d = p->fd;
        // Making the employee current in Table12 also limits the month table to that employee's
        // rows. The loop below would otherwise edit another person's month.
        ASSERT_TRUE(d.Table12.Locate("Nommer", {no}));
        TTable& t = d.TableETI_pers;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("Month").AsInteger() == month) {
                t.Edit();
                t.FieldByName("ETI_m").SetAsCurrency(value);
                t.Post();
                return;
            }
        FAIL() << "no month row";
    }
    // Opens the table anew on each call instead of reading through the data module, so it shows
    // what is in the file.
    QList<HistoryRow> history()
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TRSAKSIE.DB");
        t.Open();
        QList<HistoryRow> out;
        const auto v = [&](const char* f) {
            const TField& x = t.FieldByName(f);
            return x.IsNull() ? QVariant() : x.AsVariant();
        };
        for (t.First(); !t.Eof(); t.Next())
            out.append({t.FieldByName("Periode").AsInteger(), t.FieldByName("Klok").AsInteger(),
                        t.FieldByName("Rekening").AsInteger(),
                        t.FieldByName("Datum").IsNull() ? QDate() : t.FieldByName("Datum").AsDate(),
                        t.FieldByName("Verwysing").AsString(), t.FieldByName("Beskrywing").AsString(), v("Hoev"),
                        v("Tarief"), v("Debiet"), v("Krediet"), t.FieldByName("Bygewerk").AsString(),
                        t.FieldByName("Kode").AsString(), v("Ind"), v("Klaringno")});
        return out;
    }
    QList<HistoryRow> appended() { return history().mid(before); }
    // The row a posting should leave: account 24, the fixed date and the user set in SetUp. The
    // option changes just the reference and the description, not the amounts.
    static HistoryRow expected(int employee, int period, QVariant debit, QVariant credit,
                               PostingOption option = PostingOption::NewMonth)
    {
        const bool c = option == PostingOption::Correction;
        return {period, employee, 24, Today, c ? "Correction" : "ETI", c ? "ETI correction" : "ETI calculated",
                QVariant(), QVariant(), debit, credit, "Klerk", "4118", QVariant(), QVariant()};
    }
    int post(int firstMonth, int lastMonth, int firstEmployee, int lastEmployee,
             PostingOption option = PostingOption::NewMonth)
    {
        return postEti(p->fd, {firstMonth, lastMonth, firstEmployee, lastEmployee, option});
    }

    sys::FixedClock clock{Today};
    QTemporaryDir dir;
    // Optional, because the payroll can be built only once the folder and the user name are set,
    // and because TearDown closes it while the folder still exists.
    std::optional<EtiPayroll> p;
    qsizetype before = 0;
};

TEST_F(EtiPosting, EachMonthGetsWhatItLacksAsDebitOrCredit)
{
    setCalculated(1, 4, 600); // 750 posted: 150 back
    setCalculated(2, 4, 500); // nothing posted
    setCalculated(3, 4, 400); // in balance
    EXPECT_EQ(post(4, 4, 1, 3), 3);
    // A shortfall becomes a debit and an excess a credit: 600 - 750 = -150 gives credit 150.
    // Employee 3 is in balance and still gets a row, with debit 0, which is why 3 rows are
    // reported.
    EXPECT_EQ(appended(), (QList<HistoryRow>{expected(1, 2, QVariant(), 150.0), expected(2, 2, 500.0, QVariant()),
                                             expected(3, 2, 0.0, QVariant())}));

    // Posted again before a preparation: the history is read afresh, nothing is booked twice.
    EXPECT_EQ(post(4, 4, 1, 3, PostingOption::Correction), 3);
    // After the first posting employee 1 stands at 1000 - 250 - 150 = 600, equal to the calculated
    // figure, so the second round books zeros.
    EXPECT_EQ(appended().mid(3),
              (QList<HistoryRow>{expected(1, 2, 0.0, QVariant(), PostingOption::Correction),
                                 expected(2, 2, 0.0, QVariant(), PostingOption::Correction),
                                 expected(3, 2, 0.0, QVariant(), PostingOption::Correction)}));
}

TEST_F(EtiPosting, SelectionOfMonthsAndEmployees)
{
    struct Case
    {
        const char* name;
        int firstMonth, lastMonth, firstEmployee, lastEmployee;
        int rows;
    };
    // March to May have pay periods; June and every other month have none.
    const Case cases[] = {
        {"the start values", 0, 0, 0, 0, 0},
        {"April for every employee", 4, 4, 1, 3, 3},
        {"April for employee 2", 4, 4, 2, 2, 1},
        {"months without pay periods", 6, 12, 1, 3, 0},
        {"March to June for employees 2 and 3", 3, 6, 2, 3, 6},
        {"first above last", 5, 4, 1, 3, 0},
        {"nobody with those numbers", 1, 12, 10, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one history that keeps growing, so each is measured from its own
        // starting length. March to June for two employees gives 3 * 2 = 6 rows, as June has no
        // period, and months already in balance still count.
        const qsizetype was = history().size();
        EXPECT_EQ(post(c.firstMonth, c.lastMonth, c.firstEmployee, c.lastEmployee), c.rows);
        const QList<HistoryRow> rows = history().mid(was);
        ASSERT_EQ(rows.size(), c.rows);
        for (const HistoryRow& r : rows) {
            EXPECT_GE(r.employee, c.firstEmployee);
            EXPECT_LE(r.employee, c.lastEmployee);
            EXPECT_NE(r.period, 0);
        }
    }
}

TEST_F(EtiPosting, TheMonthsTotalIsTheCalculatedEtiInCents)
{
    // Nothing is posted for employee 2, so the rounded figure itself is booked: 500.0075 becomes
    // 500.01 and 750.0049 becomes 750.00. The -0.005 rounds away from zero to -0.01 and lands on
    // the credit side.
    setCalculated(2, 3, 500.0075);
    setCalculated(2, 4, 750.0049);
    setCalculated(2, 5, -0.005);
    post(3, 5, 2, 2);
    EXPECT_EQ(appended(), (QList<HistoryRow>{expected(2, 1, 500.01, QVariant()), expected(2, 2, 750.0, QVariant()),
                                             expected(2, 3, QVariant(), 0.01)}));
}

TEST_F(EtiPosting, ARowAnotherComputerPostedAfterThePreparationCounts)
{
    {
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TRSAKSIE.DB");
        t.Open();
        t.Append();
        t.FieldByName("Klok").SetAsInteger(2);
        t.FieldByName("Periode").SetAsInteger(2);
        t.FieldByName("Rekening").SetAsInteger(24);
        t.FieldByName("Debiet").SetAsCurrency(100);
        t.Post();
    }
    // The row above went in through a separate table object after the preparation, so the month
    // rows know nothing of its 100. The posting must find it in the history and book 500 - 100 =
    // 400.
    setCalculated(2, 4, 500);
    post(4, 4, 2, 2);
    // The first row after the mark is the one the other computer added, hence mid(1).
    EXPECT_EQ(appended().mid(1), (QList<HistoryRow>{expected(2, 2, 400.0, QVariant())}));
}

TEST_F(EtiPosting, AnEngineErrorLeavesTheHistoryRowForRow)
{
    const QString file = QDir(dir.path()).filePath("TRSAKSIE.DB");
    const QString was = crashvfs::tableDump(file);
    int posts = 0;
    // Lets the first row through and fails on the second, so one row has already been written
    // inside the unfinished posting when the error comes.
    p->fd.Table21.BeforePost = [&](TDataSet&) {
        if (++posts == 2)
            throw std::runtime_error("Record locked by another user");
    };
    setCalculated(1, 4, 600);
    setCalculated(2, 4, 500);
    EXPECT_THROW(post(3, 5, 1, 3), std::runtime_error);
    // The hook refers to the local counter, while the table lives on until TearDown, so it has to
    // be removed before the test ends.
    p->fd.Table21.BeforePost = nullptr;
    EXPECT_EQ(crashvfs::tableDump(file), was);
    // The open table must have dropped the first row too, not just the file.
    EXPECT_EQ(p->fd.Table21.RecordCount(), before);
}

TEST_F(EtiPosting, AfterPostingAndPreparingAgainEveryPostedMonthIsInBalance)
{
    TFormdata& d = p->fd;
    EtiState state;
    loadAccountFlags(d, state);
    // Walks the month rows of each employee in turn and collects the Difference field, 3 * 12 = 36
    // values with the months that have no period included.
    const auto everyDifference = [&] {
        QList<double> out;
        for (d.Table12.First(); !d.Table12.Eof(); d.Table12.Next())
            for (d.TableETI_pers.First(); !d.TableETI_pers.Eof(); d.TableETI_pers.Next())
                out.append(d.TableETI_pers.FieldByName("Difference").AsFloat());
        return out;
    };
    calculateEti(d, Regime::FromMarch2022);
    EXPECT_DOUBLE_EQ(p->month(2, 4, "ETI_m").toDouble(), 1125);
    // Three employees times the three months that have a pay period; the other nine months add
    // nothing.
    EXPECT_EQ(post(1, 12, 1, 3), 3 * 3);
    // New working tables lose the calculated figures, so the calculation has to be repeated after
    // the preparation. The preparation picks up the rows just posted, which brings each difference
    // to zero.
    createWorkingTables(d, state);
    prepareEtiData(d, state);
    calculateEti(d, Regime::FromMarch2022);
    EXPECT_EQ(everyDifference(), QList<double>(3 * 12, 0.0));
    EXPECT_DOUBLE_EQ(p->month(2, 4, "ETI").toDouble(), 1125);

    // An edited figure with four decimals: the month rows kept, the posted ETI read back is the
    // edited figure in cents.
    setCalculated(2, 3, 123.4567);
    // March already holds the amount posted above, so this books the difference that brings the
    // month's total to 123.46.
    post(3, 3, 2, 2);
    prepareEtiData(d, state);
    EXPECT_DOUBLE_EQ(p->month(2, 3, "ETI").toDouble(), 123.46);
    // Preparing without creating new tables refreshes the posted ETI and leaves the calculated
    // figure with its four decimals.
    EXPECT_DOUBLE_EQ(p->month(2, 3, "ETI_m").toDouble(), 123.4567);
}

TEST_F(EtiPosting, TheHiddenMonthPostingBooksEachPaidPaysheetsEti)
{
    PayrollBuilder(dir.path())
        .table("BSTAAT.DB", {{{"Nommer", 1}, {"Betaal", "Betaal"}},
                             {{"Nommer", 2}, {"Betaal", "Betaal nie"}},
                             {{"Nommer", 3}, {"Betaal", "Betaal"}}});
    // The fixture leaves these two tables closed, and they are opened only after the builder has
    // written BSTAAT.DB.
    p->fd.Table16.Open();
    p->fd.Table_ETI.Open();
    setCalculated(1, 4, 600);
    setCalculated(2, 4, 500);
    setCalculated(3, 4, 400);
    EXPECT_EQ(postMonthEti(p->fd, ""), 0);
    EXPECT_EQ(postMonthEti(p->fd, "4"), 2);
    // The full calculated amount is booked here, with no regard to the history: employee 1 gets
    // 600 although April already holds 750. Employee 2 is marked "Betaal nie" and gets no row. The
    // empty month text above booked nothing.
    EXPECT_EQ(appended(), (QList<HistoryRow>{expected(1, 2, 600.0, QVariant()), expected(3, 2, 400.0, QVariant())}));
}

TEST(EtiPostingBoxes, WholeNumbersOrTheConversionError)
{
    EXPECT_EQ(wholeNumber("0"), 0);
    EXPECT_EQ(wholeNumber("12"), 12);
    EXPECT_EQ(wholeNumber("-3"), -3);
    // Letters, an empty text, a decimal and two numbers with a space between are all refused, and
    // the message quotes the text as it was typed.
    for (const char* bad : {"x", "", "4.5", "1 2"}) {
        SCOPED_TRACE(bad);
        try {
            wholeNumber(bad);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("'%1' is not a valid integer value").arg(bad));
        }
    }
}

} // namespace
