#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/online/ip_address.h"
#include "library/online/ip_socket.h"
#include "library/online/socket_connect.h"
#include "library/online/socket_receive.h"
#include "library/online/socket_send.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"

namespace {

using loopback::Exchange;
using loopback::LoopbackServer;
using online_test::Clock;
using online_test::ElapsedMs;
using online_test::kLoadMarginMs;
using online_test::kPieceMs;
using online_test::kSliceMs;
using online_test::kStopWithinMs;
using online_test::TableResolver;
using online_test::TestInterface;

// Long enough that no timeout decides the tests that use it, so a result of 1 there can only come
// from the stop.
constexpr unsigned kLongMs = 60000;

// A server that says its piece without waiting for a request.
Exchange Says(std::string text, Exchange::End end = Exchange::End::Close) {
    Exchange exchange = Exchange::Answer(std::move(text));
    exchange.readRequest = false;
    exchange.end = end;
    return exchange;
}

// Neither reads nor writes and keeps the connection open, for the timeout and stop tests.
Exchange Silent() {
    Exchange exchange;
    exchange.readRequest = false;
    exchange.end = Exchange::End::Silence;
    return exchange;
}

LIPAddressWithPort Loopback(uint16_t port) { return LIPAddressWithPort(LIPAddress(127, 0, 0, 1), port); }

// A failing ASSERT here returns from this helper only, so the calling test goes on with an
// unconnected socket and fails later.
void Connect(LIPSocketTCP& socket, const LoopbackServer& server) {
    TestInterface iface;
    ASSERT_EQ(ProcessConnect(iface, socket, Loopback(server.Port()), 5000), 0);
}

// A listener whose accept queue is full, so that a further connect to it
// stays pending: the way to see a connect time out without leaving the
// machine.
class FullListener {
public:
    // Port 0 lets ListenOnLoopback choose a port, which it writes back into port. A nonblocking
    // client that is not writable within 300 ms marks the queue full. At most eight clients are
    // tried, and they stay open until the destructor so the queue stays full.
    FullListener() {
        listener = loopback::ListenOnLoopback(0, port);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        for (int i = 0; i < 8 && !full; ++i) {
            const int client = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
            clients.push_back(client);
            pollfd wait{client, POLLOUT, 0};
            full = poll(&wait, 1, 300) == 0;
        }
    }
    ~FullListener() {
        for (int client : clients) close(client);
        close(listener);
    }

    int listener;
    uint16_t port = 0;
    bool full = false;
    std::vector<int> clients;
};

TEST(IPAddress, PortsAreSplitFromHostTexts) {
    struct Case {
        const char* text;
        const char* host;
        unsigned short port;
    };
    // Without a colon the default 80 applies and an empty port gives 0. 70000 keeps its low 16
    // bits (70000 - 65536 = 4464), and a number beyond 64 bits gives 0xffff.
    const Case cases[] = {
        {"example.test:8080", "example.test", 8080}, {"example.test", "example.test", 80},
        {"10.1.2.3:443", "10.1.2.3", 443},           {"host:", "host", 0},
        {"host:70000", "host", 70000 & 0xffff},      {"host:99999999999999999999", "host", 0xffff},
    };
    for (const Case& c : cases) {
        char host[260];
        EXPECT_EQ(SplitPortFromAddr(c.text, host, 80), c.port) << c.text;
        EXPECT_STREQ(host, c.host) << c.text;
    }
}

TEST(IPAddress, TextAndSocketAddressForms) {
    const LIPAddressWithPort address(LIPAddress(10, 1, 2, 3), 8080);
    // 16 bytes fit the longest dotted address: 15 characters and the terminating zero.
    char text[16];
    EXPECT_STREQ(address.GetTextIP(text), "10.1.2.3");
    EXPECT_EQ(address.GetPort(), 8080);
    EXPECT_EQ(address.GetSocketAddress().sin_family, AF_INET);
    EXPECT_EQ(ntohs(address.GetSocketAddress().sin_port), 8080);
    EXPECT_EQ(address.GetSocketAddress().sin_addr.s_addr, inet_addr("10.1.2.3"));
    EXPECT_TRUE(LIPAddress(255, 255, 255, 255).IsNone());
}

TEST(IPAddress, ADottedAddressNeedsNoLookUp) {
    TableResolver resolver({});
    const LIPAddressMultiHomedWithPort addresses("10.1.2.3:8080", 80);
    ASSERT_EQ(addresses.GetHostCount(), 1);
    char text[16];
    EXPECT_STREQ(addresses.GetHost(0).GetTextIP(text), "10.1.2.3");
    EXPECT_EQ(addresses.GetHost(0).GetPort(), 8080);
    // A dotted address is parsed in place, so the resolver is never asked.
    EXPECT_TRUE(TableResolver::AskedNames().empty());
}

TEST(IPAddress, ANameKeepsItsFirstFourAddresses) {
    TableResolver resolver({{"many.test",
                             {LIPAddress(10, 0, 0, 1), LIPAddress(10, 0, 0, 2), LIPAddress(10, 0, 0, 3),
                              LIPAddress(10, 0, 0, 4), LIPAddress(10, 0, 0, 5)}}});
    LIPAddressMultiHomed addresses;
    addresses.Resolve("many.test");
    // Only the first four of the five addresses are kept, so host 3 is 10.0.0.4. Resolving an
    // unknown name afterwards leaves none of the earlier name's hosts.
    ASSERT_EQ(addresses.GetHostCount(), 4);
    EXPECT_EQ(addresses.GetHost(3).bytes[3], 4);
    addresses.Resolve("unknown.test");
    EXPECT_EQ(addresses.GetHostCount(), 0);
}

TEST(IPAddress, ReservedInvalidNamesAreNeverLookedUp) {
    TableResolver resolver({});
    // The label invalid is matched whole, in any case, alone or with a trailing dot.
    // invalidity.test below is asked for, so a prefix does not count.
    for (const char* name : {"versions.trelmsoftware.invalid", "x.INVALID", "invalid", "a.invalid."}) {
        LIPAddressMultiHomed addresses;
        addresses.Resolve(name);
        EXPECT_EQ(addresses.GetHostCount(), 0) << name;
    }
    EXPECT_TRUE(TableResolver::AskedNames().empty());
    LIPAddressMultiHomed notReserved;
    notReserved.Resolve("invalidity.test");
    EXPECT_EQ(TableResolver::AskedNames(), std::vector<std::string>{"invalidity.test"});
}

TEST(SocketConnect, ARefusedPortFailsAtOnceAndLeavesTheSocketClosed) {
    LIPSocketTCP socket;
    TestInterface iface;
    const auto start = Clock::now();
    // Even with a 60-second limit the refusal must come within the load margin, and the failed
    // socket must end up closed.
    EXPECT_EQ(ProcessConnect(iface, socket, Loopback(loopback::ClosedPort()), kLongMs), 2);
    EXPECT_LT(ElapsedMs(start), kLoadMarginMs);
    EXPECT_TRUE(socket.IsClosed());
}

TEST(SocketConnect, TheNoneAddressIsNeverConnectedTo) {
    LIPSocketTCP socket;
    TestInterface iface;
    EXPECT_EQ(ProcessConnect(iface, socket, LIPAddressWithPort(LIPAddress(255, 255, 255, 255), 80), 1000), 2);
    EXPECT_TRUE(socket.IsClosed());
}

TEST(SocketConnect, AConnectedSocketIsNonBlockingAndClosedOnExec) {
    LoopbackServer server({Silent()});
    LIPSocketTCP socket;
    Connect(socket, server);
    EXPECT_NE(fcntl(socket.GetDescriptor(), F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(socket.GetDescriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST(SocketConnect, TheNextAddressIsTriedWhenTheFirstRefuses) {
    LoopbackServer server({Says("hello\n")});
    // The whole of 127/8 is this machine; nothing listens on 127.0.0.2.
    TableResolver resolver({{"twohomes.test", {LIPAddress(127, 0, 0, 2), LIPAddress(127, 0, 0, 1)}}});
    LIPSocketTCP socket;
    TestInterface iface;
    const std::string host = "twohomes.test:" + std::to_string(server.Port());
    // This overload takes host text with its port plus the default port 80, resolves it, and tries
    // the addresses in the resolver's order.
    ASSERT_EQ(ProcessConnect<char>(iface, socket, host.c_str(), 80, 5000), 0);
    char line[260];
    EXPECT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "hello");
}

TEST(SocketConnect, ANameWithoutAddressesFails) {
    TableResolver resolver({});
    LIPSocketTCP socket;
    TestInterface iface;
    EXPECT_EQ(ProcessConnect<char>(iface, socket, "nowhere.test", 80, 1000), 2);
}

TEST(SocketConnect, APendingConnectTimesOutAndStopsWithinAPiece) {
    FullListener listener;
    // Without a full queue the connect would be accepted at once and nothing could be timed.
    if (!listener.full) GTEST_SKIP() << "the system accepted every connection";
    {
        LIPSocketTCP socket;
        TestInterface iface;
        const auto start = Clock::now();
        EXPECT_EQ(ProcessConnect(iface, socket, Loopback(listener.port), 400), 2);
        EXPECT_GE(ElapsedMs(start), 350);
        // The timeout may be overrun by at most one slice plus the load margin, and must not end
        // early by more than 50 ms.
        EXPECT_LT(ElapsedMs(start), 400 + kSliceMs + kLoadMarginMs);
        EXPECT_TRUE(socket.IsClosed());
    }
    {
        LIPSocketTCP socket;
        TestInterface iface(300);
        const auto start = Clock::now();
        // Built with 300, the interface asks to stop long before kLongMs, so the result is 1 and
        // the socket is closed again.
        EXPECT_EQ(ProcessConnect(iface, socket, Loopback(listener.port), kLongMs), 1);
        const auto returned = Clock::now();
        EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
        EXPECT_LE(ElapsedMs(start), 300 + kStopWithinMs);
        EXPECT_TRUE(socket.IsClosed());
    }
}

TEST(SocketConnect, AStopBeforeStartingCreatesNothing) {
    LIPSocketTCP socket;
    TestInterface iface(0);
    // Asked to stop before starting, the step returns 1 without creating a socket.
    EXPECT_EQ(ProcessConnect(iface, socket, Loopback(loopback::ClosedPort()), 1000), 1);
    EXPECT_TRUE(socket.IsClosed());
}

TEST(SocketReceive, LinesLoseTheirLineEnds) {
    LoopbackServer server({Says("first\r\nsecond\nthird")});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    char line[260];
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "first");
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "second");
    // Closed after three characters without a line end: still a line.
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "third");
    // After the last line, the closed connection gives 2.
    EXPECT_EQ(ProcessRecvLine(iface, socket, line, 5000), 2);
}

TEST(SocketReceive, LongLinesAreCutInBuffersAndWholeInStrings) {
    const std::string longLine(300, 'x');
    const std::string longerLine(1000, 'y');
    LoopbackServer server({Says(longLine + "\r\nnext\r\n" + longerLine + "\n")});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    char line[260];
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    // A 260-character buffer keeps the first 259 characters and a terminating zero. The rest of
    // the line is dropped, since the next call returns "next".
    EXPECT_EQ(std::string(line), longLine.substr(0, 259));
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "next");
    LStringLongTemplate<char> whole;
    // The long string type holds all 1000 characters of the line.
    ASSERT_EQ(ProcessRecvLine(iface, socket, whole, 5000), 0);
    EXPECT_EQ(std::string(whole.c_str()), longerLine);
    EXPECT_EQ(ProcessRecvLine(iface, socket, whole, 5000), 2);
}

TEST(SocketReceive, APeerThatClosesWithoutAWordGivesNoLine) {
    LoopbackServer server({Says("")});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    char line[260];
    // A close before any byte is a failure, not an empty line.
    EXPECT_EQ(ProcessRecvLine(iface, socket, line, 5000), 2);
}

TEST(SocketReceive, ReceiveAllStopsAtTheBufferOrTheClose) {
    LoopbackServer server({Says(std::string(3000, 'a')), Says("short")});
    TestInterface iface;
    char buffer[2048];
    size_t received = 0;
    {
        LIPSocketTCP socket;
        Connect(socket, server);
        // The limit is one less than the buffer, so 2047 of the 3000 bytes arrive and the call
        // still succeeds.
        EXPECT_EQ(ProcessRecvAll(iface, socket, buffer, sizeof buffer - 1, received, 5000), 0);
        EXPECT_EQ(received, 2047u);
    }
    // The server's second exchange serves this second connection: "short" and then the close,
    // which ends the receive with 0.
    LIPSocketTCP socket;
    Connect(socket, server);
    EXPECT_EQ(ProcessRecvAll(iface, socket, buffer, sizeof buffer - 1, received, 5000), 0);
    EXPECT_EQ(std::string(buffer, received), "short");
}

TEST(SocketReceive, ExactCountsAcrossChunks) {
    Exchange chunks = Says("");
    // Three pieces are sent 50 ms apart, so one request for 8 bytes must gather across them.
    chunks.chunks = {"abc", "defg", "hij"};
    chunks.chunkDelayMs = 50;
    LoopbackServer server({chunks});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    char buffer[16] = {};
    size_t received = 0;
    ASSERT_EQ(ProcessRecvBytes(iface, socket, buffer, 8, received, 5000), 0);
    EXPECT_EQ(std::string(buffer, received), "abcdefgh");
    LRecvEnd end = LRecvEnd::None;
    // Only "ij" remain before the close: the call fails with 2 but still reports the 2 bytes and
    // names the close as the end.
    EXPECT_EQ(ProcessRecvBytes(iface, socket, buffer, 8, received, 5000, &end), 2);
    EXPECT_EQ(std::string(buffer, received), "ij");
    EXPECT_EQ(end, LRecvEnd::Closed);
}

TEST(SocketReceive, SilenceTimesOutAndAStopComesWithinAPiece) {
    LoopbackServer server({Silent(), Silent()});
    char buffer[16];
    size_t received = 0;
    {
        LIPSocketTCP socket;
        Connect(socket, server);
        TestInterface iface;
        LRecvEnd end = LRecvEnd::None;
        const auto start = Clock::now();
        // Silence for the whole 400 ms is a failure, reported as Failed and not as a close.
        EXPECT_EQ(ProcessRecvReady(iface, socket, buffer, sizeof buffer, received, 400, &end), 2);
        EXPECT_GE(ElapsedMs(start), 350);
        EXPECT_EQ(end, LRecvEnd::Failed);
    }
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface(300);
    const auto start = Clock::now();
    EXPECT_EQ(ProcessRecvReady(iface, socket, buffer, sizeof buffer, received, kLongMs), 1);
    const auto returned = Clock::now();
    EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
    EXPECT_LE(ElapsedMs(start), 300 + kStopWithinMs);
}

TEST(SocketReceive, AResetIsNoCleanEnd) {
    LoopbackServer server({Says("", Exchange::End::Reset)});
    LIPSocketTCP socket;
    Connect(socket, server);
    // Waits until the server has reset the connection, so the receive meets the reset and not
    // silence.
    ASSERT_TRUE(server.WaitUntilDone());
    TestInterface iface;
    char buffer[16];
    size_t received = 0;
    LRecvEnd end = LRecvEnd::None;
    // A reset fails with end Failed, unlike the clean close that gives Closed.
    EXPECT_EQ(ProcessRecvReady(iface, socket, buffer, sizeof buffer, received, 5000, &end), 2);
    EXPECT_EQ(end, LRecvEnd::Failed);
}

TEST(SocketReceive, PeekedBytesStopAtTheStopCharacter) {
    LoopbackServer server({Says("key=value&rest")});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    char buffer[64];
    size_t received = 0;
    // The stop character is kept at the end of what is returned. The second call finds no & before
    // the close and returns the rest with 0.
    ASSERT_EQ(ProcessRecvToCharacter(iface, socket, buffer, sizeof buffer, received, "&", 5000), 0);
    EXPECT_EQ(std::string(buffer, received), "key=value&");
    ASSERT_EQ(ProcessRecvToCharacter(iface, socket, buffer, sizeof buffer, received, "&", 5000), 0);
    EXPECT_EQ(std::string(buffer, received), "rest");
}

TEST(SocketSend, TheServerGetsTheBytesAsSent) {
    LoopbackServer server({Exchange::Answer("")});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    ASSERT_EQ(ProcessSendString(iface, socket, "GET / HTTP/1.0\r\n", 5000), 0);
    ASSERT_EQ(ProcessSendString(iface, socket, "\r\n", 5000), 0);
    ASSERT_TRUE(server.WaitForRequests(1));
    // Both sends arrive at the server as one request, byte for byte.
    EXPECT_EQ(server.Requests().at(0), "GET / HTTP/1.0\r\n\r\n");
}

TEST(SocketSend, AResetPeerFailsTheSendWithoutASignal) {
    LoopbackServer server({Says("", Exchange::End::Reset)});
    LIPSocketTCP socket;
    Connect(socket, server);
    ASSERT_TRUE(server.WaitUntilDone());
    // A send without MSG_NOSIGNAL would end this process.
    signal(SIGPIPE, SIG_DFL);
    TestInterface iface;
    const std::string block(65536, 'z');
    LProcessResult result = 0;
    // Up to 64 sends of 64 KiB, until one meets the reset and fails. The process surviving the
    // loop under the default action shows that no SIGPIPE was raised.
    for (int i = 0; i < 64 && result == 0; ++i) result = ProcessSend(iface, socket, block.data(), block.size(), 2000);
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(result, 2);
}

TEST(SocketSend, AStopIsAnsweredBeforeSending) {
    LoopbackServer server({Silent()});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface(0);
    // A stop already due is answered before any byte is sent.
    EXPECT_EQ(ProcessSendString(iface, socket, "never", 5000), 1);
}

TEST(SocketSend, ASendToAPeerThatReadsNothingStopsWithinAPiece) {
    Exchange deaf;
    deaf.readRequest = false;
    // The Deaf server neither reads nor closes, so the send fills the buffers and then waits.
    deaf.end = Exchange::End::Deaf;
    LoopbackServer server({deaf});
    LIPSocketTCP socket;
    Connect(socket, server);
    // More than both ends' buffers hold.
    const std::string block(64 << 20, 'z');
    TestInterface iface(300);
    const auto start = Clock::now();
    // 64 MiB under a 60-second limit: only the stop after 300 ms can end it, with 1.
    EXPECT_EQ(ProcessSend(iface, socket, block.data(), block.size(), kLongMs), 1);
    const auto returned = Clock::now();
    EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
    EXPECT_LE(ElapsedMs(start), 300 + kStopWithinMs);
}

TEST(SocketDisconnect, ClosesAndAlwaysSucceeds) {
    LoopbackServer server({Silent()});
    LIPSocketTCP socket;
    Connect(socket, server);
    TestInterface iface;
    EXPECT_EQ(ProcessDisconnect(iface, socket, 0), 0);
    EXPECT_TRUE(socket.IsClosed());
    // A second disconnect on the closed socket also returns 0.
    EXPECT_EQ(ProcessDisconnect(iface, socket, 0), 0);
}

}  // namespace
