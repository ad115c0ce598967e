/*
 * Tests the check and repair of table files whose indexes no longer agree with their rows. The
 * fixture writes small tables through TTable, then damages them with raw SQLite statements, since
 * ordinary writes keep the indexes in step. SQLite's own integrity check confirms both the damage
 * and the repair, while reading rows back through TTable shows content and order. The repair works
 * with a copy named Rebuild.db in the same folder, and the tests follow when that copy is removed,
 * kept or blocks another repair.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/key_repair.h"
#include "platform/table/table.h"

namespace {

using Rows = QList<std::pair<int, QString>>;

// Opens and closes its own connection on every call, so each call reads the schema afresh from the
// file. The error text is copied and the database closed before the final assertion, which returns
// from the function when it fails.
void exec(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string why = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why;
}

// The integrity check answers with a single row "ok" when it finds nothing, and otherwise with
// rows describing problems, so the first row decides. A statement that cannot be prepared stays
// null, yields no row and counts as not sound.
bool sound(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    const bool ok = sqlite3_step(st) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

class KeyRepair : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path(); }
    QString path(const QString& name) const { return dir.path() + "/" + name; }

    // Rows are appended in the order given, which need not be key order. The unnamed primary key
    // on Nommer and the index on Naam are the two that the tests damage as ix_0 and ix_1.
    void makeTable(const QString& name, const Rows& rows)
    {
        TTable t;
        t.SetDatabaseName(folder());
        t.SetTableName(name);
        t.FieldDefs = {{"Nommer", TFieldType::SmallInt, 0, false}, {"Naam", TFieldType::String, 30, false}};
        TIndexDef key;
        key.Fields = {"Nommer"};
        key.Primary = true;
        TIndexDef byName;
        byName.Name = "Naam";
        byName.Fields = {"Naam"};
        t.IndexDefinitions = {key, byName};
        t.CreateTable();
        t.Open();
        for (const auto& [n, s] : rows) {
            t.Append();
            t.FieldByName("Nommer").SetAsInteger(n);
            t.FieldByName("Naam").SetAsString(s);
            t.Post();
        }
        t.Close();
    }

    // Without an index name the tests expect the rows by Nommer; with "Naam" they come through the
    // second index, which shows whether that index was rebuilt.
    Rows rows(const QString& name, const QString& index = {})
    {
        TTable t;
        t.SetDatabaseName(folder());
        t.SetTableName(name);
        if (!index.isEmpty())
            t.SetIndexName(index);
        t.Open();
        Rows result;
        for (t.First(); !t.Eof(); t.Next())
            result.append({t.FieldByName("Nommer").AsInteger(), t.FieldByName("Naam").AsString()});
        t.Close();
        return result;
    }

    // Rows added while index `ix` was described on the other column: its entries disagree.
    void damage(const QString& name, const char* ix, const char* insert)
    {
        const QString p = path(name);
        // Swaps the two column names in the index's stored SQL, with '@' as a placeholder so that
        // the second replacement does not catch the result of the first. An index on Naam then
        // reads as one on Nommer, and inserting (7, 'Zulu') files the row under 7 instead of
        // 'Zulu'. Running the same swap again restores the description but leaves that wrong
        // entry. The three steps need separate connections, because an edited schema takes effect
        // only when it is loaded again.
        const QByteArray swap = QByteArray("PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = "
                                           "replace(replace(replace(sql, '\"Naam\"', '@'), '\"Nommer\"', "
                                           "'\"Naam\"'), '@', '\"Nommer\"') WHERE name = '") + ix + "'";
        exec(p, swap.constData());
        exec(p, insert);
        exec(p, swap.constData());
        ASSERT_FALSE(sound(p));
    }
};

} // namespace

TEST_F(KeyRepair, CheckListsTablesAndFlagsTheDamagedOne)
{
    makeTable("AANSTEL.DB", {{1, "Smit"}});
    makeTable("firma.db", {{1, "Firma"}});
    makeTable("Rebuild.db", {{1, "Copy"}});
    QFile::copy(path("firma.db"), path(".hidden.db"));
    damage("AANSTEL.DB", "ix_1", "INSERT INTO t (\"Nommer\", \"Naam\") VALUES (7, 'Zulu')");

    const QStringList tables = key_repair::tablesIn(folder());
    EXPECT_EQ(tables, QStringList({path("AANSTEL.DB"), path("firma.db")}));
    QStringList verdicts;
    for (const QString& t : tables)
        verdicts << (key_repair::tableTakesWrite(t) ? "" : "Error");
    EXPECT_EQ(verdicts, QStringList({"Error", ""}));
    EXPECT_EQ(rows("firma.db"), Rows({{1, "Firma"}})); // the test record leaves nothing behind
}

TEST_F(KeyRepair, FixGivesTheSameRowsInTheSameOrderAndWorkingIndexes)
{
    // Three rows out of key order plus two wrongly indexed ones make the five that the progress
    // callback must count, one call per row from 1 to 5.
    makeTable("AANSTEL.DB", {{3, "Smit"}, {1, "Botha"}, {2, "Venter"}});
    damage("AANSTEL.DB", "ix_1", "INSERT INTO t (\"Nommer\", \"Naam\") VALUES (7, 'Alpha'), (5, 'Zulu')");

    int calls = 0;
    const key_repair::FixResult r =
        key_repair::fixTable(path("AANSTEL.DB"), {}, [&](int done, int total) {
            ++calls;
            EXPECT_EQ(total, 5);
            EXPECT_EQ(done, calls);
        });
    EXPECT_EQ(r.rows, 5);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_TRUE(sound(path("AANSTEL.DB")));
    EXPECT_EQ(rows("AANSTEL.DB"), Rows({{1, "Botha"}, {2, "Venter"}, {3, "Smit"}, {5, "Zulu"}, {7, "Alpha"}}));
    EXPECT_EQ(rows("AANSTEL.DB", "Naam"),
              Rows({{7, "Alpha"}, {1, "Botha"}, {3, "Smit"}, {2, "Venter"}, {5, "Zulu"}}));
    EXPECT_FALSE(QFile::exists(path("Rebuild.db")));
}

TEST_F(KeyRepair, DuplicateKeysAreListedAndKeptInTheCopy)
{
    makeTable("AANSTEL.DB", {{1, "Botha"}, {2, "Smit"}});
    // The key itself was kept on the names, so a second number 2 got in.
    damage("AANSTEL.DB", "ix_0", "INSERT INTO t (\"Nommer\", \"Naam\") VALUES (2, 'Venter'), (4, 'Zulu')");

    const key_repair::FixResult r = key_repair::fixTable(path("AANSTEL.DB"));
    EXPECT_EQ(r.rows, 3);
    // Of the four rows, two share number 2, so three fit under the restored key and one is listed.
    // The check stops at "Naam=" because either Smit or Venter may be the one left out.
    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_TRUE(r.skipped[0].startsWith("Nommer=2, Naam=")) << r.skipped[0].toStdString();
    EXPECT_TRUE(r.copyKept);
    EXPECT_TRUE(sound(path("AANSTEL.DB")));
    EXPECT_EQ(rows("AANSTEL.DB").size(), 3);
    EXPECT_EQ(rows("Rebuild.db").size(), 4);
}

TEST_F(KeyRepair, InterruptedFixLosesNothingAndBlocksTheNextFix)
{
    const Rows original{{1, "Botha"}, {2, "Smit"}, {3, "Venter"}, {4, "Zulu"}};
    makeTable("AANSTEL.DB", original);
    // Throwing from the progress callback at the second of four rows stands in for a crash midway.
    // Both the table and the copy must still hold all four rows afterwards.
    EXPECT_THROW(key_repair::fixTable(path("AANSTEL.DB"), {},
                                      [](int done, int) {
                                          if (done == 2)
                                              throw std::runtime_error("power failure");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(rows("AANSTEL.DB"), original);
    EXPECT_EQ(rows("Rebuild.db"), original);

    // The leftover copy must make the next repair refuse with an error naming it, and its rows
    // must come through that attempt unchanged.
    try {
        key_repair::fixTable(path("AANSTEL.DB"));
        ADD_FAILURE() << "a second fix overwrote the copy";
    } catch (const key_repair::RepairError& e) {
        EXPECT_TRUE(e.message().contains("Rebuild.db", Qt::CaseInsensitive)) << e.what();
    }
    EXPECT_EQ(rows("Rebuild.db"), original);
}
