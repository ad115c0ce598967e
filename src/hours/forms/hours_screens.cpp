#include "hours_screens.h"

#include "data/screens.h"

namespace hours {

// The commands "Ure" and "Register" and the attendance registers register their screens here as
// their forms come; until then the main window's own preparations stand.
void registerScreens(ScreenRegistry&) {}

} // namespace hours
