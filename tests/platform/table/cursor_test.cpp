#include "platform/table/errors.h"
#include "platform/table/session.h"
#include "table_fixture.h"

using Strings = QStringList;

class CursorTest : public TableFixture
{
protected:
    void SetUp() override
    {
        createEmployees();
        open(t, "AANSTEL.DB");
        addEmployee(t, 3, "Drie", "A");
        addEmployee(t, 7, "Sewe", "B");
        addEmployee(t, 9, "Nege", "A", "Onaktief");
        addEmployee(t, 12, "Twaalf", "A");
    }
    TTable t;
};

TEST_F(CursorTest, MovingRefreshingAndFindingPostAPendingEdit)
{
    using Move = std::function<void(TTable&)>;
    const std::pair<const char*, Move> moves[] = {
        {"Next", [](TTable& x) { x.Next(); }},
        {"Prior", [](TTable& x) { x.Prior(); }},
        {"First", [](TTable& x) { x.First(); }},
        {"Last", [](TTable& x) { x.Last(); }},
        {"Refresh", [](TTable& x) { x.Refresh(); }},
        {"FindKey", [](TTable& x) { x.FindKey({12}); }},
    };
    for (const auto& [name, move] : moves) {
        t.First();
        t.Next(); // 7
        t.Edit();
        t.FieldByName("Werkspan").SetAsString(name);
        move(t);
        EXPECT_EQ(t.State(), TDataSetState::Browse) << name;
        TTable check;
        open(check, "AANSTEL.DB");
        ASSERT_TRUE(check.FindKey({7}));
        EXPECT_EQ(check.FieldByName("Werkspan").AsString(), name);
    }
}

TEST_F(CursorTest, CloseAndCancelDiscardAPendingEdit)
{
    t.FindKey({7});
    t.Edit();
    t.FieldByName("Werkspan").SetAsString("Z");
    t.Cancel();
    EXPECT_EQ(t.FieldByName("Werkspan").AsString(), "B");
    t.Edit();
    t.FieldByName("Werkspan").SetAsString("Z");
    t.Close();
    open(t, "AANSTEL.DB");
    t.FindKey({7});
    EXPECT_EQ(t.FieldByName("Werkspan").AsString(), "B");
}

TEST_F(CursorTest, AfterADeleteTheNextRowIsCurrent)
{
    t.FindKey({7});
    t.Delete();
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 9);
    EXPECT_FALSE(t.Eof());
    t.Last();
    t.Delete(); // the last row: the cursor stays at the end
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 9);
    EXPECT_TRUE(t.Eof());
    // Deleting while walking visits every row once.
    t.First();
    QStringList seen;
    while (!t.Eof()) {
        seen << t.FieldByName("Nommer").AsString();
        t.Delete();
    }
    EXPECT_EQ(seen, (Strings{"3", "9"}));
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(CursorTest, ARowThatLeavesTheViewGivesItsPlaceToTheNext)
{
    // Park active employees from 25001 and inactive ones from 30001, work group A, in "Numeries".
    t.SetIndexName("Numeries");
    t.SetFilter("(Werkspan = 'A') and (Nommer <= 24999)");
    t.SetFiltered(true);
    int active = 25000, inactive = 30000;
    QStringList moves;
    while (!t.IsEmpty()) {
        const int old = t.FieldByName("Nommer").AsInteger();
        const int now = t.FieldByName("Aktief").AsString() == "Aktief" ? ++active : ++inactive;
        t.Edit();
        t.FieldByName("Nommer").SetAsInteger(now);
        t.Post(); // leaves the filter
        moves << QStringLiteral("%1->%2").arg(old).arg(now);
    }
    EXPECT_EQ(moves, (Strings{"3->25001", "12->25002", "9->30001"}));
    t.SetFiltered(false);
    t.SetIndexName(QString());
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "25001", "25002", "30001"}));
}

// More rows than one read of the file brings, edited and deleted out of view from the middle of
// the walk: each row that takes the place is the one that follows, with its own fields.
TEST_F(CursorTest, RowsLeavingTheViewOneByOneBringTheNextWithItsFields)
{
    t.EmptyTable();
    for (int n = 1; n <= 700; ++n)
        addEmployee(t, n, QStringLiteral("Werker %1").arg(n), "A");
    t.SetFilter("Werkspan = 'A'");
    t.SetFiltered(true);
    ASSERT_TRUE(t.FindKey({200}));
    QStringList wrong;
    for (int n = 200; n <= 700; ++n) {
        const QString name = t.FieldByName("Van & voorletters").AsString();
        if (t.FieldByName("Nommer").AsInteger() != n || name != QStringLiteral("Werker %1").arg(n))
            wrong << QStringLiteral("%1: %2").arg(n).arg(name);
        if (n % 3 == 0) {
            t.Delete();
        } else {
            t.Edit();
            t.FieldByName("Werkspan").SetAsString("B"); // leaves the filter
            t.Post();
        }
    }
    EXPECT_EQ(wrong, Strings{});
    EXPECT_EQ(t.RecordCount(), 199);
    t.Last();
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 199);
    t.SetFiltered(false);
    EXPECT_EQ(t.RecordCount(), 700 - 167);
}

TEST_F(CursorTest, ARowThatStaysVisibleMovesToItsNewPlace)
{
    t.FindKey({3});
    t.Edit();
    t.FieldByName("Nommer").SetAsInteger(10);
    t.Post();
    EXPECT_EQ(t.FieldByName("Van & voorletters").AsString(), "Drie");
    EXPECT_EQ(t.RecNo(), 3);
    t.Next();
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 12);
}

TEST_F(CursorTest, FindKeyUsesAPrefixOfTheIndexAndStaysPutWhenNothingMatches)
{
    t.SetIndexName("Numeries"); // (Aktief, Nommer)
    ASSERT_TRUE(t.FindKey({"Onaktief"}));
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 9);
    ASSERT_TRUE(t.FindKey({"Aktief", 12}));
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 12);
    EXPECT_FALSE(t.FindKey({"Aktief", 99}));
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 12);
    EXPECT_FALSE(t.FindKey({"Aktief", "abc"})) << "a value its field cannot hold matches nothing";
    EXPECT_EQ(t.RecNo(), 3);
    // Only visible rows are found.
    t.SetFilter("Werkspan = 'A'");
    t.SetFiltered(true);
    EXPECT_FALSE(t.FindKey({"Aktief", 7}));
    EXPECT_THROW(t.FindKey({"Aktief", 7, 1}), EDatabaseError);
}

TEST_F(CursorTest, FilterTextAndFilteredAreSetApart)
{
    t.SetFilter("Werkspan = 'A'");
    EXPECT_EQ(t.RecordCount(), 4) << "setting the text alone filters nothing";
    t.SetFiltered(true);
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "9", "12"}));
    t.SetFilter("(Werkspan = 'A') AND (Aktief = 'Aktief') OR (Nommer = '7')");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"3", "7", "12"}));
    try {
        t.SetFilter("( Nommer >= )");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains("( Nommer >= )")) << e.message().toStdString();
    }
    EXPECT_EQ(t.Filter(), "(Werkspan = 'A') AND (Aktief = 'Aktief') OR (Nommer = '7')");
    EXPECT_EQ(t.RecordCount(), 3) << "a refused expression leaves the filter as it was";
    // A field the table does not have is refused when filtering starts.
    t.SetFiltered(false);
    t.SetFilter("Geslag = 'Manlik'");
    EXPECT_THROW(t.SetFiltered(true), EDatabaseError);
    EXPECT_FALSE(t.Filtered());
    t.SetFilter("Werkspan = 'B'");
    t.SetFiltered(true);
    EXPECT_THROW(t.SetFilter("Geslag = 'Manlik'"), EDatabaseError);
    EXPECT_EQ(t.Filter(), "Werkspan = 'B'");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7"}));
}

TEST_F(CursorTest, OnFilterRecordJoinsTheFilter)
{
    t.OnFilterRecord = [](TDataSet& ds, bool& accept) { accept = ds.FieldByName("Nommer").AsInteger() > 5; };
    EXPECT_EQ(t.RecordCount(), 4) << "the handler counts only while filtered";
    t.SetFiltered(true);
    EXPECT_EQ(column(t, "Nommer"), (Strings{"7", "9", "12"}));
    t.SetFilter("Werkspan = 'A'");
    EXPECT_EQ(column(t, "Nommer"), (Strings{"9", "12"}));
}

TEST_F(CursorTest, EventsFireInOrderAndAbortCancelsSilently)
{
    QStringList log;
    auto rec = [&](const char* name) { return [&log, name](TDataSet&) { log << name; }; };
    t.BeforeInsert = rec("BeforeInsert");
    t.OnNewRecord = [&](TDataSet& ds) {
        log << "OnNewRecord";
        ds.FieldByName("Werkspan").SetAsString("NEW");
    };
    t.AfterInsert = rec("AfterInsert");
    t.BeforeEdit = rec("BeforeEdit");
    t.AfterEdit = rec("AfterEdit");
    t.BeforePost = rec("BeforePost");
    t.AfterPost = rec("AfterPost");
    t.BeforeCancel = rec("BeforeCancel");
    t.AfterCancel = rec("AfterCancel");
    t.BeforeDelete = rec("BeforeDelete");
    t.AfterDelete = rec("AfterDelete");
    t.Append();
    EXPECT_EQ(t.FieldByName("Werkspan").AsString(), "NEW");
    t.FieldByName("Nommer").SetAsInteger(20);
    t.Post();
    t.Edit();
    t.Cancel();
    t.Delete();
    EXPECT_EQ(log, (Strings{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost", "BeforeEdit",
                            "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeDelete", "AfterDelete"}));

    // A rule that aborts before the post stores nothing and leaves the row in edit.
    t.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName("Nommer").IsNull())
            throw EAbort();
    };
    t.Append();
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(t.State(), TDataSetState::Insert);
    t.Cancel();
    // Aborting in OnNewRecord cancels the insert.
    t.OnNewRecord = [](TDataSet&) { throw EAbort(); };
    const int before = t.RecordCount();
    EXPECT_THROW(t.Append(), EAbort);
    EXPECT_EQ(t.State(), TDataSetState::Browse);
    EXPECT_EQ(t.RecordCount(), before);
    // Aborting before a delete keeps the row.
    t.BeforeDelete = [](TDataSet&) { throw EAbort(); };
    EXPECT_THROW(t.Delete(), EAbort);
    EXPECT_EQ(t.RecordCount(), before);
}

TEST_F(CursorTest, CalculatedFieldsRunForEveryRowAndEveryChangeStartingEmpty)
{
    t.Close();
    TField& label = t.AddCalculatedField("Etiket", TFieldType::String, 40);
    t.AddCalculatedField("Dubbel", TFieldType::Integer);
    int runs = 0;
    t.OnCalcFields = [&](TDataSet& ds) {
        ++runs;
        EXPECT_TRUE(ds.FieldByName("Etiket").IsNull()) << "every calculated field starts empty";
        if (ds.FieldByName("Nommer").AsInteger() != 9)
            ds.FieldByName("Etiket").SetAsString(ds.FieldByName("Van & voorletters").AsString() + "!");
        ds.FieldByName("Dubbel").SetAsFloat(ds.FieldByName("Nommer").AsInteger() * 2.5);
    };
    t.Open();
    EXPECT_EQ(column(t, "Etiket"), (Strings{"Drie!", "Sewe!", "", "Twaalf!"}));
    EXPECT_EQ(column(t, "Dubbel"), (Strings{"8", "18", "22", "30"})) << "integer results round half to even";
    t.FindKey({7});
    runs = 0;
    t.Edit();
    t.FieldByName("Van & voorletters").SetAsString("Seven");
    EXPECT_EQ(label.AsString(), "Seven!");
    EXPECT_GE(runs, 2);
    t.Post();
    EXPECT_EQ(label.AsString(), "Seven!") << "field references stay valid across Close and Open";
    EXPECT_THROW(label.SetAsString("x"), EDatabaseError) << "not in edit";
}

TEST_F(CursorTest, BookmarksReturnToARow)
{
    t.FindKey({9});
    const TBookmark b = t.GetBookmark();
    t.First();
    t.GotoBookmark(b);
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 9);
    t.SetIndexName("Alfabeties");
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 9) << "a new order keeps the current row";
    t.Delete();
    EXPECT_FALSE(t.BookmarkValid(b));
    EXPECT_THROW(t.GotoBookmark(b), EDatabaseError);
}

TEST_F(CursorTest, WalksBothWaysAndCountsPositions)
{
    t.Last();
    QStringList back;
    while (!t.Bof()) {
        back << QString::number(t.RecNo());
        t.Prior();
    }
    EXPECT_EQ(back, (Strings{"4", "3", "2", "1"}));
    t.First();
    EXPECT_EQ(t.MoveBy(10), 3);
    EXPECT_TRUE(t.Eof());
    t.SetRecNo(2);
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 7);
}

TEST_F(CursorTest, EmptyTableWorksOpenOrClosed)
{
    t.SetFilter("Werkspan = 'B'");
    t.SetFiltered(true);
    t.EmptyTable(); // ignores the filter
    t.SetFiltered(false);
    EXPECT_TRUE(t.IsEmpty());
    addEmployee(t, 1, "Een");
    t.Close();
    TTable closed;
    closed.SetDatabaseName(folder());
    closed.SetTableName("aanstel.db");
    closed.EmptyTable();
    open(t, "AANSTEL.DB");
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(CursorTest, ChangesThroughAnotherDatasetAreSeenAfterMoving)
{
    TTable other;
    open(other, "AANSTEL.DB");
    other.FindKey({7});
    other.Delete();
    addEmployee(other, 1, "Een");
    t.First();
    EXPECT_EQ(column(t, "Nommer"), (Strings{"1", "3", "9", "12"}));
}

// A long walk reads only the columns read so far; one read for the first time later still comes right.
TEST_F(CursorTest, AFieldReadForTheFirstTimeDeepInAWalkHasItsValue)
{
    create("LANK.DB", {fd("No", TFieldType::Integer), fd("Naam", TFieldType::String, 20), fd("Bedrag", TFieldType::Currency)},
           {key({"No"})});
    TTable lank;
    open(lank, "LANK.DB");
    {
        SessionTransaction tx(TSession::Default());
        for (int i = 1; i <= 700; ++i) {
            lank.Append();
            lank.FieldByName("No").SetAsInteger(i);
            lank.FieldByName("Naam").SetAsString(QStringLiteral("Nr %1").arg(i));
            lank.FieldByName("Bedrag").SetAsCurrency(i * 0.5);
            lank.Post();
        }
        tx.Commit();
    }
    lank.Close();
    open(lank, "LANK.DB");
    int rows = 0;
    for (lank.First(); !lank.Eof(); lank.Next()) {
        const int no = lank.FieldByName("No").AsInteger();
        ++rows;
        if (no >= 400) { // first read of these two fields
            ASSERT_EQ(lank.FieldByName("Naam").AsString(), QStringLiteral("Nr %1").arg(no));
            ASSERT_DOUBLE_EQ(lank.FieldByName("Bedrag").AsCurrency(), no * 0.5);
        }
    }
    EXPECT_EQ(rows, 700);
    // Reading a row for display gives every field, and editing starts from the stored row.
    lank.withRecordAt(10, [&] { EXPECT_EQ(lank.FieldByName("Naam").AsString(), "Nr 11"); });
    lank.First();
    lank.MoveBy(650);
    lank.Edit();
    lank.FieldByName("No").SetAsInteger(9999);
    lank.Post();
    TTable check;
    open(check, "LANK.DB");
    ASSERT_TRUE(check.FindKey({9999}));
    EXPECT_EQ(check.FieldByName("Naam").AsString(), "Nr 651");
}

// A walk that edits row after row, reading only some columns, sees its own changes on the way
// back and in columns it reads only later, and so does another dataset on the file.
TEST_F(CursorTest, RowsEditedInAWalkShowTheirNewValuesEverywhere)
{
    create("LANK.DB", {fd("No", TFieldType::Integer), fd("Naam", TFieldType::String, 20), fd("Bedrag", TFieldType::Currency)},
           {key({"No"})});
    TTable lank;
    open(lank, "LANK.DB");
    {
        SessionTransaction tx(TSession::Default());
        for (int i = 1; i <= 600; ++i) {
            lank.Append();
            lank.FieldByName("No").SetAsInteger(i);
            lank.FieldByName("Naam").SetAsString(QStringLiteral("Nr %1").arg(i));
            lank.Post();
        }
        tx.Commit();
    }
    lank.Close();
    open(lank, "LANK.DB");
    {
        SessionTransaction tx(TSession::Default());
        for (lank.First(); !lank.Eof(); lank.Next()) {
            lank.Edit();
            lank.FieldByName("Bedrag").SetAsCurrency(lank.FieldByName("No").AsInteger() * 2);
            lank.Post();
        }
        tx.Commit();
    }
    int rows = 0;
    for (lank.Last(); !lank.Bof(); lank.Prior()) {
        const int no = lank.FieldByName("No").AsInteger();
        ASSERT_DOUBLE_EQ(lank.FieldByName("Bedrag").AsCurrency(), no * 2) << no;
        ASSERT_EQ(lank.FieldByName("Naam").AsString(), QStringLiteral("Nr %1").arg(no));
        ++rows;
    }
    EXPECT_EQ(rows, 600);
    TTable other;
    open(other, "LANK.DB");
    ASSERT_TRUE(other.FindKey({321}));
    EXPECT_DOUBLE_EQ(other.FieldByName("Bedrag").AsCurrency(), 642);
}

TEST_F(CursorTest, LocateAndTheCurrentRowSeeRowsAddedElsewhere)
{
    // Only one column read so far; Locate compares another and must still find the rows.
    t.First();
    (void)t.FieldByName("Werkspan").AsString();
    TTable other;
    open(other, "AANSTEL.DB");
    addEmployee(other, 20, "Twintig");
    EXPECT_TRUE(t.Locate("Van & voorletters", {"Twintig"}));
    EXPECT_TRUE(t.Locate("Van & voorletters", {"Sewe"}));
    EXPECT_EQ(t.FieldByName("Nommer").AsInteger(), 7);

    // A table opened empty shows the row another dataset adds once it looks again.
    create("LEEG.DB", {fd("No", TFieldType::Integer), fd("Naam", TFieldType::String, 10)});
    TTable empty, writer;
    open(empty, "LEEG.DB");
    open(writer, "LEEG.DB");
    EXPECT_TRUE(empty.IsEmpty());
    writer.Append();
    writer.FieldByName("No").SetAsInteger(1);
    writer.FieldByName("Naam").SetAsString("Een");
    writer.Post();
    EXPECT_EQ(empty.RecordCount(), 1);
    EXPECT_EQ(empty.FieldByName("Naam").AsString(), "Een");
    EXPECT_FALSE(empty.Eof());
}
