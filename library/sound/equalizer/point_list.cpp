/*
 * Converts the equalizer curve between display pixels and frequency/gain units, and turns it into
 * the settings of two equalizers: a band list for the peaking-stage equalizer, or the FFT
 * equalizer's gain array. Each loop runs only up to the current point or band count, and the
 * setters keep those counts within the arrays. The pixel and unit mappings overwrite each other's
 * arrays, so map from whichever side was edited.
 */
#include "library/sound/equalizer/point_list.h"

#include <cmath>

#include "app/mainwindow/equalizer_axis/equalizer_axis.h"
#include "library/sound/equalizer/eq_simple.h"
#include "library/sound/fft/fft_eq.h"

namespace {

// Truncated toward zero; no number gives 0 and values beyond the int range
// are held at its ends, where the conversion would be undefined.
int TruncateToInt(float value) {
    // NaN fails every comparison, so it lands here and value != value sends it to 0; -3e9f gives
    // INT32_MIN.
    if (!(value > -2147483648.0f)) return value != value ? 0 : INT32_MIN;
    // 2147483648.0f is exactly 2^31, so any float at or above it, such as 3e9f, gives INT32_MAX.
    if (!(value < 2147483648.0f)) return INT32_MAX;
    return static_cast<int>(value);
}

}  // namespace

LPointList::LPointList() {
    for (LPointPixel& pixel : m_pixels) pixel = {0, 0};
    for (LEqCurvePoint& point : m_points) point = {0.0f, 0.0f};
    for (LPointListBand& band : m_bands) band = {0, 0, 0.0f};
}

void LPointList::LoadDefaultEq() {
    m_points[0] = {10.0f, 0.0f};
    m_points[1] = {20000.0f, 0.0f};
    m_pointCount = 2;
}

void LPointList::MapEqUnitsToPixels(unsigned short width, unsigned short height, unsigned short margin) {
    for (uint64_t i = 0; i < m_pointCount; ++i) {
        const LEqCurvePoint& point = m_points[i];
        m_pixels[i].x =
            static_cast<unsigned short>(margin + MapFrequencyToPointXDisplay(point.frequency, width, m_logScale));
        m_pixels[i].y = static_cast<unsigned short>(margin + MapAmplitudeDBToPointYDisplay(point.gain, height));
    }
}

void LPointList::MapPixelsToEqUnits(unsigned short width, unsigned short height, unsigned short margin) {
    for (uint64_t i = 0; i < m_pointCount; ++i) {
        const LPointPixel& pixel = m_pixels[i];
        // pixel.x - margin is computed in int, so a pixel inside the margin gives a negative
        // offset rather than a wrapped one.
        m_points[i].frequency = MapPointXToFrequencyDisplay(pixel.x - margin, width - 2 * margin, m_logScale);
        m_points[i].gain = float(MapPointYToAmplitudeDB(pixel.y - margin, height - 2 * margin).GetDB());
    }
}

void LPointList::MapPointListToSimpleEq(LSPEqSimple& eq) const {
    LList<LSPEqBandInfo> bands;
    LListAddIterator<LSPEqBandInfo> tail(bands);
    if (m_parametric) {
        for (int i = 0; i < m_bandCount; ++i) {
            const LPointListBand& band = m_bands[i];
            tail.Add(new LSPEqBandInfo(band.frequency, LdB<signed char>(band.gain), band.q));
        }
    } else {
        for (uint64_t i = 0; i < m_pointCount; ++i) {
            const LEqCurvePoint& point = m_points[i];
            // Each point becomes a band with a fixed Q of 5; a point at 1000.7 Hz and -3.9 dB
            // gives 1000 Hz and -3 dB.
            tail.Add(
                new LSPEqBandInfo(TruncateToInt(point.frequency), LdB<signed char>(TruncateToInt(point.gain)), 5.0f));
        }
    }
    eq.SetBandInfo(bands);
}

void LPointList::MapPointListToEq(LSPEq& eq, double sampleRate) const {
    // The test is negated so that NaN also takes the 44100 fallback.
    if (!(sampleRate > 0.0)) sampleRate = 44100.0;
    double* curve = eq.GetCurve();
    // Parametric mode with fewer than 3 bands falls through to the points. The bells are summed in
    // decibels on a curve cleared to 0 dB, then converted once at the end.
    if (m_parametric && m_bandCount >= 3) {
        for (int j = 0; j < LSPEq::kCurveSize; ++j) curve[j] = 0.0;
        for (int i = 0; i < m_bandCount; ++i) {
            const LPointListBand& band = m_bands[i];
            LEqCurveAddBell(curve, band.gain, band.frequency, band.q, sampleRate);
        }
        LEqCurveFromDecibels(curve);
        return;
    }
    // With fewer than two points the stored point 0 gives the whole curve.
    const size_t count = m_pointCount < 1 ? 1 : size_t(m_pointCount);
    LEqCurveFromPoints(curve, count, sampleRate, [this](size_t i) { return m_points[i]; });
}

void MapPointListToEq(const LPointList& list, LSPEq& eq, double sampleRate) {
    list.MapPointListToEq(eq, sampleRate);
}
