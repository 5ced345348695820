#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_codec.h"

// One frame in one datagram of a non-blocking SOCK_SEQPACKET socket, with
// its descriptors as SCM_RIGHTS.
namespace xpc {

enum class IoResult {
    Done,
    WouldBlock,
    PeerGone,   // the other end closed or reset
    Empty,      // a datagram of no bytes (never a frame)
    Failed,     // anything else; for a send, the frame was not taken
};

IoResult SendDatagram(int socket, const uint8_t* bytes, size_t size, const int* descriptors, size_t count);

// Reads one datagram into the buffer (its size is the most that is taken).
// Received descriptors are close-on-exec and owned by the caller; truncated
// is set when the datagram or its descriptors did not fit. At most
// maxDescriptors are taken: the kernel closes those beyond them, so they
// never reach this process's table.
IoResult ReceiveDatagram(int socket, std::vector<uint8_t>& buffer, size_t* size, std::vector<UniqueFd>* descriptors,
                         bool* truncated, size_t maxDescriptors = kMaxFrameDescriptors);

} // namespace xpc
