/*
 * Tests the exported tax operations through the files they exchange, and the tables behind them
 * directly. Each exchange test works in its own temporary folder, since the operations take no
 * arguments and use the current folder. A test writes the question, calls an operation and reads
 * the answer file. The data test needs no files and checks that the years and brackets join up.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tax_tables.h"

// Declared here because the header does not have them; the C linkage must match that of the
// exports.
extern "C" void BelastRSA();
extern "C" void BelastNAM();
extern "C" void BelastSWAZ();

namespace fs = std::filesystem;

namespace {

// A fresh folder made current for the test; the old current folder comes back after it.
class TaxTablesExchange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // mkdtemp replaces the six X's in place, so the pattern holds the real folder name
        // afterwards.
        std::string pattern = (fs::temp_directory_path() / "taxtables-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        fs::current_path(folder);
    }
    void TearDown() override
    {
        // The process leaves the folder before it is deleted, so the next test does not start in a
        // folder that is gone.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    static void write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before an operation reads it.
        std::ofstream(name, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string.
    static std::string read(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Answers are not rounded to cents, so they are rounded here before comparing. A decimal comma
    // becomes a point for stod.
    static double cents(const std::string& line)
    {
        std::string t = line;
        for (char& c : t)
            if (c == ',')
                c = '.';
        return std::round(std::stod(t) * 100) / 100;
    }

    fs::path previous;
    fs::path folder;
};

// The tax expected is that of one period, not of the year.
struct Case
{
    const char* name;
    void (*operation)();
    const char* question;
    double tax;
};

} // namespace

TEST_F(TaxTablesExchange, AnswersOnePeriodsTaxFromThePublishedTables)
{
    // The weekly case: 5000 * 52 = 260000 a year, taxed 42678 + 22900 * 26% = 48632; less 17235
    // that is 31397, or 603.79 a week. At the threshold, 18% of 95750 is exactly the rebate of
    // 17235, so nothing is left.
    const Case cases[] = {
        {"R20 000 a month, 40, 2024", BelastRSA, "20000\r\n40.5\r\n12\r\n2024\r\n", 2183.08},
        {"second rebate at 65", BelastRSA, "20000\r\n66\r\n12\r\n2024\r\n", 1396.08},
        {"third rebate at 75", BelastRSA, "20000\r\n75\r\n12\r\n2024\r\n", 1134.00},
        {"a week of R5 000", BelastRSA, "5000\r\n40\r\n52\r\n2024\r\n", 603.79},
        {"three-weekly", BelastRSA, "10000\r\n40\r\n17.33\r\n2025\r\n", 805.48},
        {"2023 table", BelastRSA, "20000\r\n40\r\n12\r\n2023\r\n", 2324.58},
        {"2022 table", BelastRSA, "20000\r\n40\r\n12\r\n2022\r\n", 2449.17},
        {"2026 as 2024", BelastRSA, "20000\r\n40\r\n12\r\n2026\r\n", 2183.08},
        {"at the threshold under 65", BelastRSA, "95750\r\n30\r\n1\r\n2024\r\n", 0},
        {"just above it", BelastRSA, "95760\r\n30\r\n1\r\n2024\r\n", 1.80},
        {"rounded threshold at 65", BelastRSA, "148217\r\n65\r\n1\r\n2024\r\n", 0.06},
        {"below the threshold", BelastRSA, "7000\r\n30\r\n12\r\n2024\r\n", 0},
        {"top bracket", BelastRSA, "2000000\r\n50\r\n1\r\n2024\r\n", 709604},
        {"negative amount", BelastRSA, "-500\r\n30\r\n12\r\n2024\r\n", 0},
        {"Namibia before March 2024", BelastNAM, "10000\r\n40\r\n12\r\n2024\r\n", 1166.67},
        {"Namibia from March 2024", BelastNAM, "10000\r\n40\r\n12\r\n2025\r\n", 300.00},
        {"Namibia tax-free band", BelastNAM, "8000\r\n40\r\n12\r\n2025\r\n", 0},
        {"Eswatini", BelastSWAZ, "10000\r\n40\r\n12\r\n2025\r\n", 1400.00},
        {"Eswatini over 60", BelastSWAZ, "10000\r\n61\r\n12\r\n2025\r\n", 1175.00},
        {"no periods in a year", BelastRSA, "20000\r\n40\r\n0\r\n2024\r\n", 0},
        {"decimal comma", BelastRSA, "20000,00\r\n40,5\r\n12\r\n2024\r\n", 2183.08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("Vraag.txt", c.question);
        // Removes the answer of the case before, so an operation that writes nothing cannot pass
        // with it.
        fs::remove("Antwoord.txt");
        c.operation();
        const std::string answer = read("Antwoord.txt");
        ASSERT_FALSE(answer.empty());
        EXPECT_DOUBLE_EQ(cents(answer.substr(0, answer.find("\r\n"))), c.tax);
    }
}

TEST_F(TaxTablesExchange, WritesTheAnswerInTheAskersNumberFormat)
{
    write("Vraag.txt", "20000\r\n40.5\r\n12\r\n2024\r\n");
    BelastRSA();
    EXPECT_EQ(read("Antwoord.txt"), "2183.08333333333\r\n");

    // One decimal comma, here in the age, is enough to make the answer use commas.
    write("Vraag.txt", "20000\r\n40,5\r\n12\r\n2024\r\n");
    BelastRSA();
    EXPECT_EQ(read("Antwoord.txt"), "2183,08333333333\r\n");

    // The new answer is 3 bytes and the old one 18, so this also checks that the file is cut to
    // its new length.
    write("Vraag.txt", "7000\r\n40\r\n12\r\n2024\r\n");
    BelastRSA();
    EXPECT_EQ(read("Antwoord.txt"), "0\r\n");
}

TEST_F(TaxTablesExchange, AYearOutsideTheTablesUsesTheNearestAndSaysSoOnLineTwo)
{
    write("Vraag.txt", "20000\r\n40\r\n12\r\n2030\r\n");
    BelastRSA();
    EXPECT_EQ(read("Antwoord.txt"),
              "2183.08333333333\r\nTax year 2030 is not in the South Africa tables: those of 2026 were used\r\n");

    // A year before the tables takes the oldest: 45104 less 15714 is 29390, or 2449.17 a month.
    write("Vraag.txt", "20000\r\n40\r\n12\r\n2016\r\n");
    BelastRSA();
    EXPECT_EQ(read("Antwoord.txt"),
              "2449.16666666667\r\nTax year 2016 is not in the South Africa tables: those of 2022 were used\r\n");
}

TEST_F(TaxTablesExchange, AQuestionThatCannotBeReadGetsNoAnswer)
{
    // In turn: no lines, a missing fourth line, a word for a number, a year with a fraction, and a
    // thousands separator, which leaves two points once the comma is replaced.
    for (const char* question : {"", "20000\r\n40\r\n12\r\n", "abc\r\n40\r\n12\r\n2024\r\n",
                                 "20000\r\n40\r\n12\r\n2024.5\r\n", "1.000,5\r\n40\r\n12\r\n2024\r\n"}) {
        SCOPED_TRACE(question);
        write("Vraag.txt", question);
        BelastNAM();
        EXPECT_FALSE(fs::exists("Antwoord.txt"));
    }
    // Without a question file the operation returns before it writes anything.
    fs::remove("Vraag.txt");
    BelastSWAZ();
    EXPECT_FALSE(fs::exists("Antwoord.txt"));
}

TEST(TaxTablesData, EachBaseIsThePreviousBasePlusTheRateOverTheBracket)
{
    using namespace taxtables;
    for (Country country : {Country::SouthAfrica, Country::Namibia, Country::Eswatini}) {
        int nextYear = tablesOf(country).front().firstYear;
        for (const YearTable& t : tablesOf(country)) {
            SCOPED_TRACE(t.firstYear);
            // Each table must start in the year after the one before it ends, as tableFor expects.
            EXPECT_EQ(t.firstYear, nextYear);
            nextYear = t.lastYear + 1;
            ASSERT_FALSE(t.brackets.empty());
            EXPECT_EQ(t.brackets[0].above, 0);
            EXPECT_EQ(t.brackets[0].base, 0);
            for (size_t i = 1; i < t.brackets.size(); ++i) {
                const Bracket& lower = t.brackets[i - 1];
                // The tolerance allows for floating-point rounding only; a base wrong by a cent
                // fails.
                EXPECT_NEAR(t.brackets[i].base, lower.base + (t.brackets[i].above - lower.above) * lower.rate / 100,
                            1e-6)
                    << "bracket above " << t.brackets[i].above;
            }
        }
    }
}
