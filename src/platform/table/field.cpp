/*
 * Converts between the type a field stores and the types callers ask for. The setters all end in
 * setValue, where normalise turns the value into the field's own form, or throws, before the
 * dataset receives it. The getters read the dataset's active buffer through value() and convert on
 * the way out, with blank read as 0, false or empty. Dates and times are stored as a number of
 * days, the time being the fraction.
 */
#include <cmath>

#include <QFile>

#include "dataset.h"
#include "errors.h"
#include "platform/system/date_format.h"
#include "platform/system/locale_settings.h"

using namespace tablevalues;

TField::TField(TDataSet& d, const TFieldDef& f, TFieldKind k, int c) : ds(&d), def(f), kind(k), column(c)
{
    // normalise cuts a String to Size, so a size of 0 would turn every text into a blank.
    if (def.DataType == TFieldType::String && def.Size == 0)
        def.Size = DefaultStringSize;
}

const Value& TField::value() const
{
    static const Value empty;
    // A closed dataset, or a buffer without this column, reads as blank instead of failing. The
    // blank is static because a reference to it is returned.
    if (!ds->Active() || size_t(column) >= ds->activeBuffer->size())
        return empty;
    return ds->bufferValue(column);
}

bool TField::IsNull() const { return isNull(value()); }

void TField::Clear() { setValue(Value()); }

void TField::conversionError(const QString& text, const char* what) const
{
    throw EDatabaseError(QStringLiteral("'%1' is not a valid %2 value for field '%3'")
                             .arg(text, QLatin1String(what), def.Name));
}

// Gives the value the form its field type stores: whole numbers and booleans as qint64, real
// numbers and dates as double. Blank passes through for every type. Nothing is written here, so an
// exception leaves the field as it was.
Value TField::normalise(const Value& v) const
{
    if (isNull(v))
        return v;
    const TFieldType t = def.DataType;
    if (isTextType(t)) {
        QString s;
        if (auto p = std::get_if<QString>(&v))
            s = *p;
        else
            s = toText(std::holds_alternative<qint64>(v) ? TFieldType::Integer : TFieldType::Float, v);
        // Only String has a length limit: with Size 5, "abcdefg" becomes "abcde". Other text types
        // keep the whole text.
        if (t == TFieldType::String && s.size() > def.Size)
            s.truncate(def.Size);
        // Empty text is stored as blank, so a field set to "" answers true to IsNull.
        if (s.isEmpty())
            return Value();
        return s;
    }
    if (t == TFieldType::Graphic) {
        if (auto p = std::get_if<QByteArray>(&v))
            return p->isEmpty() ? Value() : v;
        if (auto p = std::get_if<QString>(&v))
            return p->isEmpty() ? Value() : Value(p->toUtf8());
        // A number has no meaning as a picture and leaves the field blank, without an error.
        return Value();
    }
    if (auto p = std::get_if<QString>(&v)) {
        Value parsed;
        if (!parseText(t, *p, parsed))
            conversionError(*p, isIntegerType(t) && t != TFieldType::Boolean ? "integer"
                                : isRealType(t) && t != TFieldType::Float && t != TFieldType::Currency ? "date/time"
                                : t == TFieldType::Boolean ? "boolean" : "floating point");
        // The parsed value goes through once more, so the limits and the cutting of dates below
        // apply to typed text as they do to numbers.
        return normalise(parsed);
    }
    if (auto p = std::get_if<QByteArray>(&v))
        return normalise(Value(QString::fromUtf8(*p)));
    if (isIntegerType(t)) {
        qint64 i;
        if (auto d = std::get_if<double>(&v))
            i = qint64(std::nearbyint(*d)); // halves to even
        else
            i = std::get<qint64>(v);
        // Comes before the range check, so any whole number other than 0 is stored as 1. A double
        // has been rounded by then: 0.4 is stored as false.
        if (t == TFieldType::Boolean)
            return qint64(i != 0);
        // SmallInt has 16 bits; the other integer types that get here have 32, though the value is
        // held in 64.
        qint64 lo = t == TFieldType::SmallInt ? -32768 : INT32_MIN;
        qint64 hi = t == TFieldType::SmallInt ? 32767 : INT32_MAX;
        if (i < lo || i > hi)
            throw ERangeError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                  .arg(i)
                                  .arg(def.Name)
                                  .arg(lo)
                                  .arg(hi));
        return i;
    }
    double d = std::holds_alternative<qint64>(v) ? double(std::get<qint64>(v)) : std::get<double>(v);
    // Infinity and NaN are refused for every real type, dates included.
    if (!std::isfinite(d))
        throw ERangeError(QStringLiteral("Invalid value for field '%1'").arg(def.Name));
    // 45000.75 leaves 45000 in a Date field and 0.75 in a Time field. A negative value gives a
    // positive time: -1.25 becomes 0.25. DateTime keeps both parts.
    if (t == TFieldType::Date)
        d = std::trunc(d);
    else if (t == TFieldType::Time)
        d = std::fabs(d - std::trunc(d));
    return d;
}

void TField::setValue(const Value& v) { ds->setFieldValue(*this, normalise(v)); }

QString TField::AsString() const { return toText(def.DataType, value()); }
// Text keeps its surrounding spaces. For numbers and dates, a text of spaces alone clears the
// field instead of raising a conversion error.
void TField::SetAsString(const QString& v)
{
    if (isTextType(def.DataType))
        setValue(Value(v));
    else if (def.DataType == TFieldType::Graphic)
        setValue(Value(v.toUtf8()));
    else
        setValue(v.trimmed().isEmpty() ? Value() : Value(v));
}

// Rounds a real value as normalise does, halves to even. Text must be a whole number once trimmed:
// "12.5" throws.
int TField::AsInteger() const
{
    const Value& v = value();
    if (isNull(v))
        return 0;
    if (auto p = std::get_if<qint64>(&v))
        return int(*p);
    if (auto p = std::get_if<double>(&v))
        return int(std::nearbyint(*p));
    bool ok = false;
    int i = std::get<QString>(v).trimmed().toInt(&ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value").arg(std::get<QString>(v)));
    return i;
}
void TField::SetAsInteger(qint64 v) { setValue(Value(v)); }

double TField::AsFloat() const
{
    const Value& v = value();
    if (isNull(v))
        return 0.0;
    if (auto p = std::get_if<double>(&v))
        return *p;
    if (auto p = std::get_if<qint64>(&v))
        return double(*p);
    bool ok = false;
    double d = sys::strToFloat(std::get<QString>(v), &ok);
    if (!ok)
        throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(std::get<QString>(v)));
    return d;
}
void TField::SetAsFloat(double v) { setValue(Value(v)); }
void TField::SetAsCurrency(double v)
{
    // The currency type is fixed point with four decimals; the field then keeps that double.
    setValue(Value(roundCurrency(v)));
}
// Rounds on reading too, since a Float field may hold more decimals: 1.23456 is read as 1.2346.
double TField::AsCurrency() const { return roundCurrency(AsFloat()); }

bool TField::AsBoolean() const
{
    const Value& v = value();
    if (isNull(v))
        return false;
    if (auto p = std::get_if<qint64>(&v))
        return *p != 0;
    if (auto p = std::get_if<double>(&v))
        return *p != 0;
    Value b;
    // Text that parses to blank is neither true nor false and ends in the exception below.
    if (parseText(TFieldType::Boolean, std::get<QString>(v), b) && !isNull(b))
        return std::get<qint64>(b) != 0;
    throw EDatabaseError(QStringLiteral("'%1' is not a valid boolean value").arg(std::get<QString>(v)));
}
void TField::SetAsBoolean(bool v)
{
    if (isTextType(def.DataType))
        setValue(Value(v ? QStringLiteral("True") : QStringLiteral("False")));
    else
        setValue(Value(qint64(v ? 1 : 0)));
}

// A blank field gives the same result here as day 0, and likewise for the time getters; callers
// who must tell them apart ask IsNull first.
QDate TField::AsDate() const { return daysToDate(AsFloat()); }
// An invalid date clears the field, as invalid times do in the setters below.
void TField::SetAsDate(const QDate& v) { setValue(v.isValid() ? Value(dateToDays(v)) : Value()); }
QTime TField::AsTime() const { return daysToTime(AsFloat()); }
void TField::SetAsTime(const QTime& v) { setValue(v.isValid() ? Value(timeToDays(v)) : Value()); }
QDateTime TField::AsDateTime() const { return daysToDateTime(AsFloat()); }
void TField::SetAsDateTime(const QDateTime& v)
{
    if (!v.isValid()) {
        setValue(Value());
        return;
    }
    // The part the field does not store is dropped before conversion, so a Date field gets whole
    // days and a Time field no date.
    if (def.DataType == TFieldType::Date)
        setValue(Value(dateToDays(v.date())));
    else if (def.DataType == TFieldType::Time)
        setValue(Value(timeToDays(v.time())));
    else
        setValue(Value(dateTimeToDays(v)));
}
void TField::SetAsDateTimeValue(double days) { setValue(Value(days)); }

// Text is handed out as UTF-8, the encoding SetAsBlob expects. Blank and numeric values give an
// empty array.
QByteArray TField::AsBlob() const
{
    const Value& v = value();
    if (auto p = std::get_if<QByteArray>(&v))
        return *p;
    if (auto p = std::get_if<QString>(&v))
        return p->toUtf8();
    return QByteArray();
}
void TField::SetAsBlob(const QByteArray& v)
{
    if (def.DataType == TFieldType::Graphic)
        setValue(v.isEmpty() ? Value() : Value(v));
    else
        setValue(Value(QString::fromUtf8(v)));
}

// A file that cannot be opened throws before the field is touched; an empty file clears it.
void TField::LoadFromFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot open file %1").arg(path));
    SetAsBlob(f.readAll());
}

QVariant TField::AsVariant() const
{
    const Value& v = value();
    // The cases follow the order of the types in Value: blank, qint64, double, text, bytes.
    // Booleans and dates have no type of their own there, so the field's type has to tell them
    // from plain numbers.
    switch (v.index()) {
    case 0: return QVariant();
    case 1:
        if (def.DataType == TFieldType::Boolean)
            return QVariant(std::get<qint64>(v) != 0);
        return QVariant(std::get<qint64>(v));
    case 2:
        if (def.DataType == TFieldType::Date)
            return QVariant(AsDate());
        if (def.DataType == TFieldType::Time)
            return QVariant(AsTime());
        if (def.DataType == TFieldType::DateTime)
            return QVariant(AsDateTime());
        return QVariant(std::get<double>(v));
    case 3: return QVariant(std::get<QString>(v));
    default: return QVariant(std::get<QByteArray>(v));
    }
}

void TField::SetAsVariant(const QVariant& v) { setValue(ds->convertToField(*this, v)); }

// Blank shows as empty text whatever the format. A DisplayFormat works on numbers, dates and
// times; text and boolean fields ignore it and show AsString.
QString TField::DisplayText() const
{
    const Value& v = value();
    if (isNull(v))
        return QString();
    if (!DisplayFormat.isEmpty()) {
        const TFieldType t = def.DataType;
        if (t == TFieldType::Float || t == TFieldType::Currency || t == TFieldType::SmallInt ||
            t == TFieldType::Integer || t == TFieldType::AutoInc)
            return sys::formatFloat(DisplayFormat, AsFloat());
        // Display formats are written the original's way ("yyyy/mm/dd", "hh:nn").
        if (t == TFieldType::Date || t == TFieldType::DateTime || t == TFieldType::Time)
            return AsDateTime().toString(qtDateTimePattern(DisplayFormat));
    }
    // Reached only by a currency field without a format of its own, which then shows two of its
    // four decimals.
    if (def.DataType == TFieldType::Currency)
        return sys::formatFloat(QStringLiteral("#,##0.00"), AsFloat());
    return AsString();
}
