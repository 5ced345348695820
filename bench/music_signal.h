#pragma once
// The music-like test signal of the decoding benchmarks: tones, noise bursts
// and a sweep under an envelope, as 16-bit stereo.

#include <cmath>
#include <random>
#include <vector>

namespace bench_signal {

// `frames` frames at `sampleRate`.
inline std::vector<short> MusicSignal(int sampleRate, long long frames) {
    std::mt19937 generator(2024);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    std::vector<short> samples(size_t(frames) * 2);
    const double pi = 3.14159265358979323846;
    double phase[4] = {0, 0, 0, 0};
    for (long long i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // A note every quarter second with a sharp attack; a noise burst every 3 s.
        const double beat = std::fmod(t, 0.25);
        const double envelope = std::exp(-beat * 8.0);
        const double burst = std::fmod(t, 3.0) < 0.1 ? 0.5 : 0.0;
        const double sweep = 200.0 + 3000.0 * (0.5 + 0.5 * std::sin(2 * pi * t / 20.0));
        const double frequencies[4] = {220.0 * (1 + int(t * 4) % 5), 330.0, sweep, 4400.0};
        double mix[2] = {0, 0};
        for (int k = 0; k < 4; ++k) {
            phase[k] += 2 * pi * frequencies[k] / sampleRate;
            const double v = std::sin(phase[k]) * (k == 3 ? 0.05 : 0.2) * envelope;
            mix[0] += v * (k % 2 == 0 ? 1.0 : 0.6);
            mix[1] += v * (k % 2 == 0 ? 0.6 : 1.0);
        }
        for (int c = 0; c < 2; ++c) {
            const double v = mix[c] + burst * noise(generator);
            samples[size_t(i * 2 + c)] = short(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000.0));
        }
    }
    return samples;
}

}  // namespace bench_signal
