#pragma once

class ScreenRegistry;

namespace output {

// The forms of the main window's period reports, over the preparation registered for them, and
// its "Export to Excel" dialog, which opens and closes its own tables.
void registerScreens(ScreenRegistry& registry);

} // namespace output
