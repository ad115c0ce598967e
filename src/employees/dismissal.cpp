#include "dismissal.h"

#include "data/formdata.h"
#include "data/globals.h"
#include "employees/employee_rules.h"
#include "platform/table/dataset_steps.h"
#include "platform/table/whole_transaction.h"
#include "platform/table/table.h"
#include "platform/ui/dialogs.h"

namespace {

bool holdsNumber(TDataSet& ds, int nommer)
{
    if (ds.IsEmpty())
        return false;
    const TField& n = ds.FieldByName("Nommer");
    return !n.IsNull() && n.AsInteger() == nommer;
}

void closePeriod(TTable& periods, int nommer, const employees::DismissalChoice& choice)
{
    if (GotoCurrentEmploymentPeriod(periods, nommer)) {
        periods.Edit();
    } else {
        periods.Append();
        periods.FieldByName("Nommer").SetAsInteger(nommer);
    }
    periods.FieldByName("Ontslagdatum").SetAsDate(choice.date);
    periods.FieldByName("RedeVirOntslag").SetAsString(choice.uifReason);
    periods.FieldByName("EquityReason").SetAsString(choice.equityReason);
    periods.Post();
}

void makeInactive(TTable& employee, const QString& uifReason)
{
    employee.Edit();
    employee.FieldByName("Diensstatus").SetAsString(uifReason.left(30));
    employee.FieldByName("Aktief").SetAsString(QStringLiteral("Onaktief"));
    employee.FieldByName("Terminated").SetAsBoolean(true);
    employee.Post();
}

void removePaysheetRow(TTable& sheets, int nommer, bool hasNumber)
{
    // On the run screen the row the user stands on is the employee's; should it not be, the
    // employee's own row is looked up rather than someone else's removed.
    if (EmployeeFormFromPaysheet && hasNumber && holdsNumber(sheets, nommer)) {
        sheets.Delete();
        return;
    }
    if (hasNumber && employees::gotoNumber(sheets, nommer))
        sheets.Delete();
}

} // namespace

namespace employees {

bool dismissEmployee(TFormdata& d, Dialogs& dialogs, const DismissalChoice& choice)
{
    TTable& employee = d.Table12;
    const QString name = employee.FieldByName("Van & voorletters").AsString();
    const TField& number = employee.FieldByName("Nommer");
    const bool hasNumber = !employee.IsEmpty() && !number.IsNull();
    const int nommer = hasNumber ? number.AsInteger() : 0;
    const bool active = employee.FieldByName("Aktief").AsString() == QLatin1String("Aktief");

    if (active && choice.uifReason.isEmpty()) {
        dialogs.error(NoUifReasonMessage);
        return false;
    }
    if (!dialogs.yesNo(name + DismissalQuestion, Dialogs::Kind::Warning))
        return false;

    TTable& periods = d.TableOntslag;
    TTable& sheets = d.Table16;
    const OpenForStep periodsOpen(periods);
    const OpenForStep sheetsOpen(sheets);
    // What the user typed is stored first, so a failed dismissal cannot take it with it.
    for (TTable* t : {&employee, &periods, &sheets})
        if (t->Editing())
            t->Post();
    // Period, employee and paysheet row go together: a refused delete must not leave an
    // inactive employee with a paysheet row, or a closed period for an active one.
    RunWholeOrNothing(d.Session1, {&periods, &employee, &sheets}, [&] {
        if (active) {
            closePeriod(periods, nommer, choice);
            makeInactive(employee, choice.uifReason);
        }
        removePaysheetRow(sheets, nommer, hasNumber);
    });
    dialogs.information(name + DismissalDone);
    return true;
}

} // namespace employees
