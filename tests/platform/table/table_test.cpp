/*
 * Checks tables through TTable as a program uses them: row order under keys and indexes, lookups,
 * edits, key violations, name matching, restructuring and refusal of damaged or open files. Most
 * tests create a file in the fixture's folder, post rows, and compare a column read back in the
 * current order with a list worked out by hand. Where a state cannot be reached through TTable,
 * the file is closed and changed with the engine or by raw bytes, then opened again.
 */
#include <QFile>

#include <sqlite3.h>

#include "platform/system/errors.h"
#include "platform/system/table_files.h"
#include "platform/table/errors.h"
#include "table_fixture.h"

using Strings = QStringList;

class TableTest : public TableFixture
{
};

TEST_F(TableTest, RowsComeInKeyOrderAndNamedIndexOrder)
{
    createEmployees();
    TTable t;
    open(t, "AANSTEL.DB");
    addEmployee(t, 12, "Zulu", "A");
    addEmployee(t, 3, "Mokoena", "A", "Onaktief");
    addEmployee(t, 7, "Botha", "B");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "7", "12"}));
    t.SetIndexName("Numeries");
    // "Aktief" sorts before "Onaktief", so 7 and 12 come ahead of 3 although 3 is the lowest
    // number.
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "12", "3"}));
    t.SetIndexName("alfabeties"); // index names ignore case
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "12", "3"}));
    // Orders by a field instead of a named index, so the state no longer counts: Botha, Mokoena,
    // Zulu.
    t.SetIndexFieldNames("Van & voorletters");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "3", "12"}));
    EXPECT_EQ(t.RecordCount(), 3);
}

// "Numeries"-like orders: the rows holding exactly "Aktief" first, then every other one.
class LeadIndexTest : public TableTest
{
  protected:
    // Works on its own copy of the definition, so the same call can also build the expected value
    // in a comparison.
    static TIndexDef leading(TIndexDef d, const QString& field = "Aktief", const QString& value = "Aktief")
    {
        d.LeadField = field;
        d.LeadValue = value;
        return d;
    }
    void SetUp() override
    {
        // Descending turns round the numbers inside each group but not the groups: 6, 3 and then
        // 5, 4, 2, 1.
        TIndexDef back = leading(index("Terug", {"Nommer"}));
        back.Descending = true;
        create("AANSTEL.DB",
               {fd("Nommer", TFieldType::SmallInt), fd("Van & voorletters", TFieldType::String, 30),
                fd("Aktief", TFieldType::String, 10)},
               {key({"Nommer"}), leading(index("Numeries", {"Nommer"})),
                leading(index("Alfabeties", {"Van & voorletters"}, true)), back});
        open(t, "AANSTEL.DB");
        const std::pair<int, const char*> rows[] = {{1, "Ferreira"}, {2, "botha"},   {3, "Zulu"},
                                                    {4, "Adams"},    {5, "Mokoena"}, {6, "Cloete"}};
        // Entry no - 1 belongs to row no. "AKTIEF" differs in case and so does not count as the
        // leading value; the empty entry leaves row 1's field unset. Only rows 3 and 6 lead.
        const char* states[] = {"", "AKTIEF", "Aktief", "Afgetree", "Onaktief", "Aktief"};
        for (const auto& [no, name] : rows) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(no);
            t.FieldByName("Van & voorletters").SetAsString(name);
            if (*states[no - 1])
                t.FieldByName("Aktief").SetAsString(states[no - 1]);
            t.Post();
        }
    }
    TTable t;
};

TEST_F(LeadIndexTest, TheRowsHoldingTheValueExactlyComeFirstInEveryDirection)
{
    const std::pair<const char*, Strings> orders[] = {
        {"Numeries", {"3", "6", "1", "2", "4", "5"}},
        {"Alfabeties", {"6", "3", "4", "2", "1", "5"}}, // names without regard to case
        {"Terug", {"6", "3", "5", "4", "2", "1"}},
    };
    for (const auto& [order, numbers] : orders) {
        t.SetIndexName(order);
        EXPECT_EQ(column(t, "Nommer"), numbers) << order;
    }
    // The same orders after the file is opened again.
    t.Close();
    // Read from the closed file, this shows that the lead field and value are stored with the
    // index. Position 0 is the key.
    EXPECT_EQ(t.ReadStructure().Indexes.value(1), leading(index("Numeries", {"Nommer"})));
    t.SetIndexName("Numeries");
    t.Open();
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "6", "1", "2", "4", "5"}));
}

TEST_F(LeadIndexTest, KeyLookupsUseTheIndexFieldsAndAnEditMovesTheRow)
{
    t.SetIndexName("Numeries");
    ASSERT_TRUE(t.FindKey({4}));
    EXPECT_EQ(t.FieldByName("Aktief").AsString(), "Afgetree");
    // The order is 3, 6, 1, 2, 4, 5, so number 4 is the fifth row.
    EXPECT_EQ(t.RecNo(), 5);
    EXPECT_FALSE(t.FindKey({"Aktief"})) << "the first rows' value is no key";
    // The lead field is not part of the key, so this index takes one value and a second is
    // refused.
    EXPECT_THROW(t.FindKey({4, 1}), EDatabaseError);

    t.Edit();
    t.FieldByName("Aktief").SetAsString("Aktief");
    t.Post();
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 4);
    // The row has joined the leading group between 3 and 6, and the cursor went with it.
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "4", "6", "1", "2", "5"}));
    ASSERT_TRUE(t.FindKey({6}));
    t.Edit();
    t.FieldByName("Aktief").Clear();
    t.Post();
    // A cleared field does not match the lead value, so row 6 falls back among the others, where
    // its number puts it last.
    EXPECT_EQ(t.RecNo(), 6);
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "4", "1", "2", "5", "6"}));
}

TEST_F(TableTest, TheFirstRowsOfAnIndexNeedAKnownTextField)
{
    TIndexDef numberFirst = index("Numeries", {"Naam"});
    // One definition leads with a number field, the other with a field the table lacks. Both must
    // be refused before a file is left behind.
    numberFirst.LeadField = "Nommer";
    numberFirst.LeadValue = "1";
    TIndexDef unknownFirst = numberFirst;
    unknownFirst.LeadField = "Status";
    for (const TIndexDef& ix : {numberFirst, unknownFirst}) {
        EXPECT_THROW(create("X.DB", {fd("Nommer", TFieldType::SmallInt), fd("Naam", TFieldType::String)},
                            {key({"Nommer"}), ix}),
                     EDatabaseError)
            << ix.LeadField.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("X.DB")));
}

TEST_F(TableTest, AFileWrittenBeforeIndexesHadFirstRowsStillOpens)
{
    createEmployees();
    {
        TTable t;
        open(t, "AANSTEL.DB");
        addEmployee(t, 12, "Zulu");
        addEmployee(t, 3, "Mokoena", "A", "Onaktief");
    }
    // The index descriptions as earlier versions kept them: six columns.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(folder()).filePath("AANSTEL.DB")).constData(), &db),
              SQLITE_OK);
    // Copies the six columns into a new table and puts it in place of the old one, so the columns
    // for the lead field and value are gone.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE old AS SELECT ord, name, fields, primary_key, nocase, descending "
                           "FROM _indexes; DROP TABLE _indexes; ALTER TABLE old RENAME TO _indexes;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    TTable t;
    open(t, "AANSTEL.DB", "Numeries");
    // Without those columns the index reads as one with no leading rows, equal to a plain
    // definition.
    EXPECT_EQ(t.ReadStructure().Indexes.value(1), index("Numeries", {"Aktief", "Nommer"}));
    EXPECT_EQ(column(t, "Nommer"), (Strings{"12", "3"}));
}

TEST_F(TableTest, FileNamesIgnoreCaseAndNeverGetASecondSpelling)
{
    createEmployees("AANSTEL.DB");
    TTable t;
    open(t, "aanstel.db");
    addEmployee(t, 1, "Een");
    t.Close();
    TTable other;
    open(other, "Aanstel"); // no extension: ".DB" is added
    EXPECT_EQ(other.RecordCount(), 1);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (Strings{"AANSTEL.DB"}));
}

TEST_F(TableTest, OpeningWhatIsNoTableNamesTheFile)
{
    {
        QFile f(QDir(folder()).filePath("JUNK.DB"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a table at all, just some text that fills a page.............");
    }
    struct Case
    {
        const char* file;
        const char* message;
    };
    // One file exists but holds no table, the other does not exist; either way the message must
    // name it and the table must stay closed.
    for (const Case& c : {Case{"JUNK.DB", "JUNK.DB"}, Case{"MISSING.DB", "MISSING.DB"}}) {
        TTable t;
        t.SetDatabaseName(folder());
        t.SetTableName(c.file);
        try {
            t.Open();
            FAIL() << c.file << " opened";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_FALSE(t.Active());
    }
}

TEST_F(TableTest, FieldNamesIgnoreCaseAndMayHoldBlanksAndDigits)
{
    create("X.DB", {fd("Ure Gewerk", TFieldType::Float), fd("50c", TFieldType::Float), fd("1", TFieldType::Boolean)});
    TTable t;
    open(t, "X.DB");
    t.Append();
    t.FieldByName("ure gewerk").SetAsFloat(7.5);
    t.FieldByName("50C").SetAsFloat(3);
    t.FieldByName("1").SetAsBoolean(true);
    t.Post();
    EXPECT_DOUBLE_EQ(t.FieldByName("URE GEWERK").AsFloat(), 7.5);
    EXPECT_TRUE(t.FieldByName("1").AsBoolean());
    // Part of a name is no match. FindField answers with a null pointer, where FieldByName throws.
    EXPECT_EQ(t.FindField("Ure"), nullptr);
    try {
        t.FieldByName("Nope");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("Field 'Nope' not found"));
    }
}

TEST_F(TableTest, KeyViolationIncludingBlankKeysChangesNothing)
{
    createEmployees();
    TTable t;
    open(t, "AANSTEL.DB");
    addEmployee(t, 5, "Vyf");
    EXPECT_THROW(addEmployee(t, 5, "Weer vyf"), EKeyViolation);
    // The failed row stays in insert as the user left it; cancelling leaves the table as it was.
    EXPECT_EQ(t.State(), TDataSetState::Insert);
    EXPECT_EQ(t.FieldByName("Van & voorletters").AsString(), "Weer vyf");
    t.Cancel();
    EXPECT_EQ(column(t, "Van & voorletters"), (Strings{"Vyf"}));

    // A blank key is a value like any other: a second blank key is refused too.
    t.Append();
    t.Post();
    t.Append();
    EXPECT_THROW(t.Post(), EKeyViolation);
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 2);

    // Changing a key onto another row's key is refused and the row keeps its number.
    t.First();
    // The blank key sorts first, so the second row is the one with number 5. Clearing its key
    // would make a second blank.
    t.Next();
    ASSERT_EQ(t.FieldByName("Nommer").AsInteger(), 5);
    t.Edit();
    t.FieldByName("Nommer").Clear();
    EXPECT_THROW(t.Post(), EKeyViolation);
    t.Cancel();
    t.Close();
    // Opening again reads the rows from the file, so the check does not rest on what the dataset
    // still held.
    open(t, "AANSTEL.DB");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"", "5"}));
}

TEST_F(TableTest, UnkeyedTablesKeepStoredOrderAndTiesKeepInsertionOrder)
{
    create("BSURE.DB", {fd("No", TFieldType::SmallInt), fd("Dag", TFieldType::String, 3)},
           {index("num", {"No"})});
    TTable t;
    open(t, "BSure.db");
    for (auto [no, dag] : {std::pair{2, "Ma"}, {1, "Di"}, {2, "Wo"}, {1, "Do"}}) {
        t.Append();
        t.FieldByName("No").SetAsInteger(no);
        t.FieldByName("Dag").SetAsString(dag);
        t.Post();
    }
    EXPECT_EQ(column(t, "Dag"), (Strings{"Ma", "Di", "Wo", "Do"}));
    t.SetIndexName("num");
    // Rows with equal numbers keep the order they were added in: Di, Do for 1, then Ma, Wo for 2.
    EXPECT_EQ(column(t, "Dag"), (Strings{"Di", "Do", "Ma", "Wo"}));
}

TEST_F(TableTest, AnOpenTableIsNeitherCopiedOverNorDeleted)
{
    createEmployees("AANSTEL.DB");
    createEmployees("NUUT.DB");
    TTable t;
    open(t, "aanstel.db");
    try {
        sys::TableFiles::copyFamily(folder(), "NUUT", folder(), "AANSTEL");
        FAIL() << "copied over an open table";
    } catch (const sys::SysError& e) {
        EXPECT_TRUE(e.message().startsWith("Table is open:")) << e.message().toStdString();
    }
    // Another spelling of the name must still be recognised as the open table.
    EXPECT_THROW(sys::TableFiles::deleteFamily(folder(), "Aanstel"), sys::SysError);
    t.Close();
    sys::TableFiles::copyFamily(folder(), "NUUT", folder(), "AANSTEL");
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (Strings{"AANSTEL.DB", "NUUT.DB"}));
}

// A structure changed in place keeps values by name, in stored order; a row that breaks the new
// key leaves the table as it was.
TEST(TableRestructure, KeepsValuesByNameOrUndoesEverything)
{
    QTemporaryDir dir;
    TTable t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("R.DB");
    t.FieldDefs = {{"A", TFieldType::String, 10}, {"B", TFieldType::SmallInt}};
    t.CreateTable();
    t.Open();
    for (const auto& [a, b] : {std::pair{"een", 2}, std::pair{"twee", 1}, std::pair{"twee", 3}}) {
        t.Append();
        t.FieldByName("A").SetAsString(a);
        t.FieldByName("B").SetAsInteger(b);
        t.Post();
    }
    t.Close();

    TIndexDef key;
    // The lower-case name also has to find field "A", since values are carried over by name
    // without regard to case.
    key.Fields = {"a"};
    key.Primary = true;
    // Two rows hold "twee", cut to "twe" by the new size of 3, so they clash under the key. The
    // new field C must not remain after the failure either.
    const TTableStructure clash{{{"a", TFieldType::String, 3}, {"C", TFieldType::Float}}, {key}};
    const TTableStructure before = t.ReadStructure();
    EXPECT_THROW(t.Restructure(clash), EKeyViolation);
    EXPECT_EQ(t.ReadStructure(), before);

    // Without a key the same cut is allowed. B changes place but keeps its values, and C is new
    // and therefore null.
    const TTableStructure to{{{"C", TFieldType::Float}, {"b", TFieldType::SmallInt}, {"a", TFieldType::String, 3}}, {}};
    t.Restructure(to);
    EXPECT_EQ(t.ReadStructure(), to);
    t.Open();
    QStringList rows;
    for (t.First(); !t.Eof(); t.Next())
        rows << t.FieldByName("a").AsString() + "/" + t.FieldByName("b").AsString() + "/" +
                    (t.FieldByName("C").IsNull() ? "-" : "x");
    EXPECT_EQ(rows, QStringList({"een/2/-", "twe/1/-", "twe/3/-"}));
}

// A damaged index is damage in the engine's words, and an open that cannot read its rows leaves
// the table closed, so it can be opened again in another order.
TEST_F(TableTest, AnOpenOverADamagedIndexFailsAsDamageAndLeavesTheTableClosed)
{
    createEmployees();
    {
        TTable emp;
        open(emp, "AANSTEL.DB");
        for (int n = 1; n <= 300; ++n)
            addEmployee(emp, n, QStringLiteral("Werker %1").arg(n));
    }
    const QString path = QDir(folder()).filePath("AANSTEL.DB");
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* st = nullptr;
    // "ix_1" is the index at position 1, "Numeries". Its root page is where every read through
    // that index begins.
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'ix_1'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    const int root = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages are numbered from 1, so root page 5 would begin at byte 16384. The sum holds only for
    // pages of 4096 bytes.
    f.seek(qint64(root - 1) * 4096);
    // 0xee is no valid page type for the engine, so a read through this index fails while the
    // pages of the rows stay as they were.
    f.write(QByteArray(4096, '\xee'));
    f.close();

    TTable emp;
    EXPECT_THROW(open(emp, "AANSTEL.DB", "Numeries"), ETableDamaged);
    EXPECT_FALSE(emp.Active());
    // The index name outlives the failed open, so it has to be cleared before the rows can be read
    // without the damaged index.
    emp.SetIndexName(QString());
    emp.Open();
    EXPECT_EQ(emp.RecordCount(), 300);
}
