#include "platform/table/session.h"
#include "table_fixture.h"

using Strings = QStringList;

// Steps that each edit and post a row, the row written once (TPostOnce).
class PostOnceTest : public TableFixture
{
protected:
    void SetUp() override
    {
        createEmployees();
        open(emp, "AANSTEL.DB");
        addEmployee(emp, 3, "Drie");
        addEmployee(emp, 7, "Sewe");
        emp.Close();
        emp.AddCalculatedField("Dubbel", TFieldType::Currency);
        emp.OnCalcFields = [this](TDataSet& ds) {
            ++calcs;
            ds.FieldByName("Dubbel").SetAsCurrency(ds.FieldByName("Tarief").AsFloat() * 2);
        };
        emp.BeforeEdit = [this](TDataSet&) { ++edits; };
        emp.BeforePost = [this](TDataSet&) { ++posts; };
        open(emp, "AANSTEL.DB");
    }
    // The rate as the file holds it, read by a dataset of its own.
    QString stored(int nommer)
    {
        TTable other;
        open(other, "AANSTEL.DB");
        return other.FindKey({nommer}) ? other.FieldByName("Tarief").AsString() : QStringLiteral("gone");
    }
    void step(double rate)
    {
        emp.Edit();
        emp.FieldByName("Tarief").SetAsCurrency(rate);
        emp.Post();
    }
    TTable emp;
    int calcs = 0, edits = 0, posts = 0;
};

TEST_F(PostOnceTest, StepsPostingOneRowWriteItOnceWithTheFiguresOfEachStep)
{
    ASSERT_TRUE(emp.FindKey({3}));
    {
        TPostOnce once(emp);
        step(10);
        EXPECT_TRUE(emp.Editing());
        EXPECT_EQ(emp.FieldByName("Dubbel").AsString(), "20") << "the held post works the figures out";
        {
            const TCalcFieldsAtPost figures(emp);
            step(12.5);
        }
        EXPECT_EQ(emp.FieldByName("Dubbel").AsString(), "25");
        EXPECT_EQ(stored(3), "") << "nothing written before post()";
        once.post();
        EXPECT_FALSE(emp.Editing());
    }
    EXPECT_EQ(stored(3), "12.5");
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(posts, 1);
    // Without a scope every post writes again.
    step(14);
    EXPECT_EQ(stored(3), "14");
    EXPECT_EQ(posts, 2);
}

TEST_F(PostOnceTest, AMoveOfTheCursorOrOfTheMasterWritesTheHeldRow)
{
    ASSERT_TRUE(emp.FindKey({3}));
    {
        TPostOnce once(emp);
        step(10);
        emp.Next();
        EXPECT_EQ(emp.FieldByName("Nommer").AsInteger(), 7);
        EXPECT_FALSE(emp.Editing());
    }
    EXPECT_EQ(stored(3), "10");

    // A detail held in edit is written when its master moves on.
    create("LEAVE.DB", {fd("Nr", TFieldType::AutoInc), fd("KlokNr", TFieldType::SmallInt), fd("Dae", TFieldType::Float)},
           {key({"Nr"}), index("Numeries", {"KlokNr"})});
    TTable leave;
    open(leave, "LEAVE.DB", "Numeries");
    for (int k : {3, 7}) {
        leave.Append();
        leave.FieldByName("KlokNr").SetAsInteger(k);
        leave.Post();
    }
    TDataSource source(&emp);
    leave.SetMasterSource(&source);
    leave.SetMasterFields("Nommer");
    emp.First();
    {
        TPostOnce once(leave);
        leave.Edit();
        leave.FieldByName("Dae").SetAsFloat(2.5);
        leave.Post();
        emp.Next();
    }
    leave.SetMasterSource(nullptr);
    EXPECT_EQ(column(leave, "Dae"), (Strings{"2.5", ""}));
}

TEST_F(PostOnceTest, AHeldRowIsCancelledWholeAndARolledBackPostLeavesNothing)
{
    ASSERT_TRUE(emp.FindKey({7}));
    {
        TPostOnce once(emp);
        step(10);
        step(11);
        emp.Cancel();
    }
    EXPECT_EQ(emp.FieldByName("Tarief").AsString(), "");
    EXPECT_EQ(stored(7), "");

    TSession session("PostOnce");
    TTable inSession;
    inSession.SetDatabaseName(folder());
    inSession.SetTableName("AANSTEL.DB");
    inSession.SetSessionName(session.SessionName());
    inSession.Open();
    ASSERT_TRUE(inSession.FindKey({7}));
    {
        SessionTransaction tx(session);
        TPostOnce once(inSession);
        inSession.Edit();
        inSession.FieldByName("Tarief").SetAsCurrency(30);
        inSession.Post();
        once.post();
        EXPECT_EQ(inSession.FieldByName("Tarief").AsString(), "30");
    }
    inSession.Refresh();
    EXPECT_EQ(inSession.FieldByName("Tarief").AsString(), "");
    EXPECT_EQ(stored(7), "");
}

TEST_F(PostOnceTest, AfterAFailedStepTheRowIsWrittenAsTheLastPostLeftIt)
{
    ASSERT_TRUE(emp.FindKey({3}));
    {
        TPostOnce once(emp);
        step(10);
        emp.Edit();
        emp.FieldByName("Tarief").SetAsCurrency(99); // the step that fails
        once.postHeld();
    }
    EXPECT_FALSE(emp.Editing());
    EXPECT_EQ(emp.FieldByName("Tarief").AsString(), "10");
    EXPECT_EQ(emp.FieldByName("Dubbel").AsString(), "20");
    EXPECT_EQ(stored(3), "10");

    // A failure before any step posted leaves the row as it was.
    ASSERT_TRUE(emp.FindKey({7}));
    {
        TPostOnce once(emp);
        emp.Edit();
        emp.FieldByName("Tarief").SetAsCurrency(99);
        once.postHeld();
    }
    EXPECT_FALSE(emp.Editing());
    EXPECT_EQ(stored(7), "");
    EXPECT_EQ(posts, 1);
}

TEST_F(PostOnceTest, InsertsAreWrittenAtOnce)
{
    TPostOnce once(emp);
    addEmployee(emp, 9, "Nege");
    EXPECT_FALSE(emp.Editing());
    EXPECT_EQ(stored(9), "");
    TTable other;
    open(other, "AANSTEL.DB");
    EXPECT_TRUE(other.FindKey({9}));
}
