// Simulated OS: text values under the current user's registry hive.
//
// Key paths and value names are compared without ASCII case. A value not set reads as
// error 2 (missing key and missing value alike); a value set by Sim::SetRegistryError
// reads as that error; a text that does not fit with its terminator reads as 234.
#include "platform/sim/state.h"

#include <cstring>

namespace Os {

uint32_t ReadRegistryText(const char16_t* keyPath, const char16_t* valueName, char16_t* buffer,
                          uint32_t capacity) {
    constexpr uint32_t kErrorInvalidParameter = 87;
    if (!keyPath) return kErrorInvalidParameter;
    std::u16string text;
    {
        Sim::Detail::State& state = Sim::Detail::GetState();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto found =
            state.registry.find(Sim::Detail::RegistryKey(keyPath, Sim::Detail::Text16(valueName)));
        if (found == state.registry.end()) return kErrorFileNotFound;
        if (found->second.error != 0) return found->second.error;
        text = found->second.text;
    }
    if (!buffer || text.size() >= capacity) return kErrorMoreData;
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    buffer[text.size()] = 0;
    return 0;
}

} // namespace Os

namespace Sim {

void SetRegistryText(const std::string& key, const std::string& value, const std::string& text) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.registry[Detail::RegistryKey(Detail::Utf8ToUtf16(key), Detail::Utf8ToUtf16(value))] = {
        Detail::Utf8ToUtf16(text), 0};
}

void SetRegistryError(const std::string& key, const std::string& value, uint32_t win32Error) {
    Detail::State& state = Detail::GetState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.registry[Detail::RegistryKey(Detail::Utf8ToUtf16(key), Detail::Utf8ToUtf16(value))] = {
        {}, win32Error};
}

} // namespace Sim
