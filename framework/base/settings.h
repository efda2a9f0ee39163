// The framework settings file Kestrune.ini, beside the module (without a final Unicode folder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestrune {

// The value of key (UTF-8), empty when the file, the key or the value is missing.
// The file is read once per process, on the first call, under a one-byte spin lock;
// a failure to read it is shown once. Callable from any thread.
std::string ReadSetting(const char* key, size_t keyLength);
// Changes only when the loaded file is forgotten (a test hook); while it stays the same,
// every ReadSetting of a key gives the same answer, since the file is loaded once.
uint32_t SettingsGeneration();
inline std::string ReadSetting(const std::string& key) {
    return ReadSetting(key.data(), key.size());
}

} // namespace Kestrune
