#pragma once
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "field_types.h"

// A dataset's filter expression: our own small language, never pasted into SQL.
//   expr    := orExpr
//   orExpr  := andExpr { OR andExpr }
//   andExpr := notExpr { AND notExpr }
//   notExpr := NOT notExpr | primary
//   primary := '(' expr ')' | operand op operand
//   op      := = | <> | < | > | <= | >=
//   operand := field name | 'quoted literal' ('' inside for one quote) | number | NULL
// AND, OR, NOT and NULL in any case. A literal takes the type of the field it is compared with.
class BoundFilter;

class FilterExpression
{
public:
    // Throws EDatabaseError naming the expression when it cannot be read.
    static std::shared_ptr<const FilterExpression> parse(const QString& text);

    QString text() const;
    // The field names the expression uses, as written.
    QStringList fieldNames() const;

    struct Binding
    {
        // Column index of a field name (without regard to case), -1 when unknown.
        std::function<int(const QString&)> fieldIndex;
        std::function<TFieldType(int)> fieldType;
        bool caseInsensitive = false;
    };
    // Resolves the field names and converts the literals to their fields' types. Throws
    // EDatabaseError for an unknown field or a literal that is no value of its field's type.
    std::shared_ptr<const BoundFilter> bind(const Binding& binding) const;

    struct Node;
    ~FilterExpression();

private:
    FilterExpression() = default;
    QString source;
    std::unique_ptr<Node> root;
};

class BoundFilter
{
public:
    // valueAt(column) gives the row's stored value of a column.
    virtual ~BoundFilter() = default;
    virtual bool matches(const std::function<const Value&(int)>& valueAt) const = 0;
};

// A text as a literal of the filter language: in single quotes, any quote inside doubled.
QString filterLiteral(const QString& text);
