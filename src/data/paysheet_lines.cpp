#include "paysheet_lines.h"

namespace paysheet {

int earningItem(int line) { return line; }

int deductionItem(int line) { return LineCount + line; }

int deductionLineOfItem(int item) { return item > LineCount && item <= ItemCount ? item - LineCount : 0; }

QString balanceField(int deductionLine)
{
    // Tax and UIF, the first two deduction lines, got the last two balances.
    const int bal = deductionLine <= 2 ? deductionLine + 8 : deductionLine - 2;
    return QStringLiteral("Bal%1").arg(bal);
}

QString deductionDescriptionField(int deductionLine)
{
    return deductionLine == 8 ? QStringLiteral("Abeskr8") : QStringLiteral("ABeskr%1").arg(deductionLine);
}

QString taxCodeField(int item) { return QStringLiteral("Kode%1").arg(item, 2, 10, QLatin1Char('0')); }

} // namespace paysheet

QString FormatTwoDecimals(double value)
{
    QString s = QString::number(value, 'f', 2);
    // A value that rounds to nothing is the same cent whichever side of zero it lies.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}
