#include "platform/table/client_dataset.h"
#include "platform/table/errors.h"
#include "platform/table/query.h"
#include "table_fixture.h"

using Strings = QStringList;

// Employees with leave rows and, below each leave row, notes: a chain of three.
class MasterDetailTest : public TableFixture
{
protected:
    void SetUp() override
    {
        createEmployees();
        create("LEAVE.DB",
               {fd("Nr", TFieldType::AutoInc), fd("KlokNr", TFieldType::SmallInt), fd("Dae", TFieldType::Float)},
               {key({"Nr"}), index("Numeries", {"KlokNr"})});
        create("NOTAS.DB", {fd("Verlof", TFieldType::Integer), fd("Teks", TFieldType::String, 20)},
               {index("perVerlof", {"Verlof"})});
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 3, "Drie");
        addEmployee(emp, 7, "Sewe");
        addEmployee(emp, 9, "Nege");
        open(leave, "LEAVE.DB", "Numeries");
        for (auto [k, d] : {std::pair{3, 1.0}, {7, 2.0}, {3, 3.0}, {9, 4.0}}) {
            leave.Append();
            leave.FieldByName("KlokNr").SetAsInteger(k);
            leave.FieldByName("Dae").SetAsFloat(d);
            leave.Post();
        }
        leave.Close();
        open(notes, "NOTAS.DB", "perVerlof");
        for (auto [v, s] : {std::pair{1, "een"}, {3, "drie"}, {3, "nog drie"}, {4, "vier"}}) {
            notes.Append();
            notes.FieldByName("Verlof").SetAsInteger(v);
            notes.FieldByName("Teks").SetAsString(s);
            notes.Post();
        }
        notes.Close();
        empSource.SetDataSet(&emp);
        leaveSource.SetDataSet(&leave);
        leave.SetMasterSource(&empSource);
        leave.SetMasterFields("Nommer");
        notes.SetMasterSource(&leaveSource);
        notes.SetMasterFields("Nr");
        leave.Open();
        notes.Open();
    }
    TTable emp, leave, notes;
    TDataSource empSource, leaveSource;
};

TEST_F(MasterDetailTest, DetailsFollowTheMasterDownTheChain)
{
    emp.First();
    EXPECT_EQ(column(leave, "Dae"), (Strings{"1", "3"}));
    leave.First();
    EXPECT_EQ(column(notes, "Teks"), (Strings{"een"})) << "walking the detail moves its own detail";
    leave.Last();
    EXPECT_EQ(column(notes, "Teks"), (Strings{"drie", "nog drie"}));
    emp.Next();
    EXPECT_EQ(column(leave, "Dae"), (Strings{"2"}));
    EXPECT_TRUE(notes.IsEmpty());
    emp.FindKey({9});
    EXPECT_EQ(column(notes, "Teks"), (Strings{"vier"}));
}

TEST_F(MasterDetailTest, AppendingToADetailFillsTheLinkBeforeOnNewRecord)
{
    emp.FindKey({7});
    int seenInNewRecord = -1;
    leave.OnNewRecord = [&](TDataSet& ds) { seenInNewRecord = ds.FieldByName("KlokNr").AsInteger(); };
    leave.Append();
    leave.FieldByName("Dae").SetAsFloat(5);
    leave.Post();
    EXPECT_EQ(seenInNewRecord, 7);
    EXPECT_EQ(column(leave, "Dae"), (Strings{"2", "5"}));
}

TEST_F(MasterDetailTest, ChangingTheLinkFieldMovesTheRowOut)
{
    emp.First(); // 3 has two leave rows
    while (!leave.IsEmpty()) {
        leave.Edit();
        leave.FieldByName("KlokNr").SetAsInteger(30);
        leave.Post();
    }
    emp.Next();
    emp.First();
    EXPECT_TRUE(leave.IsEmpty());
    leave.SetMasterSource(nullptr); // unlinked at run time: every row again
    EXPECT_EQ(leave.RecordCount(), 4);
}

TEST_F(MasterDetailTest, DisabledMasterControlsDeferTheDetailUntilEnabled)
{
    emp.First();
    emp.DisableControls();
    emp.Next();
    EXPECT_EQ(column(leave, "Dae"), (Strings{"1", "3"})) << "still the rows of the first employee";
    emp.EnableControls();
    EXPECT_EQ(column(leave, "Dae"), (Strings{"2"}));
}

TEST_F(MasterDetailTest, LinksChangeAtRunTime)
{
    // Re-point the detail at another master field and index.
    TClientDataSet picks;
    picks.FieldDefs = {fd("Wie", TFieldType::SmallInt)};
    picks.CreateDataSet();
    picks.Append();
    picks.FieldByName("Wie").SetAsInteger(9);
    picks.Post();
    TDataSource pickSource(&picks);
    leave.SetMasterFields("");
    leave.SetMasterSource(&pickSource);
    EXPECT_EQ(leave.RecordCount(), 4) << "no master fields, no restriction";
    leave.SetMasterFields("Wie");
    EXPECT_EQ(column(leave, "Dae"), (Strings{"4"}));
    // A master field list longer than the detail's order is refused.
    EXPECT_THROW(leave.SetMasterFields("Wie;Wie"), EDatabaseError);
}

TEST_F(MasterDetailTest, AQueryCanBeTheMaster)
{
    TQuery q;
    q.SetDatabaseName(folder());
    q.SQL = {"SELECT Nommer FROM {aanstel} WHERE Nommer >= :lo ORDER BY Nommer"};
    q.SetParam("lo", 7);
    q.Open();
    TDataSource qs(&q);
    leave.SetMasterSource(&qs);
    leave.SetMasterFields("Nommer");
    EXPECT_EQ(column(leave, "Dae"), (Strings{"2"}));
    q.Next();
    EXPECT_EQ(column(leave, "Dae"), (Strings{"4"}));
}

TEST_F(MasterDetailTest, AClientDatasetCanBeTheDetail)
{
    TClientDataSet start;
    start.FieldDefs = {fd("Nommer", TFieldType::Integer), fd("Datum", TFieldType::Date)};
    TIndexDef ix;
    ix.Name = "byNommer";
    ix.Fields = {"Nommer"};
    start.IndexDefinitions = {ix};
    start.CreateDataSet();
    start.SetIndexFieldNames("Nommer");
    for (int n : {3, 7, 3}) {
        start.Append();
        start.FieldByName("Nommer").SetAsInteger(n);
        start.FieldByName("Datum").SetAsDate(QDate(2026, 1, n));
        start.Post();
    }
    start.SetMasterSource(&empSource);
    start.SetMasterFields("Nommer");
    emp.FindKey({3});
    EXPECT_EQ(start.RecordCount(), 2);
    emp.FindKey({7});
    EXPECT_EQ(start.RecordCount(), 1);
    start.Append();
    EXPECT_EQ(start.FieldByName("Nommer").AsInteger(), 7);
    start.Cancel();
    start.EmptyDataSet();
    start.SetMasterSource(nullptr);
    EXPECT_TRUE(start.IsEmpty());
}

TEST_F(MasterDetailTest, ADetailOutlivesItsMasterSource)
{
    TTable detail;
    detail.SetDatabaseName(folder());
    detail.SetTableName("LEAVE.DB");
    detail.SetIndexName("Numeries");
    {
        TDataSource gone(&emp);
        detail.SetMasterSource(&gone);
        detail.SetMasterFields("Nommer");
        detail.Open();
        emp.First();
        EXPECT_EQ(detail.RecordCount(), 2);
    }
    EXPECT_EQ(detail.MasterSource(), nullptr);
    EXPECT_EQ(detail.RecordCount(), 4);
}
