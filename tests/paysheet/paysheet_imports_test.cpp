#include <gtest/gtest.h>

#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employees/employee_rules.h"
#include "payroll_builder.h"
#include "payroll_folder_fixture.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_imports.h"
#include "paysheet/paysheet_rules.h"
#include "platform/system/errors.h"
#include "test_files.h"

using namespace paysheet;

namespace {

using Row = PayrollBuilder::Row;
using Kind = Dialogs::Kind;
using Answer = Dialogs::Answer;

// A small paysheet of employees 104, 105 and 7, each line holding a value of its own so an
// unchanged one shows: Hoev k = 50 + k, Bedrag k = 70 + k, UreGewerk 99.
class PaysheetImports : public PayrollFolderFixture
{
  protected:
    void SetUp() override
    {
        PayrollFolderFixture::SetUp();
        MainForm()->Eng = true;
        EmployeeFormFromPaysheet = false;
        employees::installRules(formdata);
        paysheet::installRules(formdata);
        SetFormdata(&formdata);
        resetRows();
        for (TTable* t : {&formdata.Tablemagt, &formdata.Table1, &formdata.Table12, &formdata.Table16})
            t->Open();
        AccountSetupCache.Fill(formdata.Table1);
    }
    // The three rows as they start, whatever an earlier case did to them.
    void resetRows()
    {
        formdata.Table16.Close();
        {
            TTable t;
            open(t, "BSTAAT.DB");
            while (!t.IsEmpty()) {
                t.First();
                t.Delete();
            }
        }
        QList<Row> rows;
        for (const auto& [number, name] : {std::pair{104, "Zulu P"}, std::pair{105, "Adams K"}, std::pair{7, "Mokoena T"}}) {
            Row r{{"Nommer", number}, {"Naam", name}, {"Betaal", "Betaal"}, {"UreGewerk", 99}};
            for (int k = 1; k <= 10; ++k) {
                r[QString("Hoev%1").arg(k)] = 50 + k;
                r[QString("Bedrag%1").arg(k)] = 70 + k;
                r[QString("Tarief%1").arg(k)] = 30 + k;
                r[QString("Beskr%1").arg(k)] = QString("Lyn %1").arg(k);
            }
            rows << r;
        }
        PayrollBuilder(payroll()).table("BSTAAT.DB", rows);
        formdata.Table16.Open();
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        PayrollFolderFixture::TearDown();
    }

    QString file(const QByteArray& bytes)
    {
        const QString path = dir.filePath("import.txt");
        putBytes(path, bytes);
        return path;
    }
    // The stored value of `field` of employee `number`, read afresh from the file.
    QString stored(int number, const QString& field) const
    {
        TTable t;
        open(t, "BSTAAT.DB");
        EXPECT_TRUE(t.FindKey({number})) << number;
        return t.FieldByName(field).AsString();
    }
    // Every field of "Hoev1..10, UreGewerk" (or "Bedrag1..10") of a row, "f=v" joined.
    QString lineValues(int number, const char* prefix, bool hours) const
    {
        QStringList out;
        for (int k = 1; k <= 10; ++k)
            out << stored(number, QString("%1%2").arg(prefix).arg(k));
        if (hours)
            out << stored(number, "UreGewerk");
        return out.join(' ');
    }
    QStringList warnings() const { return dialogs.texts(Kind::Warning); }
};

// The earnings and deductions rules, one file line each, against every field the line may touch.
TEST_F(PaysheetImports, EachLineChangesExactlyTheFieldsItsRuleApplies)
{
    struct Case
    {
        const char* name;
        bool earnings;
        QByteArray line;
        int employee;
        QString values; // Hoev1..10 and UreGewerk, or Bedrag1..10
        QString skipped; // the line's entry in the skipped list, empty when applied
    };
    const QString untouchedHoev = "51 52 53 54 55 56 57 58 59 60 99";
    const QString untouchedBedrag = "71 72 73 74 75 76 77 78 79 80";
    const Case cases[] = {
        {"every field", true, "104,8.5,3,1,4,,0,7,8,9,10", 104, "8.5 3 1 4 55 0 7 8 9 10 12.5", ""},
        {"only the first", true, "104,8", 104, "8 0 0 54 55 56 57 58 59 60 8", ""},
        {"a sign", true, "104,-2", 104, untouchedHoev,
         "Line 1: a field holds a character other than a digit or a point"},
        {"a blank before the value", true, "104, 8", 104, untouchedHoev,
         "Line 1: a field holds a character other than a digit or a point"},
        {"an empty number", true, ",8", 104, untouchedHoev,
         "Line 1: a field holds a character other than a digit or a point"},
        {"twelve fields and more", true, "104,1,2,3,4,5,6,7,8,9,10,11,x", 104, "1 2 3 4 5 6 7 8 9 10 6", ""},
        {"no paysheet row", true, "999,5", 104, untouchedHoev, "Line 1: employee 999 has no paysheet"},
        {"a deduction left empty", false, "104,,5", 104, "71 5 73 74 75 76 77 78 79 80", ""},
        {"deductions set to 0", false, "104,0,,,,,,,,,1.25", 104, "0 72 73 74 75 76 77 78 79 1.25", ""},
        {"a deduction with a letter", false, "104,5,x", 104, untouchedBedrag,
         "Line 1: a field holds a character other than a digit or a point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetRows();
        TestDialogs dialogs;
        dialogs.expect(Kind::Warning, ImportQuestion, Answer::Yes);
        dialogs.expectOpenFile("Open", file(c.line + "\r\n"));
        EXPECT_TRUE(c.earnings ? importEarnings(formdata, dialogs) : importDeductions(formdata, dialogs));
        EXPECT_EQ(lineValues(c.employee, c.earnings ? "Hoev" : "Bedrag", c.earnings), c.values);
        EXPECT_TRUE(dialogs.texts(Kind::Information).contains(ImportTransferred));
        const QStringList warned = dialogs.texts(Kind::Warning).mid(1); // after the question
        if (QString(c.skipped).isEmpty()) {
            EXPECT_TRUE(warned.isEmpty()) << warned.join("|").toStdString();
        } else {
            EXPECT_EQ(warned, QStringList{"These lines of the file were not imported:\n" + c.skipped});
        }
    }
}

TEST_F(PaysheetImports, SkippedLinesAreListedOnceInTheUsersLanguage)
{
    MainForm()->Eng = false;
    dialogs.expect(Kind::Warning, ImportQuestion, Answer::Yes);
    dialogs.expectOpenFile("Open", file("104,5\r\n105,a\r\n999,1\r\n7,2\r\n"));
    importEarnings(formdata, dialogs);
    EXPECT_EQ(dialogs.texts(), (QStringList{ImportQuestion, "Open", ImportTransferred,
                                            "Hierdie lyne van die l\u00eaer is nie ingelees nie:\n"
                                            "Lyn 2: 'n veld bevat 'n karakter wat nie 'n syfer of punt is nie\n"
                                            "Lyn 3: werknemer 999 het geen betaalstaat nie"}));
    EXPECT_EQ(stored(104, "Hoev1"), "5");
    EXPECT_EQ(stored(7, "Hoev1"), "2");
}

TEST_F(PaysheetImports, AValueWithTwoPointsStopsTheImportAndKeepsTheLinesBeforeIt)
{
    dialogs.expect(Kind::Warning, ImportQuestion, Answer::Yes);
    dialogs.expectOpenFile("Open", file("104,5\r\n105,8.5.1\r\n7,6\r\n"));
    try {
        importEarnings(formdata, dialogs);
        FAIL() << "the import went on";
    } catch (const sys::SysError& e) {
        EXPECT_EQ(e.message(), "'8.5.1' is not a valid floating point value");
    }
    EXPECT_FALSE(dialogs.texts().contains(ImportTransferred));
    formdata.closeAll();
    EXPECT_EQ(stored(104, "Hoev1"), "5");
    EXPECT_EQ(stored(105, "Hoev1"), "51");
    EXPECT_EQ(stored(7, "Hoev1"), "51");
}

TEST_F(PaysheetImports, NoOrACancelledFileReadsNothing)
{
    dialogs.expect(Kind::Warning, ImportQuestion, Answer::No);
    EXPECT_FALSE(importDeductions(formdata, dialogs));
    dialogs.expect(Kind::Warning, ImportQuestion, Answer::Yes);
    dialogs.expectOpenFile("Open", "");
    EXPECT_FALSE(importEarnings(formdata, dialogs));
    EXPECT_EQ(dialogs.texts(), (QStringList{ImportQuestion, ImportQuestion, "Open"}));
}

TEST_F(PaysheetImports, ThePaysheetOnItsNameOrderFindsTheRightRowsAndStaysThere)
{
    formdata.Table16.SetIndexName("Alfabeties");
    formdata.Table16.First(); // Adams K, 105
    formdata.Table16.Next();  // Mokoena T, 7
    dialogs.expect(Kind::Warning, ImportQuestion, Answer::Yes);
    dialogs.expectOpenFile("Open", file("7,1\r\n104,2\r\n105,3\r\n"));
    importEarnings(formdata, dialogs);
    EXPECT_EQ(formdata.Table16.IndexName(), "Alfabeties");
    EXPECT_EQ(formdata.Table16.FieldByName("Nommer").AsInteger(), 7);
    EXPECT_EQ(stored(7, "Hoev1"), "1");
    EXPECT_EQ(stored(104, "Hoev1"), "2");
    EXPECT_EQ(stored(105, "Hoev1"), "3");
}

const QByteArray SpecialHeader = "Company,Employee,Wage,Overtime 1.5,Overtime 2.0,Lemons,Navels,G-Fruit,Midknight "
                                 "pick,Nadorcott pick,N/S Allowance,Bonus,Leave Pay, Savings Payout\r\n";

TEST_F(PaysheetImports, TheSpecialImportSetsEveryTariffTheAmountAndTheElevenDescriptions)
{
    dialogs.expectOpenFile("Open", file(SpecialHeader + "\r\n"
                                                        "Velder Lone,104,22.2,33.3,44.4,15,10,5,5,20,30,16,18,150\r\n"
                                                        "X,,5\r\n"
                                                        "X,7\r\n"
                                                        "X,105,1.23456,,,,,,,,,,,\r\n"));
    EXPECT_TRUE(importSpecial(formdata, dialogs));
    QStringList tariffs, descriptions;
    for (int k = 1; k <= 10; ++k) {
        tariffs << stored(104, QString("Tarief%1").arg(k));
        descriptions << stored(104, QString("Beskr%1").arg(k));
    }
    EXPECT_EQ(tariffs.join(' '), "22.2 33.3 44.4 16 18 15 10 5 25 30");
    EXPECT_EQ(descriptions, (QStringList{"Wage", "1.5", "2.0", "Bonus", "Pay", "Lemons", "Navels", "G-Fruit",
                                         "pick and pick", "Allowance"}));
    EXPECT_EQ(stored(104, "Bedrag9"), "-150");
    EXPECT_EQ(stored(104, "ABeskr9"), "Savings Payout");
    // X,,5 skipped; X,7 zeroes every tariff and the amount; the next line is still applied.
    QStringList zeroed;
    for (int k = 1; k <= 10; ++k)
        zeroed << stored(7, QString("Tarief%1").arg(k));
    EXPECT_EQ(zeroed.join(' '), "0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(stored(7, "Bedrag9"), "0");
    EXPECT_EQ(stored(7, "Beskr9"), "pick and pick");
    EXPECT_EQ(stored(105, "Tarief1"), "1.2346"); // four decimals, as currency
    EXPECT_EQ(stored(105, "Hoev1"), "51");       // quantities are not touched
    EXPECT_EQ(warnings(), QStringList{"These lines of the file were not imported:\nLine 4: no employee number"});
}

TEST_F(PaysheetImports, WeekTwoComesFromName1AndAnEmployeeMissingThereKeepsItsHours)
{
    PayrollBuilder(payroll()).table("Name1.DB", {{{"No", 104}, {"Ma", 8}, {"Di", 8.5}, {"Wo", 7}, {"Do", 6},
                                                  {"Vr", 5}, {"Sa", 4}, {"So", 0}}});
    TTable t;
    open(t, "BSTAAT.DB");
    ASSERT_TRUE(t.FindKey({7}));
    t.Edit();
    t.FieldByName("2M").SetAsFloat(3);
    t.FieldByName("1M").SetAsFloat(9);
    t.Post();
    t.Close();
    formdata.Table16.Refresh();

    dialogs.expect(Kind::Information, weekHoursQuestion(2), Answer::Yes);
    EXPECT_TRUE(importWeekHours(formdata, dialogs, 2));
    QStringList week;
    for (const char* day : {"2M", "2T", "2W", "2Th", "2F", "2S", "2Su"})
        week << stored(104, day);
    EXPECT_EQ(week.join(' '), "8 8.5 7 6 5 4 0");
    EXPECT_EQ(stored(104, "1M"), "");
    EXPECT_EQ(stored(7, "2M"), "3");
    EXPECT_EQ(stored(7, "1M"), "9");
    EXPECT_EQ(dialogs.texts(), QStringList{"Dra ure oor vanaf week2 - is u seker?"});

    dialogs.expect(Kind::Information, weekHoursQuestion(5), Answer::No);
    EXPECT_FALSE(importWeekHours(formdata, dialogs, 5));
}

} // namespace
