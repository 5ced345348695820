// Feeds arbitrary datagrams to the message frame decoder. A frame that decodes
// must encode again, and that encoding must decode to the same encoding.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/xpc/xpc_codec.h"

namespace {

constexpr size_t kMostDescriptors = 4;

// As many descriptors as the header announces (a few at most), as if they
// had come with the datagram.
std::vector<xpc::UniqueFd> Descriptors(const uint8_t* data, size_t size)
{
    std::vector<xpc::UniqueFd> fds;
    if (size < xpc::kFrameHeaderBytes) {
        return fds;
    }
    uint32_t count = data[16] | (data[17] << 8) | (data[18] << 16) | (static_cast<uint32_t>(data[19]) << 24);
    for (uint32_t i = 0; i < count && i < kMostDescriptors; ++i) {
        fds.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    }
    return fds;
}

std::vector<xpc::UniqueFd> Copies(const std::vector<int>& fds)
{
    std::vector<xpc::UniqueFd> copies;
    for (int fd : fds) {
        copies.emplace_back(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    }
    return copies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    xpc::DecodedFrame frame;
    if (xpc::DecodeFrame(data, size, Descriptors(data, size), &frame) != xpc::DecodeStatus::Ok || !frame.body) {
        return 0;
    }
    xpc::EncodedFrame first;
    if (!xpc::EncodeFrame(frame.kind, frame.id, *frame.body, &first)) {
        std::abort();
    }
    xpc::DecodedFrame again;
    if (xpc::DecodeFrame(first.bytes.data(), first.bytes.size(), Copies(first.descriptors), &again) !=
        xpc::DecodeStatus::Ok) {
        std::abort();
    }
    xpc::EncodedFrame second;
    if (!xpc::EncodeFrame(again.kind, again.id, *again.body, &second) || second.bytes != first.bytes) {
        std::abort();
    }
    return 0;
}
