// The one place the framework meets the extension's own class: the run-object exports
// (run_object.cpp) construct, call and delete the Extension declared in extension/.
#pragma once

#include <cstdint>

namespace Tarn {

// Extension::Version, for the framework code that reports it to the host (the framework
// cannot see the extension's class; run_object.cpp, which can, checks that they agree).
constexpr uint16_t kExtensionVersion = 2;

} // namespace Tarn
