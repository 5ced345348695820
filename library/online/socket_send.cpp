/*
 * Sends every byte of a buffer as an operation that can be stopped. The plain form calls send with
 * MSG_NOSIGNAL, moves past each partial write, and waits for writability in slices. Only quiet
 * slices count against the time-out. The TLS form writes through the session and bounds the whole
 * send by the time since it started. It waits in whichever direction the session needs, so a
 * session that must read before it can write still makes progress. The string forms pass the
 * text's length without its terminator.
 */
#include "library/online/socket_send.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "library/system/threads/tick_count.h"
#include "platform/net/tls_session.h"

namespace {

// EINTR is retried like a full buffer rather than treated as a failure.
bool IsWouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

LProcessResult ProcessSend(LProcessInterface& iface, LIPSocketTCPRef socket, const void* data, size_t size,
                           unsigned ms) {
    const char* rest = static_cast<const char*>(data);
    unsigned remaining = ms;
    for (;;) {
        if (iface.IsToStop()) return 1;
        // An empty buffer still calls send once: 0 sent equals size 0, so the result is 0.
        const ssize_t sent = send(socket.GetDescriptor(), rest, size, MSG_NOSIGNAL);
        if (sent >= 0) {
            if (size_t(sent) == size) return 0;
            rest += sent;
            size -= size_t(sent);
        } else if (!IsWouldBlock(errno)) {
            LTRACENETERRORMSG("ProcessSend(LIPSocketTCP) send FAILED: ");
            return 2;
        }
        // A slice that ends Ready costs nothing, so a peer that keeps draining slowly lets the
        // send run past ms.
        const LIPWaitEnd waited = LIPSocketWaitSlice(iface, socket.GetDescriptor(), POLLOUT, kLIPWaitSliceMs);
        if (waited == LIPWaitEnd::Failed) return 2;
        if (waited == LIPWaitEnd::Stopped) return 1;
        if (waited == LIPWaitEnd::Quiet) {
            if (remaining <= kLIPWaitSliceMs) return 2;
            remaining -= kLIPWaitSliceMs;
        }
    }
}

LProcessResult ProcessSend(LProcessInterface& iface, LSSLSocketTCP& socket, const void* data, size_t size,
                           unsigned ms) {
    if (!socket.IsSSLEnabled()) return ProcessSend(iface, socket.GetSocketRef(), data, size, ms);
    const uint32_t start = LGetTickCountMS();
    const char* rest = static_cast<const char*>(data);
    for (;;) {
        if (iface.IsToStop()) return 1;
        if (size == 0) return 0;
        const long written = socket.Write(rest, size);
        if (written > 0) {
            rest += written;
            size -= size_t(written);
            if (size == 0) return 0;
        } else if (written != platform::net::kStatusWouldBlock) {
            // A reset or any other failure of the session ends the send.
            LTRACENETERRORMSG("ProcessSend(LSSLSocketTCPRef) send FAILED: ");
            return 2;
        }
        const uint32_t elapsed = LGetTickCountMS() - start;
        // With ms 500 and 420 ms gone, left is 80 and the next wait is 80 ms rather than a full
        // slice.
        if (elapsed > ms) return 2;
        const unsigned left = ms - elapsed;
        // The session may need to read before it can write (a renegotiation
        // or a key update); it says which way it waits.
        const short events = socket.WantsWrite() || written > 0 ? POLLOUT : POLLIN;
        const LIPWaitEnd waited =
            LIPSocketWaitSlice(iface, socket.GetDescriptor(), events, left < kLIPWaitSliceMs ? left : kLIPWaitSliceMs);
        if (waited == LIPWaitEnd::Failed) return 2;
        if (waited == LIPWaitEnd::Stopped) return 1;
    }
}

LProcessResult ProcessSendString(LProcessInterface& iface, LIPSocketTCPRef socket, const char* text, unsigned ms) {
    return ProcessSend(iface, socket, text, strlen(text), ms);
}

LProcessResult ProcessSendString(LProcessInterface& iface, LSSLSocketTCP& socket, const char* text, unsigned ms) {
    return ProcessSend(iface, socket, text, strlen(text), ms);
}

LProcessResult ProcessSendString(LProcessInterface& iface, LSSLSocketTCP& socket,
                                 const LStringLongTemplate<char>& text, unsigned ms) {
    return ProcessSend(iface, socket, text.c_str(), text.GetLength(), ms);
}
