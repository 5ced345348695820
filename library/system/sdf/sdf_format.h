#pragma once
// The chunked data format's fixed layout. Everything is little-endian and
// unaligned, with no padding:
//   file:  magic "lsdf" (u32 0x6664736C), format version (u16, always 1),
//          file type (u32), file-type version (u16), the root chunk (a
//          container with id 0 and type 0 holding the top-level chunks),
//          and the magic again as the trailer;
//   chunk: id (u16), type (u16), data length (u64, header not counted),
//          then the data.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "library/foundation/byte_order.h"

inline constexpr uint32_t kLSDFMagic = 0x6664736C;
inline constexpr uint16_t kLSDFFormatVersion = 1;
inline constexpr uint16_t kLSDFRootChunkID = 0;

inline constexpr size_t kLSDFFileHeaderSize = 12;
inline constexpr size_t kLSDFChunkHeaderSize = 12;
inline constexpr size_t kLSDFTrailerSize = 4;

// Chunk types. No writer uses code 5; readers treat every code alike.
inline constexpr uint16_t kLSDFChunkContainer = 0;
inline constexpr uint16_t kLSDFChunkBool = 1;    // 1 byte, 0 or 1
inline constexpr uint16_t kLSDFChunkInt = 2;     // signed 32 bit
inline constexpr uint16_t kLSDFChunkInt64 = 3;   // signed 64 bit
inline constexpr uint16_t kLSDFChunkFloat = 4;   // IEEE 754 single, its bits as u32
inline constexpr uint16_t kLSDFChunkText = 6;    // UTF-8 bytes and the terminating zero
inline constexpr uint16_t kLSDFChunkBlob = 7;    // raw bytes, any length

struct LSDFChunkHeader {
    uint16_t id = 0;
    uint16_t type = 0;
    uint64_t length = 0;

    void Encode(unsigned char out[kLSDFChunkHeaderSize]) const {
        uint16_t i = id, t = type;
        uint64_t n = length;
        LNativeToLittleEndian(i);
        LNativeToLittleEndian(t);
        LNativeToLittleEndian(n);
        memcpy(out, &i, 2);
        memcpy(out + 2, &t, 2);
        memcpy(out + 4, &n, 8);
    }

    void Decode(const unsigned char in[kLSDFChunkHeaderSize]) {
        memcpy(&id, in, 2);
        memcpy(&type, in + 2, 2);
        memcpy(&length, in + 4, 8);
        LLittleEndianToNative(id);
        LLittleEndianToNative(type);
        LLittleEndianToNative(length);
    }
};
