// A stand-in for the update server, for tools that want to show what the editor shows
// after an update check: a server on loopback in this process that answers the module's
// one request with the given bytes.
//
// Linux (linked module, simulated OS): the simulated lookup and connections are pointed
// at it. Windows (the real DLL): the loaded module's getaddrinfo and connect imports are
// pointed at 127.0.0.1 and its port, so the module's own Winsock code reaches it.
#pragma once

#include <string>

// Call after the module is loaded (module: the handle ModuleExports holds) and before
// Initialize. False, with error set, when the server or the redirection cannot be set up.
bool SimHostAnswerUpdateCheck(void* module, const std::string& response, std::string& error);
