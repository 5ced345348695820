/*
 * Tests a TLS client socket against a loopback server started by each test, covering handshake
 * checks, stops, timeouts, receiving and sending. Each test builds options with Tls and starts a
 * LoopbackServer with a list of scripted exchanges: one per connection it will take. Most tests
 * hold a TrustTestAuthority while connecting, so the test authority's certificates are accepted.
 * The expectations read a result of 0 as success, 1 as stopped through the interface, and 2 as
 * refused, failed or timed out. Timing checks use the TestInterface's record of when it was asked:
 * no gap may exceed kPieceMs plus kLoadMarginMs.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "library/online/socket_connect.h"
#include "library/online/socket_receive.h"
#include "library/online/socket_send.h"
#include "library/online/ssl_socket.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"

namespace {

using loopback::Certificate;
using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::Clock;
using online_test::ElapsedMs;
using online_test::kLoadMarginMs;
using online_test::kPieceMs;
using online_test::kSliceMs;
using online_test::kStopWithinMs;
using online_test::TableResolver;
using online_test::TestInterface;
using online_test::TrustTestAuthority;


// Only TLS and the certificate are set here; callers change further options on the returned copy
// before starting the server.
ServerOptions Tls(Certificate certificate = Certificate::Good) {
    ServerOptions options;
    options.tls = true;
    options.certificate = certificate;
    return options;
}

// Connects to the server under the name (":port" added) and runs the
// handshake.
LProcessResult Handshake(LSSLSocketTCP& socket, const LoopbackServer& server, const std::string& name,
                         TestInterface& iface, unsigned ms = 10000) {
    // For example, the name "localhost" and port 40000 give "localhost:40000".
    const std::string host = name + ":" + std::to_string(server.Port());
    // The connect asks an interface of its own, so that iface sees only
    // the handshake's questions.
    TestInterface connecting;
    const LProcessResult connected = ProcessConnect<char>(connecting, socket, host.c_str(), 443, 5000);
    // A failed connect is returned as it is, and no handshake is tried.
    if (connected != 0) return connected;
    return socket.ConvertSocketToSSL(iface, ms);
}

// The fixture's TLS 1.1 server does speak TLS 1.1 to a client that allows
// it, so the refusal below is the client's own.
bool OldClientCompletesHandshake(uint16_t port) {
    // Uses OpenSSL directly rather than LSSLSocketTCP, so this client can allow versions that the
    // socket under test refuses.
    const int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On a failed connect the descriptor is closed and the check reports false.
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return false;
    }
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    // The security level and the cipher list are lowered to level 0 so that OpenSSL's defaults do
    // not themselves rule out TLS 1.0 and 1.1 and their ciphers.
    SSL_CTX_set_security_level(context, 0);
    SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
    SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
    SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
    SSL* ssl = SSL_new(context);
    SSL_set_fd(ssl, descriptor);
    // SSL_connect returns 1 only when the handshake completes; any other value counts as failure.
    const bool completed = SSL_connect(ssl) == 1;
    SSL_free(ssl);
    SSL_CTX_free(context);
    close(descriptor);
    return completed;
}

// A session to 127.0.0.1 that has sent a request.
void OpenSession(LSSLSocketTCP& socket, const LoopbackServer& server) {
    TestInterface iface;
    ASSERT_EQ(Handshake(socket, server, "127.0.0.1", iface), 0);
    ASSERT_EQ(ProcessSendString(iface, socket, "GET / HTTP/1.0\r\n\r\n", 5000), 0);
}

// Each case gets a fresh server and a fresh socket, and any refusal is expected to return 2 and
// leave the socket not connected.
TEST(TlsHandshake, TheServerIsCheckedByAuthorityNameAndProtocol) {
    TableResolver resolver({{"localhost", {LIPAddress(127, 0, 0, 1)}}});
    struct Case {
        const char* what;
        Certificate certificate;
        bool tls11Only;
        bool trust;
        const char* name;
        LProcessResult expected;
    };
    const Case cases[] = {
        {"the test authority, by address", Certificate::Good, false, true, "127.0.0.1", 0},
        {"the test authority, by name", Certificate::Good, false, true, "localhost", 0},
        {"an authority nobody trusts", Certificate::Good, false, false, "127.0.0.1", 2},
        {"a certificate for another name", Certificate::WrongName, false, true, "127.0.0.1", 2},
        {"a self-signed certificate", Certificate::SelfSigned, false, true, "127.0.0.1", 2},
        {"a server that speaks TLS 1.1 at most", Certificate::Good, true, true, "127.0.0.1", 2},
    };
    for (const Case& c : cases) {
        ServerOptions options = Tls(c.certificate);
        options.tls11Only = c.tls11Only;
        // Two answers are scripted because the TLS 1.1 case connects twice, once from the old
        // client and once from the socket under test.
        LoopbackServer server({Exchange::Answer(""), Exchange::Answer("")}, options);
        // Proves that the server really completes a TLS 1.1 handshake, so that the 2 expected
        // later comes from the client's minimum version.
        if (c.tls11Only) {
            ASSERT_TRUE(OldClientCompletesHandshake(server.Port()));
        }
        // Held in an optional so that trust exists only for the cases that want it and ends with
        // each pass of the loop.
        std::optional<TrustTestAuthority> trust;
        if (c.trust) trust.emplace();
        LSSLSocketTCP socket;
        TestInterface iface;
        EXPECT_EQ(Handshake(socket, server, c.name, iface), c.expected) << c.what;
        EXPECT_EQ(socket.IsSSLStateConnected(), c.expected == 0) << c.what;
    }
}

// The server asks for a client certificate and records whether one came; waiting for the request
// first ensures the handshake has finished before the record is read.
TEST(TlsHandshake, NoClientCertificateIsOffered) {
    ServerOptions options = Tls();
    options.requestClientCertificate = true;
    LoopbackServer server({Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n")}, options);
    TrustTestAuthority trust;
    LSSLSocketTCP socket;
    OpenSession(socket, server);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_FALSE(server.ClientSentCertificate());
}

TEST(TlsHandshake, AStalledServerTimesOutAndAStopComesWithinAPiece) {
    ServerOptions options = Tls();
    options.stallHandshake = true;
    // Two exchanges, one for each of the two handshakes below.
    LoopbackServer server({Exchange(), Exchange()}, options);
    TrustTestAuthority trust;
    {
        LSSLSocketTCP socket;
        TestInterface iface;
        const auto start = Clock::now();
        // With a 600 ms budget against a server that never answers, the handshake must time out
        // (2), and no earlier than 550 ms.
        EXPECT_EQ(Handshake(socket, server, "127.0.0.1", iface, 600), 2);
        const auto returned = Clock::now();
        EXPECT_GE(ElapsedMs(start), 550);
        // Checks that the interface was asked at least once every piece, right up to the return.
        EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
    }
    // Loading the trust store comes before the first question and cannot be
    // stopped; from then on every wait is a piece.
    LSSLSocketTCP socket;
    // The interface asks for a stop after 300 ms, so the result is 1 long before the 60000 ms
    // budget runs out.
    TestInterface iface(300);
    EXPECT_EQ(Handshake(socket, server, "127.0.0.1", iface, 60000), 1);
    const auto returned = Clock::now();
    EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
    EXPECT_LE(ElapsedMs(iface.start), 300 + kStopWithinMs);
}

TEST(TlsHandshake, RefusedWithoutAHostNameOrTwice) {
    LoopbackServer server({Exchange::Answer("")}, Tls());
    TrustTestAuthority trust;
    LSSLSocketTCP socket;
    TestInterface iface;
    const LIPAddressWithPort address(LIPAddress(127, 0, 0, 1), server.Port());
    // Connecting by address with an empty name leaves the socket without a host name to verify.
    ASSERT_EQ(ProcessConnect(iface, socket, "", address, 5000), 0);
    EXPECT_EQ(socket.ConvertSocketToSSL(iface, 5000), 2);
    EXPECT_FALSE(socket.IsSSLStateConnected());
    // A socket that never connected also refuses the handshake.
    LSSLSocketTCP closed;
    EXPECT_EQ(closed.ConvertSocketToSSL(iface, 5000), 2);
}

TEST(TlsSocket, TheHostNameIsStoredOnlyWhileClosed) {
    LoopbackServer server({Exchange::Answer("")}, Tls());
    LSSLSocketTCP socket;
    // The port is cut from the stored name: "example.test:8443" keeps "example.test".
    EXPECT_TRUE(socket.SetHostName("example.test:8443"));
    EXPECT_STREQ(socket.GetHostName(), "example.test");
    TestInterface iface;
    const LIPAddressWithPort address(LIPAddress(127, 0, 0, 1), server.Port());
    ASSERT_EQ(ProcessConnect(iface, socket, "127.0.0.1", address, 5000), 0);
    // Once connected, the name can no longer be set, and the name given to the connect replaces
    // the one stored before.
    EXPECT_FALSE(socket.SetHostName("other.test"));
    EXPECT_STREQ(socket.GetHostName(), "127.0.0.1");
}

TEST(TlsSocket, LinesAndBytesArriveThroughTheSession) {
    Exchange answer;
    // The chunks split the second line across two writes 50 ms apart, and the lines end in "\r\n"
    // and "\n" in turn, so line reading must join the pieces and accept either ending.
    answer.chunks = {"first line\r\nsec", "ond\nrest of it"};
    answer.chunkDelayMs = 50;
    LoopbackServer server({answer}, Tls());
    TrustTestAuthority trust;
    LSSLSocketTCP socket;
    OpenSession(socket, server);
    TestInterface iface;
    char line[260];
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "first line");
    ASSERT_EQ(ProcessRecvLine(iface, socket, line, 5000), 0);
    EXPECT_STREQ(line, "second");
    LVector<unsigned char> rest;
    ASSERT_EQ(ProcessRecvAll(iface, socket, rest, 5000), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rest.get()), rest.GetSize()), "rest of it");
    // Reading everything ends at the server's close, which leaves the socket closed.
    EXPECT_TRUE(socket.IsSSLStateClosed());
}

TEST(TlsSocket, AnEndWithoutCloseNotificationIsNoCleanEnd) {
    Exchange reset = Exchange::Answer("partial");
    reset.end = Exchange::End::Reset;
    Exchange clean = Exchange::Answer("whole");
    // Both endings return 2, because the reading stops at the end of the stream; only the kind of
    // end tells a reset, which has no close notification, from a clean close.
    for (const auto& [exchange, expected] : {std::pair{reset, LRecvEnd::Failed}, std::pair{clean, LRecvEnd::Closed}}) {
        LoopbackServer server({exchange}, Tls());
        TrustTestAuthority trust;
        LSSLSocketTCP socket;
        OpenSession(socket, server);
        TestInterface iface;
        // 64 bytes exceed either answer, so each read runs on until the end.
        char buffer[64];
        size_t received = 0;
        LRecvEnd end = LRecvEnd::None;
        EXPECT_EQ(ProcessRecvBytes(iface, socket, buffer, sizeof buffer, received, 5000, &end), 2);
        EXPECT_EQ(end, expected);
    }
}

TEST(TlsSocket, SilenceTimesOutAndAStopComesWithinAPiece) {
    Exchange silent;
    silent.end = Exchange::End::Silence;
    LoopbackServer server({silent, silent}, Tls());
    TrustTestAuthority trust;
    char buffer[16];
    size_t received = 0;
    // A value of -1 asks for no stop, so the 400 ms timeout decides (2); a value of 300 stops the
    // wait at about 300 ms (1) despite a 60000 ms budget.
    for (const int stopAfterMs : {-1, 300}) {
        LSSLSocketTCP socket;
        OpenSession(socket, server);
        TestInterface iface(stopAfterMs);
        const auto start = Clock::now();
        const unsigned ms = stopAfterMs < 0 ? 400 : 60000;
        EXPECT_EQ(ProcessRecvReady(iface, socket, buffer, sizeof buffer, received, ms), stopAfterMs < 0 ? 2 : 1);
        const auto returned = Clock::now();
        EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
        if (stopAfterMs < 0) {
            // A timeout may overshoot by up to one slice plus the load margin.
            EXPECT_LT(ElapsedMs(start), 400 + kSliceMs + kLoadMarginMs);
        } else {
            EXPECT_LE(ElapsedMs(start), stopAfterMs + kStopWithinMs);
        }
    }
}

TEST(TlsSocket, ASendToAPeerThatReadsNothingStopsWithinAPiece) {
    Exchange deaf;
    deaf.end = Exchange::End::Deaf;
    LoopbackServer server({deaf}, Tls());
    TrustTestAuthority trust;
    LSSLSocketTCP socket;
    OpenSession(socket, server);
    // More than both ends' buffers hold.
    const std::string block(64 << 20, 'z');
    TestInterface iface(300);
    const auto start = Clock::now();
    // The peer never reads, so the send blocks once the buffers fill, and only the stop at 300 ms
    // ends it, giving 1.
    EXPECT_EQ(ProcessSend(iface, socket, block.data(), block.size(), 60000), 1);
    const auto returned = Clock::now();
    EXPECT_LE(iface.LongestUnaskedMs(returned), kPieceMs + kLoadMarginMs);
    EXPECT_LE(ElapsedMs(start), 300 + kStopWithinMs);
}

}  // namespace
