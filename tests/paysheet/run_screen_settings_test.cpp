/*
 * Checks how the run screen's settings are read from and written to small INI files in a folder.
 * Tests either let a write function make the file or put exact bytes there, then compare the bytes
 * or the values read back. The bytes matter as much as the values: key order, line ends and the
 * spelling already in a file are part of what is checked. Reading fills in a default for what is
 * absent and leaves the folder unchanged.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "paysheet/run_screen_settings.h"
#include "test_files.h"

using namespace paysheet;

namespace {

// Each test gets its own empty temporary folder, which is removed afterwards.
class RunScreenSettings : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
};

// As lists, the ten names can be compared with a literal in one go.
QStringList texts(const std::array<QString, 10>& items) { return QStringList(items.begin(), items.end()); }

} // namespace

TEST_F(RunScreenSettings, MissingFilesGiveTheDefaults)
{
    const ResetSettings reset = readResetSettings(dir.path());
    EXPECT_EQ(reset.deeltal, "9");
    EXPECT_EQ(reset.klokkaart, "NEE");
    EXPECT_FALSE(reset.clockingSystem());
    EXPECT_EQ(reset.leerNaam, "Cashfocus.txt");
    EXPECT_EQ(reset.bankStaat, "Salary/Wage");
    EXPECT_EQ(reset.clientCode, "4055");
    EXPECT_EQ(texts(reset.clothing), (QStringList{"Oorpak", "Werkskoene", "", "", "", "", "", "", "", ""}));
    EXPECT_EQ(texts(reset.tools), (QStringList{"Snoeisk\u00EAr", "", "", "", "", "", "", "", "", ""}));

    // An array initialised with empty braces is false throughout, so no balance is on by default.
    // Of the piece work boxes the second one is.
    EXPECT_EQ(readPayslipBalances(dir.path()), (std::array<bool, 10>{}));
    EXPECT_EQ(readPieceWorkBoxes(dir.path()), (std::array<bool, 5>{false, true, false, false, false}));
    EXPECT_TRUE(readConvertEnvelopes(dir.path()));
    // Reading makes no file.
    EXPECT_EQ(dirEntries(dir.path()), QStringList());
}

// The clock system comes from the last argument: `s` still has its default, yet JA is written. The
// tenth name gets the digit 0, so tools[9] ends up as Tool0 after Tool9.
TEST_F(RunScreenSettings, WritingCreatesTheResetFileWithEveryKeyInOrder)
{
    ResetSettings s;
    s.deeltal = "8";
    s.clothing[2] = "Hoed";
    s.tools[9] = "Graaf";
    writeResetSettings(dir.path(), s, true);

    QByteArray expected = "[RESET]\r\nDEELTAL=8\r\nKLOKKAART=JA\r\n"
                          "[CASHFOCUS]\r\nLEERNAAM=Cashfocus.txt\r\nBANKSTAAT=Salary/Wage\r\n"
                          "[FNBCAPTURE]\r\nCLIENTCODE=4055\r\n"
                          "[KLERE]\r\nKlere1=Oorpak\r\nKlere2=Werkskoene\r\nKlere3=Hoed\r\n";
    for (int k = 4; k <= 9; ++k)
        expected += "Klere" + QByteArray::number(k) + "=\r\n";
    // The accented letter is stored as the single byte EA, not as the two bytes of UTF-8.
    expected += "Klere0=\r\n[TOOLS]\r\nTool1=Snoeisk\xEAr\r\n";
    for (int k = 2; k <= 9; ++k)
        expected += "Tool" + QByteArray::number(k) + "=\r\n";
    expected += "Tool0=Graaf\r\n";
    EXPECT_EQ(fileBytes(path("RESET.INI")), expected);

    const ResetSettings back = readResetSettings(dir.path());
    EXPECT_EQ(back.deeltal, "8");
    EXPECT_EQ(back.klokkaart, "JA");
    EXPECT_EQ(texts(back.clothing), texts(s.clothing));
    EXPECT_EQ(texts(back.tools), texts(s.tools));
}

// The write updates the file in place: section and key keep their spelling and position, and
// DEELTAL, which was absent, is added to the end of its section.
TEST_F(RunScreenSettings, AnUnknownClockSystemCountsAsClockingAndIsWrittenBackAsJa)
{
    // Another spelling of the file, and a key kept empty: the empty name stays empty.
    putBytes(path("reset.ini"), "[Reset]\r\nklokkaart = xyz\r\n[KLERE]\r\nKlere1=\r\n");
    ResetSettings s = readResetSettings(dir.path());
    EXPECT_EQ(s.klokkaart, "xyz");
    EXPECT_TRUE(s.clockingSystem());
    EXPECT_EQ(s.clothing[0], "");
    EXPECT_EQ(s.clothing[1], "Werkskoene");
    EXPECT_EQ(s.deeltal, "9");

    writeResetSettings(dir.path(), s, s.clockingSystem());
    // A file name in other capitals counts as the same file, so no second one may appear beside
    // it.
    EXPECT_EQ(dirEntries(dir.path()), QStringList{"reset.ini"});
    const QByteArray bytes = fileBytes(path("reset.ini"));
    EXPECT_TRUE(bytes.startsWith("[Reset]\r\nklokkaart=JA\r\nDEELTAL=9\r\n[KLERE]\r\nKlere1=\r\nKlere2=Werkskoene\r\n"))
        << bytes.toStdString();
    EXPECT_EQ(readResetSettings(dir.path()).klokkaart, "JA");
}

// Keys count from 1, and the tenth balance is written as 10, unlike the clothing and tools, where
// it is 0.
TEST_F(RunScreenSettings, PayslipBalancesAndPieceWorkBoxesRoundTrip)
{
    const std::array<bool, 10> balances{true, false, false, true, false, false, false, false, false, true};
    writePayslipBalances(dir.path(), balances);
    EXPECT_EQ(fileBytes(path("PaySlipSettings.ini")),
              "[Balance]\r\n1=1\r\n2=0\r\n3=0\r\n4=1\r\n5=0\r\n6=0\r\n7=0\r\n8=0\r\n9=0\r\n10=1\r\n");
    EXPECT_EQ(readPayslipBalances(dir.path()), balances);

    const std::array<bool, 5> boxes{true, false, true, false, true};
    writePieceWorkBoxes(dir.path(), boxes);
    EXPECT_EQ(fileBytes(path("PieceWorkSetup.ini")), "[PieceWork]\r\n1=1\r\n2=0\r\n3=1\r\n4=0\r\n5=1\r\n");
    EXPECT_EQ(readPieceWorkBoxes(dir.path()), boxes);
}

// A file without the key leaves the conversion on, as a missing file does. File name, section and
// key are matched without regard to capitals.
TEST_F(RunScreenSettings, EnvelopeConversionIsOnUnlessTheFileSaysZero)
{
    const struct
    {
        const char* file;
        QByteArray bytes;
        bool expected;
    } cases[] = {
        {"VERWERK.INI", "[REGISTER]\r\nANDER=0\r\n", true},
        {"VERWERK.INI", "[REGISTER]\r\nOMSKAKEL=0\r\n", false},
        {"verwerk.ini", "[register]\r\nomskakel=0\r\n", false},
        {"VERWERK.INI", "[REGISTER]\r\nOMSKAKEL=1\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        // A new folder per case keeps the file of one case from being read in the next.
        QTemporaryDir folder;
        putBytes(QDir(folder.path()).filePath(c.file), c.bytes);
        EXPECT_EQ(readConvertEnvelopes(folder.path()), c.expected);
    }
}
