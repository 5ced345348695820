/*
 * Implements the interleaved-float buffer helpers: byte counts, clearing, peak and mean-square
 * scans, their decibel levels and linear gains. The level functions sit on the scans.
 * GetBufferPeakDB calls GetBufferPeak, which runs the eight-lane PeakOfAll over every sample,
 * while GetBufferPeakChan uses the strided PeakOf. The RMS levels call GetBufferMeanSquare, and
 * ClampedLevel turns a double level into the signed-char form. No function keeps state between
 * calls.
 */
#include "library/sound/sample_buffer.h"

#include <cmath>
#include <cstring>

namespace {

// The level of a peak of this value is 0 dB.
constexpr double kPeakReference = 0.25118863582611084;
// The same reference in single precision, compared with the float peak to choose which way
// GetBufferPeakDB rounds.
constexpr float kPeakReferenceFloat = 0.251188636f;
// Half the square of the peak reference, so a sine reads the same in both measures.
constexpr float kMeanSquareReference = 0.0315478705f;

// Written as !(dB > -127.0) so that NaN and -infinity also become off; levels from 127 up are held
// at 127, and the int conversion drops any fraction toward zero.
LdB<signed char> ClampedLevel(double dB) {
    if (!(dB > -127.0)) return LdB<signed char>::Off();
    return LdB<signed char>(static_cast<int>(dB < 127.0 ? dB : 127.0));
}

// The running maximum and minimum start at 0.0; the result is whichever has
// the larger magnitude. Eight samples per step keep the comparisons apart.
float PeakOf(const float* samples, long long count, long long stride) {
    // Because highest never falls below 0 and lowest never rises above it, a value that raises
    // highest cannot also lower lowest, so the else-if misses nothing.
    float highest = 0.0f;
    float lowest = 0.0f;
    for (long long i = 0; i < count; ++i) {
        const float value = samples[i * stride];
        if (value > highest) {
            highest = value;
        } else if (value < lowest) {
            lowest = value;
        }
    }
    // Ties go to the positive side; highest 0.5 and lowest -0.7 return 0.7.
    return highest >= -lowest ? highest : -lowest;
}

float PeakOfAll(const float* samples, long long count) {
    // One running maximum and minimum per position within each group of eight, merged after the
    // main loop.
    float highest[8] = {};
    float lowest[8] = {};
    long long i = 0;
    // Covers count rounded down to a multiple of 8; with count 20 this loop handles indices 0..15
    // and the tail loop handles 16..19.
    for (; i + 8 <= count; i += 8) {
        for (int k = 0; k < 8; ++k) {
            const float value = samples[i + k];
            highest[k] = value > highest[k] ? value : highest[k];
            lowest[k] = value < lowest[k] ? value : lowest[k];
        }
    }
    float top = 0.0f;
    float bottom = 0.0f;
    for (int k = 0; k < 8; ++k) {
        top = highest[k] > top ? highest[k] : top;
        bottom = lowest[k] < bottom ? lowest[k] : bottom;
    }
    for (; i < count; ++i) {
        const float value = samples[i];
        if (value > top) {
            top = value;
        } else if (value < bottom) {
            bottom = value;
        }
    }
    return top >= -bottom ? top : -bottom;
}

}  // namespace

long long GetBytesFromSamples(long long n) {
    return n <= 0 ? 0 : 4 * n;
}

long long GetBytesFromSamples(long long frames, unsigned char channels) {
    // The product is formed in long long, so a negative frame count reaches the one-argument form
    // and yields 0.
    return GetBytesFromSamples(frames * channels);
}

void ClearAudioBuffer(float* buffer, long long frames, unsigned char channels) {
    ClearAudioBuffer(buffer, frames * channels);
}

void ClearAudioBuffer(float* buffer, long long n) {
    if (buffer == nullptr || n <= 0) return;
    memset(buffer, 0, static_cast<size_t>(n) * sizeof(float));
}

float GetBufferPeak(const float* buffer, long long frames, unsigned char channels) {
    // Only frames is checked; with 0 channels the count is 0 and PeakOfAll returns 0.0 without
    // reading.
    if (buffer == nullptr || frames <= 0) return 0.0f;
    return PeakOfAll(buffer, frames * channels);
}

float GetBufferPeakChan(unsigned char channel, const float* buffer, long long frames, unsigned char channels) {
    // With one channel or none there is no stride to skip, so the whole-buffer scan answers and
    // the channel index is not checked.
    if (channels <= 1) return GetBufferPeak(buffer, frames, channels);
    if (buffer == nullptr || frames <= 0 || channel >= channels) return 0.0f;
    // Starting at the channel's first sample and stepping by channels visits only that channel:
    // channel 1 of stereo reads indices 1, 3, 5 and so on.
    return PeakOf(buffer + channel, frames, channels);
}

LdB<signed char> GetBufferPeakDB(const float* buffer, long long frames, unsigned char channels) {
    const float peak = GetBufferPeak(buffer, frames, channels);
    // Silence returns off before log10 could see zero.
    if (peak == 0.0f) return LdB<signed char>::Off();
    // A peak of twice the reference gives about 6.02 here.
    double x = 20.0 * std::log10(static_cast<double>(peak) / kPeakReference);
    // Adding ±0.5 and then truncating rounds half away from zero: 6.02 becomes 6.52 and truncates
    // to 6, while -6.6 becomes -7.1 and truncates to -7.
    x += peak >= kPeakReferenceFloat ? 0.5 : -0.5;
    return ClampedLevel(std::trunc(x));
}

float GetBufferMeanSquare(const float* buffer, long long frames, unsigned char channels) {
    if (buffer == nullptr || frames < 1) return 0.0f;
    // channels may be 0, so the product gets its own check.
    const long long count = frames * channels;
    if (count < 1) return 0.0f;
    float sum = 0.0f;
    for (long long i = 0; i < count; ++i) sum += buffer[i] * buffer[i];
    return sum / static_cast<float>(count);
}

float GetBufferMeanSquareChan(unsigned char channel, const float* buffer, long long frames, unsigned char channels) {
    if (channels <= 1) return GetBufferMeanSquare(buffer, frames, channels);
    if (buffer == nullptr || frames < 1 || channel >= channels) return 0.0f;
    float sum = 0.0f;
    for (long long i = 0; i < frames; ++i) {
        const float value = buffer[i * channels + channel];
        sum += value * value;
    }
    // The sum holds only this channel's samples, so it is divided by frames, not by frames ×
    // channels.
    return sum / static_cast<float>(frames);
}

LdB<signed char> GetBufferRMSDB(const float* buffer, long long frames, unsigned char channels) {
    const float meanSquare = GetBufferMeanSquare(buffer, frames, channels);
    if (meanSquare == 0.0f) return LdB<signed char>::Off();
    const float ratio = meanSquare / kMeanSquareReference;
    // Ten times log10 of a ratio of squares equals twenty times log10 of the amplitude ratio;
    // trunc moves toward zero, unlike the rounding in GetBufferPeakDB, so -3.7 gives -3.
    return ClampedLevel(std::trunc(10.0 * std::log10(static_cast<double>(ratio))));
}

LdB<float> GetBufferRMSDBFloat(const float* buffer, long long frames, unsigned char channels) {
    const float meanSquare = GetBufferMeanSquare(buffer, frames, channels);
    if (meanSquare == 0.0f) return LdB<float>::Off();
    const float ratio = meanSquare / kMeanSquareReference;
    return LdB<float>(10.0 * std::log10(static_cast<double>(ratio)));
}

void GainAudioBufferQuick(float gain, float* samples, long long n) {
    if (samples == nullptr) return;
    // A count of zero or below leaves the buffer untouched, because the loop never runs.
    for (long long i = 0; i < n; ++i) samples[i] *= gain;
}

void GainAudioBufferQuickChan(unsigned char channel, float gain, float* buffer, long long frames,
                              unsigned char channels) {
    if (buffer == nullptr || channels == 0 || channel >= channels) return;
    float* sample = buffer + channel;
    // The channel is checked against channels before the pointer is offset; a frame count of zero
    // or below does nothing.
    for (long long i = 0; i < frames; ++i, sample += channels) *sample *= gain;
}

float GainAudioBufferRamp(const float* in, float* out, long long frames, unsigned char channels, float gain,
                          float slope) {
    for (long long f = 0; f < frames; ++f) {
        // in and out advance together, so passing one pointer for both rewrites in place; gain 1
        // and slope -0.25 over 4 frames use 1, 0.75, 0.5 and 0.25, and the function returns 0.
        for (unsigned char c = 0; c < channels; ++c) *out++ = *in++ * gain;
        gain += slope;
    }
    return gain;
}

void LSndConvertStereoToMono(const float* stereo, long long frames, float* mono) {
    // Reads 2 × frames floats and writes frames floats, with no null checks.
    for (long long i = 0; i < frames; ++i) mono[i] = stereo[2 * i] + stereo[2 * i + 1];
}
