#pragma once
// MOH files built byte by byte.

#include "library/soundfile/moh/moh_decompressor.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace moh_test {

using soundfile_test::Bytes;

inline Bytes Header(const Bytes& skipped = {}) {
    Bytes bytes(22, 0);
    bytes[4] = uint8_t(skipped.size());
    bytes.insert(bytes.end(), skipped.begin(), skipped.end());
    return bytes;
}

// A part record for n samples, the stream and its checksum byte (the sum
// from 125 unless given).
inline void PutPart(Bytes& bytes, int32_t n, const Bytes& stream, int checksum = -1) {
    Bytes record(12, 0);
    for (int i = 0; i < 4; ++i) record[4 + i] = uint8_t(uint32_t(n) >> (8 * i));
    bytes.insert(bytes.end(), record.begin(), record.end());
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    unsigned sum = LMOHDecompressor::kChecksumStart;
    for (unsigned char b : stream) sum += b;
    bytes.push_back(checksum >= 0 ? uint8_t(checksum) : uint8_t(sum));
}

// Width 4, then the fields 0 (-8), 15 (+7) and 8 (0).
inline const Bytes kThreeValues = {0x40, 0xF8};

}  // namespace moh_test
