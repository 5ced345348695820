#pragma once
// A server for one test on 127.0.0.1 and a port the system picks. It serves
// a script of exchanges, one per connection in order: it reads the request
// (head and Content-Length body) unless told not to, waits, answers in
// chunks with pauses, then closes cleanly, keeps silent, or resets the
// connection. It records every raw request. Over TLS it presents a
// certificate of a throw-away authority made for this process (or a wrong
// or self-signed one), can be limited to TLS 1.1, can ask for a client
// certificate, or can accept and never answer the handshake. It stops by
// itself after its script or a minute, whichever comes first.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

enum class Certificate {
    // Signed by the test authority for IP 127.0.0.1 and DNS localhost.
    Good,
    // Signed by the test authority for DNS other.test only.
    WrongName,
    // For 127.0.0.1, but signed by itself.
    SelfSigned,
};

// The throw-away authority's certificate (PEM), which clients are told to
// trust through platform::net::SetExtraTrustedAuthorityFile.
const std::string& AuthorityFile();

struct Exchange {
    enum class End {
        Close,
        // Keeps the connection open without a word until the client closes it
        // or the server stops.
        Silence,
        // Keeps the connection open and reads nothing more, so that the
        // client's sends fill the buffers and then wait.
        Deaf,
        Reset,
    };

    // A plain answer in one piece.
    static Exchange Answer(std::string response) {
        Exchange exchange;
        exchange.chunks.push_back(std::move(response));
        return exchange;
    }

    bool readRequest = true;
    int delayMs = 0;
    std::vector<std::string> chunks;
    int chunkDelayMs = 0;
    End end = End::Close;
};

struct ServerOptions {
    bool tls = false;
    Certificate certificate = Certificate::Good;
    bool tls11Only = false;
    bool requestClientCertificate = false;
    // Accepts and then says nothing, the handshake included.
    bool stallHandshake = false;
};

class LoopbackServer {
public:
    explicit LoopbackServer(std::vector<Exchange> exchanges, ServerOptions options = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t Port() const { return port; }
    // "127.0.0.1:port".
    std::string Host() const;
    // scheme://127.0.0.1:port + path.
    std::string Url(const std::string& path) const;

    // The raw requests of the connections so far, in order.
    std::vector<std::string> Requests() const;
    int Connections() const { return connections.load(); }
    bool ClientSentCertificate() const { return clientCertificate.load(); }
    // Waits (bounded) until the script has been served.
    bool WaitUntilDone(int limitMs = 20000) const;
    // Waits (bounded) until count requests have been read.
    bool WaitForRequests(size_t count, int limitMs = 20000) const;

private:
    void Run();
    void Serve(int connection, const Exchange& exchange);

    std::vector<Exchange> script;
    ServerOptions options;
    int listener = -1;
    int wake[2] = {-1, -1};
    uint16_t port = 0;
    std::thread thread;
    mutable std::mutex lock;
    std::vector<std::string> requests;
    std::atomic<int> connections{0};
    std::atomic<bool> clientCertificate{false};
    std::atomic<bool> stopping{false};
    std::atomic<bool> done{false};
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
uint16_t ClosedPort();

// A socket bound to 127.0.0.1 and a port the system picks (into port),
// listening with the backlog unless it is negative.
int ListenOnLoopback(int backlog, uint16_t& port);

}  // namespace loopback
