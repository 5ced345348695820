#pragma once
// Sine tones and their measured frequency for the pitch and speed tests.

#include <cmath>
#include <vector>

#include "../conversion/spectrum.h"
#include "../test_sources.h"

namespace pitch_test {

inline std::vector<float> Sine(double frequency, long long frames, unsigned char channels = 1, int rate = 44100,
                               float amplitude = 0.5f) {
    std::vector<float> samples;
    samples.reserve(size_t(frames * channels));
    for (long long i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2.0 * M_PI * frequency * double(i) / double(rate)));
        for (unsigned char c = 0; c < channels; ++c) samples.push_back(v);
    }
    return samples;
}

inline LSoundSource SineSource(double frequency, long long frames, unsigned char channels = 1, int rate = 44100) {
    return LSoundSource(new sound_test::VectorSource(Sine(frequency, frames, channels, rate), channels, rate));
}

// The strongest frequency of n frames of one channel, refined between bins.
inline double MeasureFrequency(const std::vector<float>& samples, size_t n, int rate = 44100, int channels = 1,
                               size_t offset = 0) {
    std::vector<float> part(samples.begin() + long(offset * size_t(channels)), samples.end());
    const std::vector<double> a = spectrum_test::Amplitudes(part, n, channels, 0);
    const size_t k = spectrum_test::PeakBin(a);
    double shift = 0.0;
    if (k > 0 && k + 1 < a.size()) {
        const double l = a[k - 1], c = a[k], r = a[k + 1];
        const double denominator = l - 2.0 * c + r;
        if (denominator != 0.0) shift = 0.5 * (l - r) / denominator;
    }
    return (double(k) + shift) * double(rate) / double(n);
}

}  // namespace pitch_test
