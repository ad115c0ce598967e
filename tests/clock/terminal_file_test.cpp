/*
 * Checks how the bytes of a clock terminal's file become clockings and a backup copy, or a refusal
 * that names the line. Sample files in three layouts are compared with stored results, while the
 * tests below them build small inputs in memory for faults, encodings, line ends and layout
 * detection. The last test closes the circle: it takes the stored backup copies, has their layout
 * recognised and reads them again.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "clock/terminal_file.h"
#include "golden.h"

namespace {

using clocks::TerminalLayout;

// A file that cannot be opened reads as no bytes, so a missing sample shows up as a difference in
// the results.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One line per clocking, such as "101|2023-03-04|06:08:52|OUT". The line about left-out lines is
// added just when there are some, so other samples do not carry it.
QByteArray rowsText(const clocks::TerminalRead& read)
{
    QByteArray out;
    for (const clocks::Clocking& c : read.rows)
        out += (c.number + '|' + c.date.toString(Qt::ISODate) + '|' + c.time.toString("HH:mm:ss") + '|' + c.status)
                   .toUtf8() +
               '\n';
    if (read.leftOut)
        out += QStringLiteral("left out: %1 from line %2\n").arg(read.leftOut).arg(read.leftOutFrom).toUtf8();
    return out;
}

// Each case: a terminal file of one layout, its backup copy and its clockings.
const bool registered = golden::registerCases("clock_terminal", [](const QDir& c) {
    // The sample's layout file holds the number of the enum value as text; trimming takes off its
    // line end.
    const auto layout = TerminalLayout(fileBytes(c.filePath("layout")).trimmed().toInt());
    const clocks::TerminalRead read = clocks::readTerminalFile(fileBytes(c.filePath("input.dat")), layout, true);
    EXPECT_TRUE(read.accepted()) << read.refusedLine << " " << read.fault.toStdString();
    return golden::Files{{"backup.dat", read.backup}, {"rows.txt", rowsText(read)}};
});

TEST(TerminalFile, FaultyDatesAndTimesRefuseTheWholeFileNamingTheLine)
{
    const QByteArray good = "  101 2023-03-04 06:08:52   1\r\n";
    struct Case
    {
        const char* what;
        QByteArray line;
        int at; // line of the bad one
        const char* fault;
    };
    // The parts are turned into numbers before the date is judged, so month 13 is reported as
    // "2023-13-4", without the leading zero. In the line cut at "2023-0" the month still reads as
    // 0, and it is the empty day that is reported.
    const Case cases[] = {
        {"month 13", "  102 2023-13-04 06:08:52   1", 2, "2023-13-4 is not a valid date"},
        {"29 February of a common year", "  102 2023-02-29 06:08:52   1", 3, "2023-2-29 is not a valid date"},
        {"hour 24", "  102 2023-03-04 24:00:00   1", 4, "24:0:0 is not a valid time"},
        {"a letter O in the year", "  102 2O23-03-04 06:08:52   1", 5, "'2O23' is not a valid integer value"},
        {"a line cut in the date", "  102 2023-0", 2, "'' is not a valid integer value"},
        {"a blank minute", "  102 2023-03-04 06:  :52   1", 2, "'  ' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray file;
        // With at = 4, three good lines come first and one follows, so the fault must be found in
        // the middle and counted from 1.
        for (int i = 1; i < c.at; ++i)
            file += good;
        file += c.line + "\r\n" + good;
        const clocks::TerminalRead read = clocks::readTerminalFile(file, TerminalLayout::One, true);
        EXPECT_FALSE(read.accepted());
        EXPECT_EQ(read.refusedLine, c.at);
        EXPECT_EQ(read.refusedText, QString::fromLatin1(c.line));
        EXPECT_EQ(read.fault, QString::fromLatin1(c.fault));
        // The good lines before the fault are dropped too: nothing of a refused file may be used.
        EXPECT_TRUE(read.rows.isEmpty());
        EXPECT_TRUE(read.backup.isEmpty());
    }
}

TEST(TerminalFile, WrongEncodingsAreRefusedOrReadByTheirBytes)
{
    // UTF-16 puts a NUL between the characters: no column holds the date.
    const QString text = QStringLiteral("  101 2023-03-04 06:08:52   1\r\n");
    QByteArray utf16("\xff\xfe");
    // Low byte first, to match the mark FF FE; the text is plain ASCII, so each high byte is 0.
    for (const QChar ch : text)
        utf16 += char(ch.unicode()), utf16 += '\0';
    const auto read16 = clocks::readTerminalFile(utf16, TerminalLayout::One, true);
    EXPECT_FALSE(read16.accepted());
    EXPECT_EQ(read16.refusedLine, 1);

    // UTF-8 with a byte order mark: the mark takes three columns and the dates shift.
    const auto read8 = clocks::readTerminalFile("\xef\xbb\xbf" + text.toLatin1(), TerminalLayout::One, true);
    EXPECT_FALSE(read8.accepted());
    EXPECT_EQ(read8.refusedLine, 1);

    // Windows-1252 bytes of a number come out as their characters.
    const auto read1252 = clocks::readTerminalFile("  \xe9\x39\x39 2023-03-04 06:08:52   0", TerminalLayout::One, true);
    ASSERT_EQ(read1252.rows.size(), 1);
    // The literal is split because a hex escape runs on through following hex digits and would
    // swallow the 99.
    EXPECT_EQ(read1252.rows[0].number, QString::fromUtf8("\xc3\xa9" "99"));
    // The backup keeps the original byte and not its UTF-8 form, and the line gains the CR LF it
    // lacked.
    EXPECT_EQ(read1252.backup, QByteArray("  \xe9\x39\x39 2023-03-04 06:08:52   0\r\n"));
}

TEST(TerminalFile, LineEndsOfEveryKindAndAnEmptyFile)
{
    const auto read = clocks::readTerminalFile("    1 2023-03-04 06:08:52   0\n    2 2023-03-04 06:08:53   1\r"
                                               "    3 2023-03-04 06:08:54   1\r\n\r\n",
                                               TerminalLayout::One, true);
    ASSERT_TRUE(read.accepted());
    ASSERT_EQ(read.rows.size(), 3);
    EXPECT_EQ(read.rows[2].number, "3");
    EXPECT_EQ(read.rows[2].line, 3);
    EXPECT_EQ(read.backup, "    1 2023-03-04 06:08:52   0\r\n    2 2023-03-04 06:08:53   1\r\n"
                           "    3 2023-03-04 06:08:54   1\r\n\r\n");
    const auto empty = clocks::readTerminalFile("", TerminalLayout::Two, true);
    EXPECT_TRUE(empty.accepted());
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_TRUE(empty.backup.isEmpty());
}

TEST(TerminalFile, WithoutLineRulesEveryLineIsCopiedAndRead)
{
    const QByteArray file = "CH  7 2023-03-04 06:08:52   0\r\nSN  8 2023-03-04 06:08:53   1\r\n";
    // The number is the text of its columns with the outer blanks removed; the blanks inside "CH
    // 7" stay.
    const auto read = clocks::readTerminalFile(file, TerminalLayout::One, false);
    ASSERT_TRUE(read.accepted());
    EXPECT_EQ(read.backup, file);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows[0].number, "CH  7");
    EXPECT_EQ(read.rows[1].number, "SN  8");
}

TEST(TerminalFile, ABackupCopyIsReadInItsOwnLayout)
{
    struct Case
    {
        const char* line;
        std::optional<TerminalLayout> layout;
    };
    // The position of the date tells layout One, with a number five wide, from the other two, with
    // nine. Three differs from Two by one more blank before the status, and a wide line without a
    // status counts as Two.
    const Case cases[] = {
        {"  101 2023-03-04 06:08:52   1", TerminalLayout::One},
        {"      101 2023-03-04 06:08:52   1", TerminalLayout::Two},
        {"      101 2023-03-04 06:08:52    1", TerminalLayout::Three},
        {"      101 2023-03-04 06:08:52", TerminalLayout::Two},
        {"101,2023-03-04,06:08:52", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(clocks::backupLayout(QByteArray(c.line) + "\r\n"), c.layout);
    }
    for (const char* name : {"layout1_sample", "layout2_sample", "layout3_sample"}) {
        SCOPED_TRACE(name);
        const QByteArray copy =
            fileBytes(QStringLiteral(VL_FIXTURES "/clock_terminal/%1/expected/backup.dat").arg(name));
        const auto layout = clocks::backupLayout(copy);
        ASSERT_TRUE(layout);
        // The three samples start with the same clocking, so a wrongly recognised layout would
        // shift the columns and miss these values.
        const auto read = clocks::readTerminalFile(copy, *layout, false);
        ASSERT_FALSE(read.rows.isEmpty());
        EXPECT_EQ(read.rows[0].number, "101");
        EXPECT_EQ(read.rows[0].date, QDate(2023, 3, 4));
        EXPECT_EQ(read.rows[0].time, QTime(6, 8, 52));
        EXPECT_EQ(read.rows[0].status, "OUT");
    }
}

} // namespace
