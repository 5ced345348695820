#pragma once
// The compressor's gain table: 256 linear gains indexed by input level. It
// is built either from threshold, ratio and limit (entry i is the gain for
// i - 128 dB, whole dB steps) or from a curve of input against output
// levels (entry j is the gain for -48 + j * 0.234375 dB, 60 dB in all).

#include <cstddef>

#include "library/sound/db.h"
#include "library/sound/equalizer/point_line.h"

class LCompressorTableGain {
public:
    static constexpr int kSize = 256;
    // The curve form: the range of input levels the table covers.
    static constexpr float kCurveLowest = -48.0f;
    static constexpr float kCurveSpan = 60.0f;
    static constexpr float kCurveStep = 0.234375f;  // kCurveSpan / kSize

    // Below the threshold every level gets ratioGain^-(limit - threshold);
    // from the threshold to the limit the gain falls by the ratio per dB and
    // reaches 1.0 at the limit; above it, it falls about 1 dB per dB.
    LCompressorTableGain(const LdB<signed char>& threshold, double ratioGain, const LdB<signed char>& limit);
    // Each entry maps its input level to the curve's output level. Levels
    // before the curve's first point or after its last follow the nearest
    // segment; a curve of fewer than two points leaves every gain at 1.0.
    explicit LCompressorTableGain(const L2DPointLine<float>& curve);

    // The level form's lookup.
    float GetGain(const LdB<signed char>& level) const { return m_gains[level.GetDB() + 128]; }
    // The curve form's lookups, interpolating between entries.
    float GetGain2(const LdB<float>& level) const;
    float GetGain2(float sample) const;
    // GetGain2 of each of n levels (dB), a run at a time in vectors; the
    // same values as one by one.
    void GetGain2(const float* levels, float* gains, size_t n) const;

    float GetEntry(int index) const { return index >= 0 && index < kSize ? m_gains[index] : 0.0f; }

private:
    float m_gains[kSize];
};
