#pragma once
// Gain curves for the FFT equalizer (LSPEq): 2049 entries from 0 Hz to half
// the sample rate, each 100 times the amplitude gain of its bin. Two ways to
// build one: points joined by straight lines in linear gain over linear bins
// (the point-list curve and the visual equalizer), and bells in decibels
// summed over linear frequency (parametric bands).

#include <cstddef>

#include "library/sound/fft/fft_eq.h"

struct LEqCurvePoint {
    float frequency;  // Hz
    float gain;       // dB
};

// The bin a point's line starts at: its frequency less 10 Hz, so 0 below
// 10 Hz. Bins are kept within 0..2^40, far beyond the curve.
long long LEqCurveStartBin(float frequency, double rate);
// The bin a line ends at (exclusive): the point's own frequency.
long long LEqCurveEndBin(float frequency, double rate);
// 100 * 10^(dB / 20), computed in double and kept in single precision; held
// at +127 dB, the most the filter takes, so lines between points stay finite.
float LEqCurveLinearGain(float gain);

// The points, meant in ascending frequency, joined by straight lines: the
// entries below the first point's start bin take its gain, those from the
// last line's end to the top the last point's. count must be at least 1; a
// rate of 0 or less counts as 44100.
template <class PointAt>
void LEqCurveFromPoints(double* curve, size_t count, double rate, PointAt pointAt) {
    if (!(rate > 0.0)) rate = 44100.0;
    const long long size = LSPEq::kCurveSize;
    const LEqCurvePoint first = pointAt(0);
    long long current = 0;
    const double firstGain = LEqCurveLinearGain(first.gain);
    const long long firstStart = LEqCurveStartBin(first.frequency, rate);
    for (; current < firstStart && current < size; ++current) curve[current] = firstGain;
    current = firstStart;
    for (size_t i = 0; i + 1 < count; ++i) {
        const LEqCurvePoint a = pointAt(i);
        const LEqCurvePoint b = pointAt(i + 1);
        const long long s = LEqCurveStartBin(a.frequency, rate);
        const long long e = LEqCurveEndBin(b.frequency, rate);
        const double gainA = LEqCurveLinearGain(a.gain);
        const double gainB = LEqCurveLinearGain(b.gain);
        const double slope = e > s ? (gainB - gainA) / double(e - s) : 0.0;
        current = s;
        for (long long k = s; k < e && k < size; ++k) {
            curve[k] = gainA + double(k - s) * slope;
            current = k + 1;
        }
    }
    const double lastGain = LEqCurveLinearGain(pointAt(count - 1).gain);
    for (long long k = current; k < size; ++k) curve[k] = lastGain;
}

// Adds to a curve held in dB a bell of `gain` dB centred on `frequency`,
// exp(-(f - F)^2 / D) with D = W^2 / (4 ln 2), W = F / Q: the width where it
// reaches half its gain in dB is F / Q. Bin j lies at j / 4098 of the rate.
// A bell of no width (F or Q giving no positive D) adds nothing.
void LEqCurveAddBell(double* curveDB, double gain, int frequency, float q, double rate);
// Turns every entry from dB into 100 * 10^(dB / 20).
void LEqCurveFromDecibels(double* curve);
