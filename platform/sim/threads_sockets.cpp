// Simulated OS: real threads, real POSIX sockets with Windows Sockets error codes, a
// name lookup that never leaves the process, a shell that only records, font records
// and the tick count. What tests can steer is in sim_control.h.
#include "platform/sim/state.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// One thread started through Os::StartThread; shared by its handle and the thread.
struct ThreadRecord {
    // Guards the fields below. Where the network mutex is needed as well, this one is taken first,
    // as the thread body and TerminateThread both do; the reverse order could deadlock.
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false; // returned or terminated: a wait on it is satisfied
    // Set together with ended, but only by TerminateThread. A thread that returned by itself has
    // ended true and this false.
    bool terminated = false;
    uint32_t exitCode = 259; // STILL_ACTIVE
    std::set<int> sockets;   // open sockets the thread made, woken on termination
};

// State shared by the simulated threads, sockets, shell and fonts. Each function here holds the
// mutex while it touches a field, because the module's threads and the test read and write them at
// the same time.
struct Network {
    std::mutex mutex;
    // Zero lets threads start; another value makes StartThread fail with it as the last error.
    uint32_t threadStartFailure = 0;
    // Goes up before a thread is created and comes down once: on return, on termination or when
    // the creation fails.
    int32_t runningThreads = 0;
    std::vector<uint32_t> terminatedExitCodes;
    std::map<std::string, uint32_t> hostAddresses; // lower-case name -> network order
    std::map<std::string, int32_t> lookupErrors;
    // Port the module asks for -> port really connected to, both in host byte order.
    std::map<uint16_t, uint16_t> routes;
    bool startupFailure = false;
    // Zero lets sockets open; another value is handed out as the error of OpenTcpSocket.
    int32_t socketOpenFailure = 0;
    int32_t openSockets = 0;
    // Successful startups less cleanups, so 0 means that the calls balance.
    int32_t startedSockets = 0;
    std::vector<std::u16string> openedAddresses;
    std::deque<Sim::FontRecord> fonts; // a font handle points at its record
    size_t fontsShownFrom = 0;         // Reset hides older records, keeps them alive
};

// Creates the state on first use, which C++ makes safe between threads. The caller has to lock the
// mutex itself.
Network& GetNetwork() {
    static Network* network = new Network(); // threads may outlive static destruction
    return *network;
}

// Empty on a thread that StartThread did not create, such as the test's own. Such a thread cannot
// be parked and its sockets are not recorded.
thread_local std::shared_ptr<ThreadRecord> currentThread;

// A terminated thread stops here for good, as TerminateThread would have stopped it.
void StopIfTerminated() {
    // The local copy holds a reference to the record for as long as the thread waits on it.
    const std::shared_ptr<ThreadRecord> self = currentThread;
    if (!self) return;
    std::unique_lock<std::mutex> lock(self->mutex);
    if (!self->terminated) return;
    // Nothing clears terminated, so a notify or a spurious wake only leads back to waiting. The
    // wait releases the record's mutex, which leaves WaitThread and TerminateThread free to use
    // the record. Callers come here without the network mutex, or a parked thread would block
    // every other one.
    for (;;)
        self->changed.wait(lock);
}

// Maps errno to the Windows Sockets code that the module would see on Windows: ECONNREFUSED, for
// example, becomes 10061. A value without a case of its own gets 10022, the same as EINVAL.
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

// Takes the descriptor off the calling thread's own record, so that a later TerminateThread does
// not shut down a number the system has since given to another socket.
void ForgetSocket(int fd) {
    if (const std::shared_ptr<ThreadRecord> self = currentThread) {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sockets.erase(fd);
    }
}

} // namespace

namespace Os {

// What the module holds as its thread handle: one reference to the record. The running thread has
// its own, so either may go first.
struct Thread {
    std::shared_ptr<ThreadRecord> record;
};

// Returns a handle that the caller releases with CloseThread, or null with the last error set. A
// failure ordered by the test is checked first, before anything is allocated or counted.
Thread* StartThread(ThreadFunction function, void* argument) {
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        if (network.threadStartFailure) {
            SetLastError(network.threadStartFailure);
            return nullptr;
        }
    }
    std::shared_ptr<ThreadRecord> record;
    Thread* handle = nullptr;
    try {
        record = std::make_shared<ThreadRecord>();
        handle = new Thread{record};
        {
            std::lock_guard<std::mutex> lock(network.mutex);
            // Counted before the thread exists: a short function could otherwise finish and count
            // down first, and the count would pass through -1.
            ++network.runningThreads;
        }
        // Detached, as no one joins it: waiting goes through the record instead. The lambda copies
        // the shared pointer, so the record outlives a handle closed early.
        std::thread([record, function, argument] {
            // Has to come before the function runs, since the socket calls find their record
            // through this variable.
            currentThread = record;
            const uint32_t code = function(argument);
            {
                std::lock_guard<std::mutex> lock(record->mutex);
                // Terminated: TerminateThread counted it already.
                if (!record->terminated) {
                    // Counted before it is seen as ended, so a waiter sees both at once.
                    {
                        Network& network = GetNetwork();
                        std::lock_guard<std::mutex> count(network.mutex);
                        --network.runningThreads;
                    }
                    record->ended = true;
                    record->exitCode = code;
                }
            }
            // Notified after the lock is released, so a woken waiter can take the mutex at once.
            record->changed.notify_all();
        }).detach();
    } catch (...) {
        // A handle means that the allocations worked and the count went up, so it is taken back.
        // Without one, the failure came earlier and there is nothing to undo.
        if (handle) {
            std::lock_guard<std::mutex> lock(network.mutex);
            --network.runningThreads;
        }
        delete handle;
        SetLastError(8); // ERROR_NOT_ENOUGH_MEMORY
        return nullptr;
    }
    return handle;
}

// Waits for ended rather than for the notification itself, so a thread that ended before the call
// satisfies it at once and a spurious wake does not. A timeout of 0 only polls.
uint32_t WaitThread(Thread* thread, uint32_t timeoutMs) {
    if (!thread) return kWaitFailed;
    ThreadRecord& record = *thread->record;
    std::unique_lock<std::mutex> lock(record.mutex);
    // INFINITE on Windows. It gets a wait without a deadline, not one of 4294967295 ms.
    if (timeoutMs == 0xFFFFFFFF) {
        record.changed.wait(lock, [&] { return record.ended; });
        return kWaitSignalled;
    }
    return record.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                   [&] { return record.ended; })
               ? kWaitSignalled
               : kWaitTimeout;
}

// Marks the thread as ended at once, though the real thread lives on until its next call to
// StopIfTerminated and parks there. A thread that has already ended keeps its exit code and is not
// counted again, yet the result is still true.
bool TerminateThread(Thread* thread, uint32_t exitCode) {
    if (!thread) return false;
    ThreadRecord& record = *thread->record;
    {
        std::lock_guard<std::mutex> lock(record.mutex);
        if (!record.ended) {
            {
                Network& network = GetNetwork();
                std::lock_guard<std::mutex> count(network.mutex);
                network.terminatedExitCodes.push_back(exitCode);
                --network.runningThreads;
            }
            // Set under the same lock that the thread body takes before it looks at terminated.
            // Whichever comes first decides the exit code, and the running count drops once.
            record.ended = true;
            record.terminated = true;
            record.exitCode = exitCode;
            // Wake a blocking call; the thread then parks in StopIfTerminated.
            for (int fd : record.sockets)
                ::shutdown(fd, SHUT_RDWR);
        }
    }
    record.changed.notify_all();
    return true;
}

// Drops the handle's reference only. A running thread goes on, and the record lasts until its last
// holder lets go. Null is allowed.
void CloseThread(Thread* thread) {
    delete thread;
}

// Milliseconds of a clock that does not jump when the system time is set. The cast keeps the low
// 32 bits, so the count wraps to 0 after about 49.7 days, as on Windows.
uint32_t TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The handle is the address of the new record. Adding at the end of a deque does not move the
// elements already there, so earlier handles stay valid.
void* CreateGdiFont(const FontRequest& request) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.fonts.push_back({Sim::Detail::Text16(request.face), request.height, request.width,
                             request.weight, request.italic, request.underline, request.strikeOut,
                             request.charSet, request.quality, request.pitchAndFamily, false});
    return &network.fonts.back();
}

// Only marks the record, so that a test can still read it. A pointer that matches no record
// changes nothing.
void DeleteGdiFont(void* font) {
    if (!font) return;
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    for (Sim::FontRecord& record : network.fonts)
        if (&record == font) record.deleted = true;
}

bool ShellOpen(const char16_t* address) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.openedAddresses.push_back(Sim::Detail::Text16(address));
    return true;
}

// Each success raises the count that SocketsCleanup lowers; a failure ordered by the test leaves
// it alone.
bool SocketsStartup() {
    StopIfTerminated();
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    if (network.startupFailure) return false;
    ++network.startedSockets;
    return true;
}

void SocketsCleanup() {
    StopIfTerminated();
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    --network.startedSockets;
}

// Returns kInvalidSocket on failure, with the reason in error when the caller passed one. An
// ordered failure comes before any descriptor is made.
Socket OpenTcpSocket(int32_t* error) {
    StopIfTerminated();
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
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
    // Recorded so that TerminateThread can shut the socket down and wake a call blocked on it.
    if (const std::shared_ptr<ThreadRecord> self = currentThread) {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sockets.insert(fd);
    }
    return static_cast<Socket>(fd);
}

int32_t LookupIPv4(const char* hostName, uint32_t* address) {
    StopIfTerminated();
    if (!hostName || !address) return 10014; // WSAEFAULT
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

int32_t Connect(Socket socket, uint32_t address, uint16_t port) {
    StopIfTerminated();
    Network& network = GetNetwork();
    {
        std::lock_guard<std::mutex> lock(network.mutex);
        const auto route = network.routes.find(port);
        // One step only: with routes 80 -> 5000 and 5000 -> 6000, a call for port 80 connects to
        // 5000.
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
    // Saved first, because the locking in StopIfTerminated may overwrite errno.
    const int error = errno;
    // When TerminateThread's shutdown is what woke the call, the thread parks here and its caller
    // sees no result.
    StopIfTerminated();
    return result == 0 ? 0 : WsaError(error);
}

// Sends until nothing is left, since one send may take only a part: of 10 bytes it may take 6, and
// the next round offers the other 4. A size of 0 succeeds without a send.
int32_t SendAll(Socket socket, const void* data, uint32_t size) {
    StopIfTerminated();
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; by default, SIGPIPE would
        // end the process.
        const ssize_t sent = ::send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) {
            const int error = sent < 0 ? errno : ECONNRESET;
            StopIfTerminated();
            return WsaError(error);
        }
        bytes += sent;
        size -= static_cast<uint32_t>(sent);
    }
    StopIfTerminated();
    return 0;
}

// Returns the bytes received, which may be fewer than capacity, 0 once the peer has closed its
// side, or -1 with the reason in error.
int32_t Receive(Socket socket, void* buffer, uint32_t capacity, int32_t* error) {
    StopIfTerminated();
    ssize_t received;
    do {
        received = ::recv(static_cast<int>(socket), buffer, capacity, 0);
    } while (received < 0 && errno == EINTR);
    const int code = errno;
    StopIfTerminated();
    if (received < 0) {
        if (error) *error = WsaError(code);
        return -1;
    }
    return static_cast<int32_t>(received);
}

void CloseSocket(Socket socket) {
    StopIfTerminated();
    if (socket == kInvalidSocket) return;
    const int fd = static_cast<int>(socket);
    // Before the close: once closed, the number may be given to another thread's new socket.
    ForgetSocket(fd);
    // Only a close that worked counts, so a descriptor that is not open does not lower the count.
    if (::close(fd) == 0) {
        Network& network = GetNetwork();
        std::lock_guard<std::mutex> lock(network.mutex);
        --network.openSockets;
    }
}

} // namespace Os

namespace Sim {

namespace Detail {

// Clears what a test ordered and what was recorded. The counts of running threads, open sockets
// and startups stay, since those still alive will count down later.
void ResetThreadsAndSockets() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.threadStartFailure = 0;
    network.terminatedExitCodes.clear();
    network.hostAddresses.clear();
    network.lookupErrors.clear();
    network.routes.clear();
    network.startupFailure = false;
    network.socketOpenFailure = 0;
    network.openedAddresses.clear();
    // Font records stay: a handle the module still holds points at one.
    network.fontsShownFrom = network.fonts.size();
}

} // namespace Detail

void SetThreadStartFailure(uint32_t win32Error) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.threadStartFailure = win32Error;
}

int32_t RunningThreadCount() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return network.runningThreads;
}

std::vector<uint32_t> TerminatedThreadExitCodes() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return network.terminatedExitCodes;
}

// Also drops an error set for the same name, which would otherwise win in LookupIPv4.
void SetHostAddress(const std::string& name, const std::string& dottedIPv4) {
    in_addr parsed{};
    ::inet_pton(AF_INET, dottedIPv4.c_str(), &parsed);
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    network.lookupErrors.erase(Detail::LowerAscii(name));
    network.hostAddresses[Detail::LowerAscii(name)] = parsed.s_addr;
}

// Overrides an address set for the name without removing it; SetHostAddress lifts the error again.
void SetLookupError(const std::string& name, int32_t wsaError) {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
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

std::vector<std::u16string> OpenedAddresses() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return network.openedAddresses;
}

// Copies, so the caller reads them without the lock. With three records at the last reset and two
// made since, it returns those two.
std::vector<FontRecord> Fonts() {
    Network& network = GetNetwork();
    std::lock_guard<std::mutex> lock(network.mutex);
    return std::vector<FontRecord>(network.fonts.begin() + ptrdiff_t(network.fontsShownFrom),
                                   network.fonts.end());
}

} // namespace Sim
