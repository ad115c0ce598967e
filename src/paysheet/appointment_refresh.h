#pragma once
#include <QString>

class Dialogs;
class TFormdata;

// The "Tax Incentive" page of the run screen: every paysheet employee's appointment date taken
// from the latest employment period, and the age-based ETI mark.
namespace paysheet {

inline const QString EtiByAgeQuestion = QStringLiteral("Determine ETI status according to birthday and age criterion?");

// "Read date ", at every showing of the screen: for every employee with a paysheet row,
// `Datum indiens` := the `Indiensdatum` of the last row of "Ontslag.db" for that employee (left
// as it is without one), and an `ETI` of "X" cleared ("Y" and "N" stay). "Ontslag.db" and the
// paysheet are read once; only the records that change are stored, in one transaction. The
// employee table is refreshed afterwards. Returns how many records were stored.
int refreshAppointmentDates(TFormdata& d);

// "Set": after the question, every paysheet row's employee gets `ETI` "X" when its calculated
// `ETICandidate` holds, else the empty text. False when the user said No.
bool setEtiByAge(TFormdata& d, Dialogs& dialogs);

} // namespace paysheet
