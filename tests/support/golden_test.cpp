#include <set>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "golden.h"
#include "test_files.h"

namespace {

// The runner's own format: every input comes out as it went in.
golden::Files echo(const QDir& caseDir)
{
    return golden::inputs(caseDir);
}

const bool registered = golden::registerCases("echo", echo);

const QString kFaults = QStringLiteral(VL_FIXTURES "/echo_faults");

const QByteArray kStatement = "VELDER LONE\r\nPayslip 2024/03\r\nBotha J          Basic     R 12 500,00\r\n"
                              "Botha J          UIF       R    125,00\r\n\f";

// A copy of a case folder that a test may change.
QString copyOfCase(const QTemporaryDir& dir, const QString& from)
{
    for (const auto& [name, bytes] : golden::inputs(QDir(from)))
        putBytes(dir.filePath(name), bytes);
    for (const auto& [name, bytes] : golden::expected(QDir(from)))
        putBytes(dir.filePath("expected/" + name), bytes);
    return dir.path();
}

} // namespace

TEST(GoldenRunner, EveryCaseFolderOnDiskIsATest)
{
    ASSERT_TRUE(registered);
    const QStringList folders = golden::caseNames(VL_FIXTURES "/echo");
    ASSERT_EQ(folders, (QStringList{"crlf_statement", "two_files"}));
    QStringList tests;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
        if (std::string(unit.GetTestSuite(i)->name()) == "Golden/echo")
            for (int j = 0; j < unit.GetTestSuite(i)->total_test_count(); ++j)
                tests << unit.GetTestSuite(i)->GetTestInfo(j)->name();
    EXPECT_EQ(tests, folders);

    // Folders only, by name; files beside them are no cases.
    QTemporaryDir dir;
    for (const char* name : {"zulu", "alpha", "mike"})
        QDir().mkpath(dir.filePath(name));
    putBytes(dir.filePath("notes.txt"), "not a case");
    EXPECT_EQ(golden::caseNames(dir.path()), (QStringList{"alpha", "mike", "zulu"}));
}

TEST(GoldenRunner, AOneByteDifferenceFailsShowingTheFirstDifferingLineOfBoth)
{
    const QDir c(kFaults + "/one_byte_difference");
    const ::testing::AssertionResult result = golden::matchesExpected(c, echo(c));
    EXPECT_FALSE(result);
    EXPECT_EQ(
        std::string(result.message()),
        "In the case " + c.path().toStdString() +
            ":\n\"statement.txt\" differs from expected/statement.txt (111 bytes expected, 111 produced) at "
            "line 3:\n"
            "  expected: \"Botha J          Basic     R 12 500,01\\r\\n\"\n"
            "  produced: \"Botha J          Basic     R 12 500,00\\r\\n\"");
}

TEST(GoldenRunner, AMissingExpectedFileFails)
{
    const QDir c(kFaults + "/missing_expected");
    const ::testing::AssertionResult result = golden::matchesExpected(c, echo(c));
    EXPECT_FALSE(result);
    EXPECT_EQ(std::string(result.message()),
              "In the case " + c.path().toStdString() +
                  ":\n\"totals.bin\" was produced, but there is no expected file expected/totals.bin.");

    // Nor may an expected file go unproduced, or a case have no expected files at all.
    golden::Files produced = echo(c);
    produced.erase("statement.txt");
    produced["totals.bin"] = "x";
    EXPECT_FALSE(golden::matchesExpected(c, produced));
    QTemporaryDir bare;
    putBytes(bare.filePath("statement.txt"), kStatement);
    const ::testing::AssertionResult none =
        golden::matchesExpected(QDir(bare.path()), echo(QDir(bare.path())));
    EXPECT_FALSE(none);
    EXPECT_EQ(std::string(none.message()),
              "The case " + bare.path().toStdString() + " has no expected files (in expected/).");
}

TEST(GoldenRunner, TheFirstDifferenceShowsBothLinesWithTheirLineEndsAndControlBytes)
{
    const struct
    {
        const char* what;
        QByteArray expected, produced;
        QString shown;
    } cases[] = {
        {"equal", "a\r\nb\r\n", "a\r\nb\r\n", ""},
        {"line end", "a\r\nb\r\n", "a\r\nb\n", "line 2:\n  expected: \"b\\r\\n\"\n  produced: \"b\\n\""},
        {"shorter", "a\nb\n", "a\n", "line 2:\n  expected: \"b\\n\"\n  produced: <end of file>"},
        {"longer", "a", "a\n", "line 1:\n  expected: \"a\"\n  produced: \"a\\n\""},
        {"bytes", QByteArray("\0\x7f\xe9\t\"\\", 6), QByteArray("\0\x7f\xe8\t\"\\", 6),
         "line 1:\n  expected: \"\\x00\\x7f\\xe9\\t\\\"\\\\\"\n  produced: \"\\x00\\x7f\\xe8\\t\\\"\\\\\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(golden::firstDifference(c.expected, c.produced), c.shown) << c.what;
}

TEST(GoldenRunner, RegeneratingMakesTheProducedFilesTheExpectedOnes)
{
    QTemporaryDir dir;
    const QDir c(copyOfCase(dir, kFaults + "/one_byte_difference"));
    putBytes(c.filePath("expected/stale.txt"), "no longer produced");
    ASSERT_FALSE(golden::matchesExpected(c, echo(c)));

    golden::writeExpected(c, echo(c));
    EXPECT_TRUE(golden::matchesExpected(c, echo(c)));
    EXPECT_EQ(fileBytes(c.filePath("expected/statement.txt")), kStatement);
    EXPECT_EQ(dirEntries(c.filePath("expected")), QStringList{"statement.txt"});
}
