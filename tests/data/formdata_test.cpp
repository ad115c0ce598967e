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

TEST_F(FormdataTest, CalculatedFieldsOfHistoryAndCodes)
{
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
