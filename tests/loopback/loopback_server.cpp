// The tests' loopback HTTP server, on the build's socket backend.
#include "tests/loopback/loopback_server.h"

#include <chrono>

namespace Loopback {

namespace {

constexpr int kAcceptWaitMs = 15000; // no connection after this: the case went wrong
constexpr int kHoldMs = 20000;       // NeverAnswer keeps a connection at most this long

} // namespace

Server::Server(std::string answer, Behaviour behaviour)
    : answer_(std::move(answer)), behaviour_(behaviour) {
    listener_ = Bind(&port_, true);
    if (listener_ != kNoSocket) thread_ = std::thread([this] { Serve(); });
}

Server::~Server() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ != kNoSocket) Close(listener_);
}

uint16_t Server::RefusingPort() {
    uint16_t port = 0;
    const Socket s = Bind(&port, false);
    if (s != kNoSocket) Close(s);
    return port;
}

std::string Server::Request(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!served_ && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return served_ ? request_ : std::string();
}

void Server::Serve() {
    int waited = 0;
    while (!Readable(listener_, 50)) {
        waited += 50;
        if (stopping_ || waited >= kAcceptWaitMs) return;
    }
    const Socket client = Accept(listener_);
    if (client == kNoSocket) return;
    // The request ends with its blank line; give up after a few seconds without one.
    char buffer[2048];
    for (int idle = 0; request_.find("\r\n\r\n") == std::string::npos && idle < 5000;) {
        if (!Readable(client, 50)) {
            idle += 50;
            continue;
        }
        const int got = Receive(client, buffer, sizeof buffer);
        if (got <= 0) break;
        request_.append(buffer, size_t(got));
    }
    if (behaviour_ == Behaviour::Answer) {
        size_t sent = 0;
        while (sent < answer_.size()) {
            const int n = Send(client, answer_.data() + sent, answer_.size() - sent);
            if (n <= 0) break;
            sent += size_t(n);
        }
        served_ = true;
    } else {
        served_ = true;
        for (int held = 0; !stopping_ && held < kHoldMs; held += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ShutdownSend(client);
    Close(client);
}

} // namespace Loopback
