/*
 * Checks the printed pay statements by running small payrolls through textRun and comparing the
 * bytes that come out. A namespace constant registers the golden cases during static
 * initialisation, so they are built from their case files rather than listed here. The other tests
 * build their payroll in a temporary folder, and the feed tests split the run at CR LF to count
 * the filler lines between statements. The rest check how an amount is fitted to its cell and how
 * the day tariff company is read and matched.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/text_print.h"
#include "output/text_statements.h"
#include "test_files.h"
#include "text_fixture.h"

namespace {

using namespace output;

// tests/fixtures/text_statements/<case>: "case.ini" with [Case] Layout (the envelope type),
// English, Balances, DayTariffCompany; [Company] the company record's fields; [Sheet n] one
// paysheet row each, with its calculated amounts and its employee's fields. Out comes the run
// as "TSTAAT.TXT" holds it.
const bool textCases = golden::registerCases("text_statements", [](const QDir& c) {
    const Sections s = readSections(golden::inputs(c).at("case.ini"));
    QVariantMap company;
    // Kept in a local so that begin() and end() belong to the same map.
    const QMap<QString, QString> given = s.value("Company");
    for (auto it = given.begin(); it != given.end(); ++it)
        company[it.key()] = textValue(it.value());
    QList<TextSheet> sheets;
    // The number in a section's name is not read: sheets are added in the order the sections are
    // iterated.
    for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key().startsWith("Sheet"))
            sheets << textSheet(it.value());
    // Declared before the payroll, so the folder is removed only after the payroll has been
    // destroyed.
    QTemporaryDir dir;
    TextPayroll payroll(dir.filePath("Plaas"), company, sheets);
    const QMap<QString, QString> kase = s.value("Case");
    TextRunSettings settings;
    // Only "1" switches a setting on; a missing key counts as off.
    settings.english = kase.value("English") == "1";
    settings.balances = kase.value("Balances") == "1";
    settings.dayTariffCompany = kase.value("DayTariffCompany");
    return golden::Files{{"TSTAAT.TXT", textRun(payroll.fd, envelopeKind(kase.value("Layout")), settings)}};
});

QList<TextSheet> numbered(int count)
{
    QList<TextSheet> sheets;
    for (int n = 1; n <= count; ++n)
        sheets << textSheet({{"Nommer", QString::number(n)}, {"Naam", QString("Werker %1").arg(n)}});
    return sheets;
}

// The dot lines that end each statement of a run; `lead` is how many lines come before a
// statement's title.
QList<int> trailingDots(const QByteArray& run, int lead)
{
    QStringList lines = QString::fromLatin1(run).split("\r\n");
    lines.removeLast(); // after the last line end
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith("PAY SHEET"))
            starts << i - lead;
    // A closing bound, so the last statement is measured like the others.
    starts << lines.size();
    QList<int> out;
    for (qsizetype s = 0; s + 1 < starts.size(); ++s) {
        int dots = 0;
        // Counts backwards from the next statement's first line and stops at the first line that
        // is not a lone dot.
        for (qsizetype i = starts[s + 1] - 1; i >= starts[s] && lines[i] == "."; --i)
            ++dots;
        out << dots;
    }
    return out;
}

TEST(TextStatementFeed, DotLinesAfterEachStatementByLayoutAndLineHeight)
{
    const struct
    {
        const char* layout;
        int feed;
        int count;
        QList<int> dots; // after each statement
    } cases[] = {
        {"A5 Teksstaat", 0, 1, {0}},
        {"A5 Teksstaat", 1, 1, {0}},
        {"A5 Teksstaat", 2, 1, {0}},
        {"A5 Teksstaat", 5, 2, {3, 3}},
        {"A5 Ure Koevert", 0, 1, {0}},
        {"A5 Ure Koevert", 3, 2, {3, 3}},
        {"A6 Teksstaat", 6, 7, {2, 1, 2, 1, 2, 1, 2}},
        {"A6 Teksstaat", 4, 5, {1, 1, 1, 1, 1}},
        {"A6 Teksstaat", 3, 5, {1, 1, 1, 0, 1}},
        {"A6 Teksstaat", 9, 4, {3, 2, 2, 2}},
        {"A6 Teksstaat", 0, 2, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 with Ryhoogte %2").arg(c.layout).arg(c.feed).toStdString());
        QTemporaryDir dir;
        TextPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", "Plaas"}, {"Ryhoogte", c.feed}}, numbered(c.count));
        TextRunSettings settings;
        // trailingDots finds statements by their English title; without it the list would come
        // back empty.
        settings.english = true;
        const QByteArray run = textRun(payroll.fd, envelopeKind(c.layout), settings);
        // Lines above a title belong to the statement that follows, so the backward count has to
        // begin above them.
        const int lead = QString(c.layout) == "A5 Teksstaat" ? 2 : QString(c.layout) == "A6 Teksstaat" ? 1 : 0;
        const QList<int> dots = trailingDots(run, lead);
        EXPECT_EQ(dots, c.dots);
    }
}

TEST(TextStatementFeed, TheUrbLayoutEndsWithBlankLines)
{
    for (int feed : {0, 3}) {
        QTemporaryDir dir;
        TextPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", "Plaas"}, {"Ryhoogte", feed}}, numbered(1));
        const QStringList lines = QString::fromLatin1(textRun(payroll.fd, EnvelopeKind::Urb, {})).split("\r\n");
        // With a feed of 3 that is 32 statement lines, 3 blank ones and the empty piece, 36 in
        // all.
        EXPECT_EQ(lines.size(), 32 + feed + 1) << feed; // the last CR LF leaves an empty piece
        EXPECT_EQ(lines.value(31).left(4), "    ");
        for (int i = 32; i < 32 + feed; ++i)
            EXPECT_EQ(lines.value(i), " ");
    }
}

// Decimals are dropped one at a time until the text fits: 10000.26 needs 8 characters, so it
// becomes 10000.3. The minus sign takes a place too, and -999999.5 without decimals rounds to
// -1000000, still 8 wide, so the cell fills with hashes.
TEST(UrbCells, AValueTooWideForItsCellKeepsTheDecimalsThatFit)
{
    const struct
    {
        double value;
        const char* shown;
    } cases[] = {
        {9999.99, "9999.99"},  {10000.26, "10000.3"}, {123456.78, "123457"}, {12345678.00, "#######"},
        {1234567.4, "1234567"}, {-1000, "-1000.0"},  {-999999.5, "#######"}, {0, "0.00"},
        {-12.5, "-12.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitAmount(c.value, 7), c.shown) << c.value;
}

TEST(DayTariffCompany, IsReadFromTheInstallationAndEmptyByDefault)
{
    QTemporaryDir dir;
    EXPECT_EQ(dayTariffCompany(dir.path()), "");
    // Written after the first read of the same folder, so the second call must not return a
    // remembered empty value.
    putBytes(dir.filePath("installation.INI"), "[Setup]\r\nDayTariffCompany=Plaas Boerdery\r\n");
    EXPECT_EQ(dayTariffCompany(dir.path()), "Plaas Boerdery");
}

TEST(DayTariffCompany, NoneSetMatchesNoCompanyNotEvenOneWithoutAName)
{
    QTemporaryDir dir;
    // The company name and the unset day tariff company are both empty here, so a plain equality
    // test would wrongly match them.
    TextPayroll payroll(dir.filePath("Plaas"), {{"FirmaNaam", ""}}, numbered(1));
    const QString run = QString::fromLatin1(textRun(payroll.fd, EnvelopeKind::A5, {}));
    EXPECT_FALSE(run.contains("DAGTARIEF"));
    EXPECT_TRUE(run.contains(QString(41, ' ') + "|" + QString(11, ' ') + "NETTO AFGEROND"));
}

} // namespace
