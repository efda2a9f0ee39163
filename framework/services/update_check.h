// The background update check of the editor, and the thread handle Free waits on.
#pragma once

#include "platform/os.h"

#include <cstdint>
#include <string>

namespace Kestrune {

// The update thread, or null when none runs or the editor has taken its result.
// Written on the host's thread only.
extern Os::Thread* UpdateThreadHandle;

// Called once by the Tarn::SDK construction in the Editor mode: starts
// UpdateCheckThread and keeps its handle (or, when no thread starts, runs the check on
// the calling thread after its box).
void StartUpdateCheck();

// The thread: runs the check once and fills TheUpdateStatus. The argument is not used;
// the exit code is 0, or 1 when the crash guard stopped the check.
uint32_t UpdateCheckThread(void* ignored);

// Free's part: waits up to timeoutMs for a stored update thread, ends it with exit code 2
// when it is still running, and forgets the handle. Does nothing when no handle is stored.
void StopUpdateCheck(uint32_t timeoutMs);

// The update server: a build setting (its default does not resolve), port 80.
const char* UpdateServerHost();
uint16_t UpdateServerPort();

// The exact request the check sends.
std::string UpdateRequestText();

} // namespace Kestrune
