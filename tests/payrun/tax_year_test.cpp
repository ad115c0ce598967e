#include "pay_run_fixture.h"
#include "data/globals.h"
#include "payrun/paye.h"
#include "platform/system/errors.h"

// The tax year of a date, by the tables' own year: March to February, or July to June.
TEST(TaxYears, ADateFallsInTheTaxYearOfItsTables)
{
    const struct
    {
        QDate date;
        const char* tables;
        int year;
    } cases[] = {
        {{2026, 2, 28}, "R.S.A.", 2026},   {{2026, 3, 1}, "R.S.A.", 2027},    {{2026, 12, 31}, "R.S.A.", 2027},
        {{2024, 2, 29}, "Namibia", 2024},  {{2024, 3, 1}, "Namibia", 2025},   {{2025, 6, 30}, "Swaziland", 2025},
        {{2025, 7, 1}, "Swaziland", 2026}, {{}, "R.S.A.", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TaxYearOfDate(c.date, QLatin1String(c.tables)), c.year) << c.date.toString().toStdString() << c.tables;
}

// The years the library holds come from "Tools.ini" [TaxTables] FirstYear and LastYear, by
// default those of the published tables it carries.
TEST_F(PayRun, TheHeldYearsAreSettingsOfTheInstallation)
{
    EXPECT_EQ(TaxTablesFirstYear(folder), 2022);
    EXPECT_EQ(TaxTablesLastYear(folder), 2026);
    QFile tools(QDir(folder).filePath("Tools.ini"));
    ASSERT_TRUE(tools.open(QIODevice::WriteOnly));
    tools.write("[TaxTables]\r\nFirstYear=2024\r\nLastYear=2027\r\n");
    tools.close();
    EXPECT_EQ(TaxTablesFirstYear(folder), 2024);
    EXPECT_EQ(TaxTablesLastYear(folder), 2027);
}

// A PAYE run is asked only for a year the library holds; any other year, and no year at all,
// stops it before a paysheet changes, with the year missing and the years held. The year the
// clerk chose for the run is the one asked.
TEST_F(PayRun, APayRunAsksOnlyForATaxYearTheLibraryHolds)
{
    const QString savedFolder = ProgramFolder;
    ProgramFolder = folder;
    const struct
    {
        double stored;  // FIRMA.Belastingjaar
        int chosen;     // for this run; 0 none
        const char* error; // empty: the run goes on
        const char* asked; // the year of the question
    } cases[] = {
        {2026, 0, "", "2026"},
        {2022, 0, "", "2022"},
        {2027, 0, "The tax tables do not hold the tax year 2027; they hold the tax years 2022 - 2026.", nullptr},
        {2021, 0, "The tax tables do not hold the tax year 2021; they hold the tax years 2022 - 2026.", nullptr},
        {0, 0, "No tax year is set for this payroll (\"Belasting Jaar\"). The tax tables hold the tax years 2022 - 2026.",
         nullptr},
        {2027, 2026, "", "2026"},
        {0, 2026, "", "2026"},
    };
    MainForm()->Eng = true;
    choices.paye = true;
    library.answer = QByteArray("250");
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 chosen %2").arg(c.stored).arg(c.chosen).toStdString());
        set(fd.Tablemagt, {{"Belastingjaar", c.stored}});
        for (int no : {7, 8})
            paysheet(no, {{"LBS", "Geregistreer"}, {"A_Vas1", 2}, {"Bedrag1", 0}});
        library.questions.clear();
        choices.taxYear = c.chosen;
        if (*c.error) {
            try {
                run();
                ADD_FAILURE() << "ran";
            } catch (const sys::SysError& e) {
                EXPECT_EQ(e.message(), QLatin1String(c.error));
            }
            EXPECT_TRUE(library.questions.isEmpty()) << "nothing asked";
            EXPECT_EQ(money(7, "Bedrag1"), 0) << "nothing computed";
        } else {
            run();
            ASSERT_EQ(library.questions.size(), 2);
            EXPECT_EQ(library.questions[0].split('\n').value(3).trimmed(), QByteArray(c.asked));
            EXPECT_EQ(money(7, "Bedrag1"), 250);
        }
    }
    // The message in Afrikaans, and the question the wizard asks.
    EXPECT_EQ(MissingTaxYearError(2027, 2022, 2026, false),
              "Die belastingtabelle het nie die belastingjaar 2027 nie; hulle het die belastingjare 2022 - 2026.");
    EXPECT_TRUE(MissingTaxYearQuestion(2027, 2022, 2026, true).endsWith("with the tables of 2026?"));
    ProgramFolder = savedFolder;
}

// An answer the library notes it gave from other tables than those asked for is never the tax.
TEST_F(PayRun, ALibraryAnswerFromAnotherYearsTablesIsRefused)
{
    library.answer = QByteArray("2449.16\r\nTax year 2016 is not in the South Africa tables: those of 2022 were used\r\n");
    try {
        AskTaxTables(20000, 40, 12, 2016);
        ADD_FAILURE() << "answered";
    } catch (const sys::SysError& e) {
        EXPECT_EQ(e.message(), "The tax-table library: Tax year 2016 is not in the South Africa tables: those of "
                               "2022 were used");
    }
    library.answer = QByteArray("2449.16\r\n");
    EXPECT_DOUBLE_EQ(AskTaxTables(20000, 40, 12, 2024), 2449.16);
}
