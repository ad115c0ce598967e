#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "output/acb_file.h"
#include "output/cats_file.h"
#include "platform/system/errors.h"
#include "test_files.h"

namespace {

using namespace output;

enum class Writer { Cats, Acb };

class BankRefusals : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    // The file as the writer was asked for it, from a payroll of its own, and where the paysheet
    // was left.
    bool write(Writer writer, const QStringList& company, const QList<BankSheet>& sheets, Dialogs& shown,
               const QString& fileName = QString())
    {
        ++payrolls;
        BankPayroll p(folder(), company, sheets);
        p.fd.Table16.Last();
        bool done = false;
        const auto at = [&] { lastRow = p.fd.Table16.FieldByName("Nommer").AsInteger(); };
        try {
            if (writer == Writer::Cats) {
                CatsBoxes b = cats;
                if (!fileName.isNull())
                    b.fileName = fileName;
                done = createCatsFile(p.fd, b, folder(), shown, {});
            } else {
                done = createAcbFile(p.fd, acb, folder(), shown);
            }
        } catch (...) {
            at();
            throw;
        }
        at();
        return done;
    }
    QStringList filesWritten() const
    {
        QStringList files = dirEntries(folder());
        files.removeIf([](const QString& f) { return f.endsWith(".DB", Qt::CaseInsensitive); });
        return files;
    }

    QTemporaryDir dir;
    CatsBoxes cats{QDate(2026, 6, 25), "June transfers", "Salary / Wage", "Plaas salarisse", "Cats.txt"};
    AcbBoxes acb{"4055", "260624",     "260625", "260626",          "0001",
                 "21",   "SAMEDAY   ", "Junie",  "FNB_salaries.txt"};
    int lastRow = 0;
    int payrolls = 0;
};

TEST_F(BankRefusals, DetailsTheFileWouldCutAreNamedRowByRowAndNothingIsWritten)
{
    const QStringList company = {"Plaas Boerdery", "250655", "62000000003"};
    const BankSheet good = {1, 100, "Botha J", "250655", "62000000001"};
    BankSheet noEmployee = {9, 50, "Smit B", "", ""};
    noEmployee.employee = false;
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const struct
    {
        const char* what;
        Writer writer;
        QList<BankSheet> sheets;
        QStringList company;
        QStringList problems;
        bool english = true;
    } cases[] = {
        {"16 digits for CATS",
         Writer::Cats,
         {good, {7, 50, "Nel P", "632005", "1234 5678 9012 3456"}},
         company,
         {"7 Nel P: account number \"1234 5678 9012 3456\" has 16 digits, the file takes 13"}},
        {"13 digits for ACB",
         Writer::Acb,
         {good, {7, 50, "Nel P", "632005", "1234567890123"}},
         company,
         {"7 Nel P: account number \"1234567890123\" has 13 digits, the file takes 11"}},
        {"a 7-digit branch",
         Writer::Cats,
         {good, {3, 50, "Fourie A", "632-0051", "1098765432"}},
         company,
         {"3 Fourie A: branch code \"632-0051\" has 7 digits, the file takes 6"}},
        {"no digits, each row named",
         Writer::Acb,
         {{2, 50, "Dlamini S", "", "n/a"}, good, {5, 80, "Jacobs K", "n/a", "4071234567"}},
         company,
         {"2 Dlamini S: branch code \"\" has no digits",
          "2 Dlamini S: account number \"n/a\" holds more than digits, blanks and hyphens",
          "5 Jacobs K: branch code \"n/a\" holds more than digits, blanks and hyphens"}},
        {"no employee record",
         Writer::Cats,
         {good, noEmployee},
         company,
         {"9 Smit B: branch code \"\" has no digits", "9 Smit B: account number \"\" has no digits"}},
        {"the company's account for CATS",
         Writer::Cats,
         {good},
         {"Plaas Boerdery", "250655", "12345678901234"},
         {"Company Plaas Boerdery: account number \"12345678901234\" has 14 digits, the file takes 13"}},
        {"the company's account for ACB",
         Writer::Acb,
         {good},
         {"Plaas Boerdery", "250655", "123456789012"},
         {"Company Plaas Boerdery: account number \"123456789012\" has 12 digits, the file takes 11"}},
        {"the company without a branch",
         Writer::Acb,
         {good},
         {"Plaas Boerdery", "", "62000000003"},
         {"Company Plaas Boerdery: branch code \"\" has no digits"}},
        {"an amount too large for CATS",
         Writer::Cats,
         {good, {4, 1e13, "Khumalo T", "198765", "5012345678"}},
         company,
         {"4 Khumalo T: the amount 10000000000000.00 is too large for the file",
          "The total 10000000000100.00 is too large for the file"}},
        {"an amount too large for ACB",
         Writer::Acb,
         {{4, 1e9, "Khumalo T", "198765", "5012345678"}},
         company,
         {"4 Khumalo T: the amount 1000000000.00 is too large for the file",
          "The total 1000000000.00 is too large for the file"}},
        {"a total too large for ACB",
         Writer::Acb,
         {{4, 6e8, "Khumalo T", "198765", "5012345678"}, {6, 6e8, "Mokoena L", "198765", "5012345679"}},
         company,
         {"The total 1200000000.00 is too large for the file"}},
        {"in Afrikaans",
         Writer::Cats,
         {{7, 50, "Nel P", "632005", "n/a"}},
         {"Plaas Boerdery", "250655", ""},
         {"7 Nel P: rekeningnommer \"n/a\" bevat meer as syfers, spasies en koppeltekens",
          "Maatskappy Plaas Boerdery: rekeningnommer \"\" het geen syfers nie"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ScopedLanguage language(c.english);
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        EXPECT_FALSE(write(c.writer, c.company, c.sheets, shown));
        const QString message = c.english ? lead + c.problems.join('\n')
                                          : "Geen l\u00eaer is geskep nie: hierdie besonderhede pas nie in "
                                            "die bankl\u00eaer nie. Stel eers "
                                            "reg.\n\n" +
                                                c.problems.join('\n');
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{message});
        EXPECT_EQ(filesWritten(), QStringList{});
        EXPECT_EQ(lastRow, c.sheets.last().number) << "the paysheet stays where the user was";
    }
}

// The branch code and account number of the first credit as each file writes them.
QString creditDigits(Writer writer, const QString& folder)
{
    const QList<QByteArray> records =
        fileBytes(QDir(folder).filePath(writer == Writer::Cats ? "Cats.txt" : "FNB_salaries.txt")).split('\n');
    return writer == Writer::Cats ? QString(records.value(1).mid(16, 6) + " " + records.value(1).mid(22, 13))
                                  : QString(records.value(2).mid(29, 6) + " " + records.value(2).mid(35, 11));
}

TEST_F(BankRefusals, ABankNumberIsItsDigitsWithTheBlanksAndHyphensTypedBetweenThemAndNothingElse)
{
    const ScopedLanguage english(true);
    const QStringList company = {"Plaas Boerdery", "250655", "62000000003"};
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const struct
    {
        const char* what;
        QString branch, account;
        QString cats, acb; // the credit's digits, or the problem shown with nothing written
    } cases[] = {
        {"blanks and hyphens", "250 655", "62-0012 345", "250655 0000620012345", "250655 00620012345"},
        {"a tab and blanks around", " 250655\t", " 6200 1234 5 ", "250655 0000620012345",
         "250655 00620012345"},
        {"a letter O for a zero", "250655", "62O0012345",
         "7 Nel P: account number \"62O0012345\" holds more than digits, blanks and hyphens", ""},
        {"a stroke", "250655", "62/0012345",
         "7 Nel P: account number \"62/0012345\" holds more than digits, blanks and hyphens", ""},
        {"a letter in the branch", "25O655", "6200012345",
         "7 Nel P: branch code \"25O655\" holds more than digits, blanks and hyphens", ""},
        {"a branch of one zero", "0", "6200012345", "7 Nel P: branch code \"0\" is only zeros", ""},
        {"an account of zeros", "250655", "000-000 000", "7 Nel P: account number \"000-000 000\" is only zeros",
         ""},
        {"only hyphens", "250655", "- -", "7 Nel P: account number \"- -\" has no digits", ""},
    };
    for (const auto& c : cases) {
        for (const Writer writer : {Writer::Cats, Writer::Acb}) {
            SCOPED_TRACE(std::string(c.what) + (writer == Writer::Cats ? " CATS" : " ACB"));
            const QString expected = writer == Writer::Acb && !c.acb.isEmpty() ? c.acb : c.cats;
            const bool accepted = !c.acb.isEmpty();
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_EQ(write(writer, company, {{7, 50, "Nel P", c.branch, c.account}}, shown), accepted);
            if (accepted) {
                EXPECT_EQ(creditDigits(writer, folder()), expected);
                EXPECT_TRUE(shown.texts(Dialogs::Kind::Warning).isEmpty());
            } else {
                EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{lead + expected});
                EXPECT_EQ(filesWritten(), QStringList{});
            }
        }
    }
    // The company's numbers likewise.
    for (const QStringList& bad : {QStringList{"Plaas Boerdery", "000000", "62000000003"},
                                   QStringList{"Plaas Boerdery", "250655", "62000OOOOO3"}}) {
        for (const Writer writer : {Writer::Cats, Writer::Acb}) {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(write(writer, bad, {{7, 50, "Nel P", "250655", "62000000001"}}, shown));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Warning).value(0).section('\n', 2),
                      bad[1] == "000000"
                          ? "Company Plaas Boerdery: branch code \"000000\" is only zeros"
                          : "Company Plaas Boerdery: account number \"62000OOOOO3\" holds more than digits, "
                            "blanks and hyphens");
            EXPECT_EQ(filesWritten(), QStringList{});
        }
    }
}

TEST_F(BankRefusals, TheCatsCommandAsksFirstAndNeedsEveryBox)
{
    const QList<BankSheet> sheets = {{1, 100, "Botha J", "250655", "62000000001"}};
    const QStringList company = {"Plaas Boerdery", "250655", "62000000003"};
    {
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
        EXPECT_FALSE(write(Writer::Cats, company, sheets, shown));
        EXPECT_EQ(shown.texts(),
                  QStringList{"Skep 'n teks betaall\u00eaer wat deur CATS gebruik kan word?. Slegs "
                              "persone met betaalmetode \"Bankoorplasing\" en wat gemerk \"Betaal\" "
                              "is, sal ingesluit word."});
    }
    QString* fields[] = {&cats.batchDescription, &cats.employeeReference, &cats.companyReference,
                         &cats.fileName};
    for (QString* field : fields) {
        const QString kept = *field;
        field->clear();
        for (const bool english : {true, false}) {
            const ScopedLanguage language(english);
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(write(Writer::Cats, company, sheets, shown));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Information),
                      QStringList{
                          english
                              ? "Filename and/or bankstatement descriptions is not completed. Please complete"
                              : "Die l\u00eaernaam of bankstaat beskrywings is leeg. Stel eers reg."});
        }
        *field = kept;
    }
    EXPECT_EQ(filesWritten(), QStringList{});
}

TEST_F(BankRefusals, AFileThatCannotBeWrittenIsTheSystemsErrorAndThePaysheetStays)
{
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    try {
        write(Writer::Cats, {"Plaas Boerdery", "250655", "62000000003"},
              {{1, 100, "Botha J", "250655", "62000000001"}, {2, 200, "Nel P", "632005", "62000000002"}},
              shown, dir.filePath("no such folder/Cats.txt"));
        ADD_FAILURE() << "written";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().startsWith("Unable to write to ")) << e.message().toStdString();
    }
    EXPECT_EQ(lastRow, 2);
    EXPECT_TRUE(shown.texts(Dialogs::Kind::Information).isEmpty());
}

} // namespace
