// The loopback server's sockets on Linux: POSIX sockets, beside the simulated OS.
#include "tests/loopback/loopback_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Loopback {

namespace {

// Passes the loopback server's socket calls to POSIX and keeps no state of its own. A Socket is
// the descriptor widened to pointer size, and Fd narrows it back for each call. Sockets from Bind
// and Accept belong to the caller, who ends them with Close.
int Fd(Socket s) {
    return static_cast<int>(s);
}

} // namespace

Socket Bind(uint16_t* port, bool listening) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kNoSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the system picks a free one, which getsockname then
    // writes into address.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (listening && ::listen(fd, 4) != 0) ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return kNoSocket;
    }
    *port = ntohs(address.sin_port);
    return Socket(fd);
}

bool Readable(Socket s, int timeoutMs) {
    pollfd entry{Fd(s), POLLIN, 0};
    // A hang-up or error also counts as readable, leaving Receive to report it; a timeout (0) or
    // failed poll (-1) gives false.
    return ::poll(&entry, 1, timeoutMs) > 0;
}

Socket Accept(Socket listener) {
    const int fd = ::accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? kNoSocket : Socket(fd);
}

int Receive(Socket s, char* buffer, size_t size) {
    return int(::recv(Fd(s), buffer, size, 0));
}

int Send(Socket s, const char* data, size_t size) {
    return int(::send(Fd(s), data, size, MSG_NOSIGNAL));
}

void ShutdownSend(Socket s) {
    ::shutdown(Fd(s), SHUT_WR);
}

void Close(Socket s) {
    ::close(Fd(s));
}

} // namespace Loopback
