// Through the OS layer, so that the simulated OS's clock is the tests'.
#include "framework/runtime/clock.h"

#include "platform/os.h"

namespace Kestrune {

uint64_t NowMs() {
    return Os::TickCountMs();
}

} // namespace Kestrune
