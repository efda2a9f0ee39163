// The Wine tests' loopback HTTP server.
#include "tests/wine/loopback_server.h"

#include "simhost/dll/winsock_api.h"

#include <chrono>
#include <cstring>

namespace WineTest {

namespace {

using Winsock::Socket;

// Runs one HTTP exchange on a loopback port from a thread of its own, so that a test can point a
// client at it and read what was sent. The constructor opens the listener and starts Serve, which
// accepts one client, collects its request, then sends the answer or holds the connection open in
// silence. Request reads request_ only once served_ is set, and the destructor raises stopping_ to
// cut short the wait for a client and the hold.
constexpr int kAcceptWaitMs = 15000;
constexpr int kHoldMs = 20000;

struct WinsockUser {
    WinsockUser() {
        Winsock::WsaData data;
        WSAStartup(0x0202, &data);
    }
    ~WinsockUser() { WSACleanup(); }
};

// The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
// back. It is in network order: port 8080 (0x1F90) reads as 0x901F on a little-endian machine
// until Swap16 turns it round.
Socket Listen(uint16_t* port, bool listening) {
    static WinsockUser user; // the process's own start of Windows Sockets
    const Socket s = socket(Winsock::kAfInet, Winsock::kSockStream, Winsock::kIpProtoTcp);
    if (s == Winsock::kInvalidSocket) return s;
    Winsock::SockAddrIn address{};
    address.family = Winsock::kAfInet;
    address.address = Winsock::kLoopback;
    int length = sizeof address;
    if (bind(s, &address, sizeof address) != 0 || (listening && listen(s, 4) != 0) ||
        getsockname(s, &address, &length) != 0) {
        closesocket(s);
        return Winsock::kInvalidSocket;
    }
    *port = Winsock::Swap16(address.port);
    return s;
}

bool Readable(Socket s, int timeoutMs) {
    Winsock::FdSet set{};
    set.count = 1;
    set.sockets[0] = s;
    const Winsock::TimeVal timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

} // namespace

LoopbackServer::LoopbackServer(std::string answer, Behaviour behaviour)
    : answer_(std::move(answer)), behaviour_(behaviour) {
    listener_ = Listen(&port_, true);
    if (listener_ != Winsock::kInvalidSocket) thread_ = std::thread([this] { Serve(); });
}

LoopbackServer::~LoopbackServer() {
    // The flag comes before the join, which could otherwise last the full waits. The listener is
    // closed last because Serve still polls it.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != Winsock::kInvalidSocket) closesocket(listener_);
}

uint16_t LoopbackServer::RefusingPort() {
    uint16_t port = 0;
    const Socket s = Listen(&port, false);
    if (s != Winsock::kInvalidSocket) closesocket(s);
    return port;
}

std::string LoopbackServer::Request(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!served_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return served_ ? request_ : std::string();
}

void LoopbackServer::Serve() {
    int waited = 0;
    while (!Readable(listener_, 50)) {
        waited += 50;
        if (stopping_ || waited >= kAcceptWaitMs) return;
    }
    const Socket client = accept(listener_, nullptr, nullptr);
    if (client == Winsock::kInvalidSocket) return;
    char buffer[2048];
    // The idle time adds up over the whole request; arriving data does not reset it.
    for (int idle = 0; request_.find("\r\n\r\n") == std::string::npos && idle < 5000;) {
        if (!Readable(client, 50)) {
            idle += 50;
            continue;
        }
        const int got = recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request_.append(buffer, size_t(got));
    }
    if (behaviour_ == Behaviour::Answer) {
        size_t sent = 0;
        while (sent < answer_.size()) {
            const int n = send(client, answer_.data() + sent, int(answer_.size() - sent), 0);
            if (n <= 0) break;
            sent += size_t(n);
        }
        served_ = true;
    } else {
        // Set before the hold, so Request can return while the client still waits for an answer.
        served_ = true;
        for (int held = 0; !stopping_ && held < kHoldMs; held += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    shutdown(client, Winsock::kShutdownSend);
    closesocket(client);
}

} // namespace WineTest
