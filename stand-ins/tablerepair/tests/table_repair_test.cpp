/*
 * Runs the repair tool as a separate process on temporary folders and compares its exit code,
 * output and log with what the folder holds. The tables are made through TTable, while damage is
 * done and checked through SQLite directly. One folder mixes sound, damaged and foreign files; the
 * other holds a single sound table.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/table/table.h"
#include "test_files.h"

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The error text is copied
// before it is freed, and the connection is closed before the result is checked.
void exec(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString why = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << why.toStdString();
}

// The first row of the check: "ok" for a sound file, the first problem otherwise, empty when the
// check gives no row.
QString integrity(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    QString first;
    if (sqlite3_step(st) == SQLITE_ROW)
        first = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return first;
}

// Fields and indexes must be described before CreateTable. The index on "Naam" is the one that
// damageIndex spoils.
void makeTable(const QString& folder, const QString& name, const QList<std::pair<int, QString>>& rows)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(name);
    TFieldDef nommer{QStringLiteral("Nommer"), TFieldType::SmallInt, 0, false};
    TFieldDef naam{QStringLiteral("Naam"), TFieldType::String, 30, false};
    t.FieldDefs = {nommer, naam};
    TIndexDef key;
    key.Fields = {QStringLiteral("Nommer")};
    key.Primary = true;
    TIndexDef byName;
    byName.Name = QStringLiteral("Naam");
    byName.Fields = {QStringLiteral("Naam")};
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

// Rows written while the secondary index was described on another column: its entries no
// longer agree with the rows.
void damageIndex(const QString& path)
{
    // Each exec opens a new connection, so the next one reads the changed description. The two
    // rows are thus filed by number in an index that is afterwards described as sorted by name.
    exec(path, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, '\"Naam\"', '\"Nommer\"') "
               "WHERE name = 'ix_1'");
    exec(path, "INSERT INTO t (\"Nommer\", \"Naam\") VALUES (7, 'Zulu'), (8, 'Alpha')");
    exec(path, "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, '(\"Nommer\"', '(\"Naam\"') "
               "WHERE name = 'ix_1'");
}

struct ToolRun
{
    // Stays -1 when the tool does not start or finish in time, which matches no exit code the
    // tests expect.
    int exitCode = -1;
    QString out;
};

ToolRun runTool(const QString& folder)
{
    QProcess p;
    p.start(QStringLiteral(VL_TABLEREPAIR), {folder});
    ToolRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

} // namespace

TEST(TableRepair, RebuildsDamagedIndexesAndReportsEveryTable)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    ASSERT_TRUE(QDir(root).mkpath("PAY1"));
    makeTable(root, "Kodes.db", {{1, "Een"}});
    makeTable(root + "/PAY1", "AANSTEL.DB", {{1, "Smit"}, {2, "Botha"}});
    makeTable(root + "/PAY1", "firma.db", {{1, "Firma"}});
    damageIndex(root + "/PAY1/AANSTEL.DB");
    // Makes sure the damage took hold; otherwise the repair would prove nothing.
    ASSERT_NE(integrity(root + "/PAY1/AANSTEL.DB"), "ok");
    QFile junk(root + "/PAY1/notes.DB");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a table");
    junk.close();

    const ToolRun r = runTool(root);
    // The damaged table is repaired, but notes.DB is no table and stays bad, so the exit code is
    // 1.
    EXPECT_EQ(r.exitCode, 1);
    const QStringList lines = r.out.split("\r\n");
    // Four tables, the summary, and the empty piece after the last line end make six.
    ASSERT_EQ(lines.size(), 6) << r.out.toStdString();
    EXPECT_EQ(lines[0], "Kodes.db: ok");
    EXPECT_TRUE(lines[1].startsWith("PAY1/AANSTEL.DB: damaged (")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("), indexes rebuilt")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "PAY1/firma.db: ok");
    EXPECT_TRUE(lines[3].startsWith("PAY1/notes.DB: ")) << lines[3].toStdString();
    EXPECT_EQ(lines[4], "4 tables checked, 1 repaired, 1 still damaged");
    EXPECT_EQ(QString::fromUtf8(fileBytes(root + "/TableRepair.log")), r.out);
    EXPECT_EQ(integrity(root + "/PAY1/AANSTEL.DB"), "ok");

    // The repaired table reads every row through its index again.
    TTable t;
    // Order by name gives rows 8, 2, 1, 7; order by number would give Smit, Botha, Zulu, Alpha.
    t.SetDatabaseName(root + "/PAY1");
    t.SetTableName("AANSTEL.DB");
    t.SetIndexName("Naam");
    t.Open();
    QStringList names;
    for (t.First(); !t.Eof(); t.Next())
        names << t.FieldByName("Naam").AsString();
    t.Close();
    EXPECT_EQ(names, QStringList({"Alpha", "Botha", "Smit", "Zulu"}));
}

// With nothing bad the exit code is 0, and the log holds the same bytes as the output.
TEST(TableRepair, SoundFolderExitsCleanly)
{
    QTemporaryDir dir;
    makeTable(dir.path(), "FIRMA.DB", {{1, "Firma"}});
    const ToolRun r = runTool(dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "FIRMA.DB: ok\r\n1 tables checked, 0 repaired, 0 still damaged\r\n");
    EXPECT_EQ(QString::fromUtf8(fileBytes(dir.path() + "/TableRepair.log")), r.out);
}
