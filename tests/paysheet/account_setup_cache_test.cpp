/*
 * Checks the global cache of pay item settings and the loading of the leave hours bit set. The
 * first test stores twenty items through a form data object with the paysheet rules installed,
 * fills the cache from that table, reads it back by item number, and then follows a later edit, a
 * wider table, an empty table and a cleared cache. The second writes small setup files and
 * compares the number loaded from each. Both the cache and the bit set are globals, so each test
 * puts a known value in first and resets it at the end.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_rules.h"

TEST(AccountSetupCache, FilledFromThePayItemsAndRefreshedWhenOneIsStored)
{
    QTemporaryDir dir;
    catalogue::createTable(dir.path(), "REKENING.DB");
    TFormdata fd;
    paysheet::installRules(fd);
    fd.setDatabaseName(dir.path());
    fd.Table1.Open();
    for (int no = 20; no >= 1; --no) { // stored out of order: the key order counts
        fd.Table1.Append();
        fd.Table1.FieldByName("No").SetAsInteger(no);
        fd.Table1.FieldByName("Natura").SetAsInteger(no % 3); // 1, 2, 0, 1, ...
        fd.Table1.FieldByName("Vaste").SetAsInteger(no == 5 ? 9 : 1);
        fd.Table1.FieldByName("Beskrywing").SetAsString(QStringLiteral("Item %1").arg(no));
        fd.Table1.FieldByName("Eenh").SetAsString("Uur");
        fd.Table1.FieldByName("Kode").SetAsString(no == 11 ? "4101" : "3601");
        fd.Table1.FieldByName("Bel").SetAsFloat(no == 11 ? 0 : 100);
        fd.Table1.FieldByName("WVF").SetAsFloat(50);
        fd.Table1.Post();
    }
    // Storing the items has already refreshed their cash flags, item 4 with Natura 1 among them,
    // so the 0 expected for item 4 below depends on this clearing.
    AccountSetupCache.Clear();
    AccountSetupCache.SetCashFlag(1, 1); // before the filling: one stored item only
    EXPECT_EQ(AccountSetupCache.CashFlag(1), 1);
    EXPECT_EQ(AccountSetupCache.CashFlag(4), 0);

    AccountSetupCache.Fill(fd.Table1);
    for (int no = 1; no <= 20; ++no)
        EXPECT_EQ(AccountSetupCache.CashFlag(no), no % 3 == 1 ? 1 : 0) << "Natura " << no % 3;
    const TAccountSetup& five = AccountSetupCache.item(5);
    EXPECT_EQ(five.ResetRule, 9) << "a rule outside 0 to 6 is kept";
    EXPECT_EQ(five.Description, "Item 5");
    EXPECT_EQ(five.Unit, "Uur");
    EXPECT_EQ(five.TaxCode, "3601");
    EXPECT_EQ(five.TaxablePercentage, 100);
    EXPECT_EQ(five.UifPercentage, 50);
    EXPECT_EQ(AccountSetupCache.item(11).TaxCode, "4101");
    EXPECT_EQ(AccountSetupCache.CashFlag(21), 0);

    // Saving an item refreshes its cash flag alone.
    ASSERT_TRUE(fd.Table1.Locate("No", {3}));
    fd.Table1.Edit();
    // Item 3 was stored with Natura 3 % 3 = 0 and had flag 0, so a flag of 1 after the Post can
    // only come from this edit.
    fd.Table1.FieldByName("Natura").SetAsInteger(1);
    fd.Table1.FieldByName("Beskrywing").SetAsString("Changed");
    fd.Table1.Post();
    EXPECT_EQ(AccountSetupCache.CashFlag(3), 1);
    EXPECT_EQ(AccountSetupCache.item(3).Description, "Item 3");

    // A description of 25 characters is held as its first 20.
    fd.Table1.Close();
    {
        TTable wide;
        wide.SetDatabaseName(dir.path());
        wide.SetTableName("WIDE.DB");
        wide.FieldDefs = catalogue::get("REKENING.DB").Structure.Fields;
        // The field is widened to 40 so that the 25 letters fit in the table and the cut to 20 has
        // to come from the cache.
        wide.FieldDefs[1].Size = 40;
        wide.CreateTable();
        wide.Open();
        wide.Append();
        wide.FieldByName("No").SetAsInteger(1);
        wide.FieldByName("Beskrywing").SetAsString("abcdefghijklmnopqrstuvwxy");
        wide.Post();
        AccountSetupCache.Fill(wide);
        EXPECT_EQ(AccountSetupCache.item(1).Description, "abcdefghijklmnopqrst");
        EXPECT_EQ(AccountSetupCache.item(20).Description, "abcdefghijklmnopqrst") << "a short table repeats its last row";
        wide.Close();
        wide.EmptyTable();
        wide.Open();
        AccountSetupCache.Fill(wide);
        EXPECT_EQ(AccountSetupCache.item(1).Description, "") << "no rows: every item empty";
    }

    // A payroll closed: the next one starts from nothing.
    AccountSetupCache.Clear();
    EXPECT_EQ(AccountSetupCache.CashFlag(1), 0);
    EXPECT_EQ(AccountSetupCache.item(1).Description, "");
}

TEST(AccountSetupCache, LeaveHoursSourcesFromThePieceWorkSetup)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* keys; // the [PieceWork] section; nullptr: no file
        unsigned set;
    };
    // Key 1 switches the whole set on, and keys 2 to 5 then give the bits 1, 2, 4 and 8. With 2, 4
    // and 5 on, the result is 1 + 4 + 8 = 13. A missing key 2 counts as on, since 1=1 alone gives
    // 1, while missing keys 3 to 5 count as off.
    const Case cases[] = {
        {nullptr, 0},
        {"1=0\r\n3=1\r\n", 0},
        {"1=1\r\n", 1},
        {"1=1\r\n2=0\r\n3=0\r\n4=0\r\n5=0\r\n", 0},
        {"1=1\r\n2=1\r\n3=0\r\n4=1\r\n5=1\r\n", 13},
        {"1=1\r\n2=0\r\n5=1\r\n", 8},
        {"1=1\r\n2=1\r\n3=1\r\n4=1\r\n5=1\r\n", 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys ? c.keys : "no file");
        const QString path = QDir(dir.path()).filePath("PieceWorkSetup.ini");
        QFile::remove(path);
        if (c.keys) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("[PieceWork]\r\n") + c.keys);
        }
        // 99 is none of the expected results, so a load that left the old value in place would
        // fail even in the cases that expect 0.
        LeaveHoursSources = 99;
        LoadLeaveHoursSources(dir.path());
        EXPECT_EQ(LeaveHoursSources, c.set);
    }
    LeaveHoursSources = 0;
}
