// Internal to the Win32 backend: <windows.h> without the macros that would rename the
// contract's functions, and the casts between char16_t and wchar_t.
#pragma once

#include <windows.h>

// These macros would turn Os::MessageBox into Os::MessageBoxW and so on.
#undef MessageBox
#undef FindResource
#undef AppendMenu
#undef FreeModule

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

} // namespace Win32
} // namespace Os
