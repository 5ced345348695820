#pragma once
// Sine tones and their measured frequency for the pitch and speed tests.

#include "tests/test_folders.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../conversion/spectrum.h"
#include "../test_sources.h"

namespace pitch_test {

// A chord of three harmonic tones with a little noise, the right channel at
// 0.8 of the left: one second of stereo at `rate`. The stored outputs of
// tests/data/sound were made from it.
inline std::vector<float> Chord(int rate) {
    std::mt19937 generator(99);
    std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
    std::vector<float> out(size_t(rate) * 2);
    const double roots[] = {220.0, 277.18, 329.63};
    for (int i = 0; i < rate; ++i) {
        double v = 0.0;
        for (double root : roots)
            for (int h = 1; h <= 6; ++h) v += 0.05 / h * std::sin(2.0 * M_PI * root * h * double(i) / rate);
        out[size_t(i) * 2] = float(v) + noise(generator);
        out[size_t(i) * 2 + 1] = float(v * 0.8) + noise(generator);
    }
    return out;
}

// `frames` frames of the source, pulled `piece` frames at a time.
inline std::vector<float> ReadInPieces(LSoundSource& source, long long frames, long long piece) {
    const long long channels = source.GetChannels();
    std::vector<float> out(size_t(frames * channels));
    for (long long done = 0; done < frames;) {
        const long long n = std::min(piece, frames - done);
        source.Read(out.data() + done * channels, n);
        done += n;
    }
    return out;
}

// A file of raw native floats from tests/data.
inline std::vector<float> StoredFloats(const std::string& name) {
    std::vector<float> out;
    FILE* file = std::fopen((zephon_test::DataDir() + "/" + name).c_str(), "rb");
    if (file == nullptr) return out;
    float value = 0.0f;
    while (std::fread(&value, sizeof value, 1, file) == 1) out.push_back(value);
    std::fclose(file);
    return out;
}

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
