/*
 * Receives from plain and TLS sockets as waits that can be stopped. ProcessWaitForDataOrClose is
 * the common gate: it polls for readability in slices, and for TLS it returns at once when
 * decrypted bytes are buffered or the session has left the connected state. ProcessRecvReady does
 * one receive after the gate and records, in an optional LRecvEnd, why it gave 2. ProcessRecvBytes
 * repeats it until the count is met, and ProcessRecvAll turns every result except a stop into 0.
 * ProcessRecvToCharacter peeks and then takes exactly up to the stop character on a plain socket,
 * and reads one byte at a time through the session over TLS.
 */
#include "library/online/socket_receive.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "library/system/threads/tick_count.h"
#include "platform/net/tls_session.h"

namespace {

// end may be null for callers that do not ask why a receive ended.
void SetEnd(LRecvEnd* end, LRecvEnd value) {
    if (end != nullptr) *end = value;
}

// The count up to and including the first stop character that is not 0, or
// all of them.
size_t CountToStop(const char* bytes, size_t size, const char* stopCharacters) {
    // A 0 byte is skipped because strchr would match the stop string's own terminator. With
    // "ab\ncd" and stop "\n", the result is 3.
    for (size_t i = 0; i < size; ++i) {
        if (bytes[i] != 0 && strchr(stopCharacters, bytes[i]) != nullptr) return i + 1;
    }
    return size;
}

// Milliseconds left of ms since start; 0 when none.
unsigned Left(uint32_t start, unsigned ms) {
    // Unsigned 32-bit subtraction keeps elapsed correct across a wrap of the tick counter.
    const uint32_t elapsed = LGetTickCountMS() - start;
    return elapsed >= ms ? 0 : ms - elapsed;
}

// The end a TLS socket that has nothing more to give came to.
LRecvEnd TlsEnd(const LSSLSocketTCP& socket) {
    // With TLS off, nothing ready after a readable wait is taken as a plain close by the peer.
    if (!socket.IsSSLEnabled()) return LRecvEnd::Closed;
    return socket.IsSSLStateClosed() ? LRecvEnd::Closed : LRecvEnd::Failed;
}

// Receives until size bytes are in; the first failure ends it.
template <class Socket>
LProcessResult RecvBytes(LProcessInterface& iface, Socket& socket, void* buffer, size_t size, size_t& received,
                                unsigned ms, LRecvEnd* end) {
    // Each ProcessRecvReady call gets the full ms, so the time-out bounds each wait for more bytes
    // rather than the whole transfer. On a failure, received keeps the count that arrived, and end
    // holds what the failing call set.
    received = 0;
    SetEnd(end, LRecvEnd::None);
    char* bytes = static_cast<char*>(buffer);
    while (received < size) {
        size_t got = 0;
        const LProcessResult result = ProcessRecvReady(iface, socket, bytes + received, size - received, got, ms, end);
        if (result != 0) return result;
        received += got;
    }
    return 0;
}

}  // namespace

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& iface, LIPSocketTCPRef socket, unsigned ms) {
    unsigned remaining = ms;
    for (;;) {
        if (iface.IsToStop()) return 1;
        if (socket.IsClosed()) return 2;
        const LIPWaitEnd waited = LIPSocketWaitSlice(iface, socket.GetDescriptor(), POLLIN, kLIPWaitSliceMs);
        if (waited == LIPWaitEnd::Stopped) return 1;
        // A failed poll reads as ready: the receive that follows reports it.
        if (waited != LIPWaitEnd::Quiet) return 0;
        if (remaining <= kLIPWaitSliceMs) return 2;
        remaining -= kLIPWaitSliceMs;
    }
}

LProcessResult ProcessWaitForDataOrClose(LProcessInterface& iface, LSSLSocketTCP& socket, unsigned ms) {
    if (socket.IsClosed()) return 2;
    // Decrypted bytes need no wait, and neither does a session that has
    // ended: the receive that follows reports the end.
    if (socket.IsSSLEnabled() && (socket.GetBytesReady() != 0 || !socket.IsSSLStateConnected())) return 0;
    // Otherwise the wait is on the raw descriptor, for TLS bytes not yet decrypted or for plain
    // data.
    return ProcessWaitForDataOrClose(iface, socket.GetSocketRef(), ms);
}

LProcessResult ProcessWaitForRecvReady(LProcessInterface& iface, LIPSocketTCPRef socket, unsigned ms) {
    return ProcessWaitForDataOrClose(iface, socket, ms);
}

LProcessResult ProcessRecvReady(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end) {
    received = 0;
    SetEnd(end, LRecvEnd::None);
    // A zero-size request returns 0 without waiting. Calling recv with size 0 would return 0, and
    // that would read as the peer having closed.
    if (size == 0) return 0;
    const LProcessResult waited = ProcessWaitForDataOrClose(iface, socket, ms);
    if (waited != 0) {
        if (waited == 2) SetEnd(end, LRecvEnd::Failed);
        return waited;
    }
    const ssize_t got = recv(socket.GetDescriptor(), buffer, size, 0);
    // recv returning 0 is an orderly shutdown by the peer (Closed). A negative result, including a
    // would-block after a failed poll read as ready, is Failed.
    if (got <= 0) {
        SetEnd(end, got == 0 ? LRecvEnd::Closed : LRecvEnd::Failed);
        return 2;
    }
    received = size_t(got);
    return 0;
}

LProcessResult ProcessRecvReady(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end) {
    received = 0;
    SetEnd(end, LRecvEnd::None);
    if (size == 0) return 0;
    // The start time is taken once, so every retry waits only for what is left of ms.
    const uint32_t start = LGetTickCountMS();
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(iface, socket, Left(start, ms));
        if (waited != 0) {
            if (waited == 2) SetEnd(end, LRecvEnd::Failed);
            return waited;
        }
        const size_t ready = socket.GetBytesReady();
        if (ready == 0) {
            SetEnd(end, TlsEnd(socket));
            return 2;
        }
        // The request is capped at what is reported ready. That is the buffered plaintext, or the
        // raw byte count on the socket when the session has nothing buffered.
        const size_t take = size < ready ? size : ready;
        if (!socket.IsSSLEnabled()) {
            const ssize_t got = recv(socket.GetDescriptor(), buffer, take, 0);
            if (got <= 0) {
                SetEnd(end, got == 0 ? LRecvEnd::Closed : LRecvEnd::Failed);
                return 2;
            }
            received = size_t(got);
            return 0;
        }
        const long got = socket.Read(buffer, take);
        if (got > 0) {
            received = size_t(got);
            return 0;
        }
        // A record not yet whole: wait for the rest, within the same time-out.
        if (!socket.IsSSLStateConnected()) {
            SetEnd(end, TlsEnd(socket));
            return 2;
        }
        if (iface.IsToStop()) return 1;
        // A read that gave nothing while the session is still connected loops back to the wait,
        // until stopped or until ms since start has passed.
        if (Left(start, ms) == 0) {
            SetEnd(end, LRecvEnd::Failed);
            return 2;
        }
    }
}

LProcessResult ProcessRecvBytes(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end) {
    return RecvBytes(iface, socket, buffer, size, received, ms, end);
}

LProcessResult ProcessRecvBytes(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end) {
    return RecvBytes(iface, socket, buffer, size, received, ms, end);
}

LProcessResult ProcessRecvBytes(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                unsigned ms) {
    size_t received = 0;
    return ProcessRecvBytes(iface, socket, buffer, size, received, ms);
}

LProcessResult ProcessRecvAll(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                              size_t& received, unsigned ms) {
    const LProcessResult result = ProcessRecvBytes(iface, socket, buffer, size, received, ms);
    // Only a stop is passed on. A time-out, a close or a failure all become 0, and received tells
    // how much came.
    return result == 1 ? LProcessResult(1) : LProcessResult(0);
}

LProcessResult ProcessRecvAll(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                              size_t& received, unsigned ms) {
    const LProcessResult result = ProcessRecvBytes(iface, socket, buffer, size, received, ms);
    return result == 1 ? LProcessResult(1) : LProcessResult(0);
}

LProcessResult ProcessRecvToCharacter(LProcessInterface& iface, LIPSocketTCPRef socket, char* buffer, size_t size,
                                      size_t& received, const char* stopCharacters, unsigned ms) {
    received = 0;
    const LProcessResult waited = ProcessWaitForDataOrClose(iface, socket, ms);
    if (waited != 0) return waited;
    // MSG_PEEK copies up to size bytes without taking them. The exact count to take is then found
    // in the copy.
    const ssize_t peeked = recv(socket.GetDescriptor(), buffer, size, MSG_PEEK);
    if (peeked <= 0) {
        if (peeked < 0) LTRACENETERRORMSG("ProcessRecvToCharacter(LIPSocketTCP) recv error: ");
        return 2;
    }
    const size_t count = CountToStop(buffer, size_t(peeked), stopCharacters);
    // The peeked bytes are there: this takes exactly them.
    const ssize_t taken = recv(socket.GetDescriptor(), buffer, count, 0);
    // A short take gives 2 with received left at 0, even though some bytes were taken.
    if (taken != ssize_t(count)) return 2;
    received = count;
    return 0;
}

LProcessResult ProcessRecvToCharacter(LProcessInterface& iface, LSSLSocketTCP& socket, char* buffer, size_t size,
                                      size_t& received, const char* stopCharacters, unsigned ms) {
    received = 0;
    if (!socket.IsSSLEnabled()) {
        // With TLS off, this is the plain peek-and-take path on the handle.
        return ProcessRecvToCharacter(iface, socket.GetSocketRef(), buffer, size, received, stopCharacters, ms);
    }
    const uint32_t start = LGetTickCountMS();
    for (;;) {
        const LProcessResult waited = ProcessWaitForDataOrClose(iface, socket, Left(start, ms));
        if (waited != 0) return waited;
        // ReadToCharacter takes one byte at a time, so no byte past the stop character leaves the
        // session's buffer.
        const long got = socket.ReadToCharacter(buffer, size, stopCharacters);
        if (got > 0) {
            received = size_t(got);
            return 0;
        }
        // Nothing was read. If the session has ended the result is 2; otherwise a record is still
        // incomplete, and the loop retries while time remains.
        if (!socket.IsSSLStateConnected()) return 2;
        if (iface.IsToStop()) return 1;
        if (Left(start, ms) == 0) return 2;
    }
}
