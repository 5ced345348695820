/*
 * Reads a raw VOX file as a mono source, two samples a byte with the high nibble first. Each piece
 * of a read is decoded straight from the file, and an unfinished byte is kept for the next call.
 */
#include "library/soundfile/adpcm/vox_sound_source.h"

#include <algorithm>

LSRCVOX::LSRCVOX(const char* path, int sampleRate) : LSoundSourceBase(sampleRate, 1, kPeak), m_file(path) {
    if (!m_file.IsOpen()) SetError(kLSoundErrorOpenFile);
}

long long LSRCVOX::GetEndSample() const {
    return 2 * (long long)m_file.GetFileSizeBytes64();
}

void LSRCVOX::Seek(long long frame) {
    m_position = frame;
    m_file.Seek64(uint64_t(std::max(frame, 0LL) / 2));
}

void LSRCVOX::Read(float* buffer, long long frames) {
    // One read of the file a piece, into the 8192-byte buffer.
    while (frames > 0) {
        // At most 16382 frames a piece, which even with a pending nibble needs no more than 8191
        // bytes.
        const long long n = std::min(frames, 2 * (long long)sizeof m_bytes - 2);
        ReadPiece(buffer, n);
        buffer += n;
        frames -= n;
    }
}

void LSRCVOX::ReadPiece(float* buffer, long long frames) {
    m_position += frames;
    long long i = 0;
    if (m_nibblePending) {
        buffer[i++] = m_decoder.DecodeSample(m_savedByte & 15);
        m_nibblePending = false;
    }
    const size_t wanted = size_t((frames - i + 1) / 2);
    size_t got = 0;
    while (got < wanted) {
        const size_t r = m_file.Read(m_bytes + got, wanted - got);
        if (r == 0) break;
        got += r;
    }
    for (size_t b = 0; b < got && i < frames; ++b) {
        const unsigned char byte = m_bytes[b];
        buffer[i++] = m_decoder.DecodeSample(byte >> 4);
        if (i == frames) {
            // When the piece ends between nibbles, the low nibble waits for the next call.
            m_savedByte = byte;
            m_nibblePending = true;
            break;
        }
        buffer[i++] = m_decoder.DecodeSample(byte & 15);
    }
    // Past the end of the file: silence.
    for (; i < frames; ++i) buffer[i] = 0.0f;
}
