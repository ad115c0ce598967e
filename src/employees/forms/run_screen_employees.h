#pragma once
#include "employee_screens.h"

class RunScreenRegistry;

namespace employees {

// The employee subsystem on the run screen: "&Ontslag" over the current row's employee, and the
// employee form and the tariff adjustment that the screen's own commands open.
void registerRunScreen(RunScreenRegistry& items, EmployeeFormContext context = {});

} // namespace employees
