#include <stdexcept>

#include <gtest/gtest.h>

#include "paysheet/account_setup_cache.h"
#include "paysheet/pay_item_setup.h"
#include "run_screen_fixture.h"

namespace {

// The twenty items as "Item k" paid in money, tax code "36kk", with the tables the dialog works on
// open; Kodes.db holds two codes.
class PayItemSetup : public RunScreenForm
{
  protected:
    void SetUp() override
    {
        RunScreenForm::SetUp();
        TTable t;
        open(t, "REKENING.DB");
        for (int k = 1; k <= 20; ++k) {
            if (t.FindKey({k})) {
                t.Edit();
            } else {
                t.Append();
                t.FieldByName("No").SetAsInteger(k);
            }
            t.FieldByName("Beskrywing").SetAsString(QStringLiteral("Item %1").arg(k));
            t.FieldByName("Natura").SetAsInteger(1);
            t.FieldByName("Vaste").SetAsInteger(0);
            t.FieldByName("Kode").SetAsString(QStringLiteral("36%1").arg(k, 2, 10, QLatin1Char('0')));
            t.FieldByName("Bel").SetAsFloat(100);
            t.FieldByName("Eenh").SetAsString(QStringLiteral("uur"));
            t.Post();
        }
        TTable codes;
        codes.SetDatabaseName(dir.path());
        codes.SetTableName("Kodes.db");
        codes.Open();
        for (const auto& [code, text] : {std::pair{"3601", "Salaris"}, std::pair{"3605", "Jaarlikse bonus"}}) {
            if (codes.Locate("Kode", {code}))
                continue;
            codes.Append();
            codes.FieldByName("Grp").SetAsInteger(1);
            codes.FieldByName("Kode").SetAsString(code);
            codes.FieldByName("Beskrywing").SetAsString(text);
            codes.Post();
        }
    }
    void openTables()
    {
        formdata.Table1.Open();
        formdata.Tablemagt.Open();
        formdata.Table16.Open();
        formdata.Table43.SetDatabaseName(dir.path());
        formdata.Table43.Open();
        formdata.Table1.First();
        AccountSetupCache.Fill(formdata.Table1);
    }
    void TearDown() override
    {
        AccountSetupCache.Clear();
        RunScreenForm::TearDown();
    }
    QString itemText(int item, const QString& field) const
    {
        TTable t;
        open(t, "REKENING.DB");
        EXPECT_TRUE(t.FindKey({item}));
        return t.FieldByName(field).AsString();
    }
    // Counts the posts of the item table on top of its rule.
    int countItemPosts()
    {
        auto rule = formdata.Table1.AfterPost;
        formdata.Table1.AfterPost = [this, rule](TDataSet& ds) {
            ++itemPosts;
            if (rule)
                rule(ds);
        };
        return 0;
    }
    int itemPosts = 0;
};

struct CopiedItem
{
    int item;
    QString description, resetRule, code, indicator; // the row's fields; indicator empty for a deduction
};

TEST_F(PayItemSetup, StoringCopiesTheOneItemIntoRowsWithoutTheirOwnSetup)
{
    const QList<CopiedItem> cases = {
        {5, "Beskr5", "Vas5", "Kode05", "Ind5"},
        {18, "Abeskr8", "A_Vas8", "Kode18", ""},
        {11, "ABeskr1", "A_Vas1", "Kode11", ""},
    };
    for (const CopiedItem& c : cases) {
        SCOPED_TRACE(c.item);
        formdata.closeAll();
        TTable rows;
        open(rows, "BSTAAT.DB");
        while (!rows.IsEmpty())
            rows.Delete();
        rows.Close();
        for (int n : {1, 2, 3}) {
            QVariantMap fields{{"Opstelling", n == 2}, {c.description, "Eie"}, {c.resetRule, 4}, {c.code, "3999"},
                               {"Beskr4", "Ander"}};
            if (!c.indicator.isEmpty())
                fields.insert(c.indicator, "Y");
            addPaysheet(n, QStringLiteral("Werker %1").arg(n), fields);
        }
        openTables();
        ASSERT_TRUE(formdata.Table16.FindKey({3}));
        ASSERT_TRUE(paysheet::openPayItem(formdata, c.item));
        formdata.Table1.Edit();
        formdata.Table1.FieldByName("Beskrywing").SetAsString("Bonus");
        formdata.Table1.FieldByName("Indikator").SetAsString("N");
        paysheet::chooseResetRule(formdata.Table1, 3);
        formdata.Table1.FieldByName("Kode").SetAsString("3605");
        QStringList progress;
        paysheet::PayItemStoreScreen screen;
        screen.showProgress = [&](int maximum) { progress << QStringLiteral("show %1").arg(maximum); };
        screen.stepProgress = [&] { progress << "step"; };
        screen.hideProgress = [&] { progress << "hide"; };
        paysheet::storePayItem(formdata, c.item, screen);

        EXPECT_EQ(paysheetColumn(c.description), QStringList({"1:Bonus", "2:Eie", "3:Bonus"}));
        EXPECT_EQ(paysheetColumn(c.resetRule), QStringList({"1:3", "2:4", "3:3"}));
        EXPECT_EQ(paysheetColumn(c.code), QStringList({"1:3605", "2:3999", "3:3605"}));
        if (!c.indicator.isEmpty()) {
            EXPECT_EQ(paysheetColumn(c.indicator), QStringList({"1:N", "2:Y", "3:N"}));
        }
        EXPECT_EQ(paysheetColumn("Beskr4"), QStringList({"1:Ander", "2:Ander", "3:Ander"}));
        EXPECT_EQ(itemText(c.item, "Beskrywing"), "Bonus");
        EXPECT_EQ(progress, QStringList({"show 3", "step", "step", "step", "hide"}));
        EXPECT_EQ(current(), 3);
        EXPECT_EQ(formdata.Table16.State(), TDataSetState::Browse);
        EXPECT_FALSE(formdata.Table16.ControlsDisabled());
    }
}

TEST_F(PayItemSetup, AResetRuleOutsideTheListSelectsNothingAndIsKept)
{
    addPaysheet(1, "Werker");
    setTable("REKENING.DB", "Vaste", 9, 6);
    openTables();
    EXPECT_EQ(paysheet::resetRuleIndex(9), -1);
    EXPECT_EQ(paysheet::resetRuleIndex(-1), -1);
    EXPECT_EQ(paysheet::resetRuleIndex(6), 6);
    ASSERT_TRUE(paysheet::openPayItem(formdata, 6));
    paysheet::chooseResetRule(formdata.Table1, 7); // no such entry: nothing changes
    paysheet::storePayItem(formdata, 6);
    EXPECT_EQ(itemText(6, "Vaste"), "9");
    EXPECT_EQ(paysheetColumn("Vas6"), QStringList({"1:9"}));
}

TEST_F(PayItemSetup, OpeningTaxAndUifItemsPostsTheirForcedValues)
{
    struct Case
    {
        int item;
        QString code;
        QString storedCode;
        int posts;
    };
    const QList<Case> cases = {{11, "3601", "4101", 2}, {11, "4101", "4101", 1}, {12, "4141", "4141", 1}};
    openTables();
    countItemPosts();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.item).arg(c.code).toStdString());
        ASSERT_TRUE(formdata.Table1.FindKey({c.item}));
        formdata.Table1.Edit();
        formdata.Table1.FieldByName("Kode").SetAsString(c.code);
        formdata.Table1.FieldByName("Bel").SetAsFloat(25);
        formdata.Table1.Post();
        itemPosts = 0;
        ASSERT_TRUE(paysheet::openPayItem(formdata, c.item));
        EXPECT_EQ(itemPosts, c.posts);
        EXPECT_EQ(formdata.Table1.State(), TDataSetState::Browse);
        EXPECT_EQ(itemText(c.item, "Kode"), c.storedCode);
        EXPECT_EQ(itemText(c.item, "Bel"), "0");
    }
    itemPosts = 0;
    ASSERT_TRUE(paysheet::openPayItem(formdata, 5));
    EXPECT_EQ(itemPosts, 0);
    EXPECT_EQ(itemText(5, "Bel"), "100");
}

TEST_F(PayItemSetup, AnEarningPaidInKindLeavesTheMoneyTotal)
{
    addPaysheet(1, "Werker", {{"Hoev1", 10}, {"Tarief1", 20}, {"Hoev3", 2}, {"Tarief3", 50}});
    openTables();
    formdata.Table16.First();
    EXPECT_EQ(formdata.Table16.FieldByName("Kontver").AsFloat(), 300);
    ASSERT_TRUE(paysheet::openPayItem(formdata, 3));
    paysheet::choosePaymentKind(formdata.Table1, 1); // NATURA
    QStringList lines;
    paysheet::PayItemStoreScreen screen;
    screen.showLine = [&](int item, const QString& unit, bool notInMoney) {
        lines << QStringLiteral("%1 %2 %3").arg(item).arg(unit).arg(notInMoney);
    };
    paysheet::storePayItem(formdata, 3, screen);
    EXPECT_EQ(itemText(3, "Natura"), "0");
    EXPECT_EQ(AccountSetupCache.CashFlag(3), 0);
    EXPECT_EQ(AccountSetupCache.CashFlag(1), 1);
    EXPECT_EQ(lines, QStringList({"3 uur 1"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Kontver").AsFloat(), 200);
    EXPECT_EQ(formdata.Table16.FieldByName("TotVerd").AsFloat(), 300);

    paysheet::choosePaymentKind(formdata.Table1, 0); // back to money
    lines.clear();
    paysheet::storePayItem(formdata, 3, screen);
    EXPECT_EQ(itemText(3, "Natura"), "1");
    EXPECT_EQ(lines, QStringList({"3 uur 0"}));
    EXPECT_EQ(formdata.Table16.FieldByName("Kontver").AsFloat(), 300);
}

TEST_F(PayItemSetup, AnEmptyPaysheetStoresOnlyTheItemAndTheCompany)
{
    openTables();
    ASSERT_TRUE(paysheet::openPayItem(formdata, 2));
    formdata.Table1.Edit();
    formdata.Table1.FieldByName("Beskrywing").SetAsString("Oortyd");
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("Oortydtarief1").SetAsFloat(1.5);
    bool shown = false;
    paysheet::PayItemStoreScreen screen;
    screen.showProgress = [&](int) { shown = true; };
    paysheet::storePayItem(formdata, 2, screen);
    EXPECT_EQ(itemText(2, "Beskrywing"), "Oortyd");
    EXPECT_EQ(companyText("Oortydtarief1"), "1.5");
    EXPECT_FALSE(shown);
    EXPECT_TRUE(formdata.Table16.IsEmpty());
}

TEST_F(PayItemSetup, TheCodePanelTakesTheDomesticOrForeignCode)
{
    openTables();
    ASSERT_TRUE(paysheet::openPayItem(formdata, 7));
    ASSERT_TRUE(formdata.Table43.Locate("Kode", {"3605"}));
    for (const auto& [foreign, code] : {std::pair{true, "3655"}, std::pair{false, "3605"}}) {
        paysheet::takeItemCode(formdata.Table1, formdata.Table43, foreign);
        paysheet::storePayItem(formdata, 7);
        EXPECT_EQ(itemText(7, "Kode"), code);
        EXPECT_EQ(itemText(7, "KodeBeskrywing"), "Jaarlikse bonus");
    }
    paysheet::clearItemCode(formdata.Table1);
    paysheet::storePayItem(formdata, 7);
    EXPECT_EQ(itemText(7, "Kode"), "");
    EXPECT_EQ(itemText(7, "KodeBeskrywing"), "");
}

TEST_F(PayItemSetup, CancellingDropsThePendingChanges)
{
    setTable("FIRMA.DB", "Oortydtarief2", 2.0);
    openTables();
    ASSERT_TRUE(paysheet::openPayItem(formdata, 11));
    formdata.Table1.Edit();
    formdata.Table1.FieldByName("Beskrywing").SetAsString("Weg");
    paysheet::choosePaymentKind(formdata.Table1, 2);
    formdata.Tablemagt.Edit();
    formdata.Tablemagt.FieldByName("Oortydtarief2").SetAsFloat(3);
    paysheet::cancelPayItem(formdata);
    EXPECT_EQ(formdata.Table1.State(), TDataSetState::Browse);
    EXPECT_EQ(formdata.Tablemagt.State(), TDataSetState::Browse);
    // Whatever posts next posts nothing of it.
    formdata.Table1.Edit();
    formdata.Table1.Post();
    EXPECT_EQ(itemText(11, "Beskrywing"), "Item 11");
    EXPECT_EQ(itemText(11, "Natura"), "1");
    EXPECT_EQ(itemText(11, "Kode"), "4101"); // posted on opening
    EXPECT_EQ(companyText("Oortydtarief2"), "2");
}

TEST_F(PayItemSetup, ARefusedRowStoresNothingAndEndsBackOnTheEmployee)
{
    for (int n : {1, 2, 3})
        addPaysheet(n, QStringLiteral("Werker %1").arg(n));
    openTables();
    ASSERT_TRUE(formdata.Table16.FindKey({1}));
    auto rule = formdata.Table16.BeforePost;
    formdata.Table16.BeforePost = [rule](TDataSet& ds) {
        if (rule)
            rule(ds);
        if (ds.FieldByName("Nommer").AsInteger() == 2 && ds.FieldByName("Beskr5").AsString() == "Bonus")
            throw std::runtime_error("refused");
    };
    ASSERT_TRUE(paysheet::openPayItem(formdata, 5));
    formdata.Table1.Edit();
    formdata.Table1.FieldByName("Beskrywing").SetAsString("Bonus");
    bool hidden = false;
    paysheet::PayItemStoreScreen screen;
    screen.hideProgress = [&] { hidden = true; };
    const QString before = itemText(5, "Beskrywing");
    EXPECT_THROW(paysheet::storePayItem(formdata, 5, screen), std::runtime_error);
    // Whole or nothing: no row keeps the new description, nor does the item.
    EXPECT_EQ(paysheetColumn("Beskr5"), QStringList({"1:", "2:", "3:"}));
    EXPECT_EQ(itemText(5, "Beskrywing"), before);
    EXPECT_FALSE(formdata.Session1.InTransaction());
    EXPECT_TRUE(hidden);
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(formdata.Table16.State(), TDataSetState::Browse);
    EXPECT_FALSE(formdata.Table16.ControlsDisabled());
}

} // namespace
