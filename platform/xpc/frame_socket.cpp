/*
 * Sends and receives one frame per datagram on a non-blocking socket, with descriptors carried as
 * SCM_RIGHTS control data. Both directions retry on EINTR and map other errno values to an
 * IoResult through FromErrno. On receive, every descriptor found is handed to the caller before
 * the result is decided. A zero-byte read with nothing attached is then told apart from a hang-up
 * by a zero-timeout poll.
 */
#include "platform/xpc/frame_socket.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/xpc/xpc_codec.h"

namespace xpc {

namespace {

IoResult FromErrno(int error)
{
    switch (error) {
    // ENOBUFS is treated as a passing shortage, like a full send buffer, so the caller retries
    // rather than dropping the peer.
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ENOBUFS:
        return IoResult::WouldBlock;
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
    case ECONNREFUSED:
        return IoResult::PeerGone;
    default:
        return IoResult::Failed;
    }
}

// recvmsg gives 0 both for the end of the stream and for an empty datagram.
bool PeerHasHungUp(int socket)
{
    pollfd p {};
    p.fd = socket;
    p.events = POLLIN | POLLRDHUP;
    // A zero timeout makes this a snapshot of the socket state; it never waits.
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0;
}

} // namespace

IoResult SendDatagram(int socket, const uint8_t* bytes, size_t size, const int* descriptors, size_t count)
{
    iovec iov {};
    iov.iov_base = const_cast<uint8_t*>(bytes);
    iov.iov_len = size;
    msghdr msg {};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;

    // Sized for the most descriptors a frame may carry; the count check that follows keeps memcpy
    // within it.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFrameDescriptors)];
    if (count > kMaxFrameDescriptors) {
        return IoResult::Failed;
    }
    if (count > 0) {
        std::memset(control, 0, sizeof control);
        msg.msg_control = control;
        // Sized for the actual count, so the kernel sees exactly one SCM_RIGHTS header.
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
        cmsg->cmsg_level = SOL_SOCKET;
        cmsg->cmsg_type = SCM_RIGHTS;
        cmsg->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(cmsg), descriptors, sizeof(int) * count);
    }
    for (;;) {
        ssize_t n = ::sendmsg(socket, &msg, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) {
            // A partial write is reported as Failed, since a shorter datagram is not the frame.
            return static_cast<size_t>(n) == size ? IoResult::Done : IoResult::Failed;
        }
        if (errno != EINTR) {
            return FromErrno(errno);
        }
    }
}

IoResult ReceiveDatagram(int socket, std::vector<uint8_t>& buffer, size_t* size, std::vector<UniqueFd>* descriptors,
                         bool* truncated, size_t maxDescriptors)
{
    descriptors->clear();
    *size = 0;
    *truncated = false;

    iovec iov {};
    iov.iov_base = buffer.data();
    iov.iov_len = buffer.size();
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFrameDescriptors)];
    msghdr msg {};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    if (maxDescriptors > kMaxFrameDescriptors) {
        maxDescriptors = kMaxFrameDescriptors;
    }
    if (maxDescriptors > 0) {
        // Not rounded up: the kernel takes as many as whole ints fit.
        msg.msg_control = control;
        // On 64-bit Linux with maxDescriptors 1 this gives CMSG_LEN(4) = 20 rather than
        // CMSG_SPACE(4) = 24.
        msg.msg_controllen = CMSG_LEN(sizeof(int) * maxDescriptors);
    }

    ssize_t n = 0;
    for (;;) {
        n = ::recvmsg(socket, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n >= 0 || errno != EINTR) {
            break;
        }
    }
    if (n < 0) {
        return FromErrno(errno);
    }
    for (cmsghdr* cmsg = CMSG_FIRSTHDR(&msg); cmsg; cmsg = CMSG_NXTHDR(&msg, cmsg)) {
        if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) {
            continue;
        }
        // Counts whole ints in the payload after the header; any remainder bytes are ignored.
        size_t bytes = cmsg->cmsg_len - CMSG_LEN(0);
        size_t count = bytes / sizeof(int);
        for (size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(cmsg) + i * sizeof(int), sizeof fd);
            // Each descriptor is wrapped as it is read, so the caller owns it even when the
            // datagram was truncated.
            descriptors->emplace_back(fd);
        }
    }
    *truncated = (msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0;
    // Zero bytes with nothing attached may mean an empty datagram or the end of the stream; the
    // poll decides.
    if (n == 0 && descriptors->empty() && !*truncated) {
        return PeerHasHungUp(socket) ? IoResult::PeerGone : IoResult::Empty;
    }
    *size = static_cast<size_t>(n);
    return IoResult::Done;
}

} // namespace xpc
