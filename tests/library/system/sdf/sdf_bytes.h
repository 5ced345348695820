#pragma once
// Builds chunked-data files byte by byte, little-endian, so tests can state
// exactly what lies on disk.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace sdf_bytes {

using Bytes = std::vector<unsigned char>;

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
inline Bytes U16(uint16_t v) { return {uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes U64(uint64_t v) {
    Bytes out;
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}
inline Bytes Header(uint16_t id, uint16_t type, uint64_t length) { return Join({U16(id), U16(type), U64(length)}); }
inline Bytes Chunk(uint16_t id, uint16_t type, const Bytes& data) {
    return Join({Header(id, type, data.size()), data});
}
inline Bytes FileHeader(uint32_t type = 42, uint16_t typeVersion = 1, uint32_t magic = 0x6664736C,
                        uint16_t version = 1) {
    return Join({U32(magic), U16(version), U32(type), U16(typeVersion)});
}
// A whole file: header, the root container holding topLevel, the trailer.
inline Bytes FileOf(const Bytes& topLevel, uint32_t type = 42, uint16_t typeVersion = 1) {
    return Join({FileHeader(type, typeVersion), Chunk(0, 0, topLevel), {'l', 's', 'd', 'f'}});
}

} // namespace sdf_bytes
