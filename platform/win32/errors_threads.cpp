// Win32 backend: the thread's last error and its ID.
#include "platform/win32/win32.h"

namespace Os {

uint32_t LastError() {
    return ::GetLastError();
}
void SetLastError(uint32_t code) {
    ::SetLastError(code);
}
uint32_t CurrentThreadId() {
    return ::GetCurrentThreadId();
}

} // namespace Os
