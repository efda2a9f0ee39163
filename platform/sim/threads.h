// Internal to the sim OS: what its sockets need of its threads. A thread that
// TerminateThread ended must not run module code again; the socket calls stop it.
#pragma once

namespace Sim {
namespace Detail {

// A terminated thread parks here for good; any other thread returns at once.
void StopIfTerminated();
// The calling thread's open sockets, shut down to wake it when it is terminated.
void TrackSocket(int fd);
void ForgetSocket(int fd);

// Reset() of the thread settings and records, and of the shell and font records.
void ResetThreads();
void ResetShellAndFonts();

} // namespace Detail
} // namespace Sim
