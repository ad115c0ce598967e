#pragma once

class RunScreenRegistry;
class ScreenRegistry;

namespace paysheet {

// The screens of the paysheet subsystem's main-window commands; the run screen is made with the
// other subsystems' items of `runScreen`, which must outlive `registry`.
void registerScreens(ScreenRegistry& registry, const RunScreenRegistry& runScreen);

} // namespace paysheet
