#pragma once

class ScreenRegistry;

namespace paysheet {

// The screens of the paysheet subsystem's main-window commands.
void registerScreens(ScreenRegistry& registry);

} // namespace paysheet
