// The real DLL asks the host executable for the time: this object, linked into the
// program that loads it, exports the clock under the name the OS layer looks for.
#include "platform/os.h"
#include "simhost/host_clock.h"

#include <atomic>

namespace {
std::atomic<uint64_t> clockMs{kSimHostClockStartMs};
}

// Exported by name, undecorated (cdecl), as Os::kHostClockExport says.
extern "C" __declspec(dllexport) uint64_t KestruneHostClockMs() {
    return clockMs;
}

void SimHostPassTime(uint64_t milliseconds) {
    clockMs += milliseconds;
}

uint64_t SimHostClockMs() {
    return clockMs;
}
