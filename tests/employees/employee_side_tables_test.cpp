#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "employees/employee_rules.h"
#include "test_dialogs.h"

namespace {

QStringList fieldNames(const TableDeclaration& d)
{
    QStringList out;
    for (const TFieldDef& f : d.Structure.Fields)
        out << f.Name;
    return out;
}

class EmployeeSideTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* t : {"AANSTEL.DB", "AANSTEL1.DB", "Ontslag.db", "PligVer.DB", "POSNAAM.DB", "PosDet.DB"})
            catalogue::createTable(dir.path(), QLatin1String(t));
        employees::installRules(fd);
        fd.setDatabaseName(dir.path());
        fd.Table12.Open();
        for (int n : {1, 2, 3, 4}) {
            fd.Table12.Append();
            fd.Table12.FieldByName("Nommer").SetAsInteger(n);
            fd.Table12.Post();
        }
    }
    void TearDown() override { fd.closeAll(); }

    void add(TTable& t, const QList<std::pair<QString, QVariant>>& values)
    {
        t.Append();
        for (const auto& [name, v] : values)
            t.FieldByName(name).SetAsVariant(v);
        t.Post();
    }

    QTemporaryDir dir;
    TestDialogs dialogs;
    TFormdata fd;
};

} // namespace

TEST(EmployeeStructures, EachVersionKeepsTheOlderFieldsInPlaceAndAddsItsOwnAtTheEnd)
{
    const TableDeclaration& current = catalogue::get("AANSTEL.DB");
    const TableDeclaration& v2014 = catalogue::get("AANSTEL173.DB");
    const TableDeclaration& v2013 = catalogue::get("AANSTEL160.DB");
    EXPECT_EQ(v2013.Location, TableDeclaration::Place::OldStructure);
    EXPECT_EQ(v2014.Location, TableDeclaration::Place::OldStructure);
    const QStringList now = fieldNames(current), before = fieldNames(v2014), first = fieldNames(v2013);
    ASSERT_EQ(now.size(), 183);
    ASSERT_EQ(before.size(), 173);
    ASSERT_EQ(first.size(), 160);
    EXPECT_EQ(now.mid(0, 173), before);
    EXPECT_EQ(before.mid(0, 160), first);
    EXPECT_EQ(before.mid(160), QStringList({"ETI", "SIC", "SEZ", "PostalisStreet", "PostalisBox", "PostalisBag",
                                            "Postal3251", "Postal3280", "POBranch", "PostalisCO", "PostalBoxNo",
                                            "PostalUnitNo", "PostalComplex"}));
    EXPECT_EQ(now.mid(173), QStringList({"Postal3218", "AltID", "AltIDNo", "CountryCode", "CCodeRes", "CareOfPerson",
                                         "BoxOrBag", "CCodePostal", "CCodeStreet", "PoskodeRes"}));
    EXPECT_EQ(now.first(), "Nommer");
    EXPECT_EQ(now.value(1), "Van & voorletters");
    // The residential address grew in 2014; everything else kept its width.
    const int res = first.indexOf("ResUnitnr");
    QList<int> widths2013, widthsNow;
    for (int i = res; i < res + 6; ++i) {
        widths2013 << v2013.Structure.Fields[i].Size;
        widthsNow << current.Structure.Fields[i].Size;
    }
    EXPECT_EQ(widths2013, QList<int>({5, 25, 5, 25, 34, 23}));
    EXPECT_EQ(widthsNow, QList<int>({10, 30, 10, 30, 35, 25}));
}

TEST_F(EmployeeSideTables, EachTableShowsTheRowsOfItsCurrentMaster)
{
    fd.Table10.Open();
    add(fd.Table10, {{"Posbenaming", "Drywer"}});
    add(fd.Table10, {{"Posbenaming", "Klerk"}});
    struct Linked {
        TTable& detail;
        const char* keyField;
        TTable& master;
        const char* masterField;
        QVariant masterValue;
        QVariant otherValue;
    };
    const Linked links[] = {
        {fd.Table17, "Kloknr", fd.Table12, "Nommer", 2, 3},
        {fd.TableOntslag, "Nommer", fd.Table12, "Nommer", 2, 3},
        {fd.Table56, "No", fd.Table12, "Nommer", 2, 3},
        {fd.Table58, "Posnaam", fd.Table10, "Posbenaming", "Klerk", "Drywer"},
    };
    for (const Linked& l : links) {
        SCOPED_TRACE(l.detail.TableName().toStdString());
        const QString master = QLatin1String(l.masterField);
        ASSERT_TRUE(l.master.Locate(master, {l.masterValue}));
        l.detail.Open();
        add(l.detail, {{l.keyField, l.masterValue}});
        add(l.detail, {{l.keyField, l.masterValue}});
        ASSERT_TRUE(l.master.Locate(master, {l.otherValue}));
        EXPECT_TRUE(l.detail.IsEmpty());
        add(l.detail, {{l.keyField, l.otherValue}});
        ASSERT_TRUE(l.master.Locate(master, {l.masterValue}));
        EXPECT_EQ(l.detail.RecordCount(), 2);
    }
}

TEST_F(EmployeeSideTables, TheLastEmploymentPeriodAddedIsTheCurrentOne)
{
    struct Period {
        int nommer;
        QDate from, to;
    };
    // Added in this order; employee 2's second period started before the first one (typed late).
    const Period periods[] = {
        {2, {2015, 3, 1}, {2018, 6, 30}}, {3, {2019, 1, 7}, {}}, {2, {2012, 1, 1}, {2013, 1, 1}},
        {1, {2020, 2, 1}, {2021, 5, 31}},
    };
    TTable all;
    all.SetDatabaseName(dir.path());
    all.SetTableName("Ontslag.db");
    all.Open();
    for (const Period& p : periods) {
        all.Append();
        all.FieldByName("Nommer").SetAsInteger(p.nommer);
        all.FieldByName("Indiensdatum").SetAsDate(p.from);
        if (p.to.isValid())
            all.FieldByName("Ontslagdatum").SetAsDate(p.to);
        all.Post();
    }
    all.Close();
    fd.TableOntslag.Open();
    struct Case {
        int nommer;
        bool found;
        QDate from;
    };
    const Case cases[] = {{4, false, {}}, {3, true, {2019, 1, 7}}, {2, true, {2012, 1, 1}}, {1, true, {2020, 2, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nommer);
        // Through the employee's own periods and through the whole table alike.
        fd.Table12.SetIndexName("SNumeries");
        ASSERT_TRUE(fd.Table12.Locate("Nommer", {c.nommer}));
        EXPECT_EQ(GotoCurrentEmploymentPeriod(fd.TableOntslag, c.nommer), c.found);
        if (c.found) {
            EXPECT_EQ(fd.TableOntslag.FieldByName("Indiensdatum").AsDate(), c.from);
        }
        all.Open();
        all.Last();
        const int before = all.FieldByName("Nr").AsInteger();
        EXPECT_EQ(GotoCurrentEmploymentPeriod(all, c.nommer), c.found);
        if (c.found) {
            EXPECT_EQ(all.FieldByName("Indiensdatum").AsDate(), c.from);
        } else {
            EXPECT_EQ(all.FieldByName("Nr").AsInteger(), before) << "the cursor stays put";
        }
        all.Close();
    }
}
