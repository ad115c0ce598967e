#pragma once
#include <array>
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// Removing an employee with every record of theirs from the payroll: one at a time from the
// removal dialog, the marked ones from the search dialog, all inactive ones from the employee
// form (paysheet_rows.h). Each works on the data module's employee table (Table12).
namespace employees {

// The record groups of the removal list, by their place in it.
enum RemovalGroup {
    PersonalFileGroup,      // the employee record, its notes, duties and fingerprint templates
    PaysheetGroup,          // the paysheet row
    LeaveAndLettersGroup,   // leave, letters, duties with times, courses, promotions
    AccountsGroup,          // the debt balances of every item with their entries
    WarningsGroup,          // warnings, commendations, notes
    EvaluationsGroup,       // evaluation projects with their qualities
    PayHistoryGroup,        // the payment history
    EmploymentPeriodsGroup, // the employment periods
    RemovalGroupCount
};
using RemovalGroups = std::array<bool, RemovalGroupCount>;
inline constexpr RemovalGroups EveryRemovalGroup = {true, true, true, true, true, true, true, true};

// The list's captions, in its order.
QStringList removalGroupCaptions();

// The steps of a removal after the paysheet row, in the order they run.
enum class RemovalStep {
    PaysheetHistory,   // always
    EmploymentPeriods, // Ontslag.db
    Leave,             // LEAVE.DB
    Letters,           // Briewe.DB
    Utilisation,       // PLIGTE.DB
    Courses,           // KURSUSSE.DB
    Promotions,        // VORDER.DB
    Accounts,          // SKULD2.DB, SKULD1.DB
    Warnings,          // WAARSKU.DB, AANPRYS.DB, PERSOPM.DB
    Evaluations,       // EIENSKAP.DB, PROJEKTE.DB
    PayHistory,        // Trsaksie.DB
    PersonalFile,      // PligVer.DB, fingerprints.db, AANSTEL.DB
};

// A step's name in the user's language, as the removal tells it.
QString removalStepText(RemovalStep step);

// Deletes the rows of employee `nommer` of the groups ticked, step by step, `before` told of each
// step first: the paysheet history of every period of PERIODES.DB whatever is ticked; the
// employment periods; leave, letters, duties, courses and promotions; every ledger balance of the
// number, whatever its item, with every entry; warnings, commendations and notes; evaluation
// projects with their qualities; the payment history; and with the personal file the duties
// assigned, the fingerprint templates and the employee record on which Table12 stands (its
// notes go by its delete rule). The paysheet row is the caller's. Writes in the data module's
// session, so a transaction around the call keeps it whole.
void removeEmployeeRecords(TFormdata& d, int nommer, const RemovalGroups& groups,
                           const std::function<void(RemovalStep)>& before = {});

// After a rollback the data module's open tables show the files as they are again.
void refreshOpenTables(TFormdata& d);

inline const QString RemoveEmployeeQuestion = QStringLiteral("Verwyder persoon permanent - is u seker? ");

enum class RemovalOutcome {
    Removed,
    Declined, // No to the question
    Refused,  // the paysheet's delete rule refused the user's level
    Failed,   // an engine error
};

// "Verwyder": removes the employee on which Table12 stands. Unless RemovingMarkedEmployees is
// set, asks RemoveEmployeeQuestion (warning, Yes/No) first. Then, in one transaction (a savepoint
// of the session's transaction when one is running): the paysheet row when its group is ticked,
// looked up by number and deleted through Table16 so its delete rule runs, and the steps of
// removeEmployeeRecords. `show` gets each step's text in the user's language before it runs. A
// refusal of the paysheet rule or an engine error is shown and leaves the employee whole. No
// message when done.
RemovalOutcome removeCurrentEmployee(TFormdata& d, Dialogs& dialogs, const RemovalGroups& groups,
                                     const std::function<void(const QString& step)>& show = {});

// "Multi Verwyder" over the employees numbered `numbers`, in that order: sets
// RemovingMarkedEmployees, asks its two questions (warnings, Yes/No), then for each number
// moves Table12 there and runs `removeCurrent`, all in one transaction committed at the end; the
// run ends at the first that is not Removed, those before it staying removed.
// RemovingMarkedEmployees is cleared however it ends; "Voltooi" only at the end of a whole run.
// False when answered No or cut short.
inline const QString RemoveMarkedQuestion =
    QStringLiteral("Alle data van die gemerkte persone word permanent verwyder - is u seker? .");
inline const QString RemoveMarkedLastWarning = QStringLiteral(
    "LAASTE WAARSKUWING : Alle inligting van die gemerkte persone word permanent verwyder - hierdie "
    "is nie net 'n ontslag opsie nie - is u seker? . ");
bool removeMarkedEmployees(TFormdata& d, Dialogs& dialogs, const QList<int>& numbers,
                           const std::function<RemovalOutcome()>& removeCurrent);

} // namespace employees
