/*
 * Runs the EPAC and NAMPAY pay file writers on payroll folders built in a temporary directory, and
 * checks the files, the messages in both languages and the totals handed back. Recorded cases pass
 * through produce, which turns case.ini into the box structures and logs messages and totals in
 * one list. The NamibianBankFiles tests change the box members of their fixture and then call
 * write, which builds a fresh payroll and keeps the reported totals. Totals arrive through a
 * callback that both writers take, so an empty list after write means that it was never called.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/namibian_bank_files.h"
#include "test_files.h"

namespace {

using namespace output;

// Takes yyyy-MM-dd. A missing or unreadable date becomes an invalid QDate, which goes to the
// writer as it is.
QDate day(const QString& text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// Filled by position: the two dates stand next to each other and share a type, so swapping them
// would compile unnoticed.
EpacBoxes epacBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {b.value("User Code"), day(b.value("Creation Date")), day(b.value("Payment Date")),
            b.value("Reference on Worker Statement"), b.value("Filename")};
}

// The four texts after the date are told apart by their order alone. Captions are matched exactly,
// capitals included: "Employee Statement reference" but "Company Statement Reference".
CatsBoxes catsBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {day(b.value("Action date")), b.value("Batch description"),
            b.value("Employee Statement reference"), b.value("Company Statement Reference"),
            b.value("File name")};
}

// Kept apart from CatsBoxes because the writer takes them as a separate argument. A caption left
// out of case.ini gives an empty value, which is accepted here and leaves blanks in the file.
NampayBoxes nampayBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {b.value("PISP Code"), b.value("Registered Short Name"), b.value("Tracking Period")};
}

// The returned callback holds a reference to the log, so the log has to outlive it. Its lines go
// into the same list as the messages, so shown.txt also records whether the totals came before or
// after a message.
ShowTotals logTotals(ShownLog& shown)
{
    return [&shown](int count, const QString& cents) {
        shown.lines << QStringLiteral("Number of transactions: %1").arg(count)
                    << QStringLiteral("Amount in cent: %1").arg(cents);
    };
}

enum class Writer { Epac, Nampay };

// tests/fixtures/<format>/<case>: "case.ini" with [Company] and [Boxes] by caption (without
// the "#" and the hints), "paysheets.csv"; the English texts. Out come the files written in the
// payroll folder and "shown.txt", with the totals the boxes show.
golden::Files produce(Writer writer, const QDir& c)
{
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    // Set for the whole case, so messages are recorded in English whatever language was on before;
    // the old value returns when produce ends.
    const ScopedLanguage english(true);
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        // Lives only in this block, so the tables are closed before the folder is read.
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        // The results of both calls are dropped: a refused case is recorded by its messages in
        // shown.txt.
        if (writer == Writer::Epac)
            createEpacFile(payroll.fd, epacBoxes(s), folder, shown, logTotals(shown));
        else
            createNampayFile(payroll.fd, catsBoxes(s), nampayBoxes(s), folder, shown, logTotals(shown));
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    // Lists the folder and does not ask for the box's file name, so an extra or wrongly named file
    // shows up too.
    for (const QString& name : dirEntries(folder))
        if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
}

// Evaluated for its side effect during static initialisation; the value itself is not read here.
const bool epacCases =
    golden::registerCases("epac_file", [](const QDir& c) { return produce(Writer::Epac, c); });
const bool nampayCases =
    golden::registerCases("nampay_file", [](const QDir& c) { return produce(Writer::Nampay, c); });

// The box members are meant to be changed by a test. The test framework makes a new object for
// each test, so changes last only within one test, where a loop has to put them back itself.
class NamibianBankFiles : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    // Follows the file name box, so with an empty name it gives the folder and not a file.
    QString path(Writer writer) const
    {
        return QDir(folder()).filePath(writer == Writer::Epac ? epac.fileName : cats.fileName);
    }
    // From a payroll of its own, where an earlier file of the same name lies; the totals shown
    // are kept in `totals`.
    bool write(Writer writer, Dialogs& shown, const QList<BankSheet>& sheets = {},
               const QStringList& company = {"Plaas Boerdery", "483872", "8000123456"})
    {
        ++payrolls;
        // Totals of an earlier call would otherwise look as if this one had reported them.
        totals.clear();
        QDir().mkpath(folder());
        // With an empty name there is no file to put down. Both names are looked at whichever
        // writer runs, so emptying either one leaves the folder without an earlier file.
        if (!epac.fileName.isEmpty() && !cats.fileName.isEmpty())
            putBytes(path(writer), "earlier file\r\n");
        // No rows given means one valid default row, not an empty payroll.
        BankPayroll p(folder(), company,
                      sheets.isEmpty() ? QList<BankSheet>{{1, 1000, "Botha J", "483872", "62000000001"}}
                                       : sheets);
        // Always leaves two entries, the count and the cents, so isEmpty() tells whether the
        // writer called back, even for a count of zero.
        const ShowTotals show = [this](int count, const QString& cents) {
            totals = QStringList{QString::number(count), cents};
        };
        return writer == Writer::Epac ? createEpacFile(p.fd, epac, folder(), shown, show)
                                      : createNampayFile(p.fd, cats, nampay, folder(), shown, show);
    }
    bool earlierFileKept(Writer writer) const { return fileBytes(path(writer)) == "earlier file\r\n"; }

    QTemporaryDir dir;
    int payrolls = 0;
    QStringList totals;
    // The EPAC name has no extension and path() adds none, so the file has to appear under exactly
    // the name typed.
    EpacBoxes epac{"7000", QDate(2026, 6, 24), QDate(2026, 6, 25), "Salary", "SalaryJun2026"};
    CatsBoxes cats{QDate(2026, 6, 25), "June transfers", "Salary / Wage", "Plaas salaries", "Nampay.txt"};
    NampayBoxes nampay{"XX", "SHORTN", "01"};
};

TEST_F(NamibianBankFiles, DetailsTheFileWouldCutAreNamedRowByRowAndNothingIsWritten)
{
    const QStringList company = {"Plaas Boerdery", "483872", "8000123456"};
    // Placed between or beside faulty rows: it must not be named, and it must not get a partial
    // file written.
    const BankSheet good = {1, 100, "Botha J", "483872", "62000000001"};
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const struct
    {
        const char* what;
        Writer writer;
        QList<BankSheet> sheets;
        QStringList company;
        // An empty list means that the file must be written. Only the row with no company branch
        // has one, since EPAC leaves that branch out of the file.
        QStringList problems;
    } cases[] = {
        {"EPAC, 20 digits and a 7-digit branch, each row named",
         Writer::Epac,
         {{2, 50, "Nel P", "483872", "12345678901234567890"}, good, {3, 50, "Fourie A", "483-8721", "801"}},
         company,
         {"2 Nel P: account number \"12345678901234567890\" has 20 digits, the file takes 19",
          "3 Fourie A: branch code \"483-8721\" has 7 digits, the file takes 6"}},
        {"EPAC, the company's account of 11 digits",
         Writer::Epac,
         {good},
         {"Plaas Boerdery", "483872", "80001234567"},
         {"Company Plaas Boerdery: account number \"80001234567\" has 11 digits, the file takes 10"}},
        {"EPAC, the company's branch is not in the file",
         Writer::Epac,
         {good},
         {"Plaas Boerdery", "", "8000123456"},
         {}},
        {"EPAC, an amount of 12 digits",
         Writer::Epac,
         {{4, 1e9, "Khumalo T", "483872", "5012345678"}},
         company,
         {"4 Khumalo T: the amount 1000000000.00 is too large for the file",
          "The total 1000000000.00 is too large for the file"}},
        {"NAMPAY, 14 digits",
         Writer::Nampay,
         {good, {7, 50, "Nel P", "483872", "12345678901234"}},
         company,
         {"7 Nel P: account number \"12345678901234\" has 14 digits, the file takes 13"}},
        {"NAMPAY, no branch",
         Writer::Nampay,
         {{5, 80, "Jacobs K", "", "8001234567"}},
         company,
         {"5 Jacobs K: branch code \"\" has no digits"}},
        {"NAMPAY, the company's branch and account",
         Writer::Nampay,
         {good},
         {"Plaas Boerdery", "4838721", "n/a"},
         {"Company Plaas Boerdery: branch code \"4838721\" has 7 digits, the file takes 6",
          "Company Plaas Boerdery: account number \"n/a\" holds more than digits, blanks and hyphens"}},
        {"NAMPAY, an amount of 16 digits",
         Writer::Nampay,
         {{4, 1e13, "Khumalo T", "483872", "5012345678"}},
         company,
         {"4 Khumalo T: the amount 10000000000000.00 is too large for the file",
          "The total 10000000000000.00 is too large for the file"}},
    };
    // The amounts are tested one digit over the limit: 1e9 is 100000000000 cents, 12 digits, for
    // EPAC, and 1e13 is 16 digits for NAMPAY. In both files the total has no more room than a row,
    // so a single row brings two lines.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedLanguage english(true);
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        EXPECT_EQ(write(c.writer, shown, c.sheets, c.company), c.problems.isEmpty());
        // All problems of a run come in one warning, one per line below the lead; the last EPAC
        // row expects the amount and the total together.
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  c.problems.isEmpty() ? QStringList{} : QStringList{lead + c.problems.join('\n')});
        EXPECT_EQ(earlierFileKept(c.writer), !c.problems.isEmpty());
        // Totals may be reported only for a file that was really written.
        EXPECT_EQ(totals.isEmpty(), !c.problems.isEmpty());
    }
}

TEST_F(NamibianBankFiles, TheEpacUserCodeIsAWholeNumberOfFourDigits)
{
    const struct
    {
        const char* what;
        // The twenty-digit code is larger than a 64-bit integer can hold, yet it must be cut and
        // not refused, so the whole-number check cannot rest on such a conversion.
        QString code;
        // Short codes are filled with zeros in front, "12" to "0012"; long ones keep their first
        // four digits, "12345" to "1234". Blanks around the digits are dropped.
        QString written;  // positions 4 to 7 of HDR; empty: refused
        // Expected in Afrikaans although the user interface is set to English. It only informs:
        // the file is still written.
        QStringList told; // "Te veel inskrywings"
    } cases[] = {
        {"letters", "7a", "", {}},
        {"a decimal", "70.5", "", {}},
        {"a minus", "-7", "", {}},
        {"blanks", "   ", "", {}},
        {"five digits", "12345", "1234", {"Te veel inskrywings"}},
        {"twenty digits", "98765432109876543210", "9876", {"Te veel inskrywings"}},
        {"two digits", "12", "0012", {}},
        {"blanks around", " 7000 ", "7000", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedLanguage english(true);
        epac.userCode = c.code;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "EPAC", Dialogs::Answer::Yes);
        EXPECT_EQ(write(Writer::Epac, shown), !c.written.isEmpty());
        if (c.written.isEmpty()) {
            EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                      QStringList{"No file was written: the User Code \"" + c.code +
                                  "\" is not a whole number. Please correct it first."});
            EXPECT_TRUE(earlierFileKept(Writer::Epac));
            // After a refusal the file still holds the earlier bytes, so there is no header to
            // look at.
            continue;
        }
        EXPECT_EQ(fileBytes(path(Writer::Epac)).mid(3, 4), c.written.toLatin1());
        // The order counts: the notice about the cut code comes first, then the success message.
        EXPECT_EQ(shown.texts(Dialogs::Kind::Information),
                  c.told + QStringList{"L\u00eaer suksesvol geskep"});
    }
    // The refusal is repeated in the other language. The scopes in the loop have ended by now, so
    // this one is not undone before the check.
    const ScopedLanguage afrikaans(false);
    epac.userCode = "7a";
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "EPAC", Dialogs::Answer::Yes);
    EXPECT_FALSE(write(Writer::Epac, shown));
    EXPECT_EQ(
        shown.texts(Dialogs::Kind::Warning),
        QStringList{
            "Geen l\u00eaer is geskep nie: die User Code \"7a\" is nie 'n heelgetal nie. Stel eers reg."});
}

TEST_F(NamibianBankFiles, EachAsksFirstInTheUsersLanguageAndNeedsItsBoxes)
{
    const struct
    {
        Writer writer;
        const char* english;
        const char* afrikaans;
    } questions[] = {
        {Writer::Epac,
         "Create a pay file that can be imported by EPAC?. Only bank transfer employees marked \"paid\" "
         "(Betaal) "
         "will be included.",
         "Skep 'n teks betaall\u00eaer wat deur EPAC gebruik kan word?. Slegs persone met betaalmetode "
         "\"Bankoorplasing\" en wat gemerk \"Betaal\" is, sal ingesluit word."},
        {Writer::Nampay,
         "Create NAMPAY SSVS pay file? Only bank transfer employees marked \"paid\" (Betaal) will be "
         "included.",
         "Skep NAMPAY SSVS l\u00eaer?. Slegs persone met betaalmetode \"Bankoorplasing\" en wat gemerk "
         "\"Betaal\" is, sal ingesluit word."},
    };
    // Each question is answered No in each language: it must be the only message, with the earlier
    // file untouched and no totals reported.
    for (const auto& q : questions)
        for (const bool english : {true, false}) {
            const ScopedLanguage language(english);
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
            EXPECT_FALSE(write(q.writer, shown));
            // The table holds plain char strings, and the Afrikaans ones contain a letter outside
            // ASCII, hence the explicit decoding.
            EXPECT_EQ(shown.texts(), QStringList{QString::fromUtf8(english ? q.english : q.afrikaans)});
            EXPECT_TRUE(earlierFileKept(q.writer));
            EXPECT_TRUE(totals.isEmpty());
        }

    const struct
    {
        Writer writer;
        // Points into this fixture's own boxes, so emptying the target changes what write passes
        // to the writer.
        QString* box;
    } required[] = {{Writer::Epac, &epac.userCode},
                    {Writer::Epac, &epac.reference},
                    {Writer::Epac, &epac.fileName},
                    {Writer::Nampay, &cats.batchDescription},
                    {Writer::Nampay, &cats.employeeReference},
                    {Writer::Nampay, &cats.companyReference},
                    {Writer::Nampay, &cats.fileName}};
    for (const auto& r : required) {
        // Put back at the end of the pass, so that each row tests one empty box alone; a file name
        // left empty would also keep write from laying down the earlier file in later rows.
        const QString kept = *r.box;
        r.box->clear();
        for (const bool english : {true, false}) {
            const ScopedLanguage language(english);
            TestDialogs shown;
            // Answered Yes, because the boxes are checked only after the question.
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(write(r.writer, shown));
            // Empty boxes are reported as information, not as a warning like details that do not
            // fit.
            EXPECT_EQ(
                shown.texts(Dialogs::Kind::Information),
                QStringList{english ? "Filename and/or bankstatement descriptions is not completed. Please "
                                      "complete"
                                    : "Die l\u00eaernaam of bankstaat beskrywings is leeg. Stel eers reg."});
            EXPECT_TRUE(totals.isEmpty());
            QStringList files = dirEntries(folder());
            files.removeIf([](const QString& f) { return f.endsWith(".DB", Qt::CaseInsensitive); });
            // Compares addresses, not text, to find the two rows that empty a file name.
            const bool named = r.box == &epac.fileName || r.box == &cats.fileName;
            // For those rows no earlier file was put down, so nothing but tables may remain; for
            // the others the earlier file must be the only one.
            EXPECT_EQ(files.size(), named ? 0 : 1);
            if (!named) {
                EXPECT_TRUE(earlierFileKept(r.writer));
            }
        }
        *r.box = kept;
    }

    // The boxes marked "#" are not checked: empty ones leave blanks.
    nampay = {"", "", ""};
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    EXPECT_TRUE(write(Writer::Nampay, shown));
    const QList<QByteArray> records = fileBytes(path(Writer::Nampay)).split('\n');
    // The ten characters are "SB" and eight blanks. value() gives an empty record when there are
    // too few, so the check fails without reading out of range.
    EXPECT_EQ(records.value(1).mid(96, 10), "SB        ");
    // Takes the rest of the record, which also fixes its length: 213 characters, then the carriage
    // return that splitting at the line feed leaves behind.
    EXPECT_EQ(records.value(1).mid(209), "61  \r");
}

} // namespace
