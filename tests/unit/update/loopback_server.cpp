// The tests' loopback HTTP server, on POSIX sockets.
#include "tests/unit/update/loopback_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace UpdateTest {

namespace {

constexpr int kAcceptWaitMs = 15000; // no connection after this: the case went wrong
constexpr int kHoldMs = 20000;       // NeverAnswer keeps a connection at most this long

// Binds to port 0, so the system picks a free port, and getsockname reads it back into *port in
// host byte order. A failure gives -1, leaves *port as it was and closes the socket if one was
// opened.
int ListenOnLoopback(uint16_t* port, bool listen) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listen && ::listen(fd, 4) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

// poll also counts a hang-up or a socket error as an event, so true means that accept or recv will
// not block, not that bytes have come.
bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

} // namespace

LoopbackServer::LoopbackServer(std::string answer, Behaviour behaviour)
    : answer_(std::move(answer)), behaviour_(behaviour) {
    listener_ = ListenOnLoopback(&port_, true);
    if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

// The flag comes first, because Serve looks at it in its 50 ms waits, and the join comes before
// the close, because Serve still polls listener_.
LoopbackServer::~LoopbackServer() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

// The port was bound a moment ago but nothing listens on it, so a connection is refused unless
// another program takes the port meanwhile. 0 means no socket could be bound.
uint16_t LoopbackServer::RefusingPort() {
    uint16_t port = 0;
    const int fd = ListenOnLoopback(&port, false);
    if (fd >= 0) ::close(fd);
    return port;
}

// request_ is read only once served_ is set, since the server thread appends to it until then. A
// timeout gives an empty string.
std::string LoopbackServer::Request(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!served_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return served_ ? request_ : std::string();
}

// Serves a single connection, after which the thread ends.
void LoopbackServer::Serve() {
    int waited = 0;
    while (!Readable(listener_, 50)) {
        waited += 50;
        if (stopping_ || waited >= kAcceptWaitMs) return;
    }
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // The request ends with its blank line; give up after a few seconds without one.
    char buffer[2048];
    // idle adds up the silent waits and is not reset by data: 100 waits of 50 ms end the reading.
    for (int idle = 0; request_.find("\r\n\r\n") == std::string::npos && idle < 5000;) {
        if (!Readable(client, 50)) {
            idle += 50;
            continue;
        }
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        request_.append(buffer, size_t(got));
    }
    if (behaviour_ == Behaviour::Answer) {
        size_t sent = 0;
        while (sent < answer_.size()) {
            const ssize_t n =
                ::send(client, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        // Set before the shutdown below, so a client that has read to the end of the stream finds
        // it already true.
        served_ = true;
    } else {
        // Set before the hold, so Request() can return while the client is still waiting for its
        // answer.
        served_ = true;
        for (int held = 0; !stopping_ && held < kHoldMs; held += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::shutdown(client, SHUT_WR);
    ::close(client);
}

} // namespace UpdateTest
