#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/domestic_file.h"
#include "test_files.h"

namespace {

using namespace output;

DomesticBoxes domesticBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {QDate::fromString(b.value("Action date"), Qt::ISODate),
            b.value("Batch description"),
            b.value("Employee Statement reference"),
            b.value("Company Statement Reference"),
            b.value("File name"),
            b.value("Company Code"),
            b.value("Entry Class"),
            b.value("Batch number"),
            b.value("TEST / LIVE"),
            b.value("Payment method"),
            b.value("RTGS indicator"),
            b.value("Account Type")};
}

ShowTotals logTotals(ShownLog& shown)
{
    return [&shown](int count, const QString& cents) {
        shown.lines << QStringLiteral("Number of transactions: %1").arg(count)
                    << QStringLiteral("Amount in cent: %1").arg(cents);
    };
}

QStringList written(const QString& folder)
{
    QStringList files = dirEntries(folder);
    files.removeIf([](const QString& f) { return f.endsWith(".DB", Qt::CaseInsensitive); });
    return files;
}

// tests/fixtures/domestic_file/<case>: "case.ini" with [Command] English, [Company] and [Boxes] by
// caption; "paysheets.csv". Out come the files written in the payroll folder and "shown.txt".
const bool domesticCases = golden::registerCases("domestic_file", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const ScopedLanguage language(s.value("Command").value("English") == "1");
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        createDomesticFile(payroll.fd, domesticBoxes(s), folder, shown, logTotals(shown));
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    for (const QString& name : written(folder))
        out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
});

class DomesticFile : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    bool create(const DomesticBoxes& b, const QList<BankSheet>& sheets, Dialogs& shown,
                const QStringList& company = {"Plaas Boerdery", "250655", "62000000003"})
    {
        ++payrolls;
        BankPayroll p(folder(), company, sheets);
        p.fd.Table16.Last();
        const bool done = createDomesticFile(p.fd, b, folder(), shown, [this](int count, const QString& cents) {
            totals = QStringLiteral("%1 %2").arg(count).arg(cents);
        });
        lastRow = p.fd.Table16.FieldByName("Nommer").AsInteger();
        return done;
    }

    QTemporaryDir dir;
    int payrolls = 0;
    int lastRow = 0;
    QString totals;
    DomesticBoxes boxes{QDate(2026, 6, 25), "June transfers", "Salary / Wage", "Plaas salarisse", "Domestic.txt",
                        "ABCD", "01", "01", "LIVE", "1", " ", "1"};
    QList<BankSheet> sheets{{1, 100, "Botha J", "250655", "62000000001"},
                            {2, 200, "Nel P", "632005", "62000000002"}};
};

TEST_F(DomesticFile, EachRequiredBoxEmptyGivesTheNotCompletedMessageAndNoWritesNothing)
{
    const ScopedLanguage english(true);
    const struct
    {
        const char* what;
        QString DomesticBoxes::* box;
    } cases[] = {
        {"Batch description", &DomesticBoxes::batchDescription},
        {"Employee Statement reference", &DomesticBoxes::employeeReference},
        {"Company Statement Reference", &DomesticBoxes::companyReference},
        {"File name", &DomesticBoxes::fileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DomesticBoxes b = boxes;
        b.*c.box = QString();
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "Business Online Domestic Banking", Dialogs::Answer::Yes);
        EXPECT_FALSE(create(b, sheets, shown));
        EXPECT_EQ(shown.texts(Dialogs::Kind::Information), QStringList{DescriptionsNotCompletedEnglish});
        EXPECT_EQ(written(folder()), QStringList{});
        EXPECT_EQ(lastRow, 2) << "the paysheet stays where the user was";
    }
    TestDialogs no;
    no.expect(Dialogs::Kind::Confirmation, "Business Online Domestic Banking", Dialogs::Answer::No);
    EXPECT_FALSE(create(boxes, sheets, no));
    EXPECT_EQ(written(folder()), QStringList{});
    EXPECT_EQ(no.texts(Dialogs::Kind::Information), QStringList{});
    EXPECT_EQ(totals, QString());
}

TEST_F(DomesticFile, DetailsThatDoNotFitAreNamedAndAnEarlierFileIsKept)
{
    const ScopedLanguage english(true);
    const QString lead =
        "No file was written: these details do not fit the bank file. Please correct them first.\n\n";
    const struct
    {
        const char* what;
        QList<BankSheet> sheets;
        QStringList problems;
    } cases[] = {
        {"an account of 20 digits",
         {{1, 100, "Botha J", "250655", "62000000001"}, {4, 50, "Nel P", "632005", "12345678901234567890"}},
         {"4 Nel P: account number \"12345678901234567890\" has 20 digits, the file takes 19"}},
        {"a branch of 7 digits and none",
         {{1, 100, "Botha J", "2506551", "62000000001"}, {4, 50, "Nel P", "", "62000000002"}},
         {"1 Botha J: branch code \"2506551\" has 7 digits, the file takes 6",
          "4 Nel P: branch code \"\" has no digits"}},
        {"an amount of 12 digits",
         {{3, 1e10, "Fourie A", "250655", "62000000001"}},
         {"3 Fourie A: the amount 10000000000.00 is too large for the file"}},
        {"a total of 12 digits fits the trailer's 13",
         {{3, 6e8, "Fourie A", "250655", "62000000001"}, {5, 6e8, "Khumalo T", "250655", "62000000002"}},
         {}},
    };
    // One file for every payroll, so that each refusal meets the file written before it.
    DomesticBoxes b = boxes;
    const QString path = dir.filePath("Domestic.txt");
    b.fileName = path;
    {
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        ASSERT_TRUE(create(b, sheets, shown));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray before = fileBytes(path);
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        const bool done = create(b, c.sheets, shown);
        if (c.problems.isEmpty()) {
            EXPECT_TRUE(done);
            EXPECT_EQ(fileBytes(path).split('\n').value(3).mid(36, 13), "0120000000000");
            continue;
        }
        EXPECT_FALSE(done);
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{lead + c.problems.join('\n')});
        EXPECT_EQ(fileBytes(path), before);
    }
}

} // namespace
