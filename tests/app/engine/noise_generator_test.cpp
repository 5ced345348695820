#include "app/engine/noise_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "../../library/sound/effect_streams.h"
#include "engine_test_support.h"
#include "library/system/random.h"

namespace {

// The white-noise table is filled from the process's random numbers by the
// first generator made; seeded before any test runs, it is the same table
// on every run.
constexpr unsigned int kNoiseSeed = 3;
const bool kNoiseSeeded = [] {
    srand(kNoiseSeed);
    gbLRandomizeCalled.store(true);
    return true;
}();

using sound_test::ReadAll;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

std::vector<float> Process(ZPNSPNoiseGenerator& generator, const std::vector<float>& input, unsigned char channels,
                       long long frames) {
    LSoundSource source(new VectorSource(input, channels));
    LSoundSource out = generator.OpenSource(source);
    return ReadAll(out, frames);
}

TEST(NoiseGeneratorTest, OtherTypesPassTheStreamThrough) {
    ZPNSPNoiseGenerator generator(LdB<signed char>(0), static_cast<ZPNNoiseType>(2));
    LSoundSource input(new VectorSource({0.1f, 0.2f}, 2));
    EXPECT_EQ(generator.OpenSource(input).get(), input.get());
}

class NoiseKindTest : public testing::TestWithParam<ZPNNoiseType> {};

TEST_P(NoiseKindTest, AddsOneValuePerFrameToEveryChannelAtTheLevel) {
    // Longer than the generators' block of 8192, in one read.
    const long long frames = 20000;
    std::vector<float> input(size_t(frames) * 2);
    for (size_t i = 0; i < input.size(); ++i) input[i] = (i % 2) ? 0.25f : -0.25f;
    ZPNSPNoiseGenerator generator(LdB<signed char>(-6), GetParam());
    const std::vector<float> out = Process(generator, input, 2, frames);
    const double factor = ZPNNoiseFactor(LdB<signed char>(-6));
    double peak = 0.0;
    for (long long i = 0; i < frames; ++i) {
        const double left = out[size_t(i * 2)] - input[size_t(i * 2)];
        const double right = out[size_t(i * 2 + 1)] - input[size_t(i * 2 + 1)];
        ASSERT_NEAR(left, right, 1e-6) << "frame " << i;
        peak = std::max(peak, std::fabs(left));
    }
    EXPECT_LE(peak, factor * 1.0001);
    EXPECT_GT(peak, factor * 0.9);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoiseKindTest, testing::Values(kZPNNoiseWhite, kZPNNoiseBrown));

TEST(NoiseGeneratorTest, LevelSetsTheFactor) {
    EXPECT_NEAR(ZPNNoiseFactor(LdB<signed char>(0)), 0.25118863582611084, 1e-12);
    EXPECT_NEAR(ZPNNoiseFactor(LdB<signed char>::Off()), 1.12e-7, 0.01e-7);
    // Off is still added, far below hearing.
    ZPNSPNoiseGenerator generator(LdB<signed char>::Off(), kZPNNoiseWhite);
    const std::vector<float> out = Process(generator, std::vector<float>(2000, 0.0f), 1, 2000);
    double peak = 0.0;
    for (float v : out) peak = std::max(peak, double(std::fabs(v)));
    EXPECT_GT(peak, 0.0);
    EXPECT_LT(peak, 2e-7);
}

// Brown noise is white noise through a one-pole low-pass at 100 Hz: its
// roughness (the mean step between samples over the mean level) against
// white noise's is about sqrt(1 - p), p = exp(-2 pi 100 / 44100), some 0.12.
// With the random table seeded (above), it is 0.099 here; a filter at half
// or twice the cut-off gives 0.068 or 0.148, and none gives 1.
TEST(NoiseGeneratorTest, BrownNoiseIsWhiteNoiseLowPassedAtOneHundredHertz) {
    const long long frames = 44100;
    const std::vector<float> silence(size_t(frames), 0.0f);
    auto roughness = [&](ZPNNoiseType type) {
        ZPNSPNoiseGenerator generator(LdB<signed char>(0), type);
        const std::vector<float> out = Process(generator, silence, 1, frames);
        double diff = 0.0, level = 0.0;
        for (size_t i = 1; i < out.size(); ++i) {
            diff += std::fabs(out[i] - out[i - 1]);
            level += std::fabs(out[i]);
        }
        return diff / level;
    };
    const double ratio = roughness(kZPNNoiseBrown) / roughness(kZPNNoiseWhite);
    EXPECT_GT(ratio, 0.08);
    EXPECT_LT(ratio, 0.125);
}

TEST(NoiseGeneratorTest, StoredFormAndParameters) {
    using namespace sound_test;
    ZPNSPNoiseGenerator generator(LdB<signed char>(3), kZPNNoiseBrown);
    const Bytes file = EffectFile(sb::Join({BaseBlockContainer(), FloatChunk(8192, 0.1f), IntChunk(8193, 7)}));
    ASSERT_TRUE(LoadEffect<LOutputStreamFile>(file, generator));
    EXPECT_EQ(generator.GetLevel().GetDB(), -8);
    EXPECT_EQ(generator.GetNoiseType(), 7);
    EXPECT_EQ(SaveEffect<LOutputStreamFile>(generator),
              EffectFile(sb::Join({BaseBlockContainer(), FloatChunk(8192, ZPNLevelToStored(LdB<signed char>(-8))),
                                   IntChunk(8193, 7)})));

    signed char value = 13;  // beyond the range: held at 12
    generator.SetParameterByIndex(0, &value);
    EXPECT_EQ(generator.GetLevel().GetDB(), 12);
    value = -40;
    generator.SetParameterByIndex(0, &value);
    EXPECT_EQ(generator.GetLevel().GetDB(), -20);
    EXPECT_EQ(generator.GetNumPresets(), 0);
    EXPECT_EQ(generator.GetIndexInPreset(), -1);
    generator.ResetToDefault();
    EXPECT_EQ(generator.GetLevel().GetDB(), -8);
    EXPECT_EQ(generator.GetNoiseType(), kZPNNoiseWhite);
    char name[260];
    EXPECT_STREQ(generator.GetName(name), "Noise Generator");
    LSoundProcessParameter parameter;
    generator.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Noise level");
}

}  // namespace
