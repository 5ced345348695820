/*
 * Runs a scripted test server on 127.0.0.1. The constructor starts a thread that accepts one
 * connection per Exchange, in script order, and serves each on a thread of its own. That thread
 * optionally does a TLS handshake, reads one request, records it under the mutex, writes the
 * answer chunks and ends the connection as the exchange asks. For TLS, a process-wide Authority,
 * made on first use, writes a throw-away authority and three server certificates with their keys
 * into a temporary folder, and each connection builds its SSL context from those files. The
 * destructor sets the stop flag and writes to a pipe so that a waiting accept loop wakes at once,
 * and the waits in Run and Serve check that flag between their short slices.
 */
#include "tests/library/online/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>

namespace loopback {

namespace {

// A hard limit on the accept loop and on each connection, so a server whose client never closes
// still ends within a minute.
constexpr int kLifetimeMs = 60000;
// Length of the poll and receive time-outs, and so roughly the longest time a stop request or the
// lifetime's end goes unnoticed.
constexpr int kSliceMs = 50;

using Clock = std::chrono::steady_clock;

struct KeyAndCertificate {
    std::string keyFile;
    std::string certificateFile;
};

EVP_PKEY* NewKey() { return EVP_EC_gen("P-256"); }

// Makes an X.509 v3 certificate valid from one hour before now to seven days after. With a null
// issuer the certificate is self-signed: the issuer name is its own subject and it is signed with
// its own key. An authority gets CA:TRUE and certificate-signing usage. A server certificate gets
// serverAuth and the given subject alternative names, which are what a client's host check
// matches.
X509* NewCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, const char* altNames,
                     bool authority, long serial) {
    X509* certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509V3_CTX context;
    // The extension context's issuer is the signing certificate, or the certificate itself when
    // there is no issuer.
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    std::vector<std::pair<int, std::string>> extensions;
    if (authority) {
        extensions = {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign,cRLSign"}};
    } else {
        extensions = {{NID_basic_constraints, "CA:FALSE"},
                      {NID_key_usage, "critical,digitalSignature"},
                      {NID_ext_key_usage, "serverAuth"},
                      {NID_subject_alt_name, altNames}};
    }
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last, since any change to names or extensions after it would not be covered by
    // the signature.
    X509_sign(certificate, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return certificate;
}

// Writes a certificate, a private key or both into one PEM file, replacing any earlier content.
// The key is written unencrypted, so the server can load it without a password.
void WritePem(const std::string& path, X509* certificate, EVP_PKEY* key) {
    FILE* file = fopen(path.c_str(), "w");
    if (certificate != nullptr) PEM_write_X509(file, certificate);
    if (key != nullptr) PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(file);
}

// The authority and the three server certificates, in a folder of their own
// that goes when the process ends.
class Authority {
public:
    // mkdtemp fills in the XXXXXX of pattern in place, and folder keeps a copy. The serials 1 to 4
    // are distinct and also name the key and certificate files, so no two servers share files. The
    // authority's key exists only in memory and is freed once the certificates are signed.
    Authority() {
        char pattern[] = "/tmp/zephon-test-ca-XXXXXX";
        folder = mkdtemp(pattern);
        EVP_PKEY* authorityKey = NewKey();
        X509* authority = NewCertificate(authorityKey, "Zephon Test Authority", nullptr, nullptr, "", true, 1);
        authorityFile = folder + "/authority.pem";
        WritePem(authorityFile, authority, nullptr);
        Make(Certificate::Good, "127.0.0.1", authority, authorityKey, "IP:127.0.0.1,DNS:localhost", 2);
        Make(Certificate::WrongName, "other.test", authority, authorityKey, "DNS:other.test", 3);
        // With no issuer, this certificate signs itself and so chains to nothing the client is
        // told to trust.
        Make(Certificate::SelfSigned, "127.0.0.1", nullptr, nullptr, "IP:127.0.0.1,DNS:localhost", 4);
        X509_free(authority);
        EVP_PKEY_free(authorityKey);
    }

    // Runs when the function-local static is destroyed at process exit; a failure to remove is
    // ignored.
    ~Authority() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    std::string authorityFile;
    std::map<Certificate, KeyAndCertificate> servers;

private:
    void Make(Certificate kind, const char* name, X509* issuer, EVP_PKEY* issuerKey, const char* altNames, long serial) {
        EVP_PKEY* key = NewKey();
        X509* certificate = NewCertificate(key, name, issuer, issuerKey, altNames, false, serial);
        KeyAndCertificate files{folder + "/key" + std::to_string(serial) + ".pem",
                                folder + "/cert" + std::to_string(serial) + ".pem"};
        WritePem(files.keyFile, nullptr, key);
        WritePem(files.certificateFile, certificate, nullptr);
        servers[kind] = files;
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// A function-local static, so it is built once, on first use, and C++ makes that initialisation
// thread-safe. All TLS servers in the process then share one authority and one set of files.
Authority& TheAuthority() {
    static Authority authority;
    return authority;
}

// Accepts any client certificate. Since SSL_VERIFY_PEER is set without the fail-if-none flag, a
// client that sends none is accepted too, and the test reads ClientSentCertificate instead.
int AcceptAnyCertificate(int, X509_STORE_CTX*) { return 1; }

// Builds a new context for each connection from the chosen certificate's files. For tls11Only,
// security level 0 and the matching cipher list are needed because the default security level
// refuses these old protocol versions.
SSL_CTX* MakeServerContext(const ServerOptions& options) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    const KeyAndCertificate& files = TheAuthority().servers[options.certificate];
    SSL_CTX_use_certificate_file(context, files.certificateFile.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(context, files.keyFile.c_str(), SSL_FILETYPE_PEM);
    if (options.tls11Only) {
        SSL_CTX_set_security_level(context, 0);
        SSL_CTX_set_cipher_list(context, "DEFAULT:@SECLEVEL=0");
        SSL_CTX_set_min_proto_version(context, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context, TLS1_1_VERSION);
    }
    if (options.requestClientCertificate) SSL_CTX_set_verify(context, SSL_VERIFY_PEER, AcceptAnyCertificate);
    return context;
}

// One connection, plain or TLS, read with short time-outs so that the
// server can notice when to stop.
class Connection {
public:
    Connection(int socket, SSL* ssl) : socket(socket), ssl(ssl) {}

    // > 0 bytes, 0 closed, -1 nothing yet, -2 failed.
    long Read(char* buffer, size_t size) {
        if (ssl == nullptr) {
            const ssize_t got = recv(socket, buffer, size, 0);
            if (got >= 0) return got;
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
        }
        const int got = SSL_read(ssl, buffer, int(size));
        if (got > 0) return got;
        const int error = SSL_get_error(ssl, got);
        ERR_clear_error();
        if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) return -1;
        return error == SSL_ERROR_ZERO_RETURN ? 0 : -2;
    }

    // Loops because send and SSL_write may take only part of the data. MSG_NOSIGNAL turns a write
    // to a closed peer into a failure instead of SIGPIPE.
    bool Write(const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            long written = 0;
            if (ssl == nullptr) {
                written = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            } else {
                written = SSL_write(ssl, data.data() + sent, int(data.size() - sent));
                if (written <= 0) ERR_clear_error();
            }
            if (written <= 0) return false;
            sent += size_t(written);
        }
        return true;
    }

    int socket;
    SSL* ssl;
};

// Checks the start of each line after a CRLF, so the request line itself is never taken for a
// header, and the first match wins. For "POST / HTTP/1.1\r\nContent-Length: 5\r\n", the first CRLF
// is found, the header matches case-insensitively, and strtoull skips the space and gives 5.
// Without the header the result is 0.
size_t ContentLength(const std::string& head) {
    size_t position = 0;
    while ((position = head.find("\r\n", position)) != std::string::npos) {
        position += 2;
        if (strncasecmp(head.c_str() + position, "Content-Length:", 15) == 0) {
            return size_t(strtoull(head.c_str() + position + 15, nullptr, 10));
        }
    }
    return 0;
}

}  // namespace

const std::string& AuthorityFile() { return TheAuthority().authorityFile; }

// Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads back
// into port.
int ListenOnLoopback(int backlog, uint16_t& port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (backlog >= 0) listen(listener, backlog);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return listener;
}

// The port was free when it was bound, and nothing listens on it after the close, so connecting to
// it should be refused.
uint16_t ClosedPort() {
    uint16_t port = 0;
    close(ListenOnLoopback(-1, port));
    return port;
}

// SIGPIPE is ignored process-wide, so writing to a client that has gone cannot end the test
// process. For TLS the authority is made here, before any connection. If the pipe cannot be made
// its ends stay -1, the destructor skips the wake, and Run then notices the stop within one slice.
// The thread starts last because Run uses listener and wake.
LoopbackServer::LoopbackServer(std::vector<Exchange> exchanges, ServerOptions options)
    : script(std::move(exchanges)), options(options) {
    signal(SIGPIPE, SIG_IGN);
    if (options.tls) TheAuthority();
    listener = ListenOnLoopback(8, port);
    if (pipe2(wake, O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
    thread = std::thread([this] { Run(); });
}

// stopping is set before the wake byte is written, so Run sees the flag as soon as poll returns.
// The empty if only consumes write's result. The join comes before the closes, so no thread polls
// a closed descriptor.
LoopbackServer::~LoopbackServer() {
    stopping = true;
    if (wake[1] >= 0 && write(wake[1], "x", 1) < 0) {
    }
    thread.join();
    close(listener);
    if (wake[0] >= 0) close(wake[0]);
    if (wake[1] >= 0) close(wake[1]);
}

std::string LoopbackServer::Host() const { return "127.0.0.1:" + std::to_string(port); }

std::string LoopbackServer::Url(const std::string& path) const {
    return std::string(options.tls ? "https" : "http") + "://" + Host() + path;
}

// Returns a copy made under the lock, because serving threads append to the list.
std::vector<std::string> LoopbackServer::Requests() const {
    std::lock_guard<std::mutex> scope(lock);
    return requests;
}

// Polls every 5 ms; done is set only after every serving thread has finished, and the wait returns
// false once limitMs has passed.
bool LoopbackServer::WaitUntilDone(int limitMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done.load()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool LoopbackServer::WaitForRequests(size_t count, int limitMs) const {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Requests().size() < count) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// For each exchange it polls the listener and the wake pipe in 50 ms slices until a client
// connects, a stop is asked or the lifetime ends. If no connection comes, the remaining exchanges
// are never served, but done is still set after the join. Each thread holds a reference into
// script, which stays in place because the threads are joined before Run returns.
void LoopbackServer::Run() {
    const auto end = Clock::now() + std::chrono::milliseconds(kLifetimeMs);
    // Each connection is served on its own thread: a client may keep one
    // open while it makes the next (a redirection does).
    std::vector<std::thread> serving;
    for (const Exchange& exchange : script) {
        int connection = -1;
        while (connection < 0 && !stopping && Clock::now() < end) {
            pollfd waits[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(waits, 2, kSliceMs) > 0 && (waits[0].revents & POLLIN) != 0) {
                connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            }
        }
        if (connection < 0) break;
        ++connections;
        timeval slice{0, kSliceMs * 1000};
        // The receive time-out makes recv and SSL reads on this socket return within a slice, so
        // Serve can check live between tries.
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
        serving.emplace_back([this, connection, &exchange] { Serve(connection, exchange); });
    }
    for (std::thread& thread : serving) thread.join();
    done = true;
}

// With stallHandshake, it reads and drops bytes without ever sending, until the client closes, an
// error occurs or live ends. Time-outs keep the loop going.
void LoopbackServer::Serve(int socket, const Exchange& exchange) {
    const auto end = Clock::now() + std::chrono::milliseconds(kLifetimeMs);
    auto live = [&] { return !stopping && Clock::now() < end; };
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    if (options.tls && options.stallHandshake) {
        char byte;
        while (live() && (recv(socket, &byte, 1, 0) > 0 || errno == EAGAIN || errno == EWOULDBLOCK)) {
        }
        close(socket);
        return;
    }
    if (options.tls) {
        context = MakeServerContext(options);
        ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        int accepted = 0;
        // The handshake is tried again after each read time-out. A real failure, a stop or the
        // lifetime's end leaves accepted at or below zero. Such a connection is closed without
        // recording a request, so WaitForRequests does not count it.
        while (live() && (accepted = SSL_accept(ssl)) <= 0) {
            const int error = SSL_get_error(ssl, accepted);
            ERR_clear_error();
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) break;
        }
        if (accepted <= 0) {
            SSL_free(ssl);
            SSL_CTX_free(context);
            close(socket);
            return;
        }
        // Shared by all connections, so it reflects the most recent handshake that finished.
        clientCertificate = SSL_get0_peer_certificate(ssl) != nullptr;
    }
    Connection connection(socket, ssl);

    std::string request;
    // Once the blank line is found, wanted is the head plus its four-byte ending plus
    // Content-Length. For example, headEnd 36 and Content-Length 5 give 36 + 4 + 5 = 45 bytes. If
    // the client closes or a read fails, reading stops with whatever arrived, and bytes beyond
    // wanted that came in the same read are kept.
    if (exchange.readRequest) {
        char buffer[4096];
        size_t headEnd = std::string::npos;
        size_t wanted = 0;
        while (live()) {
            if (headEnd == std::string::npos && (headEnd = request.find("\r\n\r\n")) != std::string::npos) {
                wanted = headEnd + 4 + ContentLength(request.substr(0, headEnd + 2));
            }
            if (headEnd != std::string::npos && request.size() >= wanted) break;
            const long got = connection.Read(buffer, sizeof buffer);
            if (got == 0 || got == -2) break;
            if (got > 0) request.append(buffer, size_t(got));
        }
    }
    {
        // Recorded even when empty or not read, so each connection that got past the handshake
        // adds exactly one entry, in the order their reads finish.
        std::lock_guard<std::mutex> scope(lock);
        requests.push_back(request);
    }

    // Sleeps in 5 ms steps and returns early once live turns false.
    auto pause = [&](int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        while (live() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    pause(exchange.delayMs);
    bool first = true;
    // delayMs comes before the first chunk and chunkDelayMs between later ones. A failed write
    // drops the remaining chunks, but the chosen end still follows.
    for (const std::string& chunk : exchange.chunks) {
        if (!first) pause(exchange.chunkDelayMs);
        first = false;
        if (!live() || !connection.Write(chunk)) break;
    }

    // Deaf reads nothing for the whole lifetime. Reset sets a zero linger so that the close sends
    // a reset instead of a FIN. Close sends TLS close_notify and a half-close, then drains for up
    // to 5 s. Silence drains for the lifetime.
    if (exchange.end == Exchange::End::Deaf) {
        pause(kLifetimeMs);
    } else if (exchange.end == Exchange::End::Reset) {
        linger abort{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    } else {
        if (exchange.end == Exchange::End::Close) {
            if (ssl != nullptr) SSL_shutdown(ssl);
            shutdown(socket, SHUT_WR);
        }
        // Reads what the client still sends until it closes: a close then
        // ends with a FIN, not a reset, and silence lasts as long as the
        // client waits.
        const int holdMs = exchange.end == Exchange::End::Close ? 5000 : kLifetimeMs;
        const auto until = Clock::now() + std::chrono::milliseconds(holdMs);
        char buffer[4096];
        while (live() && Clock::now() < until) {
            const ssize_t got = recv(socket, buffer, sizeof buffer, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) break;
        }
    }
    if (ssl != nullptr) SSL_free(ssl);
    if (context != nullptr) SSL_CTX_free(context);
    close(socket);
}

}  // namespace loopback
