// Simulated OS: real POSIX sockets with Windows Sockets error codes, and a name lookup
// that never leaves the process (see sim_control.h).
#include "platform/sim/state.h"
#include "platform/sim/threads.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Holds the test settings and the socket counts for the calls below. Every access happens under
// mutex, which is released before the blocking system calls so that one thread waiting on the
// network cannot hold up the others.
struct Network {
    std::mutex mutex;
    std::map<std::string, uint32_t> hostAddresses; // lower-case name -> network order
    // Lower-case name to the Windows Sockets code its lookup returns; it wins over an entry in
    // hostAddresses.
    std::map<std::string, int32_t> lookupErrors;
    // Requested port to the port really connected to, both in host byte order.
    std::map<uint16_t, uint16_t> routes;
    bool startupFailure = false;
    // Zero lets sockets open; any other value is handed to the caller as the error of each
    // attempt.
    int32_t socketOpenFailure = 0;
    // Raised by a successful open and lowered by a successful close. Like startedSockets it counts
    // live use rather than a setting, so a reset leaves it alone.
    int32_t openSockets = 0;
    int32_t startedSockets = 0;
};

Network& GetNetwork() {
    static Network* network = new Network(); // threads may outlive static destruction
    return *network;
}

// Maps errno to the Windows Sockets code callers expect, for example ECONNREFUSED to 10061. EAGAIN
// also covers EWOULDBLOCK, which has the same value on Linux. An errno without a case comes out as
// 10022, the same as EINVAL, so add a case where callers must tell it apart.
int32_t WsaError(int error) {
    switch (error) {
    case EINTR:
        return 10004;
    case EBADF:
    case ENOTSOCK:
        return 10038;
    case EACCES:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case EPIPE:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTUNREACH:
        return 10065;
    default:
        return 10022;
    }
}

} // namespace

namespace Os {

// A simulated failure returns before the count is raised, so only a successful startup is to be
// paired with SocketsCleanup.
bool SocketsStartup() {
    Sim::Detail::StopIfTerminated();
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    if (network.startupFailure) return false;
    ++network.startedSockets;
    return true;
}

void SocketsCleanup() {
    Sim::Detail::StopIfTerminated();
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    --network.startedSockets;
}

// Gives back a blocking IPv4 TCP socket, or kInvalidSocket with the reason in error. The caller
// may pass null for error, and it is left untouched on success.
Socket OpenTcpSocket(int32_t* error) {
    Sim::Detail::StopIfTerminated();
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        // The simulated failure is tested before any descriptor exists, so nothing has to be
        // closed or uncounted on this path. It stays in force until it is set to zero or reset.
        if (network.socketOpenFailure) {
            if (error) *error = network.socketOpenFailure;
            return kInvalidSocket;
        }
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        if (error) *error = WsaError(errno);
        return kInvalidSocket;
    }
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        ++network.openSockets;
    }
    // Registers the descriptor with the calling thread, so that TerminateThread can shut it down
    // and wake a call blocked on it.
    Sim::Detail::TrackSocket(fd);
    return static_cast<Socket>(fd);
}

// Answers in a fixed order: a set error, a set address, localhost, then a dotted IPv4 literal; any
// other name is not found. Because the settings come first, a test can override even localhost.
// The address is in network byte order and is written only when the result is 0.
int32_t LookupIPv4(const char* hostName, uint32_t* address) {
    Sim::Detail::StopIfTerminated();
    if (!hostName || !address) return 10014; // WSAEFAULT
    // The setters fold names the same way, so "Example.COM" finds an entry set as "example.com".
    const std::string name = Sim::Detail::LowerAscii(hostName);
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        const auto error = network.lookupErrors.find(name);
        if (error != network.lookupErrors.end()) return error->second;
        const auto known = network.hostAddresses.find(name);
        if (known != network.hostAddresses.end()) {
            *address = known->second;
            return 0;
        }
    }
    in_addr parsed;
    if (name == "localhost") {
        *address = htonl(INADDR_LOOPBACK);
        return 0;
    }
    if (::inet_pton(AF_INET, name.c_str(), &parsed) == 1) {
        *address = parsed.s_addr;
        return 0;
    }
    return kWsaHostNotFound;
}

// Takes the address in network order, as LookupIPv4 gives it, and the port in host order.
int32_t Connect(Socket socket, uint32_t address, uint16_t port) {
    Sim::Detail::StopIfTerminated();
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        const auto route = network.routes.find(port);
        // Only the port is replaced and only once: with routes 80 to 8080 and 8080 to 9090, a
        // connection to 80 goes to 8080.
        if (route != network.routes.end()) port = route->second;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = address;
    int result;
    do {
        result = ::connect(static_cast<int>(socket), reinterpret_cast<const sockaddr*>(&target),
                           sizeof target);
    } while (result != 0 && errno == EINTR);
    // Saved at once because the locking inside StopIfTerminated may change errno. The value only
    // matters when result is nonzero.
    const int error = errno;
    // Termination shuts the socket down, which can end the call above; the thread parks here
    // instead of carrying that result back to its caller.
    Sim::Detail::StopIfTerminated();
    return result == 0 ? 0 : WsaError(error);
}

// Loops until every byte is handed to the kernel, and returns 0 or a Windows Sockets code. A size
// of 0 succeeds without a send. After an error, part of the data may already have gone out, and
// the caller is not told how much.
int32_t SendAll(Socket socket, const void* data, uint32_t size) {
    Sim::Detail::StopIfTerminated();
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default
        // end the process; with it the call fails with EPIPE, reported as 10058.
        const ssize_t sent = ::send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            const int error = sent < 0 ? errno : ECONNRESET;
            Sim::Detail::StopIfTerminated();
            return WsaError(error);
        }
        // A send may take less than asked: of 10 bytes with 6 accepted, the next round starts 6
        // bytes on with 4 left.
        bytes += sent;
        size -= static_cast<uint32_t>(sent);
    }
    Sim::Detail::StopIfTerminated();
    return 0;
}

// Makes one successful read, which may return fewer bytes than capacity. A result of 0 means the
// peer closed its side, and -1 means failure; error is written only for -1 and may be null.
int32_t Receive(Socket socket, void* buffer, uint32_t capacity, int32_t* error) {
    Sim::Detail::StopIfTerminated();
    ssize_t received;
    do {
        received = ::recv(static_cast<int>(socket), buffer, capacity, 0);
    } while (received < 0 && errno == EINTR);
    const int code = errno;
    // A shutdown by TerminateThread makes recv return 0, which would look like a normal end of the
    // stream, so the check comes before the result is used.
    Sim::Detail::StopIfTerminated();
    if (received < 0) {
        if (error) *error = WsaError(code);
        return -1;
    }
    return static_cast<int32_t>(received);
}

void CloseSocket(Socket socket) {
    Sim::Detail::StopIfTerminated();
    if (socket == kInvalidSocket) return;
    const int fd = static_cast<int>(socket);
    // Must come before close: the kernel may give the number to a new socket right afterwards, and
    // a stale entry would let termination shut that one down.
    Sim::Detail::ForgetSocket(fd);
    if (::close(fd) == 0) {
        Network& network = GetNetwork();
        std::lock_guard<std::mutex> lock(network.mutex);
        --network.openSockets;
    }
}

} // namespace Os

namespace Sim {

namespace Detail {

// The thread and shell resets finish before the network lock is taken. Both socket counts are
// kept, since sockets opened earlier stay open across a reset.
void ResetThreadsAndSockets() {
    ResetThreads();
    ResetShellAndFonts();
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.hostAddresses.clear();
    network.lookupErrors.clear();
    network.routes.clear();
    network.startupFailure = false;
    network.socketOpenFailure = 0;
}

} // namespace Detail

void SetHostAddress(const std::string& name, const std::string& dottedIPv4) {
    in_addr parsed{};
    ::inet_pton(AF_INET, dottedIPv4.c_str(), &parsed);
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    // A leftover error would hide the new address, because LookupIPv4 looks at errors first.
    network.lookupErrors.erase(Detail::LowerAscii(name));
    network.hostAddresses[Detail::LowerAscii(name)] = parsed.s_addr;
}

void SetLookupError(const std::string& name, int32_t wsaError) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    // An address already set for the name stays stored but is not reached while the error is
    // there.
    network.lookupErrors[Detail::LowerAscii(name)] = wsaError;
}

void RouteConnections(uint16_t port, uint16_t toPort) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.routes[port] = toPort;
}

void SetSocketsStartupFailure(bool fail) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.startupFailure = fail;
}

void SetSocketOpenFailure(int32_t wsaError) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.socketOpenFailure = wsaError;
}

int32_t OpenSocketCount() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return network.openSockets;
}

int32_t SocketsStartedCount() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return network.startedSockets;
}

} // namespace Sim
