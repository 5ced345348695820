/*
 * Decodes one compressed part in chunks. Ucp pulls bytes into a bit reservoir while adding them
 * into the checksum, and reads a 4-bit width for each group of eight values. It centres each value
 * into a correction, and Predict adds that correction to an adaptive prediction and updates the
 * coefficients. Samples collect in m_buffer and are written out when it fills or a call returns.
 * Reset comes before each part.
 */
#include "library/soundfile/moh/moh_decompressor.h"

namespace {

// The predictor's arithmetic is 32-bit and wraps; these keep it defined.
int32_t Mul(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) * uint32_t(b));
}

int32_t Add(int32_t a, int32_t b) {
    return int32_t(uint32_t(a) + uint32_t(b));
}

}  // namespace

void LMOHDecompressor::Reset(unsigned count, bool eightBit) {
    m_error = false;
    m_checksumTaken = false;
    m_samplesLeft = count;
    m_groupLeft = 0;
    m_bitsAvailable = 0;
    m_bits = 0;
    m_e = m_d = m_c = m_b = 0;
    m_checksum = kChecksumStart;
    m_eightBit = eightBit;
}

int16_t LMOHDecompressor::Predict(int v) {
    const int32_t e = m_e, d = m_d, c = m_c, b = m_b;
    // The prediction weighs the latest sample e by d and the one before it, c, by b - d, rounding
    // by adding 128 before the shift by 8.
    const int16_t p = int16_t(Add(Add(Mul(d, e), Mul(b - d, c)), 128) >> 8);
    const int32_t r = v + p;
    const int16_t next = m_eightBit ? int16_t(int8_t(r)) : int16_t(r);
    const int32_t g = 24 * v;
    const int32_t h = v * v + 1;
    // Each coefficient moves by 24·v times its sample, divided by v² + 1 + sample², a denominator
    // of at least 1.
    m_d = int16_t(d + int16_t(Mul(g, e) / (h + e * e)));
    m_b = int16_t(b + int16_t(Mul(g, c) / (h + c * c)));
    m_c = int16_t(e);
    m_e = next;
    return int16_t(m_eightBit ? next * 128 : next * 16);
}

unsigned LMOHDecompressor::TakeBits(unsigned count) {
    m_bitsAvailable = (unsigned char)(m_bitsAvailable - count);
    // m_bits keeps unread bits in its low m_bitsAvailable positions, oldest highest. With 12
    // available, taking 4 shifts by 8 and masks with 0xF.
    return (m_bits >> m_bitsAvailable) & ((1u << count) - 1);
}

void LMOHDecompressor::Flush(LWriteFileRef& output) {
    if (m_buffered > 0) output.Write(m_buffer, size_t(m_buffered) * sizeof m_buffer[0]);
    m_buffered = 0;
}

short LMOHDecompressor::Ucp(const unsigned char* bytes, short length, LWriteFileRef& output) {
    int used = 0;
    // Makes `count` bits available; false when the input ends first.
    const auto need = [&](unsigned count) {
        while (m_bitsAvailable < count) {
            if (used >= length) return false;
            const unsigned char byte = bytes[used++];
            m_checksum = (unsigned char)(m_checksum + byte);
            m_bits = (m_bits << 8) | byte;
            m_bitsAvailable = (unsigned char)(m_bitsAvailable + 8);
        }
        return true;
    };
    // A width w gives raw values 0 to 2^w - 1, centred by subtracting 2^(w-1): width 4 maps 0..15
    // to -8..7, and width 0 yields 0 without reading.
    const auto value = [&]() { return m_width == 0 ? 0 : int(TakeBits(m_width)) - (1 << (m_width - 1)); };

    for (;;) {
        if (m_samplesLeft == 0) {
            Flush(output);
            if (used < length && !m_checksumTaken) {
                if (bytes[used] != m_checksum) m_error = true;
                m_checksumTaken = true;
                ++used;
            }
            return short(used);
        }
        if (m_groupLeft == 0) {
            if (!need(4)) {
                Flush(output);
                return short(used);
            }
            m_width = (unsigned char)TakeBits(4);
            m_groupLeft = 8;
            // A whole group at once when input and buffer room suffice.
            if (m_samplesLeft > 7 && m_buffered < kBufferSamples - 8 && length - used > m_width) {
                for (int i = 0; i < 8; ++i) {
                    need(m_width);
                    m_buffer[m_buffered++] = Predict(value());
                }
                m_samplesLeft -= 8;
                m_groupLeft = 0;
                continue;
            }
        }
        // When the bytes end in mid-group, the width, the group count and the held bits stay for
        // the next call.
        if (!need(m_width)) {
            Flush(output);
            return short(used);
        }
        if (m_buffered == kBufferSamples) Flush(output);
        m_buffer[m_buffered++] = Predict(value());
        --m_samplesLeft;
        --m_groupLeft;
    }
}
