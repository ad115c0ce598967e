#pragma once
#include <array>

#include <QString>
#include <QStringList>

#include "platform/table/table.h"

class Dialogs;
class TFormdata;

// The evaluations of employees: the projects and qualities of the evaluation dialog with the
// marks computed from them, the eleven ratings of the run screen's evaluation tab, and the
// removal of an employee's confidential records.
namespace employees {

inline const QString EvaluationRemoveQuestionEnglish =
    QStringLiteral("Employee is being removed - remove all records on this page ?");
inline const QString EvaluationLastWarningEnglish = QStringLiteral("FINAL WARNING - remove all records on this page ?");

// The evaluation dialog's own tables in the main window's session "Session1_1", over the
// payroll folder `folder`: the employees on "Numeries", their projects (detail on Persoon),
// the projects' qualities (detail on Persoon;Projek) and the two name lists on "alfabeties".
class EvaluationTables
{
  public:
    explicit EvaluationTables(const QString& folder);
    ~EvaluationTables();
    EvaluationTables(const EvaluationTables&) = delete;
    EvaluationTables& operator=(const EvaluationTables&) = delete;

    TTable Employees;   // AANSTEL.DB
    TTable Projects;    // PROJEKTE.DB
    TTable Qualities;   // EIENSKAP.DB
    TTable ProjectList; // PROJLYS.DB
    TTable QualityList; // EIENSLYS.DB
    TDataSource EmployeeSource{&Employees};
    TDataSource ProjectSource{&Projects};
    TDataSource QualitySource{&Qualities};
    TDataSource ProjectListSource{&ProjectList};
    TDataSource QualityListSource{&QualityList};

    void open();
    // A pending edit is dropped.
    void close();
};

// Every employee's Punt := T / G x 100, where G is the sum of the weights of the employee's
// projects and T the sum of Punt x Gewig / 10 over them (G 0 taken as 1); before that a project
// with Calc 1 gets Punt := S / W x 10 from its qualities (S the sum of Punt x Gewig / 10, W the
// sum of the weights, 0 taken as 1). Without projects Punt is 0. All or nothing; the employees
// are walked from the first.
void computeEvaluationMarks(EvaluationTables& t);

// "Ontslag": the two questions (warnings, Yes/No); on two Yes the current employee's projects
// and their qualities are deleted, all or nothing. True when it ran.
bool removeEvaluations(EvaluationTables& t, Dialogs& dialogs, bool eng);

// The ratings of the run screen's tab, in the order of its list boxes 1 to 11.
const std::array<QString, 11>& ratingFields();
// "Nog nie ge-evalueer" (0) .. "Goed" (5).
const QStringList& ratingItems();
// The index a list box shows for `field` of the current row: its value (empty reads 0), or -1
// outside 0 to 5.
int ratingIndex(TDataSet& employee, const QString& field);
// The current row in edit, `field` := `index` when one is selected (0 to 5), posted in any case.
void storeRating(TDataSet& employee, const QString& field, int index);

// The confidential dialog's "Ontslag": asks the two Afrikaans questions (warnings, Yes/No); on
// two Yes deletes the current employee's rows of WAARSKU.DB, AANPRYS.DB and PERSOPM.DB (the data
// module's Table13, Table14 and Table15, following Table12), all or nothing. True when it ran.
bool removeConfidentialRecords(TFormdata& d, Dialogs& dialogs);

} // namespace employees
