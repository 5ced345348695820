// The reverb: coefficients, line lengths by rate, the impulse response,
// mono sources, seeking, clamping of stored values, presets and stored forms.
#include "library/sound/delay/reverb.h"

#include <gtest/gtest.h>

#include <climits>

#include "../effect_checks.h"

namespace {

using sound_test::Bytes;
using sound_test::FloatChunk;
using sound_test::IntChunk;
using sound_test::RunEffect;
namespace sb = sdf_bytes;
using Level = LdB<signed char>;

// The reference settings are decay 100, diffusion 20, and wet and dry at 0 dB; tests use them
// wherever the values do not matter.
LSPReverb3 Default() {
    return LSPReverb3(100, 20, Level(0), Level(0));
}

// Builds the reverb source directly on silence, so its coefficients and line sizes can be read
// without playing anything.
std::unique_ptr<LSRCReverb3> OpenOn(int decay, int diffusion, int wet, int dry, int rate = 44100,
                                    unsigned char channels = 2) {
    return std::make_unique<LSRCReverb3>(sound_test::Silence(channels, rate), decay, (unsigned char)diffusion,
                                         Level(wet), Level(dry));
}

TEST(Reverb, CoefficientsFromTheValues) {
    struct Case {
        int decay, diffusion, wet, dry;
        float feedback, damping, wetFactor, dryFactor;
    };
    // The cases fit feedback = 0.7 + 0.28 × decay / 4000, so 100 gives 0.707 and 1000 gives 0.77,
    // and damping = 0.4 × diffusion / 100. The wet factor is 3 times the wet level as a factor and
    // the dry factor is 2 times the dry one. So 0 dB gives 3 and 2, +40 dB gives 300 and 200, and
    // -6 dB dry gives 2 × 0.50119 = 1.0023745.
    const Case cases[] = {
        {100, 20, 0, 0, 0.707f, 0.08f, 3.0f, 2.0f},
        {4000, 100, 0, 0, 0.98f, 0.4f, 3.0f, 2.0f},
        {1, 0, 0, 0, 0.70007f, 0.0f, 3.0f, 2.0f},
        {1000, 50, -127, -127, 0.77f, 0.2f, 1.34005e-6f, 8.9337e-7f},
        // Beyond the ranges: held at 4000 ms, 100 % and +40 dB.
        {100000, 255, 127, 127, 0.98f, 0.4f, 300.0f, 200.0f},
        {INT_MIN, 0, 40, -6, 0.70007f, 0.0f, 300.0f, 1.0023745f},
    };
    for (const Case& c : cases) {
        const auto reverb = OpenOn(c.decay, c.diffusion, c.wet, c.dry);
        EXPECT_FLOAT_EQ(reverb->GetRoomFeedback(), c.feedback) << c.decay;
        EXPECT_FLOAT_EQ(reverb->GetDamping(), c.damping) << c.diffusion;
        EXPECT_NEAR(reverb->GetWetFactor(), c.wetFactor, c.wetFactor * 1e-4) << c.wet;
        EXPECT_NEAR(reverb->GetDryFactor(), c.dryFactor, c.dryFactor * 1e-4) << c.dry;
    }
}

TEST(Reverb, LineLengthsFollowTheRate) {
    struct Case {
        int rate;
        std::vector<int> left, right, leftAllPass, rightAllPass;
    };
    // Lengths scale from their 44100 Hz values by rate / 44100 and truncate: comb 1116 becomes
    // 1116 × 48000 / 44100 = 1214.7, so 1214, and 558 at 22050 Hz. At 44100 Hz each right line is
    // 23 samples longer than its left one.
    const Case cases[] = {
        {44100,
         {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
         {1139, 1211, 1300, 1379, 1455, 1514, 1580, 1640},
         {556, 441, 341, 225},
         {579, 464, 364, 248}},
        {48000,
         {1214, 1293, 1389, 1475, 1547, 1622, 1694, 1760},
         {1239, 1318, 1414, 1500, 1583, 1647, 1719, 1785},
         {605, 480, 371, 244},
         {630, 505, 396, 269}},
        {22050,
         {558, 594, 638, 678, 711, 745, 778, 808},
         {569, 605, 650, 689, 727, 757, 790, 820},
         {278, 220, 170, 112},
         {289, 232, 182, 124}},
        // So low a rate would truncate the lines to nothing: one sample each.
        {20, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto reverb = OpenOn(100, 20, 0, 0, c.rate);
        for (int j = 0; j < 8; ++j) {
            EXPECT_EQ(reverb->GetComb(false, j).GetSize(), c.left[j]) << c.rate << " comb " << j;
            EXPECT_EQ(reverb->GetComb(true, j).GetSize(), c.right[j]) << c.rate << " comb " << j;
        }
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(reverb->GetAllPass(false, k).GetSize(), c.leftAllPass[k]) << c.rate << " all-pass " << k;
            EXPECT_EQ(reverb->GetAllPass(true, k).GetSize(), c.rightAllPass[k]) << c.rate << " all-pass " << k;
        }
    }
}

// With dry at 0 dB, the dry factor 2 doubles the impulse at frame 0. Nothing else reaches the
// output until the shortest comb on each side: frame 1116 on the left and frame 1139 on the right.
TEST(Reverb, ImpulseGivesTheDrySoundThenTheFirstCombTaps) {
    LSPReverb3 reverb = Default();
    const std::vector<float> out = RunEffect(reverb, {1.0f, 1.0f}, 2, 1200);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    for (size_t frame = 1; frame < 1116; ++frame) ASSERT_EQ(out[frame * 2], 0.0f) << frame;
    for (size_t frame = 1; frame < 1139; ++frame) ASSERT_EQ(out[frame * 2 + 1], 0.0f) << frame;
    // 0.03 out of the first comb, its sign turned by each of four all-passes, times 3.
    EXPECT_FLOAT_EQ(out[1116 * 2], 0.09f);
    EXPECT_FLOAT_EQ(out[1139 * 2 + 1], 0.09f);

    // Silence in gives exactly silence out over 20000 frames.
    LSPReverb3 silent = Default();
    EXPECT_EQ(sound_test::LargestMagnitude(RunEffect(silent, {}, 2, 20000)), 0.0f);
}

// The output of a mono run must match, sample for sample, the left channel of a stereo run whose
// right input is zero.
TEST(Reverb, MonoEqualsTheLeftChannelOfStereoWithASilentRight) {
    const std::vector<float> mono = sound_test::Noise(9000);
    std::vector<float> stereo(mono.size() * 2, 0.0f);
    for (size_t i = 0; i < mono.size(); ++i) stereo[i * 2] = mono[i];
    LSPReverb3 a = Default(), b = Default();
    const std::vector<float> monoOut = RunEffect(a, mono, 1, 12000);
    const std::vector<float> stereoOut = RunEffect(b, stereo, 2, 12000);
    for (size_t i = 0; i < monoOut.size(); ++i) ASSERT_EQ(monoOut[i], stereoOut[i * 2]) << i;
}

// Channels past the first two get the dry factor 2 (0.5 becomes 1.0, -0.25 becomes -0.5) and no
// reverb, so channel 2 is 0 where channel 0 has its first comb tap.
TEST(Reverb, ExtraChannelsPassAtTheDryLevel) {
    LSPReverb3 reverb = Default();
    const std::vector<float> out = RunEffect(reverb, {1.0f, 1.0f, 0.5f, -0.25f}, 4, 1200);
    EXPECT_FLOAT_EQ(out[0], 2.0f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_FLOAT_EQ(out[3], -0.5f);
    EXPECT_FLOAT_EQ(out[1116 * 4], 0.09f);
    EXPECT_EQ(out[1116 * 4 + 2], 0.0f);
}

TEST(Reverb, SeekRebuildsTheTailFromTheFramesBefore) {
    struct Case {
        long long target, upstreamStart;
    };
    const std::vector<float> noise = sound_test::Noise(2 * 120000);
    // For each target, the input must sit at the target after the seek. Only cases whose
    // upstreamStart is 0 go on to compare samples: the 3000 frames read after the seek must equal
    // the same frames of a run read from the start, so the tail must be rebuilt from the input
    // before the target.
    for (const Case c : {Case{0, 0}, Case{100, 0}, Case{5000, 0}, Case{100000, 100000 - 8192}}) {
        LSPReverb3 reverb = Default();
        // What a source reads from its start, and the same frames after a seek.
        LSoundSource wholeInput(new sound_test::VectorSource(noise, 2));
        LSoundSource whole = reverb.OpenSource(wholeInput);
        LSoundSource input(new sound_test::VectorSource(noise, 2));
        LSoundSource seeked = reverb.OpenSource(input);
        seeked.Seek(c.target);
        EXPECT_EQ(input.GetPositionSample(), c.target);
        if (c.upstreamStart > 0) continue;
        std::vector<float> expected = sound_test::ReadAll(whole, c.target + 3000);
        // Drops the first target frames, two samples each, so that expected begins at the target.
        expected.erase(expected.begin(), expected.begin() + c.target * 2);
        EXPECT_EQ(sound_test::ReadAll(seeked, 3000), expected) << c.target;
    }
}

TEST(Reverb, ExtremeStoredValuesPlayAsTheirLimits) {
    struct Case {
        int decay, diffusion, wet, dry;
        int sameDecay, sameDiffusion, sameWet, sameDry;
    };
    // Each stored value beyond its range must play exactly as its limit. Decay INT_MAX plays as
    // 4000, -5000 and 0 play as 1, diffusion 255 or 101 plays as 100, wet 127 or 41 plays as 40,
    // and dry 127 or 100 plays as 40.
    const Case cases[] = {
        {INT_MAX, 255, 127, 127, 4000, 100, 40, 40},
        {-5000, 101, -127, 100, 1, 100, -127, 40},
        {0, 0, 41, -127, 1, 0, 40, -127},
    };
    const std::vector<float> noise = sound_test::Noise(2 * 30000);
    for (const Case& c : cases) {
        LSPReverb3 extreme(c.decay, (unsigned char)c.diffusion, Level(c.wet), Level(c.dry));
        LSPReverb3 limits(c.sameDecay, (unsigned char)c.sameDiffusion, Level(c.sameWet), Level(c.sameDry));
        const std::vector<float> out = RunEffect(extreme, noise, 2, 60000);
        // Besides matching the limits, the output must stay below 1e5.
        EXPECT_LT(sound_test::LargestMagnitude(out), 1e5f) << c.decay;
        EXPECT_EQ(out, RunEffect(limits, noise, 2, 60000)) << c.decay;
    }
}

TEST(Reverb, ParametersAndPresets) {
    LSPReverb3 reverb = Default();
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(reverb.GetName(name), "Reverb");
    EXPECT_EQ(reverb.GetIndexInPreset(), -1);
    reverb.SetPreset(2);
    EXPECT_EQ(reverb.GetDecay(), 500);
    EXPECT_EQ(reverb.GetDiffusion(), 50);
    const Level wet(-10);
    reverb.SetParameterByIndex(2, &wet);
    EXPECT_EQ(reverb.GetWet(), wet);
    // Unlike the delay, setting the wet level through the list leaves the preset index at 2.
    EXPECT_EQ(reverb.GetIndexInPreset(), 2);
    reverb.GetPresetsName(3, name);
    EXPECT_STREQ(name, "Hangar");
    reverb.GetPresetsName(4, name);
    // Index 4 is past the named presets and reads "Error"; SetPreset(9) is ignored, so the decay
    // stays at preset 2's 500.
    EXPECT_STREQ(name, "Error");
    reverb.SetPreset(9);
    EXPECT_EQ(reverb.GetDecay(), 500);

    LSoundProcessParameter parameter;
    reverb.GetParameterByIndex(1, &parameter);
    EXPECT_EQ(parameter.GetType(), kLSoundParameterUnsignedChar);
    EXPECT_EQ(parameter.GetCurrentValue<unsigned char>(), 50);
    reverb.GetParameterByIndex(3, &parameter);
    EXPECT_EQ(parameter.GetType(), kLSoundParameterDB);
    Level low, high;
    parameter.GetRange(low, high);
    EXPECT_EQ(low, Level(-127));
    EXPECT_EQ(high, Level(40));
    // Stored without a range check.
    const int decay = 9999;
    reverb.SetParameterByIndex(0, &decay);
    EXPECT_EQ(reverb.GetDecay(), 9999);
    // ResetToDefault restores every parameter to the reference settings from Default().
    reverb.ResetToDefault();
    EXPECT_EQ(sound_test::ParameterValues(reverb), sound_test::ParameterValues(Default()));
}

template <class Stream>
class ReverbStreams : public ::testing::Test {};
TYPED_TEST_SUITE(ReverbStreams, sound_test::StreamKinds);

// Decay and diffusion are written as ints, and wet and dry as float factors under 8197 and 8198;
// -127 dB is written as 0.
TYPED_TEST(ReverbStreams, StoredFormRoundTrip) {
    LSPReverb3 reverb(1234, 77, Level(-6), Level(-127));
    const Bytes file = sound_test::SaveEffect<TypeParam>(reverb);
    EXPECT_EQ(file, sound_test::EffectFile(
                        sb::Join({sound_test::BaseBlockContainer(), IntChunk(8193, 1234), IntChunk(8194, 77),
                                  FloatChunk(8197, Level(-6).GetLin()), FloatChunk(8198, 0.0f)})));
    LSPReverb3 read = Default();
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(file, read));
    EXPECT_EQ(sound_test::ParameterValues(read), sound_test::ParameterValues(reverb));
}

TYPED_TEST(ReverbStreams, LevelsAsFactorsAndOlderFixedPoint) {
    struct Case {
        Bytes chunks;
        int wet, dry, diffusion;
    };
    // A float 0.5 reads as -6 dB and 100 reads as +40 dB, an int 0 for the dry level reads as -127
    // dB, and chunks that are absent keep the Default() value. Diffusion keeps only the low byte
    // of its int, so 0x1234 reads as 0x34.
    const Case cases[] = {
        {sb::Join({IntChunk(8195, 16777216), FloatChunk(8198, 0.5f)}), 0, -6, 20},
        {sb::Join({FloatChunk(8197, 0.5f), IntChunk(8196, 0)}), -6, -127, 20},
        {sb::Join({FloatChunk(8197, 100.0f), IntChunk(8194, 0x1234)}), 40, 0, 0x34},
    };
    for (const Case& c : cases) {
        LSPReverb3 reverb = Default();
        ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(c.chunks), reverb));
        EXPECT_EQ(reverb.GetWet().GetDB(), c.wet);
        EXPECT_EQ(reverb.GetDry().GetDB(), c.dry);
        EXPECT_EQ(reverb.GetDiffusion(), c.diffusion);
    }
    LSPReverb3 older = Default();
    // The older form takes decay, diffusion, wet and dry in that order; wet 1 reads as 0 dB and
    // dry 0 as -127 dB.
    ASSERT_TRUE(sound_test::LoadOlderEffect<TypeParam>(
        sb::Join({IntChunk(1, 250), IntChunk(2, 60), IntChunk(3, 1), IntChunk(4, 0)}), older));
    EXPECT_EQ(older.GetDecay(), 250);
    EXPECT_EQ(older.GetDiffusion(), 60);
    EXPECT_EQ(older.GetWet().GetDB(), 0);
    EXPECT_EQ(older.GetDry().GetDB(), -127);
}

}  // namespace
