#pragma once
#include <functional>

#include <QDate>
#include <QDateTime>
#include <QString>

class Dialogs;
class TFormdata;

// The employee side of the paysheet and the employee life cycle. Each works on the data module's
// current employee row (Table12) and the tables it names; a table that is closed is opened for
// the step and closed again.
namespace employees {

inline const QString PaysheetExistsEnglish = QStringLiteral("A pay sheet already exists for this employee");
inline const QString PaysheetExistsAfrikaans = QStringLiteral("Daar bestaan reeds 'n betaall\u00eaer");
inline const QString PaysheetCreatedEnglish = QStringLiteral("A new pay sheet has been created for this person");
inline const QString PaysheetCreatedAfrikaans = QStringLiteral("'n Nuwe betaall\u00eaer is geskep.");

// Whether the create-paysheet command shows its two messages; the add-employee wizard holds them
// back while it writes its employees, the employee form allows them once it is shown.
extern bool PaysheetMessagesAllowed;

// "&Create a new payfile for current employee": appends the current employee's paysheet row
// (Table16) filled from the employee, AccountSetupCache and REKENING.DB (Table1), and stores it.
// No check for an existing row: the paysheet's key refuses a second one (the engine's key
// violation goes to the caller, nothing added).
void createPaysheetRow(TFormdata& d);

// "Skep Betaall\u00eaer": the paysheet row unless the employee has one ("already exists" / "created"
// messages in the user's language, English "created" with an error icon, Afrikaans with an
// information icon, both only while PaysheetMessagesAllowed), then a SKULD1.DB (Table18) row with
// Balans 0 for every pay item the employee has none for. True when a paysheet row was created.
bool createPaysheetCommand(TFormdata& d, Dialogs& dialogs);

// "Create Paysheets for IRP5 purposes": after its question (warning, Yes/No), a paysheet row,
// without ledger rows or message, for every employee (active or not) without one whose last
// employment period (Ontslag.db) has no Ontslagdatum or one after `taxYearStart`. Returns the
// number of rows made; 0 when answered No.
inline const QString Irp5PaysheetsQuestion = QStringLiteral(
    "Skep alle uitstaande betaall\u00eaers binne die finansi\u00eble jaar vir IRP5 doeleindes? Ontslagdatums word gebruik .");
int createIrp5Paysheets(TFormdata& d, Dialogs& dialogs, const QDate& taxYearStart);

// "&Reappoint current employee": after its question, an "Onaktief" employee gets a new open
// employment period from `now` and is made "Aktief" ("01 = Aktief", "00 = Bydraer"); then, for any
// employee, the create-paysheet command. False when answered No.
bool reappointEmployee(TFormdata& d, Dialogs& dialogs, const QDateTime& now);

// "Remove inactive emplo&yees": after four questions, every "Onaktief" employee removed with
// every row of theirs (paysheet, paysheet history, leave, letters, duties (PLIGTE.DB and
// PligVer.DB), courses, promotions, ledger rows and entries, warnings, commendations, notes,
// evaluations, payment history, fingerprints, employment periods, the employee row), then
// "Voltooi". `status` gets the name and the step text as they change. False when answered No.
struct RemovalStatus
{
    std::function<void(const QString& name, const QString& step)> show;
};
bool removeInactiveEmployees(TFormdata& d, Dialogs& dialogs, const RemovalStatus& status = {});

// Deletes the rows of table file `file` of the payroll folder whose `numberField` is `nommer`,
// in the data module's session, so they go or stay with the transaction around the caller.
void deleteRowsOf(TFormdata& d, const QString& file, const QString& numberField, int nommer);

} // namespace employees
