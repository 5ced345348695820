/*
 * Builds each frame's main data from the tail of the previous frame's buffer followed by the bytes
 * newly read from the file. It then hands the data out bit by bit, most significant bit first,
 * through a 16-bit cursor that saturates instead of wrapping.
 */
#include "library/soundfile/mp3/mp3_main_data.h"

#include <cstring>

#include "library/soundfile/mp3/mp3_read_file.h"

bool LMP3MainData::Load(LMP3ReadFile& file, short mainDataBegin, short length, LMP3MainData& previous) {
    if (mainDataBegin > kMaxMainDataBegin || mainDataBegin < 0 || length > kMaxLength || length < 0) return false;
    const int held = previous.m_byteCount;
    // Only what the previous buffer really holds can be kept: mainDataBegin 300 with 200 bytes
    // held keeps 200, and Load returns false.
    const int kept = mainDataBegin < held ? mainDataBegin : held;
    // memmove is needed because previous may be this same object, so the source and destination
    // can overlap.
    memmove(m_bytes, previous.m_bytes + (held - kept), size_t(kept));
    const size_t read = file.Read(m_bytes + kept, size_t(length));
    m_byteCount = int16_t(kept + int(read));
    m_bitPosition = 0;
    return kept >= mainDataBegin;
}

unsigned LMP3MainData::GetBits(signed char n) {
    if (n <= 0) return 0;
    unsigned value = 0;
    const int end = m_byteCount * 8;
    for (int i = 0; i < n; ++i) {
        const int position = m_bitPosition + i;
        const unsigned bit = position >= 0 && position < end ? (m_bytes[position >> 3] >> (7 - (position & 7))) & 1 : 0;
        value = (value << 1) | bit;
    }
    const int next = m_bitPosition + n;
    // Clamping keeps repeated reads past the end from wrapping the cursor to a negative position.
    m_bitPosition = int16_t(next < INT16_MAX ? next : INT16_MAX);
    return value;
}
