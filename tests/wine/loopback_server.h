// A one-connection HTTP server on 127.0.0.1 for the Wine update-check tests, on Winsock:
// it reads the request up to its blank line, answers the scripted bytes and closes.
// Every wait is bounded, so a test that goes wrong fails instead of hanging.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace WineTest {

class LoopbackServer {
  public:
    enum class Behaviour { Answer, NeverAnswer };
    explicit LoopbackServer(std::string answer, Behaviour behaviour = Behaviour::Answer);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return port_; }
    // Waits (at most timeoutMs) until the connection was served; the bytes received.
    std::string Request(int timeoutMs = 10000);
    bool Served() const { return served_; }

    // A loopback port on which nothing listens.
    static uint16_t RefusingPort();

  private:
    void Serve();

    std::string answer_;
    Behaviour behaviour_;
    uintptr_t listener_;
    uint16_t port_ = 0;
    std::string request_;
    std::atomic<bool> served_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace WineTest
