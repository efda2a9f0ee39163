// The linked module reads the simulated OS's tick count.
#include "platform/os.h"
#include "platform/sim/sim_control.h"
#include "simhost/host_clock.h"

static_assert(kSimHostClockStartMs == Sim::kStartTickCount, "both layers start alike");

void SimHostPassTime(uint64_t milliseconds) {
    Sim::AdvanceTickCount(milliseconds);
}

uint64_t SimHostClockMs() {
    return Os::TickCountMs();
}
