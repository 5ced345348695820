/*
 * Maps frequencies to curve bins and decibels to the curve's linear scale, and builds or converts
 * curves in place. Start and end bins both work out to frequency / rate * 4098, the same spacing
 * the bell uses, with bin j at j * rate / 4098 Hz.
 */
#include "library/sound/equalizer/eq_curve.h"

#include <cmath>

namespace {

// Truncated toward zero, with no number or anything below 0 as 0 and
// anything huge held at 2^40, so the integer conversion stays defined.
long long ToBin(double value) {
    if (!(value > 0.0)) return 0;
    if (value > 1099511627776.0) return 1099511627776LL;
    return static_cast<long long>(value);
}

}  // namespace

long long LEqCurveStartBin(float frequency, double rate) {
    if (frequency < 10.0f) return 0;
    const float doubled = (frequency - 10.0f) * 2.0f;
    // For 1010 Hz at 44100, (1000 * 2) / 44100 * 2049 is about 92.9, giving bin 92.
    return ToBin(double(doubled) / rate * 2049.0);
}

long long LEqCurveEndBin(float frequency, double rate) {
    const float doubled = frequency * 2.0f;
    return ToBin(double(doubled) / rate * 2049.0);
}

float LEqCurveLinearGain(float gain) {
    const double linear = 100.0 * std::pow(10.0, double(gain) / 20.0);
    return static_cast<float>(linear > LSRCEq::kMaxCurveEntry ? LSRCEq::kMaxCurveEntry : linear);
}

void LEqCurveAddBell(double* curveDB, double gain, int frequency, float q, double rate) {
    const float width = float(frequency) / q;
    // -1 / (4 ln 0.5) equals 1 / (4 ln 2); with F = 1000 and Q = 5, W is 200, and 100 Hz from F
    // the bell adds exactly half its gain.
    const double d = -(double(width) * double(width)) / (4.0 * std::log(0.5));
    if (!(d > 0.0)) return;
    for (int j = 0; j < LSPEq::kCurveSize; ++j) {
        const double f = double(j) / 4098.0 * rate;
        const double distance = f - double(frequency);
        curveDB[j] += gain * std::exp(-(distance * distance) / d);
    }
}

void LEqCurveFromDecibels(double* curve) {
    for (int j = 0; j < LSPEq::kCurveSize; ++j) curve[j] = 100.0 * std::pow(10.0, curve[j] / 20.0);
}
