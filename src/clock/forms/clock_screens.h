#pragma once

class ScreenRegistry;

namespace clocks {

// The screens of the clock terminals' main-window commands.
void registerScreens(ScreenRegistry& registry);

} // namespace clocks
