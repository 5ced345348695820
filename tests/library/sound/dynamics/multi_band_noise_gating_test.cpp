// Multi-band noise gating: thresholds and multipliers, block lengths and
// filter coefficients, the bands' gains opening and closing, silence, loud
// neighbours, parameters, presets and stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/dynamics/multi_band_noise_gating.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Builds a mono sine of `frames` samples, where sample i = amplitude · sin(2π · frequency · i /
// rate), so the frequency picks which band carries the energy.
std::vector<float> Sine(double frequency, double amplitude, size_t frames, int rate = 44100) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

// Downcasts the output to reach per-band gains and targets. Use it only on sources that opened
// successfully, because OpenSource hands back a failed input unchanged.
LSRCNoiseGates* Gates(LSoundSource& output) {
    return static_cast<LSRCNoiseGates*>(output.get());
}

// A single level of -20 dB spreads into four band thresholds of -17, -20, -23 and -20 dB. CalcMult
// grows by about 1.41 for every 3 dB the threshold falls (28.18, 39.81, 56.23). Block length
// follows the rate as rate / 30, truncated: 44100 gives 1470 and 8000 gives 266.67, which becomes
// 266. The 300 Hz case expects 20 rather than 10, a lower bound, and the 400000 Hz case expects
// 8192 rather than 13333, an upper cap.
TEST(MultiBandNoiseGating, ThresholdsCoefficientsAndBlocks) {
    const LSPNoiseGates gates(LdB<signed char>(-20));
    const int thresholds[] = {-17, -20, -23, -20};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gates.GetThreshold(k).GetDB(), thresholds[k]);
    const float multipliers[] = {28.18f, 39.81f, 56.23f, 39.81f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(LSRCNoiseGates::CalcMult(LdB<signed char>(thresholds[k])), multipliers[k], 0.01f) << k;
    }
    struct Case {
        int rate;
        long long frames;
    };
    // Each case pairs a sample rate with the block length the gates must choose for it. The
    // channel count of 2 does not enter the expected frame counts.
    for (const Case& c : {Case{44100, 1470}, Case{48000, 1600}, Case{8000, 266}, Case{300, 20}, Case{400000, 8192}}) {
        LSoundSource input(new VectorSource({}, 2, c.rate));
        LSRCNoiseGates source(input, LdB<signed char>(-17), LdB<signed char>(-20), LdB<signed char>(-23),
                              LdB<signed char>(-20));
        EXPECT_EQ(source.GetBlockFrames(), c.frames) << c.rate;
    }
    LSoundSource input(new VectorSource({}, 1));
    LSRCNoiseGates source(input, LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
    // The four per-band filter coefficients at 44100 Hz, in increasing order from band 0 to band
    // 3.
    const float coefficients[] = {0.0070985f, 0.0553968f, 0.1450595f, 0.3095676f};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(source.GetCoefficient(k), coefficients[k], 1e-6f) << k;
    // Constructing the source already pulls two blocks (2 × 1470 mono samples) from the input as
    // lookahead, while the source's own read position stays at zero.
    EXPECT_EQ(input.GetPositionSample(), 2 * 1470);
    EXPECT_EQ(source.GetPositionSample(), 0);
}

// Covers all-zero input and failed upstream sources.
TEST(MultiBandNoiseGating, SilenceAndErrors) {
    LSPMultiBandNoiseGating gating(LdB<signed char>(-20));
    LSoundSource silence = sound_test::Silence(2);
    LSoundSource output = gating.OpenSource(silence);
    for (float v : sound_test::ReadAll(output, 5000)) ASSERT_EQ(v, 0.0f);
    // Zero input leaves every band's target at 0, so all four gates stay closed.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Gates(output)->GetTarget(k), 0.0f);

    LSoundSource failed(kLSoundErrorOpenFile);
    // A source that already carries an error is returned as-is rather than wrapped.
    EXPECT_EQ(gating.OpenSource(failed).get(), failed.get());
    // A source over a failed upstream delivers silence.
    LSRCNoiseGates broken(failed, LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0), LdB<signed char>(0));
    // The buffer is prefilled with 5.0 so the check proves Read overwrote every sample with zero.
    std::vector<float> out(100, 5.0f);
    broken.Read(out.data(), 100);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

// A loud band has reached gain 1.0 by the first frame of its first loud
// block; a rising gain reaches its target over one block, band 1 falls a
// quarter of the way per block, the others half.
TEST(MultiBandNoiseGating, BandsOpenAndClose) {
    // One block at 44100 Hz, matching GetBlockFrames, so each Read below covers exactly one block.
    const long long n = 1470;
    // Input layout in blocks: 2 silent, 6 at 8000 Hz (blocks 2–7), 6 at 200 Hz (blocks 8–13), then
    // 8 silent, for 22 blocks in all.
    std::vector<float> samples(size_t(n) * 2, 0.0f);
    const std::vector<float> high = Sine(8000, 0.5, size_t(n) * 6);
    samples.insert(samples.end(), high.begin(), high.end());
    const std::vector<float> low = Sine(200, 0.5, size_t(n) * 6);
    samples.insert(samples.end(), low.begin(), low.end());
    samples.resize(samples.size() + size_t(n) * 8, 0.0f);
    LSPMultiBandNoiseGating gating(LdB<signed char>(-20));
    LSoundSource input(new VectorSource(samples, 1));
    LSoundSource output = gating.OpenSource(input);
    LSRCNoiseGates* gates = Gates(output);
    std::vector<float> block(static_cast<size_t>(n));

    // Because of the two-block lookahead, reading block 0 has already measured block 2, so band
    // 3's target is up before any loud audio plays.
    output.Read(block.data(), n);  // block 0; block 2 (loud highs) measured
    EXPECT_EQ(gates->GetTarget(3), 1.0f);
    const float before = gates->GetGain(3);
    output.Read(block.data(), n);  // block 1 plays the ramp
    // The ramp during block 1 has carried band 3 from below 0.01 up to 1.0 within that one block.
    EXPECT_NEAR(gates->GetGain(3), 1.0f, 1e-4f);
    EXPECT_LT(before, 0.01f);

    // Blocks 2 to 7 are the highs; block 8 starts the lows.
    for (int b = 2; b < 7; ++b) output.Read(block.data(), n);
    // After blocks 2–6 have been read, the lookahead sits on block 8, the first low block, so band
    // 0 is already aimed at 1.
    EXPECT_EQ(gates->GetTarget(0), 1.0f);
    output.Read(block.data(), n);
    EXPECT_NEAR(gates->GetGain(0), 1.0f, 1e-4f);
    // The lows end after block 13: from then on band 1 closes a quarter of
    // the distance per block.
    for (int b = 8; b < 13; ++b) output.Read(block.data(), n);
    // Each iteration plays block b. While the target is below the gain, the new gain must be gain
    // + (target − gain) / 4; for example, gain 1 and target 0 gives 0.75.
    for (int b = 13; b < 18; ++b) {
        const float gain = gates->GetGain(0);
        const float target = gates->GetTarget(0);
        output.Read(block.data(), n);
        if (target < gain) {
            EXPECT_NEAR(gates->GetGain(0), gain + (target - gain) / 4.0f, 1e-3f) << b;
        }
    }
    // Quarter steps shrink the gain geometrically (1, 0.75, 0.56, 0.42, …) without reaching zero,
    // hence the two bounds.
    EXPECT_LT(gates->GetGain(0), 0.5f);
    EXPECT_GT(gates->GetGain(0), 0.0f);
}

// Below its threshold a band's target is proportional to its corrected peak.
TEST(MultiBandNoiseGating, QuietBandsScaleInProportion) {
    // A high band well below its -20 dB threshold.
    const double amplitude = 0.25 * LdB<signed char>(-20).GetLin() * 0.25118864;
    // The two runs differ only in amplitude, the second being twice the first, both kept below
    // band 3's threshold.
    float targets[2] = {};
    for (int i = 0; i < 2; ++i) {
        LSPMultiBandNoiseGating gating(LdB<signed char>(-20));
        LSoundSource input(new VectorSource(Sine(8000, amplitude * (i + 1), 1470 * 10), 1));
        LSoundSource output = gating.OpenSource(input);
        std::vector<float> block(1470);
        // Six blocks give the gain time to settle near its target before both are sampled.
        for (int b = 0; b < 6; ++b) output.Read(block.data(), 1470);
        targets[i] = Gates(output)->GetTarget(3);
        EXPECT_NEAR(Gates(output)->GetGain(3), targets[i], 0.01f);
    }
    EXPECT_GT(targets[0], 0.05f);
    EXPECT_LT(targets[1], 0.9f);
    // Doubling the amplitude must double the target, within 2%, while both stay clear of 0 and 1.
    EXPECT_NEAR(targets[1], 2.0f * targets[0], 0.02f * targets[1]);
}

// A band whose louder neighbour makes its corrected peak negative is closed,
// not inverted: the output never exceeds the input by much and stays finite.
TEST(MultiBandNoiseGating, LoudNeighboursAndExtremeLevels) {
    // CalcLevel behaves as peak × multiplier clipped to [0, 1]: −0.2 gives 0, 0.2 × 40 = 8 gives
    // 1, and 0.01 × 40 gives 0.4.
    EXPECT_EQ(LSRCNoiseGates::CalcLevel(-0.2f, 40.0f), 0.0f);
    EXPECT_EQ(LSRCNoiseGates::CalcLevel(0.2f, 40.0f), 1.0f);
    EXPECT_NEAR(LSRCNoiseGates::CalcLevel(0.01f, 40.0f), 0.4f, 1e-6f);
    EXPECT_EQ(LSRCNoiseGates::CalcLevel(0.0f, LSRCNoiseGates::CalcMult(LdB<signed char>(-127))), 0.0f);

    // One second of a loud 600 Hz tone with a faint 9000 Hz hiss added, peaking near 0.92.
    std::vector<float> input = Sine(600, 0.9, 44100);
    const std::vector<float> hiss = Sine(9000, 0.02, 44100);
    for (size_t i = 0; i < input.size(); ++i) input[i] += hiss[i];
    // The levels include -127 and 127, outside the parameter's -40 to 0 range, passed straight to
    // the constructor.
    for (int level : {-127, -40, 0, 127}) {
        LSPMultiBandNoiseGating gating{LdB<signed char>(level)};
        LSoundSource source(new VectorSource(input, 1));
        LSoundSource output = gating.OpenSource(source);
        const std::vector<float> out = sound_test::ReadAll(output, 44100);
        for (int k = 0; k < 4; ++k) {
            EXPECT_GE(Gates(output)->GetTarget(k), 0.0f);
            EXPECT_LE(Gates(output)->GetTarget(k), 1.0f);
        }
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i])) << level << " at " << i;
            // A bound of 2.0 leaves room above the input peak but rules out runaway or inverted
            // gains.
            ASSERT_LE(std::fabs(out[i]), 2.0f) << level << " at " << i;
        }
    }
}

TEST(MultiBandNoiseGating, ParameterAndPreset) {
    LSPMultiBandNoiseGating gating(LdB<signed char>(-35));
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(gating.GetName(name), "Multiband Noise Gating");
    EXPECT_EQ(gating.GetSoundProcessType(), 31);
    ASSERT_EQ(gating.GetNumParameters(), 1);
    LSoundProcessParameter parameter;
    gating.GetParameterByIndex(0, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Noise Gate Level");
    EXPECT_STREQ(parameter.GetUnits(), "dB");
    EXPECT_EQ(parameter.GetType(), kLSoundParameterDB);
    LdB<signed char> lowest, highest;
    parameter.GetRange(lowest, highest);
    EXPECT_EQ(lowest.GetDB(), -40);
    EXPECT_EQ(highest.GetDB(), 0);
    EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), -35);
    // A process built with an explicit level reports -1, meaning no preset is in effect.
    EXPECT_EQ(gating.GetIndexInPreset(), -1);

    const LdB<signed char> values[] = {LdB<signed char>(-60), LdB<signed char>(10)};
    // SetParameterByIndex clamps into the -40 to 0 range, so -60 becomes -40 and 10 becomes 0.
    // Index 1 does not exist and leaves the level unchanged.
    gating.SetParameterByIndex(0, &values[0]);
    EXPECT_EQ(gating.GetLevel().GetDB(), -40);
    gating.SetParameterByIndex(0, &values[1]);
    EXPECT_EQ(gating.GetLevel().GetDB(), 0);
    gating.SetParameterByIndex(1, &values[0]);
    EXPECT_EQ(gating.GetLevel().GetDB(), 0);

    EXPECT_EQ(gating.GetNumPresets(), 1);
    gating.GetPresetsName(0, name);
    EXPECT_STREQ(name, "Remove Hum and Hiss");
    // Asking for a preset index that does not exist yields an empty name, and SetPreset(1) changes
    // nothing.
    gating.GetPresetsName(1, name);
    EXPECT_STREQ(name, "");
    gating.SetPreset(1);
    EXPECT_EQ(gating.GetLevel().GetDB(), 0);
    gating.SetPreset(0);
    EXPECT_EQ(gating.GetLevel().GetDB(), -20);
    EXPECT_EQ(gating.GetIndexInPreset(), 0);
    // The copy keeps the preset index of the process it was copied from.
    std::unique_ptr<LSoundProcess> copy(gating.GetNewCopy());
    EXPECT_EQ(copy->GetIndexInPreset(), 0);
}

template <class Stream>
class MultiBandNoiseGatingStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
// Runs StoredForm once with a file stream and once with a byte-array stream.
TYPED_TEST_SUITE(MultiBandNoiseGatingStreams, StreamKinds);

TYPED_TEST(MultiBandNoiseGatingStreams, StoredForm) {
    LSPMultiBandNoiseGating gating(LdB<signed char>(-33));
    const Bytes bytes = sound_test::SaveEffect<TypeParam>(gating);
    // The stored form is the base block container (not muted, 0) followed by a float chunk with id
    // 8194 holding the linear level.
    EXPECT_EQ(bytes, sound_test::EffectFile(sb::Join({sound_test::BaseBlockContainer(false, 0),
                                                      sound_test::FloatChunk(8194, LdB<signed char>(-33).GetLin())})));
    LSPMultiBandNoiseGating loaded(LdB<signed char>(-20));
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(bytes, loaded));
    EXPECT_EQ(loaded.GetLevel().GetDB(), -33);

    LSPMultiBandNoiseGating legacy(LdB<signed char>(-20));
    // A file holding only an int chunk with id 8193 still loads, as -12 dB.
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(sound_test::EffectFile(sound_test::IntChunk(8193, 4194304)), legacy));
    EXPECT_EQ(legacy.GetLevel().GetDB(), -12);
}

}  // namespace
