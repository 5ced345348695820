/*
 * Sets options on TCP socket descriptors, owns and closes them, and waits on them with poll.
 * LIPSocketWaitSlice splits a wait into pieces of at most kLIPWaitPieceMs and asks the process
 * interface whether to stop between pieces. Blocking socket steps built on it can therefore be
 * stopped within a piece.
 */
#include "library/online/ip_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "library/system/threads/tick_count.h"

void LIPSystemStartup() {}

void LIPSystemShutDown() {}

void LTRACENETERRORMSG(const char*) {}

void LIPSocketRef::SetNonBlocking() {
    int on = 1;
    // The result of ioctl is not checked.
    ioctl(m_socket, FIONBIO, &on);
}

void LIPSocketRef::SetSendBufferSizeBytes(int bytes) {
    setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

void LIPSocketRef::SetReceiveBufferSizeBytes(int bytes) {
    if (setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0) {
        LTRACENETERRORMSG("setsockopt() failed");
    }
}

void LIPSocketRef::SetNonInheritable() {
    const int flags = fcntl(m_socket, F_GETFD);
    // The other descriptor flags are kept; if F_GETFD fails the descriptor is left unchanged.
    if (flags != -1) fcntl(m_socket, F_SETFD, flags | FD_CLOEXEC);
}

void LIPSocketRef::SetNoSigPipe() {}

LIPSocketTCP::LIPSocketTCP() { LIPSystemStartup(); }

LIPSocketTCP::~LIPSocketTCP() {
    // The descriptor is closed before the shutdown hook runs.
    CloseSocket();
    LIPSystemShutDown();
}

void LIPSocketTCP::Attach(int descriptor) {
    // Any descriptor held before is closed first, so one object never holds two.
    CloseSocket();
    m_socket = descriptor;
}

void LIPSocketTCP::CloseSocket() {
    if (m_socket != -1) close(m_socket);
    // Resetting to -1 keeps a later CloseSocket or the destructor from closing a number that may
    // have been reused.
    m_socket = -1;
}

int LIPSocketPoll(int descriptor, short events, unsigned ms, short* returned) {
    pollfd entry = {descriptor, events, 0};
    const int ready = poll(&entry, 1, int(ms));
    // revents is only meaningful when poll reported a ready descriptor.
    if (returned != nullptr) *returned = ready > 0 ? entry.revents : 0;
    // An interrupted poll counts as a quiet piece, so LIPSocketWaitSlice measures the time and
    // waits on.
    if (ready < 0 && errno == EINTR) return 0;
    return ready;
}

LIPWaitEnd LIPSocketWaitSlice(LProcessInterface& iface, int descriptor, short events, unsigned ms, short* returned) {
    const uint32_t start = LGetTickCountMS();
    unsigned left = ms;
    for (;;) {
        // Each piece is min(left, 50) ms: a wait of 120 ms runs as 50, 50 and 20.
        const int ready = LIPSocketPoll(descriptor, events, left < kLIPWaitPieceMs ? left : kLIPWaitPieceMs, returned);
        if (ready > 0) return LIPWaitEnd::Ready;
        if (ready < 0) return LIPWaitEnd::Failed;
        // Measured, not counted: a signal that cuts a piece short does not
        // shorten the slice.
        const uint32_t elapsed = LGetTickCountMS() - start;
        if (elapsed >= ms) return LIPWaitEnd::Quiet;
        left = ms - elapsed;
        // The stop question comes after the time check, so a slice that has run out ends Quiet
        // even when a stop was asked.
        if (iface.IsToStop()) return LIPWaitEnd::Stopped;
    }
}
