// libFuzzer over the clock file readers. The first byte chooses the reader, the rest is the file.
// Whatever the bytes, a reader returns: a refusal names a line of the file, accepted clockings are
// valid dates and times with numbers within their column and short statuses, and the backup
// copy is the file's lines in order.
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QList>

#include "clock/terminal_file.h"

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "clock_file_fuzz: %s\n", what);
    std::abort();
}

QList<QByteArray> linesOf(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines << bytes.mid(start, i - start);
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines << bytes.mid(start);
    return lines;
}

void check(const QByteArray& file, const clocks::TerminalRead& read, int numberWidth)
{
    const QList<QByteArray> lines = linesOf(file);
    if (!read.accepted()) {
        if (read.refusedLine < 1 || read.refusedLine > lines.size())
            fail("a refusal names no line of the file");
        if (!read.rows.isEmpty() || !read.backup.isEmpty())
            fail("a refusal keeps clockings or a copy");
        return;
    }
    for (const clocks::Clocking& c : read.rows) {
        if (!c.date.isValid() || !c.time.isValid() || c.time.msec() != 0)
            fail("a clocking with an invalid date or time");
        if (c.number.isEmpty() || c.number.size() > numberWidth)
            fail("a clock number outside its column");
        if (c.status.size() > 5)
            fail("a status longer than 5");
        if (c.line < 1 || c.line > lines.size())
            fail("a clocking from no line");
    }
    // Each copied line is a line of the file, in order; an "SN" at the end adds one empty line.
    if (!read.backup.isEmpty() && !read.backup.endsWith("\r\n"))
        fail("a copy not ended by CR LF");
    qsizetype at = 0;
    int next = 0;
    while (at < read.backup.size()) {
        const qsizetype end = read.backup.indexOf("\r\n", at);
        const QByteArray copied = read.backup.mid(at, end - at);
        while (next < lines.size() && lines[next] != copied)
            ++next;
        if (next == lines.size() && !copied.isEmpty())
            fail("a copied line that is no line of the file");
        ++next;
        at = end + 2;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray file(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 5) {
    case 0:
        check(file, clocks::readTerminalFile(file, clocks::TerminalLayout::One, true), 5);
        break;
    case 1:
        check(file, clocks::readTerminalFile(file, clocks::TerminalLayout::Two, true), 9);
        break;
    case 2:
        check(file, clocks::readTerminalFile(file, clocks::TerminalLayout::Three, true), 9);
        break;
    case 3:
        check(file, clocks::readTerminalFile(file, clocks::TerminalLayout::One, false), 5);
        break;
    default:
        if (const auto layout = clocks::backupLayout(file))
            check(file, clocks::readTerminalFile(file, *layout, false), *layout == clocks::TerminalLayout::One ? 5 : 9);
        break;
    }
    return 0;
}
