#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/capitec_file.h"
#include "test_files.h"

namespace {

using namespace output;

CapitecBoxes capitecBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {QDateTime::fromString(b.value("File send date"), Qt::ISODate),
            QDate::fromString(b.value("Action date"), Qt::ISODate),
            b.value("File cycle number"),
            b.value("Description worker statement"),
            b.value("Employer Reference"),
            b.value("File name")};
}

QStringList written(const QString& folder)
{
    QStringList files = dirEntries(folder);
    files.removeIf([](const QString& f) { return f.endsWith(".DB", Qt::CaseInsensitive); });
    return files;
}

// tests/fixtures/capitec_file/<case>: "case.ini" with [Company] and [Boxes] by caption (dates in
// ISO form); "paysheets.csv" with Tipe rekening. Out come the files written and "shown.txt" with
// the count and total the CATS sub-tab's boxes show.
const bool capitecCases = golden::registerCases("capitec_file", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const ScopedLanguage language(s.value("Command").value("English") == "1");
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        createCapitecFile(payroll.fd, capitecBoxes(s), folder, shown, [&shown](int count, const QString& cents) {
            shown.lines << QStringLiteral("Number of transactions: %1").arg(count)
                        << QStringLiteral("Amount in cent: %1").arg(cents);
        });
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    for (const QString& name : written(folder))
        out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
});

TEST(CapitecFile, TheAccountTypeComesFromTheFirstLetter)
{
    const struct
    {
        const char* type;
        char expected;
    } cases[] = {
        {"Transmission account", '3'}, {"Spaarrekening", '2'}, {"Lopende rekening", '1'}, {"Cheque", '1'},
        {"Smart Card", '2'},           {"", '2'},              {"lopende", '2'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capitecAccountType(c.type), QChar(c.expected)) << c.type;
}

class CapitecRefusals : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    bool create(const CapitecBoxes& b, const QList<BankSheet>& sheets, Dialogs& shown,
                const QStringList& company = {"Plaas Boerdery", "250655", "1111111111"})
    {
        ++payrolls;
        BankPayroll p(folder(), company, sheets);
        return createCapitecFile(p.fd, b, folder(), shown, {});
    }

    QTemporaryDir dir;
    int payrolls = 0;
    CapitecBoxes boxes{QDateTime(QDate(2026, 6, 24), QTime(14, 5, 9)), QDate(2026, 6, 25), "1", "Salary",
                       "June salaries", "Capitec.txt"};
    QList<BankSheet> sheets{{1, 100, "Botha J", "470010", "1234567890"}};
};

TEST_F(CapitecRefusals, ARequiredBoxOrACycleThatIsNoWholeNumberWritesNothing)
{
    const ScopedLanguage english(true);
    const struct
    {
        const char* what;
        QString CapitecBoxes::* box;
        QString text;
        Dialogs::Kind kind;
        QString message;
    } cases[] = {
        {"no description", &CapitecBoxes::description, "", Dialogs::Kind::Information,
         DescriptionsNotCompletedEnglish},
        {"no employer reference", &CapitecBoxes::employerReference, "", Dialogs::Kind::Information,
         DescriptionsNotCompletedEnglish},
        {"no file name", &CapitecBoxes::fileName, "", Dialogs::Kind::Information, DescriptionsNotCompletedEnglish},
        {"a cycle with a letter", &CapitecBoxes::cycle, "1a", Dialogs::Kind::Warning,
         "No file was written: \"1a\" in \"File cycle number :\" is not a whole number."},
        {"a cycle with decimals", &CapitecBoxes::cycle, "1.5", Dialogs::Kind::Warning,
         "No file was written: \"1.5\" in \"File cycle number :\" is not a whole number."},
        {"no cycle", &CapitecBoxes::cycle, "", Dialogs::Kind::Warning,
         "No file was written: \"\" in \"File cycle number :\" is not a whole number."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CapitecBoxes b = boxes;
        b.*c.box = c.text;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "CAPITEC", Dialogs::Answer::Yes);
        EXPECT_FALSE(create(b, sheets, shown));
        EXPECT_EQ(shown.texts(c.kind), QStringList{c.message});
        EXPECT_EQ(written(folder()), QStringList{});
    }
    TestDialogs no;
    no.expect(Dialogs::Kind::Confirmation, "CAPITEC", Dialogs::Answer::No);
    EXPECT_FALSE(create(boxes, sheets, no));
    EXPECT_EQ(written(folder()), QStringList{});
}

TEST_F(CapitecRefusals, DetailsThatDoNotFitAreNamedAndAnEarlierFileIsKept)
{
    const ScopedLanguage english(true);
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const QStringList company = {"Plaas Boerdery", "250655", "1111111111"};
    const struct
    {
        const char* what;
        QList<BankSheet> sheets;
        QStringList company;
        QStringList problems;
    } cases[] = {
        {"an employee account of 14 digits",
         {{1, 100, "Botha J", "470010", "1234567890"}, {4, 50, "Nel P", "470010", "1234 5678 9012 34"}},
         company,
         {"4 Nel P: account number \"1234 5678 9012 34\" has 14 digits, the file takes 13"}},
        {"a company account of 12 digits",
         {{1, 100, "Botha J", "470010", "1234567890"}},
         {"Plaas Boerdery", "", "123456789012"},
         {"Company Plaas Boerdery: account number \"123456789012\" has 12 digits, the file takes 11"}},
        {"a branch of 7 digits and an account of letters",
         {{1, 100, "Botha J", "4700101", "n/a"}},
         company,
         {"1 Botha J: branch code \"4700101\" has 7 digits, the file takes 6",
          "1 Botha J: account number \"n/a\" holds more than digits, blanks and hyphens"}},
        {"an amount and total of 12 digits",
         {{3, 1e9, "Fourie A", "470010", "1234567890"}},
         company,
         {"3 Fourie A: the amount 1000000000.00 is too large for the file",
          "The total 1000000000.00 is too large for the file"}},
    };
    CapitecBoxes b = boxes;
    const QString path = dir.filePath("Capitec.txt");
    b.fileName = path;
    {
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        ASSERT_TRUE(create(b, sheets, shown));
    }
    const QByteArray before = fileBytes(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        EXPECT_FALSE(create(b, c.sheets, shown, c.company));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{lead + c.problems.join('\n')});
        EXPECT_EQ(fileBytes(path), before);
    }
}

} // namespace
