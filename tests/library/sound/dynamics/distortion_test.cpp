// The distortion: its curve at the defaults and the presets, the mix,
// parameters, presets, stored forms and extreme settings.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/dynamics/distortion.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Each call opens a new source from the effect over a mono VectorSource holding the input, then
// reads back exactly as many frames as were given.
std::vector<float> Process(LSPDistortion& distortion, const std::vector<float>& input) {
    LSoundSource source(new VectorSource(input, 1));
    LSoundSource output = distortion.OpenSource(source);
    return sound_test::ReadAll(output, (long long)input.size());
}

TEST(Distortion, CurveAtTheDefaultsAndThePresets) {
    struct Case {
        double degree;
        int dB;
        int mix;
        float in, out;
    };
    const Case cases[] = {
        {0.5, -8, 100, 0.01f, 0.0133f},     {0.5, -8, 100, 0.05f, 0.0555f},   {0.5, -8, 100, 1.0f, 0.55f},
        {0.5, -8, 100, -1.0f, -0.55f},      {0.5, -8, 100, -0.01f, -0.0133f}, {0.5, -8, 100, 0.0f, 0.0f},
        {1.0, -20, 100, 0.01f, 0.0133f},    {1.0, -20, 100, 0.5f, 0.025119f}, {1.0, -20, 100, -3.0f, -0.025119f},
        {0.1, 0, 100, 1.0f, 0.925119f},     {0.0, 0, 100, 0.7f, 0.7f},        {0.0, -20, 100, -0.003f, -0.003f},
        {0.5, -8, 50, 1.0f, (0.55f + 1.0f) / 2}, {0.5, -8, 0, 0.3f, 0.3f},
    };
    for (const Case& c : cases) {
        // At degree 1 the top slope is 0, so every input beyond the level gives the level itself,
        // 0.025119 at -20 dB. At degree 0 all three slopes are 1 and the curve passes the input
        // through unchanged.
        LSPDistortion distortion(c.degree, LdB<signed char>(c.dB), c.mix);
        EXPECT_NEAR(Process(distortion, {c.in})[0], c.out, 1e-4f)
            << c.degree << "/" << c.dB << "/" << c.mix << " at " << c.in;
    }
    // The silent source only gives the LSRCDistortion something to wrap, so that Apply can be
    // called on single samples.
    LSoundSource silence = sound_test::Silence(1);
    // 0.025 is the lower knee, and DBToLevel(-8) is only within 1e-4 of 0.1. Both segments meet
    // there, though, so either side gives 0.025*1.33.
    const LSRCDistortion source(silence, 0.5, LSPDistortion::DBToLevel(-8), 100);
    EXPECT_NEAR(source.Apply(0.025f), 0.025f * 1.33f, 1e-6f);
    // The level scale sits 12 dB down: 0 dB maps to 10^(-12/20) = 0.2512, -8 dB to 10^(-1) = 0.1,
    // and -20 dB to 0.025119.
    EXPECT_FLOAT_EQ(LSPDistortion::DBToLevel(0), 0.25118864f);
    EXPECT_NEAR(LSPDistortion::DBToLevel(-8), 0.1f, 1e-4f);
    EXPECT_EQ(LSPDistortion::LevelToDB(0.1f).GetDB(), -8);

    // Sample by sample, the curve is the three segments as written, for both
    // signs, the knees themselves and signed zeros.
    struct Setting {
        double degree;
        int dB, mix;
    };
    // The third setting has a mix of 30, so the blend of wet and dry is checked bit for bit along
    // with the curve.
    for (const Setting& setting : {Setting{0.5, -8, 100}, Setting{1.0, -20, 100}, Setting{0.1, 12, 30}}) {
        const LSRCDistortion curve(silence, setting.degree, LSPDistortion::DBToLevel(setting.dB), setting.mix);
        // The lower knee is a quarter of the level, and the upper knee is the level.
        const float k1 = LSPDistortion::DBToLevel(setting.dB) / 4.0f, k2 = LSPDistortion::DBToLevel(setting.dB);
        const float s3 = float(1.0 - setting.degree), s2 = float(1.0 - 0.22 * setting.degree);
        // s1 = 4 - 3*s2 makes the first two segments reach exactly (k2, k2): k2*s2 + (k2/4)*(s1 -
        // s2) = k2. At degree 0.5 this gives s1 = 4 - 2.67 = 1.33.
        const float s1 = float(4.0 - 3.0 * (1.0 - 0.22 * setting.degree));
        // The offsets join the segments at each knee, so the curve has no jumps.
        const float o2 = k1 * s1 - k1 * s2, o3 = k2 * s2 + o2 - k2 * s3;
        // Both signed zeros, each knee and a value just inside a knee are tested directly. The
        // comparisons are strict, so a sample exactly on a knee takes the next segment.
        std::vector<float> xs = {0.0f, -0.0f, k1, -k1, k2, -k2, std::nextafter(k1, 0.0f), std::nextafter(-k2, 0.0f)};
        // The 6001 steps of 1/997 cover about -3.01 to 3.01 without landing on the knees in any
        // regular way.
        for (int i = -3000; i <= 3000; ++i) xs.push_back(float(i) / 997.0f);
        for (float x : xs) {
            float y;
            if (x >= 0.0f) {
                y = x < k1 ? x * s1 : x < k2 ? x * s2 + o2 : x * s3 + o3;
            } else {
                // Negative inputs mirror the positive branch, with the offsets negated.
                y = x > -k1 ? x * s1 : x > -k2 ? x * s2 - o2 : x * s3 - o3;
            }
            const float mix = float(setting.mix);
            // The blend is written in the same order of operations as the effect uses, because the
            // comparison below is exact.
            const float expected = y * mix / 100.0f + x * (100.0f - mix) / 100.0f;
            const float got = curve.Apply(x);
            // Comparing bit patterns tells -0.0 from 0.0 and catches any difference in rounding.
            ASSERT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(expected)) << setting.degree << " at " << x;
        }
    }

    // The curve is odd and never falls.
    LSPDistortion heavy(0.6, LdB<signed char>(-12), 100);
    // The 4001 points run symmetrically from -2 to 2, so out[i] and out[size-1-i] come from inputs
    // of opposite sign.
    std::vector<float> ramp;
    for (int i = -2000; i <= 2000; ++i) ramp.push_back(float(i) / 1000.0f);
    const std::vector<float> out = Process(heavy, ramp);
    for (size_t i = 1; i < out.size(); ++i) ASSERT_GE(out[i], out[i - 1]) << ramp[i];
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], -out[out.size() - 1 - i]) << ramp[i];
}

TEST(Distortion, ExtremeSettingsGiveFiniteBoundedOutput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double degree;
        float level;
    };
    const Case cases[] = {{-5.0, 0.1f}, {7.0, 0.1f}, {nan, 0.1f}, {0.5, 0.0f}, {0.5, -1.0f}, {0.5, 1e30f},
                          {0.5, std::numeric_limits<float>::quiet_NaN()}, {1e300, 1e-30f}};
    std::vector<float> input;
    // The input runs from -4 to 4 in steps of 0.01 (801 samples), well past every level.
    for (int i = -400; i <= 400; ++i) input.push_back(float(i) / 100.0f);
    for (const Case& c : cases) {
        LSPDistortion distortion(0.5, LdB<signed char>(-8), 100);
        // Chunk 8192 stores the degree as a float and chunk 8194 the linear level. Loading them
        // overwrites the constructor's values with the case's values.
        const Bytes stored = sound_test::EffectFile(
            sb::Join({sound_test::FloatChunk(8192, float(c.degree)), sound_test::FloatChunk(8194, c.level)}));
        // Loading has to succeed even for NaN, negative or huge values.
        ASSERT_TRUE(sound_test::LoadEffect<LOutputStreamByteArray>(stored, distortion));
        const std::vector<float> out = Process(distortion, input);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i])) << c.degree << "/" << c.level << " at " << input[i];
            // The steepest segment lifts by at most 1.66 times.
            ASSERT_LE(std::fabs(out[i]), 1.66f * std::fabs(input[i]) + 1e-6f) << c.degree << "/" << c.level;
        }
    }
}

TEST(Distortion, ParametersAndPresets) {
    LSPDistortion distortion(0.5, LdB<signed char>(-8), 100);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(distortion.GetName(name), "Distortion");
    EXPECT_EQ(distortion.GetSoundProcessType(), 5);
    ASSERT_EQ(distortion.GetNumParameters(), 2);
    LSoundProcessParameter parameter;
    distortion.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Degree");
    EXPECT_STREQ(parameter.GetUnits(), "%");
    EXPECT_EQ(parameter.GetType(), kLSoundParameterDouble);
    // The degree is shown in percent, so the stored 0.5 reads as 50.
    EXPECT_DOUBLE_EQ(parameter.GetCurrentValue<double>(), 50.0);
    distortion.GetParameterByIndex(1, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Level");
    EXPECT_STREQ(parameter.GetUnits(), "dB");
    EXPECT_EQ(parameter.GetType(), kLSoundParameterDB);
    EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), -8);
    LdB<signed char> lowest, highest;
    parameter.GetRange(lowest, highest);
    EXPECT_EQ(lowest.GetDB(), -20);
    EXPECT_EQ(highest.GetDB(), 12);

    const double degrees[] = {30.0, 250.0, -4.0};
    // Settings are given in percent and clamped: 30 becomes 0.3, 250 is held at 1.0 and -4 at 0.0.
    distortion.SetParameterByIndex(0, &degrees[0]);
    EXPECT_DOUBLE_EQ(distortion.GetDegree(), 0.3);
    distortion.SetParameterByIndex(0, &degrees[1]);
    EXPECT_DOUBLE_EQ(distortion.GetDegree(), 1.0);
    distortion.SetParameterByIndex(0, &degrees[2]);
    EXPECT_DOUBLE_EQ(distortion.GetDegree(), 0.0);
    const LdB<signed char> levels[] = {LdB<signed char>(-6), LdB<signed char>(-60), LdB<signed char>(40)};
    // Levels are held to the parameter's range of -20 to 12 dB.
    distortion.SetParameterByIndex(1, &levels[1]);
    EXPECT_EQ(LSPDistortion::LevelToDB(distortion.GetLevel()).GetDB(), -20);
    distortion.SetParameterByIndex(1, &levels[2]);
    EXPECT_EQ(LSPDistortion::LevelToDB(distortion.GetLevel()).GetDB(), 12);
    // Index 2 is past the two parameters.
    distortion.SetParameterByIndex(2, &levels[0]);

    distortion.ResetToDefault();
    // The defaults (0.5, -8 dB) match none of the presets, so the index is -1.
    EXPECT_EQ(distortion.GetIndexInPreset(), -1);
    EXPECT_EQ(distortion.GetNumPresets(), 4);
    const char* names[] = {"Clip", "Heavy", "Medium", "Light"};
    for (int i = 0; i < 4; ++i) {
        distortion.GetPresetsName(i, name);
        EXPECT_STREQ(name, names[i]);
    }
    char untouched[LSoundProcess::kTextSize] = "x";
    // A preset index past the four presets leaves the buffer as it was.
    distortion.GetPresetsName(4, untouched);
    EXPECT_STREQ(untouched, "x");
    // Preset 2, Medium, is 0.3 at -6 dB.
    distortion.SetPreset(2);
    EXPECT_EQ(distortion.GetIndexInPreset(), 2);
    EXPECT_DOUBLE_EQ(distortion.GetDegree(), 0.3);
    EXPECT_EQ(LSPDistortion::LevelToDB(distortion.GetLevel()).GetDB(), -6);
    // An index past the presets is ignored, and the index stays at 2.
    distortion.SetPreset(7);
    EXPECT_EQ(distortion.GetIndexInPreset(), 2);
    // Within 0.01 of the degree and 1 dB of the level.
    distortion.SetParameterByIndex(1, &levels[0]);
    const double near = 30.5;
    // 30.5% is 0.305, within 0.01 of 0.3, and levels[0] is -6 dB, so the match to preset 2 holds.
    distortion.SetParameterByIndex(0, &near);
    EXPECT_EQ(distortion.GetIndexInPreset(), 2);

    LSPDistortion half(0.2, LdB<signed char>(-3), 50);
    // The copy keeps the mix as well as the degree and level.
    std::unique_ptr<LSoundProcess> copy(half.GetNewCopy());
    auto* copied = static_cast<LSPDistortion*>(copy.get());
    EXPECT_EQ(copied->GetMix(), 50);
    EXPECT_DOUBLE_EQ(copied->GetDegree(), 0.2);
    EXPECT_EQ(copied->GetLevel(), half.GetLevel());
}

// Each stored-form test runs once through file streams and once through byte-array streams.
template <class Stream>
class DistortionStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(DistortionStreams, StreamKinds);

TYPED_TEST(DistortionStreams, StoredForm) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    LSPDistortion distortion(0.6, LdB<signed char>(-12), 40);
    const Bytes bytes = sound_test::SaveEffect<TypeParam>(distortion);
    // The stored form is the base block container, then the degree and the linear level as float
    // chunks 8192 and 8194.
    EXPECT_EQ(bytes, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(false, 0),
                                                      FloatChunk(8192, 0.6f),
                                                      FloatChunk(8194, LSPDistortion::DBToLevel(-12))})));
    LSPDistortion loaded(0.5, LdB<signed char>(-8), 100);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(bytes, loaded));
    EXPECT_NEAR(loaded.GetDegree(), 0.6, 1e-7);
    EXPECT_EQ(loaded.GetLevel(), LSPDistortion::DBToLevel(-12));
    EXPECT_EQ(loaded.GetMix(), 100);  // the mix is not stored

    // The older form keeps the level as integer chunk 8193, read as the value over 131072:
    // 13107/131072 is about 0.1.
    const Bytes older = sound_test::EffectFile(IntChunk(8193, 13107));
    LSPDistortion legacy(0.5, LdB<signed char>(0), 100);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(older, legacy));
    EXPECT_FLOAT_EQ(legacy.GetLevel(), 13107.0f / 131072.0f);

    // The oldest form has no effect-file wrapper: chunk 1 holds the degree and chunk 2 the level,
    // and both are read straight through LoadFromSDF.
    const Bytes consecutive = sb::FileOf(sb::Join({FloatChunk(1, 0.25f), FloatChunk(2, 0.05f)}));
    LSPDistortion oldest(0.5, LdB<signed char>(-8), 100);
    if constexpr (std::is_same_v<TypeParam, LOutputStreamFile>) {
        ASSERT_TRUE(sound_test::ReadFileStream(consecutive, [&](auto&, auto& it) { oldest.LoadFromSDF(it); }));
    } else {
        ASSERT_TRUE(sound_test::ReadFile(consecutive, [&](auto&, auto& it) { oldest.LoadFromSDF(it); }));
    }
    EXPECT_DOUBLE_EQ(oldest.GetDegree(), 0.25);
    EXPECT_FLOAT_EQ(oldest.GetLevel(), 0.05f);
}

}  // namespace
