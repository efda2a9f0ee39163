// The update check. The request itself is not written yet: StartUpdateCheck starts no
// thread, so UpdateThreadHandle stays null and StopUpdateCheck has nothing to wait for.
#include "framework/services/update_check.h"

namespace Kestrune {

void* UpdateThreadHandle = nullptr;

void StartUpdateCheck() {}

void StopUpdateCheck(uint32_t timeoutMs) {
    (void)timeoutMs;
    if (!UpdateThreadHandle) return;
    // Waiting and terminating need the OS layer's thread services; until they exist no
    // thread is ever started, so a stored handle cannot occur.
    UpdateThreadHandle = nullptr;
}

} // namespace Kestrune
