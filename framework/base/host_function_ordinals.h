// The ordinals this build names for the host functions of host_functions.h, in the
// order of that table's fields; 0 where the build names none.
#pragma once

#include <cstdint>

namespace Kestrune {

constexpr int kHostFunctionCount = 11;
extern const uint16_t kHostFunctionOrdinals[kHostFunctionCount];

} // namespace Kestrune
