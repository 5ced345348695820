#pragma once
// LPointList: the curve of the application's built-in equalizer, a plain
// value copied freely. In curve mode up to 64 points (frequency, gain in dB)
// with their pixel positions on the editor's display define it; in
// parametric mode up to 20 bands of frequency, gain and Q do. The engine
// plays it through peaking stages (MapPointListToSimpleEq); the point-list
// equalizer effect and the graphic compressor turn it into the FFT
// equalizer's gain curve (MapPointListToEq).
//
// The counts stay within the storage: a count set or read beyond 64 points
// or 20 bands is held at that many, so no operation reads past its arrays.

#include <cstdint>

#include "library/sound/equalizer/eq_curve.h"

class LSPEqSimple;
class LSPEq;

// A point's place on the editor's display, margin included.
struct LPointPixel {
    unsigned short x;
    unsigned short y;
};

struct LPointListBand {
    int32_t frequency;  // Hz
    int32_t gain;       // dB
    float q;
};

class LPointList {
public:
    static constexpr unsigned long kMaxPoints = 64;
    static constexpr int kMaxBands = 20;
    static constexpr unsigned short kReservedDefault = 255;

    // No points or bands, the logarithmic scale, curve mode. The point,
    // pixel and band storage starts at zero.
    LPointList();
    LPointList(const LPointList&) = default;
    LPointList& operator=(const LPointList&) = default;

    unsigned long GetNumberOfPoints() const { return static_cast<unsigned long>(m_pointCount); }
    // Held at 64.
    void SetNumberOfPoints(unsigned long count) { m_pointCount = count < kMaxPoints ? count : kMaxPoints; }
    int GetNumberOfBands() const { return m_bandCount; }
    // Held within 0..20.
    void SetNumberOfBands(int count) { m_bandCount = count < 0 ? 0 : count > kMaxBands ? kMaxBands : count; }

    // Index i of the storage (0 to 63 for points and pixels, 0 to 19 for
    // bands), whatever the counts; an index beyond it gives the last entry.
    LEqCurvePoint& GetPoint(unsigned long i) { return m_points[i < kMaxPoints ? i : kMaxPoints - 1]; }
    const LEqCurvePoint& GetPoint(unsigned long i) const { return m_points[i < kMaxPoints ? i : kMaxPoints - 1]; }
    LPointPixel& GetPixel(unsigned long i) { return m_pixels[i < kMaxPoints ? i : kMaxPoints - 1]; }
    const LPointPixel& GetPixel(unsigned long i) const { return m_pixels[i < kMaxPoints ? i : kMaxPoints - 1]; }
    LPointListBand& GetBand(int i) { return m_bands[i < 0 ? 0 : i < kMaxBands ? i : kMaxBands - 1]; }
    const LPointListBand& GetBand(int i) const { return m_bands[i < 0 ? 0 : i < kMaxBands ? i : kMaxBands - 1]; }

    bool IsLogScale() const { return m_logScale; }
    void SetLogScale(bool logScale) { m_logScale = logScale; }
    bool IsParametricMode() const { return m_parametric; }
    void SetParametricMode(bool parametric) { m_parametric = parametric; }
    // Kept and stored with the list; nothing reads them otherwise.
    unsigned short GetReserved(int i) const { return m_reserved[i == 0 ? 0 : 1]; }
    void SetReserved(int i, unsigned short value) { m_reserved[i == 0 ? 0 : 1] = value; }

    // Two points, (10 Hz, 0 dB) and (20000 Hz, 0 dB); flags, bands and
    // pixels stay.
    void LoadDefaultEq();

    // Each point's pixel: margin + its place on a plotting area of width x
    // height (the view less twice the margin).
    void MapEqUnitsToPixels(unsigned short width, unsigned short height, unsigned short margin);
    // The inverse, given the view's outer size; gains become whole decibels.
    void MapPixelsToEqUnits(unsigned short width, unsigned short height, unsigned short margin);

    // The equalizer's bands become one per band (parametric mode) with its
    // Q, or one per point (frequency and gain truncated to whole numbers, Q 5).
    void MapPointListToSimpleEq(LSPEqSimple& eq) const;
    // Fills the FFT equalizer's 2049 gains for a sample rate (0 or less
    // counts as 44100): the bands as bells in parametric mode with at least
    // 3 bands, otherwise the points joined by straight lines.
    void MapPointListToEq(LSPEq& eq, double sampleRate) const;

private:
    uint64_t m_pointCount = 0;
    LPointPixel m_pixels[kMaxPoints];
    LEqCurvePoint m_points[kMaxPoints];
    bool m_logScale = true;
    bool m_parametric = false;
    int32_t m_bandCount = 0;
    LPointListBand m_bands[kMaxBands];
    unsigned short m_reserved[2] = {kReservedDefault, kReservedDefault};
};

void MapPointListToEq(const LPointList& list, LSPEq& eq, double sampleRate);
