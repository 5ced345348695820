#pragma once
// A small radix-2 FFT for measuring tones in the conversion tests: the
// magnitude spectrum of a Hann-windowed block, scaled so that a sine of
// amplitude A whose frequency falls on a bin reads A at that bin.

#include <cmath>
#include <complex>
#include <vector>

namespace spectrum_test {

inline void Fft(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * M_PI / double(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = data[i + k];
                const std::complex<double> v = data[i + k + length / 2] * w;
                data[i + k] = u + v;
                data[i + k + length / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Amplitudes of bins 0 .. n/2 of the first n samples of one channel.
inline std::vector<double> Amplitudes(const std::vector<float>& samples, size_t n, int channels = 1, int channel = 0) {
    std::vector<std::complex<double>> data(n);
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
        windowSum += w;
        data[i] = samples[i * size_t(channels) + size_t(channel)] * w;
    }
    Fft(data);
    std::vector<double> out(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; ++k) out[k] = 2.0 * std::abs(data[k]) / windowSum;
    return out;
}

inline size_t PeakBin(const std::vector<double>& amplitudes) {
    size_t best = 1;
    for (size_t k = 1; k < amplitudes.size(); ++k) {
        if (amplitudes[k] > amplitudes[best]) best = k;
    }
    return best;
}

}  // namespace spectrum_test
