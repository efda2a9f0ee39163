// The system's millisecond tick count.
#include "platform/os.h"
#include "platform/win32/win32.h"

namespace Os {

uint64_t TickCountMs() {
    return GetTickCount64();
}

} // namespace Os
