// Win32 backend: one text value under the current user's hive.
#include "platform/win32/win32.h"

namespace Os {

uint32_t ReadRegistryText(const char16_t* keyPath, const char16_t* valueName, char16_t* buffer,
                          uint32_t capacity) {
    if (!keyPath || (!buffer && capacity != 0)) return ERROR_INVALID_PARAMETER;
    HKEY key = nullptr;
    LONG status =
        ::RegOpenKeyExW(HKEY_CURRENT_USER, Win32::Wide(keyPath), 0, KEY_QUERY_VALUE, &key);
    if (status != ERROR_SUCCESS) return static_cast<uint32_t>(status);

    DWORD type = 0;
    DWORD bytes = capacity * sizeof(char16_t);
    status = ::RegQueryValueExW(key, Win32::Wide(valueName), nullptr, &type,
                                reinterpret_cast<BYTE*>(buffer), &bytes);
    ::RegCloseKey(key);
    if (status != ERROR_SUCCESS) return static_cast<uint32_t>(status); // ERROR_MORE_DATA too
    // Binary data is no text: refuse it rather than read it as one.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return ERROR_INVALID_DATA;

    // The stored text need not carry its terminator; add one, or report that it
    // does not fit.
    const DWORD units = bytes / sizeof(char16_t);
    if (units > 0 && buffer[units - 1] == 0) return ERROR_SUCCESS;
    if (units >= capacity) return ERROR_MORE_DATA;
    buffer[units] = 0;
    return ERROR_SUCCESS;
}

} // namespace Os
