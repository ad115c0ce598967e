#pragma once

class RunScreenRegistry;
class ScreenRegistry;
class TFormbstaat;

namespace hours {

// The screens of the hours capture's main-window commands.
void registerScreens(ScreenRegistry& registry);
// What the hours capture puts on the payroll run screen: the quick-entry form. Registered after
// the subsystem that adds the menu "Basic wage procedures".
void registerRunScreen(RunScreenRegistry& items);
// The quick-entry form over the run screen, on the page QuickEntryPage names.
void openQuickEntry(TFormbstaat& screen);

} // namespace hours
