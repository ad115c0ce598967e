#include "platform/table/errors.h"
#include "table_fixture.h"

// What a field gives back for what was put in, type by type.
class ValuesTest : public TableFixture
{
protected:
    void SetUp() override
    {
        create("V.DB", {fd("Kort", TFieldType::String, 10), fd("Klein", TFieldType::SmallInt),
                        fd("Heel", TFieldType::Integer), fd("Reel", TFieldType::Float),
                        fd("Geld", TFieldType::Currency), fd("Datum", TFieldType::Date),
                        fd("Tyd", TFieldType::Time), fd("Stempel", TFieldType::DateTime),
                        fd("Ja", TFieldType::Boolean), fd("Nota", TFieldType::Memo),
                        fd("Prent", TFieldType::Graphic), fd("Nr", TFieldType::AutoInc)});
        open(t, "V.DB");
        t.Append();
    }
    TTable t;
};

TEST_F(ValuesTest, TextIsCutToItsSizeAndEmptyTextIsBlank)
{
    t.FieldByName("Kort").SetAsString("abcdefghijklmn");
    EXPECT_EQ(t.FieldByName("Kort").AsString(), "abcdefghij");
    t.FieldByName("Nota").SetAsString(QString(5000, 'x'));
    t.Post();
    EXPECT_EQ(t.FieldByName("Kort").AsString(), "abcdefghij");
    EXPECT_EQ(t.FieldByName("Nota").AsString().size(), 5000);
    t.Edit();
    t.FieldByName("Kort").SetAsString("");
    EXPECT_TRUE(t.FieldByName("Kort").IsNull());
}

TEST_F(ValuesTest, IntegersAreRangeCheckedAndRoundHalfToEven)
{
    struct Case
    {
        const char* field;
        double in;
        bool rangeError;
        int out;
    };
    const Case cases[] = {
        {"Klein", 32767, false, 32767},     {"Klein", -32768, false, -32768}, {"Klein", 32768, true, 0},
        {"Klein", 40000, true, 0},          {"Klein", 2.5, false, 2},         {"Klein", 3.5, false, 4},
        {"Heel", 2147483647.0, false, 2147483647}, {"Heel", 2147483648.0, true, 0},
    };
    for (const Case& c : cases) {
        TField& f = t.FieldByName(c.field);
        f.SetAsInteger(1);
        if (c.rangeError) {
            try {
                f.SetAsFloat(c.in);
                ADD_FAILURE() << c.field << " took " << c.in;
            } catch (const ERangeError& e) {
                EXPECT_TRUE(e.message().contains("is not a valid value for field")) << e.message().toStdString();
            }
            EXPECT_EQ(f.AsInteger(), 1) << "a refused value leaves the field as it was";
        } else {
            f.SetAsFloat(c.in);
            EXPECT_EQ(f.AsInteger(), c.out) << c.field << " " << c.in;
        }
    }
}

TEST_F(ValuesTest, MoneyKeepsItsDoubleAndOnlyTheCurrencyTypeHasFourDecimals)
{
    // A money field is an 8-byte float: what is stored as a float or text reads back unchanged.
    const double raised = 33.33 * 1.075;
    t.FieldByName("Geld").SetAsFloat(raised);
    EXPECT_EQ(t.FieldByName("Geld").AsFloat(), raised);
    t.FieldByName("Geld").SetAsString("10.76075");
    EXPECT_EQ(t.FieldByName("Geld").AsFloat(), 10.76075);
    t.Post();
    t.First();
    EXPECT_EQ(t.FieldByName("Geld").AsFloat(), 10.76075);
    t.SetFilter("Geld = 10.76075");
    t.SetFiltered(true);
    EXPECT_EQ(t.RecordCount(), 1);
    t.SetFiltered(false);

    // Through the currency type, on money and real fields alike, four decimals, halves to even.
    const std::pair<double, double> cases[] = {
        {1.03125, 1.0312}, {1.09375, 1.0938}, {-1.03125, -1.0312}, {2.123456, 2.1235}, {0.1 + 0.2, 0.3},
    };
    t.Edit();
    for (auto [in, out] : cases) {
        for (const char* field : {"Geld", "Reel"}) {
            t.FieldByName(field).SetAsCurrency(in);
            EXPECT_EQ(t.FieldByName(field).AsFloat(), out) << field << " " << in;
        }
        t.FieldByName("Reel").SetAsFloat(in);
        EXPECT_EQ(t.FieldByName("Reel").AsCurrency(), out) << in;
    }
}

TEST_F(ValuesTest, DatesAreDayCountsAndBlankIsNotZero)
{
    TField& d = t.FieldByName("Datum");
    EXPECT_TRUE(d.IsNull());
    EXPECT_EQ(d.AsDate(), QDate(1899, 12, 30)); // a blank date reads as day 0
    d.SetAsDate(QDate(2026, 12, 21));
    EXPECT_DOUBLE_EQ(d.AsDateTimeValue(), 46377.0);
    d.SetAsDateTimeValue(0);
    EXPECT_FALSE(d.IsNull()) << "day 0 is a date, not a blank";
    TField& tyd = t.FieldByName("Tyd");
    tyd.SetAsTime(QTime(0, 0));
    EXPECT_FALSE(tyd.IsNull()) << "midnight is a time, not a blank";
    tyd.SetAsTime(QTime(12, 30, 0, 250));
    EXPECT_EQ(tyd.AsTime(), QTime(12, 30, 0, 250));
    d.SetAsDate(QDate(2026, 12, 21));
    d.DisplayFormat = "yyyy/mm/dd"; // the original's way of writing the month
    EXPECT_EQ(d.DisplayText(), "2026/12/21");
    tyd.DisplayFormat = "hh:nn";
    EXPECT_EQ(tyd.DisplayText(), "12:30");
    d.SetAsDateTimeValue(0);
    t.FieldByName("Stempel").SetAsDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    EXPECT_DOUBLE_EQ(t.FieldByName("Stempel").AsDateTimeValue(), -1.25);
    EXPECT_EQ(t.FieldByName("Stempel").AsDateTime(), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    t.Post();
    t.Close();
    open(t, "V.DB");
    EXPECT_EQ(t.FieldByName("Tyd").AsTime(), QTime(12, 30, 0, 250));
    EXPECT_DOUBLE_EQ(t.FieldByName("Datum").AsDateTimeValue(), 0.0);
}

TEST_F(ValuesTest, BlankLogicalReadsFalseAndTextConvertsByType)
{
    EXPECT_FALSE(t.FieldByName("Ja").AsBoolean());
    t.FieldByName("Ja").SetAsString("True");
    EXPECT_TRUE(t.FieldByName("Ja").AsBoolean());
    EXPECT_EQ(t.FieldByName("Ja").AsString(), "True");
    t.FieldByName("Klein").SetAsString(" 42 ");
    EXPECT_EQ(t.FieldByName("Klein").AsInteger(), 42);
    t.FieldByName("Reel").SetAsString("2.5");
    EXPECT_DOUBLE_EQ(t.FieldByName("Reel").AsFloat(), 2.5);
    try {
        t.FieldByName("Klein").SetAsString("abc");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid integer value for field 'Klein'");
    }
    EXPECT_EQ(t.FieldByName("Klein").AsInteger(), 42);
}

TEST_F(ValuesTest, AutoIncrementIsGivenByTheTableAndReadOnlyAfterwards)
{
    t.Post();
    t.Append();
    t.Post();
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 2);
    t.Delete();
    t.Append();
    t.Post();
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 3) << "numbers are not given twice";
    t.Edit();
    EXPECT_THROW(t.FieldByName("Nr").SetAsInteger(9), EDatabaseError);
    t.Cancel();
    // A copied row keeps its own number, and the count goes on after it.
    t.Append();
    t.FieldByName("Nr").SetAsInteger(10);
    t.Post();
    t.Append();
    t.Post();
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 11);
    t.EmptyTable();
    t.Append();
    t.Post();
    EXPECT_EQ(t.FieldByName("Nr").AsInteger(), 1) << "an emptied table counts from 1 again";
}

TEST_F(ValuesTest, PicturesAndMemosRoundTrip)
{
    const QByteArray bmp("BM\x00\x01\x02\xff", 6);
    t.FieldByName("Prent").SetAsBlob(bmp);
    t.FieldByName("Nota").SetAsString(QString::fromUtf8("Reël één\nTwee"));
    t.Post();
    t.Close();
    open(t, "V.DB");
    EXPECT_EQ(t.FieldByName("Prent").AsBlob(), bmp);
    EXPECT_EQ(t.FieldByName("Nota").AsString(), QString::fromUtf8("Reël één\nTwee"));
}
