#include "field_types.h"

#include <cmath>

#include "platform/system/locale_settings.h"

namespace tablevalues {

namespace {
// constexpr, so the epoch is ready for values built during static initialisation.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019); // 30 December 1899
constexpr double kMsPerDay = 86400000.0;
} // namespace

double dateToDays(const QDate& d) { return d.isValid() ? double(kEpoch.daysTo(d)) : 0.0; }

QDate daysToDate(double days) { return kEpoch.addDays(qint64(std::trunc(days))); }

double timeToDays(const QTime& t) { return t.isValid() ? t.msecsSinceStartOfDay() / kMsPerDay : 0.0; }

QTime daysToTime(double days)
{
    // Before the epoch the day count is negative but the time of day is still its positive fraction.
    double frac = std::fabs(days - std::trunc(days));
    qint64 ms = std::llround(frac * kMsPerDay);
    if (ms >= qint64(kMsPerDay))
        ms = qint64(kMsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

double dateTimeToDays(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0.0;
    double d = dateToDays(dt.date());
    double t = timeToDays(dt.time());
    return d < 0 ? d - t : d + t;
}

QDateTime daysToDateTime(double days)
{
    // Round to the millisecond first so that 0.99999999 does not fall back a day.
    double whole = std::trunc(days);
    double frac = std::fabs(days - whole);
    qint64 ms = std::llround(frac * kMsPerDay);
    if (ms >= qint64(kMsPerDay)) {
        whole += days < 0 ? -1 : 1;
        ms = 0;
    }
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double roundCurrency(double v)
{
    long double scaled = static_cast<long double>(v) * 10000.0L;
    // The default rounding mode sends halves to even; rintl rounds as nearbyintl does, without
    // the cost of saving the floating-point environment.
    long double r = std::rintl(scaled);
    return static_cast<double>(r / 10000.0L);
}

bool isTextType(TFieldType t) { return t == TFieldType::String || t == TFieldType::Memo; }

bool isIntegerType(TFieldType t)
{
    return t == TFieldType::SmallInt || t == TFieldType::Integer || t == TFieldType::AutoInc ||
           t == TFieldType::Boolean;
}

bool isRealType(TFieldType t)
{
    return t == TFieldType::Float || t == TFieldType::Currency || t == TFieldType::Date ||
           t == TFieldType::Time || t == TFieldType::DateTime;
}

QString typeName(TFieldType t)
{
    switch (t) {
    case TFieldType::String: return QStringLiteral("String");
    case TFieldType::SmallInt: return QStringLiteral("SmallInt");
    case TFieldType::Integer: return QStringLiteral("Integer");
    case TFieldType::AutoInc: return QStringLiteral("AutoInc");
    case TFieldType::Float: return QStringLiteral("Float");
    case TFieldType::Currency: return QStringLiteral("Currency");
    case TFieldType::Date: return QStringLiteral("Date");
    case TFieldType::Time: return QStringLiteral("Time");
    case TFieldType::DateTime: return QStringLiteral("DateTime");
    case TFieldType::Boolean: return QStringLiteral("Boolean");
    case TFieldType::Memo: return QStringLiteral("Memo");
    case TFieldType::Graphic: return QStringLiteral("Graphic");
    }
    return QString();
}

namespace {

bool parseTime(const QString& text, QTime& out)
{
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        QTime t = QTime::fromString(text, QLatin1String(f));
        if (t.isValid()) {
            out = t;
            return true;
        }
    }
    return false;
}

bool parseDate(const QString& text, QDate& out)
{
    bool ok = false;
    QDate d = sys::strToDate(text, &ok);
    if (ok && d.isValid()) {
        out = d;
        return true;
    }
    d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) {
        out = d;
        return true;
    }
    return false;
}

} // namespace

bool parseText(TFieldType type, const QString& raw, Value& out)
{
    const QString text = raw.trimmed();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        out = raw.isEmpty() ? Value() : Value(raw);
        return true;
    case TFieldType::Graphic:
        out = raw.isEmpty() ? Value() : Value(raw.toUtf8());
        return true;
    default:
        break;
    }
    if (text.isEmpty()) {
        out = Value();
        return true;
    }
    switch (type) {
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
        bool ok = false;
        qint64 v = text.toLongLong(&ok);
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TFieldType::Boolean: {
        const QString u = text.toUpper();
        if (u == "TRUE" || u == "T" || u == "YES" || u == "Y" || u == "1") {
            out = qint64(1);
            return true;
        }
        if (u == "FALSE" || u == "F" || u == "NO" || u == "N" || u == "0") {
            out = qint64(0);
            return true;
        }
        return false;
    }
    case TFieldType::Float:
    case TFieldType::Currency: {
        bool ok = false;
        double v = sys::strToFloat(text, &ok);
        if (!ok)
            return false;
        out = v;
        return true;
    }
    case TFieldType::Date: {
        QDate d;
        if (!parseDate(text, d))
            return false;
        out = dateToDays(d);
        return true;
    }
    case TFieldType::Time: {
        QTime t;
        if (!parseTime(text, t))
            return false;
        out = timeToDays(t);
        return true;
    }
    case TFieldType::DateTime: {
        const int blank = text.indexOf(' ');
        QDate d;
        QTime t(0, 0);
        if (blank < 0) {
            if (!parseDate(text, d))
                return false;
        } else if (!parseDate(text.left(blank), d) || !parseTime(text.mid(blank + 1).trimmed(), t)) {
            return false;
        }
        out = dateTimeToDays(QDateTime(d, t));
        return true;
    }
    default:
        return false;
    }
}

QString toText(TFieldType type, const Value& v)
{
    if (isNull(v))
        return QString();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        return std::get<QString>(v);
    case TFieldType::Graphic:
        return QString::fromUtf8(std::get<QByteArray>(v));
    case TFieldType::SmallInt:
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(std::get<qint64>(v));
    case TFieldType::Boolean:
        return std::get<qint64>(v) ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Float:
    case TFieldType::Currency:
        return sys::formatFloat(std::get<double>(v));
    case TFieldType::Date:
        return sys::formatDate(daysToDate(std::get<double>(v)));
    case TFieldType::Time:
        return daysToTime(std::get<double>(v)).toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::DateTime: {
        QDateTime dt = daysToDateTime(std::get<double>(v));
        QString s = sys::formatDate(dt.date());
        if (dt.time() != QTime(0, 0))
            s += ' ' + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return s;
    }
    }
    return QString();
}

int compare(TFieldType type, const Value& a, const Value& b, bool caseInsensitive)
{
    if (isTextType(type)) {
        const QString& x = std::get<QString>(a);
        const QString& y = std::get<QString>(b);
        return x.compare(y, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
    if (std::holds_alternative<qint64>(a) && std::holds_alternative<qint64>(b)) {
        qint64 x = std::get<qint64>(a), y = std::get<qint64>(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (std::holds_alternative<QByteArray>(a)) {
        return std::get<QByteArray>(a).compare(std::get<QByteArray>(b));
    }
    auto num = [](const Value& v) {
        return std::holds_alternative<qint64>(v) ? double(std::get<qint64>(v)) : std::get<double>(v);
    };
    double x = num(a), y = num(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace tablevalues
