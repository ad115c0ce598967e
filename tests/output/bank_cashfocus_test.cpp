#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/cashfocus_file.h"
#include "platform/system/clock.h"
#include "test_files.h"

namespace {

using namespace output;

QStringList written(const QString& folder)
{
    QStringList files = dirEntries(folder);
    files.removeIf([](const QString& f) { return f.endsWith(".DB", Qt::CaseInsensitive); });
    return files;
}

// tests/fixtures/cashfocus_file/<case> and bio_file/<case>: "case.ini" with [Command] English
// and Today (ISO), [Company], [Boxes] "Bankstaat beskrywing" and "Leer naam"; "paysheets.csv"
// with Verw20. Out come the files written and "shown.txt".
golden::Files absaCase(AbsaFormat format, const QDir& c)
{
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    const ScopedLanguage language(s.value("Command").value("English") == "1");
    const sys::FixedClock today(QDate::fromString(s.value("Command").value("Today"), Qt::ISODate));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        const auto& b = s.value("Boxes");
        createAbsaFile(payroll.fd, format, {b.value("Bankstaat beskrywing"), b.value("Leer naam")}, folder, shown);
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    for (const QString& name : written(folder))
        out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
}

const bool cashfocusCases = golden::registerCases(
    "cashfocus_file", [](const QDir& c) { return absaCase(AbsaFormat::Cashfocus, c); });
const bool bioCases = golden::registerCases(
    "bio_file", [](const QDir& c) { return absaCase(AbsaFormat::BusinessIntegrator, c); });

class AbsaFile : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    bool create(AbsaFormat format, const CashfocusBoxes& b, const QList<BankSheet>& sheets, Dialogs& shown)
    {
        ++payrolls;
        BankPayroll p(folder(), {"Plaas Boerdery", "", ""}, sheets);
        p.fd.Table16.Last();
        const bool done = createAbsaFile(p.fd, format, b, folder(), shown);
        lastRow = p.fd.Table16.FieldByName("Nommer").AsInteger();
        return done;
    }

    QTemporaryDir dir;
    int payrolls = 0;
    int lastRow = 0;
    const sys::FixedClock today{QDate(2026, 7, 3)};
    CashfocusBoxes boxes{"Salary/Wage", "Cashfocus.txt"};
    QList<BankSheet> sheets{{1, 100, "Botha J", "632005", "62000000001"},
                            {2, 200, "Nel P", "632005", "62000000002"}};
};

TEST_F(AbsaFile, AnEmptyBoxGivesTheNotCompletedMessageAndNoWritesNothing)
{
    const ScopedLanguage english(true);
    for (const AbsaFormat format : {AbsaFormat::Cashfocus, AbsaFormat::BusinessIntegrator}) {
        for (const CashfocusBoxes& b : {CashfocusBoxes{"", "Cashfocus.txt"}, CashfocusBoxes{"Salary/Wage", ""}}) {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(create(format, b, sheets, shown));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Information),
                      QStringList{"Filename and/or bankstatement description is not completed. Please complete"});
            EXPECT_EQ(written(folder()), QStringList{});
            EXPECT_EQ(lastRow, 2);
        }
        TestDialogs no;
        no.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
        EXPECT_FALSE(create(format, boxes, sheets, no));
        EXPECT_EQ(written(folder()), QStringList{});
    }
}

TEST_F(AbsaFile, DetailsThatDoNotFitAreNamedAndAnEarlierFileIsKept)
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
        {"an account of 17 digits",
         {{1, 100, "Botha J", "632005", "62000000001"}, {4, 50, "Nel P", "632005", "12345678901234567"}},
         {"4 Nel P: account number \"12345678901234567\" has 17 digits, the file takes 16"}},
        {"no branch and a branch of 7",
         {{1, 100, "Botha J", "", "62000000001"}, {4, 50, "Nel P", "632-0051", "62000000002"}},
         {"1 Botha J: branch code \"\" has no digits",
          "4 Nel P: branch code \"632-0051\" has 7 digits, the file takes 6"}},
        {"an amount of 12 digits",
         {{3, 1e9, "Fourie A", "632005", "62000000001"}},
         {"3 Fourie A: the amount 1000000000.00 is too large for the file"}},
    };
    for (const AbsaFormat format : {AbsaFormat::Cashfocus, AbsaFormat::BusinessIntegrator}) {
        CashfocusBoxes b = boxes;
        const QString path = dir.filePath("Cashfocus.txt");
        b.fileName = path;
        {
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            ASSERT_TRUE(create(format, b, sheets, shown));
        }
        const QByteArray before = fileBytes(path);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            TestDialogs shown;
            shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
            EXPECT_FALSE(create(format, b, c.sheets, shown));
            EXPECT_EQ(shown.texts(Dialogs::Kind::Warning), QStringList{lead + c.problems.join('\n')});
            EXPECT_EQ(fileBytes(path), before);
        }
    }
}

// The payroll of the golden cases: bank rows among cash, unpaid, Smart Card and 0.005 ones.
QList<BankSheet> mixed()
{
    BankSheet cash{28, 640, "Dlamini S", "", ""};
    cash.method = "Kontantuitbetaling";
    cash.paid = "Nie";
    BankSheet card{30, 300, "Jacobs K", "", "5000111122223333"};
    card.method = "Smart Card";
    return {{27, 1234.567, "Botha J", "051001", "1234567890"}, cash, card,
            {31, 0.005, "Khumalo T", "198765", "5012345678"}, {32, 250.50, "Nel P", "632-005", "6200 000 0002"}};
}

TEST_F(AbsaFile, CheckAShowsTheLinesOfTheCashfocusFileAndStepsOncePerRow)
{
    const ScopedLanguage english(true);
    {
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
        ASSERT_TRUE(create(AbsaFormat::Cashfocus, boxes, mixed(), shown));
    }
    const QByteArray file = fileBytes(QDir(folder()).filePath("Cashfocus.txt"));
    BankPayroll p(dir.filePath("Check"), {"Plaas Boerdery", "", ""}, mixed());
    p.fd.Table16.Last();
    int steps = 0;
    const QStringList lines = cashfocusCheckLines(p.fd, boxes.description, dialogs(), [&] { ++steps; });
    EXPECT_EQ((lines.join("\r\n") + "\r\n").toLatin1(), file);
    EXPECT_EQ(lines.size(), 2);
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(p.fd.Table16.FieldByName("Nommer").AsInteger(), 27) << "ends on the first row";
}

TEST_F(AbsaFile, CheckCShowsSixLinesForTheCurrentRowWhateverItsMethod)
{
    BankPayroll p(dir.filePath("Check"), {"Plaas Boerdery", "", ""}, mixed());
    p.fd.Table16.First();
    p.fd.Table16.Next(); // 28, cash and unpaid
    ASSERT_EQ(p.fd.Table16.FieldByName("Nommer").AsInteger(), 28);
    const QStringList expected = {
        "BankRekeningNr : 0000000000000000",
        "Van en voorletters : Dlamini S                     ",
        "Taknommer : 000000",
        "Datum : 260703",
        "Bedrag :       64000",
        "0000000000000000Dlamini S                     000000Salary/Wage         260703      64000",
    };
    EXPECT_EQ(cashfocusRowLines(p.fd, boxes.description), expected);
}

} // namespace
