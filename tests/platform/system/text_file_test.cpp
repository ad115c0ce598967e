#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/system/errors.h"
#include "platform/system/text_file.h"
#include "test_files.h"

using namespace sys;

class TextFile : public ::testing::Test
{
  protected:
    QTemporaryDir tmp;
    QString path(const QString& name) const { return tmp.filePath(name); }
};

TEST_F(TextFile, WritesEachLineWithItsEncodingAndLineEnd)
{
    const QStringList lines{QString::fromUtf8("Caf\u00E9 \u20AC5"), QString(), "end"};
    struct Case
    {
        Encoding encoding;
        LineEnd lineEnd;
        QByteArray bytes;
    };
    const Case cases[] = {
        {Encoding::Cp1252, LineEnd::CrLf,
         QByteArray("Caf\xE9 \x80"
                    "5\r\n\r\nend\r\n")},
        {Encoding::Latin1, LineEnd::CrLf, QByteArray("Caf\xE9 ?5\r\n\r\nend\r\n")},
        {Encoding::Utf8, LineEnd::Lf,
         QByteArray("Caf\xC3\xA9 \xE2\x82\xAC"
                    "5\n\nend\n")},
    };
    for (const Case& c : cases) {
        writeTextFile(path("out.txt"), lines, c.encoding, c.lineEnd);
        EXPECT_EQ(fileBytes(path("out.txt")), c.bytes);
    }
    EXPECT_EQ(dirEntries(tmp.path()), QStringList{"out.txt"}); // no temporary file left
}

TEST_F(TextFile, ReadsAnyLineEndAndAByteOrderMark)
{
    struct Case
    {
        QByteArray bytes;
        QStringList lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\n\r\nc\n", {"a", "b", "", "c"}},
        {"", {}},
        {"\r\n", {""}},
        {"\xE9\x80", {QString::fromUtf8("\u00E9\u20AC")}},
        {"\xEF\xBB\xBF\xC3\xA9\r\nx", {QString(QChar(0xE9)), "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        putBytes(path("in.txt"), c.bytes);
        EXPECT_EQ(readTextLines(path("in.txt")), c.lines);
    }
}

TEST_F(TextFile, UsesTheExistingSpellingOfAName)
{
    putBytes(path("FOUTE.TXT"), "old\r\n");
    writeTextFile(path("foute.txt"), {"new"});
    appendTextLine(path("Foute.txt"), "more");
    EXPECT_EQ(dirEntries(tmp.path()), QStringList{"FOUTE.TXT"});
    EXPECT_EQ(readTextLines(path("foute.TXT")), (QStringList{"new", "more"}));
}

TEST_F(TextFile, InPlaceWritesOverTheOldTextAndCutsItToSize)
{
    writeTextFileInPlace(path("Vraag.txt"), {"123456.789", "40"});
    EXPECT_EQ(fileBytes(path("Vraag.txt")), QByteArray("123456.789\r\n40\r\n"));
    writeTextFileInPlace(path("Vraag.txt"), {"5", "60"});
    EXPECT_EQ(fileBytes(path("Vraag.txt")), QByteArray("5\r\n60\r\n"));
    writeTextFileInPlace(path("Vraag.txt"), {"1000", "2024"}, Encoding::Utf8, LineEnd::Lf);
    EXPECT_EQ(fileBytes(path("Vraag.txt")), QByteArray("1000\n2024\n"));
    EXPECT_EQ(dirEntries(tmp.path()), QStringList{"Vraag.txt"});
}

TEST_F(TextFile, AppendCreatesTheLogAndAddsToIt)
{
    appendTextLine(path("Foute.txt"), QString::fromUtf8("Werknemer 12: gee\u00EB fout"));
    appendTextLine(path("Foute.txt"), "Werknemer 13");
    appendTextLine(path("Foute.txt"), "unix", Encoding::Utf8, LineEnd::Lf);
    EXPECT_EQ(fileBytes(path("Foute.txt")),
              QByteArray("Werknemer 12: gee\xEB fout\r\nWerknemer 13\r\nunix\n"));
}

TEST_F(TextFile, FailuresNameThePath)
{
    const QString missingFolder = path("nowhere/out.txt");
    auto expectError = [&](auto action, const QString& named) {
        try {
            action();
            ADD_FAILURE() << "no error for " << named.toStdString();
        } catch (const SysError& e) {
            EXPECT_TRUE(e.message().contains(named)) << e.what();
        }
    };
    expectError([&] { writeTextFile(missingFolder, {"x"}); }, missingFolder);
    expectError([&] { appendTextLine(missingFolder, "x"); }, missingFolder);
    expectError([&] { writeTextFileInPlace(missingFolder, {"x"}); }, missingFolder);
    expectError([&] { readTextLines(path("absent.txt")); }, path("absent.txt"));
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
}
