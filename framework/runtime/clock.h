// The time an extension reads: milliseconds on the system's clock.
//
// Take the difference of two readings for how long something took (a stopwatch, a
// time-out): the clock never goes back, but where it starts means nothing. Under the
// simulated host (the tests, mfxhost) it stands still until the host lets time pass, as
// a script's `wait` line does, so time-based behaviour prints the same on every run.
#pragma once

#include <cstdint>

namespace Kestrune {

uint64_t NowMs();

} // namespace Kestrune
