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

QString reservedItemText(int item)
{
    switch (item) {
    case 1: return QStringLiteral("Reserveer vir Basiese Loon");
    case 2: return QStringLiteral("Reserveer vir Normale Oortyd");
    case 3: return QStringLiteral("Reserveer vir Sondag Oortyd");
    case 4: return QStringLiteral("Reserveer vir Bonus");
    case 11: return QStringLiteral("Reserveer vir Belasting, tensy almal ongeregistreer");
    case 12: return QStringLiteral("Reserveer vir WVF, tensy almal ongeregistreer");
    case 19: return QStringLiteral("Gereserveer om Bonus te spaar indien gebruik");
    default: return QString();
    }
}

QString resetRuleText(int vaste)
{
    static const char* const texts[] = {
        "Maak rekening nul",
        "Behou rekening soos vorige periode",
        "Rekening word bereken volgens formule = Belasting en WVF",
        "Bedrag is 'n leningspaaiement en word nul na opbetaling",
        "Behou die tarief , maar maak die hoeveelheid nul = Oortyd rekeninge",
        "Behou die hoeveelheid , maar maak die tarief nul",
        "Maak hoev en tarief soos in personeel lêer = slegs rekening nr 1",
    };
    return vaste >= 0 && vaste <= 6 ? QString::fromUtf8(texts[vaste]) : QString();
}

namespace {
struct PaymentKind
{
    const char* text;
    int natura;
};
const PaymentKind paymentKinds[] = {{"Die verdienste word vergoed met GELD", 1},
                                    {"Die verdienste word vergoed in NATURA", 0},
                                    {"Die verdienste is 'n WERKGEWER BYDRAE", 2}};
} // namespace

QString paymentKindText(int listIndex)
{
    return listIndex >= 0 && listIndex < 3 ? QString::fromLatin1(paymentKinds[listIndex].text) : QString();
}

int naturaOfPaymentKind(int listIndex) { return listIndex >= 0 && listIndex < 3 ? paymentKinds[listIndex].natura : -1; }

int paymentKindOfNatura(int natura)
{
    for (int i = 0; i < 3; ++i)
        if (paymentKinds[i].natura == natura)
            return i;
    return -1;
}

} // namespace paysheet

QString FormatTwoDecimals(double value)
{
    QString s = QString::number(value, 'f', 2);
    // A value that rounds to nothing is the same cent whichever side of zero it lies.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}
