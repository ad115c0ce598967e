#include <cmath>
#include <vector>

#include <QStringList>

#include "data/formdata.h"
#include "data/globals.h"
#include "paysheet/account_setup_cache.h"
#include "paysheet/paysheet_lines.h"
#include "paysheet/paysheet_rules.h"

// The figures of a paysheet row that nobody types: line amounts, totals, net pay, the amount paid
// out after the cash rounding, and the leave, absence and tariff figures. Runs for every row a
// grid or report fetches, so it reads nothing but the row, the company record's current row, two
// fields of the employee's current row and the in-memory pay items.

namespace {

// Fields by name, remembered by position: a name lookup only when a table's fields changed.
class FieldSlots
{
public:
    explicit FieldSlots(const QStringList& names)
    {
        for (const QString& n : names)
            known.push_back({n, -1, nullptr, 0});
    }
    // nullptr when the dataset has no such field.
    TField* find(TDataSet& ds, int slot)
    {
        Slot& s = known[size_t(slot)];
        // Found in this dataset since its fields were last made: the same field still.
        if (s.dataSet == &ds && s.generation == ds.FieldsGeneration())
            return s.index >= 0 ? &ds.Field(s.index) : nullptr;
        TField* f = ds.FindField(s.name);
        s.index = f ? f->Index() : -1;
        s.dataSet = &ds;
        s.generation = ds.FieldsGeneration();
        return f;
    }
    TField& get(TDataSet& ds, int slot)
    {
        TField* f = find(ds, slot);
        return f ? *f : ds.FieldByName(known[size_t(slot)].name);
    }

private:
    struct Slot
    {
        QString name;
        int index;
        const TDataSet* dataSet = nullptr;
        quint64 generation = 0;
    };
    std::vector<Slot> known;
};

// The paysheet's fields: the ten lines first, each its quantity, tariff, deduction and earned
// amount, then these.
enum LineField { Hoev, Tarief, Bedrag, Bedr, FieldsPerLine };
// The slot of a field of line 0..9.
constexpr int lineSlot(int line, LineField field) { return FieldsPerLine * line + field; }
enum Row { TotHoev1 = paysheet::LineCount * FieldsPerLine, BV, OV, SV, MV, UreGewerk, SickCalc, SickBal,
           PersoneelHoev, ASV, TotVerd, Kontver, TotAft, Netto, NKleing, FinalTariff, LeaveHrs };
QStringList rowFieldNames()
{
    QStringList n;
    for (int k = 1; k <= paysheet::LineCount; ++k)
        n << QStringLiteral("Hoev%1").arg(k) << QStringLiteral("Tarief%1").arg(k) << QStringLiteral("Bedrag%1").arg(k)
          << QStringLiteral("Bedr%1").arg(k);
    n << "TotHoev1" << "BV" << "OV" << "SV" << "MV" << "UreGewerk" << "SickCalc" << "SickBal" << "PersoneelHoev"
      << "ASV" << "TotVerd" << "Kontver" << "TotAft" << "Netto" << "NKleing" << "FinalTariff" << "LeaveHrs";
    return n;
}
enum Employee { Werksure, Verlofbegin };
enum Company { Afronding, Afronding1 };

// A field of a table that may be closed or lack the field: 0 then, as an empty field.
double valueIfOpen(FieldSlots& fields, TDataSet& ds, int slot)
{
    if (!ds.Active())
        return 0;
    const TField* f = fields.find(ds, slot);
    return f ? f->AsFloat() : 0;
}

// The cash step in cents; 0 for a step that is not one of the seven.
qint64 cashStepCents(const QString& afronding)
{
    static const std::pair<const char*, qint64> steps[] = {{"01c", 1},   {"05c", 5},   {"10c", 10},  {"50c", 50},
                                                           {"R1", 100}, {"R5", 500}, {"R10", 1000}};
    for (const auto& [name, cents] : steps)
        if (afronding == QLatin1String(name))
            return cents;
    return 0;
}

qint64 floorToMultiple(qint64 cents, qint64 step)
{
    qint64 q = cents / step;
    if (cents % step != 0 && cents < 0)
        --q;
    return q * step;
}

} // namespace

void paysheet::Table16CalcFields(TFormdata& d, TDataSet& ds)
{
    // The engine empties every calculated field before it calls this, so a field no step sets
    // stays empty.
    static FieldSlots row(rowFieldNames());
    static FieldSlots employee({QStringLiteral("Werksure"), QStringLiteral("Verlofbegin")});
    static FieldSlots company({QStringLiteral("Afronding"), QStringLiteral("Afronding1")});
    auto value = [&](int slot) { return row.get(ds, slot).AsFloat(); };

    // Sick leave: one day earned for every 26 worked.
    TField& sick = row.get(ds, SickCalc);
    sick.SetAsFloat(value(TotHoev1) / 26);
    row.get(ds, SickBal).SetAsFloat(static_cast<long double>(sick.AsFloat()) - value(SV));

    // Absence without leave: the normal hours not worked and not taken as leave; none shows empty.
    TField& normal = row.get(ds, PersoneelHoev);
    normal.SetAsFloat(valueIfOpen(employee, d.Table12, Werksure));
    long double absent = normal.AsFloat();
    absent -= value(lineSlot(0, Hoev));
    absent -= value(BV);
    absent -= value(OV);
    absent -= value(SV);
    absent -= value(MV);
    if (absent > 0)
        row.get(ds, ASV).SetAsFloat(double(absent));

    // Line amounts, rounded as stored.
    long double gross = 0, inMoney = 0, deductions = 0;
    for (int k = 0; k < paysheet::LineCount; ++k) {
        TField& bedr = row.get(ds, lineSlot(k, Bedr));
        const double product =
            static_cast<long double>(value(lineSlot(k, Hoev))) * value(lineSlot(k, Tarief));
        bedr.SetAsFloat(product);
        if (product != 0) // nothing to round on an empty line
            bedr.SetAsFloat(RoundToHundredths(bedr.AsFloat()));
        const double amount = bedr.AsFloat();
        gross += amount;
        inMoney +=
            static_cast<long double>(amount) * AccountSetupCache.CashFlag(paysheet::earningItem(k + 1));
        deductions += static_cast<long double>(value(lineSlot(k, Bedrag))) *
                      AccountSetupCache.CashFlag(paysheet::deductionItem(k + 1));
    }
    TField& totalEarned = row.get(ds, TotVerd);
    totalEarned.SetAsFloat(double(gross));
    TField& earnedInMoney = row.get(ds, Kontver);
    earnedInMoney.SetAsFloat(double(inMoney));
    TField& deducted = row.get(ds, TotAft);
    deducted.SetAsFloat(double(deductions));
    TField& net = row.get(ds, Netto);
    net.SetAsFloat(static_cast<long double>(earnedInMoney.AsFloat()) - deducted.AsFloat());
    net.SetAsFloat(RoundToCents(net.AsFloat()));

    // The amount paid out: the net pay on the company's cash step, worked in whole cents.
    const qint64 step = d.Tablemagt.Active() ? cashStepCents(company.get(d.Tablemagt, Afronding).AsString()) : 0;
    if (step > 0) {
        const qint64 cents = std::llround(net.AsFloat() * 100);
        qint64 paid = cents;
        if (step > 1) {
            const bool down = company.get(d.Tablemagt, Afronding1).AsString() == QLatin1String("Na Onder");
            paid = down ? floorToMultiple(cents, step) : -floorToMultiple(-cents, step);
        }
        row.get(ds, NKleing).SetAsFloat(double(paid) / 100);
    }

    // The tariff per hour worked.
    const double hours = value(UreGewerk);
    if (hours != 0)
        row.get(ds, FinalTariff).SetAsFloat(totalEarned.AsFloat() / hours);

    // Leave hours: the hours worked, or the quantities the payroll chose.
    if (d.Table12.Active() && LeaveHoursSources <= AllLeaveHoursSources) {
        long double leave = 0;
        if (LeaveHoursSources == 0) {
            leave = hours;
        } else {
            if (LeaveHoursSources & LeaveFromHoev1)
                leave += value(lineSlot(0, Hoev));
            if (LeaveHoursSources & LeaveFromHoev2)
                leave += value(lineSlot(1, Hoev));
            if (LeaveHoursSources & LeaveFromHoev3)
                leave += value(lineSlot(2, Hoev));
            if (LeaveHoursSources & LeaveFromPieceWork)
                leave += valueIfOpen(employee, d.Table12, Verlofbegin);
        }
        row.get(ds, LeaveHrs).SetAsFloat(double(leave));
    }
}
