#pragma once
// Creative Voice files built byte by byte.

#include "tests/library/soundfile/soundfile_test_files.h"

namespace voc_test {

using soundfile_test::Bytes;

inline Bytes VocHeader() {
    static const char text[] = "Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11";
    return Bytes(text, text + 26);
}

inline void PutBlock(Bytes& bytes, unsigned char type, const Bytes& body) {
    bytes.push_back(type);
    const size_t n = body.size();
    bytes.insert(bytes.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)});
    bytes.insert(bytes.end(), body.begin(), body.end());
}

// A type 1 block of 8-bit samples at t = 131 (8000 Hz).
inline void PutSound(Bytes& bytes, const Bytes& samples, unsigned char compression = 0, unsigned char t = 131) {
    Bytes body = {t, compression};
    body.insert(body.end(), samples.begin(), samples.end());
    PutBlock(bytes, 1, body);
}

}  // namespace voc_test
