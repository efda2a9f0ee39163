// The few socket calls the tests' loopback server makes. One backend per build, chosen at
// link time: loopback_socket_posix.cpp (Linux, beside the simulated OS) and
// loopback_socket_winsock.cpp (Windows Sockets, under Wine).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Loopback {

using Socket = uintptr_t;
constexpr Socket kNoSocket = ~Socket(0);

// A TCP socket bound to a free port of 127.0.0.1, listening when asked, its port in *port;
// kNoSocket (and *port untouched) when any step fails.
Socket Bind(uint16_t* port, bool listening);
// True when s has bytes (or, listening, a connection) within timeoutMs.
bool Readable(Socket s, int timeoutMs);
// The next connection on the listener; kNoSocket when there is none.
Socket Accept(Socket listener);
// Bytes read into buffer (at most size); 0 at the peer's end, negative on failure.
int Receive(Socket s, char* buffer, size_t size);
// Bytes sent (at most size); 0 or negative on failure, never a signal.
int Send(Socket s, const char* data, size_t size);
// Ends the sending side, so the peer reads the end of the answer.
void ShutdownSend(Socket s);
void Close(Socket s);

} // namespace Loopback
