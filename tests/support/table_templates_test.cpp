#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "table_templates.h"
#include "test_files.h"

namespace {

// Every file of `folder` with its bytes, for comparing two folders whole.
QList<std::pair<QString, QByteArray>> contents(const QString& folder)
{
    QList<std::pair<QString, QByteArray>> out;
    for (const QString& file : dirEntries(folder))
        out.append({file, fileBytes(QDir(folder).filePath(file))});
    return out;
}

TEST(TableTemplates, TheTestsUseTheBuildsSet)
{
    EXPECT_EQ(test_templates::folder(), test_templates::buildFolder());
}

TEST(TableTemplates, ACopiedSetIsByteForByteWhatWritingTheTemplatesGives)
{
    QTemporaryDir written, copied;
    const QStringList names = catalogue::writeMissingTemplates(written.path());
    EXPECT_EQ(test_templates::copyInto(copied.path()), dirEntries(written.path()));
    EXPECT_EQ(dirEntries(copied.path()).size(), names.size());
    EXPECT_TRUE(contents(copied.path()) == contents(written.path()));
}

TEST(TableTemplates, ATemplateAlreadyThereInAnySpellingIsKeptAsTheWriterKeepsIt)
{
    QTemporaryDir written, copied;
    for (const QString& folder : {written.path(), copied.path()})
        putBytes(QDir(folder).filePath("firma.db"), "ours");
    catalogue::writeMissingTemplates(written.path());
    const QStringList copiedNow = test_templates::copyInto(copied.path());
    EXPECT_FALSE(copiedNow.contains("FIRMA.DB"));
    EXPECT_EQ(fileBytes(QDir(copied.path()).filePath("firma.db")), "ours");
    EXPECT_TRUE(contents(copied.path()) == contents(written.path()));
}

TEST(TableTemplates, ASetIsUsedOnlyWhenWrittenFromTheseDeclarations)
{
    QTemporaryDir dir;
    const QString set = dir.filePath("set");
    EXPECT_EQ(test_templates::usableSet(set), QString()) << "no set";
    ASSERT_TRUE(test_templates::writeSet(set));
    EXPECT_EQ(test_templates::usableSet(set), set);
    EXPECT_FALSE(QDir(set + ".new").exists());
    putBytes(QDir(set).filePath(".key"), "another key");
    EXPECT_EQ(test_templates::usableSet(set), QString()) << "a stale set";
    QFile::remove(QDir(set).filePath(".key"));
    EXPECT_EQ(test_templates::usableSet(set), QString()) << "a set without its key";
    // Written again, it replaces the old one whole.
    putBytes(QDir(set).filePath("LEFTOVER.DB"), "old");
    ASSERT_TRUE(test_templates::writeSet(set));
    EXPECT_EQ(test_templates::usableSet(set), set);
    EXPECT_FALSE(QFile::exists(QDir(set).filePath("LEFTOVER.DB")));
}

TEST(TableTemplates, TheKeyChangesWithEveryPartOfADeclaration)
{
    const QList<TableDeclaration> all = catalogue::all();
    const QString key = test_templates::declarationsKey(all);
    EXPECT_EQ(test_templates::declarationsKey(all), key);
    const QList<std::pair<const char*, std::function<void(TableDeclaration&)>>> changes = {
        {"file name", [](TableDeclaration& d) { d.FileName += "X"; }},
        {"place", [](TableDeclaration& d) { d.Location = TableDeclaration::Place::OldStructure; }},
        {"field name", [](TableDeclaration& d) { d.Structure.Fields[0].Name += "X"; }},
        {"field type", [](TableDeclaration& d) { d.Structure.Fields[0].DataType = TFieldType::Memo; }},
        {"field size", [](TableDeclaration& d) { d.Structure.Fields[0].Size += 1; }},
        {"required", [](TableDeclaration& d) { d.Structure.Fields[0].Required = !d.Structure.Fields[0].Required; }},
        {"a new field", [](TableDeclaration& d) { d.Structure.Fields << TFieldDef{"New", TFieldType::Integer, 0, false}; }},
        {"index fields", [](TableDeclaration& d) { d.Structure.Indexes[0].Fields << "New"; }},
        {"index case", [](TableDeclaration& d) {
             d.Structure.Indexes[0].CaseInsensitive = !d.Structure.Indexes[0].CaseInsensitive;
         }},
        {"index order", [](TableDeclaration& d) { d.Structure.Indexes[0].Descending = !d.Structure.Indexes[0].Descending; }},
        {"index lead", [](TableDeclaration& d) { d.Structure.Indexes[0].LeadValue += "X"; }},
        {"a new index", [](TableDeclaration& d) {
             TIndexDef i;
             i.Name = "nuut";
             i.Fields = {"New"};
             d.Structure.Indexes << i;
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        QList<TableDeclaration> changed = all;
        TableDeclaration& d = changed[0];
        ASSERT_FALSE(d.Structure.Fields.isEmpty());
        ASSERT_FALSE(d.Structure.Indexes.isEmpty());
        change(d);
        EXPECT_NE(test_templates::declarationsKey(changed), key);
    }
    QList<TableDeclaration> fewer = all;
    fewer.removeLast();
    EXPECT_NE(test_templates::declarationsKey(fewer), key) << "a table less";
}

} // namespace
