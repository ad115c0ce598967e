#pragma once

class ScreenRegistry;

namespace hours {

// The screens of the hours capture's main-window commands.
void registerScreens(ScreenRegistry& registry);

} // namespace hours
