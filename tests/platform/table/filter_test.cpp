#include "platform/table/filter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/table/errors.h"

namespace {

struct Column
{
    const char* name;
    TFieldType type;
};

const std::vector<Column> kColumns = {
    {"Werkspan", TFieldType::String},  {"Geslag", TFieldType::String},    {"Naam", TFieldType::String},
    {"Magneetnr", TFieldType::String}, {"No", TFieldType::Integer},       {"Nommer", TFieldType::Integer},
    {"Bedrag2", TFieldType::Currency}, {"Ure Gewerk", TFieldType::Float}, {"50c", TFieldType::SmallInt},
    {"Datum", TFieldType::Date},       {"Aktief", TFieldType::Boolean},   {"Nota", TFieldType::Memo},
    {"Status", TFieldType::String},
};

FilterExpression::Binding binding(bool caseInsensitive = false)
{
    FilterExpression::Binding b;
    b.fieldIndex = [](const QString& name) {
        for (size_t i = 0; i < kColumns.size(); ++i)
            if (name.compare(QLatin1String(kColumns[i].name), Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    b.fieldType = [](int i) { return kColumns[size_t(i)].type; };
    b.caseInsensitive = caseInsensitive;
    return b;
}

using Row = std::vector<std::pair<const char*, Value>>;

Value I(qint64 v)
{
    return Value(v);
}
Value R(double v)
{
    return Value(v);
}
Value S(const char* v)
{
    return Value(QString::fromUtf8(v));
}
Value D(int y, int m, int d)
{
    return Value(tablevalues::dateToDays(QDate(y, m, d)));
}

// Evaluates a bound filter against one row; the columns not named are blank.
bool matchesRow(const BoundFilter& f, const Row& row)
{
    std::vector<Value> values(kColumns.size());
    for (const auto& [name, v] : row) {
        const int i = binding().fieldIndex(QString::fromLatin1(name));
        EXPECT_GE(i, 0) << name;
        values[size_t(i)] = v;
    }
    return f.matches([&](int i) -> const Value& { return values[size_t(i)]; });
}

bool evaluate(const char* expr, const Row& row, bool caseInsensitive = false)
{
    return matchesRow(*FilterExpression::parse(QString::fromUtf8(expr))->bind(binding(caseInsensitive)), row);
}

struct Case
{
    const char* expr;
    Row row;
    bool expected;
};

const std::vector<Case> kCases = {
    // numbers and texts take their field's type
    {"( No >= 11 ) and ( No <= 20 )", {{"No", I(11)}}, true},
    {"( No >= 11 ) and ( No <= 20 )", {{"No", I(20)}}, true},
    {"( No >= 11 ) and ( No <= 20 )", {{"No", I(21)}}, false},
    {"( Nommer >= '5' )", {{"Nommer", I(10)}}, true},     // numerically, not as text
    {"Magneetnr >= 10", {{"Magneetnr", S("9")}}, true},   // as text, not numerically
    {"Magneetnr >= 'a'", {{"Magneetnr", S("B")}}, false}, // by character code
    {"(Magneetnr >= 'a') and (Magneetnr <= 'b')", {{"Magneetnr", S("a7")}}, true},
    {"No >= -3", {{"No", I(-3)}}, true},
    {"No>-3", {{"No", I(-3)}}, false},
    {"Bedrag2 = 2.5", {{"Bedrag2", R(2.5)}}, true},
    {"Bedrag2 <> 0", {{"Bedrag2", R(2.5)}}, true},
    {"Bedrag2 < 10", {{"Bedrag2", R(9.99)}}, true},
    {"[Ure Gewerk] > 7.5", {{"Ure Gewerk", R(8.0)}}, true},
    {"(50c = 4)", {{"50c", I(4)}}, true},
    {"(Datum = '2026-12-21')", {{"Datum", D(2026, 12, 21)}}, true},
    {"(Datum > '2026-12-21')", {{"Datum", D(2026, 12, 21)}}, false},
    {"Aktief = 'True'", {{"Aktief", I(1)}}, true},
    {"'5' <= Nommer", {{"Nommer", I(10)}}, true}, // literal on the left
    {"Status = 'IN'", {}, false},
    // quotes
    {"Naam = 'O''Brien'", {{"Naam", S("O'Brien")}}, true},
    {"Naam = ''''", {{"Naam", S("'")}}, true},
    {"Naam = 'Span A'", {{"Naam", S("Span  A")}}, false},
    {"Nota = 'a and b'", {{"Nota", S("a and b")}}, true},
    // precedence and keywords in any case
    {"No = 1 or No = 2 and Nommer = 3", {{"No", I(1)}, {"Nommer", I(9)}}, true},
    {"(No = 1 or No = 2) and Nommer = 3", {{"No", I(1)}, {"Nommer", I(9)}}, false},
    {"not No = 1 and Nommer = 3", {{"No", I(2)}, {"Nommer", I(9)}}, false},
    {"NOT (No = 1 OR No = 2)", {{"No", I(3)}}, true},
    {"nOt nOT No = 1", {{"No", I(1)}}, true},
    {"(Werkspan = 'Span A')AND(Geslag = 'Manlik')",
     {{"Werkspan", S("Span A")}, {"Geslag", S("Manlik")}},
     true},
    {"(Werkspan = 'Span A')And(Geslag = 'Manlik')",
     {{"Werkspan", S("Span A")}, {"Geslag", S("Vroulik")}},
     false},
    {"((No = 1) Or ((No = 2)))", {{"No", I(2)}}, true},
    // blanks
    {"(Werkspan = '')", {}, true},
    {"(Werkspan = '')", {{"Werkspan", S("Span A")}}, false},
    {"Werkspan <> ''", {}, false},
    {"Werkspan <> ''", {{"Werkspan", S("x")}}, true},
    {"Werkspan = ''", {{"Werkspan", S("")}}, true}, // an empty text counts as blank
    {"Werkspan = NULL", {}, true},
    {"Werkspan <> null", {{"Werkspan", S("x")}}, true},
    {"Werkspan < 'A'", {}, true}, // blank text is the empty text
    {"( Werkspan >= 'A' ) and ( Werkspan <= 'Z' )", {}, false},
    {"No = NULL", {}, true},
    {"No = NULL", {{"No", I(0)}}, false},
    {"No <> NULL", {{"No", I(0)}}, true},
    {"No <> NULL", {}, false},
    {"No = ''", {}, true},
    {"No >= ''", {}, false},
    {"Bedrag2 <> 0", {}, false},
    {"Bedrag2 = 0", {}, false},
    {"No < 5", {}, false},
    {"Datum <> '2026-12-21'", {}, false},
    // two fields
    {"No = Nommer", {{"No", I(3)}, {"Nommer", I(3)}}, true},
    {"No < Nommer", {{"No", I(3)}, {"Nommer", I(4)}}, true},
    {"No = Nommer", {}, true},
    {"No <= Nommer", {}, false},
    {"No = Nommer", {{"Nommer", I(3)}}, false},
    {"No <> Nommer", {{"Nommer", I(3)}}, false},
    {"No < [Ure Gewerk]", {{"No", I(3)}, {"Ure Gewerk", R(3.5)}}, true},
    {"Werkspan = Geslag", {}, true},
    {"Werkspan < Geslag", {{"Geslag", S("a")}}, true},
    // two literals
    {"1 = 1", {}, true},
    {"2 > 10", {}, false},
    {"'2' > '10'", {}, true},
};

TEST(FilterExpressionTest, EvaluatesCases)
{
    for (const Case& c : kCases)
        EXPECT_EQ(evaluate(c.expr, c.row), c.expected) << c.expr;
}

TEST(FilterExpressionTest, CaseInsensitiveBindingFoldsTextOnly)
{
    EXPECT_TRUE(evaluate("Magneetnr >= 'a'", {{"Magneetnr", S("B")}}, true));
    EXPECT_TRUE(evaluate("Naam = 'abc'", {{"Naam", S("ABC")}}, true));
    EXPECT_FALSE(evaluate("Naam = 'abc'", {{"Naam", S("ABC")}}, false));
}

TEST(FilterExpressionTest, RejectsBadSyntaxNamingTheExpression)
{
    const char* bad[] = {
        "( Nommer >= )",
        "(No = 1",
        "No = 1)",
        "No = 1 and",
        "No = 'abc",
        "No = 1 No = 2",
        "= 1",
        "No 1",
        "No == 1",
        "No > NULL",
        "NULL <= No",
        "[Ure Gewerk = 1",
        "[] = 1",
        "No = 1 or or No = 2",
        "not",
        "()",
        "No = -x",
        "No = 1.2.3",
        "No = 2.",
        "No = 1.5a",
        "No ! 1",
        "No = \"x\"",
        "No",
        "And = 1",
    };
    for (const char* expr : bad) {
        try {
            FilterExpression::parse(QString::fromUtf8(expr));
            ADD_FAILURE() << "accepted: " << expr;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(expr))) << e.what();
        }
    }
}

TEST(FilterExpressionTest, RejectsDeepNesting)
{
    const QString deep = QString(1000, u'(') + "No = 1" + QString(1000, u')');
    EXPECT_THROW(FilterExpression::parse(deep), EDatabaseError);
}

TEST(FilterExpressionTest, BindRejectsUnknownFieldsAndBadLiterals)
{
    struct Bad
    {
        const char* expr;
        const char* named; // what else the message must name
    };
    const Bad bad[] = {
        {"(Onbekend = 1)", "Onbekend"},    {"No = 1 or [Geen Veld] = 'x'", "Geen Veld"},
        {"( No = 'abc' )", "abc"},         {"No = 2.5", "2.5"},
        {"Datum = 'xyz'", "xyz"},          {"Werkspan = No", "Werkspan"},
        {"Aktief = 'miskien'", "miskien"},
    };
    for (const Bad& b : bad) {
        const auto parsed = FilterExpression::parse(QString::fromUtf8(b.expr));
        try {
            parsed->bind(binding());
            ADD_FAILURE() << "bound: " << b.expr;
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.expr))) << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.named))) << e.what();
        }
    }
}

TEST(FilterExpressionTest, EmptyExpressionLetsEveryRowThrough)
{
    for (const char* expr : {"", "   "}) {
        const auto parsed = FilterExpression::parse(QString::fromUtf8(expr));
        EXPECT_TRUE(parsed->fieldNames().isEmpty());
        EXPECT_TRUE(matchesRow(*parsed->bind(binding()), {}));
    }
}

TEST(FilterExpressionTest, ReportsFieldNamesAsWrittenOnce)
{
    const QString text = "([Ure Gewerk] > 1) and (no = 2) or (No = Nommer) and 50c = 1";
    const auto parsed = FilterExpression::parse(text);
    EXPECT_EQ(parsed->text(), text);
    EXPECT_EQ(parsed->fieldNames(), QStringList({"Ure Gewerk", "no", "Nommer", "50c"}));
}

TEST(FilterExpressionTest, BoundFilterOutlivesItsBindingAndShareOneParse)
{
    const auto parsed = FilterExpression::parse("Nommer >= '5'");
    std::shared_ptr<const BoundFilter> asNumber = parsed->bind(binding());

    // The same parse bound to a table where Nommer is a text column in another position.
    FilterExpression::Binding textual;
    textual.fieldIndex = [](const QString& name) {
        return name.compare("nommer", Qt::CaseInsensitive) ? -1 : 0;
    };
    textual.fieldType = [](int) { return TFieldType::String; };
    std::shared_ptr<const BoundFilter> asText = parsed->bind(textual);
    textual = {}; // nothing may be looked up once bound

    const Value ten = I(10), tenText = S("10");
    EXPECT_TRUE(matchesRow(*asNumber, {{"Nommer", ten}}));
    EXPECT_FALSE(asText->matches([&](int) -> const Value& { return tenText; }));
}

} // namespace
