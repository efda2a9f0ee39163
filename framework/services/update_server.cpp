// The update server's address, from the build (CMake: KESTRUNE_UPDATE_HOST and
// KESTRUNE_UPDATE_PORT).
#include "framework/services/update_check.h"

#ifndef KESTRUNE_UPDATE_SERVER_HOST
#define KESTRUNE_UPDATE_SERVER_HOST "update.moorvane.invalid"
#endif
#ifndef KESTRUNE_UPDATE_SERVER_PORT
#define KESTRUNE_UPDATE_SERVER_PORT 80
#endif

namespace Kestrune {

const char* UpdateServerHost() {
    return KESTRUNE_UPDATE_SERVER_HOST;
}

uint16_t UpdateServerPort() {
    return KESTRUNE_UPDATE_SERVER_PORT;
}

} // namespace Kestrune
