/*
 * Decodes one channel's subframe into m_working as 32-bit integers: constant, verbatim, or fixed
 * or LPC prediction over a Rice residual, then restores the wasted low bits. The buffers grow to
 * the block size and are reused across frames; m_audio is filled later by the frame's assembly.
 * The sub bit depth must be set before each Read, since it sets the width of every raw value.
 */
#include "library/soundfile/flac/flac_sub_frame.h"

#include <cstring>
#include <new>

#include "library/soundfile/flac/flac_bit_reader.h"
#include "library/soundfile/flac/flac_frame_header.h"

namespace {

// Sums in 32-bit two's complement: wrapping is defined, and valid streams
// that reach this path never wrap.
template <unsigned kOrder>
void RestoreLPC32Fixed(int32_t* s, long long count, const int32_t* c, unsigned shift) {
    // Each sample adds the shifted weighted sum of the previous kOrder samples to its residual;
    // the order is a template argument, so the inner loop has a constant count.
    for (long long i = kOrder; i < count; ++i) {
        uint32_t sum = 0;
        for (unsigned j = 0; j < kOrder; ++j) sum += uint32_t(c[j]) * uint32_t(s[i - 1 - j]);
        s[i] = static_cast<int32_t>(uint32_t(s[i]) + uint32_t(static_cast<int32_t>(sum) >> shift));
    }
}

void RestoreLPC32Loop(int32_t* s, long long count, const int32_t* c, unsigned order, unsigned shift) {
    for (long long i = order; i < count; ++i) {
        uint32_t sum = 0;
        for (unsigned j = 0; j < order; ++j) sum += uint32_t(c[j]) * uint32_t(s[i - 1 - j]);
        s[i] = static_cast<int32_t>(uint32_t(s[i]) + uint32_t(static_cast<int32_t>(sum) >> shift));
    }
}

// The smallest bits with 2^bits ≥ n; e.g. 12 gives 4, and 0 and 1 give 0.
unsigned CeilLog2(unsigned n) {
    unsigned bits = 0;
    while ((1u << bits) < n) ++bits;
    return bits;
}

}  // namespace

// Capacity 0 makes the next EnsureCapacity allocate again.
void LFLACSubFrame::Clear() {
    m_working.reset();
    m_audio.reset();
    m_capacity = 0;
}

bool LFLACSubFrame::EnsureCapacity(long long samples) {
    // Grows only; a new pair of zeroed buffers replaces the old, whose content is dropped.
    if (m_capacity >= samples) return true;
    Clear();
    m_working.reset(new (std::nothrow) int32_t[size_t(samples)]());
    m_audio.reset(new (std::nothrow) float[size_t(samples)]());
    // On failure both buffers are released, leaving capacity 0.
    if (!m_working || !m_audio) {
        Clear();
        return false;
    }
    m_capacity = samples;
    return true;
}

bool LFLACSubFrame::Read(LBitReader& reader, const LFLACFrameHeader* header) {
    unsigned int bits = 0;
    if (!reader.Read(bits, 8)) return false;
    // A set top bit is a padding bit that must be zero.
    if ((bits & 0x80) != 0) return false;
    const unsigned t = (bits >> 1) & 63;
    unsigned wasted = 0;
    // Wasted bits: a unary count of k zeros means k + 1 low bits are all zero.
    if ((bits & 1) != 0) {
        uint32_t zeros = 0;
        if (!reader.ReadUnary(zeros)) return false;
        wasted = zeros + 1;
    }
    const long long count = header->GetBlockSamples();
    if (!EnsureCapacity(count)) return false;
    // Values are read at the depth minus the wasted bits, never below 0; e.g. 16 bits with 2
    // wasted read at 14 and are shifted back by 2 at the end.
    const unsigned valueBits = wasted < m_bitDepth ? m_bitDepth - wasted : 0;

    bool ok = false;
    if (t == 0) {
        m_type = kConstant;
        m_order = 0;
        ok = ReadConstant(reader, count, valueBits);
    } else if (t == 1) {
        m_type = kVerbatim;
        m_order = 0;
        ok = ReadVerbatim(reader, count, valueBits);
    } else if (t >= 8 && t <= 12) {
        m_type = kFixed;
        m_order = static_cast<unsigned char>(t - 8);
        ok = ReadFixed(reader, count, valueBits);
    } else if (t >= 20) {
        m_type = kLPC;
        m_order = static_cast<unsigned char>((t & 31) + 1);
        ok = ReadLPC(reader, count, valueBits);
    }
    if (!ok) return false;
    if (wasted > 0) {
        // Capped at 31 so the shift stays within 32 bits.
        const unsigned shift = wasted < 32 ? wasted : 31;
        int32_t* s = m_working.get();
        for (long long i = 0; i < count; ++i) s[i] = static_cast<int32_t>(uint32_t(s[i]) << shift);
    }
    return true;
}

bool LFLACSubFrame::ReadConstant(LBitReader& reader, long long count, unsigned bits) {
    int32_t value = 0;
    if (!reader.ReadSigned(value, bits)) return false;
    int32_t* s = m_working.get();
    for (long long i = 0; i < count; ++i) s[i] = value;
    return true;
}

bool LFLACSubFrame::ReadVerbatim(LBitReader& reader, long long count, unsigned bits) {
    int32_t* s = m_working.get();
    for (long long i = 0; i < count; ++i)
        if (!reader.ReadSigned(s[i], bits)) return false;
    return true;
}

bool LFLACSubFrame::ReadFixed(LBitReader& reader, long long count, unsigned bits) {
    // A block shorter than the order cannot hold the warm-up samples.
    if (m_order > count) return false;
    int32_t* s = m_working.get();
    // Warm-up samples come raw, then the residual fills the rest in place before prediction.
    for (unsigned i = 0; i < m_order; ++i)
        if (!reader.ReadSigned(s[i], bits)) return false;
    if (!m_residual.Read(reader, count, m_order, s + m_order)) return false;
    RestoreSignalFixed(s, count, m_order);
    return true;
}

bool LFLACSubFrame::ReadLPC(LBitReader& reader, long long count, unsigned bits) {
    if (m_order > count) return false;
    int32_t* s = m_working.get();
    for (unsigned i = 0; i < m_order; ++i)
        if (!reader.ReadSigned(s[i], bits)) return false;
    unsigned int precisionCode = 0, shift = 0;
    // Precision code 15 is rejected, so precision runs from 1 to 15 bits.
    if (!reader.Read(precisionCode, 4) || precisionCode == 15) return false;
    const unsigned precision = precisionCode + 1;
    if (!reader.Read(shift, 5)) return false;
    for (unsigned i = 0; i < m_order; ++i)
        if (!reader.ReadSigned(m_coefficients[i], precision)) return false;
    if (!m_residual.Read(reader, count, m_order, s + m_order)) return false;
    // The 64-bit path is taken when depth, coefficient precision and log2 of the order exceed 32
    // bits; e.g. 24 + 15 + 3 = 42 for order 8 takes it, 16 + 12 + 3 = 31 does not.
    if (m_bitDepth + precision + CeilLog2(m_order) > 32)
        RestoreSignalLPC24(s, count, m_coefficients, m_order, shift);
    else
        RestoreSignalLPC(s, count, m_coefficients, m_order, shift);
    return true;
}

void LFLACSubFrame::RestoreSignalFixed(int32_t* s, long long count, unsigned order) {
    // 64-bit sums: order 4 reaches 16 × full scale of a 32-bit stream.
    switch (order) {
        // Order 0 leaves the residual as the signal; higher orders add difference terms, e.g.
        // order 2 gives r + 2·s[i−1] − s[i−2].
        case 1:
            for (long long i = 1; i < count; ++i) s[i] = static_cast<int32_t>(int64_t(s[i]) + s[i - 1]);
            break;
        case 2:
            for (long long i = 2; i < count; ++i)
                s[i] = static_cast<int32_t>(int64_t(s[i]) + 2 * int64_t(s[i - 1]) - s[i - 2]);
            break;
        case 3:
            for (long long i = 3; i < count; ++i)
                s[i] = static_cast<int32_t>(int64_t(s[i]) + 3 * (int64_t(s[i - 1]) - s[i - 2]) + s[i - 3]);
            break;
        case 4:
            for (long long i = 4; i < count; ++i)
                s[i] = static_cast<int32_t>(int64_t(s[i]) + 4 * (int64_t(s[i - 1]) + s[i - 3]) -
                                            6 * int64_t(s[i - 2]) - s[i - 4]);
            break;
        default:
            break;
    }
}

void LFLACSubFrame::RestoreSignalLPC(int32_t* s, long long count, const int32_t* c, unsigned order,
                                     unsigned shift) {
    // Orders 1 to 12 use the unrolled template; larger orders fall to the loop.
    switch (order) {
        case 1: RestoreLPC32Fixed<1>(s, count, c, shift); break;
        case 2: RestoreLPC32Fixed<2>(s, count, c, shift); break;
        case 3: RestoreLPC32Fixed<3>(s, count, c, shift); break;
        case 4: RestoreLPC32Fixed<4>(s, count, c, shift); break;
        case 5: RestoreLPC32Fixed<5>(s, count, c, shift); break;
        case 6: RestoreLPC32Fixed<6>(s, count, c, shift); break;
        case 7: RestoreLPC32Fixed<7>(s, count, c, shift); break;
        case 8: RestoreLPC32Fixed<8>(s, count, c, shift); break;
        case 9: RestoreLPC32Fixed<9>(s, count, c, shift); break;
        case 10: RestoreLPC32Fixed<10>(s, count, c, shift); break;
        case 11: RestoreLPC32Fixed<11>(s, count, c, shift); break;
        case 12: RestoreLPC32Fixed<12>(s, count, c, shift); break;
        default: RestoreLPC32Loop(s, count, c, order, shift); break;
    }
}

void LFLACSubFrame::RestoreSignalLPC24(int32_t* s, long long count, const int32_t* c, unsigned order,
                                       unsigned shift) {
    for (long long i = order; i < count; ++i) {
        // Each product fits; the sum wraps only for damaged streams.
        uint64_t sum = 0;
        // Products are formed in 64 bits, and the sum is shifted as a signed value before it is
        // added to the residual.
        for (unsigned j = 0; j < order; ++j) sum += uint64_t(int64_t(c[j]) * s[i - 1 - j]);
        s[i] = static_cast<int32_t>(uint32_t(s[i]) + uint32_t(static_cast<int64_t>(sum) >> shift));
    }
}
