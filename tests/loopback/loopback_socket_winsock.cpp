// The loopback server's sockets under Wine: Windows Sockets.
#include "tests/loopback/loopback_socket.h"

#include "simhost/dll/winsock_api.h"

namespace Loopback {

namespace {

// Carries the loopback server's calls to Windows Sockets, which must be started before use. The
// first Bind constructs the one WinsockUser, whose destructor ends that use at process exit. The
// other calls work on sockets that come from Bind or Accept, so Bind has to run first.
struct WinsockUser {
    WinsockUser() {
        Winsock::WsaData data;
        WSAStartup(0x0202, &data);
    }
    ~WinsockUser() { WSACleanup(); }
};

} // namespace

Socket Bind(uint16_t* port, bool listening) {
    static WinsockUser user; // the process's own start of Windows Sockets
    const Socket s = socket(Winsock::kAfInet, Winsock::kSockStream, Winsock::kIpProtoTcp);
    if (s == Winsock::kInvalidSocket) return kNoSocket;
    Winsock::SockAddrIn address{};
    address.family = Winsock::kAfInet;
    address.address = Winsock::kLoopback;
    int length = sizeof address;
    if (bind(s, &address, sizeof address) != 0 || (listening && listen(s, 4) != 0) ||
        getsockname(s, &address, &length) != 0) {
        closesocket(s);
        return kNoSocket;
    }
    *port = Winsock::Swap16(address.port);
    return s;
}

bool Readable(Socket s, int timeoutMs) {
    Winsock::FdSet set{};
    set.count = 1;
    set.sockets[0] = s;
    // Split into whole seconds and leftover microseconds: 1250 ms becomes 1 and 250000.
    const Winsock::TimeVal timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Windows Sockets ignores the first argument. A timeout gives 0 and a failure -1, so both read
    // as false.
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

Socket Accept(Socket listener) {
    const Socket s = accept(listener, nullptr, nullptr);
    return s == Winsock::kInvalidSocket ? kNoSocket : s;
}

int Receive(Socket s, char* buffer, size_t size) {
    // The length is an int here, so size must fit in one.
    return recv(s, buffer, int(size), 0);
}

int Send(Socket s, const char* data, size_t size) {
    return send(s, data, int(size), 0);
}

void ShutdownSend(Socket s) {
    shutdown(s, Winsock::kShutdownSend);
}

void Close(Socket s) {
    closesocket(s);
}

} // namespace Loopback
