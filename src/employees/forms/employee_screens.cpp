#include "employee_screens.h"

#include "TFormIndiens.h"
#include "TKontrakteForm.h"
#include "app/command_access.h" // the command names only
#include "employees/enrolment.h"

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
}

} // namespace employees
