// A phase of the session in a new process: the test executable runs itself again with a
// filter that selects only that phase, the phase's name and folder in its environment.
// One implementation per test layer (new_process_linux.cpp, new_process_wine.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace Session {

// Runs this executable again for phase in folder and waits for it. Answers its exit
// code, or -1 when it could not be started. Its output goes where this process's goes.
int RunPhaseInNewProcess(const std::string& phase, const std::filesystem::path& folder);
// In a process started that way: true, with the phase and its folder.
bool RequestedPhase(std::string* phase, std::filesystem::path* folder);

// The name gtest gives the phase's test in the new process ("SessionPhase.<phase>").
constexpr const char* kPhaseSuite = "SessionPhase";

} // namespace Session
