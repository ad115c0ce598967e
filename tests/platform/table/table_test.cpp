#include <QFile>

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
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "12", "3"}));
    t.SetIndexName("alfabeties"); // index names ignore case
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "12", "3"}));
    t.SetIndexFieldNames("Van & voorletters");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "3", "12"}));
    EXPECT_EQ(t.RecordCount(), 3);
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
    t.Next();
    ASSERT_EQ(t.FieldByName("Nommer").AsInteger(), 5);
    t.Edit();
    t.FieldByName("Nommer").Clear();
    EXPECT_THROW(t.Post(), EKeyViolation);
    t.Cancel();
    t.Close();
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
    EXPECT_THROW(sys::TableFiles::deleteFamily(folder(), "Aanstel"), sys::SysError);
    t.Close();
    sys::TableFiles::copyFamily(folder(), "NUUT", folder(), "AANSTEL");
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), (Strings{"AANSTEL.DB", "NUUT.DB"}));
}
