#include "evaluations.h"

#include "data/formdata.h"
#include "employees/personnel_records.h"
#include "platform/table/whole_transaction.h"
#include "platform/ui/dialogs.h"

namespace employees {

namespace {

void deleteAll(TDataSet& t)
{
    t.First();
    while (!t.IsEmpty())
        t.Delete();
}

void showMarks(TDataSet& ds)
{
    if (TField* f = ds.FindField(QStringLiteral("Punt")))
        f->DisplayFormat = QStringLiteral("0.00");
}

} // namespace

EvaluationTables::EvaluationTables(const QString& folder)
{
    const struct
    {
        TTable* table;
        const char* name;
        const char* file;
    } tables[] = {{&Employees, "Table1", "AANSTEL.DB"},
                  {&Projects, "Table2", "PROJEKTE.DB"},
                  {&Qualities, "Table3", "EIENSKAP.DB"},
                  {&ProjectList, "Table4", "PROJLYS.DB"},
                  {&QualityList, "Table5", "EIENSLYS.DB"}};
    for (const auto& t : tables) {
        t.table->Name = QString::fromLatin1(t.name);
        t.table->SetSessionName(QStringLiteral("Session1_1"));
        t.table->SetDatabaseName(folder);
        t.table->SetTableName(QString::fromLatin1(t.file));
    }
    Employees.SetIndexName(QStringLiteral("Numeries"));
    Projects.SetIndexFieldNames(QStringLiteral("Persoon"));
    Projects.SetMasterSource(&EmployeeSource);
    Projects.SetMasterFields(QStringLiteral("Nommer"));
    Qualities.SetIndexFieldNames(QStringLiteral("Persoon;Projek"));
    Qualities.SetMasterSource(&ProjectSource);
    Qualities.SetMasterFields(QStringLiteral("Persoon;Projek"));
    ProjectList.SetIndexName(QStringLiteral("alfabeties"));
    QualityList.SetIndexName(QStringLiteral("alfabeties"));
    Employees.AfterOpen = showMarks;
    Projects.AfterOpen = showMarks;
    Qualities.AfterOpen = showMarks;
}

EvaluationTables::~EvaluationTables()
{
    close();
}

void EvaluationTables::open()
{
    for (TTable* t : {&Employees, &Projects, &Qualities, &ProjectList, &QualityList})
        t->Open();
}

void EvaluationTables::close()
{
    for (TTable* t : {&QualityList, &ProjectList, &Qualities, &Projects, &Employees}) {
        try {
            if (t->Active() && t->Editing())
                t->Cancel();
            t->Close();
        } catch (...) {
            // closing drops a pending edit; nothing is left to report
        }
    }
}

void computeEvaluationMarks(EvaluationTables& t)
{
    TTable& employees = t.Employees;
    TTable& projects = t.Projects;
    TTable& qualities = t.Qualities;
    PostPending({&employees, &projects, &qualities});
    RunWholeOrNothing(TSession::ByName(employees.SessionName()), {&employees, &projects, &qualities}, [&] {
        for (employees.First(); !employees.Eof(); employees.Next()) {
            double weights = 0;
            for (projects.First(); !projects.Eof(); projects.Next()) {
                if (projects.FieldByName("Calc").AsInteger() == 1) {
                    double w = 0;
                    double s = 0;
                    for (qualities.First(); !qualities.Eof(); qualities.Next()) {
                        const double weight = qualities.FieldByName("Gewig").AsFloat();
                        w += weight;
                        s += qualities.FieldByName("Punt").AsFloat() * weight / 10;
                    }
                    if (w == 0)
                        w = 1;
                    projects.Edit();
                    projects.FieldByName("Punt").SetAsFloat(s / w * 10);
                    projects.Post();
                }
                weights += projects.FieldByName("Gewig").AsFloat();
            }
            if (weights == 0)
                weights = 1;
            double total = 0;
            for (projects.First(); !projects.Eof(); projects.Next())
                total += projects.FieldByName("Punt").AsFloat() * projects.FieldByName("Gewig").AsFloat() / 10;
            employees.Edit();
            employees.FieldByName("Punt").SetAsFloat(total / weights * 100);
            employees.Post();
        }
        employees.First();
    });
}

bool removeEvaluations(EvaluationTables& t, Dialogs& dialogs, bool eng)
{
    if (!dialogs.yesNo(eng ? EvaluationRemoveQuestionEnglish : RemoveQuestionAfrikaans, Dialogs::Kind::Warning))
        return false;
    if (!dialogs.yesNo(eng ? EvaluationLastWarningEnglish : RemoveLastWarningAfrikaans, Dialogs::Kind::Warning))
        return false;
    TTable& projects = t.Projects;
    TTable& qualities = t.Qualities;
    PostPending({&t.Employees, &projects, &qualities});
    RunWholeOrNothing(TSession::ByName(projects.SessionName()), {&t.Employees, &projects, &qualities}, [&] {
        projects.First();
        while (!projects.IsEmpty()) {
            deleteAll(qualities);
            projects.Delete();
            projects.First();
        }
    });
    return true;
}

const std::array<QString, 11>& ratingFields()
{
    static const std::array<QString, 11> fields = {
        QStringLiteral("Bekwaamheid"), QStringLiteral("Gedrag"),     QStringLiteral("Houding"),
        QStringLiteral("Lojaliteit"),  QStringLiteral("Fisiek"),     QStringLiteral("Geestes"),
        QStringLiteral("Kwaliteit"),   QStringLiteral("Werktempo"),  QStringLiteral("Netheid"),
        QStringLiteral("Teenwoordig"), QStringLiteral("Betroubaar")};
    return fields;
}

const QStringList& ratingItems()
{
    static const QStringList items = {QStringLiteral("Nog nie ge-evalueer"), QStringLiteral("Swak"),
                                      QStringLiteral("Ondergemiddeld"),      QStringLiteral("Gemiddeld"),
                                      QStringLiteral("Bogemiddeld"),         QStringLiteral("Goed")};
    return items;
}

int ratingIndex(TDataSet& employee, const QString& field)
{
    // An employee never rated reads 0, "Nog nie ge-evalueer".
    const int value = employee.FieldByName(field).AsInteger();
    return value >= 0 && value < ratingItems().size() ? value : -1;
}

void storeRating(TDataSet& employee, const QString& field, int index)
{
    employee.Edit();
    if (index >= 0 && index < ratingItems().size())
        employee.FieldByName(field).SetAsInteger(index);
    employee.Post();
}

bool removeConfidentialRecords(TFormdata& d, Dialogs& dialogs)
{
    if (!dialogs.yesNo(RemoveQuestionAfrikaans, Dialogs::Kind::Warning))
        return false;
    if (!dialogs.yesNo(RemoveLastWarningAfrikaans, Dialogs::Kind::Warning))
        return false;
    const std::initializer_list<TDataSet*> records = {&d.Table13, &d.Table14, &d.Table15};
    PostPending(records);
    RunWholeOrNothing(d.Session1, records, [&] {
        for (TDataSet* t : records)
            deleteAll(*t);
    });
    return true;
}

} // namespace employees
