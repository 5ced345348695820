/*
 * Reverses a seekable source: each block of output is the run of input frames just before the
 * input's position, read forwards and copied out last frame first. The input is then left at that
 * run's start, so the next block continues further back.
 */
#include "library/sound/pitch/reverse.h"

#include <cstring>

#include "library/sound/sample_buffer.h"

LSRCReverse::LSRCReverse(LSoundSource& input)
    : LSoundProcessBase(input), m_work(kLMaxAudioBufferFrames, input.GetChannels()) {}

LSRCReverse::~LSRCReverse() = default;

void LSRCReverse::Read(float* buffer, long long frames) {
    if (buffer == nullptr) return;
    const long long channels = GetChannels();
    // The work array holds one block of 8192 frames: longer reads go block by block.
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        ReadBlock(buffer + done * channels, n);
        done += n;
    }
}

void LSRCReverse::ReadBlock(float* buffer, long long frames) {
    const long long channels = GetChannels();
    const long long p = m_input.GetPositionSample();
    // Example: position 100 and a block of 256 read the 100 frames from 0 and zero-fill the other
    // 156.
    long long start = p - frames;
    long long n = frames;
    if (start < 0) {
        n = p > 0 ? p : 0;
        start = 0;
    }
    if (n > 0) {
        m_input.Seek(start);
        m_input.Read(m_work.get(), n);
        // Seeking back after the read is what moves playback backwards; without it the next block
        // would repeat this one.
        m_input.Seek(start);
        for (long long j = 0; j < n; ++j) {
            memcpy(buffer + (n - 1 - j) * channels, m_work.get() + j * channels, size_t(channels) * sizeof(float));
        }
    }
    if (n < frames) ClearAudioBuffer(buffer + n * channels, frames - n, GetChannels());
}

long long LSRCReverse::GetPositionSample() const {
    return m_input.GetEndSample() - m_input.GetPositionSample();
}

void LSRCReverse::Seek(long long frame) {
    m_input.Seek(m_input.GetEndSample() - frame);
}

LSoundSource LSPReverse::OpenSource(LSoundSource& input) {
    return LSoundSource(new LSRCReverse(input));
}
