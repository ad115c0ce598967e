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
            // The pay run's medical rule: a "4005" line gets the credit off the tax, or from
            // before 2015 at 65 and over comes off the taxable amount.
            const PayeBasis basis =
                payeBasis(d, age, qRound(d.Tablemagt.FieldByName(QStringLiteral("Belastingjaar")).AsFloat()));
            double tax = 0;
            ComputeTableTax(tax, basis.taxable, age, periods);
            postMoney(sheet, "Bedrag1", taxAfterMedicalCredit(tax, basis.credit));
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
