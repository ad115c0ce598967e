#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/formdata.h"
#include "data/globals.h"
#include "platform/table/errors.h"
#include "platform/ui/dialogs.h"
#include "table_templates.h"

namespace {

// Records messages; answers no question.
class RecordingDialogs : public Dialogs
{
public:
    QStringList shown;
    Answer message(Kind, const QString& text, Buttons, const QString&) override
    {
        shown << text;
        return Answer::Ok;
    }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool passwordQuery(const QString&, const QString&, QString&) override { return false; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    bool printSetup(const QString&) override { return false; }
    void processMessages() override {}
};

class FormdataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDialogs(&shown);
        payroll = dir.path();
        test_templates::copyInto(payroll);
        fd.setDatabaseName(payroll);
    }
    void TearDown() override { setDialogs(nullptr); }
    QTemporaryDir dir;
    QString payroll;
    RecordingDialogs shown;
    TFormdata fd;
};

} // namespace

TEST_F(FormdataTest, EveryComponentOpensOnAPayrollMadeFromTheTemplates)
{
    EXPECT_EQ(fd.tables().size(), 103u);
    catalogue::createTable(payroll, "fingerprint.DB"); // as the capture program leaves it
    for (TTable* t : fd.tables()) {
        SCOPED_TRACE(t->Name.toStdString());
        EXPECT_NO_THROW(t->Open()) << t->TableName().toStdString();
        EXPECT_TRUE(t->Active());
    }
    for (TQuery* q : fd.queries()) {
        SCOPED_TRACE(q->Name.toStdString());
        EXPECT_NO_THROW(q->Open());
    }
    fd.closeAll();
    for (TTable* t : fd.tables())
        EXPECT_FALSE(t->Active());
}

TEST_F(FormdataTest, TheSessionTakesItsNetworkDirectoryFromBDESession)
{
    ProgramFolder = payroll;
    {
        QFile f(QDir(payroll).filePath("BDESession.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QDir(payroll).filePath("share").toUtf8() + "\r\nignored\r\n");
    }
    fd.FormCreate();
    EXPECT_EQ(fd.Session1.NetFileDir(), QDir(payroll).filePath("share"));
    EXPECT_TRUE(fd.Session1.Active());
}

TEST_F(FormdataTest, JobTitleMembersAndCostRoundHalfToEven)
{
    fd.Table10.Open();
    struct Case
    {
        double ure, bmanure, tarief;
        int lede;
        double koste;
    };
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

TEST_F(FormdataTest, CalculatedFieldsOfActivitiesDutiesHistoryAndCodes)
{
    fd.Table11.Open();
    fd.Table11.Append();
    fd.Table11.FieldByName("Hoev").SetAsFloat(3);
    fd.Table11.FieldByName("Tydsduur").SetAsFloat(1.5);
    EXPECT_DOUBLE_EQ(fd.Table11.FieldByName("Manuur").AsFloat(), 4.5);
    fd.Table35.Open();
    fd.Table35.Append();
    fd.Table35.FieldByName("Freq").SetAsFloat(4);
    fd.Table35.FieldByName("Minute").SetAsFloat(90);
    EXPECT_DOUBLE_EQ(fd.Table35.FieldByName("Subtot").AsFloat(), 360);

    fd.Table25.Open(); // the history without index or master, to write rows for Table3
    fd.Table25.Append();
    fd.Table25.FieldByName("UreGewerk").SetAsFloat(0);
    fd.Table25.Post();
    fd.Table25.Close();
    fd.Table6.Close();
    fd.Table3.SetMasterSource(nullptr);
    fd.Table3.Open();
    EXPECT_TRUE(fd.Table3.FieldByName("FinalTariff").IsNull()) << "no hours: empty, not zero";

    struct Code
    {
        const char* kode;
        const char* buite;
    };
    fd.Table43.Open();
    for (const Code& c : {Code{"3601", "3651"}, Code{"abc", ""}, Code{"", ""}}) {
        fd.Table43.Append();
        fd.Table43.FieldByName("Kode").SetAsString(c.kode);
        EXPECT_EQ(fd.Table43.FieldByName("BuiteKode").AsString(), c.buite) << c.kode;
        fd.Table43.Cancel();
    }
}

TEST_F(FormdataTest, ContractTypesGetTheirThreeLanguagesOnceAndTwoAreLocked)
{
    fd.Table30.Open();
    fd.Table54.Open();
    fd.Table30.Append();
    fd.Table30.FieldByName("SoortDK").SetAsString("Permanent");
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
        shown.shown.clear();
        EXPECT_THROW(fd.Table54.Edit(), EAbort);
        EXPECT_EQ(shown.shown, QStringList{c.message});
        EXPECT_EQ(fd.Table54.State(), TDataSetState::Browse);
    }
    ASSERT_TRUE(fd.Table54.Locate("Taal", {"Tswana"}));
    fd.Table54.Edit();
    EXPECT_EQ(fd.Table54.State(), TDataSetState::Edit);
    fd.Table54.Cancel();
}

TEST_F(FormdataTest, CompanyRecordAndSmallRules)
{
    fd.Tablemagt.Open();
    fd.Tablemagt.Append();
    fd.Tablemagt.Post();
    EXPECT_EQ(fd.Tablemagt.FieldByName("BelastingTabelle").AsString(), "R.S.A.");
    fd.TableBSUre.Open();
    fd.TableBSUre.Append();
    EXPECT_FALSE(fd.TableBSUre.FieldByName("Holiday").IsNull());
    EXPECT_FALSE(fd.TableBSUre.FieldByName("Holiday").AsBoolean());
    fd.TableBSUre.Cancel();
}

TEST_F(FormdataTest, PaymentHistoryOfTheDetailedReportIsFilteredOnItsPeriods)
{
    fd.Table24.SetMasterSource(nullptr);
    fd.Table24.Open();
    for (int p : {1, 2, 3, 4}) {
        fd.Table24.Append();
        fd.Table24.FieldByName("Periode").SetAsInteger(p);
        fd.Table24.Post();
    }
    fd.Table24FirstPeriod = 2;
    fd.Table24LastPeriod = 3;
    fd.Table24.Refresh();
    EXPECT_EQ(fd.Table24.RecordCount(), 2);
}

TEST_F(FormdataTest, PeriodsStartUnpostedNeedANumberAndTotalTheirContributions)
{
    TTable& periods = fd.Table6;
    periods.Open();
    periods.Append();
    EXPECT_EQ(periods.FieldByName("Opdateer").AsString(), "NEE");
    periods.FieldByName("Begindatum").SetAsDate(QDate(2026, 6, 1));
    EXPECT_THROW(periods.Post(), EAbort);
    EXPECT_EQ(periods.State(), TDataSetState::Browse);
    EXPECT_TRUE(periods.IsEmpty());
    EXPECT_TRUE(shown.shown.isEmpty()) << shown.shown.join("; ").toStdString();

    periods.Append();
    periods.FieldByName("Periodenr").SetAsInteger(1);
    periods.FieldByName("PayableUIF").SetAsCurrency(10.5);
    periods.FieldByName("PayableSDL").SetAsCurrency(2.25);
    periods.FieldByName("PAYE").SetAsCurrency(100);
    periods.FieldByName("LeviableUIF").SetAsCurrency(1000); // not a payable: not in the total
    periods.Post();
    periods.Close();
    periods.Open();
    EXPECT_EQ(periods.RecordCount(), 1);
    EXPECT_EQ(periods.FieldByName("Opdateer").AsString(), "NEE");
    EXPECT_DOUBLE_EQ(periods.FieldByName("Total").AsCurrency(), 112.75);
}
