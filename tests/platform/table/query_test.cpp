#include "platform/table/batch_move.h"
#include "platform/table/errors.h"
#include "platform/table/query.h"
#include "platform/table/session.h"
#include "table_fixture.h"

using Strings = QStringList;

class QueryTest : public TableFixture
{
protected:
    void SetUp() override
    {
        create("BSTAAT.DB",
               {fd("Nommer", TFieldType::SmallInt), fd("Naam", TFieldType::String, 30),
                fd("Werkspan", TFieldType::String, 10), fd("Betaal", TFieldType::String, 10),
                fd("Betaalmetode", TFieldType::String, 20), fd("Bedrag", TFieldType::Currency)},
               {key({"Nommer"})});
        create("FIRMA.DB", {fd("BKlok", TFieldType::SmallInt), fd("EKlok", TFieldType::SmallInt),
                            fd("BWspan", TFieldType::String, 10), fd("EWspan", TFieldType::String, 10)});
        TTable b;
        open(b, "BSTAAT.DB");
        struct Row
        {
            int no;
            const char *naam, *span, *betaal, *metode;
            double bedrag;
        };
        for (const Row& r : {Row{1, "O'Brien", "A", "Betaal", "Tjekbetaling", 100.5},
                             Row{2, "Botha", "B", "Betaal", "Kontantuitbetaling", 200},
                             Row{3, "Dlamini", "A", "Nie", "Tjekbetaling", 300},
                             Row{4, "Ndlovu", "C", "Betaal", "Tjekbetaling", 400},
                             Row{5, "Venter", "A", "Betaal", "Tjekbetaling", 500}}) {
            b.Append();
            b.FieldByName("Nommer").SetAsInteger(r.no);
            b.FieldByName("Naam").SetAsString(r.naam);
            b.FieldByName("Werkspan").SetAsString(r.span);
            b.FieldByName("Betaal").SetAsString(r.betaal);
            b.FieldByName("Betaalmetode").SetAsString(r.metode);
            b.FieldByName("Bedrag").SetAsCurrency(r.bedrag);
            b.Post();
        }
        TTable f;
        open(f, "firma.db");
        f.Append();
        f.FieldByName("BKlok").SetAsInteger(1);
        f.FieldByName("EKlok").SetAsInteger(4);
        f.FieldByName("BWspan").SetAsString("A");
        f.FieldByName("EWspan").SetAsString("B");
        f.Post();
    }
};

TEST_F(QueryTest, PaymentListJoinsTheCompanyRangesAndIsReadOnly)
{
    TQuery q;
    q.SetDatabaseName(folder());
    q.SQL = {"SELECT B.Nommer, B.Naam, B.Werkspan, B.betaalmetode, B.Bedrag",
             "FROM {Bstaat.DB} B, {FIRMA.DB} F",
             "WHERE B.betaal = :betaal AND B.betaalmetode = :metode",
             "  AND B.nommer BETWEEN F.BKLOK AND F.EKlok AND B.werkspan BETWEEN F.BWSpan AND F.EWSpan",
             "ORDER BY B.Nommer"};
    q.SetParam("betaal", "Betaal");
    q.SetParam(":metode", "Tjekbetaling");
    q.Open();
    EXPECT_EQ(column(q, "naam"), (Strings{"O'Brien"}));
    EXPECT_EQ(q.FieldByName("Nommer").DataType(), TFieldType::SmallInt);
    EXPECT_EQ(q.FieldByName("Bedrag").DataType(), TFieldType::Currency);
    q.First();
    EXPECT_DOUBLE_EQ(q.FieldByName("Bedrag").AsCurrency(), 100.5);
    EXPECT_THROW(q.Edit(), EDatabaseError);
    EXPECT_THROW(q.Append(), EDatabaseError);
}

TEST_F(QueryTest, EveryFieldMeansTheTablesOwnFields)
{
    TQuery q;
    q.SetDatabaseName(folder());
    q.SQL = {"SELECT * FROM {BSTAAT.DB} WHERE Betaal = :b"};
    q.SetParam("b", "Betaal");
    q.Open();
    EXPECT_EQ(q.FieldNames(), (Strings{"Nommer", "Naam", "Werkspan", "Betaal", "Betaalmetode", "Bedrag"}));
    EXPECT_EQ(q.RecordCount(), 4);
}

TEST_F(QueryTest, ParametersAreValuesNeverSql)
{
    TQuery q;
    q.SetDatabaseName(folder());
    q.SQL = {"SELECT Nommer FROM {BSTAAT} WHERE Naam = :naam"};
    q.SetParam("naam", "O'Brien");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    q.Close();
    q.SetParam("naam", "x' OR '1'='1");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(QueryTest, BadQueriesGiveClearErrors)
{
    struct Case
    {
        QStringList sql;
        const char* message;
    };
    const Case cases[] = {
        {{"SELECT * FROM {NOTHERE.DB}"}, "NOTHERE.DB"},
        {{"DELETE FROM {BSTAAT.DB}"}, "only queries that read"},
        {{"SELECT Nommer FROM {BSTAAT.DB} WHERE Nommer = :missing"}, "missing"},
        {{""}, "No SQL"},
    };
    for (const Case& c : cases) {
        TQuery q;
        q.SetDatabaseName(folder());
        q.SQL = c.sql;
        try {
            q.Open();
            ADD_FAILURE() << c.sql.join(' ').toStdString();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    TTable b;
    open(b, "BSTAAT.DB");
    EXPECT_EQ(b.RecordCount(), 5) << "nothing was deleted";
}

TEST_F(QueryTest, BatchMoveAppendsFieldByFieldAndKeepsRowsBeforeAViolation)
{
    create("BSTAAT2.DB",
           {fd("No", TFieldType::SmallInt), fd("Kort", TFieldType::String, 3), fd("Span", TFieldType::String, 10),
            fd("Betaal", TFieldType::String, 10), fd("Metode", TFieldType::String, 20), fd("Bedrag", TFieldType::Currency)},
           {key({"No"})});
    TTable src, dst;
    open(src, "BSTAAT.DB");
    open(dst, "BSTAAT2.DB");
    TBatchMove move;
    move.Source = &src;
    move.Destination = &dst;
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 5);
    EXPECT_EQ(column(dst, "Kort"), (Strings{"O'B", "Bot", "Dla", "Ndl", "Ven"})) << "matched by position, cut to size";
    // Moving again: row 1 already exists, so nothing after it moves and nothing before it is lost.
    dst.Last();
    dst.Delete();
    src.SetFilter("Nommer >= 5");
    src.SetFiltered(true);
    move.Execute();
    EXPECT_EQ(move.MovedCount(), 1);
    src.SetFiltered(false);
    EXPECT_THROW(move.Execute(), EKeyViolation);
    EXPECT_EQ(dst.RecordCount(), 5);
}
