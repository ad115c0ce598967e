#include "pay_calculation.h"

#include <array>

#include "data/formdata.h"
#include "data/globals.h"

namespace {

const QString Registered = QStringLiteral("Geregistreer");

struct FormulaItem
{
    double floor = 0;
    double ceiling = 0;
};

} // namespace

double UifCeilingFactor(const QString& betaalPeriode)
{
    static const QList<std::pair<QString, double>> factors = {
        {QStringLiteral("Jaarliks"), 12.0},          {QStringLiteral("Maandeliks"), 1.0},
        {QStringLiteral("Vier Weekliks"), 12.0 / 13}, {QStringLiteral("Drie Weekliks"), 9.0 / 13},
        {QStringLiteral("Twee Weekliks"), 6.0 / 13},  {QStringLiteral("Weekliks"), 3.0 / 13},
        {QStringLiteral("Daagliks"), 12.0 / 364},
    };
    for (const auto& [name, factor] : factors)
        if (name == betaalPeriode)
            return factor;
    return 0;
}

void CalcUifAndFormulas(TFormdata& d)
{
    TTable& sheet = d.Table16;
    TTable& items = d.Table1;
    const double factor = UifCeilingFactor(d.Tablemagt.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
    const bool uifMember = sheet.FieldByName(QStringLiteral("WVF")).AsString() == Registered;
    const bool unionMember = sheet.FieldByName(QStringLiteral("Vakbond")).AsString() == Registered;

    double uif = 0;
    double uifFloor = 0;
    double uifCap = 0;
    std::array<double, 20> sums{};           // by item number - 1, items 13..19
    std::array<FormulaItem, 20> formulaItems{}; // likewise
    for (items.First(); !items.Eof(); items.Next()) {
        const int no = items.FieldByName(QStringLiteral("No")).AsInteger();
        if (no == 12) {
            uifFloor = items.FieldByName(QStringLiteral("Vloer")).AsFloat();
            uifCap = RoundToCents(items.FieldByName(QStringLiteral("Plafon")).AsFloat() * factor) / 100;
        } else if (no >= 13 && no <= 19) {
            formulaItems[no - 1] = {items.FieldByName(QStringLiteral("Vloer")).AsFloat(),
                                    items.FieldByName(QStringLiteral("Plafon")).AsFloat()};
        }
        if (no < 1 || no > 10)
            continue;
        const double amount = sheet.FieldByName(QStringLiteral("Bedr%1").arg(no)).AsFloat();
        if (uifMember)
            uif += items.FieldByName(QStringLiteral("WVF")).AsFloat() * amount / 100;
        sums[12] += items.FieldByName(QStringLiteral("Vakb")).AsFloat() * amount / 100;
        for (int j = 14; j <= 19; ++j)
            sums[j - 1] += items.FieldByName(QStringLiteral("Rek%1").arg(j)).AsFloat() * amount / 100;
    }

    sheet.Edit();
    if (unionMember) {
        for (int n = 13; n <= 19; ++n) {
            const FormulaItem& item = formulaItems[n - 1];
            if (item.ceiling == 0 || sheet.FieldByName(QStringLiteral("A_Vas%1").arg(n - 10)).AsInteger() != 2)
                continue;
            double x = RoundToCents(sums[n - 1]);
            if (x <= item.floor)
                x = item.floor;
            if (x >= item.ceiling)
                x = item.ceiling;
            sheet.FieldByName(QStringLiteral("Bedrag%1").arg(n - 10)).SetAsCurrency(x);
        }
    }
    TField& uifLine = sheet.FieldByName(QStringLiteral("Bedrag2"));
    if (uifMember) {
        double line = uifCap > uif ? uif : uifCap;
        if (uif < uifFloor)
            line = uifFloor;
        uifLine.SetAsCurrency(line);
    } else if (sheet.FieldByName(QStringLiteral("A_Vas2")).AsInteger() == 2) {
        uifLine.SetAsCurrency(0);
    }
    sheet.Post();
}
