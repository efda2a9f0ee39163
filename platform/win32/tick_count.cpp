// The system's millisecond tick count, or the clock the host process offers.
#include "platform/os.h"
#include "platform/win32/win32.h"

namespace Os {

namespace {

using HostClock = uint64_t (*)();

// Looked up once: a process exports what it exports from its start.
HostClock FindHostClock() {
    const FARPROC found = GetProcAddress(GetModuleHandleW(nullptr), kHostClockExport);
    return reinterpret_cast<HostClock>(reinterpret_cast<void*>(found));
}

} // namespace

uint64_t TickCountMs() {
    // Patching the GetTickCount64 import instead would stop the run-time library's timed
    // waits in the same module, which measure with it.
    static const HostClock hostClock = FindHostClock();
    return hostClock ? hostClock() : GetTickCount64();
}

} // namespace Os
