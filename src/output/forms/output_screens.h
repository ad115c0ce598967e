#pragma once

class ScreenRegistry;

namespace output {

// The forms of the main window's period reports, over the preparation registered for them.
void registerScreens(ScreenRegistry& registry);

} // namespace output
