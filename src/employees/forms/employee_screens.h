#pragma once

class ScreenRegistry;

namespace employees {

// The screens of the employee subsystem's main-window commands.
void registerScreens(ScreenRegistry& registry);

} // namespace employees
