// The equalizer display's axes and the default band frequencies.
#include "app/mainwindow/equalizer_axis/equalizer_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/mainwindow/equalizer_axis/equalizer_band_frequencies.h"

namespace {

// Each decade from 10 Hz, and then 10 to 20 kHz, takes a quarter of the width on both scales. On
// the linear scale a quarter is linear within its span. For example, 55 Hz is halfway from 10 to
// 100 and gives 50, and 15000 Hz is halfway from 10k to 20k and gives 350. On the log scale, 32
// Hz, near the geometric middle of 10 and 100, gives 50.
TEST(EqualizerAxis, FrequencyToX) {
    struct Case {
        float frequency;
        int width;
        bool logScale;
        unsigned short x;
    };
    const Case cases[] = {
        // The quarter marks on both scales.
        {10, 400, true, 0},
        {100, 400, true, 100},
        {1000, 400, true, 200},
        {10000, 400, true, 300},
        {20000, 400, true, 400},
        {10, 400, false, 0},
        {100, 400, false, 100},
        {1000, 400, false, 200},
        {10000, 400, false, 300},
        {20000, 400, false, 400},
        // From 10 to 11 kHz everything lands at the last quarter's start on
        // the logarithmic scale.
        {10500, 400, true, 300},
        {11000, 400, true, 300},
        {15000, 400, true, 369},
        {10500, 400, false, 305},
        {15000, 400, false, 350},
        // Outside 10 Hz to 20 kHz.
        {5, 400, true, 0},
        {30000, 400, true, 400},
        {-1, 400, false, 0},
        {1e30f, 400, false, 400},
        {32, 400, true, 50},
        {55, 400, false, 50},
        {550, 400, false, 150},
        {5500, 400, false, 250},
        // No area.
        {1000, 0, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MapFrequencyToPointXDisplay(c.frequency, c.width, c.logScale), c.x)
            << c.frequency << " Hz, " << c.width << (c.logScale ? " log" : " linear");
    }
    // NaN maps to the left edge.
    EXPECT_EQ(MapFrequencyToPointXDisplay(std::nanf(""), 400, true), 0);
}

// The inverse mapping: 301 on the linear scale is 1/100 of the last quarter, 10000 + 100 = 10100
// Hz. x = 0 gives slightly more than 10 Hz. x past either end, and a zero width, give the same
// results as the edges.
TEST(EqualizerAxis, XToFrequency) {
    struct Case {
        int x;
        int width;
        bool logScale;
        float frequency;
        float tolerance;
    };
    const Case cases[] = {
        {300, 400, true, 10000.0f, 0.01f},  // still the third quarter
        {301, 400, true, 11023.0f, 1.0f},   {301, 400, false, 10100.0f, 0.01f},
        {399, 400, false, 19900.0f, 0.01f}, {0, 400, true, 10.0092f, 0.001f},
        {0, 400, false, 10.036f, 0.001f},   {400, 400, true, 20000.0f, 0.01f},
        {400, 400, false, 20000.0f, 0.01f}, {100, 400, true, 100.0f, 0.001f},
        {200, 400, false, 1000.0f, 0.01f},  {-50, 400, true, 10.0092f, 0.001f},
        {900, 400, true, 20000.0f, 0.01f},  {10, 0, true, 10.0092f, 0.001f},  // no area
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(MapPointXToFrequencyDisplay(c.x, c.width, c.logScale), c.frequency, c.tolerance)
            << c.x << " of " << c.width << (c.logScale ? " log" : " linear");
    }
}

TEST(EqualizerAxis, GainsAndPixels) {
    struct ToY {
        float gain;
        int height;
        unsigned short y;
    };
    // 80 dB, from +20 down to -60, spans 160 pixels, 2 per dB, with 0 dB at 40. Gains beyond the
    // ends are not clamped: -127 gives 40 + 254 = 294, and 21 gives -2, which as an unsigned short
    // is 65534.
    for (const ToY& c : {ToY{0, 160, 40}, ToY{20, 160, 0}, ToY{-60, 160, 160}, ToY{-20, 160, 80}, ToY{-127, 160, 294},
                         ToY{21, 160, 65534}}) {
        EXPECT_EQ(MapAmplitudeDBToPointYDisplay(c.gain, c.height), c.y) << c.gain;
    }
    struct ToDB {
        int y;
        int height;
        int dB;
    };
    // Pixel 41 still rounds to 0 dB, while 42 gives -1. At a height of 0 or less, y 0 gives 20 and
    // any other y gives -60.
    for (const ToDB& c : {ToDB{40, 160, 0}, ToDB{41, 160, 0}, ToDB{0, 160, 20}, ToDB{160, 160, -60}, ToDB{42, 160, -1},
                          ToDB{0, 0, 20}, ToDB{1, 0, -60}, ToDB{1, -30, -60}}) {
        EXPECT_EQ(MapPointYToAmplitudeDB(c.y, c.height).GetDB(), c.dB) << c.y << " of " << c.height;
    }
    // Every whole decibel of the display comes back from its pixel.
    for (int dB = -60; dB <= 20; ++dB) {
        const unsigned short y = MapAmplitudeDBToPointYDisplay(float(dB), 237);
        EXPECT_EQ(MapPointYToAmplitudeDB(y, 237).GetDB(), dB);
    }
}

TEST(EqualizerBandFrequencies, Defaults) {
    struct Case {
        unsigned long n;
        std::vector<int> frequencies;
    };
    // The ten-band defaults double from 30 Hz. The twenty-band defaults step by about sqrt(2),
    // half an octave.
    const Case cases[] = {
        {20,
         {24, 34, 48, 68, 96, 136, 193, 273, 386, 546, 772, 1092, 1545, 2185, 3090, 4370, 6180, 8740, 12360, 17480}},
        {10, {30, 60, 120, 240, 480, 960, 1920, 3840, 7680, 15360}},
        {3, {110, 1116, 11255}},
        {1, {10250}},
    };
    for (const Case& c : cases) {
        LArray<int> frequencies;
        LEqDisplayFreqsInitDefaults(frequencies, c.n);
        ASSERT_TRUE(frequencies.IsValid());
        std::vector<int> got(frequencies.get(), frequencies.get() + c.n);
        EXPECT_EQ(got, c.frequencies) << c.n;
    }
    LArray<int> none;
    // Zero bands still leave a valid array.
    LEqDisplayFreqsInitDefaults(none, 0);
    EXPECT_TRUE(none.IsValid());
}

}  // namespace
