#pragma once
// A sound file held in memory for the benchmarks: plays its interleaved
// samples from the start and begins again after the end; seeking to 0
// starts it again.

#include <algorithm>
#include <cstring>
#include <vector>

#include "library/sound/sound_source.h"

class BenchFileSource : public LSoundSourceBase {
public:
    BenchFileSource(const std::vector<float>& samples, int rate, unsigned char channels)
        : LSoundSourceBase(rate, channels, 1.0f),
          m_samples(samples),
          m_frames(static_cast<long long>(samples.size()) / channels) {}

    void Read(float* buffer, long long frames) override {
        const long long channels = GetChannels();
        for (long long done = 0; done < frames;) {
            if (m_position >= m_frames) m_position = 0;
            const long long n = std::min(frames - done, m_frames - m_position);
            memcpy(buffer + done * channels, m_samples.data() + m_position * channels,
                   size_t(n * channels) * sizeof(float));
            done += n;
            m_position += n;
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_frames; }
    void Seek(long long frame) override { m_position = frame; }

private:
    const std::vector<float>& m_samples;
    long long m_frames;
    long long m_position = 0;
};
