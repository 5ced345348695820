/*
 * Wraps a TCP socket and an optional TLS client session. A host name is set while the socket is
 * closed, with any ":port" cut off. ConvertSocketToSSL then creates the session on the connected
 * descriptor with that name and drives the handshake in slices until done, stopped or out of time.
 * Read, Write and WantsWrite pass through to the session and report an I/O error status when there
 * is none. CloseSocket ends the session, closes the descriptor and forgets the host name, so the
 * name must be set again after every close and before each conversion.
 */
#include "library/online/ssl_socket.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "library/system/threads/tick_count.h"
#include "platform/net/tls_session.h"

using platform::net::TlsClientSession;

LSSLSocketTCP::LSSLSocketTCP() = default;

LSSLSocketTCP::~LSSLSocketTCP() { CloseSocket(); }

bool LSSLSocketTCP::SetHostName(const char* host) {
    if (IsOpen()) return false;
    m_hostName = host;
    // The name is cut at its first colon, so "host:443" is stored as "host".
    char* colon = strchr(m_hostName.get(), ':');
    if (colon != nullptr) *colon = 0;
    return true;
}

LProcessResult LSSLSocketTCP::ConvertSocketToSSL(LProcessInterface& iface, unsigned ms) {
    // A closed socket, or one already converted, gives 2, and the existing session stays.
    if (IsClosed() || m_session != nullptr) return 2;
    const uint32_t start = LGetTickCountMS();
    m_session = TlsClientSession::Create(GetDescriptor(), m_hostName.c_str());
    // If the session cannot be created, m_session stays null and the socket remains plain.
    if (m_session == nullptr) return 2;
    for (;;) {
        if (iface.IsToStop()) return 1;
        const long status = m_session->Handshake();
        if (status == platform::net::kStatusOK) return 0;
        if (status != platform::net::kStatusWouldBlock) return 2;
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (elapsed >= ms) return 2;
        const unsigned left = ms - elapsed;
        // The session says whether the handshake waits to send or to receive, and the slice polls
        // that way.
        const short events = m_session->WantsWrite() ? POLLOUT : POLLIN;
        const LIPWaitEnd waited =
            LIPSocketWaitSlice(iface, GetDescriptor(), events, left < kLIPWaitSliceMs ? left : kLIPWaitSliceMs);
        if (waited == LIPWaitEnd::Failed) return 2;
        if (waited == LIPWaitEnd::Stopped) return 1;
    }
}

bool LSSLSocketTCP::ConvertSocketToSSLTimeOut(unsigned ms) {
    LProcessInterfaceVoid iface;
    // Both a stop and a failure come back as false.
    return ConvertSocketToSSL(iface, ms) == 0;
}

// Never without a bound: a server that accepts and says nothing would hold
// the caller for ever.
bool LSSLSocketTCP::ConvertSocketToSSL() { return ConvertSocketToSSLTimeOut(kDefaultHandshakeMs); }

long LSSLSocketTCP::Read(void* buffer, size_t size) {
    if (m_session == nullptr) return platform::net::kStatusIOError;
    return m_session->Read(buffer, size);
}

long LSSLSocketTCP::Write(const void* data, size_t size) {
    if (m_session == nullptr) return platform::net::kStatusIOError;
    return m_session->Write(data, size);
}

bool LSSLSocketTCP::WantsWrite() const { return m_session != nullptr && m_session->WantsWrite(); }

size_t LSSLSocketTCP::GetBytesReady() const {
    if (m_session != nullptr) {
        // A session that is not connected reports 0, which the receive functions read as the end
        // of the data.
        if (!IsSSLStateConnected()) return 0;
        const size_t buffered = m_session->BufferedReadSize();
        if (buffered != 0) return buffered;
    }
    int waiting = 0;
    // Without buffered plaintext, this is the raw byte count waiting on the socket, which over TLS
    // is still encrypted.
    if (IsClosed() || ioctl(GetDescriptor(), FIONREAD, &waiting) != 0 || waiting < 0) return 0;
    return size_t(waiting);
}

long LSSLSocketTCP::ReadToCharacter(char* buffer, size_t size, const char* stopCharacters) {
    size_t count = 0;
    while (count < size) {
        // Reading one byte at a time keeps every byte past the stop character in the session.
        const long status = Read(buffer + count, 1);
        if (status == 1) {
            const char c = buffer[count++];
            if (c != 0 && strchr(stopCharacters, c) != nullptr) return long(count);
            continue;
        }
        // The read would block but raw bytes are waiting, so the session is asked again, since it
        // may need more of a record first.
        if (status == platform::net::kStatusWouldBlock && GetBytesReady() != 0) continue;
        // Bytes already taken are returned even when the session then fails or closes. The next
        // call reports the end.
        if (count != 0) return long(count);
        // A graceful or aborted close gives 0, so callers see no data. Any other status is passed
        // up as it is.
        if (status == platform::net::kStatusClosedGraceful || status == platform::net::kStatusClosedAbort) return 0;
        return status;
    }
    return long(count);
}

bool LSSLSocketTCP::IsSSLStateConnected() const {
    return m_session != nullptr && m_session->GetState() == TlsClientSession::State::Connected;
}

bool LSSLSocketTCP::IsSSLStateClosed() const {
    return m_session != nullptr && m_session->GetState() == TlsClientSession::State::Closed;
}

bool LSSLSocketTCP::IsSSLStateAborted() const {
    return m_session != nullptr && m_session->GetState() == TlsClientSession::State::Aborted;
}

void LSSLSocketTCP::CloseSocket() {
    // The session is closed while its descriptor is still open. Clearing the host name afterwards
    // means SetHostName must follow each CloseSocket.
    if (m_session != nullptr) m_session->Close();
    m_socket.CloseSocket();
    m_session.reset();
    m_hostName.Clear();
}
