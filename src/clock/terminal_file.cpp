/*
 * Turns the bytes of a terminal file into clockings, and recognises the layout of a backup copy.
 * Both readers split the bytes into lines and cut fields at the positions columnsOf gives for a
 * layout. Reading accepts blank-padded numbers and gives up the whole file at the first bad date
 * or time, while recognition looks at the first line only and wants every date and time column
 * filled with digits. Nothing is kept between calls.
 */
#include "clock/terminal_file.h"

#include "platform/system/text_codec.h"

namespace clocks {
namespace {

struct Columns
{
    // The other members are starting columns, counted from 1. Their widths are fixed where they
    // are cut: 4 for the year, 2 for the other date and time parts, 1 for the status.
    int number; // width of columns 1..number
    int year, month, day, hour, minute, second, status;
};

Columns columnsOf(TerminalLayout layout)
{
    switch (layout) {
    case TerminalLayout::One:
        // Here the number is in columns 1 to 5, the year in 7 to 10, the month in 12 to 13, and so
        // on to the status in 29.
        return {5, 7, 12, 15, 18, 21, 24, 29};
    case TerminalLayout::Two:
        return {9, 11, 16, 19, 22, 25, 28, 33};
    case TerminalLayout::Three:
        break;
    }
    return {9, 11, 16, 19, 22, 25, 28, 34};
}

// The lines as read: ended by LF, CR LF or a lone CR; a last line without an end counts.
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        // Blank lines stay in the list as empty entries, so index + 1 is always the line number in
        // the file: "A", CR LF, CR LF, "B" gives three lines.
        lines << bytes.mid(start, i - start);
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

// Columns `from` (from 1) for `width` characters; shorter or empty past the line's end.
QByteArray cut(const QByteArray& line, int from, int width)
{
    if (from > line.size())
        return {};
    // `mid` stops at the line's end: column 24 for 2 characters of a 24-character line gives one
    // character.
    return line.mid(from - 1, width);
}

// A field read as a whole number: leading blanks, then digits only.
std::optional<int> wholeNumber(const QByteArray& field)
{
    // " 9" gives 9, while "9 " and an all-blank field give nothing. Callers pass at most 4
    // characters, so the value cannot overflow.
    qsizetype i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    if (i == field.size())
        return std::nullopt;
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9')
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

// Stricter than wholeNumber: a blank-padded " 9" or a field cut short by the line's end fails.
bool allDigits(const QByteArray& field, int width)
{
    if (field.size() != width)
        return false;
    for (const char c : field)
        if (c < '0' || c > '9')
            return false;
    return true;
}

QString leftTrimmedBlanks(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

} // namespace

QString terminalStatus(const QString& digit)
{
    static const char* const names[] = {"IN", "OUT", "BO5", "BI6", "OI7", "OO8"};
    // The range check keeps the index inside the six names; "1" gives "OUT".
    if (digit.size() == 1 && digit[0] >= QLatin1Char('0') && digit[0] <= QLatin1Char('5'))
        return QLatin1String(names[digit[0].unicode() - '0']);
    return digit;
}

TerminalRead readTerminalFile(const QByteArray& bytes, TerminalLayout layout, bool lineRules)
{
    const Columns c = columnsOf(layout);
    const QList<QByteArray> lines = splitLines(bytes);
    TerminalRead read;
    bool appending = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        // Skipped before the copy below, so a "CH" line is not in the backup and does not end the
        // clockings.
        if (lineRules && line.startsWith("CH"))
            continue;
        if (lineRules && line.startsWith("SN")) {
            // The line taken instead is not itself tested for "CH" or "SN". When "SN" is the last
            // of 8 lines, an empty line numbered 9 is read, which ends the clockings.
            ++i;
            line = i < lines.size() ? lines[i] : QByteArray();
        }
        const int lineNo = int(i < lines.size() ? i + 1 : lines.size() + 1);
        read.backup += line + "\r\n";

        const QString number = leftTrimmedBlanks(sys::fromCp1252(cut(line, 1, c.number)));
        if (number.isEmpty()) {
            appending = false;
            continue;
        }
        // Once off, `appending` never comes back on. Later numbered lines are only counted, so a
        // bad date among them does not refuse the file.
        if (!appending) {
            if (read.leftOut++ == 0)
                read.leftOutFrom = lineNo;
            continue;
        }
        const auto refuse = [&](const QString& fault) {
            // Starts from a fresh result, so rows and backup gathered so far are dropped.
            TerminalRead refused;
            refused.refusedLine = lineNo;
            refused.refusedText = sys::fromCp1252(line);
            refused.fault = fault;
            return refused;
        };
        const QByteArray fields[] = {cut(line, c.year, 4),   cut(line, c.month, 2),  cut(line, c.day, 2),
                                     cut(line, c.hour, 2),   cut(line, c.minute, 2), cut(line, c.second, 2)};
        int v[6];
        for (int f = 0; f < 6; ++f) {
            const std::optional<int> n = wholeNumber(fields[f]);
            if (!n)
                return refuse(QStringLiteral("'%1' is not a valid integer value").arg(sys::fromCp1252(fields[f])));
            v[f] = *n;
        }
        const QDate date(v[0], v[1], v[2]);
        // The parts are shown as numbers, without leading zeros: 2023-02-30 is reported as
        // 2023-2-30.
        if (!date.isValid() || v[0] < 1)
            return refuse(QStringLiteral("%1-%2-%3 is not a valid date").arg(v[0]).arg(v[1]).arg(v[2]));
        const QTime time(v[3], v[4], v[5]);
        if (!time.isValid())
            return refuse(QStringLiteral("%1:%2:%3 is not a valid time").arg(v[3]).arg(v[4]).arg(v[5]));
        read.rows << Clocking{date, time, number, terminalStatus(sys::fromCp1252(cut(line, c.status, 1))), lineNo};
    }
    return read;
}

std::optional<TerminalLayout> backupLayout(const QByteArray& bytes)
{
    const QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return std::nullopt;
    const QByteArray& line = lines.first();
    // The order matters. A layout 2 line with a blank in column 10 fails layout 1, whose year
    // covers columns 7 to 10, and goes on to layout 2.
    for (const TerminalLayout layout : {TerminalLayout::One, TerminalLayout::Two, TerminalLayout::Three}) {
        const Columns c = columnsOf(layout);
        if (!(allDigits(cut(line, c.year, 4), 4) && allDigits(cut(line, c.month, 2), 2) &&
              allDigits(cut(line, c.day, 2), 2) && allDigits(cut(line, c.hour, 2), 2) &&
              allDigits(cut(line, c.minute, 2), 2) && allDigits(cut(line, c.second, 2), 2)))
            continue;
        // Layouts 2 and 3 share their date and time columns, so layout 3 can only be recognised
        // here: its own turn comes only after layout 2 has failed on the same columns. If columns
        // 33 and 34 are both blank, the answer is layout 2.
        if (layout == TerminalLayout::Two) {
            // Layout 3's status stands one column further on, after a blank where layout 2's is.
            const QByteArray at33 = cut(line, 33, 1), at34 = cut(line, 34, 1);
            const bool blank33 = at33.isEmpty() || at33 == " " || at33 == "\t";
            if (blank33 && !at34.isEmpty() && at34 != " " && at34 != "\t")
                return TerminalLayout::Three;
        }
        return layout;
    }
    return std::nullopt;
}

} // namespace clocks
