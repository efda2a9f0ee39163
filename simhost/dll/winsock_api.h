// Windows build: the few Windows Sockets functions and records that the stand-in update
// server, the Wine tests' loopback server and their hooks of the module's imports use,
// declared here so that <winsock2.h> (and <windows.h>) stay out. Signatures and layouts
// are the system's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Winsock {

using Socket = uintptr_t;
constexpr Socket kInvalidSocket = ~Socket(0);
constexpr int kAfInet = 2;
constexpr int kSockStream = 1;
constexpr int kIpProtoTcp = 6;
constexpr int kShutdownSend = 1;
constexpr uint32_t kLoopback = 0x0100007F; // 127.0.0.1 in network order

struct SockAddrIn {
    int16_t family;
    uint16_t port; // network order
    uint32_t address;
    char zero[8];
};
static_assert(sizeof(SockAddrIn) == 16, "sockaddr_in");

struct AddrInfo {
    int32_t flags, family, socktype, protocol;
    size_t addrlen;
    char* canonname;
    void* addr;
    AddrInfo* next;
};

struct FdSet {
    uint32_t count;
    Socket sockets[64];
};
struct TimeVal {
    int32_t seconds, microseconds;
};

struct WsaData {
    uint16_t version, highVersion;
    char rest[512];
};

inline uint16_t Swap16(uint16_t value) {
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

} // namespace Winsock

#define WINSOCK_API extern "C" __declspec(dllimport)
#define WINSOCK_CALL __attribute__((stdcall))

// clang-format off
WINSOCK_API int WINSOCK_CALL WSAStartup(uint16_t version, Winsock::WsaData* data);
WINSOCK_API int WINSOCK_CALL WSACleanup();
WINSOCK_API Winsock::Socket WINSOCK_CALL socket(int family, int type, int protocol);
WINSOCK_API int WINSOCK_CALL bind(Winsock::Socket s, const void* address, int length);
WINSOCK_API int WINSOCK_CALL listen(Winsock::Socket s, int backlog);
WINSOCK_API Winsock::Socket WINSOCK_CALL accept(Winsock::Socket s, void* address, int* length);
WINSOCK_API int WINSOCK_CALL getsockname(Winsock::Socket s, void* address, int* length);
WINSOCK_API int WINSOCK_CALL recv(Winsock::Socket s, char* buffer, int length, int flags);
WINSOCK_API int WINSOCK_CALL send(Winsock::Socket s, const char* buffer, int length, int flags);
WINSOCK_API int WINSOCK_CALL shutdown(Winsock::Socket s, int how);
WINSOCK_API int WINSOCK_CALL closesocket(Winsock::Socket s);
WINSOCK_API int WINSOCK_CALL select(int unused, Winsock::FdSet* read, Winsock::FdSet* write,
                                    Winsock::FdSet* except, const Winsock::TimeVal* timeout);
WINSOCK_API int WINSOCK_CALL connect(Winsock::Socket s, const void* address, int length);
WINSOCK_API int WINSOCK_CALL getaddrinfo(const char* node, const char* service,
                                         const Winsock::AddrInfo* hints, Winsock::AddrInfo** result);
// clang-format on

#undef WINSOCK_API
#undef WINSOCK_CALL
