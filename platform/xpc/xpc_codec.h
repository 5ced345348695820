#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_object.h"

// The wire format of one message: one datagram of a SOCK_SEQPACKET socket,
// little-endian throughout.
//
//   header (24 bytes): magic "ZXPC", version u16, kind u16, id u64,
//                      descriptor count u32, body length u32
//   body:              dictionary = entry count u32, entries
//   entry:             key length u16 (at most 259), key bytes (no zero byte),
//                      type tag u8, payload
//   payloads:          bool u8 (0 or 1); int64, uint64, date i64; double as
//                      IEEE bits u64; data and string u32 length + bytes
//                      (strings hold no zero byte); uuid 16 bytes; fd and
//                      endpoint u32 index into the descriptors sent with the
//                      datagram (SCM_RIGHTS), each index used once; nested
//                      dictionary as the body
//
// A Connect frame carries no entries and exactly one descriptor: the socket of
// a new connection, sent over an endpoint's rendezvous socket.
namespace xpc {

constexpr uint32_t kFrameMagic = 0x4350585A; // "ZXPC" read as little-endian
constexpr uint16_t kFrameVersion = 1;
constexpr size_t kFrameHeaderBytes = 24;
// Below the default socket send buffer, so any frame fits one datagram.
constexpr size_t kMaxFrameBytes = 128 * 1024;
constexpr size_t kMaxFrameDescriptors = 64;
constexpr int kMaxNesting = 8;

enum class FrameKind : uint16_t {
    Message = 1, // no reply expected, id 0
    Request = 2, // a reply is expected, id names it
    Reply = 3,   // id of the request it answers
    Connect = 4, // a new connection over a rendezvous socket, id 0
};

enum class DecodeStatus {
    Ok,
    TooShort,
    BadMagic,
    BadVersion,
    BadKind,
    BadId,
    BadLength,
    Truncated,
    TrailingBytes,
    BadType,
    KeyTooLong,
    BadKey,
    DuplicateKey,
    BadValue,
    BadDescriptor,
    DescriptorCount,
    TooDeep,
};

const char* DecodeStatusName(DecodeStatus status);

struct EncodedFrame {
    std::vector<uint8_t> bytes;
    // Borrowed from the encoded dictionary (or the caller): valid while it is.
    std::vector<int> descriptors;
};

struct DecodedFrame {
    FrameKind kind = FrameKind::Message;
    uint64_t id = 0;
    Ref<Dictionary> body;  // every kind but Connect
    UniqueFd connection;   // Connect only
};

// False when the message does not fit a frame: too large, too many
// descriptors, nested too deep.
bool EncodeFrame(FrameKind kind, uint64_t id, const Dictionary& body, EncodedFrame* out);
void EncodeConnectFrame(int socket, EncodedFrame* out);

// The kind and id of a frame from its header alone; false when the header
// is not one of ours (the frame is then malformed).
bool PeekFrameHeader(const uint8_t* data, size_t size, FrameKind* kind, uint64_t* id);

// The most memory a frame of this size can take once decoded (as
// Dictionary::MemoryCost counts it): every entry takes at least four bytes on
// the wire and at most a few hundred once decoded.
constexpr size_t kDecodedBytesPerFrameByte = 40;
constexpr size_t DecodedCostBound(size_t frameBytes)
{
    return 1024 + frameBytes * kDecodedBytesPerFrameByte;
}

// Decodes one datagram. Takes over every received descriptor: those the frame
// uses move into its values, the rest are closed, on failure all of them.
// Never reads outside [data, data + size).
DecodeStatus DecodeFrame(const uint8_t* data, size_t size, std::vector<UniqueFd> descriptors, DecodedFrame* out);

} // namespace xpc
