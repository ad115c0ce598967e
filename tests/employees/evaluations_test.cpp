#include <gtest/gtest.h>

#include "data/formdata.h"
#include "employees/evaluations.h"
#include "employees/personnel_records.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "platform/table/errors.h"

using namespace employees;
using Row = PayrollBuilder::Row;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

namespace {

class Evaluations : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        for (const char* file : {"AANSTEL.DB", "PROJEKTE.DB", "EIENSKAP.DB"}) {
            TTable t;
            open(t, file);
            t.EmptyTable();
        }
    }
    void build(const QList<Row>& employeeRows, const QList<Row>& projects, const QList<Row>& qualities)
    {
        PayrollBuilder(payroll())
            .table("AANSTEL.DB", employeeRows)
            .table("PROJEKTE.DB", projects)
            .table("EIENSKAP.DB", qualities);
    }
    // "field" of every row of `file` in its stored order, to six decimals.
    QStringList column(const QString& file, const QString& key, const QString& field) const
    {
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(key).AsString() + ":" + QString::number(t.FieldByName(field).AsFloat(), 'f', 6);
        return out;
    }
    QStringList rows(const QString& file, const QStringList& fields) const
    {
        TTable t;
        open(t, file);
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString& f : fields)
                cells << t.FieldByName(f).AsString();
            out << cells.join('/');
        }
        return out;
    }
};

TEST_F(Evaluations, MarksFollowTheWeightsOfProjectsAndQualities)
{
    build({{{"Nommer", 1}, {"Van & voorletters", "Adams A"}},   // computed projects without usable weights
           {{"Nommer", 2}, {"Van & voorletters", "Botha B"}},   // one computed project
           {{"Nommer", 3}, {"Van & voorletters", "Cele C"}},    // typed marks 8 and 4, weights 1 and 3
           {{"Nommer", 4}, {"Van & voorletters", "Dlamini D"}}, // a typed and a computed project
           {{"Nommer", 5}, {"Van & voorletters", "Els E"}, {"Punt", 33.0}}}, // no projects
          {{{"Persoon", 1}, {"Projek", "Nul"}, {"Calc", 1}, {"Gewig", 1.0}, {"Punt", 7.0}},
           {{"Persoon", 1}, {"Projek", "Leeg"}, {"Calc", 1}, {"Gewig", 1.0}, {"Punt", 5.0}},
           {{"Persoon", 2}, {"Projek", "Veiligheid"}, {"Calc", 1}, {"Gewig", 2.0}},
           {{"Persoon", 3}, {"Projek", "Orde"}, {"Calc", 0}, {"Gewig", 1.0}, {"Punt", 8.0}},
           {{"Persoon", 3}, {"Projek", "Netheid"}, {"Calc", 0}, {"Gewig", 3.0}, {"Punt", 4.0}},
           {{"Persoon", 4}, {"Projek", "Getik"}, {"Calc", 0}, {"Gewig", 1.0}, {"Punt", 9.0}},
           {{"Persoon", 4}, {"Projek", "Bereken"}, {"Calc", 1}, {"Gewig", 1.0}, {"Punt", 1.0}}},
          {{{"Persoon", 1}, {"Projek", "Nul"}, {"Eienskap", "Spoed"}, {"Gewig", 0.0}, {"Punt", 9.0}},
           {{"Persoon", 1}, {"Projek", "Nul"}, {"Eienskap", "Sorg"}, {"Gewig", 0.0}, {"Punt", 7.0}},
           {{"Persoon", 2}, {"Projek", "Veiligheid"}, {"Eienskap", "Spoed"}, {"Gewig", 1.0}, {"Punt", 8.0}},
           {{"Persoon", 2}, {"Projek", "Veiligheid"}, {"Eienskap", "Sorg"}, {"Gewig", 3.0}, {"Punt", 6.0}},
           // a quality of employee 4's typed project: a typed mark ignores qualities
           {{"Persoon", 4}, {"Projek", "Getik"}, {"Eienskap", "Sorg"}, {"Gewig", 1.0}, {"Punt", 2.0}},
           {{"Persoon", 4}, {"Projek", "Bereken"}, {"Eienskap", "Sorg"}, {"Gewig", 2.0}, {"Punt", 6.0}}});
    const QStringList projectMarks = {"Nul:0.000000",   "Leeg:0.000000",  "Veiligheid:6.500000", "Orde:8.000000",
                                      "Netheid:4.000000", "Getik:9.000000", "Bereken:6.000000"};
    const QStringList employeeMarks = {"1:0.000000", "2:65.000000", "3:50.000000", "4:75.000000", "5:0.000000"};
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        {
            EvaluationTables tables(payroll());
            tables.open();
            computeEvaluationMarks(tables);
        }
        EXPECT_EQ(column("PROJEKTE.DB", "Projek", "Punt"), projectMarks);
        EXPECT_EQ(column("AANSTEL.DB", "Nommer", "Punt"), employeeMarks);
    }
}

TEST_F(Evaluations, AFailurePartWayLeavesEveryMarkAsItWas)
{
    build({{{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Punt", 10.0}},
           {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Punt", 20.0}}},
          {{{"Persoon", 1}, {"Projek", "Orde"}, {"Calc", 1}, {"Gewig", 1.0}, {"Punt", 1.0}}},
          {{{"Persoon", 1}, {"Projek", "Orde"}, {"Eienskap", "Sorg"}, {"Gewig", 1.0}, {"Punt", 8.0}}});
    EvaluationTables tables(payroll());
    tables.open();
    tables.Employees.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("Nommer").AsInteger() == 2)
            throw EDatabaseError("disk full");
    };
    EXPECT_THROW(computeEvaluationMarks(tables), EDatabaseError);
    tables.close();
    EXPECT_EQ(column("PROJEKTE.DB", "Projek", "Punt"), QStringList{"Orde:1.000000"});
    EXPECT_EQ(column("AANSTEL.DB", "Nommer", "Punt"), (QStringList{"1:10.000000", "2:20.000000"}));
}

TEST_F(Evaluations, RemovalAsksTwiceAndTakesOnlyTheCurrentEmployeesProjects)
{
    build({{{"Nommer", 1}, {"Van & voorletters", "Adams A"}, {"Punt", 70.0}},
           {{"Nommer", 2}, {"Van & voorletters", "Botha B"}, {"Punt", 40.0}}},
          {{{"Persoon", 1}, {"Projek", "Orde"}}, {{"Persoon", 1}, {"Projek", "Spoed"}}, {{"Persoon", 2}, {"Projek", "Orde"}}},
          {{{"Persoon", 1}, {"Projek", "Orde"}, {"Eienskap", "Sorg"}},
           {{"Persoon", 1}, {"Projek", "Spoed"}, {"Eienskap", "Tempo"}},
           {{"Persoon", 2}, {"Projek", "Orde"}, {"Eienskap", "Sorg"}}});
    const QStringList allProjects = {"1/Orde", "1/Spoed", "2/Orde"};
    const QStringList allQualities = {"1/Orde/Sorg", "1/Spoed/Tempo", "2/Orde/Sorg"};
    const struct
    {
        bool eng;
        QList<Answer> answers;
        bool ran;
        QStringList projects;
        QStringList qualities;
    } cases[] = {
        {false, {Answer::No}, false, allProjects, allQualities},
        {true, {Answer::Yes, Answer::No}, false, allProjects, allQualities},
        {false, {Answer::Yes, Answer::Yes}, true, {"2/Orde"}, {"2/Orde/Sorg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers.size());
        TestDialogs asked;
        const QString questions[] = {c.eng ? EvaluationRemoveQuestionEnglish : RemoveQuestionAfrikaans,
                                     c.eng ? EvaluationLastWarningEnglish : RemoveLastWarningAfrikaans};
        for (int i = 0; i < c.answers.size(); ++i)
            asked.expect(Kind::Warning, questions[i], c.answers[i]);
        EvaluationTables tables(payroll());
        tables.open();
        tables.Employees.First();
        EXPECT_EQ(removeEvaluations(tables, asked, c.eng), c.ran);
        tables.close();
        EXPECT_EQ(rows("PROJEKTE.DB", {"Persoon", "Projek"}), c.projects);
        EXPECT_EQ(rows("EIENSKAP.DB", {"Persoon", "Projek", "Eienskap"}), c.qualities);
        EXPECT_EQ(column("AANSTEL.DB", "Nommer", "Punt"), (QStringList{"1:70.000000", "2:40.000000"}));
    }
}

} // namespace
