#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "platform/table/table.h"

// Every declared table can be made, opened in each of its orders, and takes a row.
TEST(Catalogue, EveryTableCanBeCreatedOpenedIndexedAndWritten)
{
    QTemporaryDir dir;
    const auto& all = catalogue::all();
    ASSERT_FALSE(all.isEmpty());
    QSet<QString> names;
    for (const TableDeclaration& d : all) {
        SCOPED_TRACE(d.FileName.toStdString());
        EXPECT_FALSE(names.contains(d.BaseName().toLower())) << "declared twice";
        names.insert(d.BaseName().toLower());
        catalogue::createTable(dir.path(), d.FileName);
        TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(d.FileName);
        t.Open();
        EXPECT_EQ(t.FieldCount(), d.Structure.Fields.size());
        for (int i = 0; i < d.Structure.Fields.size(); ++i)
            EXPECT_EQ(t.Field(i).FieldName(), d.Structure.Fields[i].Name);
        for (const QString& ix : t.IndexNames())
            EXPECT_NO_THROW(t.SetIndexName(ix)) << ix.toStdString();
        t.SetIndexName(QString());
        t.Append();
        t.Post();
        EXPECT_EQ(t.RecordCount(), 1);
        t.Close();
    }
}

TEST(Catalogue, NamesAreFoundWithoutRegardToCase)
{
    ASSERT_NE(catalogue::find("firma"), nullptr);
    EXPECT_EQ(catalogue::find("Firma.db"), catalogue::find("FIRMA.DB"));
    EXPECT_EQ(catalogue::find("NoSuchTable.DB"), nullptr);
    EXPECT_ANY_THROW(catalogue::get("NoSuchTable"));
}

TEST(Catalogue, MissingTemplatesAreWrittenOnce)
{
    QTemporaryDir dir;
    const QStringList first = catalogue::writeMissingTemplates(dir.path());
    EXPECT_EQ(first.size(), catalogue::all().size() - 1);
    EXPECT_FALSE(first.contains("fingerprint.DB")) << "the capture program leaves that one";
    EXPECT_TRUE(catalogue::writeMissingTemplates(dir.path()).isEmpty());
}

// What a payroll made from fresh templates starts with: its access levels, its twenty pay items
// (UIF at 1% of the first four earnings, up to the monthly ceiling on item 12) and its day codes.
TEST(Catalogue, NewTemplatesHoldTheLevelsPayItemsAndDayCodesAndAreNeverRewritten)
{
    QTemporaryDir dir;
    catalogue::writeMissingTemplates(dir.path());
    auto open = [&](TTable& t, const char* file) {
        t.SetDatabaseName(dir.path());
        t.SetTableName(QLatin1String(file));
        t.Open();
    };
    TTable levels, items, days;
    open(levels, "TOEGANG.DB");
    EXPECT_EQ(levels.RecordCount(), 5);
    open(days, "BSUre.db");
    EXPECT_EQ(days.RecordCount(), 56);
    open(items, "REKENING.DB");
    EXPECT_EQ(items.RecordCount(), 20);
    struct Item
    {
        int no;
        const char* name;
        int vaste, natura;
        double bel, wvf, plafon;
        const char* kode;
    };
    const Item expected[] = {
        {1, "Basiese Loon", 0, 1, 100, 1, 0, ""},
        {2, "Normale Oortyd", 0, 1, 100, 1, 0, ""},
        {3, "Sondag Oortyd", 0, 1, 100, 1, 0, ""},
        {4, "Bonus", 0, 1, 100, 1, 0, ""},
        {5, "", 0, 1, 0, 0, 0, ""},
        {10, "", 0, 1, 0, 0, 0, ""},
        {11, "Belasting", 2, 0, 0, 0, 0, "4101"},
        {12, "WVF", 2, 0, 0, 1, 17712, ""},
        {13, "", 0, 0, 0, 0, 0, ""},
        {20, "", 0, 0, 0, 0, 0, ""},
    };
    for (const Item& e : expected) {
        SCOPED_TRACE(e.no);
        ASSERT_TRUE(items.FindKey({e.no}));
        EXPECT_EQ(items.FieldByName("Beskrywing").AsString(), e.name);
        EXPECT_EQ(items.FieldByName("Vaste").AsInteger(), e.vaste);
        EXPECT_EQ(items.FieldByName("Natura").AsInteger(), e.natura);
        EXPECT_EQ(items.FieldByName("Bel").AsFloat(), e.bel);
        EXPECT_EQ(items.FieldByName("WVF").AsFloat(), e.wvf);
        EXPECT_EQ(items.FieldByName("Plafon").AsFloat(), e.plafon);
        EXPECT_EQ(items.FieldByName("Kode").AsString(), e.kode);
    }
    items.Close();

    // A template in any spelling stays as it is, whatever it holds.
    QFile::rename(dir.path() + "/REKENING.DB", dir.path() + "/rekening.db");
    {
        QFile f(dir.path() + "/rekening.db");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's file");
    }
    EXPECT_FALSE(catalogue::writeTemplate(dir.path(), "REKENING.DB"));
    QFile f(dir.path() + "/rekening.db");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "someone else's file");
    EXPECT_EQ(QDir(dir.path()).entryList({"rekening.*", ".new-*"}, QDir::Files | QDir::Hidden),
              QStringList{"rekening.db"});
}
