/*
 * Runs the FNB Enterprise and Online pay file writers on payroll folders built in a temporary
 * directory, and checks the bytes written, the messages shown and the inputs refused. Recorded
 * cases go from registerCases through produce, which returns the written files together with the
 * dialog log; the FnbEnterpriseFiles tests go through write, which builds one payroll per call.
 * Both routes meet in create, where the Writer value alone selects the function under test. The
 * answer to the opening question has to be scripted before the writer is called.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/fnb_enterprise_files.h"
#include "test_files.h"

namespace {

using namespace output;

// Values reach AcbBoxes by position, and all of them are strings, so two swapped entries would
// still compile and fill the wrong boxes. A caption that case.ini lacks gives an empty box.
AcbBoxes acbBoxes(const Sections& s)
{
    // value() returns a copy, and the const reference keeps that temporary alive until the return.
    // A case without a [Boxes] section gives an empty map.
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {b.value("Clients User Code"), b.value("Creation date"), b.value("First action date"),
            b.value("Last action date"),  b.value("Generation nr"), b.value("Entry class"),
            b.value("Type of service"),   b.value("Own Reference"), b.value("File name")};
}

enum class Writer { Enterprise, Online };

// Passes on the writer's own result: true when the file was written, false when the user answered
// No or the input was refused.
bool create(Writer writer, TFormdata& d, const AcbBoxes& boxes, const QString& reference,
            const QString& folder, Dialogs& dialogs)
{
    return writer == Writer::Enterprise ? createFnbEnterpriseFile(d, boxes, reference, folder, dialogs)
                                        : createFnbOnlineFile(d, boxes, reference, folder, dialogs);
}

// tests/fixtures/<format>/<case>: "case.ini" with [Company] and [Boxes] by caption
// ("Recipient Reference" for Edit53), "paysheets.csv". Out come the files written in the payroll
// folder and "shown.txt".
golden::Files produce(Writer writer, const QDir& c)
{
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        // The block ends before the files are read, so the BankPayroll destructor has closed the
        // tables and cleared the program-wide Formdata pointer by then.
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        // The result is not looked at, so a case can record a refusal too: its message then stands
        // in shown.txt.
        create(writer, payroll.fd, acbBoxes(s), s.value("Boxes").value("Recipient Reference"), folder, shown);
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    // Everything except the tables counts as output, so a file written under an unexpected name is
    // returned as well.
    for (const QString& name : dirEntries(folder))
        if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
}

// The bool only gives registerCases a place to run during static initialisation; the lambda fixes
// the writer, leaving the case folder as the one argument.
const bool enterpriseCases =
    golden::registerCases("fnb_enterprise", [](const QDir& c) { return produce(Writer::Enterprise, c); });
const bool onlineCases =
    golden::registerCases("fnb_online", [](const QDir& c) { return produce(Writer::Online, c); });

// Compared whole with the text shown, so even the "?." in the middle has to match to the
// character.
const QString EnterpriseQuestion =
    "Create a pay file that can be imported by FNB OFFLINE CAPTURE SYSTEMS?. Only bank transfer employees "
    "marked \"paid\" (Betaal) will be included.";
const QString OnlineQuestion =
    "Create a pay file that can be imported by FNB ACB Online Banking Enterprise?. "
    "Only bank transfer employees marked \"paid\" (Betaal) will be included.";

// folder(), path() and earlierFileKept() follow the payrolls counter and so speak of the latest
// write; check one result before starting the next.
class FnbEnterpriseFiles : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    // From a payroll of its own; an earlier file of the same name is put there first.
    bool write(Writer writer, const AcbBoxes& b, Dialogs& shown, const QList<BankSheet>& sheets = {},
               const QStringList& company = {"Plaas Boerdery", "250655", "62000000009"})
    {
        // Counted up first, so that every folder() below, and in the checks after the call, names
        // the same new folder.
        ++payrolls;
        QDir().mkpath(folder());
        // Lets a test tell the outcomes apart: a refusal must leave these bytes alone, a
        // successful write must replace them.
        putBytes(path(), "earlier file\r\n");
        // An empty list stands for the one default row, so a payroll without any paysheets cannot
        // be asked for through this method.
        BankPayroll p(folder(), company,
                      sheets.isEmpty() ? QList<BankSheet>{{1, 1000, "Botha J", "250655", "62000000001"}}
                                       : sheets);
        return create(writer, p.fd, b, "Salary", folder(), shown);
    }
    // The name is fixed and not taken from the boxes, so the earlier file can still be found when
    // a test empties the file name box.
    QString path() const { return QDir(folder()).filePath("FNB_salaries.txt"); }
    bool earlierFileKept() const { return fileBytes(path()) == "earlier file\r\n"; }

    QTemporaryDir dir;
    int payrolls = 0;
    // The three dates are consecutive days, 24 to 26 June 2026, and the type of service is padded
    // with blanks to ten characters.
    AcbBoxes boxes{"4055", "260624",     "260625", "260626",          "0001",
                   "21",   "SAMEDAY   ", "Junie",  "FNB_salaries.txt"};
};

TEST_F(FnbEnterpriseFiles, EachFileAsksFirstAndNeedsItsFileNameAndItsDatesAsSixDigits)
{
    const QString lead =
        "No file was written: type these dates as six digits yymmdd, such as 260625 for 25 June 2026.\n\n";
    const struct
    {
        const char* what;
        Writer writer;
        QString creation, first, last;
        // This list drives all three checks: with captions in it the write must fail, keep the
        // earlier file and give one warning; without any it must succeed silently.
        QStringList named; // the boxes the message names; none: written
    } cases[] = {
        {"Enterprise, as the boxes start",
         Writer::Enterprise,
         "yymmdd",
         "yymmdd",
         "yymmdd",
         {"Creation date (yymmdd) :", "First action date (yymmdd) :", "Last action date (yymmdd) :"}},
        {"Enterprise, four digits of creation",
         Writer::Enterprise,
         "2301",
         "260625",
         "260626",
         {"Creation date (yymmdd) :"}},
        {"Enterprise, four digits of first",
         Writer::Enterprise,
         "260624",
         "2301",
         "260626",
         {"First action date (yymmdd) :"}},
        {"Enterprise, four digits of last",
         Writer::Enterprise,
         "260624",
         "260625",
         "2301",
         {"Last action date (yymmdd) :"}},
        {"Enterprise, a blank in front goes in as typed",
         Writer::Enterprise,
         " 260624",
         "260625",
         "260626",
         {"Creation date (yymmdd) :"}},
        {"Online, as the boxes start",
         Writer::Online,
         "yymmdd",
         "yymmdd",
         "yymmdd",
         {"Creation date (yymmdd) :"}},
        {"Online, four digits", Writer::Online, "2301", "260625", "260626", {"Creation date (yymmdd) :"}},
        {"Online reads the creation date alone", Writer::Online, "260624", "yymmdd", "2301", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each row, so that one row's dates do not carry over into the next.
        AcbBoxes b = boxes;
        b.creationDate = c.creation;
        b.firstActionDate = c.first;
        b.lastActionDate = c.last;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        EXPECT_EQ(write(c.writer, b, shown), c.named.isEmpty());
        EXPECT_EQ(earlierFileKept(), !c.named.isEmpty());
        // The captions follow the lead one per line in a single message: the first row expects one
        // warning naming three boxes, not three warnings.
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  c.named.isEmpty() ? QStringList{} : QStringList{lead + c.named.join('\n')});
    }

    for (const Writer writer : {Writer::Enterprise, Writer::Online}) {
        SCOPED_TRACE(writer == Writer::Enterprise ? "Enterprise" : "Online");
        const QString question = writer == Writer::Enterprise ? EnterpriseQuestion : OnlineQuestion;
        {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
            EXPECT_FALSE(write(writer, boxes, shown));
            // texts() without a kind takes in every message, so this also shows that nothing
            // follows a No.
            EXPECT_EQ(shown.texts(), QStringList{question});
            EXPECT_TRUE(earlierFileKept());
        }
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        AcbBoxes b = boxes;
        b.fileName.clear();
        // Both the file name and the date are wrong here. Only the file name message may appear,
        // which fixes the order of the two checks.
        b.creationDate = "yymmdd";
        EXPECT_FALSE(write(writer, b, shown));
        EXPECT_EQ(shown.texts(), (QStringList{question, "Filename is not completed. Please complete"}));
        EXPECT_TRUE(earlierFileKept());
    }
}

TEST_F(FnbEnterpriseFiles, DetailsTheFileWouldCutAreNamedRowByRowAndNothingIsWritten)
{
    const QStringList company = {"Plaas Boerdery", "250655", "62000000009"};
    // Stands beside faulty rows to show that a correct row is not named, yet does not get a file
    // written either.
    const BankSheet good = {1, 100, "Botha J", "250655", "62000000001"};
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    // Each amount is 90000000000 cents, 11 digits, and fits; the twelve add up to 1080000000000
    // cents, 13 digits, so only the total is refused. The single row of 1e9 is the reverse: its 12
    // digits are too many for an amount but not for the online total.
    QList<BankSheet> big; // twelve of R900 000 000.00
    for (int n = 1; n <= 12; ++n)
        big.append({n, 9e8, QStringLiteral("Khumalo %1").arg(n), "198765", "5012345678"});
    const struct
    {
        const char* what;
        Writer writer;
        QList<BankSheet> sheets;
        QStringList company;
        // Lengths count digits only: "1234-5678-9012" has 12 and "632-0051" has 7, the hyphens
        // left out.
        QStringList problems;
    } cases[] = {
        {"12 digits",
         Writer::Enterprise,
         {good, {7, 50, "Nel P", "632005", "1234-5678-9012"}},
         company,
         {"7 Nel P: account number \"1234-5678-9012\" has 12 digits, the file takes 11"}},
        {"a 7-digit branch and no account, each named",
         Writer::Online,
         {{3, 50, "Fourie A", "632-0051", "1098765432"}, good, {5, 80, "Jacobs K", "250655", ""}},
         company,
         {"3 Fourie A: branch code \"632-0051\" has 7 digits, the file takes 6",
          "5 Jacobs K: account number \"\" has no digits"}},
        {"the company's account",
         Writer::Enterprise,
         {good},
         {"Plaas Boerdery", "250655", "123456789012"},
         {"Company Plaas Boerdery: account number \"123456789012\" has 12 digits, the file takes 11"}},
        {"the company's branch",
         Writer::Online,
         {good},
         {"Plaas Boerdery", "", "62000000009"},
         {"Company Plaas Boerdery: branch code \"\" has no digits"}},
        {"an amount of 12 digits",
         Writer::Online,
         {{4, 1e9, "Khumalo T", "198765", "5012345678"}},
         company,
         {"4 Khumalo T: the amount 1000000000.00 is too large for the file"}},
        {"an online total of 13 digits",
         Writer::Online,
         big,
         company,
         {"The total 10800000000.00 is too large for the file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected texts are the English ones; the previous language returns at the end of
        // each pass.
        const ScopedLanguage english(true);
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        EXPECT_FALSE(write(c.writer, boxes, shown, c.sheets, c.company));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{lead + c.problems.join('\n')});
        EXPECT_TRUE(earlierFileKept());
    }
}

TEST_F(FnbEnterpriseFiles, TheEnterpriseFileWritesNoTotalSoItsTotalIsNotRefused)
{
    QList<BankSheet> sheets;
    // The same amounts that the online writer refuses for their total.
    for (int n = 1; n <= 12; ++n)
        sheets.append({n, 9e8, "Khumalo T", "198765", "5012345678"});
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    EXPECT_TRUE(write(Writer::Enterprise, boxes, shown, sheets));
    const QList<QByteArray> records = fileBytes(path()).split('\n');
    // Twelve payments, five other records and the empty piece that split leaves after the last
    // line break. ASSERT stops the test here, before the indexing below could run past the end.
    ASSERT_EQ(records.size(), 12 + 5 + 1);
    // The two pieces are "000012" and "90000000000": the last payment's number, and its R900 000
    // 000.00 in cents, filling all eleven places.
    EXPECT_EQ(records[13].mid(23, 6) + records[13].mid(47, 11), "00001290000000000");
}

} // namespace
