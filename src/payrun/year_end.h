#pragma once
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;

// The year end: the next year's payroll set made from the open one, with empty histories, one
// pay period and the old set's debt-ledger entries.
namespace payrun {

inline const QString YearEndQuestion = QStringLiteral("Proceed with year end?");
inline const QString YearEndNameEmpty = QStringLiteral("The company name for the new year is not completed. ");
inline const QString YearEndNameEmptyAfr =
    QStringLiteral("Vul eers die naam van die firma in vir die volgende jaar. ");
inline const QString YearEndNameTooLong = QStringLiteral("The company name is too long - 8 characters max.");
inline const QString YearEndNameIncorrect =
    QStringLiteral("The company name is incorrect. Do not include special characters.");
inline const QString YearEndLastWarning =
    QStringLiteral("LAST WARNING - Year End procedure will start - are you sure?");
inline const QString YearEndNameInvalid = QStringLiteral("The name of the new company is invalid");
inline const QString YearEndLogFile = QStringLiteral("Foute.txt");

// "Your next pay period will be from ... to ...": the question with the company's dates.
QString yearEndDatesQuestion(const QString& begin, const QString& end);
// The two messages of a completed year end.
QString yearEndDoneMessage(const QString& newName);
QString yearEndClearBalancesMessage(const QString& newName, const QString& oldName);

// The refusal of a new name before the last warning, or empty when it passes: empty (in the
// language `eng` chooses), too long, a character the clerk was told not to use, or any other
// character a payroll name may not hold. Names of the program's own folders and existing folders
// are refused when the folder is made (YearEndNameInvalid).
QString yearEndNameRefusal(const QString& name, bool eng);

// One file copy into the new set: from the old folder, or the empty template in the program folder.
struct YearEndCopy
{
    QString file;
    bool fromTemplate = false;
    bool operator==(const YearEndCopy&) const = default;
};

// A group copied only when its test file lies in the old folder.
struct YearEndGroup
{
    QString testFile;
    QStringList files;
};

const QList<YearEndGroup>& yearEndOptionalGroups();
// The files always copied, in order.
const QList<YearEndCopy>& yearEndCopies();
// Every copy a year end of `oldFolder` makes, in order: the optional groups present, then the
// files always copied.
QList<YearEndCopy> yearEndCopyPlan(const QString& oldFolder);

struct YearEndRequest
{
    QString programFolder;
    QString payroll; // the open payroll's folder name
    QString newName;
    bool eng = false; // the user-interface language, for the empty-name message
};

struct YearEndHooks
{
    std::function<void(bool busy)> hourglass;
    // Before each file copy (the file's name), before each table of the new set is written (its
    // name) and after each debt-ledger entry appended ("SKULD2.DB").
    std::function<void(const QString& what)> progress;
};

struct YearEndOutcome
{
    bool done = false;      // the new set is in place under its name
    bool logWritten = false; // the run passed the last warning: "Foute.txt" was written
    QStringList notInUse;   // the lines of "Foute.txt"
};

// The whole year end over the data module, which is on the old folder. The questions, the name
// checks and the messages go through `dialogs`. The new set is built in ProgramFolder/".new-" +
// the name and renamed when complete; a failure removes it and shows the error. However a run
// that passed the last warning ends, the company, user and access tables are open on the old
// set and the lines of "Foute.txt" are in the outcome.
YearEndOutcome runYearEnd(TFormdata& d, const YearEndRequest& request, Dialogs& dialogs,
                          const YearEndHooks& hooks = {});

} // namespace payrun
