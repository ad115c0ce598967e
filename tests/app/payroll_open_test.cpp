#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foreign_zip.h"
#include "payroll_builder.h"
#include "test_files.h"

#include "app/backup.h"
#include "app/payroll_open.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "platform/archive/zip_archive.h"
#include "platform/system/ini_file.h"
#include "platform/system/locale_settings.h"
#include "platform/system/text_file.h"
#include "platform/table/client_dataset.h"
#include "platform/table/table.h"
#include "test_dialogs.h"

using namespace payroll_open;

namespace {

void openTable(TTable& t, const QString& folder, const QString& file)
{
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
}

// A payroll folder with the given company records.
void makePayroll(const QString& folder, const QStringList& companies, const QString& firma = "FIRMA.DB",
                 const QString& aanstel1 = "AANSTEL1.DB")
{
    QDir().mkpath(folder);
    catalogue::createTable(folder, "FIRMA.DB", firma);
    if (!aanstel1.isEmpty())
        catalogue::createTable(folder, "AANSTEL1.DB", aanstel1);
    TTable t;
    openTable(t, folder, firma);
    for (const QString& c : companies) {
        t.Append();
        t.FieldByName("FirmaNaam").SetAsString(c);
        t.Post();
    }
}

} // namespace

TEST(PayrollOpen, ListsOnlyFoldersHoldingBothFilesWithoutADot)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makePayroll(root + "/Plaas", {"Plaas Boerdery"});
    makePayroll(root + "/Kaas", {"Kaasmakery"}, "firma.db", "aanstel1.db");
    makePayroll(root + "/Gemeng", {"Gemeng BK"}, "Firma.Db", "AanStel1.DB");
    makePayroll(root + "/Half", {"Half"}, "FIRMA.DB", QString());
    makePayroll(root + "/Ou.bak", {"Ou"});
    makePayroll(root + "/.versteek", {"Versteek"});
    QDir().mkpath(root + "/Leeg");
    putBytes(root + "/Lêer", "not a folder");

    TTable firma;
    const QList<PayrollEntry> list = listPayrolls(root, firma);
    QStringList rows;
    for (const PayrollEntry& e : list)
        rows << e.name + "|" + e.companyName;
    EXPECT_EQ(rows, (QStringList{"Gemeng|Gemeng BK", "Kaas|Kaasmakery", "Plaas|Plaas Boerdery"}));
    EXPECT_FALSE(firma.Active());
}

TEST(PayrollOpen, TheListShowsTheFirstCompanyRecordAndABlankForNone)
{
    QTemporaryDir dir;
    makePayroll(dir.path() + "/Plaas", {"Eerste", "Tweede"});
    makePayroll(dir.path() + "/Nuut", {});
    TTable firma;
    const QList<PayrollEntry> list = listPayrolls(dir.path(), firma);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, "Nuut");
    EXPECT_EQ(list[0].companyName, "");
    EXPECT_EQ(list[1].companyName, "Eerste");
}

TEST(PayrollOpen, ADamagedCompanyFileIsListedWithItsErrorAndTheOthersAsUsual)
{
    QTemporaryDir dir;
    makePayroll(dir.path() + "/Aarde", {"Aarde BK"});
    makePayroll(dir.path() + "/Kaas", {"Kaasmakery"});
    makePayroll(dir.path() + "/Plaas", {"Plaas Boerdery"});
    makePayroll(dir.path() + "/Vuur", {"Vuur en Vlam"});
    putBytes(dir.path() + "/Kaas/FIRMA.DB", "not a table at all");
    QFile::remove(dir.path() + "/Vuur/FIRMA.DB");
    QDir().mkdir(dir.path() + "/Vuur/FIRMA.DB"); // a folder where the table should be

    TTable firma;
    const QList<PayrollEntry> list = listPayrolls(dir.path(), firma);
    QStringList rows;
    for (const PayrollEntry& e : list)
        rows << e.name + "|" + e.companyName + "|" + (e.damaged() ? "damaged" : "sound");
    EXPECT_EQ(rows, (QStringList{"Aarde|Aarde BK|sound", "Kaas||damaged", "Plaas|Plaas Boerdery|sound",
                                 "Vuur||damaged"}));
    EXPECT_FALSE(firma.Active());

    const QString english = damagedPayrollsMessage(list, true);
    EXPECT_TRUE(english.startsWith("The company file (FIRMA.DB) of these payrolls cannot be read"))
        << english.toStdString();
    EXPECT_TRUE(english.contains("\nKaas: " + list[1].damage + "\nVuur: " + list[3].damage + "\n"))
        << english.toStdString();
    EXPECT_FALSE(english.contains("Plaas"));
    const QString afrikaans = damagedPayrollsMessage(list, false);
    EXPECT_TRUE(afrikaans.startsWith("Die maatskappylêer (FIRMA.DB) van hierdie loonstelsels"))
        << afrikaans.toStdString();
    EXPECT_TRUE(afrikaans.contains("\nKaas: ")) << afrikaans.toStdString();
    EXPECT_EQ(damagedPayrollsMessage({list[0], list[2]}, true), "");
}

TEST(PayrollOpen, BackupNumbersRunFrom1To99)
{
    const struct
    {
        int teller, next;
    } cases[] = {{9, 10}, {1, 2}, {98, 99}, {99, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(nextBackupNumber(c.teller), c.next) << c.teller;
}

class AutoBackup : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        makePayroll(dataFolder() + "/Plaas", {"Plaas Boerdery"});
    }
    QString dataFolder() const { return dir.path() + "/VL"; }
    QString ini() const { return dataFolder() + "/Autobackup.ini"; }
    int teller() const { return TIniFile(ini()).ReadInteger("AUTOBACKUP", "TELLER", -1); }
    QTemporaryDir dir;
};

TEST_F(AutoBackup, AFreshInstallationWritesNumber10First)
{
    TestDialogs dlg;
    writeOpeningPayroll(dataFolder(), "Plaas");
    ASSERT_TRUE(autoBackup(dataFolder(), dir.path(), dlg));
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Plaas_autobk_10.zip"));
    EXPECT_EQ(teller(), 10);
    EXPECT_EQ(TIniFile(ini()).ReadString("AUTOBACKUP", "STELSEL", ""), "Plaas");
    EXPECT_EQ(dlg.texts(), QStringList{"Auto backup complete"});

    // Stored with the path below the root, so a restore puts it back where it came from.
    QStringList names;
    for (const archive::ArchiveEntry& e : archive::listArchive(dataFolder() + "/Plaas_autobk_10.zip"))
        names << e.name;
    EXPECT_TRUE(names.contains("VL/Plaas/FIRMA.DB")) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("VL/Plaas/AANSTEL1.DB"));
}

TEST_F(AutoBackup, After98Come99And1ReplacingTheOldArchive)
{
    TestDialogs dlg;
    TIniFile(ini()).WriteInteger("AUTOBACKUP", "TELLER", 98);
    writeOpeningPayroll(dataFolder(), "Plaas");
    putBytes(dataFolder() + "/Plaas_autobk_1.zip", "old archive");

    ASSERT_TRUE(autoBackup(dataFolder(), dir.path(), dlg));
    EXPECT_EQ(teller(), 99);
    EXPECT_TRUE(QFile::exists(dataFolder() + "/Plaas_autobk_99.zip"));

    ASSERT_TRUE(autoBackup(dataFolder(), dir.path(), dlg));
    EXPECT_EQ(teller(), 1);
    EXPECT_FALSE(QFile::exists(dataFolder() + "/Plaas_autobk_100.zip"));
    EXPECT_FALSE(archive::listArchive(dataFolder() + "/Plaas_autobk_1.zip").isEmpty());
    EXPECT_EQ(dlg.texts(), (QStringList{"Auto backup complete", "Auto backup complete"}));
}

TEST_F(AutoBackup, AFailedArchiveIsReportedAndTheCounterStays)
{
    TestDialogs dlg;
    TIniFile(ini()).WriteInteger("AUTOBACKUP", "TELLER", 5);
    writeOpeningPayroll(dataFolder(), "Weg");
    EXPECT_FALSE(autoBackup(dataFolder(), dir.path(), dlg));
    EXPECT_EQ(teller(), 5);
    ASSERT_EQ(dlg.messages().size(), 1);
    EXPECT_EQ(dlg.messages()[0].kind, Dialogs::Kind::Error);
    EXPECT_FALSE(dlg.texts().contains("Auto backup complete"));
    EXPECT_FALSE(QFile::exists(dataFolder() + "/Weg_autobk_6.zip"));
}

TEST_F(AutoBackup, AFailedArchiveLeavesTheOldArchiveOfItsNumber)
{
    TestDialogs dlg;
    TIniFile(ini()).WriteInteger("AUTOBACKUP", "TELLER", 5);
    writeOpeningPayroll(dataFolder(), "Plaas");
    putBytes(dataFolder() + "/Plaas_autobk_6.zip", "the archive of an earlier round");
    ASSERT_TRUE(QFile::link(dataFolder() + "/Plaas/gone.DB", dataFolder() + "/Plaas/unreadable.DB"));
    EXPECT_FALSE(autoBackup(dataFolder(), dir.path(), dlg));
    EXPECT_EQ(teller(), 5);
    EXPECT_EQ(fileBytes(dataFolder() + "/Plaas_autobk_6.zip"), "the archive of an earlier round");
    EXPECT_EQ(QDir(dataFolder()).entryList({"*autobk*"}, QDir::Files | QDir::Hidden),
              QStringList{"Plaas_autobk_6.zip"});
}

TEST(PayrollOpen, EveryDatasetIsPointedAtThePayrollAndOpenOnesAreNamed)
{
    QTemporaryDir dir;
    makePayroll(dir.path() + "/Plaas", {"Plaas"});
    PayrollBuilder(dir.path() + "/Plaas").table("AANSTEL.DB");
    TFormdata data;
    data.setDatabaseName(dir.path() + "/Plaas");
    data.Tablemagt.Open();
    data.Table12.Open();

    TestDialogs dlg;
    int steps = 0;
    pointDatasetsAt(data, dir.path() + "/Ander", dlg, [&] { ++steps; });
    EXPECT_EQ(dlg.texts(), (QStringList{"Tablemagt - is active", "Table12 - is active"}));
    EXPECT_EQ(steps, int(data.tables().size() + data.queries().size()));
    for (TTable* t : data.tables())
        EXPECT_EQ(t->DatabaseName(), dir.path() + "/Ander") << t->Name.toStdString();
    for (TQuery* q : data.queries())
        EXPECT_EQ(q->DatabaseName(), dir.path() + "/Ander") << q->Name.toStdString();
}

// A super-journal a killed commit left, which no journal names, is gone once the payroll opens;
// a journal beside a table stays.
TEST(PayrollOpen, OpeningRemovesASuperJournalNoJournalNames)
{
    QTemporaryDir dir;
    const QString pay = dir.path() + "/Plaas";
    makePayroll(pay, {"Plaas"});
    putBytes(pay + "/BSTAAT.DB-mj0A1B2C9D3", QFile::encodeName(pay + "/BSTAAT.DB-journal") + '\0');
    putBytes(pay + "/FIRMA.DB-journal", QByteArray(512, '\0'));
    TFormdata data;
    TestDialogs dlg;
    pointDatasetsAt(data, pay, dlg, {});
    EXPECT_FALSE(QFile::exists(pay + "/BSTAAT.DB-mj0A1B2C9D3"));
    EXPECT_TRUE(QFile::exists(pay + "/FIRMA.DB-journal"));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST(PayrollOpen, ThreeCompanyRecordsAreTrimmedToTheFirst)
{
    QTemporaryDir dir;
    makePayroll(dir.path(), {"Eerste", "Tweede", "Derde"});
    TTable firma;
    firma.SetDatabaseName(dir.path());
    firma.SetTableName("FIRMA.DB");
    EXPECT_EQ(trimCompanyRecords(firma), "Eerste");
    EXPECT_FALSE(firma.Active());
    firma.Open();
    EXPECT_EQ(firma.RecordCount(), 1);
    EXPECT_EQ(firma.FieldByName("FirmaNaam").AsString(), "Eerste");
}

TEST(PayrollOpen, ThePayrollNameIsTheOneRecordOfStelselNaam)
{
    TFormdata data;
    fillPayrollName(data.CDS_StelselNaam, "Eerste");
    fillPayrollName(data.CDS_StelselNaam, "Plaas");
    EXPECT_EQ(data.CDS_StelselNaam.RecordCount(), 1);
    EXPECT_EQ(data.CDS_StelselNaam.FieldByName("StelselNaam").AsString(), "Plaas");
}

TEST(PayrollOpen, BirthdaysInThePeriod)
{
    const struct
    {
        QDate born, begin, end, expected;
    } cases[] = {
        {{1980, 3, 15}, {2026, 3, 1}, {2026, 3, 31}, {2026, 3, 15}},
        {{1980, 3, 1}, {2026, 3, 1}, {2026, 3, 31}, {2026, 3, 1}},
        {{1980, 3, 31}, {2026, 3, 1}, {2026, 3, 31}, {2026, 3, 31}},
        {{1980, 4, 1}, {2026, 3, 1}, {2026, 3, 31}, {}},
        {{1980, 2, 28}, {2026, 3, 1}, {2026, 3, 31}, {}},
        // Across the year end.
        {{1990, 1, 2}, {2026, 12, 20}, {2027, 1, 19}, {2027, 1, 2}},
        {{1990, 12, 25}, {2026, 12, 20}, {2027, 1, 19}, {2026, 12, 25}},
        {{1990, 12, 19}, {2026, 12, 20}, {2027, 1, 19}, {}},
        {{1990, 1, 20}, {2026, 12, 20}, {2027, 1, 19}, {}},
        // 29 February: on the day in a leap year, else on 28 February.
        {{1988, 2, 29}, {2028, 2, 1}, {2028, 2, 29}, {2028, 2, 29}},
        {{1988, 2, 29}, {2027, 2, 1}, {2027, 2, 28}, {2027, 2, 28}},
        {{1988, 2, 29}, {2027, 3, 1}, {2027, 3, 31}, {}},
        // No birth date.
        {{}, {2026, 3, 1}, {2026, 3, 31}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(birthdayInPeriod(c.born, c.begin, c.end), c.expected)
            << c.born.toString(Qt::ISODate).toStdString() << " in "
            << c.begin.toString(Qt::ISODate).toStdString();
}

class BirthdayList : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* t : {"FIRMA.DB", "AANSTEL.DB", "PERIODES.DB"})
            catalogue::createTable(dir.path(), t);
        savedDateFormat = sys::shortDateFormat();
        sys::setShortDateFormat("yyyy/MM/dd");
    }
    void TearDown() override { sys::setShortDateFormat(savedDateFormat); }

    void period(QDate begin, QDate end)
    {
        TTable firma, periodes;
        openTable(firma, dir.path(), "FIRMA.DB");
        firma.Append();
        firma.FieldByName("FirmaNaam").SetAsString("Plaas");
        firma.FieldByName("Periode").SetAsInteger(7);
        firma.Post();
        openTable(periodes, dir.path(), "PERIODES.DB");
        for (int p : {6, 7}) {
            periodes.Append();
            periodes.FieldByName("Periodenr").SetAsInteger(p);
            periodes.FieldByName("Begindatum").SetAsDate(p == 7 ? begin : begin.addYears(-3));
            periodes.FieldByName("Einddatum").SetAsDate(p == 7 ? end : end.addYears(-3));
            periodes.Post();
        }
    }
    void employee(int nr, const QString& name, QDate born, const QString& aktief = "Aktief")
    {
        TTable t;
        openTable(t, dir.path(), "AANSTEL.DB");
        t.Append();
        t.FieldByName("Nommer").SetAsInteger(nr);
        t.FieldByName("Van & voorletters").SetAsString(name);
        if (born.isValid())
            t.FieldByName("Geboortedatum").SetAsDate(born);
        t.FieldByName("Aktief").SetAsString(aktief);
        t.Post();
    }
    QStringList lines(bool eng)
    {
        TTable firma, aanstel, periodes;
        for (auto [t, f] :
             {std::pair{&firma, "FIRMA.DB"}, {&aanstel, "AANSTEL.DB"}, {&periodes, "PERIODES.DB"}}) {
            t->SetDatabaseName(dir.path());
            t->SetTableName(f);
        }
        const QStringList out = birthdayLines(periodBirthdays(firma, aanstel, periodes), eng);
        EXPECT_FALSE(firma.Active() || aanstel.Active() || periodes.Active());
        return out;
    }
    QTemporaryDir dir;
    QString savedDateFormat;
};

TEST_F(BirthdayList, AcrossTheYearEndOnlyActiveEmployeesWithTheJanuaryDate)
{
    period({2026, 12, 20}, {2027, 1, 19});
    employee(1, "Botha J", {1990, 1, 2});
    employee(2, "Smit P", {1985, 1, 2}, "Afgedank");
    employee(3, "Venter A", {2000, 12, 24});
    employee(4, "Nel K", {1970, 2, 1});
    EXPECT_EQ(lines(true),
              (QStringList{"1  /  Botha J :Birthday on 2027/01/02. 37 years old - HAPPY BIRTHDAY",
                           "3  /  Venter A :Birthday on 2026/12/24. 26 years old - HAPPY BIRTHDAY"}));
}

TEST_F(BirthdayList, WithinAYearOnlyActiveEmployeesAndTheWholeAge)
{
    period({2026, 3, 1}, {2026, 3, 31});
    employee(1, "Botha J", {2017, 3, 5});
    employee(2, "Smit P", {1923, 3, 6});
    employee(3, "Venter A", {1980, 3, 7}, "Afgedank");
    employee(4, "Nel K", {}); // no birth date
    employee(5, "Kruger L", {1980, 4, 1});
    EXPECT_EQ(lines(false), (QStringList{"1  /  Botha J :Verjaar op 2026/03/05. 9 jaar oud - BAIE GELUK ",
                                         "2  /  Smit P :Verjaar op 2026/03/06. 103 jaar oud - BAIE GELUK "}));
}

TEST_F(BirthdayList, TwentyNinthFebruaryInAnOrdinaryYearFallsOnThe28th)
{
    period({2027, 2, 1}, {2027, 2, 28});
    employee(1, "Botha J", {1988, 2, 29});
    EXPECT_EQ(lines(true),
              QStringList{"1  /  Botha J :Birthday on 2027/02/28. 39 years old - HAPPY BIRTHDAY"});
}

TEST_F(BirthdayList, NobodyGivesTheNoBirthdaysLine)
{
    period({2026, 3, 1}, {2026, 3, 31});
    employee(1, "Botha J", {1990, 5, 5});
    EXPECT_EQ(lines(true), QStringList{"NO BIRTHDAYS"});
    EXPECT_EQ(lines(false), QStringList{"GEEN PERSONE WAT VERJAAR NIE"});
}

TEST_F(BirthdayList, ACurrentPeriodMissingFromPeriodesListsNobody)
{
    TTable firma;
    openTable(firma, dir.path(), "FIRMA.DB");
    firma.Append();
    firma.FieldByName("Periode").SetAsInteger(3);
    firma.Post();
    firma.Close();
    employee(1, "Botha J", {1990, 5, 5});
    EXPECT_EQ(lines(true), QStringList{"NO BIRTHDAYS"});
}

TEST(PayrollOpen, TheBirthdayListIsSavedAsVerjaarsdaeTxt)
{
    QTemporaryDir dir;
    saveBirthdayLines(dir.path(), {"een", "twee"});
    EXPECT_EQ(sys::readTextLines(dir.path() + "/Verjaarsdae.txt"), (QStringList{"een", "twee"}));
}

TEST(PayrollOpen, ShowBackupsListsThePayrollsArchivesButNotTheAutomaticOnes)
{
    QTemporaryDir dir;
    for (const char* f :
         {"Plaas.zip", "Plaas_autobk_3.zip", "Plaas.zip.bak", "Plaasie.zip", "Kaas.zip", "Plaas.txt"})
        putBytes(dir.path() + "/" + f, "x");
    QDir().mkpath(dir.path() + "/Plaas");
    TestDialogs dlg;
    QStringList names;
    for (const BackupFile& b : listBackups(dir.path(), "Plaas", dlg)) {
        names << b.name;
        EXPECT_TRUE(b.modified.isValid());
    }
    EXPECT_EQ(names, (QStringList{"Plaas.zip", "Plaas.zip.bak"}));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST(PayrollOpen, AnUnreadableBackupFolderIsReported)
{
    QTemporaryDir dir;
    TestDialogs dlg;
    EXPECT_TRUE(listBackups(dir.path() + "/weg", "Plaas", dlg).isEmpty());
    EXPECT_EQ(dlg.texts(),
              QStringList{"Daar was 'n fout met die lees van die backup gids.  Kliek 'Gaan Terug' en "
                          "probeer weer"});
}

TEST(PayrollOpen, RestoreAsksTwiceAndStopsAtTheFirstNo)
{
    {
        TestDialogs dlg;
        dlg.expect(Dialogs::Kind::Warning, "Restore selected company - are you sure?", Dialogs::Answer::No);
        EXPECT_FALSE(confirmRestore(dlg));
        EXPECT_EQ(dlg.messages().size(), 1);
    }
    {
        TestDialogs dlg;
        dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning,
                    "Final warning : The existing company or payroll will be replaced by the selected backup "
                    "- are "
                    "you sure?",
                    Dialogs::Answer::No);
        EXPECT_FALSE(confirmRestore(dlg));
    }
    {
        TestDialogs dlg;
        dlg.expect(Dialogs::Kind::Warning, "Restore selected company", Dialogs::Answer::Yes)
            .expect(Dialogs::Kind::Warning, "Final warning", Dialogs::Answer::Yes);
        EXPECT_TRUE(confirmRestore(dlg));
    }
}

TEST(PayrollOpen, RestorePutsTheFilesBackWhereTheyWereStored)
{
    QTemporaryDir dir;
    makePayroll(dir.path() + "/VL/Plaas", {"Oud"});
    archive::createArchive(dir.path() + "/VL/Plaas.zip", dir.path() + "/VL/Plaas", dir.path());
    {
        TTable t;
        openTable(t, dir.path() + "/VL/Plaas", "FIRMA.DB");
        t.Edit();
        t.FieldByName("FirmaNaam").SetAsString("Nuut");
        t.Post();
    }
    backup::restoreArchive(dir.path() + "/VL/Plaas.zip", dir.path() + "/VL");
    TTable t;
    openTable(t, dir.path() + "/VL/Plaas", "FIRMA.DB");
    EXPECT_EQ(t.FieldByName("FirmaNaam").AsString(), "Oud");
}

TEST(PayrollOpen, AHostileArchiveIsRefusedWithNothingWritten)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/root";
    QDir().mkpath(root + "/VL/Plaas");
    putBytes(root + "/VL/Plaas/FIRMA.DB", "current");
    ForeignZip()
        .dos()
        .stored()
        .file("VL/Plaas/FIRMA.DB", "replaced")
        .file("VL/Plaas/new.txt", "x")
        .file("../outside.txt", "evil")
        .write(dir.path() + "/evil.zip");
    try {
        backup::restoreArchive(dir.path() + "/evil.zip", root);
        ADD_FAILURE() << "the archive was not refused";
    } catch (const archive::ArchiveError& e) {
        EXPECT_TRUE(e.message().contains("../outside.txt")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/outside.txt"));
    EXPECT_FALSE(QFile::exists(root + "/VL/Plaas/new.txt"));
    QFile f(root + "/VL/Plaas/FIRMA.DB");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "current");
}
