// Windows build: the update server's stand-in on loopback, reached by the real DLL's own
// Winsock code through its getaddrinfo and connect imports, pointed here.
#include "simhost/update_answer.h"

#include "simhost/dll/import_slot.h"
#include "simhost/dll/winsock_api.h"

#include <atomic>
#include <cstring>
#include <thread>

namespace {

using Winsock::Socket;

// Lets the module's update check reach a one-shot server inside this process.
// SimHostAnswerUpdateCheck opens a loopback listener, publishes its port in gPort, redirects the
// module's getaddrinfo and connect, and hands the listener to ServeOnce on a detached thread,
// which closes it. The redirected connect reads gPort at each call, so a later
// SimHostAnswerUpdateCheck sends new connections to the newer listener.
constexpr int kWaitMs = 10000; // the server gives up after this without a connection

// Held in host order. Atomic because the module may connect on a different thread from the one
// that sets it.
std::atomic<uint16_t> gPort{0};

// The module looks up only its update server: every name it asks for is loopback.
int __attribute__((stdcall))
LoopbackLookup(const char*, const char* service, const Winsock::AddrInfo* hints,
               Winsock::AddrInfo** result) {
    // Only the name is replaced. The result list still comes from the system's resolver, so the
    // module can release it with freeaddrinfo as usual.
    return getaddrinfo("127.0.0.1", service, hints, result);
}

int __attribute__((stdcall)) LoopbackConnect(Socket s, const void* address, int length) {
    Winsock::SockAddrIn target{};
    // Copies at most the 16 bytes of target; a shorter address leaves the rest zero. The family is
    // kept from the caller, while address and port are overwritten below.
    std::memcpy(&target, address, length < int(sizeof target) ? size_t(length) : sizeof target);
    target.address = Winsock::kLoopback;
    target.port = Winsock::Swap16(gPort);
    return connect(s, &target, sizeof target);
}

bool PointImport(void* module, const char* function, void* replacement, std::string& error) {
    void** slot = SimHostImportSlot(module, "ws2_32.dll", function);
    if (!slot) {
        error = std::string("the module does not import ") + function;
        return false;
    }
    if (!SimHostWriteImportSlot(slot, replacement)) {
        error = "the module's import table cannot be written";
        return false;
    }
    return true;
}

bool Readable(Socket s, int timeoutMs) {
    Winsock::FdSet set{};
    set.count = 1;
    set.sockets[0] = s;
    // Splits milliseconds for select: 2500 becomes 2 seconds and 500000 microseconds.
    const Winsock::TimeVal timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Windows ignores the first argument. A timeout (0) and an error (-1) both count as not
    // readable.
    return select(0, &set, nullptr, nullptr, &timeout) > 0;
}

void ServeOnce(Socket listener, std::string response) {
    const Socket client =
        Readable(listener, kWaitMs) ? accept(listener, nullptr, nullptr) : Winsock::kInvalidSocket;
    if (client != Winsock::kInvalidSocket) {
        std::string request;
        char buffer[1024];
        // Reads up to the blank line that ends the HTTP headers. Searching the whole request finds
        // the terminator even when it is split between two recv calls; the wait starts afresh for
        // each.
        while (request.find("\r\n\r\n") == std::string::npos && Readable(client, kWaitMs)) {
            const int got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, size_t(got));
        }
        // send may take only part of the data, so the loop continues from the count already sent.
        for (size_t sent = 0; sent < response.size();) {
            const int n = send(client, response.data() + sent, int(response.size() - sent), 0);
            if (n <= 0) break;
            sent += size_t(n);
        }
        shutdown(client, Winsock::kShutdownSend);
        closesocket(client);
    }
    closesocket(listener);
}

} // namespace

bool SimHostAnswerUpdateCheck(void* module, const std::string& response, std::string& error) {
    // This process's own start of Windows Sockets, kept for its life.
    static const bool started = [] {
        // The static initialiser runs once, so a failed start is remembered and later calls fail
        // too.
        Winsock::WsaData data;
        return WSAStartup(0x0202, &data) == 0;
    }();
    if (!started) {
        error = "Windows Sockets did not start";
        return false;
    }
    const Socket listener = socket(Winsock::kAfInet, Winsock::kSockStream, Winsock::kIpProtoTcp);
    if (listener == Winsock::kInvalidSocket) {
        error = "no socket for the update server";
        return false;
    }
    // The port stays 0, which makes bind pick a free one; getsockname then reads it back into
    // address.
    Winsock::SockAddrIn address{};
    address.family = Winsock::kAfInet;
    address.address = Winsock::kLoopback;
    int length = sizeof address;
    if (bind(listener, &address, sizeof address) != 0 || listen(listener, 1) != 0 ||
        getsockname(listener, &address, &length) != 0) {
        closesocket(listener);
        error = "cannot listen on loopback";
        return false;
    }
    // Set before the imports are redirected, so that LoopbackConnect never runs with the port
    // still unset.
    gPort = Winsock::Swap16(address.port);
    if (!PointImport(module, "getaddrinfo", reinterpret_cast<void*>(&LoopbackLookup), error) ||
        !PointImport(module, "connect", reinterpret_cast<void*>(&LoopbackConnect), error)) {
        closesocket(listener);
        return false;
    }
    std::thread(ServeOnce, listener, response).detach();
    return true;
}
