// Win32 backend: Windows Sockets 2.2 for the update check.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32.h"

#include <cstring>

namespace Os {

// Each success needs its own SocketsCleanup, because Windows counts the startups.
bool SocketsStartup() {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

void SocketsCleanup() {
    ::WSACleanup();
}

Socket OpenTcpSocket(int32_t* error) {
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        if (error) *error = ::WSAGetLastError();
        return kInvalidSocket;
    }
    return static_cast<Socket>(s);
}

// Returns 0 and the first IPv4 address in network order, or an error code with address left as it
// was.
int32_t LookupIPv4(const char* hostName, uint32_t* address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(hostName, nullptr, &hints, &found);
    if (result != 0 || !found) {
        const int error = result != 0 ? result : WSAHOST_NOT_FOUND;
        if (found) ::freeaddrinfo(found);
        return error;
    }
    // Stands when the lookup worked but its list held no usable IPv4 entry.
    int32_t answer = WSANO_DATA;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr ||
            entry->ai_addrlen < static_cast<int>(sizeof(sockaddr_in)))
            continue;
        sockaddr_in ipv4;
        // Copied out, so that the address can be read without casting the generic pointer.
        std::memcpy(&ipv4, entry->ai_addr, sizeof ipv4);
        *address = ipv4.sin_addr.s_addr;
        answer = 0;
        break;
    }
    ::freeaddrinfo(found);
    return answer;
}

int32_t Connect(Socket socket, uint32_t address, uint16_t port) {
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_port = ::htons(port);
    target.sin_addr.s_addr = address;
    if (::connect(static_cast<SOCKET>(socket), reinterpret_cast<const sockaddr*>(&target),
                  sizeof target) == SOCKET_ERROR)
        return ::WSAGetLastError();
    return 0;
}

// Loops because one send may take only a part of the data; a size of 0 succeeds without a call.
int32_t SendAll(Socket socket, const void* data, uint32_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // send takes an int, so a larger size goes in pieces: of 3000000000 bytes the first call
        // offers 2147483647.
        const int chunk = size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
        const int sent = ::send(static_cast<SOCKET>(socket), bytes, chunk, 0);
        if (sent == SOCKET_ERROR) return ::WSAGetLastError();
        if (sent <= 0) return WSAECONNRESET;
        bytes += sent;
        size -= static_cast<uint32_t>(sent);
    }
    return 0;
}

// Returns the bytes received, 0 once the peer has closed the connection, or -1 with the reason in
// error. One call may bring less than capacity, so the caller has to repeat it for more.
int32_t Receive(Socket socket, void* buffer, uint32_t capacity, int32_t* error) {
    const int chunk = capacity > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(capacity);
    const int received = ::recv(static_cast<SOCKET>(socket), static_cast<char*>(buffer), chunk, 0);
    if (received == SOCKET_ERROR) {
        if (error) *error = ::WSAGetLastError();
        return -1;
    }
    return received;
}

void CloseSocket(Socket socket) {
    if (socket != kInvalidSocket) ::closesocket(static_cast<SOCKET>(socket));
}

} // namespace Os
