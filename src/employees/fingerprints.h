#pragma once
#include <QString>

class Dialogs;
class TFormdata;

// The employee's fingerprints: the current employee's row of "fingerprints.db" (the data
// module's TableFPrints, linked to the employee table on the number) and the two outside
// programs that capture and find fingerprints. The programs hand over through "fingerprint.DB"
// (one captured set) and "Finger.ini" [FIND] DIR in the program folder.
namespace employees {

inline const QString AssignQuestion =
    QStringLiteral("Die bestaande vingerafdrukke word verwyder en gaan vervang word met nuwe afdrukke - is u seker?");
inline const QString AssignLastWarning = QStringLiteral("LAASTE WAARSKUWING : ") + AssignQuestion;
inline const QString ClearQuestion = QStringLiteral("Die bestaande vingerafdrukke word verwyder - is u seker?");
inline const QString ClearLastWarning =
    QStringLiteral("LAASTE WAARSKUWING : Die bestaande vingerafdrukke word permanent verwyder - is u seker?");

// The programs: "Tools.ini" of `dataFolder`, [Fingerprint] Capture and Find; by default our
// builds beside the program file. Never looked up on the search path or in the payroll folder.
QString fingerprintCaptureProgram(const QString& dataFolder);
QString fingerprintFindProgram(const QString& dataFolder);

// "Assign": after the question and its last warning (information, Yes/No) the capture program
// is started without arguments in `programFolder`, not waited for. The employee's fingerprints
// stay until "Load". A program that is missing or does not start is said and nothing changes.
// True when it was started.
bool assignFingerprints(const QString& dataFolder, const QString& programFolder, Dialogs& dialogs);
// "Find": the find program started at once, as the capture program is.
bool findFingerprints(const QString& dataFolder, const QString& programFolder, Dialogs& dialogs);

// "Load": the first row of "fingerprint.DB" in `programFolder` into the current employee's
// fingerprint row (made when he has none): the four templates as text, the four images through
// "afdruk11.bmp" .. "afdruk44.bmp" of the payroll folder, which are rewritten. Whatever employee
// the capture was made for. A capture that cannot be read is said and nothing changes. True
// when the row was saved.
bool loadFingerprints(TFormdata& d, const QString& programFolder, Dialogs& dialogs);
// "Clear": after the question and its last warning (information, Yes/No) the templates and
// images of the current employee's fingerprint row emptied and saved; an employee without a row
// gets an empty one with his number. True when saved.
bool clearFingerprints(TFormdata& d, Dialogs& dialogs);

} // namespace employees
