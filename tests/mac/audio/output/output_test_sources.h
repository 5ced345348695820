#pragma once
// Sources for the output tests whose samples tell where they came from.

#include <cmath>
#include <limits>
#include <vector>

#include "library/sound/sound_source.h"

namespace output_test {

// Frame f carries (f + 1) / 2^20 on every channel (exact in float and after
// the conversion to 32-bit samples), for `frames` frames, then silence. An
// endless one has no end (its end is the largest frame number).
class RampSource : public LSoundSourceBase {
public:
    static constexpr double kStep = 1.0 / 1048576.0;

    RampSource(long long frames, unsigned char channels = 2, int rate = 44100, float peak = 1.0f)
        : LSoundSourceBase(rate, channels, peak), m_frames(frames) {}

    void Read(float* buffer, long long frames) override {
        for (long long f = 0; f < frames; ++f, ++m_position) {
            const bool inside = m_position >= 0 && m_position < m_frames;
            for (int c = 0; c < GetChannels(); ++c) {
                buffer[f * GetChannels() + c] = inside ? float(double(m_position + 1) * kStep) : 0.0f;
            }
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_frames; }
    void Seek(long long frame) override { m_position = frame; }

    // The frame a 32-bit sample came from; -1 for silence.
    static long long FrameOf(int32_t sample) {
        if (sample == 0) return -1;
        return std::llround(double(sample) / 2147483647.0 / kStep) - 1;
    }

private:
    long long m_frames;
    long long m_position = 0;
};

// A sine of the given frequency and amplitude on every channel.
class SineSource : public LSoundSourceBase {
public:
    SineSource(double frequency, float amplitude, long long frames, unsigned char channels = 2, int rate = 44100,
               float peak = 1.0f)
        : LSoundSourceBase(rate, channels, peak), m_frequency(frequency), m_amplitude(amplitude), m_frames(frames) {}

    void Read(float* buffer, long long frames) override {
        for (long long f = 0; f < frames; ++f, ++m_position) {
            const bool inside = m_position >= 0 && m_position < m_frames;
            const double phase = 2.0 * M_PI * m_frequency * double(m_position) / GetSampleRate();
            const float value = inside ? float(m_amplitude * std::sin(phase)) : 0.0f;
            for (int c = 0; c < GetChannels(); ++c) buffer[f * GetChannels() + c] = value;
        }
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_frames; }
    void Seek(long long frame) override { m_position = frame; }

private:
    double m_frequency;
    float m_amplitude;
    long long m_frames;
    long long m_position = 0;
};

// The same value on every sample, without end.
class ConstantSource : public LSoundSourceBase {
public:
    ConstantSource(float value, unsigned char channels = 2, int rate = 44100, float peak = 1.0f)
        : LSoundSourceBase(rate, channels, peak), m_value(value) {}

    void Read(float* buffer, long long frames) override {
        for (long long i = 0; i < frames * GetChannels(); ++i) buffer[i] = m_value;
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return std::numeric_limits<long long>::max(); }
    void Seek(long long frame) override { m_position = frame; }

private:
    float m_value;
    long long m_position = 0;
};

}  // namespace output_test
