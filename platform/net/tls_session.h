#pragma once
// A TLS client session over a connected, non-blocking TCP descriptor, in the
// manner of the platform's stream sessions: each call does what it can at
// once and reports would-block instead of waiting, so the caller waits on the
// descriptor in its own slices. The session always checks the server: TLS 1.2
// or newer, the certificate chain against the system's store (and the one
// extra authority a test may hand in), and the certificate's name against the
// host. No client certificate is ever offered. Sends never raise SIGPIPE.

#include <cstddef>
#include <memory>
#include <string>

struct ssl_st;

namespace platform::net {

// Results of the session calls: a count above 0, or one of these.
inline constexpr long kStatusOK = 0;
inline constexpr long kStatusIOError = -36;
inline constexpr long kStatusProtocol = -9800;
inline constexpr long kStatusWouldBlock = -9803;
inline constexpr long kStatusClosedGraceful = -9805;
inline constexpr long kStatusClosedAbort = -9806;
inline constexpr long kStatusCertificateInvalid = -9807;

class TlsClientSession {
public:
    enum class State { Handshake, Connected, Closed, Aborted };

    // Null when host is empty or the session cannot be made. The descriptor
    // stays the caller's; host is a DNS name or a dotted IPv4 address, and
    // the certificate must name it (an address as an address).
    static std::unique_ptr<TlsClientSession> Create(int descriptor, const std::string& host);
    ~TlsClientSession();
    TlsClientSession(const TlsClientSession&) = delete;
    TlsClientSession& operator=(const TlsClientSession&) = delete;

    // One step of the handshake: kStatusOK when it is complete,
    // kStatusWouldBlock when it waits for the descriptor (WantsWrite says
    // which way), else the failure.
    long Handshake();
    bool WantsWrite() const { return m_wantsWrite; }

    // The count read or written, or a status: would-block, closed graceful
    // (the server's close notification), closed abort (a reset, or an end
    // without close notification), or another failure.
    long Read(void* buffer, size_t size);
    long Write(const void* data, size_t size);

    // Decrypted bytes waiting in the session.
    size_t BufferedReadSize() const;
    State GetState() const { return m_state; }

    // Sends the close notification when it can go without waiting.
    void Close();

    int GetDescriptor() const { return m_descriptor; }

    // The errno of the last failed socket call, for the failure mapping.
    int LastSocketError() const { return m_socketError; }
    void SetLastSocketError(int error) { m_socketError = error; }

private:
    TlsClientSession() = default;
    long Failure(int result);

    ssl_st* m_ssl = nullptr;
    int m_descriptor = -1;
    State m_state = State::Handshake;
    bool m_wantsWrite = false;
    int m_socketError = 0;
};

// The one extra authority trusted beside the system's store: a PEM file.
// Tests hand in the authority of their own servers; empty removes it.
// Sessions made afterwards see the change.
void SetExtraTrustedAuthorityFile(const std::string& path);

}  // namespace platform::net
