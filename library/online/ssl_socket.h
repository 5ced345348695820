#pragma once
// A TCP socket that can be turned into a TLS client session. The session is
// platform/net's: TLS 1.2 or newer, the server's certificate checked against
// the host name stored here (an address as an address), no client
// certificate. Read and Write return a count, or the session's negative
// status (platform/net/tls_session.h).

#include <cstddef>
#include <memory>

#include "library/foundation/string_short.h"
#include "library/online/ip_socket.h"
#include "library/system/threads/process_interface.h"

namespace platform::net {
class TlsClientSession;
}

class LSSLSocketTCP {
public:
    // The bound of a handshake started without one.
    static constexpr unsigned kDefaultHandshakeMs = 60000;

    LSSLSocketTCP();
    ~LSSLSocketTCP();
    LSSLSocketTCP(const LSSLSocketTCP&) = delete;
    LSSLSocketTCP& operator=(const LSSLSocketTCP&) = delete;

    static bool IsSSLSupported() { return true; }

    LIPSocketTCP& GetSocket() { return m_socket; }
    LIPSocketTCPRef GetSocketRef() const { return m_socket; }
    int GetDescriptor() const { return m_socket.GetDescriptor(); }
    bool IsOpen() const { return m_socket.IsOpen(); }
    bool IsClosed() const { return m_socket.IsClosed(); }
    bool IsSSLEnabled() const { return m_session != nullptr; }

    // Refused while the socket is open; else stores host, cut at its first ':'.
    bool SetHostName(const char* host);
    const char* GetHostName() const { return m_hostName.c_str(); }

    // Starts TLS on the connected socket and runs the handshake, waiting on
    // the socket in slices of 200 ms, each in pieces of 50 ms with the
    // question whether to stop between them: 0 when it completed, 1 when
    // iface asked to stop, 2 on failure or after ms. Refused (2) without a
    // host name, on a closed socket and when a session exists already.
    LProcessResult ConvertSocketToSSL(LProcessInterface& iface, unsigned ms);
    bool ConvertSocketToSSLTimeOut(unsigned ms);
    bool ConvertSocketToSSL();

    long Read(void* buffer, size_t size);
    long Write(const void* data, size_t size);
    // After a would-block: the session waits to write rather than to read.
    bool WantsWrite() const;

    // With TLS on: 0 unless connected, else the decrypted bytes waiting, or
    // when there are none the raw bytes waiting on the socket. With TLS off:
    // the raw bytes waiting.
    size_t GetBytesReady() const;

    // Reads one byte at a time while room is left, up to and including the
    // first stop character (not 0): the count stored. A failure with bytes
    // stored gives their count; with none, 0 when the session was closed and
    // the status otherwise.
    long ReadToCharacter(char* buffer, size_t size, const char* stopCharacters);

    bool IsSSLStateConnected() const;
    bool IsSSLStateClosed() const;
    // The session ended without a clean close (reset, failure, or an end
    // without the close notification).
    bool IsSSLStateAborted() const;

    // Sends the close notification when TLS is on, closes the descriptor and
    // forgets the session and the host name.
    void CloseSocket();

private:
    LIPSocketTCP m_socket;
    std::unique_ptr<platform::net::TlsClientSession> m_session;
    LStringShortTemplate<char> m_hostName;
};
