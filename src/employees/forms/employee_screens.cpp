#include "employee_screens.h"

#include "app/command_access.h" // the command names only
#include "employees/enrolment.h"

namespace employees {

void registerScreens(ScreenRegistry& registry)
{
    // The employee form comes with its own work; until then the command prepares and closes its
    // tables.
    registry.registerScreen(MainCommand::EnrolmentPersonalData,
                            preparingTables([](TFormdata& d, const ScreenContext&, const Screen::Show& show) {
                                runEmployeeForm(d, show);
                            }));
}

} // namespace employees
