/*
 * Checks the Doppler source LSRCDoppler and its parameter block LSPDoppler: the pitch ratio and
 * the distance gain at chosen frames along a straight path past a listener, output read through
 * OpenSource, settings beyond the speed of sound, and parameters, presets and the stored form. The
 * expected ratios fit 1 plus the radial velocity over 343.3125 m/s. The expected gains are 10 m
 * over the radial distance.
 */
#include "library/sound/pitch/doppler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/sound_process_parameter.h"
#include "tones.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// A constant 1.0 input, so each output sample read back equals the gain applied at that frame.
LSoundSource Ones(long long frames, unsigned char channels = 1) {
    return LSoundSource(new VectorSource(std::vector<float>(size_t(frames * channels), 1.0f), channels));
}

TEST(LSRCDoppler, RatiosAndEnvelopeAlongThePath) {
    LSoundSource input = Ones(441000);
    // 5.0 * 100.0 / 18.0 turns 100 km/h into about 27.78 m/s; the pass frame then lands at one
    // second, 44100.
    LSRCDoppler doppler(input, 5.0 * 100.0 / 18.0, 10, 10, true);
    EXPECT_EQ(doppler.GetPassFrame(), 44100);
    struct Case {
        long long frame;
        double ratio, factor;
    } cases[] = {{0, 1.076128, 0.338719}, {44100, 1.0, 1.0}, {88200, 0.923872, 0.338719}, {441000, 0.919154, 0.039968}};
    for (const Case& c : cases) {
        // At frame 0 the source is about 27.78 m along the path with 10 m across, a radial
        // distance near 29.52 m; the radial speed 27.78 * 27.78 / 29.52 ≈ 26.14 gives 1 + 26.14 /
        // 343.3125 ≈ 1.0761, and the gain is 10 / 29.52 ≈ 0.3387.
        EXPECT_NEAR(LSRCDoppler::GetRatiosCallback(c.frame, 0.0, &doppler), c.ratio, 1e-6) << c.frame;
        // At frame 441000, nine seconds past the pass, the source is 250 m along, so the gain is
        // 10 / 250.2 ≈ 0.03997 and the ratio is 1 - 27.78 * 250 / 250.2 / 343.3125 ≈ 0.9192.
        EXPECT_NEAR(10.0 / doppler.CalcRadialDistance(doppler.CalcDistanceMeters(c.frame)), c.factor, 1e-6) << c.frame;
    }
    EXPECT_NEAR(doppler.CalcRadialVelocity(0), 26.14, 0.01);
}

TEST(LSRCDoppler, FastSourcesTendToTheirLimits) {
    LSoundSource input = Ones(44100 * 100);
    LSRCDoppler doppler(input, 5.0 * 1000.0 / 18.0, 50, 10, false);
    // At 1000 km/h, about 277.78 m/s, the ends of a 100 s path approach the full speed, so the
    // ratios come near 1 ± 277.78 / 343.3125, that is 1.809 and 0.191.
    EXPECT_NEAR(LSRCDoppler::GetRatiosCallback(0, 0.0, &doppler), 1.809, 0.001);
    EXPECT_NEAR(LSRCDoppler::GetRatiosCallback(44100 * 100 - 1, 0.0, &doppler), 0.191, 0.001);
}

TEST(LSRCDoppler, EnvelopeFollowsTheDistance) {
    for (bool envelope : {true, false}) {
        LSoundSource input = Ones(44100, 2);
        // The same geometry through the parameter block; with the envelope off the checked samples
        // stay at 1.0.
        LSoundSource doppler = LSPDoppler(100, 50, 10, envelope).OpenSource(input);
        const std::vector<float> out = ReadAll(doppler, 30000);
        auto* source = dynamic_cast<LSRCDoppler*>(doppler.get());
        ASSERT_NE(source, nullptr);
        for (long long f : {10LL, 5000LL, 21000LL, 29000LL}) {
            const double expected =
                envelope ? 10.0 / source->CalcRadialDistance(source->CalcDistanceMeters(f)) : 1.0;
            EXPECT_NEAR(out[size_t(f * 2)], expected, 1e-4) << envelope << " " << f;
            EXPECT_EQ(out[size_t(f * 2)], out[size_t(f * 2 + 1)]);
        }
    }
}

TEST(LSRCDoppler, PitchRisesThenFalls) {
    const long long frames = 44100 * 4;
    LSoundSource input = pitch_test::SineSource(1000.0, frames);
    LSoundSource doppler = LSPDoppler(300, 50, 5, false).OpenSource(input);
    const std::vector<float> out = ReadAll(doppler, doppler.GetEndSample());
    // Measured near the start and near the end, where the radial speed is close to the full 300
    // km/h; the 15 Hz tolerance covers the remaining gap.
    const double before = pitch_test::MeasureFrequency(out, 8192, 44100, 1, 4096);
    const double after = pitch_test::MeasureFrequency(out, 8192, 44100, 1, out.size() - 12288);
    // 300 km/h over 343.3125 m/s gives about 1243 Hz before the pass and 757 Hz after it.
    const double expectedBefore = 1000.0 * (1.0 + 5.0 * 300.0 / 18.0 / 343.3125);
    EXPECT_NEAR(before, expectedBefore, 15.0);
    EXPECT_NEAR(after, 1000.0 * (1.0 - 5.0 * 300.0 / 18.0 / 343.3125), 15.0);
}

TEST(LSRCDoppler, PassingAtTheStartRecedesThroughout) {
    LSoundSource input = Ones(1000);
    LSRCDoppler doppler(input, 27.0, 0, 10, true);
    // A horizontal position of 0 puts the pass at frame 0, so the source only recedes: ratio 1
    // there and below 1 afterwards.
    EXPECT_EQ(doppler.GetPassFrame(), 0);
    EXPECT_DOUBLE_EQ(LSRCDoppler::GetRatiosCallback(0, 0.0, &doppler), 1.0);
    EXPECT_LT(LSRCDoppler::GetRatiosCallback(1, 0.0, &doppler), 1.0);
}

TEST(LSPDoppler, StoredValuesOutOfRangeStayFinite) {
    // Faster than sound, and a listener on the path.
    LSPDoppler doppler(100000.0, 50, 0, true);
    LSoundSource input = Ones(44100);
    LSoundSource source = doppler.OpenSource(input);
    // The length stays positive and under 16 times the input even though the speed exceeds that of
    // sound and the distance reaches zero.
    EXPECT_GT(source.GetEndSample(), 0);
    EXPECT_LT(source.GetEndSample(), 44100 * 16);
    for (float v : ReadAll(source, 20000)) ASSERT_TRUE(std::isfinite(v));
}

TEST(LSPDoppler, ParametersAndPresets) {
    LSPDoppler doppler;
    EXPECT_NEAR(doppler.GetVelocityMetres(), 27.777778, 1e-6);
    EXPECT_EQ(doppler.GetListHorzPos(), 10);
    EXPECT_EQ(doppler.GetListVertPos(), 10);
    EXPECT_EQ(doppler.GetIndexInPreset(), -1);
    const char* names[] = {"Strong", "Medium", "Soft"};
    for (int i = 0; i < 3; ++i) {
        char name[LSoundProcess::kTextSize] = {};
        doppler.GetPresetsName(i, name);
        EXPECT_STREQ(name, names[i]);
        doppler.SetPreset(i);
        EXPECT_EQ(doppler.GetIndexInPreset(), i);
    }
    doppler.SetPreset(1);
    EXPECT_EQ(doppler.GetListVertPos(), 75);
    const double kmh = 250.0;
    // Index 0 takes a double in km/h, index 2 an unsigned short and index 3 a bool, as the
    // pointers passed here show.
    doppler.SetParameterByIndex(0, &kmh);
    EXPECT_NEAR(doppler.GetVelocity(), 250.0, 1e-9);
    const unsigned short vertical = 33;
    doppler.SetParameterByIndex(2, &vertical);
    const bool off = false;
    doppler.SetParameterByIndex(3, &off);
    EXPECT_FALSE(doppler.GetEnvelopeChange());
    LSoundProcessParameter parameter;
    doppler.GetParameterByIndex(2, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Listener Vert Pos (m)");
    EXPECT_EQ(parameter.GetCurrentValue<unsigned short>(), 33);
    doppler.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Velocity (Km/h)");
    doppler.ResetToDefault();
    EXPECT_NEAR(doppler.GetVelocity(), 100.0, 1e-9);
    EXPECT_TRUE(doppler.GetEnvelopeChange());
}

TEST(LSPDoppler, StoredFormRoundTripKeepsThePreset) {
    namespace sb = sdf_bytes;
    LSPDoppler doppler;
    doppler.SetPreset(1);
    const sound_test::Bytes saved = sound_test::SaveEffect<LOutputStreamFile>(doppler);
    // The base block container followed by four chunks, 8193 to 8196: the velocity as a float in
    // m/s, horizontal 50, vertical 75 from the preset, and the envelope flag.
    EXPECT_EQ(saved, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(),
                                                     sound_test::FloatChunk(8193, float(5.0 * 100.0 / 18.0)),
                                                     sound_test::IntChunk(8194, 50), sound_test::IntChunk(8195, 75),
                                                     sound_test::BoolChunk(8196, true)})));
    LSPDoppler loaded(10, 1, 1, false);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamFile>(saved, loaded));
    // The velocity comes back as 100.000003 km/h because it is stored as a float in m/s.
    EXPECT_NEAR(loaded.GetVelocity(), 100.000003, 1e-5);
    EXPECT_EQ(loaded.GetIndexInPreset(), 1);
    EXPECT_TRUE(loaded.GetEnvelopeChange());

    // Undo snapshots carry the same stored form.
    const sound_test::Bytes snapshot = sound_test::SaveEffect<LOutputStreamByteArray>(doppler);
    EXPECT_EQ(snapshot, saved);
    LSPDoppler fromSnapshot(10, 1, 1, false);
    ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(snapshot, fromSnapshot));
    EXPECT_EQ(fromSnapshot.GetListVertPos(), 75);
    EXPECT_TRUE(fromSnapshot.GetEnvelopeChange());
}

}  // namespace
