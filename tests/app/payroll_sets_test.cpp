/*
 * Exercises creating, deleting and duplicating payroll folders on real files in a temporary
 * program folder, and checks results by reading folders, bytes and tables back. The base fixture
 * makes that folder, sets the language and password hash cost, and collects dialog texts, status
 * texts and close calls; the delete and duplicate fixtures add payrolls to work on. Creation
 * copies tables from templates in the program folder, writes missing templates there first, then
 * adds the first company, period and user rows. Answers to questions are queued with expect before
 * the call that asks them, and the shown texts are read afterwards.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "program_globals.h"
#include "test_files.h"

#include "app/payroll_sets.h"
#include "app/users.h"
#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/main_state.h"
#include "platform/system/file_lookup.h"
#include "platform/system/table_files.h"
#include "platform/table/table.h"
#include "test_dialogs.h"

using namespace payroll_sets;

namespace {

// Every file below `folder` as "relative/path=bytes".
QStringList tree(const QString& folder, const QString& prefix = QString())
{
    // Files make entries and folders do not, so a folder that holds nothing but empty subfolders
    // gives an empty list. Plaas/PDFPayslips/2023/slip1.pdf listed from Plaas becomes
    // "PDFPayslips/2023/slip1.pdf=pdf". Latin-1 turns each byte into one character, so binary
    // content compares exactly.
    QStringList out;
    const QDir dir(folder);
    for (const QFileInfo& fi :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (fi.isDir())
            out += tree(fi.filePath(), prefix + fi.fileName() + "/");
        else
            out << prefix + fi.fileName() + "=" + QString::fromLatin1(fileBytes(fi.filePath()));
    }
    return out;
}

// A program folder; an English user interface unless a test says otherwise.
class PayrollSets : public ::testing::Test
{
  protected:
    // Derived fixtures call this first, because their own folders go below the program folder made
    // here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(programFolder());
        // The iteration count outlives the fixture, so the old value is kept before the change and
        // TearDown puts it back for the tests that follow.
        savedIterations = passwordHashIterations();
        setPasswordHashIterations(1000);
        MainForm()->Eng = true;
    }
    void TearDown() override
    {
        setPasswordHashIterations(savedIterations);
    }

    // The program folder sits one level down in the temporary folder, so anything a name such as
    // ".." made beside it would still be seen and cleaned up.
    QString programFolder() const { return dir.path() + "/VL"; }
    QString folder(const QString& name) const { return programFolder() + "/" + name; }
    QStringList entries() const
    {
        return QDir(programFolder())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // The program folder's subfolders, hidden ones included: the payrolls and any half-made one.
    QStringList folders() const
    {
        // Unlike entries(), this leaves out loose files, because creating a payroll also writes
        // templates into the program folder.
        return QDir(programFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    // Input that creation accepts when the name is good; tests change one value to provoke a
    // refusal. FirmaNaam is left out on purpose of the later null check, and LBSnommer is a double
    // because 7123456789 does not fit in 32 bits.
    static NewPayroll values(const QString& name)
    {
        NewPayroll v;
        v.name = name;
        v.company = {{"MaatskappyNo", "2001/123/07"}, {"LBSnommer", 7123456789.0},
                     {"Adreslyn1", "12 Kerkstraat"},  {"Bankier", "Bank Windhoek"},
                     {"BetaalPeriode", "Weekliks"},   {"FirmaLogo", QByteArray("BM-logo")}};
        v.periodBegin = QDate(2023, 3, 1);
        v.periodEnd = QDate(2023, 3, 7);
        v.password = v.repetition = "Geheim1";
        v.userName = "Anna";
        return v;
    }

    // Runs a creation with both hooks recording into the fixture. The close count, status texts
    // and dialog texts add up over several calls in one test; they are not reset here.
    bool create(const NewPayroll& v)
    {
        CreateHooks hooks;
        hooks.closePayroll = [this] { ++closes; };
        hooks.showStatus = [this](const QString& s) { status << s; };
        return createPayroll(programFolder(), v, dlg, hooks);
    }

    // Declared first and so destroyed last: the folder and its contents are removed after the
    // other members are gone.
    QTemporaryDir dir;
    TestDialogs dlg;
    int closes = 0;
    QStringList status;
    int savedIterations = 0;
    ProgramGlobals globals;
};

// Eight characters pass (LONE2005) and nine fail (NINECHARS). SENDMAIL and WekeKlok have eight
// allowed characters and still fail, as do opg and Dll, because those names are reserved. The
// whole name is compared, so OPG2 passes.
TEST_F(PayrollSets, OnlyLettersDigitsUnderscoreAndHyphenUpToEightMakeAName)
{
    const std::pair<const char*, bool> cases[] = {
        {"LONE2005", true},  {"sal_23-b", true},  {"A", true},    {"", false},   {"NINECHARS", false},
        {"PAY.2023", false}, {"PAY,2023", false}, {"a/b", false}, {"..", false}, {"a\\b", false},
        {"C:", false},       {"a b", false},      {"Lóne", false}, {"opg", false},  {"Dll", false},
        {"SENDMAIL", false}, {"WekeKlok", false}, {"OPG2", true}};
    // The names are read as UTF-8 so that the accented letter arrives as one character; it is then
    // refused for being outside the allowed letters, not for the length.
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(isValidPayrollName(QString::fromUtf8(name)), valid) << name;
}

TEST_F(PayrollSets, ARefusedOrExistingNameMakesNothing)
{
    // An existing payroll with a known file, to show that a refused creation neither replaces nor
    // adds to it.
    QDir().mkdir(folder("Bestaan"));
    putBytes(folder("Bestaan") + "/keep.txt", "old");
    for (const char* name : {"a/b", "..", "NINECHARS", "PAY.2023", "", "Bestaan", "BESTAAN"}) {
        // A fresh dialog recorder for each name, so the error list below holds what this one
        // attempt showed.
        TestDialogs d;
        CreateHooks hooks;
        hooks.closePayroll = [this] { ++closes; };
        EXPECT_FALSE(createPayroll(programFolder(), values(QString::fromLatin1(name)), d, hooks)) << name;
        EXPECT_EQ(d.texts(Dialogs::Kind::Error),
                  QStringList{"The name of the new company is invalid or already exists"})
            << name;
    }
    // The name is checked before the close hook runs, so a bad name does not close the payroll
    // that is open.
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(entries(), QStringList{"Bestaan"});
    EXPECT_EQ(tree(folder("Bestaan")), QStringList{"keep.txt=old"});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"VL"}); // nothing beside it
}

TEST_F(PayrollSets, TheRefusalIsInAfrikaansForTheAfrikaansInterface)
{
    MainForm()->Eng = false;
    EXPECT_FALSE(create(values("a/b")));
    // Texts of all kinds are compared, so this also proves that nothing but the refusal was shown.
    EXPECT_EQ(dlg.texts(), QStringList{"Die naam van die nuwe stelsel is ongeldig of bestaan reeds"});
}

TEST_F(PayrollSets, DifferentPasswordsStopBeforeAnythingHappens)
{
    NewPayroll v = values("LONE2005");
    v.repetition = "geheim1"; // capitals count
    EXPECT_FALSE(create(v));
    EXPECT_EQ(dlg.texts(), QStringList{"Wagwoorde is nie dieselfde nie - stel eers reg!"});
    // The comparison of the passwords comes before closing the open payroll and before writing
    // templates: the program folder is still empty.
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(PayrollSets, ANewPayrollHoldsEveryTableTheMarkersAndItsFirstRows)
{
    // One marker gets content beforehand, so that the test can tell a copied marker from one that
    // creation makes itself.
    putBytes(programFolder() + "/Ver2019.txt", "2019 structures");
    ASSERT_TRUE(create(values("LONE2005")));
    EXPECT_EQ(dlg.texts(), QStringList{"New company has successfully been created"});
    EXPECT_EQ(closes, 2); // before the copy and after it
    EXPECT_EQ(status.first(), "Copying ... ETImaand.db");
    // One status text for each template name and each extra table, plus a last empty one that
    // clears the display.
    EXPECT_EQ(status.size(), templateFileNames().size() + extraTables().size() + 1);
    EXPECT_EQ(status.last(), "");
    EXPECT_EQ(templateFileNames().size(), 291);

    // One file per table (our tables have no separate index or memo files), the extra tables
    // the screens open, and the markers; no temporary folder is left.
    QStringList expected;
    // Names with a companion suffix are part of the 291 and of the status texts, but they give no
    // file in the new payroll.
    for (const QString& file : templateFileNames())
        if (!sys::TableFiles::isCompanionSuffix(QFileInfo(file).suffix()))
            expected << file;
    // The order matters further down: cutting the extra tables and then the version markers off
    // the end of this list has to leave just the table templates.
    expected += extraTables();
    const QStringList files = QDir(folder("LONE2005")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), QSet<QString>(expected.begin(), expected.end()));
    // The sets ignore order but would also hide a name listed twice in the expected list;
    // comparing the sizes brings that out.
    EXPECT_EQ(files.size(), expected.size());
    EXPECT_EQ(folders(), QStringList{"LONE2005"});
    // The templates it was made from were written into the program folder.
    for (const QString& file :
         expected.mid(0, expected.size() - extraTables().size() - versionMarkers().size()))
        EXPECT_FALSE(sys::findNoCase(programFolder(), file).isEmpty()) << file.toStdString();
    // A marker present in the program folder is copied with its content, while one that is absent
    // there, Ver2014.txt, becomes an empty file.
    EXPECT_EQ(fileBytes(folder("LONE2005") + "/Ver2019.txt"), "2019 structures");
    EXPECT_EQ(fileBytes(folder("LONE2005") + "/Ver2014.txt"), "");
    // Searched without regard to case, so the table may not be there under another spelling
    // either.
    EXPECT_TRUE(sys::findNoCase(folder("LONE2005"), "NamKodes.db").isEmpty());

    TTable t;
    t.SetDatabaseName(folder("LONE2005"));
    t.SetTableName("FIRMA.DB");
    t.Open();
    // A fatal check, since the field reads below need a current row. One row also means that no
    // second company record was added.
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("MaatskappyNo").AsString(), "2001/123/07");
    EXPECT_EQ(t.FieldByName("LBSnommer").AsFloat(), 7123456789.0);
    EXPECT_EQ(t.FieldByName("Adreslyn1").AsString(), "12 Kerkstraat");
    EXPECT_EQ(t.FieldByName("Bankier").AsString(), "Bank Windhoek");
    EXPECT_EQ(t.FieldByName("BetaalPeriode").AsString(), "Weekliks");
    // The input has no tax table and no period number; creation fills in "R.S.A." and period 1
    // itself.
    EXPECT_EQ(t.FieldByName("BelastingTabelle").AsString(), "R.S.A.");
    EXPECT_EQ(t.FieldByName("FirmaLogo").AsBlob(), "BM-logo");
    EXPECT_EQ(t.FieldByName("BPerDatum").AsDate(), QDate(2023, 3, 1));
    EXPECT_EQ(t.FieldByName("EPerDatum").AsDate(), QDate(2023, 3, 7));
    EXPECT_EQ(t.FieldByName("Periode").AsInteger(), 1);
    // A company field that the input leaves out stays null; the payroll name is not used in its
    // place.
    EXPECT_TRUE(t.FieldByName("FirmaNaam").IsNull());
    t.Close();

    t.SetTableName("PERIODES.DB");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Periodenr").AsInteger(), 1);
    EXPECT_EQ(t.FieldByName("Begindatum").AsDate(), QDate(2023, 3, 1));
    EXPECT_EQ(t.FieldByName("Einddatum").AsDate(), QDate(2023, 3, 7));
    EXPECT_EQ(t.FieldByName("Opdateer").AsString(), "NEE");
    t.Close();

    t.SetTableName("WAGWOORD.DB");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("Gebruiker").AsString(), "Anna");
    // Level 5 is the highest of the five access levels, so the first user can do everything the
    // levels allow; its row is looked up in TOEGANG.DB below.
    EXPECT_EQ(t.FieldByName("Toegang").AsInteger(), 5);
    // The stored text is a hash, so it is tested with passwordMatches and not by comparing it to
    // "Geheim1". The second try differs in one capital and has to fail.
    const QString stored = t.FieldByName("Wagwoord").AsString();
    EXPECT_TRUE(isPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(passwordMatches(stored, "Geheim1"));
    EXPECT_FALSE(passwordMatches(stored, "geheim1"));
    t.Close();

    // The five access levels and exactly the twenty pay items.
    t.SetTableName("TOEGANG.DB");
    t.Open();
    EXPECT_EQ(t.RecordCount(), 5);
    ASSERT_TRUE(t.Locate("Toegangsvlak", {5}));
    EXPECT_EQ(t.FieldByName("Beskrywing").AsString(), "Program opsteller");
    t.Close();
    t.SetTableName("REKENING.DB");
    t.Open();
    QList<int> numbers;
    // Reading from first to last and comparing whole lists checks the count, the order and the
    // absence of gaps at once.
    for (t.First(); !t.Eof(); t.Next())
        numbers << t.FieldByName("No").AsInteger();
    QList<int> oneToTwenty;
    for (int no = 1; no <= 20; ++no)
        oneToTwenty << no;
    EXPECT_EQ(numbers, oneToTwenty);
    ASSERT_TRUE(t.FindKey({11}));
    EXPECT_EQ(t.FieldByName("Beskrywing").AsString(), "Belasting");
    EXPECT_EQ(t.FieldByName("Vaste").AsInteger(), 2);
    EXPECT_EQ(t.FieldByName("Kode").AsString(), "4101");
    t.Close();

    // The day calendar: every day code of the eight weeks in order, none a holiday.
    t.SetTableName("BSUre.db");
    t.Open();
    QStringList days;
    // A holiday would show as "1M!" and no longer equal the plain day code.
    for (t.First(); !t.Eof(); t.Next())
        days << t.FieldByName("Day").AsString() + (t.FieldByName("Holiday").AsBoolean() ? "!" : "");
    // Eight weeks of seven days make 56 rows. The first eight codes cover week one and the step to
    // "2M" at index 7.
    ASSERT_EQ(days.size(), 56);
    EXPECT_EQ(days.mid(0, 8), (QStringList{"1M", "1T", "1W", "1Th", "1F", "1S", "1Su", "2M"}));
    EXPECT_EQ(days.last(), "8Su");
}

TEST_F(PayrollSets, AnEmptyPasswordIsAcceptedForTheFirstUser)
{
    NewPayroll v = values("Leeg");
    // Both are emptied, because the two entries still have to be equal for creation to go on.
    v.password = v.repetition = "";
    ASSERT_TRUE(create(v));
    TTable t;
    t.SetDatabaseName(folder("Leeg"));
    t.SetTableName("WAGWOORD.DB");
    t.Open();
    EXPECT_TRUE(passwordMatches(t.FieldByName("Wagwoord").AsString(), ""));
}

TEST_F(PayrollSets, AFailedCopyLeavesNoFolderAndSaysWhatFailed)
{
    // A folder under a marker's name makes the copy fail once the work is under way, after the
    // name and password checks have passed.
    QDir().mkdir(programFolder() + "/Ver2015h.txt"); // a marker that cannot be read as a file
    EXPECT_FALSE(create(values("LONE2005")));
    ASSERT_EQ(dlg.texts(Dialogs::Kind::Error).size(), 1);
    const QString error = dlg.texts(Dialogs::Kind::Error).first();
    EXPECT_TRUE(error.startsWith("The new company could not be created: ")) << error.toStdString();
    EXPECT_TRUE(error.contains("Ver2015h.txt")) << error.toStdString();
    EXPECT_FALSE(dlg.texts().contains("New company has successfully been created"));
    // Hidden folders are listed too, so this proves that the partly filled payroll is gone and
    // that just the blocking folder remains.
    EXPECT_EQ(folders(), QStringList{"Ver2015h.txt"});
    // The status display is cleared after a failure as well, not left on the last file name.
    EXPECT_EQ(status.last(), "");

    // Put right, the same name can be used.
    QDir().rmdir(programFolder() + "/Ver2015h.txt");
    EXPECT_TRUE(create(values("LONE2005")));
}

// ---- the templates in the program folder ----

// One table's rows in key order, each as its `fields` joined by "|".
QStringList rows(const QString& folder, const QString& file, const QStringList& fields)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList values;
        for (const QString& f : fields)
            values << t.FieldByName(f).AsString();
        // A null field joins as an empty part, so "5||" is item 5 with neither a description nor a
        // Bel value. Null and empty text look the same here.
        out << values.join('|');
    }
    return out;
}

// Appends a row, or changes the row whose key field holds `key` when there is one.
void putRow(const QString& folder, const QString& file, const QString& keyField, const QVariant& key,
            const QVariantMap& values)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    // A null key, or one that is not found, leads to a new row; a found key changes the row in
    // place. Edit or Append has to come before the fields are set, and Post writes the row.
    if (!key.isNull() && t.Locate(keyField, {key})) {
        t.Edit();
    } else {
        t.Append();
        // A new row needs its key set as well, since the values passed in do not contain it.
        if (!key.isNull())
            t.FieldByName(keyField).SetAsVariant(key);
    }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        t.FieldByName(it.key()).SetAsVariant(it.value());
    t.Post();
}

TEST_F(PayrollSets, ATemplatePayItemAndUserLevelReachANewPayroll)
{
    // Run first for its side effect: it leaves the templates in the program folder, which the test
    // then edits.
    ASSERT_TRUE(create(values("EERSTE")));
    const QString items = sys::findNoCase(programFolder(), "REKENING.DB");
    ASSERT_FALSE(items.isEmpty()) << "the first payroll wrote the missing templates";
    EXPECT_EQ(rows(programFolder(), "REKENING.DB", {"No"}).size(), 20);

    putRow(programFolder(), "REKENING.DB", "No", 5, {{"Beskrywing", "Reistoelae"}, {"Bel", 50}});
    putRow(programFolder(), "TOEGANG.DB", "Toegangsvlak", 3, {{"Beskrywing", "Salarisklerk"}});
    // With one template removed and two edited, the next creation has to tell missing ones from
    // changed ones: write the first, keep the others.
    ASSERT_TRUE(QFile::remove(sys::findNoCase(programFolder(), "BSUre.db")));
    // Taken after the edits and before the second creation, so that any rewriting of the template
    // would show.
    const QByteArray itemBytes = fileBytes(items);
    const QByteArray levelBytes = fileBytes(sys::findNoCase(programFolder(), "TOEGANG.DB"));

    ASSERT_TRUE(create(values("TWEEDE")));
    // Rows come in key order from 1, so item 5 is at index 4. value() gives an empty string for a
    // short list, which fails the comparison instead of crashing.
    EXPECT_EQ(rows(folder("TWEEDE"), "REKENING.DB", {"No", "Beskrywing", "Bel"}).value(4), "5|Reistoelae|50");
    EXPECT_EQ(rows(folder("TWEEDE"), "TOEGANG.DB", {"Toegangsvlak", "Beskrywing"}),
              (QStringList{"1|Betaalklerk", "2|Personeelklerk", "3|Salarisklerk", "4|Personeelbestuurder",
                           "5|Program opsteller"}));
    // The earlier payroll has its own copy of the table, so a later change to the template does
    // not reach it.
    EXPECT_EQ(rows(folder("EERSTE"), "REKENING.DB", {"No", "Beskrywing", "Bel"}).value(4), "5||");
    // Neither template was written again; the missing day calendar was, once, for this payroll.
    EXPECT_EQ(fileBytes(items), itemBytes);
    EXPECT_EQ(fileBytes(sys::findNoCase(programFolder(), "TOEGANG.DB")), levelBytes);
    EXPECT_EQ(rows(programFolder(), "BSUre.db", {"Day"}).size(), 56);
    EXPECT_EQ(rows(folder("TWEEDE"), "BSUre.db", {"Day"}).size(), 56);
    // Taken once the second creation has replaced the calendar; the third creation has to leave
    // these bytes alone.
    const QByteArray dayBytes = fileBytes(sys::findNoCase(programFolder(), "BSUre.db"));
    ASSERT_TRUE(create(values("DERDE")));
    EXPECT_EQ(fileBytes(sys::findNoCase(programFolder(), "BSUre.db")), dayBytes);
}

TEST_F(PayrollSets, ANewPayrollKeepsNoUserCompanyOrPeriodOfItsTemplates)
{
    for (const char* table : {"WAGWOORD.DB", "FIRMA.DB", "PERIODES.DB"})
        catalogue::writeTemplate(programFolder(), table);
    // The template holds no such user yet, so putRow appends it. Its level 5 would give the old
    // user full access if the row were carried into a new payroll.
    putRow(programFolder(), "WAGWOORD.DB", "Gebruiker", "Ou baas",
           {{"Wagwoord", hashPassword("ougeheim")}, {"Toegang", 5}});
    // Adreslyn2 is a field that values() does not supply, so a template row that was merely
    // updated would still show "Ou Dorp" in the new payroll.
    putRow(programFolder(), "FIRMA.DB", "FirmaNaam", "Ou Firma",
           {{"Adreslyn2", "Ou Dorp"}, {"Periode", 9}, {"BelastingTabelle", "Namibia"}});
    putRow(programFolder(), "PERIODES.DB", "Periodenr", 9, {{"Opdateer", "JA"}});

    ASSERT_TRUE(create(values("NUUT")));
    EXPECT_EQ(rows(folder("NUUT"), "WAGWOORD.DB", {"Gebruiker", "Toegang"}), QStringList{"Anna|5"});
    // Split at the bars: no FirmaNaam, the new address, no Adreslyn2, period 1 and the standard
    // tax table. Nothing is left of "Ou Firma", period 9 or "Namibia".
    EXPECT_EQ(rows(folder("NUUT"), "FIRMA.DB",
                   {"FirmaNaam", "Adreslyn1", "Adreslyn2", "Periode", "BelastingTabelle"}),
              QStringList{"|12 Kerkstraat||1|R.S.A."});
    EXPECT_EQ(rows(folder("NUUT"), "PERIODES.DB", {"Periodenr", "Opdateer"}), QStringList{"1|NEE"});
    // The templates keep their rows.
    EXPECT_EQ(rows(programFolder(), "WAGWOORD.DB", {"Gebruiker"}), QStringList{"Ou baas"});
    // The empty second part shows that the new company's address went into the payroll's copy and
    // not into the template.
    EXPECT_EQ(rows(programFolder(), "FIRMA.DB", {"FirmaNaam", "Adreslyn1"}), QStringList{"Ou Firma|"});
}

TEST_F(PayrollSets, ATemplateAtAnOlderStructureGivesTheCurrentOneWithItsRows)
{
    // Pay items as an earlier version wrote them, without the ETI mark.
    catalogue::createTable(programFolder(), "Rekening_oud.DB", "rekening.db");
    // Two rows instead of the standard twenty, so the result shows whether the template's own rows
    // are used or the built-in ones.
    putRow(programFolder(), "rekening.db", "No", 1, {{"Beskrywing", "Loon"}, {"Bel", 100}, {"WVF", 1}});
    putRow(programFolder(), "rekening.db", "No", 11, {{"Beskrywing", "LBS"}, {"Kode", "4101"}});
    // Read after both rows are in, as the reference for the template being untouched by the
    // conversion.
    const QByteArray old = fileBytes(programFolder() + "/rekening.db");

    ASSERT_TRUE(create(values("NUUT")));
    // The new table is compared with the current catalogue entry, so it is rebuilt to that
    // structure and not copied byte for byte from the older file.
    EXPECT_TRUE(
        catalogue::hasDeclaredStructure(folder("NUUT"), "REKENING.DB", catalogue::get("REKENING.DB")));
    // Item 1 fills Bel and WVF and leaves Kode and ETI empty; item 11 skips Bel and WVF, has Kode
    // 4101 and again no ETI. The field that the old table lacked comes out empty.
    EXPECT_EQ(rows(folder("NUUT"), "REKENING.DB", {"No", "Beskrywing", "Bel", "WVF", "Kode", "ETI"}),
              (QStringList{"1|Loon|100|1||", "11|LBS|||4101|"}));
    EXPECT_EQ(fileBytes(programFolder() + "/rekening.db"), old) << "the template is left as it was";
    // The name filter ignores case, so a second file under the template's lower-case spelling
    // would be listed here too.
    EXPECT_EQ(QDir(folder("NUUT")).entryList({"rekening.*"}, QDir::Files), QStringList{"REKENING.DB"});
}

TEST_F(PayrollSets, ATemplateThatIsNoTableStopsTheNewPayrollNamingIt)
{
    // The spelling differs from TOEGANG.DB, yet the file counts as that table's template: it is
    // neither overlooked nor replaced by a fresh one.
    putBytes(programFolder() + "/Toegang.db", "not a table at all, only some text in its place");
    EXPECT_FALSE(create(values("NUUT")));
    const QString error = dlg.texts(Dialogs::Kind::Error).value(0);
    EXPECT_TRUE(error.startsWith("The new company could not be created: ")) << error.toStdString();
    // The message carries the full path in the spelling on disk, so the user can find the file
    // that is at fault.
    EXPECT_TRUE(error.contains(programFolder() + "/Toegang.db")) << error.toStdString();
    EXPECT_TRUE(folders().isEmpty());
    EXPECT_EQ(fileBytes(programFolder() + "/Toegang.db"), "not a table at all, only some text in its place");
}

// ---- deleting ----

class PayrollSetsDelete : public PayrollSets
{
  protected:
    // Plaas gets three files, two of them in the PDF folders that a deletion may remove. Kaas is a
    // bystander that has to survive.
    void SetUp() override
    {
        PayrollSets::SetUp();
        QDir().mkpath(folder("Plaas/PDFPayslips/2023"));
        QDir().mkpath(folder("Plaas/PDFKlokDetail"));
        putBytes(folder("Plaas/FIRMA.DB"), "x");
        putBytes(folder("Plaas/PDFPayslips/2023/slip1.pdf"), "pdf");
        putBytes(folder("Plaas/PDFKlokDetail/k.pdf"), "pdf");
        QDir().mkpath(folder("Kaas"));
        putBytes(folder("Kaas/FIRMA.DB"), "y");
    }

    // The login callback notes the folder it was asked about before answering, so a test can tell
    // a refused login from one that was never asked for.
    bool remove(const QString& name, bool accept = true)
    {
        return deletePayroll(programFolder(), name, dlg, [this, accept](const QString& f) {
            logins << f;
            return accept;
        });
    }
    QStringList logins;
};

TEST_F(PayrollSetsDelete, TheListOffersFoldersAndFilesWithoutExtensionButNoDotNames)
{
    // The name has spaces, an apostrophe and more than eight characters, so it could not be
    // created as a payroll, but it can still be offered for deletion.
    QDir().mkpath(folder("Nie 'n stelsel"));
    QDir().mkpath(folder(".versteek"));
    putBytes(folder("LEESMY"), "");
    putBytes(folder("lees.txt"), "");
    EXPECT_EQ(deletableEntries(programFolder()), (QStringList{"Kaas", "LEESMY", "Nie 'n stelsel", "Plaas"}));
}

TEST_F(PayrollSetsDelete, NoOrARefusedLoginDeletesNothing)
{
    dlg.expect(Dialogs::Kind::Warning, "Delete 'Plaas' permanently?", Dialogs::Answer::No);
    EXPECT_FALSE(remove("Plaas"));
    // The question comes before the login; after No the callback is not called at all.
    EXPECT_TRUE(logins.isEmpty());

    dlg.expect(Dialogs::Kind::Warning, "Delete 'Plaas' permanently?", Dialogs::Answer::Yes);
    EXPECT_FALSE(remove("Plaas", false));
    EXPECT_EQ(logins, QStringList{folder("Plaas")});
    // FIRMA.DB and the two PDF files are all still there.
    EXPECT_EQ(tree(folder("Plaas")).size(), 3);
    // Just the two questions were shown: a refused login adds no message of its own from
    // deletePayroll.
    EXPECT_EQ(dlg.texts().size(), 2);
}

TEST_F(PayrollSetsDelete, AnAcceptedLoginRemovesThePayrollWithItsPdfFolders)
{
    dlg.expect(Dialogs::Kind::Warning, "Delete 'Plaas' permanently?", Dialogs::Answer::Yes);
    EXPECT_TRUE(remove("Plaas"));
    EXPECT_EQ(dlg.texts().last(), "'Plaas' was successfully deleted");
    EXPECT_EQ(entries(), QStringList{"Kaas"});
}

TEST_F(PayrollSetsDelete, AnyOtherSubfolderStopsTheDeletionWithItsError)
{
    for (bool english : {true, false}) {
        MainForm()->Eng = english;
        // The first round empties Plaas but leaves Oud, so the second round has to put a file
        // back; mkpath also succeeds on a folder that exists.
        QDir().mkpath(folder("Plaas/Oud"));
        putBytes(folder("Plaas/FIRMA.DB"), "x");
        TestDialogs d;
        d.expect(Dialogs::Kind::Warning, "Delete 'Plaas' permanently?", Dialogs::Answer::Yes);
        EXPECT_FALSE(deletePayroll(programFolder(), "Plaas", d, [](const QString&) { return true; }));
        const QString text = english ? "An error accurred while attempting to delete '"
                                     : "Daar was 'n fout met die uitwis van '";
        // The error names the subfolder that stopped the work, not the payroll itself.
        EXPECT_EQ(d.texts(Dialogs::Kind::Error), QStringList{text + folder("Plaas") + "/Oud'"});
        EXPECT_EQ(tree(folder("Plaas")), QStringList{}); // emptied up to the subfolder, which stays
        // Needs its own check, because tree() gives the same empty list whether the empty
        // subfolder is there or not.
        EXPECT_TRUE(QFileInfo(folder("Plaas/Oud")).isDir());
    }
}

TEST_F(PayrollSetsDelete, TheWorkFolderOpgIsEmptiedWithoutALogin)
{
    QDir().mkpath(folder("opg/een"));
    QDir().mkpath(folder("opg/twee"));
    putBytes(folder("opg/een/a.txt"), "a");
    putBytes(folder("opg/twee/b.txt"), "b");
    putBytes(folder("opg/c.txt"), "c");
    // A payroll stops at an unknown subfolder, but the work folder goes with its subfolders
    // whatever they are called.
    dlg.expect(Dialogs::Kind::Warning, "Delete 'opg' permanently?", Dialogs::Answer::Yes);
    EXPECT_TRUE(remove("opg"));
    EXPECT_TRUE(logins.isEmpty());
    // The folder opg itself is gone too, not just what was in it.
    EXPECT_EQ(entries(), (QStringList{"Kaas", "Plaas"}));
}

// ---- the duplicate for the IRP5 submissions ----

class PayrollSetsDuplicate : public PayrollSets
{
  protected:
    void SetUp() override
    {
        PayrollSets::SetUp();
        QDir().mkpath(folder("LONE23"));
        // A real table and not a few bytes, because the form data is pointed at this folder and
        // opens a table in it.
        catalogue::createTable(folder("LONE23"), "FIRMA.DB");
        QDir().mkpath(folder("LONE23/PDFPayslips/2023"));
        putBytes(folder("LONE23/VERWERK.INI"), "[A]\r\nB=1\r\n");
        putBytes(folder("LONE23/PDFPayslips/2023/slip.pdf"), "%PDF");
        // A dot name, there to show that the duplicate leaves it out.
        putBytes(folder("LONE23/.lock"), "");
        data.setDatabaseName(folder("LONE23"));
    }
    TFormdata data;
};

TEST_F(PayrollSetsDuplicate, AugustAndFebruaryCopiesIncludeSubfoldersButNoDotNames)
{
    const std::pair<bool, const char*> cases[] = {{true, "_IRP5AUG"}, {false, "_IRP5FEB"}};
    for (const auto& [august, suffix] : cases) {
        TestDialogs d;
        d.expect(Dialogs::Kind::Confirmation,
                 "Make Duplicate Payroll for the IRP5 Reconciliation - are you sure?", Dialogs::Answer::Yes);
        // The February question comes only after a No to August, so it is queued for the second
        // round alone.
        d.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for End of August?",
                 august ? Dialogs::Answer::Yes : Dialogs::Answer::No);
        if (!august)
            d.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for End of February?",
                     Dialogs::Answer::Yes);
        // Opened beforehand so that duplication starts with a table in use; it has to be open
        // again on the original payroll afterwards.
        data.Tablemagt.Open();
        QStringList copied;
        const QString made =
            duplicatePayroll(data, programFolder(), "LONE23", d, [&](const QString& e) { copied << e; });
        const QString target = folder(QString("LONE23") + suffix);
        // The result is the full path of the duplicate. LONE23_IRP5AUG has 14 characters, so the
        // limit of eight for new payroll names does not apply here.
        EXPECT_EQ(made, target);
        // The callback reports top-level entries in name order: PDFPayslips comes once, without
        // its subfolder or the file in it.
        EXPECT_EQ(copied, (QStringList{"FIRMA.DB", "PDFPayslips", "VERWERK.INI"}));
        EXPECT_EQ(tree(target),
                  (QStringList{"FIRMA.DB=" + QString::fromLatin1(fileBytes(folder("LONE23/FIRMA.DB"))),
                               "PDFPayslips/2023/slip.pdf=%PDF", "VERWERK.INI=[A]\r\nB=1\r\n"}));
        EXPECT_EQ(d.texts().last(),
                  "Close this payroll and open " + target + " just created to run the IRP5 reconciliation!");
        EXPECT_TRUE(data.Tablemagt.Active());
        // Still the original folder: making the duplicate does not switch the open payroll to it.
        EXPECT_EQ(data.Tablemagt.DatabaseName(), folder("LONE23"));
    }
}

TEST_F(PayrollSetsDuplicate, AFailedCopyLeavesNoDuplicate)
{
    // An entry that cannot be read: a link to nothing, in a subfolder.
    ASSERT_TRUE(QFile::link(folder("weg.pdf"), folder("LONE23/PDFPayslips/2023/weg.pdf")));
    // The expected text may be just a part of the question, as the shorter texts below show.
    dlg.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for the IRP5 Reconciliation",
               Dialogs::Answer::Yes);
    dlg.expect(Dialogs::Kind::Confirmation, "End of August?", Dialogs::Answer::No);
    dlg.expect(Dialogs::Kind::Confirmation, "End of February?", Dialogs::Answer::Yes);
    // An empty path is how the caller learns that no duplicate was made.
    EXPECT_EQ(duplicatePayroll(data, programFolder(), "LONE23", dlg), "");
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList{"Incorrect source path or destination path"});
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Information), QStringList{});
    // The broken link lies deep in a subfolder, so copying had begun; the partly filled target has
    // been removed again.
    EXPECT_EQ(entries(), QStringList{"LONE23"});
    // The test makes no Open call itself, so a failed copy also has to end with the table open.
    EXPECT_TRUE(data.Tablemagt.Active());
}

TEST_F(PayrollSetsDuplicate, NoOrAnExistingDuplicateMakesNothing)
{
    // Three attempts in a row: No to the first question, No to both months, and a month whose
    // duplicate already exists.
    dlg.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for the IRP5 Reconciliation",
               Dialogs::Answer::No);
    EXPECT_EQ(duplicatePayroll(data, programFolder(), "LONE23", dlg), "");
    dlg.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for the IRP5 Reconciliation",
               Dialogs::Answer::Yes);
    dlg.expect(Dialogs::Kind::Confirmation, "End of August?", Dialogs::Answer::No);
    dlg.expect(Dialogs::Kind::Confirmation, "End of February?", Dialogs::Answer::No);
    EXPECT_EQ(duplicatePayroll(data, programFolder(), "LONE23", dlg), "");
    EXPECT_EQ(entries(), QStringList{"LONE23"});

    // An empty folder is enough to count as an existing duplicate, and its being empty at the end
    // proves that nothing was copied into it.
    QDir().mkdir(folder("LONE23_IRP5AUG"));
    dlg.expect(Dialogs::Kind::Confirmation, "Make Duplicate Payroll for the IRP5 Reconciliation",
               Dialogs::Answer::Yes);
    dlg.expect(Dialogs::Kind::Confirmation, "End of August?", Dialogs::Answer::Yes);
    // The target name depends on the month, so the existing folder is noticed after the August
    // answer.
    EXPECT_EQ(duplicatePayroll(data, programFolder(), "LONE23", dlg), "");
    EXPECT_EQ(dlg.texts(Dialogs::Kind::Error), QStringList{"The name of the new payroll already exists"});
    EXPECT_TRUE(QDir(folder("LONE23_IRP5AUG")).isEmpty());
}

} // namespace
