/*
 * Tests LSRCVarPitchShift, which resamples by a pitch ratio that may vary with position. The ratio
 * comes either from a callback with user data or from a list of LPSPoint points interpolated
 * linearly between them. A ramp input shows which input position each output frame took, and away
 * from frame 0 the interpolation is exact on it. The tests cover constant ratios, reads past the
 * end, seeking, the point curve with its edges and quantum steps, the single-point case and bad
 * ratios.
 */
#include "library/sound/pitch/var_pitch_shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../test_sources.h"

namespace {

using sound_test::VectorSource;

// Input frame i holds the value i: the output shows which input position it took.
LSoundSource Ramp(long long frames, unsigned char channels = 1) {
    std::vector<float> samples;
    for (long long i = 0; i < frames; ++i) {
        for (unsigned char c = 0; c < channels; ++c) samples.push_back(float(i) + 0.25f * float(c));
    }
    return LSoundSource(new VectorSource(samples, channels));
}

// Ignores both position arguments and returns the double behind data, so each test passes its
// fixed ratio by address.
double Constant(long long, double, void* data) {
    return *static_cast<double*>(data);
}

TEST(LSRCVarPitchShift, ConstantRatiosMapOutputFramesOntoInputPositions) {
    struct Case {
        double ratio;
        long long end;
        double firstInput;  // input position of output frame 0
    } cases[] = {{1.0, 1000, 1.0}, {2.0, 500, 2.0}, {0.5, 2000, 0.5}};
    // Output frame j reads input position ratio × (j + 1), and the end is 1000 / ratio. At ratio
    // 2, frame 0 reads 2 and frame 3 reads 8. Channel 1 reads 0.25 above channel 0.
    for (const Case& c : cases) {
        double ratio = c.ratio;
        LList<LPSPoint> points;
        LSoundSource input = Ramp(1000, 2);
        LSoundSource shifted = LSPVarPitchShift(Constant, &ratio, points).OpenSource(input);
        ASSERT_EQ(shifted.GetEndSample(), c.end) << c.ratio;
        const long long frames = 300;
        std::vector<float> out = sound_test::ReadAll(shifted, frames);
        for (long long j = 0; j < frames; ++j) {
            const double position = c.firstInput + double(j) * c.ratio;
            // Below input frame 1 the zero frame before the input bends the curve.
            if (position < 1.0) continue;
            // The cubic interpolator is exact on a straight line, away from frame 0.
            ASSERT_NEAR(out[size_t(j * 2)], position, 1e-3) << c.ratio << " frame " << j;
            ASSERT_NEAR(out[size_t(j * 2 + 1)], position + 0.25, 1e-3) << c.ratio << " frame " << j;
        }
        // The position counts the output frames read: 300.
        EXPECT_EQ(shifted.GetPositionSample(), frames);
    }
}

TEST(LSRCVarPitchShift, ReadsPastTheEndGiveZerosAndLongReadsAreWhole) {
    double ratio = 2.0;
    LList<LPSPoint> points;
    LSoundSource input = Ramp(20000);
    LSoundSource shifted = LSPVarPitchShift(Constant, &ratio, points).OpenSource(input);
    // 20000 input frames at ratio 2 give 10000 output frames.
    ASSERT_EQ(shifted.GetEndSample(), 10000);
    std::vector<float> out = sound_test::ReadAll(shifted, 12000);
    EXPECT_NEAR(out[9000], 2.0 * 9000 + 2.0, 1e-2);  // beyond one block of 8192
    // Past frame 10000 the read still fills all 12000 frames, with zeros.
    for (size_t j = 10000; j < 12000; ++j) ASSERT_EQ(out[j], 0.0f);
    EXPECT_EQ(shifted.GetPositionSample(), 12000);
}

TEST(LSRCVarPitchShift, SeekSumsTheRatiosFromTheStart) {
    double ratio = 1.5;
    LList<LPSPoint> points;
    LSoundSource input = Ramp(5000);
    LSoundSource shifted = LSPVarPitchShift(Constant, &ratio, points).OpenSource(input);
    // Seeking to 100 at ratio 1.5 sums 100 ratios to reach input 150. The first read then takes
    // one more step, giving 1.5 × 101 = 151.5.
    shifted.Seek(100);
    std::vector<float> out = sound_test::ReadAll(shifted, 4);
    EXPECT_NEAR(out[0], 1.5 * 101, 1e-3);
    EXPECT_NEAR(out[3], 1.5 * 104, 1e-3);
}

TEST(LSRCVarPitchShift, PointCurveIsLinearBetweenPoints) {
    LList<LPSPoint> points;
    points.AddBottom(new LPSPoint(0, 1.0));
    points.AddBottom(new LPSPoint(44100, 2.0));
    LSoundSource input = Ramp(1000);
    LSRCVarPitchShift source(input, points, 0);
    // Between (0, 1.0) and (44100, 2.0), position 22050 is halfway and gives 1.5; 11025 is a
    // quarter of the way and gives 1.25.
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 22050.0, &source), 1.5);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 0.0, &source), 1.0);
    // Past the last point its ratio holds; before any point (negative), 1.
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 50000.0, &source), 2.0);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, -5.0, &source), 1.0);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 11025.0, &source), 1.25);
}

TEST(LSRCVarPitchShift, ZeroRatioCountsAsOneAndQuantumSteps) {
    LList<LPSPoint> points;
    points.AddBottom(new LPSPoint(0, 0.0));
    points.AddBottom(new LPSPoint(1000, 2.0));
    LSoundSource input = Ramp(10);
    LSRCVarPitchShift plain(input, points, 0);
    // A point with ratio 0 counts as 1, so halfway to (1000, 2.0) gives 1.5. With a quantum of
    // 100, the position first drops to a multiple of 100. Both 199 and 100 read at 100, giving 1 +
    // 100 / 1000 = 1.1, and 250 reads at 200, giving 1.2.
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 500.0, &plain), 1.5);
    LSRCVarPitchShift stepped(input, points, 100);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 199.0, &stepped), 1.1);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 100.0, &stepped), 1.1);
    EXPECT_DOUBLE_EQ(LSRCVarPitchShift::GetPitchChangeRatio(0, 250.0, &stepped), 1.2);
}

TEST(LSRCVarPitchShift, FewerThanTwoPointsGiveAnEmptySilentSource) {
    LList<LPSPoint> points;
    points.AddBottom(new LPSPoint(0, 2.0));
    LSoundSource input = Ramp(1000);
    // With a single point and no callback, the source has length 0 and reads give zeros.
    LSoundSource shifted = LSPVarPitchShift(nullptr, nullptr, points).OpenSource(input);
    EXPECT_EQ(shifted.GetEndSample(), 0);
    std::vector<float> out = sound_test::ReadAll(shifted, 10);
    for (float v : out) EXPECT_EQ(v, 0.0f);
}

TEST(LSRCVarPitchShift, FarrowFilterIsExactAtFractionZero) {
    double ratio = 1.0;
    LList<LPSPoint> points;
    LSoundSource input(new VectorSource({3.0f, -7.0f, 11.0f, 2.0f, 5.0f}, 1));
    LSoundSource shifted = LSPVarPitchShift(Constant, &ratio, points).OpenSource(input);
    // At ratio 1 each output frame lands on an input frame with fraction zero, so it copies input
    // frame j + 1 exactly: -7, 11, 2.
    std::vector<float> out = sound_test::ReadAll(shifted, 4);
    EXPECT_EQ(out[0], -7.0f);
    EXPECT_EQ(out[1], 11.0f);
    EXPECT_EQ(out[2], 2.0f);
}

TEST(LSRCVarPitchShift, BadRatiosStayBoundedAndFinite) {
    for (double bad : {0.0, -3.0, 1e-12, 1e12, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        double ratio = bad;
        LList<LPSPoint> points;
        LSoundSource input = Ramp(1000);
        LSoundSource shifted = LSPVarPitchShift(Constant, &ratio, points).OpenSource(input);
        // For 0, -3, 1e-12, 1e12, NaN and infinity alike, the length stays between 1000 / 16 and
        // 1000 × 16 + 1 frames, and every sample is finite.
        const long long end = shifted.GetEndSample();
        EXPECT_GE(end, 1000 / 16) << bad;
        EXPECT_LE(end, 1000 * 16 + 1) << bad;
        std::vector<float> out = sound_test::ReadAll(shifted, 9000);
        for (float v : out) ASSERT_TRUE(std::isfinite(v)) << bad;
    }
}

}  // namespace
