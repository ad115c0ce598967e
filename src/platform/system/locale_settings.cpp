/*
 * Turns doubles and dates into text and back under one process-wide set of separators and
 * patterns. For output, toDecimal takes the magnitude to 18 significant digits, roundDigits cuts
 * it to the places wanted, integerDigits and fractionDigits split it at the point, and the
 * formatFloat overloads add sign, separators and literal text. For input, strToFloat rewrites the
 * user's text into the form std::from_chars reads, and strToDate takes field order and separator
 * from the short date pattern. The settings are looked up during each call, so a change affects
 * the next conversion.
 */
#include "locale_settings.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QLocale>

#include "clock.h"
#include "errors.h"

namespace sys {

namespace {

LocaleSettings& current()
{
    // Built on first use, so static initializers in other units can already call in here.
    static LocaleSettings settings;
    return settings;
}

// A decimal value 0.<digits> x 10^point; `digits` has no leading zeros and is empty for zero.
struct Decimal
{
    std::string digits;
    int point = 0;
};

// The original converts through 18 significant digits before it rounds for display, so a
// double just below a half (129809.495 is 129809.49499999...) rounds down, as it did there.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0)
        return d;
    char buf[64];
    // Gives one digit, a point, 17 digits and the exponent: 1234.5 becomes
    // "1.23450000000000000e+03", hence digits "12345" and point 3 + 1 = 4. The value must be
    // finite, as "inf" and "nan" have no exponent to find; the callers sort those out first. The
    // sign is dropped here and taken from the value later.
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.point = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void roundDigits(Decimal& d, int keep)
{
    if (keep >= int(d.digits.size()))
        return;
    // The rounding place lies more than one place left of the first digit, so the value is below a
    // tenth of it and cannot round up: 0.004 to one place has point -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.point = 0; // zero keeps no place
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    // The carry runs left through nines. 9.996 to two places keeps "999", which turns into "000",
    // gets a "1" in front and moves the point from 1 to 2, giving 10. With keep 0 the loop is
    // skipped and the new "1" is the whole result, as for 0.06 to one place.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    // Trimmed again because a carry leaves zeros behind; both digit splitters expect none at the
    // end.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

QString nonFinite(double value)
{
    // Tested first, since NaN compares false with 0 and would otherwise come out as "INF".
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Empty for a magnitude below 1; the caller decides whether a "0" is shown. Trimmed zeros are put
// back: digits "15" with point 4 give "1500".
QString integerDigits(const Decimal& d)
{
    if (d.point <= 0)
        return QString();
    QString s = QString::fromLatin1(d.digits.substr(0, std::min<size_t>(d.point, d.digits.size())));
    return s + QString(d.point - s.size(), QLatin1Char('0'));
}

// Empty for a whole number. A negative point stands for zeros after the separator: digits "4" with
// point -2 give "004", that is 0.004.
QString fractionDigits(const Decimal& d)
{
    if (d.point >= int(d.digits.size()))
        return QString();
    if (d.point >= 0)
        return QString::fromLatin1(d.digits.substr(d.point));
    return QString(-d.point, QLatin1Char('0')) + QString::fromLatin1(d.digits);
}

struct NumberFormat
{
    QString prefix, suffix;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
};

// Unquoted and quoted text gathers in `literal`, which becomes the prefix at the first placeholder
// and the suffix at the end. Text between placeholders is refused, but that is known only once
// another placeholder follows it.
NumberFormat parseNumberFormat(const QString& format)
{
    NumberFormat f;
    QString literal;
    bool seenPlaceholder = false;
    bool seenDot = false;
    int intCount = 0;
    int firstIntZero = -1;
    bool literalInside = false;
    auto unsupported = [&] { return SysError(QStringLiteral("Unsupported number format: %1").arg(format)); };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == '\'' || c == '"') {
            const qsizetype end = format.indexOf(c, i + 1);
            literal += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            // Stands on the closing quote, which the loop's ++i then passes; an unclosed quote
            // takes the rest of the format.
            i = end < 0 ? format.size() : end;
            continue;
        }
        // An E counts as an exponent only before a sign, so "0 EUR" keeps its text as a suffix.
        if (c == ';' || ((c == 'E' || c == 'e') && i + 1 < format.size() &&
                         (format.at(i + 1) == '+' || format.at(i + 1) == '-')))
            throw unsupported();
        const bool placeholder = c == '0' || c == '#' || c == '.' || c == ',';
        if (!placeholder) {
            literal += c;
            continue;
        }
        if (seenPlaceholder && !literal.isEmpty())
            literalInside = true;
        if (!seenPlaceholder)
            f.prefix = literal;
        literal.clear();
        seenPlaceholder = true;
        if (c == '.') {
            seenDot = true;
        } else if (c == ',') {
            if (!seenDot)
                f.thousands = true;
        } else if (!seenDot) {
            if (c == '0' && firstIntZero < 0)
                firstIntZero = intCount;
            ++intCount;
        } else {
            ++f.maxDec;
            // The last '0' sets the minimum, counting any '#' before it: "0.0#" shows one to two
            // places, "0.#0" always two.
            if (c == '0')
                f.minDec = f.maxDec;
        }
    }
    if (literalInside)
        throw unsupported();
    if (seenPlaceholder)
        f.suffix = literal;
    else
        f.prefix = literal;
    // Every place from the first '0' to the point is shown: "#,##0" has four places with the first
    // '0' at index 3, so one digit at least; "0##" demands three.
    f.minInt = firstIntZero < 0 ? 0 : intCount - firstIntZero;
    return f;
}

QString groupThousands(const QString& digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes wherever a multiple of three digits remains: "1234567" gets one at
        // index 1 and one at 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

} // namespace

// The reference is to the live settings, so later setter calls show through it; take a copy to
// keep the present values, as ScopedLocaleSettings does.
const LocaleSettings& localeSettings()
{
    return current();
}

void setLocaleSettings(const LocaleSettings& settings)
{
    current() = settings;
}

void resetLocaleSettings()
{
    current() = LocaleSettings();
}

QChar decimalSeparator()
{
    return current().decimalSeparator;
}

void setDecimalSeparator(QChar separator)
{
    current().decimalSeparator = separator;
}

QChar thousandSeparator()
{
    return current().thousandSeparator;
}

void setThousandSeparator(QChar separator)
{
    current().thousandSeparator = separator;
}

QString shortDateFormat()
{
    return current().shortDateFormat;
}

void setShortDateFormat(const QString& pattern)
{
    current().shortDateFormat = pattern;
}

QString formatFloat(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    Decimal d = toDecimal(value);
    roundDigits(d, 15);
    // Returns before the sign is added, so negative zero also gives "0".
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const QChar sep = decimalSeparator();
    // Tested after rounding, so 999999999999999.9 becomes "1E15". 0.0001 has point -3 and stays
    // fixed; 0.00001 has -4 and becomes "1E-5".
    if (d.point > 15 || d.point < -3) {
        QString mantissa = QString(QLatin1Char(d.digits[0]));
        if (d.digits.size() > 1)
            mantissa += sep + QString::fromLatin1(d.digits.substr(1));
        return sign + mantissa + QLatin1Char('E') + QString::number(d.point - 1);
    }
    QString intPart = integerDigits(d);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    const QString frac = fractionDigits(d);
    return sign + intPart + (frac.isEmpty() ? QString() : sep + frac);
}

QString formatFloat(const QString& format, double value)
{
    if (format.isEmpty())
        return formatFloat(value); // as the original: general format
    if (!std::isfinite(value))
        return nonFinite(value);
    const NumberFormat f = parseNumberFormat(format);
    Decimal d = toDecimal(value);
    // Places count from the decimal point, so the digits to keep depend on the size of the value:
    // 1234.5678 with two places keeps 4 + 2 = 6 and gives 1234.57.
    roundDigits(d, d.point + f.maxDec);

    QString intPart = integerDigits(d);
    // Padded before grouping so that the added zeros are grouped too: 12 in "0,000" gives "0,012".
    if (intPart.size() < f.minInt)
        intPart = QString(f.minInt - intPart.size(), QLatin1Char('0')) + intPart;
    if (f.thousands)
        intPart = groupThousands(intPart, thousandSeparator());
    QString frac = fractionDigits(d);
    if (frac.size() < f.minDec)
        frac += QString(f.minDec - frac.size(), QLatin1Char('0'));

    QString out = f.prefix;
    // Looks at the rounded digits: -0.004 in "0.00" has none left and shows no minus.
    if (value < 0 && !d.digits.empty())
        out += QLatin1Char('-');
    out += intPart;
    if (!frac.isEmpty())
        out += decimalSeparator() + frac;
    return out + f.suffix;
}

double strToFloat(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    const QChar sep = decimalSeparator();
    std::string s;
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digitsFrom = [&](qsizetype& at) {
        const qsizetype start = at;
        while (at < n && t.at(at) >= '0' && t.at(at) <= '9')
            s += char(t.at(at++).unicode());
        return at - start;
    };
    if (i < n && (t.at(i) == '+' || t.at(i) == '-')) {
        // A leading '+' is left out because std::from_chars does not accept one; in the exponent
        // it does.
        if (t.at(i) == '-')
            s += '-';
        ++i;
    }
    // Digits on both sides count together, so ".5" and "5." pass while a lone separator fails.
    qsizetype mantissaDigits = digitsFrom(i);
    if (i < n && t.at(i) == sep) {
        s += '.';
        ++i;
        mantissaDigits += digitsFrom(i);
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < n && (t.at(i) == 'e' || t.at(i) == 'E')) {
        s += 'e';
        ++i;
        if (i < n && (t.at(i) == '+' || t.at(i) == '-'))
            s += char(t.at(i++).unicode());
        if (digitsFrom(i) == 0)
            return 0;
    }
    // Rejects anything left over, such as a unit or a thousand separator.
    if (i != n)
        return 0;
    double value = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // A value outside the range of double, such as "1E999", fails here.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return 0;
    if (ok)
        *ok = true;
    return value;
}

QString formatDate(QDate date)
{
    return formatDate(date, shortDateFormat());
}

QString formatDate(QDate date, const QString& pattern)
{
    if (!date.isValid())
        return QString();
    // The C locale keeps month and day names in English, whatever the system language.
    return QLocale::c().toString(date, pattern);
}

QDate strToDate(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    // The order of year, month and day and the separator come from the short date format.
    const QString pattern = shortDateFormat();
    QString order;
    QChar sep;
    // Notes each field letter once, at its first place, and the first non-letter as separator:
    // "dd.MM.yyyy" gives "dMy" and '.'.
    for (QChar c : pattern) {
        const QChar field = c == 'y' || c == 'Y' ? 'y' : c == 'M' ? 'M' : c == 'd' ? 'd' : QChar();
        if (!field.isNull()) {
            if (!order.contains(field))
                order += field;
        } else if (sep.isNull() && !c.isLetter()) {
            sep = c;
        }
    }
    if (order.size() != 3 || sep.isNull())
        return QDate();

    const QStringList parts = text.trimmed().split(sep);
    if (parts.size() != 2 && parts.size() != 3)
        return QDate();
    // With two parts the year drops out of the order: under "yyyy/MM/dd", "03/15" is read as "Md".
    const QString fields = parts.size() == 3 ? order : QString(order).remove('y');
    int year = Clock::today().year();
    int month = 0;
    int day = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString p = parts.at(i).trimmed();
        if (p.isEmpty() || p.size() > 4)
            return QDate();
        for (QChar c : p) {
            if (c < '0' || c > '9')
                return QDate();
        }
        const int number = p.toInt();
        if (fields.at(i) == 'y') {
            year = number;
            // In 2030 the window starts at 1980 and the base is 1900: "80" gives 1980, while "75"
            // gives 1975, which is too early and moves to 2075. Three or four digits are taken as
            // typed.
            if (p.size() <= 2) {
                const int windowStart = Clock::today().year() - 50;
                year += windowStart / 100 * 100;
                if (year < windowStart)
                    year += 100;
            }
        } else if (fields.at(i) == 'M') {
            month = number;
        } else {
            day = number;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return QDate();
    if (ok)
        *ok = true;
    return date;
}

} // namespace sys
