// Test-only hooks of the property upgrade.
#pragma once

#include <cstdint>

namespace Kestrune {

// Sets the marker value remembered from the last upgrade (0 at start-up).
void SetLastUpgradeMarkerForTests(uint32_t marker);

} // namespace Kestrune
