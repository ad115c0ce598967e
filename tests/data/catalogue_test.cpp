#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/source_codes.h"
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

// The ETI month summary comes with its twelve months, which no command adds.
TEST(Catalogue, TheEtiMonthTemplateHoldsTheTwelveMonths)
{
    QTemporaryDir dir;
    catalogue::writeMissingTemplates(dir.path());
    TTable months;
    months.SetDatabaseName(dir.path());
    months.SetTableName(QStringLiteral("ETImaand.db"));
    months.Open();
    QStringList rows;
    for (months.First(); !months.Eof(); months.Next())
        rows << months.FieldByName("Nommer").AsString() + " " + months.FieldByName("Maand").AsString();
    EXPECT_EQ(rows, QStringList({"1 January", "2 February", "3 March", "4 April", "5 May", "6 June", "7 July",
                                 "8 August", "9 September", "10 October", "11 November", "12 December"}));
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
        {1, "Basiese Loon", 1, 1, 100, 1, 0, "3601"}, // kept from period to period
        {2, "Normale Oortyd", 0, 1, 100, 1, 0, "3607"},
        {3, "Sondag Oortyd", 0, 1, 100, 1, 0, "3607"},
        {4, "Bonus", 0, 1, 100, 1, 0, "3605"},
        {5, "", 0, 1, 0, 0, 0, ""},
        {10, "", 0, 1, 0, 0, 0, ""},
        // Every item is paid in money, so the tax, UIF and other deductions lower the net pay.
        {11, "Belasting", 2, 1, 0, 0, 0, "4101"},
        {12, "WVF", 2, 1, 0, 1, 17712, "4141"},
        {13, "", 0, 1, 0, 0, 0, ""},
        {20, "", 0, 1, 0, 0, 0, ""},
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
        if (*e.kode) {
            EXPECT_FALSE(items.FieldByName("KodeBeskrywing").AsString().isEmpty());
        }
    }
    items.Close();

    // The source codes of the certificates, each with its description and group.
    TTable kodes;
    open(kodes, "KODES.DB");
    QStringList some;
    for (kodes.First(); !kodes.Eof(); kodes.Next()) {
        EXPECT_FALSE(kodes.FieldByName("Beskrywing").AsString().isEmpty());
        EXPECT_FALSE(kodes.FieldByName("GrpBeskrywing").AsString().isEmpty());
        const QString kode = kodes.FieldByName("Kode").AsString();
        if (QStringList{"3601", "3605", "3607", "4005", "4101", "4102", "4116", "4141", "4142"}.contains(kode))
            some << QStringLiteral("%1 %2 %3").arg(kodes.FieldByName("Grp").AsInteger()).arg(kode,
                                                   kodes.FieldByName("Beskrywing").AsString());
    }
    some.sort();
    EXPECT_EQ(some, QStringList({"1 3601 Income (PAYE)", "1 3605 Annual payment (PAYE)", "1 3607 Overtime (PAYE)",
                                 "6 4005 Medical scheme contributions", "7 4101 SITE", "7 4102 PAYE",
                                 "7 4141 Employee & Employer UIF Contribution", "7 4142 Employer SDL Contribution",
                                 "8 4116 Medical scheme fees tax credit"}));
    kodes.Close();
    // An empty list of an earlier start is filled; one with rows is left alone.
    kodes.Open();
    kodes.EmptyTable();
    kodes.Close();
    EXPECT_TRUE(catalogue::fillEmptySourceCodes(dir.path()));
    EXPECT_FALSE(catalogue::fillEmptySourceCodes(dir.path()));
    kodes.Open();
    EXPECT_EQ(kodes.RecordCount(), sourceCodes().size());
    kodes.Close();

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
