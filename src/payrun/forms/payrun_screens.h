#pragma once

class ScreenRegistry;

namespace payrun {

// The screens of the pay run's main-window commands.
void registerScreens(ScreenRegistry& registry);

} // namespace payrun
