/*
 * Builds the compressor's 256-entry table of linear gains and looks gains up in it. The table
 * comes either from threshold, ratio and limit, or from a curve of output against input level.
 * GetGain2 turns a dB level into a fractional table position and interpolates between two
 * neighbouring entries. A batch form runs the same arithmetic over many levels.
 */
#include "library/sound/dynamics/compressor_table_gain.h"

#include <cmath>

#include "library/sound/simd_level.h"

namespace {

// Gains beyond the top of the library's levels (+127 dB) would only make the
// output overflow.
constexpr float kMaxCurveGain = 2238721.1f;

// The table index of a curve level, truncated toward zero; levels far
// outside the table (or no number at all) are pulled in first so that the
// conversion stays defined.
int CurveIndex(float level) {
    // Example: 0 dB gives (0 + 48) / 0.234375 = 204.8, so index 204; -48 dB gives 0.
    const float index = (level - LCompressorTableGain::kCurveLowest) / LCompressorTableGain::kCurveStep;
    // The negated test also catches NaN, which fails every comparison.
    if (!(index > -100000.0f)) return -100000;
    return index < 100000.0f ? static_cast<int>(index) : 100000;
}

float CurveGain(float x, float y) {
    // The ratio of output to input amplitude, both given in dB. Example: x = -20, y = -30 gives
    // 10^-1.5 / 10^-1 ≈ 0.316, a 10 dB cut. NaN falls to 0 below.
    const float gain = static_cast<float>(std::pow(10.0, y / 20.0)) / static_cast<float>(std::pow(10.0, x / 20.0)) * 1.0f;
    if (!(gain >= 0.0f)) return 0.0f;
    return gain < kMaxCurveGain ? gain : kMaxCurveGain;
}

}  // namespace

LCompressorTableGain::LCompressorTableGain(const LdB<signed char>& threshold, double ratioGain,
                                           const LdB<signed char>& limit) {
    const int t = threshold.GetDB();
    const int l = limit.GetDB();
    const int difference = LdB<signed char>(l - t).GetDB();
    // Starts low enough that the climb of l - t steps reaches 1.0 at the limit when difference
    // equals l - t. Example: t = -20, l = 0, ratio 1.1 gives 1.1^-20 ≈ 0.149. Entries 0..107 hold
    // that value, 108..127 climb, and entry 128 (0 dB) holds 1.0.
    double gain = 1.0 / std::pow(ratioGain, difference);
    int i = 0;
    for (; i < t + 128; ++i) m_gains[i] = static_cast<float>(gain);
    for (; i < l + 128; ++i) {
        m_gains[i] = static_cast<float>(gain);
        gain *= ratioGain;
    }
    for (; i < kSize; ++i) {
        m_gains[i] = static_cast<float>(gain);
        // 0.8913 is about -1 dB per entry.
        gain *= 0.8913;
    }
}

LCompressorTableGain::LCompressorTableGain(const L2DPointLine<float>& curve) {
    for (float& gain : m_gains) gain = 1.0f;
    const unsigned long count = curve.GetPointCount();
    if (count < 2) return;
    bool first = true;
    for (unsigned long p = 0; p + 1 < count; ++p) {
        const float x0 = curve.GetPoint(p).x, y0 = curve.GetPoint(p).y;
        const float x1 = curve.GetPoint(p + 1).x, y1 = curve.GetPoint(p + 1).y;
        const int j0 = CurveIndex(x0);
        const int j1 = CurveIndex(x1);
        // Segments are skipped when their ends fall in the same table step, which would otherwise
        // divide by zero steps below. A segment with an infinite or NaN output is skipped too.
        if (j0 == j1 || !std::isfinite(y0) || !std::isfinite(y1)) continue;
        const float steps = static_cast<float>(j1 - j0);
        // dx and dy are per table step along the segment. Example: the default line (-48, -48) to
        // (12, 12) gives j0 = 0, j1 = 256, dx = dy = 0.234375, and every gain comes out as 1.0.
        const float dx = (x1 - x0) / steps;
        const float dy = (y1 - y0) / steps;
        // The first segment also covers the levels below its start.
        if (first) {
            for (int j = 0; j < j0 && j < kSize; ++j) {
                const float back = static_cast<float>(j0 - j);
                m_gains[j] = CurveGain(x0 - back * dx, y0 - back * dy);
            }
            first = false;
        }
        float x = x0, y = y0;
        for (int j = j0; j < j1 && j < kSize; ++j) {
            // A curve starting below -48 dB begins at negative indices; those steps only advance x
            // and y.
            if (j >= 0) m_gains[j] = CurveGain(x, y);
            x += dx;
            y += dy;
        }
        // Whatever the later segments do not reach follows this one.
        for (int j = j1 < 0 ? 0 : j1; j < kSize; ++j) {
            // Each segment extends itself to the end of the table, and the next segment overwrites
            // from its own start. So only the last usable segment's extension survives.
            const float ahead = static_cast<float>(j - j0);
            m_gains[j] = CurveGain(x0 + ahead * dx, y0 + ahead * dy);
        }
    }
}

float LCompressorTableGain::GetGain2(const LdB<float>& level) const {
    // Example: -18 dB gives a = 30 / 60 * 256 = 128, k = 128, fraction 0, so entry 127 is
    // returned. NaN and levels below the table land on a = 1, which returns entry 0.
    float a = (level.GetDB() + 48.0f) / 60.0f * 256.0f;
    if (!(a > 1.0f)) a = 1.0f;
    if (a > 255.0f) a = 255.0f;
    const int k = static_cast<int>(a);
    return m_gains[k - 1] + (a - static_cast<float>(k)) * (m_gains[k] - m_gains[k - 1]);
}

namespace {

__attribute__((always_inline)) inline void Gain2Body(const float* __restrict table, const float* __restrict levels,
                                                     float* __restrict gains, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        // Must match GetGain2 step for step, since the batch has to give the same values as single
        // lookups.
        float a = (levels[i] + 48.0f) / 60.0f * 256.0f;
        if (!(a > 1.0f)) a = 1.0f;
        if (a > 255.0f) a = 255.0f;
        const int k = static_cast<int>(a);
        gains[i] = table[k - 1] + (a - static_cast<float>(k)) * (table[k] - table[k - 1]);
    }
}

L_SIMD_DISPATCH_EXACT(Gain2, (const float* table, const float* levels, float* gains, size_t n),
                      (table, levels, gains, n))

}  // namespace

void LCompressorTableGain::GetGain2(const float* levels, float* gains, size_t n) const {
    Gain2(m_gains, levels, gains, n);
}

float LCompressorTableGain::GetGain2(float sample) const {
    // The sample's magnitude in dB against full scale 1.0: 0.1 gives -20 dB.
    return GetGain2(LdB<float>(static_cast<float>(20.0 * std::log10(std::fabs(static_cast<double>(sample)) / 1.0))));
}
