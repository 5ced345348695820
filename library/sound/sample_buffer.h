#pragma once
// Functions over buffers of interleaved 32-bit float samples: clearing,
// peaks, mean squares and their decibel levels, gains. "frames" counts frames
// and "channels" is the channel count; the ...Chan forms read one channel's
// samples only (index, index + channels, ...). Gains are plain linear
// factors, never clipped. None of them allocates.

#include "library/sound/db.h"

// 4 × n bytes, or 0 when n <= 0.
long long GetBytesFromSamples(long long n);
long long GetBytesFromSamples(long long frames, unsigned char channels);

void ClearAudioBuffer(float* buffer, long long frames, unsigned char channels);
void ClearAudioBuffer(float* buffer, long long n);

inline long long ConstrainSamples(long long a, long long b) {
    return a < b ? a : b;
}
// At most 8192 frames: the largest block that a consumer pulls at once.
inline long long ConstrainSamplesToMaxAudBuf(long long n) {
    return n < 8192 ? n : 8192;
}

// The largest absolute sample value (0.0 for none).
float GetBufferPeak(const float* buffer, long long frames, unsigned char channels);
float GetBufferPeakChan(unsigned char channel, const float* buffer, long long frames, unsigned char channels);
// The peak on the library's scale (0.25118864 reads 0 dB); off for silence.
LdB<signed char> GetBufferPeakDB(const float* buffer, long long frames, unsigned char channels);

// The mean of the squared samples, summed in single precision; 0.0 when frames < 1.
float GetBufferMeanSquare(const float* buffer, long long frames, unsigned char channels);
float GetBufferMeanSquareChan(unsigned char channel, const float* buffer, long long frames, unsigned char channels);
// 10 log10(mean square / 0.0315478705), truncated and clamped; off for silence.
LdB<signed char> GetBufferRMSDB(const float* buffer, long long frames, unsigned char channels);
// The same, neither truncated nor clamped; -127.0 for silence.
LdB<float> GetBufferRMSDBFloat(const float* buffer, long long frames, unsigned char channels);

inline float GainMultiply(float sample, float gain) {
    return sample * gain;
}
inline float GainMultiplyQuick(float sample, float gain) {
    return sample * gain;
}
// A quick gain is a plain linear factor.
inline float GetQuickGainFromGain(float gain) {
    return gain;
}
inline float GetQuickGainFromPercent(int percent) {
    return static_cast<float>(percent) / 100.0f;
}
inline float GetGainFromFloat(double gain) {
    return static_cast<float>(gain);
}
// A fixed-point gain with 24 fraction bits, the form older stored effects use.
inline float GetGainFromLegacyInt(int value) {
    return static_cast<float>(value) / 16777216.0f;
}

// Multiplies n samples (frames × channels, as the caller passes) by gain.
void GainAudioBufferQuick(float gain, float* samples, long long n);
void GainAudioBufferQuickChan(unsigned char channel, float gain, float* buffer, long long frames,
                              unsigned char channels);

// out = in × gain, frame by frame, the gain growing by slope after each
// frame (the channels of a frame share it); returns the gain after the last
// frame. in and out may be the same buffer.
float GainAudioBufferRamp(const float* in, float* out, long long frames, unsigned char channels, float gain,
                          float slope);

// mono[i] = left[i] + right[i]: the sum, not the mean.
void LSndConvertStereoToMono(const float* stereo, long long frames, float* mono);
