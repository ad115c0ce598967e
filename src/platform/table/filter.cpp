#include "filter.h"

#include <vector>

#include <QStringView>

#include "errors.h"

// Meaning of blanks (a null value; for texts also the empty text):
// - Texts: a blank is the empty text and orders before every other text, so `F = ''` and
//   `F = NULL` match a blank, `F <> ''` every non-blank, and `F < 'A'` a blank too.
// - Other types: a comparison with a blank on either side is false, except that two blanks are
//   equal (`=` true, every other operator false). A blank literal ('' or NULL) makes `=` a test
//   for blankness and `<>` a test for non-blankness.
// NULL may only stand with = or <>. An empty expression (or one of blanks only) is valid and
// lets every row through; the engine treats an empty filter text as no filter anyway.

namespace {

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge };

// Deep enough for any filter built by the screens, shallow enough to keep the stack safe.
constexpr int kMaxDepth = 200;

} // namespace

struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare };

    struct Operand
    {
        enum class Kind { Field, Text, Number, Null };
        Kind kind = Kind::Null;
        QString text; // the field name, the literal's text or the number as written
    };

    Kind kind = Kind::Compare;
    std::vector<Node> children; // And, Or: two or more; Not: one
    CompareOp op = CompareOp::Eq;
    Operand left, right;
};

namespace {

using Node = FilterExpression::Node;
using Operand = Node::Operand;

[[noreturn]] void throwInvalid(const QString& source)
{
    throw EDatabaseError(QStringLiteral("Filter expression is not valid: \"%1\"").arg(source));
}

struct Token
{
    enum class Kind { LParen, RParen, Op, Quoted, Number, Name, And, Or, Not, Null, End };
    Kind kind = Kind::End;
    QString text;
    CompareOp op = CompareOp::Eq;
};

bool isNameChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == u'_';
}
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// digits, optionally followed by '.' and more digits
bool isNumberText(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isAsciiDigit(s[i]))
        ++i;
    if (i == 0)
        return false;
    if (i == s.size())
        return true;
    if (s[i] != u'.' || i + 1 == s.size())
        return false;
    for (++i; i < s.size(); ++i)
        if (!isAsciiDigit(s[i]))
            return false;
    return true;
}

std::vector<Token> tokenize(const QString& src)
{
    std::vector<Token> out;
    const qsizetype n = src.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = src[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'(' || c == u')') {
            t.kind = c == u'(' ? Token::Kind::LParen : Token::Kind::RParen;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            t.kind = Token::Kind::Op;
            const QChar next = i + 1 < n ? src[i + 1] : QChar();
            if (c == u'=') {
                t.op = CompareOp::Eq;
                ++i;
            } else if (c == u'<' && next == u'>') {
                t.op = CompareOp::Ne;
                i += 2;
            } else if (next == u'=') {
                t.op = c == u'<' ? CompareOp::Le : CompareOp::Ge;
                i += 2;
            } else {
                t.op = c == u'<' ? CompareOp::Lt : CompareOp::Gt;
                ++i;
            }
        } else if (c == u'\'') {
            t.kind = Token::Kind::Quoted;
            ++i;
            bool closed = false;
            while (i < n) {
                if (src[i] == u'\'') {
                    if (i + 1 < n && src[i + 1] == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                t.text += src[i++];
            }
            if (!closed)
                throwInvalid(src);
        } else if (c == u'[') {
            const qsizetype close = src.indexOf(u']', i + 1);
            if (close < 0 || close == i + 1)
                throwInvalid(src);
            t.kind = Token::Kind::Name;
            t.text = src.mid(i + 1, close - i - 1);
            i = close + 1;
        } else if (c == u'-' || isNameChar(c)) {
            const bool negative = c == u'-';
            const qsizetype start = negative ? i + 1 : i;
            qsizetype end = start;
            while (end < n && (isNameChar(src[end]) || src[end] == u'.'))
                ++end;
            const QStringView word = QStringView(src).mid(start, end - start);
            if (word.isEmpty())
                throwInvalid(src);
            if (isAsciiDigit(word[0]) && isNumberText(word)) {
                t.kind = Token::Kind::Number;
                t.text = src.mid(i, end - i);
            } else if (negative || word.contains(u'.')) {
                throwInvalid(src);
            } else if (word.compare(u"AND", Qt::CaseInsensitive) == 0) {
                t.kind = Token::Kind::And;
            } else if (word.compare(u"OR", Qt::CaseInsensitive) == 0) {
                t.kind = Token::Kind::Or;
            } else if (word.compare(u"NOT", Qt::CaseInsensitive) == 0) {
                t.kind = Token::Kind::Not;
            } else if (word.compare(u"NULL", Qt::CaseInsensitive) == 0) {
                t.kind = Token::Kind::Null;
            } else {
                t.kind = Token::Kind::Name;
                t.text = word.toString();
            }
            i = end;
        } else {
            throwInvalid(src);
        }
        out.push_back(std::move(t));
    }
    out.push_back(Token{});
    return out;
}

class Parser
{
  public:
    explicit Parser(const QString& source) : source(source), tokens(tokenize(source)) {}

    Node parseAll()
    {
        Node n = parseOr();
        if (peek() != Token::Kind::End)
            throwInvalid(source);
        return n;
    }

  private:
    Token::Kind peek() const { return tokens[pos].kind; }
    const Token& take() { return tokens[pos++]; }

    void enter()
    {
        if (++depth > kMaxDepth)
            throwInvalid(source);
    }

    Node parseOr() { return parseChain(Token::Kind::Or, Node::Kind::Or); }

    Node parseAnd() { return parseChain(Token::Kind::And, Node::Kind::And); }

    Node parseChain(Token::Kind keyword, Node::Kind kind)
    {
        Node first = kind == Node::Kind::Or ? parseAnd() : parseNot();
        if (peek() != keyword)
            return first;
        Node chain;
        chain.kind = kind;
        chain.children.push_back(std::move(first));
        while (peek() == keyword) {
            take();
            chain.children.push_back(kind == Node::Kind::Or ? parseAnd() : parseNot());
        }
        return chain;
    }

    Node parseNot()
    {
        if (peek() != Token::Kind::Not)
            return parsePrimary();
        take();
        enter();
        Node n;
        n.kind = Node::Kind::Not;
        n.children.push_back(parseNot());
        --depth;
        return n;
    }

    Node parsePrimary()
    {
        if (peek() == Token::Kind::LParen) {
            take();
            enter();
            Node n = parseOr();
            if (take().kind != Token::Kind::RParen)
                throwInvalid(source);
            --depth;
            return n;
        }
        Node n;
        n.left = parseOperand();
        const Token& op = take();
        if (op.kind != Token::Kind::Op)
            throwInvalid(source);
        n.op = op.op;
        n.right = parseOperand();
        const bool withNull = n.left.kind == Operand::Kind::Null || n.right.kind == Operand::Kind::Null;
        if (withNull && n.op != CompareOp::Eq && n.op != CompareOp::Ne)
            throwInvalid(source);
        return n;
    }

    Operand parseOperand()
    {
        const Token& t = take();
        Operand o;
        switch (t.kind) {
        case Token::Kind::Name:
            o.kind = Operand::Kind::Field;
            break;
        case Token::Kind::Quoted:
            o.kind = Operand::Kind::Text;
            break;
        case Token::Kind::Number:
            o.kind = Operand::Kind::Number;
            break;
        case Token::Kind::Null:
            o.kind = Operand::Kind::Null;
            break;
        default:
            throwInvalid(source);
        }
        o.text = t.text;
        return o;
    }

    const QString& source;
    std::vector<Token> tokens;
    size_t pos = 0;
    int depth = 0;
};

void collectNames(const Node& n, QStringList& names)
{
    for (const Node& c : n.children)
        collectNames(c, names);
    for (const Operand* o : {&n.left, &n.right})
        if (o->kind == Operand::Kind::Field && !names.contains(o->text, Qt::CaseInsensitive))
            names << o->text;
}

// ---- bound form ----

inline bool applyOp(CompareOp op, int c)
{
    switch (op) {
    case CompareOp::Eq:
        return c == 0;
    case CompareOp::Ne:
        return c != 0;
    case CompareOp::Lt:
        return c < 0;
    case CompareOp::Gt:
        return c > 0;
    case CompareOp::Le:
        return c <= 0;
    case CompareOp::Ge:
        return c >= 0;
    }
    return false;
}

inline QStringView textOf(const Value& v)
{
    const QString* s = std::get_if<QString>(&v);
    return s ? QStringView(*s) : QStringView();
}

struct Side
{
    int column = -1; // -1: the literal
    Value literal;
};

struct BoundNode
{
    enum class Kind { And, Or, Not, Constant, Text, Typed, Blank, NotBlank };
    Kind kind = Kind::Constant;
    bool constant = true;
    CompareOp op = CompareOp::Eq;
    TFieldType type = TFieldType::String; // Typed: the storage both sides share
    Qt::CaseSensitivity cs = Qt::CaseSensitive;
    Side a, b;
    std::vector<int> children;
};

class CompiledFilter final : public BoundFilter
{
  public:
    explicit CompiledFilter(std::vector<BoundNode> nodes, int root) : nodes(std::move(nodes)), root(root) {}

    bool matches(const std::function<const Value&(int)>& valueAt) const override
    {
        return eval(nodes[root], valueAt);
    }

  private:
    bool eval(const BoundNode& n, const std::function<const Value&(int)>& valueAt) const
    {
        switch (n.kind) {
        case BoundNode::Kind::And:
            for (int c : n.children)
                if (!eval(nodes[c], valueAt))
                    return false;
            return true;
        case BoundNode::Kind::Or:
            for (int c : n.children)
                if (eval(nodes[c], valueAt))
                    return true;
            return false;
        case BoundNode::Kind::Not:
            return !eval(nodes[n.children.front()], valueAt);
        case BoundNode::Kind::Constant:
            return n.constant;
        case BoundNode::Kind::Blank:
            return isNull(valueAt(n.a.column));
        case BoundNode::Kind::NotBlank:
            return !isNull(valueAt(n.a.column));
        case BoundNode::Kind::Text: {
            const Value& x = n.a.column >= 0 ? valueAt(n.a.column) : n.a.literal;
            const Value& y = n.b.column >= 0 ? valueAt(n.b.column) : n.b.literal;
            return applyOp(n.op, textOf(x).compare(textOf(y), n.cs));
        }
        case BoundNode::Kind::Typed: {
            const Value& x = n.a.column >= 0 ? valueAt(n.a.column) : n.a.literal;
            const Value& y = n.b.column >= 0 ? valueAt(n.b.column) : n.b.literal;
            const bool xBlank = isNull(x), yBlank = isNull(y);
            if (xBlank || yBlank)
                return n.op == CompareOp::Eq && xBlank && yBlank;
            return applyOp(n.op, compareTyped(n.type, x, y));
        }
        }
        return false;
    }

    static int compareTyped(TFieldType type, const Value& x, const Value& y)
    {
        // The common cases inline; mixed integer and real columns go the general way.
        if (const qint64* p = std::get_if<qint64>(&x))
            if (const qint64* q = std::get_if<qint64>(&y))
                return *p < *q ? -1 : (*p > *q ? 1 : 0);
        if (const double* p = std::get_if<double>(&x))
            if (const double* q = std::get_if<double>(&y))
                return *p < *q ? -1 : (*p > *q ? 1 : 0);
        return tablevalues::compare(type, x, y);
    }

    std::vector<BoundNode> nodes;
    int root;
};

bool isNumericType(TFieldType t)
{
    return tablevalues::isIntegerType(t) || tablevalues::isRealType(t);
}

class Binder
{
  public:
    Binder(const QString& source, const FilterExpression::Binding& binding) : source(source), binding(binding)
    {
    }

    int bind(const Node& n)
    {
        BoundNode b;
        switch (n.kind) {
        case Node::Kind::And:
        case Node::Kind::Or:
        case Node::Kind::Not:
            b.kind = n.kind == Node::Kind::And  ? BoundNode::Kind::And
                     : n.kind == Node::Kind::Or ? BoundNode::Kind::Or
                                                : BoundNode::Kind::Not;
            for (const Node& c : n.children)
                b.children.push_back(bind(c));
            break;
        case Node::Kind::Compare:
            b = bindCompare(n);
            break;
        }
        nodes.push_back(std::move(b));
        return int(nodes.size()) - 1;
    }

    std::vector<BoundNode> nodes;

  private:
    struct Field
    {
        int column;
        TFieldType type;
    };

    Field resolve(const QString& name) const
    {
        const int column = binding.fieldIndex(name);
        if (column < 0)
            throw EDatabaseError(
                QStringLiteral("Field \"%1\" not found in filter expression \"%2\".").arg(name, source));
        return {column, binding.fieldType(column)};
    }

    // The literal as a value of the field's type.
    Value convert(const Operand& lit, const QString& fieldName, TFieldType type) const
    {
        if (lit.kind == Operand::Kind::Null)
            return Value();
        Value v;
        bool ok;
        if (lit.kind == Operand::Kind::Number &&
            (type == TFieldType::Float || type == TFieldType::Currency)) {
            // Bare numbers always use '.', whatever the user's decimal separator.
            const double d = lit.text.toDouble(&ok);
            v = d;
        } else {
            ok = tablevalues::parseText(type, lit.text, v);
        }
        if (!ok)
            throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for field \"%3\" in filter "
                                                "expression \"%4\".")
                                     .arg(lit.text, tablevalues::typeName(type), fieldName, source));
        return v;
    }

    BoundNode bindCompare(const Node& n) const
    {
        BoundNode b;
        b.op = n.op;
        b.cs = binding.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const bool leftField = n.left.kind == Operand::Kind::Field;
        const bool rightField = n.right.kind == Operand::Kind::Field;

        if (leftField && rightField) {
            const Field l = resolve(n.left.text), r = resolve(n.right.text);
            b.a.column = l.column;
            b.b.column = r.column;
            if (tablevalues::isTextType(l.type) && tablevalues::isTextType(r.type)) {
                b.kind = BoundNode::Kind::Text;
            } else if ((isNumericType(l.type) && isNumericType(r.type)) ||
                       (l.type == TFieldType::Graphic && r.type == TFieldType::Graphic)) {
                b.kind = BoundNode::Kind::Typed;
                b.type = l.type;
            } else {
                throw EDatabaseError(
                    QStringLiteral("Fields \"%1\" and \"%2\" cannot be compared in filter expression \"%3\".")
                        .arg(n.left.text, n.right.text, source));
            }
            return b;
        }

        if (!leftField && !rightField)
            return bindConstant(n, b);

        const Operand& fieldOp = leftField ? n.left : n.right;
        const Operand& litOp = leftField ? n.right : n.left;
        const Field f = resolve(fieldOp.text);
        Side& fieldSide = leftField ? b.a : b.b;
        Side& litSide = leftField ? b.b : b.a;
        fieldSide.column = f.column;
        litSide.literal = convert(litOp, fieldOp.text, f.type);

        if (tablevalues::isTextType(f.type)) {
            b.kind = BoundNode::Kind::Text;
        } else if (!isNull(litSide.literal)) {
            b.kind = BoundNode::Kind::Typed;
            b.type = f.type;
        } else if (n.op == CompareOp::Eq || n.op == CompareOp::Ne) {
            b.kind = n.op == CompareOp::Eq ? BoundNode::Kind::Blank : BoundNode::Kind::NotBlank;
            b.a = fieldSide;
            b.b = Side();
        } else {
            b.kind = BoundNode::Kind::Constant;
            b.constant = false;
        }
        return b;
    }

    // Two literals: numbers when both are bare numbers, else texts (NULL being the empty text).
    static BoundNode bindConstant(const Node& n, BoundNode b)
    {
        b.kind = BoundNode::Kind::Constant;
        int c;
        if (n.left.kind == Operand::Kind::Number && n.right.kind == Operand::Kind::Number) {
            const double x = n.left.text.toDouble(), y = n.right.text.toDouble();
            c = x < y ? -1 : (x > y ? 1 : 0);
        } else {
            c = QStringView(n.left.text).compare(QStringView(n.right.text), b.cs);
        }
        b.constant = applyOp(n.op, c);
        return b;
    }

    const QString& source;
    const FilterExpression::Binding& binding;
};

} // namespace

FilterExpression::~FilterExpression() = default;

std::shared_ptr<const FilterExpression> FilterExpression::parse(const QString& text)
{
    std::shared_ptr<FilterExpression> e(new FilterExpression);
    e->source = text;
    if (!text.trimmed().isEmpty())
        e->root = std::make_unique<Node>(Parser(text).parseAll());
    return e;
}

QString FilterExpression::text() const
{
    return source;
}

QStringList FilterExpression::fieldNames() const
{
    QStringList names;
    if (root)
        collectNames(*root, names);
    return names;
}

std::shared_ptr<const BoundFilter> FilterExpression::bind(const Binding& binding) const
{
    Binder binder(source, binding);
    if (root) {
        const int top = binder.bind(*root);
        return std::make_shared<CompiledFilter>(std::move(binder.nodes), top);
    }
    binder.nodes.emplace_back(); // a constant true
    return std::make_shared<CompiledFilter>(std::move(binder.nodes), 0);
}

QString filterLiteral(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}
