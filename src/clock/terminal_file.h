#pragma once
#include <optional>

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

// The clock terminals' "attlog.dat" files: fixed columns of Windows-1252 text, one clocking a
// line. Pure functions: bytes in, clockings and the backup copy's bytes (or the refused line) out.
namespace clocks {

// Where the fields stand; the three differ in the clock number's width and the status column.
enum class TerminalLayout { One = 1, Two = 2, Three = 3 };

struct Clocking
{
    QDate date;
    QTime time;
    QString number; // leading blanks removed, cut to its column
    QString status; // "IN" ... "OO8", another character as it was, or empty
    int line = 0;   // from 1, in the file as read
};

struct TerminalRead
{
    QList<Clocking> rows;
    QByteArray backup; // the copied lines as read, each ended by CR LF
    // A refusal: the line (from 1), its text and what is wrong with it. Then rows and backup are
    // empty: nothing of the file is to be taken.
    int refusedLine = 0;
    QString refusedText;
    QString fault;
    // Lines with a clock number after the first line without one: not taken, still copied.
    int leftOut = 0;
    int leftOutFrom = 0;
    bool accepted() const { return refusedLine == 0; }
};

// Reads a terminal file whole. `lineRules`: "CH" lines skipped, an "SN" line replaced by the line
// after it (an empty line at the end). The first line whose clock number is empty ends the
// clockings; a date or time that is no whole number or no valid date or time refuses the file.
TerminalRead readTerminalFile(const QByteArray& bytes, TerminalLayout layout, bool lineRules);

// The layout of a backup copy: the first of 1, 2, 3 whose date and time columns hold digits on
// its first line (2 and 3 told apart by the status column); none when no layout fits.
std::optional<TerminalLayout> backupLayout(const QByteArray& bytes);

// The status text of a terminal's status character ("0" to "5"); another one stays as it is.
QString terminalStatus(const QString& digit);

} // namespace clocks
