#pragma once
#include <functional>

#include <QString>

class ScreenRegistry;

namespace employees {

// What the employee form takes from the application above it.
struct EmployeeFormContext
{
    std::function<bool()> mayReadConfidential; // the user's level may see the confidential records
    std::function<QString()> industryCodesPage; // where the SIC link leads
};

// The screens of the employee subsystem's main-window commands.
void registerScreens(ScreenRegistry& registry, EmployeeFormContext context = {});
// The employee form's blacklist commands over its current employee and the data folder's list.
void installBlacklistHooks();

} // namespace employees
