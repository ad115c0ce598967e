#pragma once
// Under "scripts/bench --check" (VL_BENCH_CHECK set) every benchmark runs once on a small payroll:
// it proves that the benchmark still runs and still agrees with its baseline, in seconds, and its
// time limit is not applied.
#include <cstdlib>

namespace bench {

inline bool checking()
{
    static const bool on = std::getenv("VL_BENCH_CHECK") != nullptr;
    return on;
}

// The full size of a benchmark, or the small one under the check.
inline int size(int full, int small) { return checking() ? small : full; }

// A time limit that holds only when timing.
inline bool inTime(bool withinLimit) { return checking() || withinLimit; }

} // namespace bench
