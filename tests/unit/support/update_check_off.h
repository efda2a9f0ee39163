// For editor-mode tests that are not about the update check: a Kestrune.ini beside the
// simulated module that turns the check off, so no test waits on a lookup or a server.
// Call after Sim::Reset() and before Initialize. Tests that need other settings pass
// them here instead of writing the file themselves.
#pragma once

#include "platform/sim/sim_control.h"

#include <string>

namespace TestSupport {

// Where the module reads Kestrune.ini with the simulated OS's default module path.
constexpr const char* kSimSettingsPath = "C:\\Fusion\\Extensions\\Kestrune.ini";

inline void TurnOffUpdateCheck(const std::string& otherSettings = "") {
    Sim::SetFile(kSimSettingsPath, "DisableUpdateCheckFor=*\n" + otherSettings);
}

} // namespace TestSupport
