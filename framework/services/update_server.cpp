// The update server's address, from the build (CMake: KESTRUNE_UPDATE_HOST and
// KESTRUNE_UPDATE_PORT). An empty host name means the build checks for no updates.
#include "framework/services/update_check.h"
#include "framework/services/update_check_testing.h"

#ifndef KESTRUNE_UPDATE_SERVER_HOST
#define KESTRUNE_UPDATE_SERVER_HOST ""
#endif
#ifndef KESTRUNE_UPDATE_SERVER_PORT
#define KESTRUNE_UPDATE_SERVER_PORT 80
#endif

namespace Kestrune {

namespace {
const char* hostOverride = nullptr;
}

const char* UpdateServerHost() {
    return hostOverride ? hostOverride : KESTRUNE_UPDATE_SERVER_HOST;
}

uint16_t UpdateServerPort() {
    return KESTRUNE_UPDATE_SERVER_PORT;
}

void SetUpdateServerHostForTesting(const char* host) {
    hostOverride = host;
}

} // namespace Kestrune
