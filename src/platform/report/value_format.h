#pragma once
#include <QString>

class TField;

namespace rpt {

// A number in a report format: a pattern for sys::formatFloat ("#,##0.00"), or a Format-style
// "%[-][width][.decimals]X" with X one of d (whole), f (fixed), n (thousands), m (money: as n).
// An empty format gives FloatToStr's text.
QString formatNumber(double value, const QString& format);

// A field's text in a report: its display text when `format` is empty, else its value in the
// format (numbers as formatNumber, dates and times by QDate/QTime pattern). Empty values print
// as nothing.
QString formatField(const TField& field, const QString& format);

} // namespace rpt
