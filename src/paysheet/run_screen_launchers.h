#pragma once
#include <QString>

class Dialogs;
class TFormdata;

// What the run screen's launchers do around the forms they open.
namespace paysheet {

inline const QString ClockWorkersQuestion = QStringLiteral("Clock the workers ?");
inline const QString ClockingMissingEnglish = QStringLiteral("The clocking program \"%1\" cannot be found.");
inline const QString ClockingMissingAfrikaans = QStringLiteral("Die klokprogram \"%1\" kan nie gevind word nie.");
inline const QString ClockingNotStartedEnglish = QStringLiteral("The clocking program \"%1\" cannot be started.");
inline const QString ClockingNotStartedAfrikaans = QStringLiteral("Die klokprogram \"%1\" kan nie begin word nie.");

// The companion clocking program: "Tools.ini" of `dataFolder` [Clocking] Program, by default
// "velder-clocking" beside the program file; never looked up on the search path or in the
// payroll folder.
QString clockingProgram(const QString& dataFolder);

// "Clock the workers ?": on Yes the clocking program started detached, without arguments or a
// shell, in `payrollFolder`, not waited for. A program that is missing or does not start is
// said and nothing runs. True when it was started.
bool startClocking(const QString& dataFolder, const QString& payrollFolder, Dialogs& dialogs);

// After the employee form: the employee record's `Posbenaming` and `Geslag` into the current
// paysheet row's `Posnaam` and `Geslag`, the row stored. Nothing without a row or a record.
void takePositionAndGender(TFormdata& d);

// The paysheet row of employee `nommer` found again by key, as after the print options.
void backToEmployee(TFormdata& d, int nommer);

} // namespace paysheet
