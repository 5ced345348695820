/*
 * Plays a cache item's raw float file as a sound source. OpenSource reads rate and channels from
 * the info file first, and the constructor derives the frame count from the file size. Read and
 * Seek share m_position and m_offset: a negative offset means silence still comes before the data,
 * and a positive one means the position has passed the end.
 */
#include "library/soundfile/cache/sound_cache_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/soundfile/cache/sound_cache_item_info.h"

LSoundCacheSource::LSoundCacheSource(int rate, unsigned char channels, const char* audPath)
    : LSoundSourceBase(rate, channels, kLSoundPeakUnbounded), m_frameBytes(4LL * GetChannels()) {
    if (!LFile::TestFileExists(audPath) || !m_file.Open(audPath)) {
        SetError(kLSoundErrorOpenFile);
        return;
    }
    // A trailing partial frame is dropped: with 2 channels, 20 bytes make 2 frames.
    m_end = static_cast<long long>(m_file.GetFileSizeBytes64() / uint64_t(m_frameBytes));
}

LSoundSource LSoundCacheSource::OpenSource(const char* audPath) {
    char info[kLPathSize];
    // A path too long for the buffer fails outright instead of naming a cut-off info file.
    if (snprintf(info, sizeof(info), "%sinfo", audPath) >= int(sizeof(info))) return LSoundSource(kLSoundErrorCacheInfo);
    int rate = 0;
    unsigned char channels = 0;
    if (!LSoundCacheItemAudioInfoGet(info, rate, channels)) return LSoundSource(kLSoundErrorCacheInfo);
    return LSoundSource(new LSoundCacheSource(rate, channels, audPath));
}

void LSoundCacheSource::Read(float* buffer, long long frames) {
    const long long channels = GetChannels();
    while (frames > 0) {
        if (m_offset < 0) {
            // Serves the leading silence first; once the offset reaches 0, the file, which Seek
            // left at byte 0, takes over.
            const long long n = std::min(-m_offset, frames);
            std::fill(buffer, buffer + n * channels, 0.0f);
            m_offset += n;
            m_position += n;
            buffer += n * channels;
            frames -= n;
            continue;
        }
        if (m_file.IsClosed()) {
            // A closed file fills with silence and the position stops moving.
            std::fill(buffer, buffer + frames * channels, 0.0f);
            return;
        }
        const long long remaining = m_end - m_position;
        if (remaining < 1) {
            std::fill(buffer, buffer + frames * channels, 0.0f);
            // Past the end, offset and position still advance, so GetPositionSample keeps counting
            // through the silence.
            m_offset += frames;
            m_position += frames;
            return;
        }
        const long long n = std::min(remaining, frames);
        const size_t bytes = size_t(n * m_frameBytes);
        const size_t got = m_file.Read(buffer, bytes);
        // A file cut short under us reads as silence, never as stale memory.
        if (got < bytes) memset(reinterpret_cast<unsigned char*>(buffer) + got, 0, bytes - got);
        m_position += n;
        buffer += n * channels;
        frames -= n;
    }
}

void LSoundCacheSource::Seek(long long frame) {
    m_position = frame;
    if (frame < 0) {
        m_offset = frame;
        m_file.Seek64(0);
    } else if (frame > m_end) {
        m_offset = frame - m_end;
        m_file.Seek64(uint64_t(m_end * m_frameBytes));
    } else {
        m_offset = 0;
        m_file.Seek64(uint64_t(frame * m_frameBytes));
    }
}
