// A one-connection HTTP server on 127.0.0.1 for the update-check tests of both layers: it
// reads the request up to its blank line, answers the scripted bytes and closes.
// Everything is bounded in time, so a test that goes wrong fails instead of hanging.
#pragma once

#include "tests/loopback/loopback_socket.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace Loopback {

class Server {
  public:
    enum class Behaviour {
        Answer,      // send the answer, then close
        NeverAnswer, // read the request and keep the connection open until destroyed
    };
    explicit Server(std::string answer, Behaviour behaviour = Behaviour::Answer);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    uint16_t Port() const { return port_; }
    // Waits (at most timeoutMs) until the connection was served, and answers the bytes
    // the client sent.
    std::string Request(int timeoutMs = 10000);
    bool Served() const { return served_; }

    // A loopback port on which nothing listens: connections to it are refused.
    static uint16_t RefusingPort();

  private:
    void Serve();

    std::string answer_;
    Behaviour behaviour_;
    Socket listener_ = kNoSocket;
    uint16_t port_ = 0;
    std::string request_;
    std::atomic<bool> served_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace Loopback
