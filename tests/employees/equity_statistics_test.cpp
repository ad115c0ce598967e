/*
 * Runs the equity report commands over small made-up payrolls and reads the counts back from the
 * printed document. A test writes employees and their employment periods with employees(), picks a
 * command by its caption, runs it with run() and compares one printed row with ten expected
 * columns and a total. The tests settle which cell an employee lands in, which employees a command
 * takes, how the totals add up and whether a filter on the employee table is respected. The client
 * datasets and the counts belong to the fixture and are shared by the runs of one test, so a
 * second run also shows whether figures pile up.
 */
#include <QDate>

#include <algorithm>

#include "employees/equity_statistics.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/table/client_dataset.h"

using namespace employees;
using Row = PayrollBuilder::Row;

namespace {

// The texts printed on the line of `label`, left to right, the label left out.
QStringList line(const rpt::Document& doc, const QString& label)
{
    // Only the first hit counts, and its vertical centre stands for the height of the whole row.
    const auto hits = doc.find(label);
    // A missing label comes back as a one-item list that names it, so the comparison in the test
    // fails with a readable text and front() is not called on an empty result.
    if (hits.empty())
        return {QStringLiteral("no row ") + label};
    const double middle = hits.front().box.center().y();
    std::vector<std::pair<double, QString>> cells;
    // The row is found by geometry: a text belongs to it when its centre lies less than 2 above or
    // below the centre of the label. Items that are not text are passed over, and only the first
    // page is searched.
    for (const rpt::PageItem& item : doc.pages.at(0).items)
        if (const auto* t = std::get_if<rpt::TextItem>(&item))
            if (std::abs(t->box.center().y() - middle) < 2 && t->text != label)
                cells.push_back({t->box.left(), t->text});
    // The order of the items on the page need not be that of the columns, so they are sorted by
    // left edge. Pairs compare the number first, and the text matters only when two edges are
    // equal.
    std::sort(cells.begin(), cells.end());
    QStringList out;
    for (const auto& c : cells)
        out << c.second;
    return out;
}

// "0" in every column but `column` (1 to 10), which reads `n`, and the total `n`.
QStringList only(int column, int n = 1)
{
    // For example only(5, 2) gives four times "0", then "2", five times "0" and a last "2" for the
    // total, eleven texts in all. The column is used as an index less one, so 0 is not allowed.
    QStringList cells(10, QStringLiteral("0"));
    cells[column - 1] = QString::number(n);
    return cells << QString::number(n);
}

// Ten columns and the total of a row in which nobody is counted; such a row is expected to print
// zeros, not blanks.
const QStringList Zeros(11, QStringLiteral("0"));

int commandNamed(const QString& caption)
{
    // The position in the list is what run() takes as its command. An unknown caption gives -1,
    // which is no valid position there.
    const QList<EquityCommand>& all = equityCommands();
    for (int k = 0; k < all.size(); ++k)
        if (all[k].caption == caption)
            return k;
    return -1;
}

class EquityStatisticsTest : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        // The two datasets are prepared once for each test, and each run() in that test hands the
        // same pair on.
        createEquityDatasets(cells, totals);
    }
    // Employees numbered from 1 in the order given; each a permanent, active employee unless the
    // row says otherwise, with the employment periods' reasons given.
    void employees(const QList<Row>& rows, const QList<QStringList>& reasons = {})
    {
        QList<Row> people;
        QList<Row> periods;
        for (int i = 0; i < rows.size(); ++i) {
            // The defaults go in first and the values of the row are written over them, so a case
            // changes Aktief or Permanent just by naming it. Fields without a default, such as
            // Geslag or Category, stay unset unless the row gives them.
            Row r{{"Nommer", i + 1}, {"Van & voorletters", QStringLiteral("Person %1").arg(i + 1)},
                  {"Aktief", "Aktief"}, {"Permanent", true}};
            for (auto it = rows[i].begin(); it != rows[i].end(); ++it)
                r[it.key()] = it.value();
            people << r;
            // All periods of an employee get the same start date, so a case with several reasons
            // tells them apart by their order alone. An employee beyond the end of the reasons
            // list gets no period, since value() then returns an empty list.
            for (const QString& reason : reasons.value(i))
                periods << Row{{"Nommer", i + 1}, {"Indiensdatum", QDate(2020, 1, 1)}, {"EquityReason", reason}};
        }
        PayrollBuilder(payroll()).table("AANSTEL.DB", people).table("Ontslag.db", periods);
        // run() passes these two on as they stand, so they must be open before it is called, and a
        // filter set on Table12 in between stays in force.
        formdata.Table12.Open();
        formdata.TableOntslag.Open();
    }
    // The report of one command; `during` looks at the datasets while it shows.
    rpt::Document run(int command, const std::function<void()>& during = {})
    {
        rpt::Document shown;
        runEquityCommand(equityCommands().at(command), formdata.Table12, formdata.TableOntslag, cells, totals, counts,
                         [&](const rpt::Document& doc) {
                             // The document is copied because it reaches the callback by reference
                             // and is needed after the command ends. Anything that has to see the
                             // records in cells and totals must run here as `during`, as both are
                             // empty once the command returns.
                             shown = doc;
                             if (during)
                                 during();
                         });
        return shown;
    }
    TClientDataSet cells;
    TClientDataSet totals;
    EquityStatistics counts;
};

// Each case has a single employee, so the expected row and the grand total must show the same lone
// 1. The rows follow the start of the category or level text, with case respected: "professionals"
// is counted nowhere. Someone not permanent goes to the row for such employees whatever the level,
// but is left out among the leavers. A leaver is placed by the reason of the last period, and
// without a period is not counted.
TEST_F(EquityStatisticsTest, EachEmployeeIsCountedInTheRowOfItsPrefixAndTheColumnOfItsGroup)
{
    const int categories = commandNamed("Occupational Categories including disabilities");
    const int levels = commandNamed("Occupational Levels including disabilities");
    const int leavers = commandNamed("All");
    // Both marks are needed before a terminations command takes an employee.
    const Row terminated{{"Equity", true}, {"Terminated", true}};
    // Columns 1 to 3 are African, Coloured and Indian men, 4 to 6 the same groups for women, 7 and
    // 8 white women and white men, 9 and 10 foreign men and women. Only the exact text "Manlik"
    // puts someone among the men: an empty gender or "manlik" moves an African employee from
    // column 1 to column 4. A missing or unknown designation has no column, so that employee is
    // not counted at all.
    const struct
    {
        const char* what;
        int command;
        Row fields;
        QStringList reasons;
        QString row; // empty: counted nowhere
        // Counted from 1 as in only(); the 0 that goes with an empty row is not used.
        int column;
    } cases[] = {
        {"a professional", categories,
         {{"Category", "Professionals"}, {"Designation", "African"}, {"Geslag", "Manlik"}}, {}, "Professionals", 1},
        {"elementary, coloured woman", categories,
         {{"Category", "Elementary occupations"}, {"Designation", "Coloured"}, {"Geslag", "Vroulik"}}, {},
         "Elementary occupations", 5},
        {"the form's long level", levels,
         {{"Level", "Professionally qualified and experienced, mid managemid"},
          {"Designation", "Indian"},
          {"Geslag", "Manlik"}},
         {}, "Professionally qualified and experienced", 3},
        {"permanent, no category", categories, {{"Designation", "African"}, {"Geslag", "Manlik"}}, {}, "", 0},
        {"not permanent, no category", categories,
         {{"Designation", "White"}, {"Geslag", "Manlik"}, {"Permanent", false}}, {}, "Non - permanent employees", 8},
        {"not permanent, a level", levels,
         {{"Level", "Top management"}, {"Designation", "African"}, {"Geslag", "Manlik"}, {"Permanent", false}}, {},
         "Non - permanent employees", 1},
        {"foreign man, unskilled", levels,
         {{"Level", "Unskilled"}, {"Designation", "Non designated"}, {"Geslag", "Manlik"}}, {},
         "Unskilled and defined decision making", 9},
        {"foreign, no gender", levels, {{"Level", "Unskilled"}, {"Designation", "Non designated"}}, {},
         "Unskilled and defined decision making", 10},
        {"African, empty gender", categories, {{"Category", "Clerks"}, {"Designation", "African"}}, {}, "Clerks", 4},
        {"African, other gender text", categories,
         {{"Category", "Clerks"}, {"Designation", "African"}, {"Geslag", "manlik"}}, {}, "Clerks", 4},
        {"white woman", categories, {{"Category", "Clerks"}, {"Designation", "White"}, {"Geslag", "Vroulik"}}, {},
         "Clerks", 7},
        {"white man", categories, {{"Category", "Clerks"}, {"Designation", "White"}, {"Geslag", "Manlik"}}, {},
         "Clerks", 8},
        {"an unknown designation", categories,
         {{"Category", "Clerks"}, {"Designation", "Asian"}, {"Geslag", "Manlik"}}, {}, "", 0},
        {"no designation", categories, {{"Category", "Clerks"}, {"Geslag", "Manlik"}}, {}, "", 0},
        {"a prefix in other case", categories,
         {{"Category", "professionals"}, {"Designation", "African"}, {"Geslag", "Manlik"}}, {}, "", 0},
        {"the last of several periods", leavers, {{"Designation", "Indian"}, {"Geslag", "Vroulik"}},
         {"Resignation", "Other"}, "Other", 6},
        {"the dismissal dialog's non-renewal", leavers, {{"Designation", "African"}, {"Geslag", "Manlik"}},
         {"Non-renewal of contract"}, "Non renewal of contract", 1},
        {"a leaver not permanent", leavers,
         {{"Designation", "African"}, {"Geslag", "Manlik"}, {"Permanent", false}}, {"Resignation"}, "", 0},
        {"a leaver without a period", leavers, {{"Designation", "African"}, {"Geslag", "Manlik"}}, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has left both tables open through employees(), so they are closed before
        // their files are emptied. Rows left from that case would add to the counts of this one.
        formdata.closeAll();
        for (const char* file : {"AANSTEL.DB", "Ontslag.db"}) {
            TTable t;
            open(t, file);
            t.Close();
            t.EmptyTable();
        }
        Row fields = c.fields;
        // The marks are added here so that the leaver cases need not repeat them. Without them the
        // cases that expect zeros would pass for the wrong reason.
        if (equityCommands().at(c.command).counting == EquityCounting::Terminations)
            for (auto it = terminated.begin(); it != terminated.end(); ++it)
                fields[it.key()] = it.value();
        employees({fields}, {c.reasons});
        const rpt::Document doc = run(c.command);
        const EquityCounting counting = equityCommands().at(c.command).counting;
        // The terminations report names its last row differently from the other reports.
        const QString grand = counting == EquityCounting::Terminations ? QStringLiteral("TOTAL")
                                                                        : QStringLiteral("GRAND TOTAL");
        if (c.row.isEmpty()) {
            // There is no row to name for an employee who is not counted, so the grand total has
            // to show it.
            EXPECT_EQ(line(doc, grand), Zeros);
        } else {
            EXPECT_EQ(line(doc, c.row), only(c.column));
            EXPECT_EQ(line(doc, grand), only(c.column));
        }
    }
}

// The first ten employees fall in columns 1 to 10 in the order of the list, so a list of expected
// columns is also a list of the employees taken. The eleventh is an African man and would add to
// column 1 if a command took him without the Equity mark.
TEST_F(EquityStatisticsTest, EachCommandTakesItsOwnEmployees)
{
    // One employee a column, all permanent professionals with a period; the grand total row
    // shows who was taken.
    const QList<Row> rows = {
        {{"Designation", "African"}, {"Geslag", "Manlik"}, {"Function", "Operational"}},
        {{"Designation", "Coloured"}, {"Geslag", "Manlik"}, {"Function", "Supportive"}, {"Disabled", true}},
        {{"Designation", "Indian"}, {"Geslag", "Manlik"}, {"Aktief", "Onaktief"}, {"Equity", true}, {"Recruited", true}},
        {{"Designation", "African"}, {"Aktief", "Onaktief"}, {"Equity", true}, {"Recruited", true}, {"Disabled", true}},
        {{"Designation", "Coloured"}, {"Equity", true}, {"Promoted", true}},
        {{"Designation", "Indian"}, {"Equity", true}, {"Promoted", true}, {"Disabled", true}},
        {{"Designation", "White"}, {"Aktief", "Onaktief"}, {"Function", "Operational"}, {"Equity", true},
         {"Terminated", true}},
        {{"Designation", "White"}, {"Geslag", "Manlik"}, {"Aktief", "Onaktief"}, {"Equity", true},
         {"Terminated", true}, {"Disabled", true}},
        {{"Designation", "Non designated"}, {"Geslag", "Manlik"}, {"Aktief", "Onaktief"}, {"Equity", true},
         {"Trained", true}},
        {{"Designation", "Non designated"}, {"Aktief", "Onaktief"}, {"Equity", true}, {"Trained", true},
         {"Disabled", true}},
        // Moved, but not marked for the report.
        {{"Designation", "African"}, {"Geslag", "Manlik"}, {"Aktief", "Onaktief"}, {"Recruited", true},
         {"Promoted", true}, {"Terminated", true}, {"Trained", true}, {"Disabled", true}},
    };
    QList<Row> people;
    for (Row r : rows) {
        // With the same category and level for everybody, all those taken meet in one row, and
        // only the choice made by the command can change its figures.
        r["Category"] = "Professionals";
        r["Level"] = "Professionally qualified";
        people << r;
    }
    // Everyone has a period with the same reason, so a command for leavers can pass someone over
    // only because of the marks.
    employees(people, QList<QStringList>(rows.size(), QStringList{"Misconduct"}));
    // Employee 7 is Operational but inactive: "Operational" leaves that one out and gives column 1
    // alone, while "All" goes by the termination marks and takes 7 and 8. The commands for
    // disabilities only narrow the same choice to the Disabled, so 7 and 8 become 8.
    const struct
    {
        const char* caption;
        QList<int> columns; // taken, one employee each
    } cases[] = {
        {"Occupational Categories including disabilities", {1, 2, 5, 6}},
        {"Occupational Categories with disabilities only", {2, 6}},
        {"Occupational Levels including disabilities", {1, 2, 5, 6}},
        {"Occupational Levels with disabilities only", {2, 6}},
        {"Operational", {1}},
        {"Supportive", {2}},
        {"Recruited including disabilities", {3, 4}},
        {"Recruited with disabilities only", {4}},
        {"Promoted including disabilities", {5, 6}},
        {"Promoted with disabilities only", {6}},
        {"Terminated including disabilities", {7, 8}},
        {"Terminated with disabilities only", {8}},
        {"All", {7, 8}},
        {"Disabilities only", {8}},
        {"Categories - All", {9, 10}},
        {"Categories - disabilities only", {10}},
        {"Levels - All", {9, 10}},
        {"Levels - disabilities only", {10}},
    };
    // A command added without a case here makes the test stop at this line.
    ASSERT_EQ(equityCommands().size(), int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const int k = commandNamed(c.caption);
        ASSERT_GE(k, 0);
        // For columns 3 and 4 this becomes a 1 in the third and fourth places, zeros elsewhere and
        // a total of 2.
        QStringList expected(10, QStringLiteral("0"));
        for (int column : c.columns)
            expected[column - 1] = QStringLiteral("1");
        expected << QString::number(c.columns.size());
        const EquityCounting counting = equityCommands().at(k).counting;
        const rpt::Document doc = run(k);
        // The row that holds the employees depends on what the command counts by. The label
        // printed for the level is longer than the text stored with the employee.
        const QString keyed = counting == EquityCounting::Categories ? QStringLiteral("Professionals")
                              : counting == EquityCounting::Levels   ? QStringLiteral("Professionally qualified and experienced")
                                                                     : QStringLiteral("Dismissal - misconduct");
        EXPECT_EQ(line(doc, keyed), expected);
        EXPECT_EQ(line(doc, counting == EquityCounting::Terminations ? "TOTAL" : "GRAND TOTAL"), expected);
    }
}

TEST_F(EquityStatisticsTest, TheTotalsTheReportAndItsDatasets)
{
    // These five land in columns 1, 1, 7, 10 and 3. The last has no category and is not permanent,
    // so the permanent total stops at 4 and the grand total reaches 5.
    employees({{{"Category", "Legislators"}, {"Designation", "African"}, {"Geslag", "Manlik"}},
               {{"Category", "Legislators"}, {"Designation", "African"}, {"Geslag", "Manlik"}},
               {{"Category", "Craft workers"}, {"Designation", "White"}, {"Geslag", "Vroulik"}},
               {{"Category", "Craft workers"}, {"Designation", "Non designated"}},
               {{"Designation", "Indian"}, {"Geslag", "Manlik"}, {"Permanent", false}}});
    const int categories = commandNamed("Occupational Categories including disabilities");
    QStringList field121;
    QString t12;
    QString t11;
    const rpt::Document doc = run(categories, [&] {
        // The fields 121 to 1210 hold the ten columns of the grand total row. They are read while
        // the report shows, because the record is gone afterwards.
        for (int c = 1; c <= 10; ++c)
            field121 << cells.FieldByName(QStringLiteral("12%1").arg(c)).AsString();
        t12 = totals.FieldByName("T12").AsString();
        // T12 is the total of the grand total row, 5 here, and T11 that of the row for employees
        // who are not permanent, 1 here.
        t11 = totals.FieldByName("T11").AsString();
    });
    const QStringList permanent{"2", "0", "0", "0", "0", "0", "1", "0", "0", "1", "4"};
    EXPECT_EQ(line(doc, "Legislators, senior officials and managers"), only(1, 2));
    EXPECT_EQ(line(doc, "Craft and related trades workers"),
              (QStringList{"0", "0", "0", "0", "0", "0", "1", "0", "0", "1", "2"}));
    EXPECT_EQ(line(doc, "TOTAL PERMANENT"), permanent);
    EXPECT_EQ(line(doc, "Non - permanent employees"), only(3));
    EXPECT_EQ(line(doc, "GRAND TOTAL"), (QStringList{"2", "0", "1", "0", "0", "0", "1", "0", "0", "1", "5"}));
    EXPECT_EQ(field121, (QStringList{"2", "0", "1", "0", "0", "0", "1", "0", "0", "1"}));
    EXPECT_EQ(t12, "5");
    EXPECT_EQ(t11, "1");
    EXPECT_TRUE(cells.IsEmpty()) << "the record goes after the preview";
    EXPECT_TRUE(totals.IsEmpty());
    EXPECT_EQ(formdata.Table12.FieldByName("Nommer").AsInteger(), 5) << "the walk ends on the last employee";

    // The page: one A4 landscape page with the title, the headings and the row labels.
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.page.landscape());
    EXPECT_EQ(doc.page.width, 297);
    EXPECT_EQ(doc.page.margins.left, 10);
    const QStringList texts = doc.texts(0);
    // The texts are compared in the order the document gives them, so a heading drawn earlier or
    // later fails here even if the page looks the same. The double space in the first text is part
    // of the expected title.
    EXPECT_EQ(texts.mid(0, 16),
              (QStringList{"Occupational  Categories", "Occupational Categories", "Designated", "Non-designated",
                           "Total", "Male", "Female", "White Male", "Foreign Nationals", "A", "C", "I", "A", "C", "I",
                           "W"}));
    EXPECT_EQ(texts.mid(16, 3), (QStringList{"W", "Male", "Female"}));
    EXPECT_TRUE(doc.fonts.at(0).family == "Arial");

    // The same figures again; and the levels report's rows.
    EXPECT_EQ(line(run(categories), "GRAND TOTAL"), line(doc, "GRAND TOTAL"));
    const rpt::Document levels = run(commandNamed("Levels - All"));
    EXPECT_EQ(levels.texts(0).first(), "Occupational Levels");
    EXPECT_EQ(line(levels, "GRAND TOTAL"), Zeros) << "nobody is marked as trained";
    // An empty row must still be printed: line() answers a missing label with another list, which
    // does not equal the zeros.
    for (const QString& label : equityRowLabels(EquityCounting::Levels))
        EXPECT_EQ(line(levels, label), Zeros) << label.toStdString();
    const rpt::Document leavers = run(commandNamed("All"));
    EXPECT_EQ(leavers.texts(0).first(), "Terminations");
    EXPECT_EQ(line(leavers, "Dismissal - Operational requirements (retrenchment)"), Zeros);
}

TEST_F(EquityStatisticsTest, TheWalkFollowsTheEmployeeTablesFilter)
{
    // Employee 1 has no training marks and is not taken. Employees 2 and 3 are taken whether
    // active or not, so only a filter can bring the count from 2 down to 1.
    employees({{{"Category", "Clerks"}, {"Designation", "African"}, {"Geslag", "Manlik"}},
               {{"Category", "Clerks"}, {"Designation", "African"}, {"Geslag", "Manlik"}, {"Aktief", "Aktief"},
                {"Equity", true}, {"Trained", true}},
               {{"Category", "Clerks"}, {"Designation", "African"}, {"Geslag", "Manlik"}, {"Aktief", "Onaktief"},
                {"Equity", true}, {"Trained", true}}});
    const int trained = commandNamed("Categories - All");
    EXPECT_EQ(line(run(trained), "Clerks"), only(1, 2));
    // The filter is set on the open table between two runs. A walk that dropped it would count
    // employee 3 again.
    formdata.Table12.SetFilter("Aktief = 'Aktief'");
    formdata.Table12.SetFiltered(true);
    EXPECT_EQ(line(run(trained), "Clerks"), only(1, 1));
}

} // namespace
