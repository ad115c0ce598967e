#pragma once
#include <cstdint>
#include <variant>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// The field types of the original tables, with their storage sizes.
enum class TFieldType {
    String,   // text of Size characters
    SmallInt, // 16-bit signed
    Integer,  // 32-bit signed
    AutoInc,  // 32-bit, given by the table
    Float,    // 8-byte real
    Currency, // 8-byte real like Float; only SetAsCurrency passes through 4-decimal fixed point
    Date,
    Time,
    DateTime,
    Boolean,
    Memo,
    Graphic,
};

enum class TFieldKind { Data, Calculated };

struct TFieldDef
{
    QString Name;
    TFieldType DataType = TFieldType::String;
    int Size = 0; // characters for String; 0 gives the default of 20
    bool Required = false;

    bool operator==(const TFieldDef&) const = default;
};

struct TIndexDef
{
    QString Name;          // empty for the primary key
    QStringList Fields;
    bool Primary = false;  // the key: unique, blank values included
    bool CaseInsensitive = false;
    bool Descending = false;
    // When set, the rows whose text field LeadField holds exactly LeadValue come first (in any
    // direction), then every other row, blank ones too; each part in the order of Fields. Key
    // lookups and master links use Fields alone.
    QString LeadField;
    QString LeadValue;

    bool operator==(const TIndexDef&) const = default;
};

// A table's structure: its fields in file order, its key and its secondary indexes.
struct TTableStructure
{
    QList<TFieldDef> Fields;
    QList<TIndexDef> Indexes;

    bool operator==(const TTableStructure&) const = default;
};

// One stored value. Texts and memos are QString, integers, logicals qint64,
// reals, money, dates and times double (day counts), pictures QByteArray.
using Value = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

namespace tablevalues {

constexpr int DefaultStringSize = 20;

// Day counts of the original: 0 is 30 December 1899, the fraction is the time of day.
double dateToDays(const QDate& d);
QDate daysToDate(double days);
double timeToDays(const QTime& t);
QTime daysToTime(double days);
double dateTimeToDays(const QDateTime& dt);
QDateTime daysToDateTime(double days);

// The four-decimal currency type: an exact half goes to the even number.
double roundCurrency(double v);

// Which storage a field type uses.
bool isTextType(TFieldType t);
bool isIntegerType(TFieldType t);
bool isRealType(TFieldType t);

QString typeName(TFieldType t);

// Converts text to a value of the field's type, the way an edit or a filter literal is read.
// Returns false when the text is no value of that type.
bool parseText(TFieldType type, const QString& text, Value& out);
// The text shown for a value.
QString toText(TFieldType type, const Value& v);

// Orders two non-null values of one field type: <0, 0 or >0.
int compare(TFieldType type, const Value& a, const Value& b, bool caseInsensitive = false);

} // namespace tablevalues
