// Test-only hooks of the settings file.
#pragma once

namespace Kestrune {

// Forgets the loaded file so that the next call loads it again.
void ResetSettingsCache();

} // namespace Kestrune
