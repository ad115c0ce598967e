#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class TFormdata;
class TTable;

// The run screen's imports into the paysheet (Table16, BSTAAT.DB): comma-separated files of
// earning quantities, deduction amounts and the special tariff layout, and the day hours of one
// week from the week tables. Lines are split at every "," without quoting; blanks belong to the
// field. Each import finds its rows by number on "Numeries" and puts the paysheet's order and
// current row back afterwards. It writes in one transaction of d.Session1 that is committed also
// when a value stops it, so the lines before that one stay posted.
namespace paysheet {

inline const QString ImportQuestion = QStringLiteral("Import clock data to Velder Lone - are you sure?");
inline const QString ImportTransferred = QStringLiteral("Successfully transferred");
// "Dra ure oor vanaf week1 - is u seker?" .. week5.
QString weekHoursQuestion(int week);

// Not empty, and only the characters "0" to "9" and "."; the number of points is not checked.
bool IsPlainNumber(const QString& text);
// The line's fields from 0, split at every ",".
QStringList splitFields(const QString& line);
// Field `index` of `fields`; empty when the line has fewer.
QString fieldAt(const QStringList& fields, int index);

// As the original StrToInt: blanks before, a sign, digits. Anything else throws sys::SysError
// "'x' is not a valid integer value".
int toInteger(const QString& text);
// In the user's number format; anything else throws sys::SysError "'x' is not a valid floating
// point value".
double toNumber(const QString& text);

// A line an import passed over, by its number in the file (from 1).
struct SkippedLine
{
    enum class Reason { BadCharacter, NoEmployeeNumber, EmptyField, NoPaysheet };
    int line = 0;
    Reason reason = Reason::BadCharacter;
    int employee = 0; // for NoPaysheet
};
using SkippedLines = QList<SkippedLine>;
// One message listing them, in English or Afrikaans; empty when there are none.
QString skippedLinesMessage(const SkippedLines& skipped, bool english);
// Shows that message (warning) when lines were skipped.
void reportSkippedLines(Dialogs& dialogs, const SkippedLines& skipped);

// The paysheet row of employee `number` found on "Numeries"; the order and row are put back by
// the object's end.
class PaysheetLookup
{
  public:
    explicit PaysheetLookup(TTable& paysheet);
    ~PaysheetLookup();
    PaysheetLookup(const PaysheetLookup&) = delete;
    PaysheetLookup& operator=(const PaysheetLookup&) = delete;
    bool find(int number);

  private:
    TTable& sheets;
    QString savedIndex;
    qint64 savedRow;
};

// The rules over the lines of a file, without questions; lines passed over are added to
// `skipped`. A value that does not convert throws at its line, the lines before it stored.
void applyEarnings(TFormdata& d, const QStringList& lines, SkippedLines& skipped);
void applyDeductions(TFormdata& d, const QStringList& lines, SkippedLines& skipped);
void applySpecial(TFormdata& d, const QStringList& lines, SkippedLines& skipped);
// Week `week` (1 to 5) from "Name.DB", "Name1.DB" .. "Name4.DB" into the day fields "NM" .. "NSu".
void applyWeekHours(TFormdata& d, int week);

// The commands: ask (where they do), choose the file, import, report. False when the user
// stopped before anything was read.
bool importEarnings(TFormdata& d, Dialogs& dialogs);
bool importDeductions(TFormdata& d, Dialogs& dialogs);
bool importSpecial(TFormdata& d, Dialogs& dialogs);
bool importWeekHours(TFormdata& d, Dialogs& dialogs, int week);

} // namespace paysheet
