#include "run_screen_employees.h"

#include "TFormIndiens.h"
#include "TFormOntslag.h"
#include "TVerhoging.h"
#include "data/run_screen_registry.h"
#include "paysheet/forms/TFormbstaat.h"

namespace employees {

void registerRunScreen(RunScreenRegistry& items, EmployeeFormContext context)
{
    RunScreenRegistry::Item dismissal{"MENU",     140,
                                      "Ontslag1", "&Ontslag - staan eers op die betrokke koevert",
                                      "",         [](TFormbstaat& screen) { runDismissal(&screen); }};
    dismissal.toolTip = QStringLiteral("Staan eers op die persoon se betaal koevert");
    items.addItem(dismissal);

    items.setDialog(RunScreenDialog::TariffAdjustment, [](TFormbstaat& screen) {
        runTariffAdjustment(&screen);
        return true;
    });
    items.setDialog(RunScreenDialog::EmployeeForm, [context](TFormbstaat& screen) {
        TFormIndiens form(context.mayReadConfidential, &screen);
        form.industryCodesPage = context.industryCodesPage;
        form.exec();
        return true;
    });
}

} // namespace employees
