/*
 * Runs the data upgrade against payroll folders built in a temporary program folder and compares
 * the files before and after it. Folders are filled in one of two ways: as original Paradox tables
 * written byte by byte, or as tables of the program's own format created through TTable at an
 * older structure. A test then starts the upgrade through the fixture or calls one of its stages,
 * and reads the result back by field name, by structure and by file hash. Snapshots taken around a
 * run carry most of the checks that nothing else changed. Two tests fork a child and kill it, to
 * show what an interrupted conversion or migration leaves behind.
 */
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "app/backup.h"
#include "app/data_upgrade.h"
#include "app/forms/TFormUpgradeStatus.h"
#include "app/payroll_sets.h"
#include "app/startup.h"
#include "data/catalogue.h"
#include "paradox_writer.h"
#include "platform/system/file_lookup.h"
#include "platform/system/ini_file.h"
#include "platform/system/text_file.h"
#include "platform/table/session.h"
#include "platform/table/table.h"
#include "platform/ui/progress_form.h"
#include "platform/ui/render.h"
#include "table_templates.h"
#include <QLabel>
#include "test_dialogs.h"

using paradox::FieldType;
using PxValue = paradox::Value;

namespace {

// The files below a folder with their contents' hashes, hidden ones included.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    // Keys are paths relative to the folder, so a snapshot of a payroll can be compared with one
    // of its originals folder: "FIRMA.DB" is the same key in both.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened fails the test but not the walk; it still gets an entry,
        // with the hash of empty contents.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1));
    }
    return files;
}

// Maps one of our field types to the Paradox type and width that the writer needs. Most types have
// a fixed width there, so a size is given only for text, memo and graphic fields.
pxwrite::FieldSpec originalField(const TFieldDef& f)
{
    switch (f.DataType) {
    // A text field declared without a size gets 20 characters, since an Alpha field needs a width
    // of its own.
    case TFieldType::String: return {f.Name, FieldType::Alpha, f.Size ? f.Size : 20};
    case TFieldType::SmallInt: return {f.Name, FieldType::Short};
    case TFieldType::Integer: return {f.Name, FieldType::Long};
    case TFieldType::AutoInc: return {f.Name, FieldType::AutoInc};
    case TFieldType::Float: return {f.Name, FieldType::Number};
    case TFieldType::Currency: return {f.Name, FieldType::Currency};
    case TFieldType::Date: return {f.Name, FieldType::Date};
    case TFieldType::Time: return {f.Name, FieldType::Time};
    case TFieldType::DateTime: return {f.Name, FieldType::Timestamp};
    case TFieldType::Boolean: return {f.Name, FieldType::Logical};
    // Ten bytes of a memo's width are the pointer to the memo file, and the rest holds the start
    // of the text in the record: 21 keeps 11 bytes there. The graphic's 10 leaves no room in the
    // record, so its bytes go to the separate file.
    case TFieldType::Memo: return {f.Name, FieldType::Memo, 21};
    case TFieldType::Graphic: return {f.Name, FieldType::Graphic, 10};
    }
    // Reached only for a type value that the switch has no case for.
    return {};
}

// An original table of the structure `s` with rows given by field name.
void writeOriginal(const QString& path, const TTableStructure& s, const QList<QMap<QString, PxValue>>& rows)
{
    pxwrite::TableLayout layout;
    layout.level = 5;
    for (const TFieldDef& f : s.Fields)
        layout.fields << originalField(f);
    for (const TIndexDef& ix : s.Indexes)
        if (ix.Primary) {
            // A Paradox primary key is always the first fields of the record, in order. The index
            // is therefore written as a key only if its fields match the structure's leading
            // fields one by one; with a key on the second field, say, keyFields becomes 0 and the
            // table is written without one.
            bool leading = true;
            for (int i = 0; i < ix.Fields.size(); ++i)
                leading = leading && s.Fields[i].Name == ix.Fields[i];
            layout.keyFields = leading ? int(ix.Fields.size()) : 0;
        }
    // The record size follows from the fields, so they must all be in the layout before this call.
    const int rs = pxwrite::recordSize(layout.fields);
    layout.blockKiB = 4;
    // A block holds a 6-byte header and at least one whole record. In 4 KiB that allows records of
    // up to 4090 bytes; from 4091 bytes on, the table is written at level 7 with 16 KiB blocks
    // instead.
    if (rs + 6 > 4096) {
        layout.level = 7;
        layout.blockKiB = 16;
    }
    for (const auto& row : rows) {
        QList<PxValue> r;
        // Values are put in the order of the structure's fields, whatever order the row names them
        // in. A field the row does not name gets a default value, and a name the structure does
        // not have is passed over without notice.
        for (const TFieldDef& f : s.Fields)
            r << row.value(f.Name);
        layout.rows << r;
    }
    pxwrite::write(path, layout);
}

// Looks up a structure by its catalogue name. Tests use it for the tables they create as well as
// for the result they expect, so a mistake in the catalogue itself would show on neither side; the
// literal field counts in some tests are there for that.
const TTableStructure& structure(const char* name) { return catalogue::get(QLatin1String(name)).Structure; }

// Reads one field of the record at `row`, counted from 0 in the order in which the table is
// walked. Each call opens and closes a table object of its own, so no cursor position carries over
// from one call to the next.
QVariant fieldValue(const QString& folder, const QString& table, int row, const QString& field)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    t.Open();
    t.First();
    for (int i = 0; i < row; ++i)
        t.Next();
    // An empty field comes back as an invalid QVariant, so isNull() on the result tells an empty
    // field from a stored 0 or empty text.
    const QVariant v = t.FieldByName(field).IsNull() ? QVariant() : t.FieldByName(field).AsVariant();
    t.Close();
    return v;
}

int recordCount(const QString& folder, const QString& table)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(table);
    t.Open();
    const int n = t.RecordCount();
    t.Close();
    return n;
}

// Each test gets its own fixture object and with it a new temporary program folder, so nothing a
// run writes there, the markers and "reset.ini" included, reaches another test.
class Upgrade : public ::testing::Test
{
  protected:
    // The program folder needs its template tables before any run: several steps copy tables from
    // it into the payroll folders, and its own company record is upgraded too.
    void SetUp() override { test_templates::copyInto(program()); }
    QString program() const { return dir.path(); }
    // Returns the path of a payroll folder below the program folder and makes it if needed.
    // Calling it for a folder that exists leaves the contents alone.
    QString folder(const QString& name) const
    {
        const QString p = QDir(program()).filePath(name);
        QDir().mkpath(p);
        return p;
    }
    // A payroll folder of ours with the tables as `tables` gives them (file name, structure).
    QString ourPayroll(const QString& name, const QList<std::pair<QString, TTableStructure>>& tables)
    {
        const QString p = folder(name);
        for (const auto& [file, s] : tables) {
            TTable t;
            t.SetDatabaseName(p);
            t.SetTableName(file);
            // The structure is taken over before CreateTable, which leaves the table empty; tests
            // that need records add them afterwards.
            t.FieldDefs = s.Fields;
            t.IndexDefinitions = s.Indexes;
            t.CreateTable();
        }
        return p;
    }
    // Stands for one start of the program: all pending steps over all payroll folders. The program
    // folder is also the only entry in the list of places, so the payrolls are its subfolders. The
    // returned failures are empty when all went well.
    QList<upgrade::Failure> run()
    {
        upgrade::Progress none;
        return upgrade::upgradeAll(program(), {program()}, none);
    }

    QTemporaryDir dir;
    // Collects the messages shown during a test and gives the answers set with expect(). The
    // upgrade reaches it through the global dialogs() as well, which is how a test can count the
    // messages of a whole start.
    TestDialogs dialogs;
};

// The 2013 original tables of a payroll, by the structures of that version.
struct Original2013
{
    QMap<QString, QByteArray> bytes; // file -> contents, as written
};

// Writes a small but complete payroll of original tables into `p` and returns the bytes of its
// files, so that a test can later show that they were kept unchanged. Accented names, a leap day,
// a negative amount and a logo are among the values, because those are easily lost in a
// conversion.
Original2013 writeOriginal2013(const QString& p)
{
    QList<QMap<QString, PxValue>> periods;
    // Twelve calendar months. The end date is the first of the month plus a month less a day, so
    // February runs from 1 to 28. The PAYE amount of period 12 is 12 x 1000.25 = 12003.0, which
    // the test reads back exactly.
    for (int k = 1; k <= 12; ++k)
        periods << QMap<QString, PxValue>{{"Periodenr", qint64(k)},
                                          {"Begindatum", QDate(2013, k, 1)},
                                          {"Einddatum", QDate(2013, k, 1).addMonths(1).addDays(-1)},
                                          {"Opdateer", QString(k < 6 ? "JA" : "NEE")},
                                          {"PAYE", 1000.25 * k}};
    QList<QMap<QString, PxValue>> items;
    for (int k = 1; k <= 20; ++k)
        items << QMap<QString, PxValue>{{"No", qint64(k)}, {"Beskrywing", QStringLiteral("Item %1").arg(k)}};
    const TTableStructure aanstel1 = structure("AANSTEL1.DB");
    // The LBSnommer value 7123456789 does not fit in 32 bits, so it survives only if it is carried
    // as a floating-point number all the way.
    writeOriginal(p + "/FIRMA.DB", structure("Firma_oud.DB"),
                  {{{"FirmaNaam", QStringLiteral("Oude Boerdery")}, {"Complex", QStringLiteral("Kompleks Één")},
                    {"ComplexNo", QStringLiteral("12")}, {"LBSnommer", 7123456789.0}, {"Periode", qint64(5)},
                    {"BPerDatum", QDate(2013, 5, 1)}, {"FirmaLogo", QByteArray("BM-logo")}}});
    writeOriginal(p + "/AANSTEL.DB", structure("AANSTEL160.DB"),
                  {{{"Nommer", qint64(1)}, {"Van & voorletters", QStringLiteral("Crêpe, A")}, {"Geboortedatum", QDate(1980, 2, 29)}},
                   {{"Nommer", qint64(2)}, {"Van & voorletters", QStringLiteral("Naïef, B")}}});
    // An empty employee-side table still has to be there: a folder that has a company table but no
    // AANSTEL1.DB is not taken for a payroll.
    writeOriginal(p + "/AANSTEL1.DB", aanstel1, {});
    writeOriginal(p + "/BSTAAT.DB", structure("Bstaat_oud.DB"),
                  {{{"Nommer", qint64(1)}, {"Tarief1", 45.5}, {"Hoev1", 160.0}, {"1M", 8.0}}});
    // The Nr values 7 and 9 start late and leave a gap, so a conversion that let the new table
    // number its records again would give 1 and 2 and be noticed.
    writeOriginal(p + "/BSTAAT1.DB", structure("Bstaat1_oud.DB"),
                  {{{"Nr", qint64(7)}, {"Periode", qint64(4)}, {"Nommer", qint64(1)}, {"Netto", -200.0}},
                   {{"Nr", qint64(9)}, {"Periode", qint64(4)}, {"Nommer", qint64(2)}, {"Netto", 100.5}}});
    writeOriginal(p + "/PERIODES.DB", structure("Periodes_oud.DB"), periods);
    writeOriginal(p + "/REKENING.DB", structure("Rekening_oud.DB"), items);
    writeOriginal(p + "/REKON.DB", structure("REKON.DB"), {{{"Month", QStringLiteral("Mei")}}});
    // A table the catalogue does not know, with an auto-increment key and a memo.
    pxwrite::TableLayout own;
    own.keyFields = 1;
    // The memo's width of 11 keeps 1 byte of text in the record, so reading the long note back
    // needs the memo file as well.
    own.fields = {{"Nr", FieldType::AutoInc}, {"Nota", FieldType::Memo, 11}, {"Wanneer", FieldType::Timestamp}};
    // The second record leaves its timestamp empty, and its key 8 after 3 leaves a gap that must
    // be kept.
    own.rows = {{qint64(3), QStringLiteral("a note long enough for the memo file"), QDateTime(QDate(2013, 3, 4), QTime(5, 6), Qt::UTC)},
                {qint64(8), QStringLiteral("kort"), {}}};
    own.autoIncNext = 9;
    pxwrite::write(p + "/EIE.DB", own);
    // Companions that only the original engine reads; they move with their table.
    for (const char* f : {"AANSTEL.PX", "AANSTEL.XG0", "AANSTEL.YG0", "EIE.PX"}) {
        QFile c(p + "/" + f);
        c.open(QIODevice::WriteOnly);
        // Filler bytes, not real indexes: the conversion has to work without reading them, and has
        // only to move them along unchanged.
        c.write(QByteArray(2048, '\x11'));
    }
    Original2013 o;
    // Taken after everything is written, so it includes the companions and the memo file the
    // writer makes next to a table.
    for (const QFileInfo& fi : QDir(p).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        o.bytes.insert(fi.fileName(), f.readAll());
    }
    return o;
}

} // namespace

// The counts are written out as numbers because the other tests compare tables with the catalogue
// itself. They also show what a step adds: Firma_oud has 86 fields, Firma2 has 2 more and FIRMA 5
// more than that, which makes 93.
TEST(UpgradeStructures, TheOldStructuresHaveTheirFieldCounts)
{
    const std::pair<const char*, int> cases[] = {{"Firma_oud.DB", 86}, {"Firma2.DB", 88}, {"FIRMA.DB", 93},
                                                 {"AANSTEL160.DB", 160}, {"Bstaat_oud.DB", 214}, {"Bstaat1_oud.DB", 221},
                                                 {"BSTAAT1.DB", 222}, {"Periodes_oud.DB", 12}, {"PERIODES.DB", 14},
                                                 {"Rekening_oud.DB", 23}};
    for (const auto& [name, count] : cases)
        EXPECT_EQ(catalogue::get(name).Structure.Fields.size(), count) << name;
}

// Values go by name, never by position; what the new structure cannot hold is listed.
TEST_F(Upgrade, AMigrationCopiesByNameAndListsWhatItCannotKeep)
{
    TTableStructure oldS;
    // Against the new structure this one differs in order, in the case of one name ("naam" and
    // "Naam"), in a width (12 and 4) and in one field each that the other lacks. A copy by
    // position would put numbers into a text field.
    oldS.Fields = {{"Nommer", TFieldType::SmallInt}, {"Extra", TFieldType::String, 10}, {"naam", TFieldType::String, 12}};
    TIndexDef key;
    key.Fields = {"Nommer"};
    key.Primary = true;
    oldS.Indexes = {key};
    TTableStructure newS;
    newS.Fields = {{"Naam", TFieldType::String, 4}, {"Nommer", TFieldType::SmallInt}, {"Nuut", TFieldType::Currency}};
    newS.Indexes = {key};
    const QString p = ourPayroll("P", {{"T.DB", oldS}});
    {
        // The table object lives in a block of its own, so that it is closed before the migration
        // replaces the table.
        TTable t;
        t.SetDatabaseName(p);
        t.SetTableName("T.DB");
        t.Open();
        for (int i = 1; i <= 3; ++i) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(i);
            // Only record 2 has a text longer than the 4 characters of the new field, and only
            // record 3 has a value in the field that goes away, so the report can be checked for
            // each case by itself.
            t.FieldByName("naam").SetAsString(i == 2 ? "Langer as 4" : "Kort");
            if (i == 3)
                t.FieldByName("Extra").SetAsString("weg");
            t.Post();
        }
    }
    // True means that the table was changed; the second call below, with the table already at the
    // structure, must return false.
    EXPECT_TRUE(upgrade::migrateTable(p, "T.DB", newS));
    TTable t;
    t.SetDatabaseName(p);
    t.SetTableName("T.DB");
    EXPECT_EQ(t.ReadStructure(), newS);
    // Rows are counted from 0 here and from 1 in the report, so row 1 is the report's record 2.
    // 'Langer as 4' cut to 4 characters is 'Lang'.
    EXPECT_EQ(fieldValue(p, "T.DB", 1, "Naam").toString(), "Lang");
    EXPECT_EQ(fieldValue(p, "T.DB", 2, "Nommer").toInt(), 3);
    EXPECT_TRUE(fieldValue(p, "T.DB", 2, "Nuut").isNull());
    const QString report = sys::readTextLines(p + "/" + upgrade::ReportFile, sys::Encoding::Utf8).join('\n');
    // The report names the field as the old table spelled it, not as the new structure does.
    EXPECT_TRUE(report.contains("T.DB, record 2, field naam: 'Langer as 4' cut to 'Lang'")) << report.toStdString();
    EXPECT_TRUE(report.contains("T.DB, record 3: the field Extra is not in the current structure; its value was 'weg'"))
        << report.toStdString();
    // At the structure already: left as it is.
    const auto before = snapshot(p);
    EXPECT_FALSE(upgrade::migrateTable(p, "T.DB", newS));
    EXPECT_EQ(snapshot(p), before);
}

// A payroll made by our wizard holds the markers up to 2019: only "2019d" and "2021d" run, and
// a second start changes nothing at all.
TEST_F(Upgrade, APayrollOfTheWizardGetsOnlyTheLastTwoPassesAndASecondStartNothing)
{
    payroll_sets::NewPayroll v;
    v.name = "NUUT";
    v.company = {{"FirmaNaam", "Nuwe Boerdery"}, {"Complex", "Blok C"}};
    v.periodBegin = QDate(2023, 3, 1);
    v.periodEnd = QDate(2023, 3, 31);
    v.password = v.repetition = "Geheim1";
    v.userName = "Anna";
    ASSERT_TRUE(payroll_sets::createPayroll(program(), v, dialogs));
    const QString p = program() + "/NUUT";
    // Taken after the wizard is done, so the differences found below come from the upgrade alone.
    const auto before = snapshot(p);
    EXPECT_TRUE(run().isEmpty());
    const auto after = snapshot(p);
    QStringList changed;
    // A file that is new has no entry in `before`; value() then gives an empty hash, which differs
    // from any real one, so new files count as changed along with altered ones.
    for (auto it = after.begin(); it != after.end(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    changed.sort();
    // FIRMA.DB is missing from the list although "2019d" brings that table forward: the wizard
    // makes it at the current structure, so the step has nothing to change in it.
    EXPECT_EQ(changed, QStringList({"NamKodes.DB", "Ver2019d.txt", "Ver2021d.txt"}));
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "Complex").toString(), "Blok C");
    // The keys in "reset.ini" stand for the program folder, not for one payroll. All are 1 after
    // the run, including those of steps the payroll did not need.
    const TIniFile ini(program() + "/reset.ini");
    for (const upgrade::Step& step : upgrade::steps())
        EXPECT_EQ(ini.ReadInteger("UPGRADE", step.key, 0), 1) << step.key.toStdString();

    // Covers the whole program folder, so the second start may not rewrite "reset.ini", the
    // templates or the payroll either.
    const auto whole = snapshot(program());
    EXPECT_TRUE(run().isEmpty());
    EXPECT_EQ(snapshot(program()), whole);
}

// Folders that are no payroll, or the program's own, are never touched.
TEST_F(Upgrade, OnlyPayrollFoldersAreUpgraded)
{
    // The company table is at its oldest structure, so a folder that was wrongly taken for a
    // payroll would go through "2014" and get its marker. That is why the missing Ver2014.txt is
    // enough proof below.
    const QList<std::pair<QString, TTableStructure>> tables = {{"firma.db", structure("Firma_oud.DB")},
                                                                {"aanstel1.db", structure("AANSTEL1.DB")}};
    // The first two folders and the hidden one have both tables that make a payroll and are passed
    // over for their names; NoEmployees has an ordinary name but lacks AANSTEL1.DB.
    ourPayroll("opg", tables);
    ourPayroll("Datafiles", tables);
    ourPayroll("NoEmployees", {{"firma.db", structure("Firma_oud.DB")}});
    ourPayroll(".verborge", tables);
    const auto before = snapshot(program() + "/opg");
    run();
    EXPECT_EQ(snapshot(program() + "/opg"), before);
    for (const char* f : {"opg", "Datafiles", "NoEmployees", ".verborge"})
        EXPECT_FALSE(QFile::exists(program() + "/" + f + "/Ver2014.txt")) << f;
}

// An original 2013 payroll becomes ours, every table at its current structure, and then opens,
// backs up and deletes.
TEST_F(Upgrade, AnOriginal2013PayrollBecomesOursAtTheCurrentStructures)
{
    const QString p = folder("OUD2013");
    const Original2013 original = writeOriginal2013(p);
    // Each failure is reported with its folder, table and reason instead of only failing on a
    // count, and the checks after it still run.
    const QList<upgrade::Failure> failures = run();
    for (const auto& f : failures)
        ADD_FAILURE() << f.folder.toStdString() << " " << f.table.toStdString() << ": " << f.error.toStdString();

    for (const char* t : {"FIRMA.DB", "AANSTEL.DB", "AANSTEL1.DB", "BSTAAT.DB", "BSTAAT1.DB", "PERIODES.DB", "REKENING.DB",
                          "REKON.DB", "ETIReport.DB", "ETIReport1.DB", "ETIMaand.DB", "ETI_split.DB", "Kodes.DB",
                          "UI19_Schedule.DB", "NamKodes.DB"}) {
        // Two separate checks: the file is no longer in the Paradox format, and its structure is
        // the current one. The list includes tables that were not in the original folder and came
        // from the program folder, such as Kodes.DB.
        EXPECT_FALSE(upgrade::isOriginalTable(p + "/" + t)) << t;
        EXPECT_TRUE(catalogue::hasDeclaredStructure(p, t, catalogue::get(t))) << t;
    }
    for (const upgrade::Step& step : upgrade::steps())
        EXPECT_TRUE(QFile::exists(p + "/" + step.marker)) << step.key.toStdString();
    // This is an earlier marker of the step "2015ii", not its main one, so the loop over the steps
    // does not cover it.
    EXPECT_TRUE(QFile::exists(p + "/Ver2015i.txt"));

    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "Complex").toString(), QStringLiteral("Kompleks Één"));
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "ComplexNo").toString(), "12");
    // A field that the original table did not have must be empty, not 0 or blank text; the same
    // goes for the ETI fields below.
    EXPECT_TRUE(fieldValue(p, "FIRMA.DB", 0, "SIC").isNull());
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "LBSnommer").toDouble(), 7123456789.0);
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "BPerDatum").toDate(), QDate(2013, 5, 1));
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "FirmaLogo").toByteArray(), QByteArray("BM-logo"));
    EXPECT_EQ(fieldValue(p, "AANSTEL.DB", 0, "Van & voorletters").toString(), QStringLiteral("Crêpe, A"));
    EXPECT_EQ(fieldValue(p, "AANSTEL.DB", 0, "Geboortedatum").toDate(), QDate(1980, 2, 29));
    EXPECT_EQ(fieldValue(p, "BSTAAT.DB", 0, "Tarief1").toDouble(), 45.5);
    EXPECT_TRUE(fieldValue(p, "BSTAAT.DB", 0, "ETI").isNull());
    EXPECT_EQ(fieldValue(p, "BSTAAT1.DB", 0, "Nr").toInt(), 7); // auto-increment values kept
    EXPECT_EQ(fieldValue(p, "BSTAAT1.DB", 1, "Netto").toDouble(), 100.5);
    EXPECT_EQ(recordCount(p, "PERIODES.DB"), 12);
    EXPECT_EQ(fieldValue(p, "PERIODES.DB", 11, "PAYE").toDouble(), 12003.0);
    EXPECT_TRUE(fieldValue(p, "PERIODES.DB", 11, "NrETI").isNull());
    EXPECT_TRUE(fieldValue(p, "PERIODES.DB", 11, "ETI").isNull());
    EXPECT_EQ(recordCount(p, "REKENING.DB"), 20);
    // A table of its own fields.
    TTable eie;
    eie.SetDatabaseName(p);
    eie.SetTableName("EIE.DB");
    // The catalogue has no structure for this table, so its fields must have been derived from the
    // original file: three of them, with the auto-increment type kept.
    const TTableStructure s = eie.ReadStructure();
    ASSERT_EQ(s.Fields.size(), 3);
    EXPECT_EQ(s.Fields[0].DataType, TFieldType::AutoInc);
    EXPECT_EQ(fieldValue(p, "EIE.DB", 1, "Nr").toInt(), 8);
    EXPECT_EQ(fieldValue(p, "EIE.DB", 0, "Nota").toString(), "a note long enough for the memo file");

    // The originals, whole and unchanged.
    const QString kept = p + "/" + upgrade::OriginalsFolder;
    // Compares with the bytes recorded when the files were written, so a change made before or
    // while they were moved would show.
    for (auto it = original.bytes.begin(); it != original.bytes.end(); ++it) {
        QFile f(kept + "/" + it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << it.key().toStdString();
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
        // The tables have a converted file of the same name in the payroll folder, but a .PX file
        // has no successor there, so it must be gone.
        EXPECT_FALSE(QFile::exists(p + "/" + it.key()) && it.key().endsWith(".PX")) << it.key().toStdString();
    }

    // It backs up and deletes like any payroll.
    QTemporaryDir place;
    const backup::Outcome out = backup::backupPayrolls({program(), program(), QFileInfo(program()).absolutePath(), place.path()}, {"OUD2013"}, dialogs);
    EXPECT_FALSE(out.failed);
    // The question must be announced with its answer before deletePayroll asks it.
    dialogs.expect(Dialogs::Kind::Warning, "Delete 'OUD2013' permanently?", Dialogs::Answer::Yes);
    EXPECT_TRUE(payroll_sets::deletePayroll(program(), "OUD2013", dialogs, [](const QString&) { return true; }));
    EXPECT_FALSE(QFileInfo::exists(p));
}

// Originals that an earlier build moved aside without a table in their place, some or all of a
// folder's, come back and are converted with the others at the next start.
TEST_F(Upgrade, OriginalsLeftAsideByAnEarlierRunAreConverted)
{
    // In the first pattern the company table and AANSTEL1.DB are aside, so the folder lacks the
    // very tables by which a payroll is recognised and must still be picked up. In the second
    // nothing at all is left in it.
    const QStringList patterns[] = {{"FIRMA.*", "AANSTEL1.*"}, {"*"}};
    int k = 0;
    for (const QStringList& aside : patterns) {
        SCOPED_TRACE(aside.join(' ').toStdString());
        const QString p = folder(QStringLiteral("HALF%1").arg(k++));
        writeOriginal2013(p);
        const QString kept = p + "/" + upgrade::OriginalsFolder;
        QDir().mkdir(kept);
        // entryList returns a finished list, so moving the files inside the loop does not disturb
        // it.
        for (const QString& f : QDir(p).entryList(aside, QDir::Files))
            ASSERT_TRUE(QFile::rename(p + "/" + f, kept + "/" + f));
        // A file among the originals that is no table itself; it must not keep the others from
        // being brought back and converted.
        sys::writeTextFile(kept + "/converted.txt", {}, sys::Encoding::Utf8);
        EXPECT_TRUE(run().isEmpty());
        EXPECT_TRUE(catalogue::hasDeclaredStructure(p, "FIRMA.DB", catalogue::get("FIRMA.DB")));
        EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "FirmaNaam").toString(), "Oude Boerdery");
        EXPECT_EQ(recordCount(p, "REKENING.DB"), 20);
        EXPECT_TRUE(QFile::exists(p + "/Ver2021d.txt"));
    }
}

// A failing step: no marker, its table as before, one message with the folder and the table,
// the other folders upgraded, and the start goes on to "Select a payroll".
TEST_F(Upgrade, AFailingFolderStopsNeitherTheOthersNorTheStart)
{
    // Tables of our own format at their old structures, so the run has no Paradox files to convert
    // and the failure falls in the migration of the first step.
    const QList<std::pair<QString, TTableStructure>> tables = {
        {"FIRMA.DB", structure("Firma_oud.DB")},    {"AANSTEL1.DB", structure("AANSTEL1.DB")},
        {"AANSTEL.DB", structure("AANSTEL160.DB")}, {"BSTAAT.DB", structure("Bstaat_oud.DB")},
        {"BSTAAT1.DB", structure("Bstaat1_oud.DB")}, {"PERIODES.DB", structure("Periodes_oud.DB")},
        {"REKENING.DB", structure("Rekening_oud.DB")}, {"REKON.DB", structure("REKON.DB")}};
    // BAD and GOOD start out the same, so the single damaged file is the only reason for their
    // different outcomes.
    const QString bad = ourPayroll("BAD", tables);
    const QString good = ourPayroll("GOOD", tables);
    {
        // A paysheet file that is no table: the step fails there.
        QFile f(bad + "/BSTAAT.DB");
        // The block closes the file, which writes the text out before the snapshot below reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("broken");
    }
    const auto bstaatBefore = snapshot(bad).value("BSTAAT.DB");

    // The parts of the first display that this test needs: it runs the real upgrade and records
    // whether selecting a payroll was enabled. The other calls do nothing.
    struct Host : startup::FirstDisplayHost
    {
        QString program;
        bool selectEnabled = false;
        void fetchUpdates() override {}
        void setStatusLine(const QString&) override {}
        void upgradeData() override
        {
            upgrade::Progress none;
            // Inside the test body the plain name would find the fixture's member, so the leading
            // :: is needed to call the function. Its messages end up in the same fixture object,
            // which the checks below rely on.
            upgrade::runUpgrade(program, {program}, none, ::dialogs());
        }
        void setDriveButtonsEnabled(bool) override {}
        void showNotice() override {}
        void setSelectPayrollEnabled(bool e) override { selectEnabled = e; }
    } host;
    host.program = program();
    startup::runFirstDisplay(host, program(), program(), dialogs);
    // Selecting is enabled only if runFirstDisplay went on after the upgrade, in spite of the
    // failure.
    EXPECT_TRUE(host.selectEnabled);

    const QStringList errors = dialogs.texts();
    // One message for the folder, not one for each step that did not run.
    ASSERT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[0].contains("BAD")) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains("BSTAAT.DB")) << errors[0].toStdString();
    EXPECT_EQ(snapshot(bad).value("BSTAAT.DB"), bstaatBefore);
    EXPECT_FALSE(QFile::exists(bad + "/Ver2014.txt"));
    // The last marker is missing too: after a failing step, the later steps do not run on that
    // folder, since they build on the structures that the earlier ones leave.
    EXPECT_FALSE(QFile::exists(bad + "/Ver2021d.txt"));
    for (const upgrade::Step& step : upgrade::steps())
        EXPECT_TRUE(QFile::exists(good + "/" + step.marker)) << step.key.toStdString();
    EXPECT_TRUE(catalogue::hasDeclaredStructure(good, "BSTAAT.DB", catalogue::get("BSTAAT.DB")));
}

namespace {

// A table of its own with a memo in the memo file in each of its six records.
void writeNotes(const QString& p)
{
    pxwrite::TableLayout notes;
    notes.level = 5;
    notes.keyFields = 1;
    notes.blobPlace = pxwrite::BlobPlace::SubAllocated;
    // Each record takes 4 + 11 + 8 = 23 bytes. The damage done to this table in the tests is
    // placed by that number, so a change to the fields means new offsets and bytes there.
    notes.fields = {{"Nr", FieldType::AutoInc}, {"Nota", FieldType::Memo, 11}, {"Bedrag", FieldType::Currency}};
    // The texts are longer than the 1 byte that the record keeps, so all six go to the memo file.
    // The amounts are multiples of 10.5, which gives 63.0 for the sixth.
    for (int k = 1; k <= 6; ++k)
        notes.rows << QList<PxValue>{qint64(k), QStringLiteral("note %1, long enough for the memo file").arg(k), k * 10.5};
    notes.autoIncNext = 6;
    pxwrite::write(p + "/NOTAS.DB", notes);
}

// The stored bytes of the fifth record's memo pointer: Nr (4), the memo's leader of 1 byte.
constexpr qint64 FifthMemoPointer = 0x800 + 6 + 4 * (4 + 11 + 8) + 4 + 1;

// Overwrites bytes in place. ReadWrite keeps the rest of the file, where opening it for writing
// only would empty it.
void patch(const QString& path, qint64 at, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

} // namespace

// A table that fails while the folder is converted leaves every original table where it was,
// and the message names the file, says why and that the folder is unchanged. With the fault
// mended the folder converts whole, its values kept.
TEST_F(Upgrade, AFolderIsConvertedWholeOrNotAtAll)
{
    // Each case damages NOTAS.DB in one way after a complete folder is written. The other tables
    // stay good, so the test shows that they too are left unconverted when one table fails.
    struct Case
    {
        const char* what;
        // The patches write low bytes first. At 0x06 the header keeps its record count, set to 7
        // where six were written. At 4 bytes into the block is the offset of its last record, set
        // to 0xFFE9, which is -23 as a signed number: one record size below zero means an empty
        // block.
        std::function<void(const QString& folder)> damage;
        // A piece of the message to look for; it has the numbers that follow from the damage, so a
        // general error text would not pass.
        const char* says;
    } cases[] = {
        {"a memo pointer past the memo file at the fifth record",
         [](const QString& p) { patch(p + "/NOTAS.DB", FifthMemoPointer, QByteArray("\x3f\xff\xff\x00", 4)); },
         "is damaged at record 5"},
        {"a header counting one record more than its blocks hold",
         [](const QString& p) { patch(p + "/NOTAS.DB", 0x06, QByteArray("\x07\x00\x00\x00", 4)); },
         "its header counts 7 records, its data blocks hold 6"},
        {"a data block marked empty while the header counts its records",
         [](const QString& p) { patch(p + "/NOTAS.DB", 0x800 + 4, QByteArray("\xe9\xff", 2)); },
         "its header counts 6 records, its data blocks hold 0"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Folders of the earlier cases remain in the program folder. They are converted by then,
        // so the one failure expected below can only come from the new folder.
        const QString p = folder(QStringLiteral("FOUT%1").arg(k++));
        writeOriginal2013(p);
        writeNotes(p);
        c.damage(p);
        // Taken after the damage, because the damaged folder is the state that the failed run must
        // leave.
        const auto before = snapshot(p);

        const QList<upgrade::Failure> failures = run();
        ASSERT_EQ(failures.size(), 1);
        const upgrade::Failure& f = failures[0];
        EXPECT_EQ(f.folder, p);
        EXPECT_EQ(f.table, "NOTAS.DB");
        EXPECT_TRUE(f.folderUnchanged);
        const QString message = upgrade::failureText(f, upgrade::Settings{});
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(p + "/NOTAS.DB"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains("the folder is unchanged, every original table where it was")) << message.toStdString();
        // This also covers markers and the report: a folder whose conversion failed gets none of
        // the steps.
        EXPECT_EQ(snapshot(p), before); // nothing added, moved or changed
        EXPECT_FALSE(QFileInfo::exists(p + "/" + upgrade::ConvertingFolder));

        // The same folder with the fault mended.
        writeNotes(p);
        // Holds only original files, as the failed run left nothing behind, so every entry must
        // turn up in the originals folder later.
        const auto mended = snapshot(p);
        EXPECT_TRUE(run().isEmpty());
        for (const char* t : {"FIRMA.DB", "AANSTEL.DB", "PERIODES.DB", "REKENING.DB", "NOTAS.DB", "EIE.DB"})
            EXPECT_FALSE(upgrade::isOriginalTable(p + "/" + t)) << t;
        EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "Complex").toString(), QStringLiteral("Kompleks Één"));
        EXPECT_EQ(fieldValue(p, "AANSTEL.DB", 1, "Van & voorletters").toString(), QStringLiteral("Naïef, B"));
        EXPECT_EQ(recordCount(p, "PERIODES.DB"), 12);
        EXPECT_EQ(recordCount(p, "NOTAS.DB"), 6);
        EXPECT_EQ(fieldValue(p, "NOTAS.DB", 4, "Nota").toString(), "note 5, long enough for the memo file");
        // The last record is read as well, to show that the conversion went through to the end: 6
        // x 10.5 = 63.0.
        EXPECT_EQ(fieldValue(p, "NOTAS.DB", 5, "Bedrag").toDouble(), 63.0);
        for (auto it = mended.begin(); it != mended.end(); ++it)
            EXPECT_EQ(snapshot(p + "/" + upgrade::OriginalsFolder).value(it.key()), it.value()) << it.key().toStdString();
        EXPECT_FALSE(QFileInfo::exists(p + "/" + upgrade::ConvertingFolder));
    }
}

// A run cut short while putting the converted tables in place goes on at the next start; one
// killed while converting has changed nothing.
TEST_F(Upgrade, AConversionCutShortGoesOnFromWhereItStood)
{
    // Cut short after the first table was put in place.
    const QString p = folder("HALFWAY");
    writeOriginal2013(p);
    const auto originals = snapshot(p);
    const QString work = p + "/" + upgrade::ConvertingFolder;
    const QString kept = p + "/" + upgrade::OriginalsFolder;
    ASSERT_TRUE(QDir().mkpath(work));
    ASSERT_TRUE(QDir().mkpath(kept));
    QStringList names;
    // Builds by hand the state of a run that has converted every table into the work folder but
    // has not yet put them all in place.
    for (const QString& n : QDir(p).entryList({"*.DB"}, QDir::Files, QDir::Name)) {
        QStringList report;
        upgrade::convertTable(p + "/" + n, work + "/" + n, catalogue::find(n), 1252, report);
        names << n;
    }
    // This list tells the next start that all conversions are finished and which tables are to be
    // put in place. It is written after the last conversion for that reason; without it, the work
    // folder counts as unfinished.
    sys::writeTextFile(work + "/ready.txt", names, sys::Encoding::Utf8);
    // Moves the table together with its companions. The pattern has a dot after the name, so
    // AANSTEL1.DB stays where it is.
    for (const QString& f : QDir(p).entryList({"AANSTEL.*"}, QDir::Files))
        ASSERT_TRUE(QFile::rename(p + "/" + f, kept + "/" + f));
    // AANSTEL.DB is now done and all other tables still have their originals in the folder. The
    // next start must see that this one is already converted and must not move it over the
    // original it has kept.
    ASSERT_TRUE(QFile::rename(work + "/AANSTEL.DB", p + "/AANSTEL.DB"));

    EXPECT_TRUE(run().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_EQ(fieldValue(p, "AANSTEL.DB", 0, "Van & voorletters").toString(), QStringLiteral("Crêpe, A"));
    EXPECT_EQ(fieldValue(p, "FIRMA.DB", 0, "FirmaNaam").toString(), "Oude Boerdery");
    EXPECT_TRUE(QFile::exists(p + "/Ver2021d.txt"));
    const auto keptNow = snapshot(kept);
    // Both groups are covered: the files moved by hand above and those that the resumed run moved.
    for (auto it = originals.begin(); it != originals.end(); ++it)
        EXPECT_EQ(keptNow.value(it.key()), it.value()) << it.key().toStdString();

    // Killed while converting a large table: every original where it was.
    const QString q = folder("KILLED");
    writeOriginal2013(q);
    {
        // The name sorts before the others and the table has 60000 records, so its conversion
        // comes early and lasts long enough to be killed in the middle.
        pxwrite::TableLayout big;
        big.level = 5;
        big.fields = {{"Nr", FieldType::Long}, {"Teks", FieldType::Alpha, 60}};
        for (int i = 0; i < 60000; ++i)
            big.rows << QList<PxValue>{qint64(i), QStringLiteral("ry %1").arg(i)};
        pxwrite::write(q + "/AAAGROOT.DB", big);
    }
    const auto before = snapshot(q);
    // A real process is needed here, since SIGKILL leaves no chance to clean up, which an
    // exception would.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An exception must not leave this branch, or the child would go on as a second copy of
        // the test run.
        try {
            upgrade::convertFolder(q, 1252);
        } catch (...) {
        }
        // _exit skips the destructors and exit handlers. An ordinary exit path could remove the
        // temporary folder that the parent is still testing, or write its buffered output twice.
        _exit(0);
    }
    QDeadlineTimer deadline(20000);
    // The file under this hidden name exists while the table is being converted, so the kill falls
    // inside that work. The deadline of 20 seconds keeps the loop from running for ever if it
    // never appears.
    while (!QFileInfo::exists(q + "/" + upgrade::ConvertingFolder + "/.AAAGROOT.DB.converting") && !deadline.hasExpired())
        ;
    ::kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that nothing changes the folder while it is read.
    waitpid(pid, &status, 0);
    // Checked only after the kill and the wait, so that a failure here leaves no child behind.
    ASSERT_FALSE(deadline.hasExpired());
    auto now = snapshot(q);
    // Unfinished work may remain after a kill, so its files are left out of the comparison.
    // erase() returns the next entry, which is why the loop header does not advance the iterator
    // itself.
    for (auto it = now.begin(); it != now.end();)
        it = it.key().startsWith(upgrade::ConvertingFolder) ? now.erase(it) : std::next(it);
    EXPECT_EQ(now, before);
    // The next start finds a work folder without a list of finished tables, begins the conversion
    // again and removes the folder at the end.
    EXPECT_TRUE(run().isEmpty());
    EXPECT_EQ(recordCount(q, "AAAGROOT.DB"), 60000);
    EXPECT_FALSE(QFileInfo::exists(q + "/" + upgrade::ConvertingFolder));
}

// Killed in the middle of a migration, the table is whole at its old structure.
TEST_F(Upgrade, AKillDuringAMigrationLeavesTheOldTableWhole)
{
    const QString p = ourPayroll("KILL", {{"BSTAAT1.DB", structure("Bstaat1_oud.DB")}});
    {
        TTable t;
        t.SetDatabaseName(p);
        t.SetTableName("BSTAAT1.DB");
        t.Open();
        // One transaction around all 20000 records saves a commit for each of them. It is
        // committed and the table closed before the fork, so the child inherits no work in
        // progress.
        SessionTransaction tx(TSession::Default());
        for (int i = 0; i < 20000; ++i) {
            t.Append();
            t.FieldByName("Periode").SetAsInteger(i % 12);
            // Each record has its own number in Netto, so the last one, at row 19999, shows that
            // no record was lost or moved.
            t.FieldByName("Netto").SetAsFloat(i);
            t.Post();
        }
        tx.Commit();
    }
    const QString db = p + "/BSTAAT1.DB";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child migrates without end, so there is always another migration for the parent to
        // catch, however late it looks. An error ends it with _exit, for the same reason as in the
        // conversion test.
        for (;;)
            try {
                // Back and forth until killed.
                upgrade::migrateTable(p, "BSTAAT1.DB", structure("BSTAAT1.DB"));
                upgrade::migrateTable(p, "BSTAAT1.DB", structure("Bstaat1_oud.DB"));
            } catch (...) {
                _exit(1);
            }
    }
    // Kill once the journal shows a migration in progress.
    QDeadlineTimer deadline(20000);
    // The journal lies next to the table while a change to it is under way, so it marks the moment
    // at which a kill does the most harm.
    while (!QFile::exists(db + "-journal") && !deadline.hasExpired())
        ;
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_FALSE(deadline.hasExpired());
    TTable t;
    t.SetDatabaseName(p);
    t.SetTableName("BSTAAT1.DB");
    const TTableStructure s = t.ReadStructure();
    // The kill can fall in a migration in either direction, so both structures are right; a
    // mixture of the two is not. Reading the table after the kill is also what brings an
    // unfinished change back to its start.
    EXPECT_TRUE(s == structure("BSTAAT1.DB") || s == structure("Bstaat1_oud.DB"));
    EXPECT_EQ(recordCount(p, "BSTAAT1.DB"), 20000);
    EXPECT_EQ(fieldValue(p, "BSTAAT1.DB", 19999, "Netto").toDouble(), 19999.0);
}

// Calls the window's progress methods in the order in which a pass would, without running an
// upgrade.
TEST_F(Upgrade, TheProgressWindowShowsThePassAndTheTable)
{
    TFormUpgradeStatus form;
    form.passStarted({program() + "/EEN", program() + "/TWEE"});
    form.folderStarted(program() + "/EEN", 0);
    form.tableStarted("Aanstel", 250);
    EXPECT_EQ(form.windowTitle(), "Upgrade");
    EXPECT_EQ(form.ProgressBar1->Max(), 2);
    // The folder index counts from 0 and the bar from 1: index 0 of two folders shows as position
    // 1 of 2.
    EXPECT_EQ(form.ProgressBar1->Position(), 1);
    EXPECT_EQ(form.Label2->text(), "Aanstel");
    renderToPng(form, QStringLiteral("upgrade_status.png"));
    form.passFinished();
    EXPECT_FALSE(form.isVisible());
}

namespace {

using Row = QMap<QString, QVariant>;

// A table of ours at the catalogue's structure `structureName`, holding `rows` by field name.
void writeTable(const QString& folder, const QString& file, const char* structureName, const QList<Row>& rows)
{
    const TTableStructure& s = structure(structureName);
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.FieldDefs = s.Fields;
    t.IndexDefinitions = s.Indexes;
    t.CreateTable();
    t.Open();
    for (const Row& r : rows) {
        t.Append();
        for (auto it = r.begin(); it != r.end(); ++it)
            t.FieldByName(it.key()).SetAsVariant(it.value());
        t.Post();
    }
    t.Close();
}

// Reads the structure without opening the table for its records.
TTableStructure readStructure(const QString& folder, const QString& file)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    return t.ReadStructure();
}

// The whole contents of one file, for comparing a copied table with its template.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A table as a folder held it before a step.
struct OldTable
{
    const char* file;
    const char* structure;
    QList<Row> rows;
};

// A table as the step leaves it: its structure and field count, its rows (the first ones of the
// old table, their values kept) and the fields it added, empty in every row.
struct NewTable
{
    const char* file;
    const char* structure;
    int fields;
    int rows;
    QStringList added;
};

// One step with a folder it applies to. Tables not named in `after` or `copiedIn` must keep their
// bytes, so a table belongs in `after` even if only its rewriting, and no new field, is expected.
struct StepCase
{
    const char* key;
    QList<OldTable> before; // besides AANSTEL1.DB, which no step changes
    QList<NewTable> after;
    QStringList copiedIn; // the program folder's templates, as they are there
    // Usually one file; "2015ii" writes two.
    QStringList markers;
    // Null means that the report must be missing or empty: a step that loses no value has nothing
    // to list.
    const char* reportSays = nullptr;
};

const Row Company{{"FirmaNaam", "Boerdery Een"}, {"Complex", "Blok A"}, {"ComplexNo", "7"}};
// Has values in SIC and SEZ, the two fields that the structure from 2014 adds, so later steps must
// keep them.
const Row Company2014{{"FirmaNaam", "Boerdery Een"}, {"Complex", "Blok A"}, {"SIC", "01110"}, {"SEZ", "Z1"}};
const QStringList EtiTables{"ETIReport.DB", "ETIReport1.DB", "ETIMaand.DB", "ETI_split.DB"};

QList<StepCase> stepCases()
{
    const QList<Row> employees160{{{"Nommer", 1}, {"Van & voorletters", "Crêpe, A"}, {"Geboortedatum", QDate(1980, 2, 29)}},
                                  {{"Nommer", 2}, {"Van & voorletters", "Naïef, B"}}};
    // Here ETI, SIC and PostalComplex already have values, while the step "2014" adds them as
    // empty fields. The same names are therefore checked as new in one case and as kept in
    // another.
    const QList<Row> employees173{{{"Nommer", 1}, {"Van & voorletters", "Crêpe, A"}, {"ETI", "J"}, {"SIC", "01110"},
                                   {"PostalComplex", "Blok B"}},
                                  {{"Nommer", 4}, {"Van & voorletters", "Naïef, B"}, {"Postal3251", "Dorp"}}};
    const QList<Row> recon{{{"Month", "Mei"}, {"StartPer", 3}, {"Rek11Tot", 1200.5}}, {{"Month", "Junie"}, {"EndPer", 4}}};
    // The ten fields by which AANSTEL.DB grows from 173 to 183.
    const QStringList employeeFields183{"Postal3218", "AltID", "AltIDNo", "CountryCode", "CCodeRes",
                                        "CareOfPerson", "BoxOrBag", "CCodePostal", "CCodeStreet", "PoskodeRes"};
    // Names 33 fields. From the oldest paysheet structure with 214 fields, ETI and these give 214
    // + 1 + 33 = 248, the count expected after the step.
    const QStringList paysheetWeeks{"6M", "6T", "6W", "6Th", "6F", "6S", "6Su", "7M", "7T", "7W", "7Th",
                                    "7F", "7S", "7Su", "8M", "8T", "8W", "8Th", "8S", "8Su", "W6tot", "W7tot",
                                    "W8tot", "W6N", "W7N", "W8N", "W6O1", "W7O1", "W8O1", "W6O2", "W7O2", "W8O2", "8F"};
    const QList<Row> periods{{{"Periodenr", 1}, {"Begindatum", QDate(2013, 3, 1)}, {"Einddatum", QDate(2013, 3, 31)},
                              {"Opdateer", "JA"}, {"PAYE", 1000.25}},
                             {{"Periodenr", 2}, {"Begindatum", QDate(2013, 4, 1)}, {"Opdateer", "NEE"}}};
    // ETIReport.DB is there already, yet it is also among the tables copied in, so the step must
    // replace it with the program folder's one.
    const QList<OldTable> etiBefore2015{{"FIRMA.DB", "Firma2.DB", {Company2014}}, {"ETIReport.DB", "ETIReport.DB", {}}};

    // One entry for each step, in the order in which the steps run; the test compares the keys
    // with the list of steps. Where FIRMA.DB has a second record only the first is kept, and the
    // report must give the values of the other, which is why those entries name a text for it.
    return {
        {"2014",
         {{"FIRMA.DB", "Firma_oud.DB", {Company, {{"FirmaNaam", "Tweede"}}}},
          {"AANSTEL.DB", "AANSTEL160.DB", employees160},
          {"BSTAAT.DB", "Bstaat_oud.DB", {{{"Nommer", 1}, {"Naam", "Crêpe, A"}, {"Tarief1", 45.5}, {"Hoev1", 160.0}, {"1M", 8.0}}}},
          {"BSTAAT1.DB", "Bstaat1_oud.DB",
           {{{"Periode", 4}, {"Nommer", 1}, {"Netto", -200.0}}, {{"Periode", 4}, {"Nommer", 2}, {"Netto", 100.5}}}},
          {"PERIODES.DB", "Periodes_oud.DB", periods},
          {"REKENING.DB", "Rekening_oud.DB", {{{"No", 1}, {"Beskrywing", "Salaris"}}, {{"No", 12}, {"Beskrywing", "UIF"}}}}},
         {{"FIRMA.DB", "Firma2.DB", 88, 1, {"SIC", "SEZ"}},
          {"AANSTEL.DB", "AANSTEL.DB", 183, 2, QStringList{"ETI", "SIC", "PostalComplex"} + employeeFields183},
          {"BSTAAT.DB", "BSTAAT.DB", 248, 1, QStringList{"ETI"} + paysheetWeeks},
          {"BSTAAT1.DB", "BSTAAT1.DB", 222, 2, {"ETI"}},
          {"PERIODES.DB", "PERIODES.DB", 14, 2, {"NrETI", "ETI"}},
          {"REKENING.DB", "REKENING.DB", 24, 2, {"ETI"}}},
         {},
         {"Ver2014.txt"},
         "FIRMA.DB, record 2: the field FirmaNaam is not in the current structure; its value was 'Tweede'"},
        {"2014n",
         {{"FIRMA.DB", "Firma2.DB", {Company2014}}, {"REKON.DB", "REKON.DB", recon}},
         {{"REKON.DB", "REKON.DB", 11, 2, {}}},
         {"ETIReport.DB"},
         {"Ver2014n.txt"}},
        {"2015h", etiBefore2015, {}, EtiTables, {"Ver2015h.txt"}},
        {"2015ii", etiBefore2015, {}, EtiTables, {"Ver2015i.txt", "Ver2015ii.txt"}},
        {"2015r",
         {{"FIRMA.DB", "Firma2.DB", {Company2014}}, {"REKON.DB", "REKON.DB", recon}},
         {{"REKON.DB", "REKON.DB", 11, 2, {}}},
         {"ETIReport1.DB"},
         {"Ver2015r.txt"}},
        {"2015u",
         {{"FIRMA.DB", "Firma2.DB", {Company2014}},
          {"BSTAAT.DB", "Bstaat_nuut.DB",
           {{{"Nommer", 1}, {"Naam", "Crêpe, A"}, {"Tarief1", 45.5}, {"ETI", 1000.0}}, {{"Nommer", 3}, {"5Su", 4.0}}}}},
         {{"BSTAAT.DB", "BSTAAT.DB", 248, 2, paysheetWeeks}},
         {},
         {"Ver2015u.txt"}},
        {"2016g",
         {{"FIRMA.DB", "Firma2.DB", {Company2014}}, {"AANSTEL.DB", "AANSTEL173.DB", employees173}},
         {{"AANSTEL.DB", "AANSTEL.DB", 183, 2, employeeFields183}},
         {"Kodes.DB"},
         {"Ver2016g.txt"}},
        {"2016i", {{"FIRMA.DB", "Firma2.DB", {Company2014}}}, {}, {"Kodes.DB"}, {"Ver2016i.txt"}},
        {"2019", {{"FIRMA.DB", "Firma2.DB", {Company2014}}}, {}, {"UI19_Schedule.DB"}, {"Ver2019.txt"}},
        {"2019d",
         {{"FIRMA.DB", "Firma2.DB", {Company2014, {{"FirmaNaam", "Tweede"}}}}},
         {{"FIRMA.DB", "FIRMA.DB", 93, 1, {"Surname", "Position", "Fax", "Package", "Diplomatic"}}},
         {},
         {"Ver2019d.txt"},
         "FIRMA.DB, record 2: the field FirmaNaam is not in the current structure; its value was 'Tweede'"},
        {"2021d", {{"FIRMA.DB", "FIRMA.DB", {Company}}}, {}, {"NamKodes.DB"}, {"Ver2021d.txt"}},
    };
}

} // namespace

// The steps run in the order of their versions.
TEST(UpgradeSteps, RunInTheOrderOfTheirVersions)
{
    QStringList keys, markers;
    for (const upgrade::Step& s : upgrade::steps()) {
        keys << s.key;
        // The earlier markers are put before the step's main one, so 11 steps give 12 names, the
        // additional one from "2015ii".
        markers << s.earlierMarkers << s.marker;
    }
    EXPECT_EQ(keys, QStringList({"2014", "2014n", "2015h", "2015ii", "2015r", "2015u", "2016g", "2016i", "2019", "2019d", "2021d"}));
    EXPECT_EQ(markers, QStringList({"Ver2014.txt", "Ver2014n.txt", "Ver2015h.txt", "Ver2015i.txt", "Ver2015ii.txt",
                                    "Ver2015r.txt", "Ver2015u.txt", "Ver2016g.txt", "Ver2016i.txt", "Ver2019.txt",
                                    "Ver2019d.txt", "Ver2021d.txt"}));
}

// Each step on a folder as the step found it (the markers of every other step there): its tables
// at their new structure with their rows and values, the new fields empty, its new tables those
// of the program folder, every other table as it was, its markers written; a second start
// changes nothing, and neither does the step again on a folder whose marker went missing.
TEST_F(Upgrade, EachStepBringsAFolderOfItsOldStructureForward)
{
    const QList<StepCase> cases = stepCases();
    QStringList caseKeys;
    for (const StepCase& c : cases)
        caseKeys << c.key;
    QStringList stepKeys;
    for (const upgrade::Step& s : upgrade::steps())
        stepKeys << s.key;
    // A step added without an entry in the table of cases stops the test here, as does a
    // difference in order.
    ASSERT_EQ(caseKeys, stepKeys); // every step has its case

    QMap<QString, QMap<QString, QByteArray>> before;
    for (const StepCase& c : cases) {
        const QString p = folder(QStringLiteral("STAP") + c.key);
        // AANSTEL1.DB makes the folder count as a payroll and, having a record in it, serves as a
        // table that must stay untouched.
        writeTable(p, "AANSTEL1.DB", "AANSTEL1.DB", {{{"Kloknr", 1}, {"Onderwerp", "Kontrak"}}});
        for (const OldTable& t : c.before)
            writeTable(p, t.file, t.structure, t.rows);
        // With all the other markers present, only the step of this case has work to do, so its
        // effect is seen without that of the later steps.
        for (const upgrade::Step& s : upgrade::steps())
            if (s.key != QLatin1String(c.key))
                sys::writeTextFile(p + "/" + s.marker, {}, sys::Encoding::Utf8);
        before.insert(c.key, snapshot(p));
    }

    // A single run takes all the folders, so each step also has to leave alone the folders that
    // have its marker.
    const QList<upgrade::Failure> failures = run();
    for (const auto& f : failures)
        ADD_FAILURE() << f.folder.toStdString() << " " << f.table.toStdString() << ": " << f.error.toStdString();

    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.key);
        const QString p = program() + "/STAP" + c.key;
        // Collects the tables that the step may change; all other files of the earlier snapshot
        // are compared by their hashes further down.
        QStringList touched = c.copiedIn;
        for (const NewTable& n : c.after) {
            SCOPED_TRACE(n.file);
            touched << n.file;
            const TTableStructure s = readStructure(p, n.file);
            EXPECT_EQ(s, structure(n.structure));
            EXPECT_EQ(s.Fields.size(), n.fields);
            ASSERT_EQ(recordCount(p, n.file), n.rows);
            // Finds the table's earlier rows by file name. They supply the values to expect, as
            // the new table lists only counts and fields.
            const OldTable* old = nullptr;
            for (const OldTable& t : c.before)
                if (QLatin1String(t.file) == QLatin1String(n.file))
                    old = &t;
            ASSERT_TRUE(old);
            // Runs over the rows that are left, so a second company record that was dropped is not
            // looked for.
            for (int row = 0; row < n.rows; ++row) {
                // Values are compared as text, since a number may come back from the table in
                // another type than the one it was written from.
                for (auto it = old->rows[row].begin(); it != old->rows[row].end(); ++it)
                    EXPECT_EQ(fieldValue(p, n.file, row, it.key()).toString(), it.value().toString())
                        << "row " << row << ", " << it.key().toStdString();
                for (const QString& f : n.added) {
                    if (!old->rows[row].contains(f)) {
                        EXPECT_TRUE(fieldValue(p, n.file, row, f).isNull()) << "row " << row << ", " << f.toStdString();
                    }
                }
            }
        }
        // Compares byte for byte with the template, which is looked up without regard to case, as
        // its name in the program folder may be spelled differently.
        for (const QString& t : c.copiedIn)
            EXPECT_EQ(fileBytes(p + "/" + t), fileBytes(sys::findNoCase(program(), t))) << t.toStdString();
        const auto now = snapshot(p);
        for (auto it = before[c.key].begin(); it != before[c.key].end(); ++it)
            if (!touched.contains(it.key())) {
                EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
            }
        for (const QString& m : c.markers) {
            // Makes sure that the marker was not there from the start, as finding it afterwards
            // would then prove nothing.
            EXPECT_FALSE(before[c.key].contains(m)) << m.toStdString();
            EXPECT_TRUE(now.contains(m)) << m.toStdString();
        }
        const QString report = QFile::exists(p + "/" + upgrade::ReportFile)
                                   ? sys::readTextLines(p + "/" + upgrade::ReportFile, sys::Encoding::Utf8).join('\n')
                                   : QString();
        if (c.reportSays) {
            EXPECT_TRUE(report.contains(QLatin1String(c.reportSays))) << report.toStdString();
        } else {
            EXPECT_TRUE(report.isEmpty()) << report.toStdString();
        }
    }

    const auto whole = snapshot(program());
    EXPECT_TRUE(run().isEmpty());
    EXPECT_EQ(snapshot(program()), whole);

    for (const upgrade::Step& s : upgrade::steps()) {
        SCOPED_TRACE(s.key.toStdString());
        const QString p = program() + "/STAP" + s.key;
        const auto upgraded = snapshot(p);
        // Without its markers the folder looks as if the step had never run, although its tables
        // are already at the new structure.
        for (const QString& m : s.earlierMarkers + QStringList{s.marker})
            ASSERT_TRUE(QFile::remove(p + "/" + m));
        // Calls the one step directly. The snapshot from before the removal must match again, so
        // the markers have to come back with the same contents, and the report may not grow by a
        // line.
        upgrade::upgradePayrollFolder(s, program(), p);
        EXPECT_EQ(snapshot(p), upgraded);
    }
}

// The program folder's own company record is brought forward by "2014" and "2019d" once per
// program folder, only its first record kept: with its "reset.ini" key at 1 it is left as it is.
TEST_F(Upgrade, TheProgramFoldersCompanyRecordIsBroughtForwardOnce)
{
    // The `before` and `after` names are catalogue structures. Every case starts with two company
    // records, so `rows` shows whether the second was dropped by the step or kept.
    const struct
    {
        const char* key;
        const char* before;
        Row company;
        const char* after;
        int fields;
        int rows;
    } cases[] = {{"2014", "Firma_oud.DB", Company, "Firma2.DB", 88, 1},
                 {"2019d", "Firma2.DB", Company2014, "FIRMA.DB", 93, 1},
                 // Already past the 2014 structure: kept whole.
                 {"2014", "FIRMA.DB", Row{{"FirmaNaam", "Boerdery Een"}, {"Surname", "Nel"}, {"Diplomatic", "N"}}, "FIRMA.DB", 93, 2}};
    const QString ini = program() + "/reset.ini";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        QFile::remove(ini);
        // All keys but the one tested are set to 1, so only that step touches the program folder.
        // This is why the first case ends at Firma2 with 88 fields and does not go on to the 93 of
        // "2019d".
        for (const upgrade::Step& s : upgrade::steps())
            TIniFile(ini).WriteInteger("UPGRADE", s.key, s.key == QLatin1String(c.key) ? 0 : 1);
        ASSERT_TRUE(QFile::remove(sys::findNoCase(program(), "FIRMA.DB")));
        // Replaces the template's company record by the case's own and adds a second one.
        writeTable(program(), "FIRMA.DB", c.before, {c.company, {{"FirmaNaam", "Tweede"}}});

        EXPECT_TRUE(run().isEmpty());
        // In the third case the structure has to stay as it was: a step for an older structure
        // must not take a table back and lose its newer fields.
        EXPECT_EQ(readStructure(program(), "FIRMA.DB"), structure(c.after));
        EXPECT_EQ(readStructure(program(), "FIRMA.DB").Fields.size(), c.fields);
        EXPECT_EQ(recordCount(program(), "FIRMA.DB"), c.rows);
        for (auto it = c.company.begin(); it != c.company.end(); ++it)
            EXPECT_EQ(fieldValue(program(), "FIRMA.DB", 0, it.key()).toString(), it.value().toString()) << it.key().toStdString();
        EXPECT_EQ(TIniFile(ini).ReadInteger("UPGRADE", c.key, 0), 1);

        // Put back at its old structure: the key says it was done, so it stays so.
        ASSERT_TRUE(QFile::remove(program() + "/FIRMA.DB"));
        writeTable(program(), "FIRMA.DB", c.before, {c.company});
        // The old table is in place again and the key is at 1. The equal snapshots show that the
        // step goes by the key alone here and does not look at the structure.
        const auto whole = snapshot(program());
        EXPECT_TRUE(run().isEmpty());
        EXPECT_EQ(snapshot(program()), whole);
    }
}
