/*
 * Tests how choosing a tax year changes an ini file and the single record of a table, and which
 * years and periods can be offered for a given date. The fixture gives each of its tests a
 * temporary folder with one posted record. The ini object and the table stay open while the
 * functions under test change them, and the results are read back through the same objects. For a
 * year change the creation keys are written first, because changeYear then picks up the values
 * they left behind.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "platform/system/clock.h"
#include "platform/system/ini_file.h"
#include "platform/table/table.h"
#include "statutory/statutory_settings.h"
#include "test_files.h"

namespace {

using namespace statutory;

class TaxYearSetup : public ::testing::Test
{
  protected:
    // The record starts with the dates of 2010/2011, a period no year case expects, so an
    // untouched date can be told from one that was set.
    void SetUp() override
    {
        catalogue::createTable(dir.path(), "SKEPPER.DB", "Skepper.db");
        skepper.SetDatabaseName(dir.path());
        skepper.SetTableName("Skepper.db");
        skepper.Open();
        skepper.Append();
        skepper.FieldByName("Skepper").SetAsString("Plaas");
        skepper.FieldByName("FindatumEerste").SetAsDate(QDate(2010, 3, 1));
        skepper.FieldByName("FindatumLaaste").SetAsDate(QDate(2011, 2, 28));
        skepper.Post();
    }
    QString value(const char* key) const { return ini.ReadString("IRP5", key, "<none>"); }
    QDate first() { return skepper.FieldByName("FindatumEerste").AsDate(); }
    QDate last() { return skepper.FieldByName("FindatumLaaste").AsDate(); }

    // The folder is declared first because the ini path is built from it, and because members are
    // destroyed in reverse order, so it is removed after the table is gone.
    QTemporaryDir dir;
    TIniFile ini{dir.filePath("VERWERK.INI")};
    TTable skepper;
};

TEST_F(TaxYearSetup, ChangeYearSetsThePeriodAndTheYearsKeys)
{
    // The clock is not passed on: while this object lives, the static sys::Clock::today() below
    // gives its date.
    const sys::FixedClock today(QDate(2026, 12, 28)); // in the tax year 2027
    const int lastYear = lastListedTaxYear(sys::Clock::today());
    ASSERT_EQ(lastYear, 2027);
    const struct
    {
        const char* year;
        QList<std::pair<const char*, const char*>> stored; // before the dialog is created
        QDate first, last;
        const char *site, *site65, *file;
    } cases[] = {
        {"2020", {}, {2019, 3, 1}, {2020, 2, 29}, "0", "0", "IRP5.20F"},
        {"2021", {{"LEGGER21F", "F-NAAM"}}, {2020, 3, 1}, {2021, 2, 28}, "0", "0", "IRP5.21A"},
        {"2012", {}, {2011, 3, 1}, {2012, 2, 29}, "45", "0", "IRP5.12"},
        {"2012", {{"SIBWM2012", "77"}, {"LEGGER12", "OU.12"}}, {2011, 3, 1}, {2012, 2, 29}, "77", "0", "OU.12"},
        {"2015", {{"SIBWM2015", "900"}, {"SIBWM2015A", "300"}}, {2014, 3, 1}, {2015, 2, 28}, "0", "0", "IRP5.15F"},
        {"2003", {}, {2002, 3, 1}, {2003, 2, 28}, "7340", "4340", "IRP5.03"},
        {"2023", {{"SIBWM2023", "12"}}, {2022, 3, 1}, {2023, 2, 28}, "12", "0", "IRP5.23A"},
        {"2024", {}, {2023, 3, 1}, {2024, 2, 29}, "0", "0", "IRP5.24F"},
        {"2027", {{"SIBWM2027A", "5"}}, {2026, 3, 1}, {2027, 2, 28}, "0", "0", "IRP5.27F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // Keys of one case must not reach the next. The table is not reset, so each later case
        // starts from the dates the preceding one set.
        QFile::remove(ini.FileName());
        for (const auto& [key, v] : c.stored)
            ini.WriteString("IRP5", key, v);
        // This overwrites some stored keys, which explains the expectations: SIBWM2015=900 becomes
        // 0, while SIBWM2012=77 and SIBWM2023=12 survive because creation writes no such key for
        // those years.
        writeCreationKeys(ini, lastYear);
        EXPECT_TRUE(changeYear(ini, skepper, c.year, lastYear));
        EXPECT_EQ(first(), c.first);
        EXPECT_EQ(last(), c.last);
        EXPECT_EQ(value("SIBWMAKS"), c.site);
        EXPECT_EQ(value("SIBWMAKS65"), c.site65);
        EXPECT_EQ(value("LEGGER"), c.file);
        // The period must be edited into the existing record, not appended as a second one.
        EXPECT_EQ(skepper.RecordCount(), 1);
    }
}

TEST_F(TaxYearSetup, AYearOutsideTheTableChangesNothing)
{
    const QByteArray before = "[IRP5]\r\nSIBWMAKS=3060\r\n";
    putBytes(ini.FileName(), before);
    // One year below the table, one past the last year 2027, an empty text and a word: each must
    // be refused before anything is written, so the ini file is compared byte for byte.
    for (const char* year : {"2000", "2028", "", "twee"}) {
        SCOPED_TRACE(year);
        EXPECT_FALSE(changeYear(ini, skepper, year, 2027));
        EXPECT_EQ(first(), QDate(2010, 3, 1));
        EXPECT_EQ(last(), QDate(2011, 2, 28));
        EXPECT_EQ(fileBytes(ini.FileName()), before);
        EXPECT_FALSE(skepper.Editing());
    }
}

TEST_F(TaxYearSetup, BiAnnualDateAndTheAugust2013Period)
{
    // The end becomes 31 August of the year before the one given, so 2022 gives 2021-08-31; the
    // first date stays as the fixture set it.
    setBiAnnualDate(skepper, "2022", 2027);
    EXPECT_EQ(first(), QDate(2010, 3, 1));
    EXPECT_EQ(last(), QDate(2021, 8, 31));
    setBiAnnualDate(skepper, "2027", 2027);
    EXPECT_EQ(last(), QDate(2026, 8, 31));
    // Outside 2012 .. the last year: posted unchanged.
    for (const char* year : {"2011", "2028"}) {
        setBiAnnualDate(skepper, year, 2027);
        EXPECT_EQ(last(), QDate(2026, 8, 31));
        EXPECT_FALSE(skepper.Editing());
    }
    setPeriodAug2013(skepper);
    EXPECT_EQ(first(), QDate(2013, 3, 1));
    EXPECT_EQ(last(), QDate(2013, 8, 31));
}

TEST(StatutoryLists, ReconciliationPeriodsAndYearsRunThroughTheCurrentTaxYear)
{
    // The tax year turns on 1 March: 28 February 2027 still gives 2027, and a day later gives
    // 2028.
    const struct
    {
        QDate today;
        int lastYear;
        const char* lastPeriods;
    } cases[] = {
        {{2026, 12, 28}, 2027, "202608 202702"},
        {{2027, 2, 28}, 2027, "202608 202702"},
        {{2027, 3, 1}, 2028, "202708 202802"},
        {{2024, 2, 29}, 2024, "202308 202402"},
        {{2021, 6, 1}, 2023, "202208 202302"}, // never fewer than the years the table names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const sys::FixedClock clock(c.today);
        const int lastYear = lastListedTaxYear(sys::Clock::today());
        EXPECT_EQ(lastYear, c.lastYear);
        const QStringList periods = reconciliationPeriods(lastYear);
        EXPECT_EQ(periods.mid(0, 3), (QStringList{"201402", "201408", "201502"}));
        EXPECT_EQ(periods.mid(periods.size() - 2).join(' '), c.lastPeriods);
        // One period for February 2014, then an August and a February for each later year: for
        // 2027 that is 13 * 2 + 1 = 27.
        EXPECT_EQ(periods.size(), (lastYear - 2014) * 2 + 1);
        const QStringList years = taxYearChoices(lastYear);
        EXPECT_EQ(years.first(), "2014");
        EXPECT_EQ(years.last(), QString::number(lastYear));
        EXPECT_EQ(years.size(), lastYear - 2013);
    }
}

TEST_F(TaxYearSetup, CreationWritesTheListedKeysAndThoseOfTheLaterYears)
{
    putBytes(ini.FileName(), "[IRP5]\r\nRECONPER=202402\r\nSIBWM2016=150\r\n[WVF TEKSLEER]\r\nAGTERVOEGSEL=004\r\n");
    writeCreationKeys(ini, 2025);
    // Keys already there keep their place; new ones follow in the order written.
    QStringList order{"RECONPER=202402", "SIBWM2016=0"};
    // 2023 gets neither key. The plain 2016 key is left out here because it already stands second
    // in the file; its old value 150 is replaced by 0 in place.
    for (int y = 2014; y <= 2025; ++y) {
        if (y == 2023)
            continue;
        if (y != 2016)
            order << QString("SIBWM%1=0").arg(y);
        order << QString("SIBWM%1A=0").arg(y);
    }
    // 2014 has a plain and an A name; from 2015 on the pair is F and A.
    order << "LEGGER14=IRP5.14" << "LEGGER14A=IRP5.14A";
    for (int y = 15; y <= 25; ++y)
        order << QString("LEGGER%1F=IRP5.%1F").arg(y) << QString("LEGGER%1A=IRP5.%1A").arg(y);
    EXPECT_EQ(ini.ReadSectionValues("IRP5"), order);
    EXPECT_EQ(ini.ReadString("WVF TEKSLEER", "AGTERVOEGSEL", ""), "004");
}

TEST(StatutorySettings, EmployerIdAndTheFilesInTheirSpellingOnDisk)
{
    QTemporaryDir dir;
    EXPECT_EQ(readEmployerId(dir.path()), "");
    writeEmployerId(dir.path(), "7001015009087");
    EXPECT_EQ(fileBytes(dir.filePath("EmployerID.ini")), "[ID]\r\nEMPLOYER=7001015009087\r\n");
    // On a file system that distinguishes case, a write under the usual spelling would leave two
    // files; the existing one has to be found and reused.
    QFile::rename(dir.filePath("EmployerID.ini"), dir.filePath("employerid.INI"));
    writeEmployerId(dir.path(), "");
    EXPECT_EQ(dirEntries(dir.path()), QStringList{"employerid.INI"});
    EXPECT_EQ(readEmployerId(dir.path()), "");

    putBytes(dir.filePath("verwerk.ini"), "");
    EXPECT_EQ(processIniPath(dir.path()), dir.filePath("verwerk.ini"));
}

} // namespace
