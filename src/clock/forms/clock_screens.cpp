#include "clock_screens.h"

#include "data/screens.h"

namespace clocks {

// "&Process Clock Data" registers its screen here when the clock form comes; until then the
// main window's own preparation stands.
void registerScreens(ScreenRegistry&) {}

} // namespace clocks
