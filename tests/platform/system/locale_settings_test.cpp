/*
 * Checks the shared locale settings and the conversions that depend on them: numbers to text with
 * and without a pattern, text to numbers, and dates both ways. Tests reset the settings or put a
 * ScopedLocaleSettings around a change, because a separator left behind would alter the results of
 * later tests. The tables hold the boundary cases where a form, a rounding or a refusal switches
 * over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/system/clock.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"

using namespace sys;

namespace {

// Settings with these two separators; the other fields keep their defaults.
LocaleSettings withSeparators(QChar decimal, QChar thousand)
{
    LocaleSettings s;
    s.decimalSeparator = decimal;
    s.thousandSeparator = thousand;
    return s;
}

} // namespace

TEST(LocaleSettings, DefaultsAndScopedChanges)
{
    resetLocaleSettings();
    EXPECT_EQ(decimalSeparator(), QChar('.'));
    EXPECT_EQ(thousandSeparator(), QChar(','));
    EXPECT_EQ(shortDateFormat(), QString("yyyy/MM/dd"));
    {
        // The guard made without arguments changes nothing itself; it remembers the current
        // settings and restores them at the closing brace, whatever the setters did in between.
        ScopedLocaleSettings scope;
        setDecimalSeparator(',');
        setThousandSeparator(' ');
        setShortDateFormat("dd/MM/yyyy");
        EXPECT_EQ(formatFloat(1.5), QString("1,5"));
    }
    EXPECT_EQ(decimalSeparator(), QChar('.'));
    EXPECT_EQ(shortDateFormat(), QString("yyyy/MM/dd"));
}

// FloatToStr: fixed up to 15 integer digits and down to 0.0001 (not 0.00001 as its help
// says), exponent form otherwise.
TEST(LocaleSettings, FloatToStrLikeTheOriginal)
{
    resetLocaleSettings();
    struct Case
    {
        double value;
        const char* text;
    };
    // Rounding to 15 significant digits comes before the choice of form: 999999999999999.9 rounds
    // up to 1E15 and takes the exponent form, while 999999999999999 stays fixed. The same rounding
    // removes the binary tail of 0.1 + 0.2. Negative zero must lose its sign.
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1234567890.123456789, "1234567890.12346"},
        {999999999999999.0, "999999999999999"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {1234567890123456.123, "1.23456789012346E15"},
        {-2.5e20, "-2.5E20"},
        {1e100, "1E100"},
        {0.0001, "0.0001"},
        {0.000442615029219009, "0.000442615029219009"},
        {0.0000442615029219009, "4.42615029219009E-5"},
        {-1.5e-7, "-1.5E-7"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(c.value), QString(c.text)) << c.text;

    ScopedLocaleSettings comma(withSeparators(',', '.'));
    EXPECT_EQ(formatFloat(-1234.25), QString("-1234,25"));
    // The exponent form takes the decimal separator from the settings too.
    EXPECT_EQ(formatFloat(2.5e-9), QString("2,5E-9"));
}

TEST(LocaleSettings, FormatFloatPatterns)
{
    resetLocaleSettings();
    struct Case
    {
        const char* format;
        double value;
        const char* text;
    };
    // A 0 in the pattern always shows a digit and a # only a needed one, so "#.##" turns 0 into
    // empty text, 0.5 into ".5" and 1 into "1" without a point. Grouping follows rounding: 999.995
    // becomes 1000.00 and only then gets its separator. The sign is decided after rounding as
    // well, so -0.001 shows as "0.00".
    const Case cases[] = {
        {"0", 2.5, "3"}, // half away from zero, not to even
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"}, // no "-0"
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.001, "0.00"},
        {"0.00", 0.0001, "0.00"}, // rounds to nothing well left of the last place
        {"0.0000", -1e-13, "0.0000"},
        {"0.00", 129809.495, "129809.49"}, // the double lies below the half
        {"0.0000", 1.23456, "1.2346"},
        {"#0.00", 0.5, "0.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 999.995, "1,000.00"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0", 123, "123"},
        {"###0", 12345.6, "12346"},
        {"###0", 0, "0"},
        {"#.##", 0, ""},
        {"#.##", 0.5, ".5"},
        {"#.##", 1, "1"},
        {"#.##", 1.256, "1.26"},
        {"0.##", 2.1, "2.1"},
        {"R #,##0.00", 1500, "R 1,500.00"},
        {"0.00' %'", 12.5, "12.50 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFloat(QString(c.format), c.value), QString(c.text)) << c.format << " " << c.value;

    ScopedLocaleSettings local(withSeparators(',', ' '));
    // Comma and point in the pattern are placeholders; the characters shown come from the
    // settings.
    EXPECT_EQ(formatFloat("#,##0.00", -1234567.5), QString("-1 234 567,50"));
    EXPECT_EQ(formatFloat("#.##", 0.25), QString(",25"));
}

TEST(LocaleSettings, FormatFloatRefusesWhatItDoesNotKnow)
{
    // Exponents, separate sections for negative numbers and text between digits are refused, so an
    // unsupported pattern cannot print a wrong amount unnoticed.
    for (const char* format : {"0.00E+00", "0;(0)", "0 x 0"})
        EXPECT_THROW(formatFloat(QString(format), 1.0), SysError) << format;
}

TEST(LocaleSettings, StrToFloatWithTheUsersSeparator)
{
    resetLocaleSettings();
    struct Case
    {
        QChar separator;
        const char* text;
        bool ok;
        double value;
    };
    // Text is accepted whole or not at all. "1 000" fails although the blank is the thousand
    // separator here, so grouped numbers cannot be read back. "1e999" is too large for a double
    // and counts as a failure, not as infinity.
    const Case cases[] = {
        {'.', " 1.5 ", true, 1.5},    {'.', "-2", true, -2},    {'.', "+3", true, 3},
        {'.', ".5", true, 0.5},       {'.', "5.", true, 5},     {'.', "1e3", true, 1000},
        {'.', "2.5E-2", true, 0.025}, {'.', "1,5", false, 0},   {'.', "", false, 0},
        {'.', "abc", false, 0},       {'.', "1.2.3", false, 0}, {'.', "1 000", false, 0},
        {'.', "-", false, 0},         {'.', "e5", false, 0},    {'.', "1e", false, 0},
        {'.', "1e999", false, 0},     {',', "1,5", true, 1.5},  {',', "1.5", false, 0},
    };
    for (const Case& c : cases) {
        ScopedLocaleSettings local(withSeparators(c.separator, ' '));
        // Starts as the opposite of the expected answer, so a conversion that forgets to set the
        // flag is caught.
        bool ok = !c.ok;
        const double v = strToFloat(QString(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        // Failed cases expect 0, so the returned value is defined even when ok is false.
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(LocaleSettings, DatesInTheShortDateFormat)
{
    resetLocaleSettings();
    // Parsing depends on the current date: "3/5" takes its year from here. Two-digit years fall
    // between 1974 and 2073, a range that starts 50 years before the fixed 2024, so 74 is 1974 but
    // 73 is 2073.
    FixedClock clock(QDate(2024, 6, 15));
    EXPECT_EQ(formatDate(QDate(2024, 3, 5)), QString("2024/03/05"));
    EXPECT_EQ(formatDate(QDate(2024, 3, 5), "dd/MM/yyyy"), QString("05/03/2024"));
    EXPECT_EQ(formatDate(QDate()), QString());

    struct Case
    {
        const char* format;
        const char* text;
        QDate date; // invalid: not a date
    };
    // The format gives the order of the parts and the separator, and the separator must match, so
    // dashes fail under "yyyy/MM/dd". Leading zeros may be missing. An impossible day such as
    // 2024/02/30 is refused, not carried over into March.
    const Case cases[] = {
        {"yyyy/MM/dd", "2024/03/05", QDate(2024, 3, 5)},
        {"yyyy/MM/dd", " 2024/3/5 ", QDate(2024, 3, 5)},
        {"yyyy/MM/dd", "3/5", QDate(2024, 3, 5)},
        {"yyyy/MM/dd", "24/3/5", QDate(2024, 3, 5)},
        {"yyyy/MM/dd", "99/1/1", QDate(1999, 1, 1)},
        {"yyyy/MM/dd", "74/1/1", QDate(1974, 1, 1)},
        {"yyyy/MM/dd", "73/1/1", QDate(2073, 1, 1)},
        {"yyyy/MM/dd", "2024/02/30", QDate()},
        {"yyyy/MM/dd", "2024-03-05", QDate()},
        {"yyyy/MM/dd", "2024/3/5/1", QDate()},
        {"yyyy/MM/dd", "2024/x/5", QDate()},
        {"yyyy/MM/dd", "", QDate()},
        {"dd/MM/yyyy", "5/3/2024", QDate(2024, 3, 5)},
        {"dd/MM/yyyy", "5/3", QDate(2024, 3, 5)},
        {"MM-dd-yyyy", "3-5-2024", QDate(2024, 3, 5)},
    };
    for (const Case& c : cases) {
        ScopedLocaleSettings local;
        setShortDateFormat(c.format);
        bool ok = !c.date.isValid();
        EXPECT_EQ(strToDate(QString(c.text), &ok), c.date) << c.format << " " << c.text;
        EXPECT_EQ(ok, c.date.isValid()) << c.text;
    }
}
