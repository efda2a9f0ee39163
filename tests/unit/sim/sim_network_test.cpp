// The simulated OS's threads, sockets, lookups, shell and fonts: what the update check
// relies on, including TerminateThread stopping a thread blocked in a socket call.
#include "platform/os.h"
#include "platform/sim/sim_control.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Routes, host addresses, failures and records set through Sim live outside the fixture. There is
// no TearDown, so whatever a test leaves behind lasts until the next SetUp clears it.
class SimNetwork : public ::testing::Test {
  protected:
    void SetUp() override { Sim::Reset(); }
};

// A listening loopback socket (accepting nothing itself) and its port.
struct Listener {
    // Owned by the struct and closed in the destructor; a copy would close the same descriptor
    // twice.
    int fd = -1;
    uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zero-filled, so the port is 0 and bind picks a free one; getsockname reads it back
        // below. This way no fixed port can clash with another program.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd); }
};

TEST_F(SimNetwork, WaitTimesOutWhileTheThreadRunsAndIsSignalledAfter) {
    // A lambda passed as a plain function pointer cannot capture, so the flag and the argument are
    // static. Statics outlive the test, so release is set back to false before the thread starts.
    static std::atomic<bool> release{false};
    release = false;
    static int argument = 0;
    Os::Thread* thread = Os::StartThread(
        [](void* arg) -> uint32_t {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return arg == &argument ? 7 : 1;
        },
        &argument);
    ASSERT_NE(nullptr, thread);
    EXPECT_EQ(1, Sim::RunningThreadCount());
    // The thread cannot finish while release is false, so the 20 ms wait has to run out.
    EXPECT_EQ(Os::kWaitTimeout, Os::WaitThread(thread, 20));
    release = true;
    EXPECT_EQ(Os::kWaitSignalled, Os::WaitThread(thread, 5000));
    Os::CloseThread(thread);
    // The running count may drop slightly after the wait is signalled, so it is polled for up to
    // 500 rounds of about 1 ms instead of being read once.
    for (int i = 0; i < 500 && Sim::RunningThreadCount() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(0, Sim::RunningThreadCount());
    // The list holds exit codes of terminated threads; one that returned by itself adds nothing.
    EXPECT_TRUE(Sim::TerminatedThreadExitCodes().empty());
    EXPECT_EQ(Os::kWaitFailed, Os::WaitThread(nullptr, 0));
}

TEST_F(SimNetwork, TerminateStopsAThreadBlockedInReceive) {
    Listener listener;
    // A connection to port 80 goes to the listener's own port. Nobody accepts it, but the listen
    // backlog lets the system complete it, so Connect succeeds and Receive then has nothing to
    // read.
    Sim::RouteConnections(80, listener.port);
    static std::atomic<bool> connected{false}, returned{false};
    connected = returned = false;
    Os::Thread* thread = Os::StartThread(
        [](void*) -> uint32_t {
            int32_t error = 0;
            const Os::Socket s = Os::OpenTcpSocket(&error);
            // An early return leaves connected false, so the polling below runs out and the ASSERT
            // stops the test before it tries to terminate anything.
            if (Os::Connect(s, htonl(INADDR_LOOPBACK), 80) != 0) return 1;
            connected = true;
            char buffer[16];
            Os::Receive(s, buffer, sizeof buffer, &error); // the peer never sends
            returned = true;                               // a terminated thread never gets here
            return 0;
        },
        nullptr);
    for (int i = 0; i < 2000 && !connected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(connected);
    // connected is set just before Receive is called, so this pause gives the thread time to be
    // blocked inside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(Os::kWaitTimeout, Os::WaitThread(thread, 10));
    EXPECT_TRUE(Os::TerminateThread(thread, 2));
    // A wait of 0 ms only looks at the present state: the thread must already count as ended when
    // TerminateThread returns.
    EXPECT_EQ(Os::kWaitSignalled, Os::WaitThread(thread, 0));
    // If the thread had survived, this gives it time to leave Receive and set returned, which the
    // next check would catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned);
    // The 2 is the exit code handed to TerminateThread above.
    EXPECT_EQ(std::vector<uint32_t>{2}, Sim::TerminatedThreadExitCodes());
    EXPECT_EQ(0, Sim::RunningThreadCount());
    Os::CloseThread(thread);
}

TEST_F(SimNetwork, ThreadStartFailureSetsTheLastError) {
    // The number given here is the one LastError must report after the failed start.
    Sim::SetThreadStartFailure(8);
    EXPECT_EQ(nullptr, Os::StartThread([](void*) -> uint32_t { return 0; }, nullptr));
    EXPECT_EQ(8u, Os::LastError());
}

TEST_F(SimNetwork, LookupNeverLeavesTheProcess) {
    uint32_t address = 0;
    EXPECT_EQ(0, Os::LookupIPv4("127.0.0.1", &address));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), address);
    // Neither localhost nor a host set through Sim depends on letter case.
    EXPECT_EQ(0, Os::LookupIPv4("LocalHost", &address));
    EXPECT_EQ(htonl(INADDR_LOOPBACK), address);
    // A name that was not set gets the not-found code, with no real lookup made.
    EXPECT_EQ(Os::kWsaHostNotFound, Os::LookupIPv4("example.com", &address));
    Sim::SetHostAddress("Update.Example", "127.0.0.2");
    EXPECT_EQ(0, Os::LookupIPv4("update.example", &address));
    EXPECT_EQ(htonl(0x7F000002), address);
    // The error wins over the address set for the same name. Reset then drops both, so the name is
    // unknown again.
    Sim::SetLookupError("update.example", Os::kWsaNoData);
    EXPECT_EQ(Os::kWsaNoData, Os::LookupIPv4("update.example", &address));
    Sim::Reset();
    EXPECT_EQ(Os::kWsaHostNotFound, Os::LookupIPv4("update.example", &address));
}

TEST_F(SimNetwork, SocketsTalkOnLoopbackWithWindowsSocketsCodes) {
    ASSERT_TRUE(Os::SocketsStartup());
    EXPECT_EQ(1, Sim::SocketsStartedCount());
    int32_t error = 0;
    Os::Socket refused = Os::OpenTcpSocket(&error);
    ASSERT_NE(Os::kInvalidSocket, refused);
    {
        // The inner scope closes this listener before the connect, so the route leads to a port
        // where nothing listens and the connection is refused.
        Listener gone;
        Sim::RouteConnections(80, gone.port);
    }
    EXPECT_EQ(Os::kWsaConnectionRefused, Os::Connect(refused, htonl(INADDR_LOOPBACK), 80));
    Os::CloseSocket(refused);

    Listener listener;
    // Replaces the route to the closed port, so the same port 80 now reaches a live listener.
    Sim::RouteConnections(80, listener.port);
    Os::Socket s = Os::OpenTcpSocket(&error);
    ASSERT_EQ(0, Os::Connect(s, htonl(INADDR_LOOPBACK), 80));
    const int peer = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_EQ(0, Os::SendAll(s, "ping", 4));
    // Zero-filled and longer than the four bytes sent, so the received text is terminated for
    // EXPECT_STREQ.
    char got[8] = {};
    EXPECT_EQ(4, ::recv(peer, got, sizeof got, 0));
    EXPECT_STREQ("ping", got);
    ::send(peer, "pong", 4, 0);
    ::close(peer);
    char buffer[8] = {};
    // The peer has already sent and closed: the four waiting bytes come first, and only the next
    // call reports the end.
    EXPECT_EQ(4, Os::Receive(s, buffer, sizeof buffer, &error));
    EXPECT_EQ(0, Os::Receive(s, buffer, sizeof buffer, &error)) << "0 once the peer closed";
    // The refused socket was closed earlier, so only s is still counted.
    EXPECT_EQ(1, Sim::OpenSocketCount());
    Os::CloseSocket(s);
    EXPECT_EQ(0, Sim::OpenSocketCount());
    Os::SocketsCleanup();
    EXPECT_EQ(0, Sim::SocketsStartedCount());

    Sim::SetSocketsStartupFailure(true);
    EXPECT_FALSE(Os::SocketsStartup());
    // The set code comes back through the error argument, while the return value is
    // kInvalidSocket.
    Sim::SetSocketOpenFailure(10024);
    EXPECT_EQ(Os::kInvalidSocket, Os::OpenTcpSocket(&error));
    EXPECT_EQ(10024, error);
}

TEST_F(SimNetwork, ShellOpenRecordsAndOpensNothing) {
    EXPECT_TRUE(Os::ShellOpen(u"https://moorvane.test/"));
    EXPECT_EQ(std::vector<std::u16string>{u"https://moorvane.test/"}, Sim::OpenedAddresses());
    Sim::Reset();
    EXPECT_TRUE(Sim::OpenedAddresses().empty());
}

TEST_F(SimNetwork, FontsAreRecordsWithTheirRequest) {
    Os::FontRequest request{};
    request.face = u"Small Fonts";
    request.height = 8;
    request.weight = 400;
    Os::Font* font = Os::CreateGdiFont(request);
    ASSERT_NE(nullptr, font);
    ASSERT_EQ(1u, Sim::Fonts().size());
    EXPECT_EQ(u"Small Fonts", Sim::Fonts()[0].face);
    EXPECT_FALSE(Sim::Fonts()[0].deleted);
    Os::DeleteGdiFont(font);
    // Deleting marks the record but keeps it in the list, so a test can still see which fonts were
    // made and whether each was released.
    EXPECT_TRUE(Sim::Fonts()[0].deleted);
    Os::DeleteGdiFont(nullptr);
}

} // namespace
