#pragma once

class RunScreenRegistry;

namespace clocks {

// The clock forms on the run screen: "5000A Biometric Clock" and "5000B Biometriese Klok" in
// "Clock data processing", and the first form as the clock download of "&Process Clock Data".
void registerRunScreen(RunScreenRegistry& items);

} // namespace clocks
