#pragma once
#include <QDate>
#include <QString>
#include <QTime>

class TDataSet;

namespace clocks {

// The clock forms' settings as their controls hold them. Number settings stay the text that was
// typed: the command that uses one reads it then.
struct ClockSettings
{
    // "RESET.INI" [RESET] of the payroll folder
    QString DEELTAL = QStringLiteral("9");
    // [KLOK]
    QString ETETEE = QStringLiteral("60");
    QString MINURE = QStringLiteral("5");
    QString VOLURE = QStringLiteral("45");
    QString DOUBLE = QStringLiteral("6");
    bool HOLIDAY = false;
    int HOLIDAYACC = 0; // list position: 0 none, p is earning line p + 2
    QString ALLOWINCE = QStringLiteral("30");
    QTime STARTINGTIME{8, 0};
    QTime CLOSINGTIME{17, 0};
    int CLOCKLUNCH = 0; // 0 "No", 1 "Yes"
    QTime V_IN[4] = {QTime(7, 0), QTime(9, 0), QTime(7, 0), QTime(9, 0)};
    QTime V_UIT[4] = {QTime(17, 0), QTime(18, 0), QTime(17, 0), QTime(18, 0)};
    // [MOBILE_CLOCK]
    QString FILENAME;
    QString LATITUDE = QStringLiteral("-33.866");
    QString LONGITUDE = QStringLiteral("18.623");
    // "verwerk.ini" [BIOKLOK]
    bool STUKW[4] = {false, false, false, false};
    // "klok.ini" [COUNTER] of the program folder
    int TELLER = 1;
};

// Which form's keys: the first form has every one, the second a subset.
enum class ClockForm { A, B };

struct ClockFolders
{
    QString programFolder;
    QString payrollFolder;
};

// The settings of `form` as stored; every other field keeps what `into` holds. A missing file,
// section or key gives its default.
void loadClockSettings(const ClockFolders& folders, ClockForm form, ClockSettings& into);
// Every key of `form` written, changed or not; the files are made by the first call.
void storeClockSettings(const ClockFolders& folders, ClockForm form, const ClockSettings& s);

// A time as the settings store it: the user's long time format.
QString clockTimeText(const QTime& time);
// A stored time: the user's long time format, then 24-hour "h:mm:ss", else `fallback`.
QTime clockTimeFromText(const QString& text, const QTime& fallback);

// The current period's dates from `periods` ("PERIODES.DB") by the company's `Periode` into the
// company's `BPerDatum`/`EPerDatum` (posted) and into start and end. False, with nothing
// changed, when the company has no record or its period has no row.
bool refreshClockPeriod(TDataSet& company, TDataSet& periods, QDate& start, QDate& end);

// The day calendar dated from the Monday on or before the company's `BPerDatum`, each Sunday
// made a holiday; other days keep their mark.
void dateClockCalendar(TDataSet& calendar, TDataSet& company);

// The paysheet column that account position `p` of the holiday-account list shows: 0 none,
// 1 "DoubleOT" (account 3), 2..8 "Acc4".."Acc10".
QString holidayAccountColumn(int position);

} // namespace clocks
