// Linux build: the update server's stand-in on loopback, reached through the simulated
// OS's lookup and connections.
#include "simhost/update_answer.h"

#include "framework/services/update_check.h"
#include "platform/sim/sim_control.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers one update check with a canned response over a real loopback socket, while the simulated
// OS does the steering. The listener gets a port from the kernel, the simulated lookup and
// connection routes are pointed at it, and a detached ServeOnce then owns and closes it. Listening
// begins before the routes are set, so a connection made before the thread runs waits in the
// backlog.
constexpr int kWaitMs = 10000; // the server gives up after this without a connection

void ServeOnce(int listener, std::string response) {
    pollfd wait{listener, POLLIN, 0};
    // poll gives 0 on a timeout and -1 on an error; either way there is no client and only the
    // listener is closed.
    const int client = ::poll(&wait, 1, kWaitMs) > 0 ? ::accept(listener, nullptr, nullptr) : -1;
    if (client >= 0) {
        std::string request;
        char buffer[1024];
        pollfd readable{client, POLLIN, 0};
        while (request.find("\r\n\r\n") == std::string::npos && ::poll(&readable, 1, kWaitMs) > 0) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, size_t(got));
        }
        // Continues after partial sends. MSG_NOSIGNAL turns a client that has hung up into an
        // error return; without it SIGPIPE would by default end the process.
        for (size_t sent = 0; sent < response.size();) {
            const ssize_t n =
                ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        ::close(client);
    }
    ::close(listener);
}

} // namespace

bool SimHostAnswerUpdateCheck(void*, const std::string& response, std::string& error) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        error = "no socket for the update server";
        return false;
    }
    // Port 0 asks the kernel for a free port, which getsockname reports for the route below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(listener);
        error = "cannot listen on loopback";
        return false;
    }
    Sim::SetHostAddress(Kestrune::UpdateServerHost(), "127.0.0.1");
    Sim::RouteConnections(Kestrune::UpdateServerPort(), ntohs(address.sin_port));
    std::thread(ServeOnce, listener, response).detach();
    return true;
}
