/*
 * Checks the rules that employees::installRules attaches to the side tables of TFormdata:
 * calculated fields, rows added after a post, and edits that are refused. The tests set fields or
 * change the state of a table and read back what the rules made of it, with messages caught by the
 * scripted dialogs.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "employees/employee_rules.h"
#include "platform/table/errors.h"
#include "test_dialogs.h"

namespace {

class SideTableRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The table files must exist before formdata is pointed at the folder and a test opens
        // them.
        for (const char* t : {"POSNAAM.DB", "AKTIWIT.DB", "PLIGTE.DB", "DKTipes.db", "DKTAAL.DB"})
            catalogue::createTable(dir.path(), QLatin1String(t));
        employees::installRules(fd);
        fd.setDatabaseName(dir.path());
    }
    void TearDown() override { fd.closeAll(); }
    // Members are destroyed in reverse order, so the folder outlives the tables that use it.
    QTemporaryDir dir;
    TestDialogs shown;
    TFormdata fd;
};

} // namespace

TEST_F(SideTableRules, JobTitleMembersAndCostRoundHalfToEven)
{
    fd.Table10.Open();
    struct Case
    {
        double ure, bmanure, tarief;
        int lede;
        double koste;
    };
    // Members are BManure divided by Ure: 10 / 4 = 2.5 gives 2 and 14 / 4 = 3.5 gives 4. With Ure
    // 0 the result matches a divisor of 0.0000001, so 5 gives 50000000. The cost uses the rounded
    // members: 2 * 4 * 7.5 = 60, where 2.5 members would give 75.
    for (const Case& c : {Case{0, 5, 10, 50000000, 0}, Case{4, 10, 7.5, 2, 60}, Case{4, 14, 1, 4, 16}}) {
        fd.Table10.Append();
        fd.Table10.FieldByName("Ure").SetAsFloat(c.ure);
        fd.Table10.FieldByName("BManure").SetAsFloat(c.bmanure);
        fd.Table10.FieldByName("Uurtarief").SetAsFloat(c.tarief);
        EXPECT_EQ(fd.Table10.FieldByName("BLede").AsInteger(), c.lede) << c.bmanure << "/" << c.ure;
        EXPECT_DOUBLE_EQ(fd.Table10.FieldByName("BKoste").AsFloat(), c.koste);
        fd.Table10.Cancel();
    }
}

TEST_F(SideTableRules, CalculatedFieldsOfActivitiesAndDuties)
{
    fd.Table11.Open();
    // The fields are calculated while the row is still being entered, so no Post is needed: 3 *
    // 1.5 = 4.5, and 4 * 90 = 360 below.
    fd.Table11.Append();
    fd.Table11.FieldByName("Hoev").SetAsFloat(3);
    fd.Table11.FieldByName("Tydsduur").SetAsFloat(1.5);
    EXPECT_DOUBLE_EQ(fd.Table11.FieldByName("Manuur").AsFloat(), 4.5);
    fd.Table35.Open();
    fd.Table35.Append();
    fd.Table35.FieldByName("Freq").SetAsFloat(4);
    fd.Table35.FieldByName("Minute").SetAsFloat(90);
    EXPECT_DOUBLE_EQ(fd.Table35.FieldByName("Subtot").AsFloat(), 360);
}

TEST_F(SideTableRules, ContractTypesGetTheirThreeLanguagesOnceAndTwoAreLocked)
{
    fd.Table30.Open();
    fd.Table54.Open();
    fd.Table30.Append();
    fd.Table30.FieldByName("SoortDK").SetAsString("Permanent");
    // Posting the type is what adds its three language rows to Table54.
    fd.Table30.Post();
    fd.Table30.First();
    QStringList langs;
    fd.Table54.First();
    while (!fd.Table54.Eof()) {
        langs << fd.Table54.FieldByName("Taal").AsString();
        fd.Table54.Next();
    }
    EXPECT_EQ(langs, (QStringList{"Afrikaans", "Engels", "Tswana"}));
    fd.Table30.Edit();
    fd.Table30.Post(); // every type has its languages: nothing is added
    fd.Table30.First();
    EXPECT_EQ(fd.Table54.RecordCount(), 3);

    struct Case
    {
        const char* taal;
        const char* message;
    };
    for (const Case& c : {Case{"Afrikaans", "Die Afrikaanse dienskontrak se taal kan nie verander word nie"},
                          Case{"Engels", "Die Engelse dienskontrak se taal kan nie verander word nie"}}) {
        ASSERT_TRUE(fd.Table54.Locate("Taal", {c.taal}));
        const qsizetype before = shown.texts().size();
        // The message is shown before EAbort ends the edit, and the table must remain in Browse.
        EXPECT_THROW(fd.Table54.Edit(), EAbort);
        EXPECT_EQ(shown.texts().mid(before), QStringList{c.message});
        EXPECT_EQ(fd.Table54.State(), TDataSetState::Browse);
    }
    ASSERT_TRUE(fd.Table54.Locate("Taal", {"Tswana"}));
    fd.Table54.Edit();
    EXPECT_EQ(fd.Table54.State(), TDataSetState::Edit);
    fd.Table54.Cancel();
}
