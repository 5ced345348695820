/*
 * Moves one block over a pipe's socket without blocking, checking the progress interface for a
 * stop between attempts. Sending alternates a non-blocking send with short polls for writability,
 * all under one deadline. Receiving waits on the socket through the interface, so a stop request
 * cuts the wait short, and then reads whatever has arrived. Both answer 0, 1 or 2 as an
 * LProcessResult.
 */
#include "library/system/threads/pipe_transfer.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

#include "library/foundation/debug.h"

namespace {

// The longest single wait for writability, so that a stop request is seen.
constexpr int kSendPollMs = 200;

}  // namespace

LProcessResult ProcessSend(LProcessInterface& progress, LNamedPipeRef pipe, const void* data, size_t length,
                           unsigned timeoutMs) {
    if (!pipe.IsOpen()) return 2;
    // One deadline covers the whole block: a partial send does not renew it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const char* next = static_cast<const char*>(data);
    size_t remaining = length;
    for (;;) {
        if (progress.IsToStop()) return 1;
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE. A length of 0
        // sends nothing and returns 0 on the first pass.
        const ssize_t sent = send(pipe.GetHandle(), next, remaining, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                LTRACEUNIXERRORMSG("ProcessSend: send");
                return 2;
            }
        } else if (size_t(sent) >= remaining) {
            return 0;
        } else {
            next += sent;
            remaining -= size_t(sent);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return 2;
        pollfd entry{pipe.GetHandle(), POLLOUT, 0};
        // Each wait lasts at most 200 ms. With timeoutMs 500 and a full socket, the polls last
        // 200, 200 and 100 ms, with a stop check and a fresh send between them.
        const int ready = poll(&entry, 1, int(left < kSendPollMs ? left : kSendPollMs));
        if (ready < 0 && errno != EINTR) {
            LTRACEUNIXERRORMSG("ProcessSend: poll");
            return 2;
        }
    }
}

LProcessResult ProcessRecvBytes(LProcessInterface& progress, LNamedPipeRef pipe, void* data, size_t length) {
    if (!pipe.IsOpen()) return 2;
    char* next = static_cast<char*>(data);
    size_t remaining = length;
    for (;;) {
        const LProcessResult waited = progress.ProcessWaitSignalForever(LSignalObjectRef(pipe.GetHandle()));
        if (progress.IsToStop()) return 1;
        if (waited != 0) continue;
        const ssize_t received = recv(pipe.GetHandle(), next, remaining, MSG_DONTWAIT);
        if (received < 0) {
            // A wake-up without data goes back to the wait, never spins.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            LTRACEUNIXERRORMSG("ProcessRecvBytes: recv");
            return 2;
        }
        // Zero bytes means the peer closed before all length bytes came.
        if (received == 0) return 2;
        if (size_t(received) >= remaining) return 0;
        next += received;
        remaining -= size_t(received);
    }
}
