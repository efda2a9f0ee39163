// The background update check of the editor, and the thread handle Free waits on.
#pragma once

#include <cstdint>

namespace Kestrune {

// The update thread, or null when none runs or the editor has taken its result.
// Written on the host's thread only.
extern void* UpdateThreadHandle;

// Called once by the Tarn::SDK construction in the Editor mode.
void StartUpdateCheck();

// Free's part: waits up to timeoutMs for a stored update thread, ends it with exit code 2
// when it is still running, and forgets the handle. Does nothing when no handle is stored.
void StopUpdateCheck(uint32_t timeoutMs);

} // namespace Kestrune
