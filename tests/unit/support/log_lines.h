// The simulated OS's debugger lines as UTF-8, taken so the next read starts afresh.
#pragma once

#include "framework/base/diagnostics.h"
#include "platform/sim/sim_control.h"

#include <string>
#include <vector>

namespace TestSupport {

// Debugger lines since the last call.
inline std::vector<std::string> TakeLogLines() {
    std::vector<std::string> out;
    for (const Sim::DebugLine& line : Sim::DebugLines())
        out.push_back(line.wide ? Kestrune::WideToUtf8(line.text16) : line.text8);
    Sim::ClearDebugLines();
    return out;
}

} // namespace TestSupport
