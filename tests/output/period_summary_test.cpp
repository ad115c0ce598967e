/*
 * Runs the period and employee summaries over small payroll tables and compares the returned
 * totals and the rows left in the tables with sums worked out by hand. The period tests lead from
 * paysheets to item sums, the amount paid on each sheet, the payment totals and balance message in
 * the company record, and the global PeriodTotals. The employee tests lead from transaction lines
 * to the same item rows, for the employee on which Table12 stands, so that table has to be
 * positioned before the summary runs. The reports come last because they print the item rows as
 * the latest summary left them.
 */
#include <stdexcept>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "data/screens.h"
#include "output/period_summary.h"
#include "output/summary_reports.h"
#include "platform/report/page_painter.h"
#include "summary_fixture.h"

using namespace output;

namespace {

// The first page as a picture in the artifacts folder, for a reviewer to look at.
void savePage(const rpt::Document& doc, const QString& name)
{
    // The factor 4 turns page units into pixels here and is passed to paint() as well. The two
    // must stay equal, or the drawing no longer fills the picture.
    QImage page(int(doc.page.width * 4), int(doc.page.height * 4), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper colour has to be laid down before anything
    // is drawn.
    page.fill(Qt::white);
    QPainter painter(&page);
    rpt::PagePainter(doc).paint(painter, 0, 4);
    // Painting must have ended before the image is saved, as the painter holds the image until
    // then.
    painter.end();
    QDir().mkpath(VL_ARTIFACTS);
    page.save(QDir(VL_ARTIFACTS).filePath(name));
}

const QString Bank = QStringLiteral("Bankoorplasing");
const QString Cash = QStringLiteral("Kontantuitbetaling");
const QString Cheque = QStringLiteral("Tjekbetaling");
const QString Registered = QStringLiteral("Geregistreer");
// The difference is stored as text, with four decimals and padded to ten characters, so the
// leading spaces are part of the expected value.
const QString Balanced = QStringLiteral("    0.0000");

class PeriodSummary : public SummaryFixture
{
  protected:
    // Reads the five totals back from the company record, each with its field name in front so
    // that a failed comparison shows which one is off. The order must match the expected lists in
    // the tests.
    QStringList payments() const
    {
        QStringList out;
        for (const char* f : {"Bankoorp", "Gnote", "Tjek", "Knt", "Net"})
            out << QLatin1String(f) + ' ' + company(QLatin1String(f));
        return out;
    }
};

// Each case fills the paysheets afresh, runs the summary once and checks where the money went by
// payment method. The balance message compares what was paid with earnings less deductions: a
// difference below a cent is printed as a number, while the larger ones here give a sentence.
TEST_F(PeriodSummary, PaymentTotalsAndTheBalanceCheck)
{
    struct Case
    {
        const char* what;
        QList<Row> sheets;
        QStringList payments; // Bankoorp, Gnote, Tjek, Knt, Net
        QString boodskap;
        QStringList paidOut; // Bedrag of each paysheet
        QString filter;
        // Items to be treated as in kind for this case alone; the loop sets them back afterwards.
        QList<int> inKind;
        bool english = true;
    };
    const QString mismatch = "Payments is not the same as totals";
    // In the rounding case 1000 less 177.123 is 822.877, which is paid as 822.88, so the message
    // shows 0.0030. In the case in kind, Bedrag4 is booked on item 14: the debit total rises by
    // 100 but the full 1000 is paid, so the two sides differ by 100. The eWallet case pays 250
    // that no payment field receives, against earnings of 1250.
    const QList<Case> cases = {
        {"two bank transfers and a cash payment",
         {{{"Nommer", 1}, {"earn", 1000}, {"Betaalmetode", Bank}},
          {{"Nommer", 2}, {"earn", 2000}, {"Betaalmetode", Bank}},
          {{"Nommer", 3}, {"earn", 500}, {"Betaalmetode", Cash}}},
         {"Bankoorp 3000.00", "Gnote 500.00", "Tjek 0.00", "Knt 3500.00", "Net 0.00"},
         Balanced,
         {"1 1000.00", "2 2000.00", "3 500.00"},
         {},
         {}},
        {"an eWallet payment is in no payment total",
         {{{"Nommer", 1}, {"earn", 1000}, {"Betaalmetode", Bank}},
          {{"Nommer", 2}, {"earn", 250}, {"Betaalmetode", "eWallet"}}},
         {"Bankoorp 1000.00", "Gnote 0.00", "Tjek 0.00", "Knt 1250.00", "Net 0.00"},
         mismatch,
         {"1 1000.00", "2 250.00"},
         {},
         {}},
        {"a Smart Card payment leaves a large shortfall, in Afrikaans",
         {{{"Nommer", 1}, {"earn", 800}, {"Betaalmetode", "Smart Card"}}},
         {"Bankoorp 0.00", "Gnote 0.00", "Tjek 0.00", "Knt 800.00", "Net 0.00"},
         "Uitbetalings klop nie met totaal nie",
         {"1 800.00"},
         {},
         {},
         false},
        {"a deduction in kind is in the debit total but not taken from pay",
         {{{"Nommer", 1}, {"earn", 1000}, {"Bedrag4", 100}, {"Betaalmetode", "ProCard"}}},
         {"Bankoorp 1000.00", "Gnote 0.00", "Tjek 0.00", "Knt 1000.00", "Net 0.00"},
         mismatch,
         {"1 1000.00"},
         {},
         {14}},
        {"UIF deductions of 354.24, paid by bank and cheque",
         {{{"Nommer", 1}, {"earn", 10000}, {"Bedrag2", 177.12}, {"Betaalmetode", Bank}},
          {{"Nommer", 2}, {"earn", 10000}, {"Bedrag2", 177.12}, {"Betaalmetode", Cheque}}},
         {"Bankoorp 9822.88", "Gnote 0.00", "Tjek 9822.88", "Knt 20000.00", "Net 0.00"},
         Balanced,
         {"1 9822.88", "2 9822.88"},
         {},
         {}},
        {"a UIF deduction not yet rounded leaves a difference below a cent",
         {{{"Nommer", 1}, {"earn", 1000}, {"Bedrag2", 177.123}, {"Betaalmetode", Bank}}},
         {"Bankoorp 822.88", "Gnote 0.00", "Tjek 0.00", "Knt 1000.00", "Net 0.00"},
         "    0.0030",
         {"1 822.88"},
         {},
         {}},
        {"no paysheet in the filter",
         {{{"Nommer", 1}, {"earn", 1000}, {"Betaalmetode", Bank}}},
         {"Bankoorp 0.00", "Gnote 0.00", "Tjek 0.00", "Knt 0.00", "Net 0.00"},
         Balanced,
         {"1 0.00"},
         "Nommer = 99",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The balance message is written in the language chosen here, so this has to be set before
        // the summary runs.
        MainForm()->Eng = c.english;
        // The marking decides whether a deduction is taken from pay, so it too must be in place
        // before the summary.
        for (int item : c.inKind)
            setNatura(item, 0);
        formdata.Table16.EmptyTable();
        paysheets(c.sheets);
        // The summary works on the rows that Table16 lets through. With "Nommer = 99" none are
        // left, and the one paysheet keeps its paid amount of 0.00.
        if (!c.filter.isEmpty()) {
            formdata.Table16.SetFilter(c.filter);
            formdata.Table16.SetFiltered(true);
        }

        const ItemTotals totals = summariseCurrentPeriod(formdata);
        // A filter left on would hide the rows of the run after the loop.
        formdata.Table16.SetFiltered(false);
        EXPECT_EQ(payments(), c.payments);
        EXPECT_EQ(company("FBoodsk"), c.boodskap);
        EXPECT_EQ(sheetColumn("Bedrag"), c.paidOut);
        // An empty selection must still overwrite the results of the case before it: no item keeps
        // an amount, and the global totals go back to zero instead of holding old figures.
        if (!c.filter.isEmpty()) {
            EXPECT_EQ(items(), QStringList());
            EXPECT_EQ(totalText(totals.debit), "        0.00");
            EXPECT_EQ(PeriodTotals.UifPayableText, "        0.00");
            EXPECT_EQ(PeriodTotals.UifContributors + PeriodTotals.SdlContributors, 0);
        }
        for (int item : c.inKind)
            setNatura(item, 1);
    }
    // The UIF case once more, for its totals.
    formdata.Table16.EmptyTable();
    // The index picks the fifth case, so a case added before it moves the UIF figures out from
    // under these checks. The run is repeated because PeriodTotals holds just the latest summary,
    // and the last case left it at zero.
    paysheets(cases[4].sheets);
    summariseCurrentPeriod(formdata);
    // The amount payable is twice what was deducted, 2 x 354.24 = 708.48, and the leviable amount
    // is a hundred times the deduction, 35424.00.
    EXPECT_EQ(PeriodTotals.UifPayableText, "      708.48");
    EXPECT_EQ(PeriodTotals.UifLeviableText, "    35424.00");
}

// Mixes items in kind, rounding of pay and differing registrations in one run, so that totals that
// agree in simple cases come apart here.
TEST_F(PeriodSummary, ItemTotalsCountEveryLineAndThePeriodTotalsCountTheContributors)
{
    setCompany({{"Afronding", "R1"}});
    setNatura(5, 0);  // an earning in kind
    setNatura(15, 0); // a deduction in kind
    employees({{{"Nommer", 1}, {"SkillsDev", Registered}},
               {{"Nommer", 2}, {"SkillsDev", "Nie geregistreer"}},
               {{"Nommer", 3}, {"SkillsDev", Registered}}});
    // Sheet 1 earns 160 x 25.50 = 4080 in money and 300 in kind. Its money deductions are 512.34 +
    // 40.80 = 553.14, which leaves 3526.86 to pay; the 75 in kind is not taken off.
    paysheets(
        {{{"Nommer", 1},
          {"Hoev1", 160},
          {"Tarief1", 25.50},
          {"Hoev5", 1},
          {"Tarief5", 300},
          {"Bedrag1", 512.34},
          {"Bedrag2", 40.80},
          {"Bedrag5", 75},
          {"WVF", Registered},
          {"SDLAmount", 43.80},
          {"SDLCalcTot", 4380},
          {"Betaalmetode", Bank}},
         {{"Nommer", 2},
          {"earn", 1000.10},
          {"Bedrag2", 10},
          {"WVF", Registered},
          {"SDLAmount", 10},
          {"SDLCalcTot", 1000.10},
          {"Betaalmetode", Cash}},
         {{"Nommer", 3}, {"earn", 200}, {"SDLAmount", 2}, {"SDLCalcTot", 200}, {"Betaalmetode", Cheque}}});

    const ItemTotals totals = summariseCurrentPeriod(formdata);

    // A deduction BedragN is booked on item 10 + N, so Bedrag1, Bedrag2 and Bedrag5 appear as 11,
    // 12 and 15. Item 1 adds up 4080, 1000.10 and 200.
    EXPECT_EQ(items(), (QStringList{"1 0.00 5280.10", "5 0.00 300.00", "11 512.34 0.00", "12 50.80 0.00",
                                    "15 75.00 0.00"}));
    // The items in kind count in both totals: 75 is part of the debit, and 300 is part of the
    // credit.
    EXPECT_EQ(totalText(totals.debit), "      638.14");
    EXPECT_EQ(totalText(totals.credit), "     5580.10");
    // Paid out to the rand, up: 3526.86, 990.10 and 200.00 become 3527, 991 and 200.
    EXPECT_EQ(sheetColumn("Bedrag"), (QStringList{"1 3527.00", "2 991.00", "3 200.00"}));
    // Knt leaves out the 300 earned in kind. Net is what rounding up cost: 5280.10 less 563.14 in
    // money deductions is 4716.96, while 4718 is paid, which gives -1.04.
    EXPECT_EQ(payments(),
              (QStringList{"Bankoorp 3527.00", "Gnote 991.00", "Tjek 200.00", "Knt 5280.10", "Net -1.04"}));
    EXPECT_EQ(company("FBoodsk"), "Payments is not the same as totals") << "the deduction in kind";
    // Sheets 1 and 2 carry the WVF registration; sheet 3 has none and is not counted.
    EXPECT_EQ(PeriodTotals.UifContributors, 2);
    // Counted from the employee's SkillsDev and not from the sheet: employee 2 is left out
    // although that sheet has an SDLAmount.
    EXPECT_EQ(PeriodTotals.SdlContributors, 2);
    EXPECT_EQ(money(PeriodTotals.Paye), "512.34");
    // The amounts do not follow the SDL count. Payable is 43.80 + 10 + 2 = 55.80, with the
    // unregistered employee's 10 included. UIF payable is again double the deduction, 2 x 50.80.
    EXPECT_EQ((QStringList{PeriodTotals.UifPayableText, PeriodTotals.SdlPayableText,
                           PeriodTotals.UifLeviableText, PeriodTotals.SdlLeviableText}),
              (QStringList{"      101.60", "       55.80", "     5080.00", "     5580.10"}));
}

// Neither 0.10 nor 0.01 has an exact binary form, so a plain running sum of doubles can drift over
// thousands of rows. The checks compare for exact equality on purpose; a tolerance would hide such
// drift.
TEST_F(PeriodSummary, FiveThousandPaysheetsAddUpToTheCent)
{
    {
        QList<Row> rows;
        for (int n = 1; n <= 5000; ++n)
            rows << Row{{"Nommer", n}, {"earn", 0.10}, {"Bedrag2", 0.01}, {"Betaalmetode", Bank}};
        // One transaction takes in all the inserts, and it is committed and gone before the
        // summary starts.
        SessionTransaction tx(formdata.Session1);
        paysheets(rows);
        tx.Commit();
    }
    summariseCurrentPeriod(formdata);
    TTable t;
    // A table opened afresh shows what was stored, independent of the rows the data module holds.
    open(t, "REKENING.DB");
    ASSERT_TRUE(t.FindKey({1}));
    EXPECT_EQ(t.FieldByName("Krediet").AsFloat(), 500.0);
    ASSERT_TRUE(t.FindKey({12}));
    EXPECT_EQ(t.FieldByName("Debiet").AsFloat(), 50.0);
    TTable firma;
    open(firma, "FIRMA.DB");
    // Each sheet pays 0.10 - 0.01 = 0.09, and 5000 of them make 450.
    EXPECT_EQ(firma.FieldByName("Bankoorp").AsFloat(), 450.0);
    EXPECT_EQ(firma.FieldByName("Knt").AsFloat(), 500.0);
    EXPECT_EQ(firma.FieldByName("FBoodsk").AsString(), Balanced);
    EXPECT_EQ(PeriodTotals.UifPayable, 100.0);
}

// The summary writes to paysheets, items and the company record, and these must change together or
// not at all.
TEST_F(PeriodSummary, AFailureLeavesEveryTableAsItWas)
{
    paysheets({{{"Nommer", 1}, {"earn", 1000}, {"Betaalmetode", Bank}},
               {{"Nommer", 2}, {"earn", 2000}, {"Betaalmetode", Bank}}});
    // Recognisable old values, so that a record left alone can be told from one that was cleared
    // or rewritten.
    setCompany({{"FBoodsk", "vorige"}, {"Bankoorp", 12}});
    const auto rule = formdata.Table16.BeforePost;
    int posts = 0;
    // Fails on the second paysheet, when the first has already been posted, so the test proves
    // that finished work is undone as well. The usual handler still runs for the other posts.
    formdata.Table16.BeforePost = [&](TDataSet& ds) {
        if (++posts == 2)
            throw std::runtime_error("disk full");
        rule(ds);
    };
    EXPECT_THROW(summariseCurrentPeriod(formdata), std::runtime_error);
    // The replacement refers to local variables of this test and must not stay on the table after
    // they are gone.
    formdata.Table16.BeforePost = rule;
    EXPECT_EQ(sheetColumn("Bedrag"), (QStringList{"1 0.00", "2 0.00"}));
    EXPECT_EQ(items(), QStringList());
    EXPECT_EQ(company("FBoodsk"), "vorige");
    EXPECT_EQ(company("Bankoorp"), "12.00");
    // The exception struck in the middle of a post, and the table must not be left in edit state.
    EXPECT_FALSE(formdata.Table16.Editing());
    formdata.Table16.First();
    EXPECT_EQ(money(formdata.Table16.FieldByName("Bedrag").AsFloat()), "0.00") << "the data module shows the files";
    formdata.Table1.First();
    EXPECT_EQ(money(formdata.Table1.FieldByName("Krediet").AsFloat()), "0.00");
}

// The employee summary over the company's range of periods and employees, the employee table
// as the report items open it: on "SNumeries", unlinked.
class EmployeeSummaryTest : public SummaryFixture
{
  protected:
    // Employees 5 and 9 lie just outside the range 7 to 8, so a step past either end has a row to
    // land on. The index is chosen before the refresh, and the range is written last.
    void SetUp() override
    {
        SummaryFixture::SetUp();
        employees({{{"Nommer", 5}, {"Van & voorletters", "Adams A"}},
                   {{"Nommer", 7}, {"Van & voorletters", "Smith J"}},
                   {{"Nommer", 8}, {"Van & voorletters", "Botha B"}},
                   {{"Nommer", 9}, {"Van & voorletters", "Zulu Z"}}});
        screens::employeesOnIndex(formdata.Table12, "SNumeries");
        formdata.Table12.Refresh();
        setCompany({{"BPeriode", 2}, {"EPeriode", 4}, {"BKlok", 7}, {"EKlok", 8}});
    }
    // Builds one transaction line; the arguments run employee, item, period, debit, credit.
    static Row line(int klok, int rekening, int periode, double debiet, double krediet)
    {
        return {{"Klok", klok},
                {"Rekening", rekening},
                {"Periode", periode},
                {"Debiet", debiet},
                {"Krediet", krediet}};
    }
};

// The lines are chosen so that each reason for leaving one out occurs: periods 1 and 5, employee
// 8, and item 21.
TEST_F(EmployeeSummaryTest, OnlyTheEmployeesRowsOfTheSpanAreSummed)
{
    PayrollBuilder(payroll()).table(
        "TRSAKSIE.DB",
        {line(7, 1, 2, 0, 1000), line(7, 1, 3, 0, 1100), line(7, 1, 4, 50, 0), line(7, 1, 1, 0, 999),
         line(7, 1, 5, 0, 999), line(7, 11, 3, 150.25, 0), line(7, 11, 4, 0, 20), line(7, 21, 3, 44, 0),
         line(8, 1, 3, 0, 5000), line(7, 13, 2, 0.10, 0), line(7, 13, 3, 0.10, 0), line(7, 13, 4, 0.10, 0)});
    TTable items;
    open(items, "REKENING.DB");
    ASSERT_TRUE(items.FindKey({5}));
    items.Edit();
    // Item 5 has no transaction for this employee, so the 123 goes away only if the summary clears
    // the items it does not fill.
    items.FieldByName("Krediet").SetAsFloat(123); // left by an earlier summary
    items.Post();
    formdata.Table1.Refresh();

    toFirstEmployeeOfRange(formdata);
    const EmployeeSummary summary = summariseEmployee(formdata);
    EXPECT_EQ(summary.name, "Smith J");
    EXPECT_EQ(summary.number, "7");
    // The local table named items hides the fixture's method, hence this->. Item 1 gets 1000 +
    // 1100 from periods 2 and 3 and the debit of 50 from period 4.
    EXPECT_EQ(this->items(), (QStringList{"1 50.00 2100.00", "11 150.25 20.00", "13 0.30 0.00"}));
    // 50 + 150.25 + 0.30; the 44 on item 21 is missing from the total as well as from the list.
    EXPECT_EQ(totalText(summary.totals.debit), "      200.55");
    EXPECT_EQ(totalText(summary.totals.credit), "     2120.00");

    ASSERT_TRUE(nextEmployee(formdata));
    EXPECT_EQ(summariseEmployee(formdata).name, "Botha B");
    // Nothing of employee 7 may remain, so a second summary replaces the sums and does not add to
    // them.
    EXPECT_EQ(this->items(), QStringList{"1 0.00 5000.00"});
}

// A move is carried out even when it leaves the range, and the return value then says false. A
// caller has to look at it before summarising, because the table already stands on the outside
// employee.
TEST_F(EmployeeSummaryTest, NextAndPreviousEndBeyondTheRange)
{
    struct Case
    {
        int bklok, eklok;
        QList<bool> moves; // true: next, false: previous
        QList<int> reached;
        QList<bool> inRange;
    };
    // In the last case the range starts at 6, which no employee has. The first one found is 7, and
    // going back from there reaches 5, below the range.
    const Case cases[] = {
        {7, 8, {true, true}, {8, 9}, {true, false}},
        {7, 8, {false}, {5}, {false}},
        {6, 9, {true, false, false}, {8, 7, 5}, {true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bklok << " to " << c.eklok);
        setCompany({{"BKlok", c.bklok}, {"EKlok", c.eklok}});
        toFirstEmployeeOfRange(formdata);
        EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 7);
        for (int i = 0; i < c.moves.size(); ++i) {
            const bool inRange = c.moves[i] ? nextEmployee(formdata) : previousEmployee(formdata);
            EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), c.reached[i]);
            EXPECT_EQ(inRange, c.inRange[i]);
        }
    }
}

// The label is cut at thirty characters and the text is not. The English form has 29 and fits; the
// Afrikaans form has 31 and loses its final 0.
TEST_F(EmployeeSummaryTest, TheSpanLabelHoldsThirtyCharacters)
{
    const PeriodSpan span = companyPeriodSpan(formdata);
    EXPECT_EQ(span.begin, QDate(2026, 2, 1));
    EXPECT_EQ(span.end, QDate(2026, 4, 30));
    EXPECT_EQ(spanLabel(span), "From 2026/02/01 to 2026/04/30");
    MainForm()->Eng = false;
    EXPECT_EQ(spanText(span), "Vanaf 2026/02/01 tot 2026/04/30");
    EXPECT_EQ(spanLabel(span), "Vanaf 2026/02/01 tot 2026/04/3");
}

// Both reports are built after a single employee summary, so they show the same amounts and differ
// in title, headings and the employee's number and name.
TEST_F(EmployeeSummaryTest, TheTwoReportsListEveryItemWithTheTotals)
{
    PayrollBuilder(payroll()).table(
        "TRSAKSIE.DB", {line(7, 1, 2, 0, 1000), line(7, 11, 3, 150.25, 0), line(7, 12, 3, 10, 0)});
    toFirstEmployeeOfRange(formdata);
    summariseEmployee(formdata);
    TClientDataSet payrollName;
    TFieldDef name;
    name.Name = "StelselNaam";
    name.DataType = TFieldType::String;
    name.Size = 50;
    payrollName.FieldDefs = {name};
    // The field definitions have to be in place before the data set is created, and the record can
    // be added only after that.
    payrollName.CreateDataSet();
    payrollName.Append();
    payrollName.FieldByName("StelselNaam").SetAsString("Plaas");
    payrollName.Post();
    const PeriodSpan span = companyPeriodSpan(formdata);

    struct Case
    {
        rpt::Document doc;
        QString title;
        QStringList heads;
        QStringList employee;
        QString totals;
    };
    const Case cases[] = {
        {mainSummaryReport(formdata, payrollName, span),
         "MAIN SALARY AND WAGE SUMMARY",
         {"Number", "Account", "Debit", "Credit"},
         {},
         "Totals :"},
        {employeeSummaryReport(formdata, payrollName, span, "7", "Smith J"),
         "EMPLOYEE SALARY/WAGE SUMMARY",
         {"No", "Account", "Debit", "Credit"},
         {"7", "Smith J"},
         "Totals:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Stops the test before page 0 is painted or read if the layout no longer gives one page.
        ASSERT_EQ(c.doc.pageCount(), 1);
        savePage(c.doc,
                 c.title.startsWith("MAIN") ? "main_summary_report.png" : "employee_summary_report.png");
        EXPECT_EQ(c.doc.title, c.title);
        const QStringList texts = c.doc.texts(0);
        for (const QString& t :
             QStringList{c.title, "Plaas Boerdery", "Plaas", "From 2026/02/01 to 2026/04/30"} + c.heads +
                 c.employee)
            EXPECT_TRUE(texts.contains(t)) << t.toStdString();
        // Items without an amount are listed too, so there are 20 rows although three items have
        // transactions. Row index 10 is therefore item 11.
        ASSERT_EQ(c.doc.dataRows.size(), 20u);
        EXPECT_EQ(c.doc.dataRows[0].cells, (QStringList{"1", "Basiese Loon", "0.00", "1,000.00"}));
        EXPECT_EQ(c.doc.dataRows[10].cells, (QStringList{"11", "Belasting", "150.25", "0.00"}));
        EXPECT_EQ(c.doc.dataRows[19].cells.value(0), "20");
        // The totals stand after the last item.
        const int at = int(texts.indexOf(c.totals));
        ASSERT_GE(at, 0);
        // The label and the two sums must follow one another directly: 150.25 + 10 = 160.25 debit
        // and 1,000.00 credit.
        EXPECT_EQ(texts.mid(at, 3), (QStringList{c.totals, "160.25", "1,000.00"}));
    }
}

} // namespace
