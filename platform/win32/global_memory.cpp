// Win32 backend: fixed global memory and the ANSI code page conversion.
#include "platform/win32/win32.h"

#include <cstdlib>

namespace Os {

// With GMEM_FIXED the handle is itself the pointer to the block; null means failure.
void* GlobalAllocZeroed(uint32_t size) {
    return ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
}

void* GlobalLockBlock(void* handle) {
    return handle ? ::GlobalLock(static_cast<HGLOBAL>(handle)) : nullptr;
}

void GlobalUnlockBlock(void* handle) {
    if (handle) ::GlobalUnlock(static_cast<HGLOBAL>(handle));
}

void GlobalFreeBlock(void* handle) {
    if (handle) ::GlobalFree(static_cast<HGLOBAL>(handle));
}

// Converts in two passes: the first only measures. The length of -1 includes the terminator, so
// "abc" needs 4 units. The caller owns the result and releases it with std::free; null means
// failure.
char16_t* AnsiToWideAlloc(const char* text) {
    if (!text) return nullptr;
    const int units = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) return nullptr;
    auto* out = static_cast<char16_t*>(std::calloc(static_cast<size_t>(units), sizeof(char16_t)));
    if (!out) return nullptr;
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, Win32::Wide(out), units) <= 0) {
        std::free(out);
        return nullptr;
    }
    return out;
}

} // namespace Os
