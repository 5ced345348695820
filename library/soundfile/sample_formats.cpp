#include "library/soundfile/sample_formats.h"

namespace {

// ITU-T G.711 A-law: the byte is taken after the exclusive-or with 0x55; its
// top bit set means a positive value.
constexpr int ALawToLinear(unsigned char byte) {
    const int a = byte ^ 0x55;
    int magnitude = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0) {
        magnitude += 8;
    } else {
        magnitude = (magnitude + 0x108) << (segment - 1);
    }
    return (a & 0x80) != 0 ? magnitude : -magnitude;
}

// ITU-T G.711 µ-law: the byte is inverted first; its top bit clear means a
// positive value.
constexpr int ULawToLinear(unsigned char byte) {
    const int u = static_cast<unsigned char>(~byte);
    const int magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return (u & 0x80) != 0 ? 0x84 - magnitude : magnitude - 0x84;
}

template <int (*Expand)(unsigned char)>
constexpr std::array<float, 256> MakeTable() {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[size_t(i)] = float(Expand(static_cast<unsigned char>(i))) / 32256.0f;
    return table;
}

}  // namespace

namespace sample_format_detail {

const std::array<float, 256> kALawToFloat = MakeTable<ALawToLinear>();
const std::array<float, 256> kULawToFloat = MakeTable<ULawToLinear>();

}  // namespace sample_format_detail
