// The one place the framework meets the extension's own class: the run-object exports
// (run_object.cpp) construct, call and delete the Extension declared in extension/.
#pragma once

#include <cstdint>

namespace Tarn {

// Extension::Version, for the framework code that reports or compares it.
int32_t ExtensionVersion();

} // namespace Tarn
