// Test-only hooks of the language choice.
#pragma once

namespace Kestrune {

// Forgets the cached choice.
void ResetLanguageCache();

} // namespace Kestrune
