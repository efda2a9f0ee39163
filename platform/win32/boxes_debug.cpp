// Win32 backend: message boxes and the debugger.
#include "platform/win32/win32.h"

namespace Os {

// Blocks until the box is closed, then returns what MessageBoxW gave: the ID of the chosen button,
// or 0 when the box could not be shown.
int32_t ShowMessageBox(Window* owner, const char16_t* text, const char16_t* title, uint32_t flags) {
    return ::MessageBoxW(reinterpret_cast<HWND>(owner), Win32::Wide(text), Win32::Wide(title),
                         flags);
}

void DebugOutput(const char16_t* text) {
    if (text) ::OutputDebugStringW(Win32::Wide(text));
}

void DebugOutputNarrow(const char* text) {
    if (text) ::OutputDebugStringA(text);
}

bool DebuggerPresent() {
    return ::IsDebuggerPresent() != FALSE;
}

void DebugBreak() {
    ::DebugBreak();
}

} // namespace Os
