#include "value_format.h"

#include <QLocale>
#include <QRegularExpression>

#include "platform/system/locale_settings.h"
#include "platform/table/dataset.h"

namespace rpt {

namespace {

bool isNumeric(TFieldType t)
{
    return t == TFieldType::Float || t == TFieldType::Currency || t == TFieldType::SmallInt ||
           t == TFieldType::Integer || t == TFieldType::AutoInc;
}

} // namespace

QString formatNumber(double value, const QString& format)
{
    if (format.isEmpty())
        return sys::formatFloat(value);
    if (!format.startsWith(QLatin1Char('%')))
        return sys::formatFloat(format, value);
    static const QRegularExpression printfLike(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d+))?([dfnmDFNM])$"));
    const QRegularExpressionMatch m = printfLike.match(format);
    if (!m.hasMatch())
        return sys::formatFloat(format, value);
    const bool leftJustify = !m.captured(1).isEmpty();
    const int width = m.captured(2).toInt();
    const QChar kind = m.captured(4).at(0).toLower();
    int decimals = m.captured(3).isEmpty() ? 2 : m.captured(3).toInt();
    if (kind == QLatin1Char('d'))
        decimals = 0;
    QString pattern = (kind == QLatin1Char('n') || kind == QLatin1Char('m')) ? QStringLiteral("#,##0")
                                                                             : QStringLiteral("0");
    if (decimals > 0)
        pattern += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    const QString text = sys::formatFloat(pattern, value);
    return leftJustify ? text.leftJustified(width) : text.rightJustified(width);
}

QString formatField(const TField& field, const QString& format)
{
    if (format.isEmpty() || field.IsNull())
        return field.DisplayText();
    const TFieldType t = field.DataType();
    if (isNumeric(t))
        return formatNumber(field.AsFloat(), format);
    if (t == TFieldType::Date)
        return sys::formatDate(field.AsDate(), format);
    if (t == TFieldType::DateTime)
        return QLocale::c().toString(field.AsDateTime(), format);
    if (t == TFieldType::Time)
        return field.AsTime().toString(format);
    return field.DisplayText();
}

} // namespace rpt
