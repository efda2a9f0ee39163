// Test-only hooks of the environment detection.
#pragma once

namespace Kestrune {

// Forgets the cached paths and compatibility answer.
void ResetEnvironmentCaches();

} // namespace Kestrune
