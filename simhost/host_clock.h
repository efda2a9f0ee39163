// The module's clock in a simulated host: it stands still until the host lets time pass,
// so that what a module does with time comes out the same on every run.
//
// Linux: the simulated OS's tick count. Windows (the real DLL): the host executable
// exports the clock the module's OS layer asks for (Os::kHostClockExport); a program that
// never calls these functions leaves the module on the system's clock.
#pragma once

#include <cstdint>

// Where the clock stands before any time passes (the simulated OS's start as well).
constexpr uint64_t kSimHostClockStartMs = 5000000;

// Moves the module's clock on by milliseconds.
void SimHostPassTime(uint64_t milliseconds);
// Where the module's clock stands.
uint64_t SimHostClockMs();
