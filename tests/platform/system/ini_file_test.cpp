/*
 * Checks TIniFile against real files in a temporary folder: a test puts bytes down, calls readers
 * or writers, and compares the returned values or the exact bytes left on disk. Bytes are compared
 * because line ends, encoding, key spelling and untouched lines are part of the promised
 * behaviour. Writes reach the disk at once, so the file can be inspected right after a call. Input
 * that cannot be read or stored must throw SysError and leave an existing file as it was.
 */
#include <functional>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/system/errors.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "test_files.h"

using namespace sys;

// Gives each test an empty folder of its own, which QTemporaryDir removes afterwards. path() just
// builds a name in it and creates nothing, so a test can start with no file at all.
class IniFile : public ::testing::Test
{
  protected:
    QTemporaryDir tmp;
    QString path(const QString& name = "Velder.ini") const { return tmp.filePath(name); }
};

namespace {

// A hand-edited file: LF line ends, blanks, comments, odd spellings.
const QByteArray kSample = "; settings\n"
                           "orphan=outside any section\n"
                           "[Firma]\n"
                           "  Naam = Velder (Pty) Ltd  \n"
                           "Adres=\"12 Main Road\"\n"
                           "Formula=a=b+c\n"
                           "Empty=\n"
                           "naam=second copy\n"
                           "no equals sign\n"
                           "; Commented=1\n"
                           "\n"
                           "[ Epos ]\n"
                           "Server=smtp.example.com\n"
                           "Poort=587\n"
                           "[Leeg]\n";

} // namespace

TEST_F(IniFile, ReadsLikeTheWindowsProfileFunctions)
{
    putBytes(path(), kSample);
    const TIniFile ini(path());
    struct Case
    {
        const char* section;
        const char* key;
        const char* value; // nullptr: the default comes back
    };
    // An empty value is still a value: "Empty=" reads as "" and ValueExists is true. A line
    // without an equals sign, a line that starts with a semicolon and a line above the first
    // section are not keys, so these give the default.
    const Case cases[] = {
        {"Firma", "Naam", "Velder (Pty) Ltd"},
        {"FIRMA", " naam ", "Velder (Pty) Ltd"}, // any case; first of two wins
        {"firma", "Adres", "\"12 Main Road\""},  // quotes are kept
        {"Firma", "Formula", "a=b+c"},
        {"Firma", "Empty", ""},
        {"Firma", "no equals sign", nullptr},
        {"Firma", "; Commented", nullptr},
        {"Firma", "Server", nullptr},
        {"epos", "server", "smtp.example.com"},
        {"Epos", "Missing", nullptr},
        {"", "orphan", nullptr},
        {"Nowhere", "Naam", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"),
                  c.value ? QString(c.value) : QString("<default>"));
        EXPECT_EQ(ini.ValueExists(c.section, c.key), c.value != nullptr);
    }
    // The header "[ Epos ]" is listed without its inner blanks. Leeg is listed too although it has
    // no keys, which is where this list and SectionExists differ.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Firma", "Epos", "Leeg"}));
    // Naam occurs twice in the sample but is listed once, in the spelling of its first line.
    EXPECT_EQ(ini.ReadSection("FIRMA"), (QStringList{"Naam", "Adres", "Formula", "Empty"}));
    EXPECT_EQ(ini.ReadSectionValues("Epos"), (QStringList{"Server=smtp.example.com", "Poort=587"}));
    EXPECT_TRUE(ini.SectionExists("epos"));
    EXPECT_FALSE(ini.SectionExists("Leeg")); // as the original: no keys, no section
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
}

TEST_F(IniFile, AMissingFileGivesDefaultsAndIsNotCreatedByReadsOrDeletes)
{
    // The object is made while there is no file and still serves the write at the end, so
    // constructing it must not require one.
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("A", "B", "def"), QString("def"));
    EXPECT_EQ(ini.ReadInteger("A", "B", 7), 7);
    EXPECT_TRUE(ini.ReadBool("A", "B", true));
    EXPECT_EQ(ini.ReadFloat("A", "B", 2.5), 2.5);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    // Removing something from a file that is not there is no error and has nothing to store.
    ini.EraseSection("A");
    ini.DeleteKey("A", "B");
    EXPECT_FALSE(QFileInfo::exists(path()));

    ini.WriteString("Epos", "Server", "mail");
    EXPECT_EQ(fileBytes(path()), QByteArray("[Epos]\r\nServer=mail\r\n"));
}

TEST_F(IniFile, WritesChangeOnlyWhatTheyMust)
{
    putBytes(path(), kSample);
    TIniFile ini(path());
    ini.WriteString("FIRMA", "NAAM", "Nuwe Naam");        // existing key keeps its spelling
    ini.WriteString("firma", "Telefoon", "021 555 1234"); // new key: end of its section
    ini.WriteString("Leeg", "Een", "1");
    ini.WriteString("Druk", "Poort", "LPT1"); // new section: end of the file
    ini.DeleteKey("epos", "poort");
    // The sample has bare LF line ends and comes back with CR LF throughout. The changed line is
    // rebuilt, so "  Naam = Velder (Pty) Ltd  " loses its blanks and becomes "Naam=Nuwe Naam",
    // while the second naam stays. Telefoon goes in before the blank line that closes its section,
    // not after it, and the comment and the line without an equals sign survive.
    EXPECT_EQ(fileBytes(path()), QByteArray("; settings\r\n"
                                            "orphan=outside any section\r\n"
                                            "[Firma]\r\n"
                                            "Naam=Nuwe Naam\r\n"
                                            "Adres=\"12 Main Road\"\r\n"
                                            "Formula=a=b+c\r\n"
                                            "Empty=\r\n"
                                            "naam=second copy\r\n"
                                            "no equals sign\r\n"
                                            "; Commented=1\r\n"
                                            "Telefoon=021 555 1234\r\n"
                                            "\r\n"
                                            "[ Epos ]\r\n"
                                            "Server=smtp.example.com\r\n"
                                            "[Leeg]\r\n"
                                            "Een=1\r\n"
                                            "[Druk]\r\n"
                                            "Poort=LPT1\r\n"));

    ini.EraseSection("EPOS");
    ini.EraseSection("firma");
    // Erasing a section takes its header and everything up to the next header, comments and blank
    // lines included. The lines above the first section belong to none and stay.
    EXPECT_EQ(fileBytes(path()), QByteArray("; settings\r\n"
                                            "orphan=outside any section\r\n"
                                            "[Leeg]\r\n"
                                            "Een=1\r\n"
                                            "[Druk]\r\n"
                                            "Poort=LPT1\r\n"));
    EXPECT_EQ(dirEntries(tmp.path()), QStringList{"Velder.ini"}); // no temporary file left
}

TEST_F(IniFile, IntegersAndBooleans)
{
    TIniFile ini(path());
    struct Case
    {
        const char* text;
        int integer;  // read with default -99
        bool boolean; // read with default false
    };
    // Hexadecimal text may fill 32 bits and is then read as signed, so 0xFFFFFFFF gives -1, while
    // 0x100000000 needs a 33rd bit and gives the default. Decimal text must fit a signed int:
    // 2147483647 is read, 2147483648 is not. Text with anything left over, such as "12abc" or
    // "1.5", is refused whole instead of being read up to the bad character. A boolean is true for
    // any integer but 0, negative ones included.
    const Case cases[] = {
        {"12", 12, true},
        {"-7", -7, true},
        {"+5", 5, true},
        {"0", 0, false},
        {"2", 2, true},
        {"0x1F", 31, true},
        {"0X10", 16, true},
        {"$ff", 255, true},
        {"0xFFFFFFFF", -1, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", -2147483647 - 1, true},
        {"2147483648", -99, false},
        {"0x100000000", -99, false},
        {"12abc", -99, false},
        {"1.5", -99, false},
        {"0x", -99, false},
        {"true", -99, false},
        {"", -99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ini.WriteString("N", "V", c.text);
        EXPECT_EQ(ini.ReadInteger("N", "V", -99), c.integer);
        EXPECT_EQ(ini.ReadBool("N", "V", false), c.boolean);
    }
    // In the table a default of false looks the same as a stored 0; a default of true tells the
    // two apart.
    ini.WriteString("N", "V", "yes");
    EXPECT_TRUE(ini.ReadBool("N", "V", true)); // not an integer: the default

    // Clears the key left by the loop, so the comparison below sees just the three new lines.
    ini.EraseSection("N");
    ini.WriteInteger("N", "Count", -42);
    ini.WriteBool("N", "On", true);
    ini.WriteBool("N", "Off", false);
    EXPECT_EQ(fileBytes(path()), QByteArray("[N]\r\nCount=-42\r\nOn=1\r\nOff=0\r\n"));
}

TEST_F(IniFile, FloatsUseTheUsersDecimalSeparator)
{
    LocaleSettings comma;
    comma.decimalSeparator = ',';
    // The settings are shared, so the guard brings the previous separator back when the test ends.
    ScopedLocaleSettings local(comma);
    TIniFile ini(path());
    ini.WriteFloat("F", "Rate", 1234.5);
    // WriteString stores text as given and does not convert the point. With a comma as separator
    // "1.5" is then no number, and ReadFloat must return its default instead of 15 or 1.
    ini.WriteString("F", "Dot", "1.5");
    EXPECT_EQ(fileBytes(path()), QByteArray("[F]\r\nRate=1234,5\r\nDot=1.5\r\n"));
    EXPECT_EQ(ini.ReadFloat("F", "Rate", 0), 1234.5);
    EXPECT_EQ(ini.ReadFloat("F", "Dot", -1), -1);
}

TEST_F(IniFile, TextIsWindows1252AndAByteOrderMarkIsRead)
{
    // The first three bytes are the UTF-8 mark, so C3 A9 must be read as one letter and not as two
    // Windows-1252 characters.
    putBytes(path(), "\xEF\xBB\xBF[Werknemer]\r\nNaam=Ren\xC3\xA9\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("Werknemer", "Naam", ""), QString::fromUtf8("Ren\u00E9"));
    ini.WriteString("Werknemer", "Bedrag", QString::fromUtf8("\u20AC5 \u03A9"));
    // A write turns the whole file into Windows-1252: the mark goes, the accented letter becomes
    // the single byte E9 and the euro sign becomes 80. The omega has no place in that code page
    // and is stored as a question mark. The literal is split after \x80 because a hex escape would
    // otherwise swallow the 5 that follows.
    EXPECT_EQ(fileBytes(path()), QByteArray("[Werknemer]\r\nNaam=Ren\xE9\r\nBedrag=\x80"
                                            "5 ?\r\n"));
    EXPECT_EQ(ini.ReadString("werknemer", "naam", ""), QString::fromUtf8("Ren\u00E9"));
}

TEST_F(IniFile, TheFileNameIgnoresCase)
{
    // The file on disk and the name asked for differ in case. On a file system that respects case
    // the object has to find the existing file, or the write below would leave a second one beside
    // it.
    putBytes(path("VELDER.INI"), "[A]\r\nB=1\r\n");
    TIniFile ini(path("velder.ini"));
    EXPECT_EQ(ini.ReadInteger("a", "b", 0), 1);
    ini.WriteInteger("A", "B", 2);
    EXPECT_EQ(dirEntries(tmp.path()), QStringList{"VELDER.INI"});
    EXPECT_EQ(fileBytes(path("VELDER.INI")), QByteArray("[A]\r\nB=2\r\n"));
}

TEST_F(IniFile, WritesThatCannotBeStoredThrowAndNameTheFile)
{
    const QString missing = path("nowhere/Velder.ini");
    try {
        // The folder does not exist, and a write must report that instead of creating it.
        TIniFile(missing).WriteString("A", "B", "C");
        FAIL() << "no error";
    } catch (const SysError& e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));

    putBytes(path(), "[A]\r\nB=1\r\n");
    TIniFile ini(path());
    // Each of these would store something that reads back differently: a line break in a value
    // starts a new line, and "K=V" as a key would be split at its first equals sign into key K. A
    // section without a name cannot be addressed by a reader either.
    EXPECT_THROW(ini.WriteString("A", "B", "two\r\nlines"), SysError);
    EXPECT_THROW(ini.WriteString("A", "K=V", "x"), SysError);
    EXPECT_THROW(ini.WriteString("", "B", "x"), SysError);
    EXPECT_EQ(fileBytes(path()), QByteArray("[A]\r\nB=1\r\n"));
}

TEST_F(IniFile, ASectionOfManyKeysIsReadInOnePass)
{
    // 20,000 keys, each written twice in another case: a search of the keys read so far for
    // every line takes seconds here, one pass a few milliseconds.
    constexpr int count = 20000;
    QByteArray text = "[Groot]\r\n";
    for (int i = 0; i < count; ++i)
        text += "Sleutel" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < count; ++i)
        text += "SLEUTEL" + QByteArray::number(i) + "=copy\r\n";
    // Writes 20,000 headers with 10,000 different names, so each DeelN comes twice and the section
    // list must hold 1 + 10,000 names, Groot being the first.
    for (int i = 0; i < count; ++i)
        text += "[Deel" + QByteArray::number(i % (count / 2)) + "]\r\nK=1\r\n";
    putBytes(path(), text);
    const TIniFile ini(path());

    QElapsedTimer clock;
    // Timing starts after the text is built and written, so it covers the three reads and no
    // preparation.
    clock.start();
    const QStringList keys = ini.ReadSection("groot");
    const QStringList values = ini.ReadSectionValues("GROOT");
    const QStringList sections = ini.ReadSections();
    const qint64 elapsed = clock.elapsed();

    ASSERT_EQ(keys.size(), count);
    EXPECT_EQ(keys.first(), "Sleutel0");
    EXPECT_EQ(keys.last(), "Sleutel19999");
    ASSERT_EQ(values.size(), count);
    // The later SLEUTEL lines all hold "copy"; finding the number shows that the first of two
    // equal keys wins here as well.
    EXPECT_EQ(values[12345], "Sleutel12345=12345");
    ASSERT_EQ(sections.size(), 1 + count / 2);
    EXPECT_EQ(sections[1], "Deel0");
    // The limit is far above what one pass needs, so a slow machine passes, yet below the seconds
    // that a search per line would take.
    EXPECT_LT(elapsed, 1500) << "ms";
}

TEST_F(IniFile, AFileThatIsNotTextWeReadThrowsNamingItAndIsLeftAsItIs)
{
    // The text has 10 characters of two bytes each, hence the length 20. It follows the byte order
    // of the machine, which matches the FF FE mark on little-endian ones.
    const QByteArray utf16 = QByteArray("\xFF\xFE") +
                             QByteArray::fromRawData(reinterpret_cast<const char*>(u"[A]\r\nB=1\r\n"), 20);
    // Without its mark the UTF-16 text is recognised by the zero byte in each character. The ANSI
    // case passes its length of 11, since a plain C string would end at the NUL and hide it.
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"UTF-16 with its byte order mark", utf16, "UTF-16"},
        {"UTF-16 without one", utf16.mid(2), "NUL"},
        {"a NUL in ANSI text", QByteArray("[A]\r\nB=1\0\r\n", 11), "NUL"},
        {"a UTF-8 mark over Windows-1252", "\xEF\xBB\xBF[A]\r\nB=Ren\xE9\r\n", "UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putBytes(path(), c.bytes);
        TIniFile ini(path());
        // Lookups and changes must fail alike: a change has to read the file first, and going on
        // with misread text would write damage back. std::function gives the different lambdas one
        // element type.
        const std::function<void()> calls[] = {
            [&] { ini.ReadString("A", "B", "1"); },
            [&] { ini.ReadInteger("A", "B", 1); },
            [&] { ini.ValueExists("A", "B"); },
            [&] { ini.ReadSection("A"); },
            [&] { ini.ReadSectionValues("A"); },
            [&] { ini.ReadSections(); },
            [&] { ini.WriteString("A", "B", "2"); },
            [&] { ini.DeleteKey("A", "B"); },
            [&] { ini.EraseSection("A"); },
        };
        for (const auto& call : calls) {
            try {
                call();
                // Reached when a call returns normally. The failure is recorded without leaving
                // the loop, so the remaining calls are still tried.
                ADD_FAILURE() << "no error";
            } catch (const SysError& e) {
                EXPECT_TRUE(e.message().startsWith("Unable to read " + path() + ": ")) << e.what();
                EXPECT_TRUE(e.message().contains(c.reason)) << e.what();
            }
        }
        // Compared after all the calls, the failed write and the two failed deletions included.
        EXPECT_EQ(fileBytes(path()), c.bytes);
    }
}
