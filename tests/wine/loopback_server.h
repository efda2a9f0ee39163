// The Wine update-check tests' loopback HTTP server, on Windows Sockets.
#pragma once

#include "tests/loopback/loopback_server.h"

namespace WineTest {

using LoopbackServer = Loopback::Server;

} // namespace WineTest
