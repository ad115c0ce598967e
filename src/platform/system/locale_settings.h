#pragma once
#include <QChar>
#include <QDate>
#include <QString>

namespace sys {

// The user's number and date formats, kept in one place. The defaults are the C locale's
// with "yyyy/MM/dd" dates; start-up may set them from the user's settings.
struct LocaleSettings
{
    QChar decimalSeparator = QLatin1Char('.');
    QChar thousandSeparator = QLatin1Char(',');
    QString shortDateFormat = QStringLiteral("yyyy/MM/dd"); // a QDate pattern
    QString longTimeFormat = QStringLiteral("HH:mm:ss");    // a QTime pattern
};

const LocaleSettings& localeSettings();
void setLocaleSettings(const LocaleSettings& settings);
void resetLocaleSettings();

QChar decimalSeparator();
void setDecimalSeparator(QChar separator);
QChar thousandSeparator();
void setThousandSeparator(QChar separator);
QString shortDateFormat();
void setShortDateFormat(const QString& pattern);

// Restores the settings in force when it was made.
class ScopedLocaleSettings
{
  public:
    ScopedLocaleSettings() : saved(localeSettings()) {}
    explicit ScopedLocaleSettings(const LocaleSettings& settings) : saved(localeSettings())
    {
        setLocaleSettings(settings);
    }
    ~ScopedLocaleSettings() { setLocaleSettings(saved); }
    ScopedLocaleSettings(const ScopedLocaleSettings&) = delete;
    ScopedLocaleSettings& operator=(const ScopedLocaleSettings&) = delete;

  private:
    LocaleSettings saved;
};

// As the original FloatToStr: 15 significant digits, no trailing zeros, the user's decimal
// separator. Fixed notation unless the value has more than 15 integer digits or is below
// 0.0001 in magnitude; then "1.5E15" / "4.2E-5" (sign only when negative, no padding).
// NaN and infinities give "NAN", "INF", "-INF".
QString formatFloat(double value);

// As the original FormatFloat for the patterns "0", "0.00", "#0.00", "#,##0.00", "###0",
// "#.##" and the like: '0' a digit always shown, '#' a digit shown when significant, the
// first '.' the decimal separator, ',' anywhere in the integer part asks for thousand
// separators; text before and after the placeholders (also quoted) is copied. The value is
// taken to 18 significant digits and rounded half away from zero to the places shown; no
// minus sign when every shown digit is zero; an empty format is FloatToStr's. Sections (';')
// and exponents (E+) throw SysError.
QString formatFloat(const QString& format, double value);

// As the original StrToFloat with the user's decimal separator: blanks around the number,
// an optional sign, digits with at most one separator, an optional exponent ("1E5", "2e-3").
// Anything else gives 0 with *ok false.
double strToFloat(const QString& text, bool* ok = nullptr);

// Empty for an invalid (empty) date.
QString formatDate(QDate date);
QString formatDate(QDate date, const QString& pattern);

// As the original StrToDate: numbers in the order of the short date format separated by its
// separator; when only two are given they are day and month (in the format's order) of the
// current year; a year of one or two digits falls in the 100 years from 50 years before the
// current year. Anything else, or no such day, gives an invalid date with *ok false.
QDate strToDate(const QString& text, bool* ok = nullptr);

} // namespace sys
