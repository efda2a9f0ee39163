// The simulated tick count: a fixed start that moves only when a test moves it.
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <atomic>

namespace {
std::atomic<uint64_t> tickCount{Sim::kStartTickCount};
}

namespace Sim {

void SetTickCount(uint64_t milliseconds) {
    tickCount = milliseconds;
}

void AdvanceTickCount(uint64_t milliseconds) {
    tickCount += milliseconds;
}

} // namespace Sim

namespace Os {

uint64_t TickCountMs() {
    return tickCount;
}

} // namespace Os
