/*
 * Unpacks the 260 bits of a GSM frame into its 76 parameters. A single routine serves both
 * packings, which differ only in bit order and starting bit.
 */
#include "library/soundfile/gsm/gsm_frame.h"

namespace {

// Bits most significant first from a byte run.
class MsbBits {
public:
    MsbBits(const unsigned char* bytes, unsigned bit) : m_bytes(bytes), m_bit(bit) {}
    int16_t Take(int n) {
        int v = 0;
        // Bit m_bit lies in byte m_bit / 8 at position 7 - m_bit % 8, so bit 0 is the first byte's
        // top bit.
        for (int i = 0; i < n; ++i, ++m_bit) v = (v << 1) | ((m_bytes[m_bit >> 3] >> (7 - (m_bit & 7))) & 1);
        return static_cast<int16_t>(v);
    }

private:
    const unsigned char* m_bytes;
    unsigned m_bit;
};

// Bits least significant first; each value's first bit is its lowest.
class LsbBits {
public:
    LsbBits(const unsigned char* bytes, unsigned bit) : m_bytes(bytes), m_bit(bit) {}
    int16_t Take(int n) {
        int v = 0;
        for (int i = 0; i < n; ++i, ++m_bit) v |= ((m_bytes[m_bit >> 3] >> (m_bit & 7)) & 1) << i;
        return static_cast<int16_t>(v);
    }

private:
    const unsigned char* m_bytes;
    unsigned m_bit;
};

constexpr int kLARBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

template <class Bits>
void Unpack(LGSMFrame& frame, Bits bits) {
    // The LARs take 36 bits, then come four subframes of 7 + 2 + 2 + 6 + 13 × 3 = 56 bits each,
    // 260 bits in all.
    for (int i = 0; i < 8; ++i) frame.LARc[i] = bits.Take(kLARBits[i]);
    for (LGSMSubFrame& s : frame.sub) {
        s.Nc = bits.Take(7);
        s.bc = bits.Take(2);
        s.Mc = bits.Take(2);
        s.xmaxc = bits.Take(6);
        for (int16_t& x : s.xMc) x = bits.Take(3);
    }
}

}  // namespace

void LGSMFrame::DecodeNormal(const unsigned char* frame) {
    // Starting at bit 4 skips the signature nibble.
    Unpack(*this, MsbBits(frame, 4));
}

void LGSMFrame::DecodeWave1(const unsigned char* block) {
    Unpack(*this, LsbBits(block, 0));
}

void LGSMFrame::DecodeWave2(const unsigned char* block) {
    // Bit 260 is byte 32 past its low 4 bits, where the first frame ended.
    Unpack(*this, LsbBits(block, 260));
}
