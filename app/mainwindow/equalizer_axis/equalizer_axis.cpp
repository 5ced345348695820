#include "app/mainwindow/equalizer_axis/equalizer_axis.h"

#include <cmath>
#include <cstdint>

#include "library/foundation/number_helpers.h"

namespace {

// Truncated toward zero and kept to 16 bits, as the display stores it; a
// value out of any range (or no number) cannot reach the integer
// conversion, whose result would be undefined.
unsigned short ToPixel(double x) {
    if (!(x > -2147483648.0)) x = x != x ? 0.0 : -2147483648.0;
    if (x > 2147483647.0) x = 2147483647.0;
    return static_cast<unsigned short>(static_cast<int32_t>(x));
}

}  // namespace

unsigned short MapFrequencyToPointXDisplay(float frequency, int width, bool logScale) {
    const float q = float(width) / 4.0f;
    double f = frequency;
    if (f != f) f = 10.0;
    if (f <= 100.0) {
        if (f < 10.0) f = 10.0;
        const double r = logScale ? 1.0 - std::log10(100.0 / f) : (f - 10.0) / 90.0;
        return ToPixel(r * width / 4.0);
    }
    if (f <= 1000.0) {
        const double r = logScale ? 1.0 - std::log10(1000.0 / f) : (f - 100.0) / 900.0;
        return ToPixel(r * q + q);
    }
    if (f <= 10000.0) {
        const double r = logScale ? 1.0 - std::log10(10000.0 / f) : (f - 1000.0) / 9000.0;
        return ToPixel(r * q + float(width) / 2.0f);
    }
    if (f > 20000.0) f = 20000.0;
    double r = logScale ? 1.0 - std::log10(10000.0 / (f - 10000.0)) : (f - 10000.0) / 10000.0;
    if (r < 0.0) r = 0.0;
    return ToPixel(r * q + 3.0f * float(width) / 4.0f);
}

float MapPointXToFrequencyDisplay(int x, int width, bool logScale) {
    // No area to map counts as its left edge.
    float c = width > 0 ? float(x) / float(width) : 0.0f;
    if (c < 0.0001f) c = 0.0001f;
    if (c > 1.0f) c = 1.0f;
    auto decade = [](double top, float e) { return float(top / std::pow(10.0, 1.0 - double(e))); };
    if (c <= 0.25f) {
        const float e = c / 0.25f;
        return logScale ? decade(100.0, e) : 90.0f * e + 10.0f;
    }
    if (c <= 0.5f) {
        const float e = (c - 0.25f) / 0.25f;
        return logScale ? decade(1000.0, e) : 900.0f * e + 100.0f;
    }
    if (c <= 0.75f) {
        const float e = (c - 0.5f) / 0.25f;
        return logScale ? decade(10000.0, e) : 9000.0f * e + 1000.0f;
    }
    const float e = (c - 0.75f) / 0.25f;
    return logScale ? 10000.0f + decade(10000.0, e) : 10000.0f * e + 10000.0f;
}

unsigned short MapAmplitudeDBToPointYDisplay(float gain, int height) {
    const float h = float(height);
    return ToPixel(h - (gain + 60.0f) / 80.0f * h);
}

LdB<signed char> MapPointYToAmplitudeDB(int y, int height) {
    // An area of no height counts as one pixel high.
    const long long h = height < 1 ? 1 : height;
    const long long dB = RoundedDivision((h - y) * 80, h) - 60;
    return LdB<signed char>(static_cast<signed char>(dB));
}
