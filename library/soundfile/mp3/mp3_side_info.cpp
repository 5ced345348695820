/*
 * Reads one frame's side information into a fixed zero-initialised array and returns its bits most
 * significant first. Bits beyond the 32 readable bytes read as 0.
 */
#include "library/soundfile/mp3/mp3_side_info.h"

#include "library/soundfile/mp3/mp3_read_file.h"

LMP3SIBitStream::LMP3SIBitStream(LMP3ReadFile& file, unsigned short length) {
    if (length > kMaxBytes) length = kMaxBytes;
    // A short read leaves the zeroed tail in place and marks the stream incomplete.
    m_complete = file.Read(m_bytes, length) == length;
}

unsigned LMP3SIBitStream::GetBits(signed char n) {
    if (n <= 0) return 0;
    unsigned value = 0;
    for (int i = 0; i < n; ++i) {
        const int position = m_bitPosition + i;
        const unsigned bit = position < kMaxBytes * 8 ? (m_bytes[position >> 3] >> (7 - (position & 7))) & 1 : 0;
        value = (value << 1) | bit;
    }
    m_bitPosition = int16_t(m_bitPosition + n);
    return value;
}

unsigned LMP3SIBitStream::GetBitsShort(signed char n) {
    return GetBits(n);
}
