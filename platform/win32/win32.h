// Internal to the Win32 backend: <windows.h> and the contract, and the casts between
// char16_t and wchar_t. The contract's names are chosen so that none of <windows.h>'s
// macros renames them.
#pragma once

#include <windows.h>

#include "platform/os.h"

static_assert(sizeof(wchar_t) == 2, "UTF-16 passes to Win32 as wchar_t");
static_assert(sizeof(void*) == 4, "the module is 32-bit");

namespace Os {
namespace Win32 {

inline const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
inline wchar_t* Wide(char16_t* text) {
    return reinterpret_cast<wchar_t*>(text);
}

// The contract's handle types are the system's handles under another name.
inline HMODULE Handle(Module* module) {
    return reinterpret_cast<HMODULE>(module);
}
inline Module* AsModule(HMODULE module) {
    return reinterpret_cast<Module*>(module);
}

} // namespace Win32
} // namespace Os
