/*
 * Checks how PAYE is worked out for the current paysheet and how the question and answer pass
 * between the program and the tax-table library. Most tests set up a paysheet, call CalcPaye(),
 * and compare the PAYE line, the stored taxable amount and the exact text of the question. A fake
 * library records the questions and gives a chosen answer; the tests built with TAXTABLES_LIBRARY
 * use a real library and the exchange files instead. Questions go through files in the payroll
 * folder, so stale files, failed answers and a library that cannot be loaded are tested too.
 */
#include <optional>

#include "fake_tax_tables.h"
#include "payroll_fixture.h"
#include "data/globals.h"
#include "payrun/paye.h"
#include "platform/system/errors.h"
#include "platform/system/locale_settings.h"
#include "test_dialogs.h"

namespace {

class PayeTest : public PayrollFixture
{
  protected:
    // Has to come before useLibrary: members are built in this order and destroyed in reverse, so
    // the fake outlives the object that refers to it.
    FakeTaxTables library;
    ScopedTaxTables useLibrary{library};
};

// An earning line: its amount is the paysheet's own product of quantity and tariff.
struct Earning
{
    int line = 0; // 0: none
    double quantity = 0;
    double tariff = 0;
    // The percentage of the line that is taxable: at 50, a line of 245.80 adds 122.90 to the
    // taxable amount.
    double bel = 0;
};

struct Deduction
{
    int line = 0; // 0: none
    double amount = 0;
    // The percentage of the amount that comes off the taxable amount: 200 at 100 turns 1000 into
    // 800. The medical lines have 0 here, as their effect follows from the code 4005.
    double bel = 0;
    const char* code = "";
};

// The overtime tariff as the wage functions leave it: the basic tariff times the factor, unrounded.
const double OvertimeTariff = 33.33 * 1.075; // 35.82975

// One row of the PAYE table: the paysheet and settings going in, the library's answer, and what
// must be on the paysheet and in the question afterwards.
struct PayeCase
{
    const char* name;
    const char* lbs;
    // With 1 the PAYE line keeps the amount it had, even when the library is asked; with 2
    // CalcPaye() writes it.
    int aVas1;
    Earning earning;
    Deduction deduction;
    double age;
    // The credit taken off the library's tax when there is a medical line, never below zero: 1000
    // less 310 leaves 690, and 120.004 less 310 leaves 0.
    double medcapped;
    const char* frequency;
    const char* country;
    const char* answer;
    // expected
    double bedrag1;
    // The stored amount is in cents, while the question may carry more decimals: 2328.88875 is
    // asked and 2328.89 stored.
    double belasbareBedr;
    const char* question; // nullptr: no question asked
    const char* operation;
};

} // namespace

// Names are matched exactly, including capitals, and a name that is not known gives 0 instead of
// an error. The three-weekly value is 17.33 itself, not 52 / 3, and it reaches the library in that
// form.
TEST(PeriodsPerYear, ByPayFrequency)
{
    const std::pair<const char*, double> cases[] = {
        {"Jaarliks", 1},       {"Maandeliks", 12}, {"Vier Weekliks", 13}, {"Drie Weekliks", 17.33},
        {"Twee Weekliks", 26}, {"Weekliks", 52},   {"Daagliks", 365},     {"maandeliks", 0},
        {"", 0},
    };
    for (const auto& [frequency, periods] : cases)
        EXPECT_EQ(PeriodsPerYear(QLatin1String(frequency)), periods) << frequency;
}

// An empty country is not an error: it gets the same operation as Namibia.
TEST(TaxTablesOperation, ByCountry)
{
    EXPECT_EQ(TaxTablesOperation("R.S.A."), "BelastRSA");
    EXPECT_EQ(TaxTablesOperation("Swaziland"), "BelastSWAZ");
    EXPECT_EQ(TaxTablesOperation("Namibia"), "BelastNAM");
    EXPECT_EQ(TaxTablesOperation(""), "BelastNAM");
}

// Each row goes through the same paysheet, so the loop sets every field that a row before it may
// have changed.
TEST_F(PayeTest, ComputesTheTaxableAmountAsksTheLibraryAndWritesThePayeLine)
{
    // The question holds the taxable amount, age, periods in the year and tax year, each ended by
    // CR LF. A line amount is rounded to cents before its percentage is taken, but the share is
    // not rounded again: 173.33 at 35.82975 becomes 6210.37, and 37.5 per cent of that is asked as
    // 2328.88875. Had the product stayed unrounded, the last digits would differ.
    const PayeCase cases[] = {
        {"registered, PAYE line not by formula", "Geregistreer", 1, {1, 160, 6.25, 100}, {}, 40, 0, "Maandeliks",
         "R.S.A.", "150", 55, 0, "1000\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        {"not registered", "Nie geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Maandeliks", "R.S.A.", "150", 0,
         0, nullptr, nullptr},
        {"not registered, PAYE line kept", "", 1, {1, 160, 6.25, 100}, {}, 40, 0, "Maandeliks", "R.S.A.", "150", 55,
         0, nullptr, nullptr},
        // 173.33 hours at 35.82975 are 6210.37; at the tariff cut to four decimals (35.8297), 6210.36.
        {"hours at the unrounded overtime tariff", "Geregistreer", 2, {2, 173.33, OvertimeTariff, 100}, {}, 40, 0,
         "Maandeliks", "R.S.A.", "612.5", 612.50, 6210.37, "6210.37\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        // 451 minutes at 32.70 an hour: 245.795 worked out, 245.80 on the line.
        {"half taxable", "Geregistreer", 2, {3, 451.0 / 60, 32.70, 50}, {}, 40, 0, "Maandeliks", "R.S.A.", "12.5",
         12.50, 122.90, "122.9\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        {"pension off at its percentage", "Geregistreer", 2, {1, 160, 6.25, 100}, {3, 200, 100, "4001"}, 40.5, 0,
         "Maandeliks", "R.S.A.", "7", 7, 800, "800\r\n40.5\r\n12\r\n2024\r\n", "BelastRSA"},
        {"medical at 66 a credit too", "Geregistreer", 2, {1, 200, 50, 100}, {2, 800, 0, "4005"}, 66, 310,
         "Maandeliks", "R.S.A.", "1000", 690, 10000, "10000\r\n66\r\n12\r\n2024\r\n", "BelastRSA"},
        {"medical at 40 a credit", "Geregistreer", 2, {1, 200, 50, 100}, {2, 800, 0, "4005"}, 40, 310,
         "Maandeliks", "R.S.A.", "1000", 690, 10000, "10000\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        {"credit above the tax", "Geregistreer", 2, {1, 8, 125, 100}, {2, 800, 0, "4005"}, 40, 310, "Maandeliks",
         "R.S.A.", "120.004", 0, 1000, "1000\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        // A taxable share of a line asks with every decimal and stores cents.
        {"unrounded amount", "Geregistreer", 2, {1, 173.33, OvertimeTariff, 37.5}, {}, 40, 0, "Maandeliks",
         "R.S.A.", "0", 0, 2328.89, "2328.88875\r\n40\r\n12\r\n2024\r\n", "BelastRSA"},
        {"three-weekly", "Geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Drie Weekliks", "R.S.A.", "1", 1, 1000,
         "1000\r\n40\r\n17.33\r\n2024\r\n", "BelastRSA"},
        {"unknown frequency", "Geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Maandelikse", "R.S.A.", "0", 0,
         1000, "1000\r\n40\r\n0\r\n2024\r\n", "BelastRSA"},
        {"Namibia", "Geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Maandeliks", "Namibia", "3", 3, 1000,
         "1000\r\n40\r\n12\r\n2024\r\n", "BelastNAM"},
        {"no country", "Geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Maandeliks", "", "3", 3, 1000,
         "1000\r\n40\r\n12\r\n2024\r\n", "BelastNAM"},
        {"Swaziland", "Geregistreer", 2, {1, 160, 6.25, 100}, {}, 40, 0, "Weekliks", "Swaziland", "4", 4, 1000,
         "1000\r\n40\r\n52\r\n2024\r\n", "BelastSWAZ"},
    };
    for (const PayeCase& c : cases) {
        SCOPED_TRACE(c.name);
        age = c.age;
        // Items 1 to 10 belong to the earning lines and start at 100 per cent; the later ones
        // belong to the deductions and start at 0. Only the row's own lines differ from that, and
        // an item is posted only when its percentage has to change, which also puts back what the
        // row before it set.
        for (fd.Table1.First(); !fd.Table1.Eof(); fd.Table1.Next()) {
            const int no = fd.Table1.FieldByName("No").AsInteger();
            double bel = no <= 10 ? 100 : 0;
            if (c.earning.line && no == c.earning.line)
                bel = c.earning.bel;
            if (c.deduction.line && no == c.deduction.line + 10)
                bel = c.deduction.bel;
            if (fd.Table1.FieldByName("Bel").AsFloat() != bel)
                setField(fd.Table1, "Bel", bel);
        }
        fd.Tablemagt.Edit();
        fd.Tablemagt.FieldByName("BetaalPeriode").SetAsString(QLatin1String(c.frequency));
        fd.Tablemagt.FieldByName("BelastingTabelle").SetAsString(QLatin1String(c.country));
        fd.Tablemagt.Post();
        fd.Table12.Refresh();
        TTable& sheet = fd.Table16;
        sheet.Edit();
        // Lines the row does not use are set to zero, so an earning from the previous row cannot
        // add to this one's taxable amount.
        for (int k = 1; k <= 10; ++k) {
            const bool used = c.earning.line == k;
            sheet.FieldByName(QStringLiteral("Hoev%1").arg(k)).SetAsFloat(used ? c.earning.quantity : 0);
            sheet.FieldByName(QStringLiteral("Tarief%1").arg(k)).SetAsFloat(used ? c.earning.tariff : 0);
        }
        sheet.FieldByName("LBS").SetAsString(QLatin1String(c.lbs));
        sheet.FieldByName("A_Vas1").SetAsInteger(c.aVas1);
        // 55 and 99 are markers that show what CalcPaye() did. A kept PAYE line still shows 55,
        // while a taxable amount of 0 for an unregistered employee proves that 99 was overwritten.
        sheet.FieldByName("Bedrag1").SetAsCurrency(55);
        sheet.FieldByName("BelasbareBedr").SetAsCurrency(99);
        sheet.FieldByName("Medcapped").SetAsCurrency(c.medcapped);
        for (int k = 2; k <= 10; ++k) {
            const bool used = c.deduction.line == k;
            sheet.FieldByName(QStringLiteral("Bedrag%1").arg(k)).SetAsCurrency(used ? c.deduction.amount : 0);
            sheet.FieldByName(QStringLiteral("Kode%1").arg(k + 10)).SetAsString(used ? c.deduction.code : "");
        }
        sheet.Post();
        // A question file left by the previous row would make the check that nothing was asked
        // fail.
        QFile::remove(QDir(folder).filePath("Vraag.txt"));
        library.calls.clear();
        library.questions.clear();
        library.answer = QByteArray(c.answer);

        CalcPaye();

        EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), c.bedrag1);
        EXPECT_DOUBLE_EQ(sheetMoney("BelasbareBedr"), c.belasbareBedr);
        if (c.question) {
            // Exactly one call, and to the operation for the country. It is an ASSERT because the
            // question below means little if the wrong call was made.
            ASSERT_EQ(library.calls, QStringList{QLatin1String(c.operation)});
            EXPECT_EQ(library.questions.value(0), QByteArray(c.question));
        } else {
            EXPECT_TRUE(library.calls.isEmpty());
            EXPECT_FALSE(fileExists("Vraag.txt"));
        }
        // The counts run on over all rows, so a single load without its release shows up from that
        // row onwards.
        EXPECT_EQ(library.loaded, library.released);
    }
}

// A medical aid line lowers the taxable amount only before the 2015 tax year and only from 65;
// otherwise the credit comes off the tax, once however many such lines there are. The library
// answers 1000.00 on 200 hours at 50.00 less whatever the line takes off.
TEST_F(PayeTest, AMedicalAidLineByTaxYearAndAge)
{
    // The ages lie on both sides of 65 and the years on both sides of 2015. In 2014 at 65, 10000
    // less 800 asks for 9200 and the tax stays 1000; in 2015 the same employee is asked for at
    // 10000 and pays 1000 less 310, or 690.
    struct Case
    {
        int year;
        double age;
        bool twoLines; // 800.00 on line 2, and 200.00 on line 3 too
        const char* taxable;
        double bedrag1;
    };
    const Case cases[] = {
        {2014, 40, false, "10000", 690}, {2014, 64, false, "10000", 690}, {2014, 65, false, "9200", 1000},
        {2014, 66, false, "9200", 1000}, {2014, 76, false, "9200", 1000}, {2014, 66, true, "9000", 1000},
        {2015, 40, false, "10000", 690}, {2015, 64, false, "10000", 690}, {2015, 65, false, "10000", 690},
        {2015, 66, false, "10000", 690}, {2015, 76, false, "10000", 690}, {2026, 40, false, "10000", 690},
        {2026, 65, false, "10000", 690}, {2026, 66, true, "10000", 690},  {2026, 76, false, "10000", 690},
    };
    setLine(1, 200, 50);
    library.answer = "1000";
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << " at " << c.age << (c.twoLines ? ", two lines" : ""));
        setField(fd.Tablemagt, "Belastingjaar", c.year);
        setAge(c.age);
        fd.Table16.Edit();
        fd.Table16.FieldByName("Kode12").SetAsString("4005");
        fd.Table16.FieldByName("Bedrag2").SetAsCurrency(800);
        fd.Table16.FieldByName("Kode13").SetAsString(c.twoLines ? "4005" : "");
        fd.Table16.FieldByName("Bedrag3").SetAsCurrency(c.twoLines ? 200 : 0);
        // Set in every case, so a tax of 1000 shows that the credit is withheld when the medical
        // line has already lowered the taxable amount.
        fd.Table16.FieldByName("Medcapped").SetAsCurrency(310);
        fd.Table16.Post();
        library.questions.clear();
        CalcPaye();
        // Only the first line of the question is compared, since the age and the year vary with
        // the case.
        EXPECT_EQ(library.questions.value(0).split('\r').value(0), QByteArray(c.taxable));
        EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), c.bedrag1);
    }
}

TEST_F(PayeTest, WritesAndReadsTheUsersDecimalSeparator)
{
    sys::ScopedLocaleSettings keep;
    sys::setDecimalSeparator(QLatin1Char(','));
    setLine(1, 173.33, OvertimeTariff);
    ASSERT_TRUE(fd.Table1.FindKey({1}));
    setField(fd.Table1, "Bel", 37.5);
    setAge(40.5);
    setField(fd.Tablemagt, "BetaalPeriode", QStringLiteral("Drie Weekliks"));
    library.answer = QByteArray("12,504");
    CalcPaye();
    // The comma appears in every number that has decimals, while whole numbers carry no separator.
    // The answer 12,504 is then read with the same separator and rounded to 12.50.
    EXPECT_EQ(library.questions.value(0), QByteArray("2328,88875\r\n40,5\r\n17,33\r\n2024\r\n"));
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), 12.50);

    // The tax adjustment asks with its own number of amounts in a year.
    EXPECT_DOUBLE_EQ(AskTaxTables(1000, 40, 2.5, 2025), 12.50);
    EXPECT_EQ(library.questions.value(1), QByteArray("1000\r\n40\r\n2,5\r\n2025\r\n"));

    // Asked in whole numbers only, the library cannot see the separator and answers with a point.
    library.answer = QByteArray("1396.0833");
    EXPECT_DOUBLE_EQ(AskTaxTables(20000, 65, 12, 2024), 1396.08);
    EXPECT_EQ(library.questions.value(2), QByteArray("20000\r\n65\r\n12\r\n2024\r\n"));
    library.answer = QByteArray("1.396,08");
    // A point and a comma in one answer cannot be read as a single number, so it is an error
    // rather than a guess at the thousands separator.
    EXPECT_THROW(AskTaxTables(20000, 65, 12, 2024), sys::SysError);
}

TEST_F(PayeTest, AMissingOrUnreadableAnswerStopsTheRunAndChangesNothing)
{
    setLine(1, 160, 6.25);
    setField(fd.Table16, "Bedrag1", 55);
    // An answer left from the employee before must not be taken for this one.
    QFile old(QDir(folder).filePath("Antwoord.txt"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("999\r\n");
    old.close();

    // With no answer set, the fake leaves none to read. If the old file were still there, 999
    // would be taken as the tax and no error would come.
    library.answer.reset();
    try {
        CalcPaye();
        ADD_FAILURE() << "no error";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().contains("Antwoord.txt")) << e.message().toStdString();
    }
    // The library must be released on the way out of an error too, not only after a good answer.
    EXPECT_EQ(library.loaded, library.released);

    library.answer = QByteArray("R 12.00");
    try {
        CalcPaye();
        ADD_FAILURE() << "no error";
    } catch (const sys::SysError& e) {
        EXPECT_EQ(e.message(), "'R 12.00' is not a valid floating point value");
    }
    // Checked after both failures: the PAYE line is written only once an answer has been read, so
    // it still holds the 55 from before.
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), 55);
    EXPECT_EQ(library.loaded, library.released);
}

// A run's thousands of questions look the folder over at the first one only (nothing else writes
// the exchange files meanwhile); every question still takes away the answer before it, so an old
// answer never passes for a new one.
TEST_F(PayeTest, InARunOnlyTheFirstQuestionLooksOverTheFolderAndNoAnswerIsTakenTwice)
{
    const auto plant = [&](const char* name) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("999\r\n");
    };
    // Compares the names in the folder listing, capitals included, so vraag.txt and VRAAG.TXT
    // count as different files.
    const auto there = [&](const char* name) { return QDir(folder).entryList(QDir::Files).contains(name); };
    library.answer = QByteArray("12.5");
    {
        // The run lasts as long as this object; the closing brace ends it, and the question after
        // the block looks the folder over again.
        const TaxExchangeRun run;
        plant("ANTWOORD.TXT");
        plant("VRAAG.TXT");
        EXPECT_DOUBLE_EQ(AskTaxTables(1000, 40, 12, 2025), 12.50);
        EXPECT_FALSE(there("ANTWOORD.TXT"));
        EXPECT_FALSE(there("VRAAG.TXT"));

        // The question before this one succeeded with 12.5. If its answer were still in the
        // folder, this call would return it instead of throwing.
        library.answer.reset();
        EXPECT_THROW(AskTaxTables(1000, 40, 12, 2025), sys::SysError) << "the answer before was taken away";
        // A spelling planted after the first question. That it is still there afterwards shows the
        // folder was not searched a second time.
        plant("vraag.txt");
        library.answer = QByteArray("7");
        EXPECT_DOUBLE_EQ(AskTaxTables(1000, 40, 12, 2025), 7);
        EXPECT_TRUE(there("vraag.txt")) << "not looked over again in the run";
    }
    library.answer = QByteArray("8");
    EXPECT_DOUBLE_EQ(AskTaxTables(1000, 40, 12, 2025), 8);
    EXPECT_FALSE(there("vraag.txt")) << "a question outside a run looks the folder over";
    EXPECT_EQ(library.loaded, library.released);
}

// Two employees get no PAYE, and the report must name both in one warning rather than one for
// each.
TEST_F(PayeTest, WithoutTheLibraryPayeIsSkippedAndTheUserToldOnceWhoGotNone)
{
    fd.Table16.Append();
    fd.Table16.FieldByName("Nommer").SetAsInteger(12);
    fd.Table16.FieldByName("Naam").SetAsString(QStringLiteral("A Botha"));
    fd.Table16.FieldByName("LBS").SetAsString(QStringLiteral("Geregistreer"));
    fd.Table16.FieldByName("A_Vas1").SetAsInteger(2);
    fd.Table16.FieldByName("Bedrag1").SetAsCurrency(55);
    fd.Table16.FieldByName("BelasbareBedr").SetAsCurrency(99);
    fd.Table16.Post();
    library.loadable = false;
    // The list of skipped employees outlives a single calculation, so it is emptied first to keep
    // names from elsewhere out of the text compared below.
    ClearSkippedPaye();

    for (fd.Table16.First(); !fd.Table16.Eof(); fd.Table16.Next())
        CalcPaye();

    // A skipped employee keeps the old amounts, even though this paysheet is registered and its
    // PAYE line is open to being written.
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), 55);
    EXPECT_DOUBLE_EQ(sheetMoney("BelasbareBedr"), 99);
    EXPECT_FALSE(fileExists("Vraag.txt"));
    {
        TestDialogs shown;
        ReportSkippedPaye();
        // Reporting empties the list, so the second call shows nothing and the expected list has
        // one text.
        ReportSkippedPaye();
        EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
                  QStringList{"Geen LBS is vir hierdie werknemers bereken nie: die belastingtabelle kon nie gelaai "
                              "word nie (/opt/lone/libtaxtables.so not found).\n\n7  J Smith\n12  A Botha"});
    }
    MainForm()->Eng = true;
    fd.Table16.First();
    // Only employee 7 is calculated again, and only that name is in the English text: the two
    // reported earlier do not come back.
    CalcPaye();
    TestDialogs shown;
    ReportSkippedPaye();
    EXPECT_EQ(shown.texts(Dialogs::Kind::Warning),
              QStringList{"No PAYE was calculated for these employees: the tax tables could not be loaded "
                          "(/opt/lone/libtaxtables.so not found).\n\n7  J Smith"});
}

TEST(TaxTablesLibraryPath, BesideTheProgramFileUnlessToolsIniInTheDataFolderSaysOtherwise)
{
    QTemporaryDir data;
    const QString dir = data.path();
    const QString beside = CompanionFolder();
    EXPECT_EQ(TaxTablesLibraryPath(dir), beside + "/libtaxtables.so");
    // A full path is used as it stands, a relative one is taken from the program's folder, and an
    // empty setting falls back to the default name.
    const std::pair<const char*, QString> settings[] = {
        {"Library=/opt/tax/libtax.so", "/opt/tax/libtax.so"},
        {"Library=lib/libtax.so", beside + "/lib/libtax.so"},
        {"Library=libtax.so", beside + "/libtax.so"},
        {"Library=", beside + "/libtaxtables.so"},
    };
    for (const auto& [line, path] : settings) {
        QFile ini(QDir(dir).filePath("Tools.ini"));
        // Opening for writing empties the file, so each setting replaces the one before it.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[TaxTables]\r\n") + line + "\r\n");
        ini.close();
        EXPECT_EQ(TaxTablesLibraryPath(dir), path) << line;
    }

    TaxTablesFile missing(dir + "/libtax.so");
    EXPECT_FALSE(missing.load());
    EXPECT_EQ(missing.errorString(), dir + "/libtax.so not found");
    TaxTablesFile bareName(QStringLiteral("libtaxtables.so"));
    // A name without a folder must not load, wherever the system might otherwise look for it.
    EXPECT_FALSE(bareName.load());
}

#ifdef TAXTABLES_LIBRARY
// The whole exchange through our build of the library, in the payroll folder.
using TaxTablesExchangeTest = PayrollFixture;

TEST_F(TaxTablesExchangeTest, PayeThroughTheTaxTableLibrary)
{
    // Declared before the object that puts it to use, so the library file is still there when that
    // object is destroyed.
    TaxTablesFile file(QStringLiteral(TAXTABLES_LIBRARY));
    ScopedTaxTables use(file);
    setLine(1, 160, 125);
    CalcPaye();
    // 160 at 125 is 20000. The answer file keeps more decimals, 2183.08333333333, and the paysheet
    // gets 2183.08.
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bedrag1").AsFloat(), 2183.08);
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("BelasbareBedr").AsFloat(), 20000);
    EXPECT_EQ(fileBytes("Vraag.txt"), "20000\r\n40\r\n12\r\n2024\r\n");
    EXPECT_EQ(fileBytes("Antwoord.txt"), "2183.08333333333\r\n");

    // A medical credit (two medical lines still give it once), then Namibia's tables of tax year 2025.
    fd.Table16.Edit();
    fd.Table16.FieldByName("Kode12").SetAsString(QStringLiteral("4005"));
    fd.Table16.FieldByName("Bedrag2").SetAsCurrency(1500);
    fd.Table16.FieldByName("Kode13").SetAsString(QStringLiteral("4005"));
    fd.Table16.FieldByName("Bedrag3").SetAsCurrency(200);
    fd.Table16.FieldByName("Medcapped").SetAsCurrency(364);
    fd.Table16.Post();
    CalcPaye();
    // 2183.08 less 364 is 1819.08. Taking the credit once for each medical line would leave
    // 1455.08.
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bedrag1").AsFloat(), 1819.08);

    fd.Table16.Edit();
    fd.Table16.FieldByName("Hoev1").SetAsFloat(80);
    // Clearing the codes ends the credit although Medcapped still holds 364: 80 at 125 is 10000,
    // and the tax of 300 is written in full.
    fd.Table16.FieldByName("Kode12").SetAsString(QString());
    fd.Table16.FieldByName("Bedrag2").SetAsCurrency(0);
    fd.Table16.FieldByName("Kode13").SetAsString(QString());
    fd.Table16.FieldByName("Bedrag3").SetAsCurrency(0);
    fd.Table16.Post();
    setField(fd.Tablemagt, "BelastingTabelle", QStringLiteral("Namibia"));
    setField(fd.Tablemagt, "Belastingjaar", 2025);
    CalcPaye();
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bedrag1").AsFloat(), 300);
    EXPECT_EQ(fileBytes("Antwoord.txt"), "300\r\n");
}
#endif

#ifdef TAXTABLES_LIBRARY
// An employee of 66 on R32 000 a month with R4 250 of medical aid and a credit of R974 in the
// 2026 tax year: R54 868 a year after both rebates is R4 572.33 a month, less the credit.
TEST_F(TaxTablesExchangeTest, PayeOfAnEmployeeOver65WithMedicalAid)
{
    TaxTablesFile file(QStringLiteral(TAXTABLES_LIBRARY));
    ScopedTaxTables use(file);
    setField(fd.Tablemagt, "Belastingjaar", 2026);
    setAge(66);
    setLine(1, 1, 32000);
    fd.Table16.Edit();
    fd.Table16.FieldByName("Kode12").SetAsString(QStringLiteral("4005"));
    fd.Table16.FieldByName("Bedrag2").SetAsCurrency(4250);
    fd.Table16.FieldByName("Medcapped").SetAsCurrency(974);
    fd.Table16.Post();
    CalcPaye();
    // The 4250 of medical aid does not lower this amount in 2026, even at 66; only the credit of
    // 974 counts, giving 4572.33 less 974, or 3598.33.
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("BelasbareBedr").AsFloat(), 32000);
    EXPECT_DOUBLE_EQ(fd.Table16.FieldByName("Bedrag1").AsFloat(), 3598.33);
}
#endif

#ifdef TAXTABLES_LIBRARY
// A payroll folder copied from another system may hold the exchange files under other spellings:
// the library must still find this question, and an old answer must never be read.
TEST_F(TaxTablesExchangeTest, ExchangeFilesUnderOtherSpellingsAreReplaced)
{
    TaxTablesFile file(QStringLiteral(TAXTABLES_LIBRARY));
    ScopedTaxTables use(file);
    // Where file names are case-sensitive, these are separate files, two of them old answers, so
    // removing a single spelling would not be enough.
    for (const char* name : {"VRAAG.TXT", "ANTWOORD.TXT", "antwoord.txt"}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("999\r\n");
    }
    setLine(1, 160, 125);
    CalcPaye();
    EXPECT_DOUBLE_EQ(sheetMoney("Bedrag1"), 2183.08);
    // The listing takes in both endings, so any old spelling left behind would appear here next to
    // the two new files.
    EXPECT_EQ(QDir(folder).entryList({"*.txt", "*.TXT"}, QDir::Files, QDir::Name),
              QStringList({"Antwoord.txt", "Vraag.txt"}));
    EXPECT_EQ(fileBytes("Vraag.txt"), "20000\r\n40\r\n12\r\n2024\r\n");
}
#endif
