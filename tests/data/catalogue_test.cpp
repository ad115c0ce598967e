#include <QDir>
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
