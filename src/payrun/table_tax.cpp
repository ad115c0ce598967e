#include "table_tax.h"

#include <algorithm>
#include <vector>

#include "data/formdata.h"
#include "data/globals.h"
#include "platform/ui/dialogs.h"

namespace {

// A row applies when the annual amount reaches `from`: tax = base + rate % of (a - over).
struct Row
{
    double from;
    double base;
    double over;
    double rate;
};

// The program's own old tables; the last row of each is the "otherwise" row.
const std::vector<Row> southAfrica = {
    {300001, 86000, 300000, 40}, {230001, 59400, 230000, 38}, {180001, 41900, 180000, 35},
    {130001, 26900, 130000, 30}, {80001, 14400, 80000, 25},   {0, 0, 0, 18},
};
const std::vector<Row> swaziland = {
    {75001, 14850, 75000, 33}, {60001, 10350, 60000, 30}, {45001, 6600, 45000, 25},
    {30001, 3600, 30000, 20},  {0, 0, 0, 12},
};
const std::vector<Row> namibia = {
    {200001, 56000, 200000, 35}, {80001, 14600, 80000, 34.5}, {40001, 2800, 40000, 29.5},
    {24001, 0, 24000, 17.5},     {0, 0, 0, 0},
};

double bracketTax(const std::vector<Row>& rows, double a)
{
    for (const Row& r : rows)
        if (a >= r.from || &r == &rows.back())
            return r.base + (a - r.over) * r.rate / 100;
    return 0;
}

} // namespace

void ComputeTableTax(double& result, double amount, double age, double periodsPerYear)
{
    result = 0;
    const QString country = Formdata()->Tablemagt.FieldByName(QStringLiteral("BelastingTabelle")).AsString();
    if (country.isEmpty()) {
        dialogs().error(
            QStringLiteral("Tipe belasting tabelle nie gekies nie - Sien Lone/Opstelling om reg te stel"));
        return;
    }
    if (!(periodsPerYear > 0))
        return; // nothing to divide the year by
    const double a = amount * periodsPerYear;
    double tax = 0;
    if (country == QLatin1String("R.S.A.")) {
        tax = bracketTax(southAfrica, a) - 6300;
        if (age >= 65)
            tax -= 4500;
    } else if (country == QLatin1String("Swaziland")) {
        tax = bracketTax(swaziland, a) - 2400;
    } else {
        tax = bracketTax(namibia, a);
    }
    result = RoundToCents(std::max(tax, 0.0) / periodsPerYear);
}
