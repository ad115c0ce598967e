#include "employee_screens.h"

#include "TFormIndiens.h"
#include "TFormSwartlys.h"
#include "TKontrakteForm.h"
#include "app/command_access.h" // the command names only
#include "data/formdata.h"
#include "data/globals.h"
#include "data/main_state.h"
#include "employee_form_hooks.h"
#include "employees/blacklist.h"
#include "employees/enrolment.h"
#include "platform/ui/dialogs.h"

namespace employees {

void registerScreens(ScreenRegistry& registry, EmployeeFormContext context)
{
    registry.registerScreen(
        MainCommand::EnrolmentPersonalData,
        preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) { runEmployeeForm(d, show); },
                        [context](QWidget* parent) {
                            TFormIndiens form(context.mayReadConfidential, parent);
                            form.industryCodesPage = context.industryCodesPage;
                            form.exec();
                        }));
    registry.registerScreen(MainCommand::ServiceContracts, Screen{{}, [](QWidget* parent) {
                                                               TKontrakteForm form(parent);
                                                               form.exec();
                                                           }});
    registry.setForm(MainCommand::BlackList, [](QWidget* parent) {
        TFormSwartlys form(ProgramFolder, parent);
        form.exec();
    });
    installBlacklistHooks();
}

void installBlacklistHooks()
{
    FormHooks.blacklistEmployee = [](TFormIndiens&) {
        TFormdata& d = *Formdata();
        listEmployee(d.Table12, d.Tablemagt, ProgramFolder, MainForm()->Gebruiker(), dialogs());
    };
    FormHooks.checkBlacklisted = [](TFormIndiens&) {
        checkEmployee(Formdata()->Table12, ProgramFolder, dialogs());
    };
}

} // namespace employees
