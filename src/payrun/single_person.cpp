#include "single_person.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "pay_calculation.h"
#include "paye.h"
#include "paysheet/debt_ledger.h"
#include "paysheet/run_screen_rows.h"
#include "platform/table/session.h"
#include "table_tax.h"

namespace {

const QString Registered = QStringLiteral("Geregistreer");

bool registered(TTable& sheet, const char* field)
{
    return sheet.FieldByName(QLatin1String(field)).AsString() == Registered;
}

double employeeAge(TFormdata& d, int nommer)
{
    TTable* employee = paysheet::employeeRecordOf(d.Table12, nommer);
    return employee ? employee->FieldByName(QStringLiteral("Ouderdom1")).AsFloat() : 0;
}

// Earnings by each item's taxable percentage, less the deductions by theirs.
double taxableAmount(TFormdata& d)
{
    TTable& sheet = d.Table16;
    TTable& items = d.Table1;
    double taxable = 0;
    for (items.First(); !items.Eof(); items.Next()) {
        const int no = items.FieldByName(QStringLiteral("No")).AsInteger();
        const double bel = items.FieldByName(QStringLiteral("Bel")).AsFloat();
        if (no >= 1 && no <= 10)
            taxable += bel * sheet.FieldByName(QStringLiteral("Bedr%1").arg(no)).AsFloat() / 100;
        else if (no >= 11 && no <= 20)
            taxable -= bel * sheet.FieldByName(QStringLiteral("Bedrag%1").arg(no - 10)).AsFloat() / 100;
    }
    return taxable;
}

void postMoney(TTable& sheet, const char* field, double value)
{
    sheet.Edit();
    sheet.FieldByName(QLatin1String(field)).SetAsCurrency(value);
    sheet.Post();
}

} // namespace

void CalculateSinglePerson(TFormdata& d)
{
    TTable& sheet = d.Table16;
    for (TTable* t : {&d.Tablemagt, &d.Table1, &sheet})
        if (!t->Active())
            t->Open();
    if (sheet.Editing())
        sheet.Post();
    if (sheet.IsEmpty())
        return;

    SessionTransaction tx(d.Session1);
    try {
        CalcUifAndFormulas(d);
        if (registered(sheet, "LBS")) {
            double periods = PeriodsPerYear(d.Tablemagt.FieldByName(QStringLiteral("BetaalPeriode")).AsString());
            if (periods == 0)
                periods = 1;
            const double age = employeeAge(d, sheet.FieldByName(QStringLiteral("Nommer")).AsInteger());
            double tax = 0;
            ComputeTableTax(tax, taxableAmount(d), age, periods);
            postMoney(sheet, "Bedrag1", tax);
        }
        // The pay run rounds its UIF line at the end of each paysheet; so does this.
        postMoney(sheet, "Bedrag2", RoundMoneyToHundredths(sheet.FieldByName(QStringLiteral("Bedrag2")).AsFloat()));
        paysheet::recomputeCurrentEmployeeBalances(d);
    } catch (...) {
        if (sheet.Editing())
            sheet.Cancel();
        throw;
    }
    tx.Commit();
}
