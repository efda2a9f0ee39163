// The update-check tests' loopback HTTP server, on POSIX sockets.
#pragma once

#include "tests/loopback/loopback_server.h"

namespace UpdateTest {

using LoopbackServer = Loopback::Server;

} // namespace UpdateTest
