#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "golden.h"
#include "output/acb_file.h"
#include "test_files.h"

namespace {

using namespace output;

AcbBoxes acbBoxes(const Sections& s)
{
    const auto& b = s.value(QStringLiteral("Boxes"));
    return {b.value("Clients User Code"), b.value("Creation date"), b.value("First action date"),
            b.value("Last action date"),  b.value("Generation nr"), b.value("Entry class"),
            b.value("Type of service"),   b.value("Own Reference"), b.value("File name")};
}

// tests/fixtures/acb_file/<case>: "case.ini" with [Company] and [Boxes] by caption,
// "paysheets.csv". Out come the files written in the payroll folder and "shown.txt".
const bool acbCases = golden::registerCases("acb_file", [](const QDir& c) {
    const golden::Files in = golden::inputs(c);
    const Sections s = readSections(in.at("case.ini"));
    QTemporaryDir dir;
    const QString folder = dir.filePath("Plaas");
    ShownLog shown;
    shown.answerYes();
    {
        BankPayroll payroll(folder, companyOf(s), readSheets(in.at("paysheets.csv")));
        createAcbFile(payroll.fd, acbBoxes(s), folder, shown);
    }
    golden::Files out{{"shown.txt", shown.bytes()}};
    for (const QString& name : dirEntries(folder))
        if (!name.endsWith(QLatin1String(".DB"), Qt::CaseInsensitive))
            out[name] = fileBytes(QDir(folder).filePath(name));
    return out;
});

class AcbFile : public ::testing::Test
{
  protected:
    QString folder() const { return dir.filePath(QStringLiteral("Plaas%1").arg(payrolls)); }
    // From a payroll of its own.
    bool create(const AcbBoxes& boxes)
    {
        ++payrolls;
        BankPayroll p(folder(), {"Plaas Boerdery", "250655", "62000000003"},
                      {{1, 1000, "Botha J", "250655", "62000000001"}});
        return createAcbFile(p.fd, boxes, folder(), dialogs());
    }
    bool written() const { return QFile::exists(QDir(folder()).filePath("FNB_salaries.txt")); }

    QTemporaryDir dir;
    int payrolls = 0;
    AcbBoxes boxes{"4055", "260624",     "260625", "260626",          "0001",
                   "21",   "SAMEDAY   ", "Junie",  "FNB_salaries.txt"};
};

TEST_F(AcbFile, TheDatesMustBeSixDigitsOfADay)
{
    const QString lead =
        "No file was written: type these dates as six digits yymmdd, such as 260625 for 25 June 2026.\n\n";
    const struct
    {
        const char* what;
        QString creation, first, last;
        QString message; // empty: written
    } cases[] = {
        {"as the boxes start", "yymmdd", "yymmdd", "yymmdd",
         lead + "Creation date (yymmdd) :\nFirst action date (yymmdd) :\nLast action date (yymmdd) :"},
        {"no such day", "260624", "260631", "260626", lead + "First action date (yymmdd) :"},
        {"five digits", "260624", "260625", "26062", lead + "Last action date (yymmdd) :"},
        {"a date with strokes", "26/06/24", "260625", "260626", lead + "Creation date (yymmdd) :"},
        {"a leap day", "240229", "240229", "240229", ""},
        {"blanks around", " 260624 ", "260625", "260626", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AcbBoxes b = boxes;
        b.creationDate = c.creation;
        b.firstActionDate = c.first;
        b.lastActionDate = c.last;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "FNB OFFLINE CAPTURE", Dialogs::Answer::Yes);
        EXPECT_EQ(create(b), c.message.isEmpty());
        EXPECT_EQ(written(), c.message.isEmpty());
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // Blanks around a date are not written.
    EXPECT_EQ(fileBytes(QDir(folder()).filePath("FNB_salaries.txt")).mid(22, 12), "260624260626");
}

TEST_F(AcbFile, ABoxShorterThanItsFieldIsRefusedAndEveryRecordWrittenIs180Characters)
{
    const QString lead = "No file was written: fill these boxes to the length the bank reads.\n\n";
    const QString code = "Clients User Code (4 characters): needs 4 characters, it holds ";
    const QString generation = "Generation nr (0001 to 9999 or TEST) : needs 4 characters, it holds ";
    const QString entry = "AccountType / Entry class : needs 2 characters, it holds ";
    const QString service = "Type of service : choose one";
    const struct
    {
        const char* what;
        QString userCode, generation, entryClass, service;
        QStringList problems; // none: written
    } cases[] = {
        {"user code one short", "405", "0001", "21", "SAMEDAY   ", {code + "3"}},
        {"no user code", "", "0001", "21", "SAMEDAY   ", {code + "0"}},
        {"user code of blanks", "    ", "0001", "21", "SAMEDAY   ", {code + "0"}},
        {"generation one short", "4055", "001", "21", "SAMEDAY   ", {generation + "3"}},
        {"entry class one short", "4055", "0001", "1", "SAMEDAY   ", {entry + "1"}},
        {"no type of service", "4055", "0001", "21", "", {service}},
        {"the boxes as the page starts, but the code",
         "4055",
         "0001",
         "",
         "",
         {entry + "0", service}},
        {"all at once", "40", "1", "2", "", {code + "2", generation + "1", entry + "1", service}},
        {"blanks around are not written", " 4055 ", "TEST ", " 21", "ONE_DAY   ", {}},
        {"longer boxes keep their first characters", "405512", "00012", "210", "CORP_SSV  ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AcbBoxes b = boxes;
        b.userCode = c.userCode;
        b.generation = c.generation;
        b.entryClass = c.entryClass;
        b.service = c.service;
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "FNB OFFLINE CAPTURE", Dialogs::Answer::Yes);
        EXPECT_EQ(create(b), c.problems.isEmpty());
        EXPECT_EQ(written(), c.problems.isEmpty());
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  c.problems.isEmpty() ? QStringList{} : QStringList{lead + c.problems.join('\n')});
        if (!c.problems.isEmpty())
            continue;
        const QList<QByteArray> records = fileBytes(QDir(folder()).filePath("FNB_salaries.txt")).split('\n');
        ASSERT_EQ(records.size(), 7); // six records and nothing after the last line end
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(records[i].size(), 181) << "record " << i + 1 << " and its CR";
        EXPECT_EQ(records[1].mid(2, 4) + records[1].mid(36, 14), b.userCode.trimmed().left(4).toLatin1() +
                                                                     b.generation.trimmed().left(4).toLatin1() +
                                                                     b.service.toLatin1());
        EXPECT_EQ(records[2].mid(64, 2), b.entryClass.trimmed().left(2).toLatin1());
    }
}

TEST_F(AcbFile, TheQuestionInEnglishAndTheFileNameComeFirst)
{
    const ScopedLanguage afrikaans(false);
    {
        TestDialogs shown;
        shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::No);
        EXPECT_FALSE(create(boxes));
        EXPECT_EQ(shown.texts(),
                  QStringList{"Create a pay file that can be imported by FNB OFFLINE CAPTURE SYSTEMS?. "
                              "Only bank transfer employees marked \"paid\" (Betaal) will be included."});
    }
    TestDialogs shown;
    shown.expect(Dialogs::Kind::Confirmation, "", Dialogs::Answer::Yes);
    AcbBoxes b = boxes;
    b.fileName.clear();
    b.creationDate = "yymmdd";
    EXPECT_FALSE(create(b));
    EXPECT_EQ(shown.texts(Dialogs::Kind::Information),
              QStringList{"Filename is not completed. Please complete"});
    EXPECT_TRUE(shown.texts(Dialogs::Kind::Warning).isEmpty());
    EXPECT_EQ(dirEntries(folder()).filter(".txt"), QStringList{});
}

} // namespace
