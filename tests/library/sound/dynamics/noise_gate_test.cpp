// The noise gate: opening, holding, closing and its steps, thresholds and
// floors, parameters, presets, stored forms and extreme settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/dynamics/noise_gate.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Builds a gate from plain numbers: threshold and attenuation in dB, hold, release and attack in
// ms.
LSPNoiseGate Gate(int threshold, int hold, int release, int attack, int attenuation) {
    return LSPNoiseGate(LdB<signed char>(threshold), hold, release, attack, LdB<signed char>(attenuation));
}

// Samples of a constant magnitude, with the sign alternating.
std::vector<float> Constant(float value, size_t samples) {
    // Alternating the sign keeps every sample's magnitude equal to `value`, so each frame's gain
    // can be recovered as |out| / value.
    std::vector<float> out(samples);
    for (size_t i = 0; i < samples; ++i) out[i] = i % 2 == 0 ? value : -value;
    return out;
}

// Reads block after block of given values through one gate.
class GateRun {
public:
    // Concatenates the blocks into one interleaved input, then reads exactly one block's frames
    // per Read. For each block it records the gain of every frame from its first channel, plus the
    // source's gain after the block.
    GateRun(LSPNoiseGate gate, std::vector<std::pair<float, long long>> blocks, unsigned char channels = 1) {
        std::vector<float> samples;
        for (const auto& [value, frames] : blocks) {
            const std::vector<float> block = Constant(value, size_t(frames) * channels);
            samples.insert(samples.end(), block.begin(), block.end());
        }
        m_input = LSoundSource(new VectorSource(samples, channels));
        m_output = gate.OpenSource(m_input);
        for (const auto& [value, frames] : blocks) {
            std::vector<float> out(size_t(frames) * channels);
            m_output.Read(out.data(), frames);
            std::vector<float> gains;
            // Silent blocks record a gain of 0 instead of dividing 0 by 0.
            for (long long f = 0; f < frames; ++f) gains.push_back(value == 0.0f ? 0.0f : std::fabs(out[size_t(f * channels)]) / value);
            m_gains.push_back(gains);
            m_gainAfter.push_back(Source().GetGain());
        }
    }
    // Valid only because OpenSource on a working input returns an LSRCNoiseGateAdvanced.
    LSRCNoiseGateAdvanced& Source() { return *static_cast<LSRCNoiseGateAdvanced*>(m_output.get()); }
    // The gain applied to each frame of block b.
    const std::vector<float>& Gains(size_t b) const { return m_gains[b]; }
    float GainAfter(size_t b) const { return m_gainAfter[b]; }

private:
    LSoundSource m_input;
    LSoundSource m_output;
    std::vector<std::vector<float>> m_gains;
    std::vector<float> m_gainAfter;
};

constexpr float kLoud = 0.5f;     // +6 dB on the peak scale
constexpr float kQuiet = 0.001f;  // -48 dB

// The hold counts 1024 + 8192 = 9216 quiet-or-loud frames against 8820. Block 1 ends before the
// hold runs out, and block 2 begins after it.
TEST(NoiseGate, DefaultsCloseAfterTheHoldAndReopenAtOnce) {
    // Hold 200 ms = 8820 frames at 44100 Hz; release and attack 0, so both
    // steps are the whole distance.
    GateRun run(Gate(-30, 200, 0, 0, -127), {{kLoud, 1024}, {kQuiet, 8192}, {kQuiet, 1024}, {kQuiet, 1024},
                                              {kLoud, 256}, {kQuiet, 512}});
    EXPECT_EQ(run.Source().GetHoldFrames(), 8820);
    EXPECT_EQ(run.Source().GetReleaseStep(), 1.0f);
    EXPECT_EQ(run.Source().GetAttackStep(), 1.0f);
    // An attenuation of -127 dB gives a floor of exactly 0, so a closed gate outputs silence.
    EXPECT_EQ(run.Source().GetFloor(), 0.0f);
    for (float g : run.Gains(0)) ASSERT_EQ(g, 1.0f);
    for (float g : run.Gains(1)) ASSERT_EQ(g, 1.0f);  // holding: 8192 < 8820
    for (float g : run.Gains(2)) ASSERT_EQ(g, 0.0f);  // closed in the first run
    for (float g : run.Gains(3)) ASSERT_EQ(g, 0.0f);
    for (float g : run.Gains(4)) ASSERT_EQ(g, 1.0f);  // open again in the first run
    for (float g : run.Gains(5)) ASSERT_EQ(g, 1.0f);  // holding again
}

TEST(NoiseGate, ReleaseAndAttackStepPerRunOf64Frames) {
    // Release 100 ms = 4410 frames: 68 runs, a step of 1/68; attack 10 ms =
    // 441 frames: 6 runs.
    GateRun run(Gate(-30, 0, 100, 10, -127), {{kQuiet, 640}, {kQuiet, 64 * 60}, {kLoud, 128}, {kLoud, 512}});
    // Both steps come from truncated division by 64: 4410 / 64 = 68.9 gives 68 runs, and 441 / 64
    // = 6.9 gives 6 runs.
    EXPECT_FLOAT_EQ(run.Source().GetReleaseStep(), 1.0f / 68.0f);
    EXPECT_FLOAT_EQ(run.Source().GetAttackStep(), 1.0f / 6.0f);
    const std::vector<float>& closing = run.Gains(0);
    // Frame f lies in run f / 64, and the gain drops one step at the start of each run. Run 0 is
    // therefore already at 1 − 1/68, and frame 100 (run 1) is at 1 − 2/68.
    for (size_t f = 0; f < closing.size(); ++f) ASSERT_NEAR(closing[f], 1.0f - float(f / 64 + 1) / 68.0f, 1e-5f) << f;
    // 70 runs passed 68: closed.
    EXPECT_EQ(run.GainAfter(1), 0.0f);
    // With no hold, the first loud run already rises one attack step to 1/6, and the next run
    // reaches 2/6.
    EXPECT_NEAR(run.Gains(2)[0], 1.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(run.Gains(2)[64], 2.0f / 6.0f, 1e-5f);
    // 128 + 512 loud frames make 10 runs, more than the 6 the attack needs, so the gate ends fully
    // open.
    EXPECT_EQ(run.Gains(3).back(), 1.0f);
}

TEST(NoiseGate, ThresholdsAndFloors) {
    // A peak equal to the threshold counts as quiet.
    const float atThreshold = LdB<signed char>(-30).GetLin() * 0.25118864f;
    GateRun equal(Gate(-30, 0, 0, 0, -127), {{atThreshold, 256}});
    EXPECT_EQ(equal.Gains(0)[0], 0.0f);
    // Lowering the threshold by 1 dB turns the same peak into a loud one.
    GateRun above(Gate(-31, 0, 0, 0, -127), {{atThreshold, 256}});
    EXPECT_EQ(above.Gains(0)[0], 1.0f);

    // At -127 dB only buffers that measure -127 are quiet: silence, or a
    // peak about 139 dB below full scale.
    GateRun lowest(Gate(-127, 0, 0, 0, -127), {{1e-6f, 256}, {1e-8f, 256}, {0.0f, 256}});
    EXPECT_EQ(lowest.GainAfter(0), 1.0f);
    EXPECT_EQ(lowest.GainAfter(1), 0.0f);

    // A floor of -6 dB: the closed gate multiplies by 0.5011872.
    GateRun floor(Gate(-30, 0, 0, 0, -6), {{kQuiet, 256}, {kQuiet, 256}});
    // The first block has already closed the gate in its first run, so block 1 shows the floor
    // value, the linear form of -6 dB.
    EXPECT_NEAR(floor.Gains(1)[0], 0.5011872f, 1e-6f);

    // While holding, audio passes at unity even if the gate had not opened
    // fully yet.
    GateRun holding(Gate(-30, 100, 0, 1000, -127), {{kQuiet, 8192}, {kLoud, 64}, {kQuiet, 256}});
    EXPECT_EQ(holding.GainAfter(0), 0.0f);
    // 64 loud frames against a 1000 ms attack move the gain only one small step.
    EXPECT_LT(holding.GainAfter(1), 0.01f);
    for (float g : holding.Gains(2)) ASSERT_EQ(g, 1.0f);
}

// Settings beyond the parameters' ranges are kept within them when the
// source opens: the output never exceeds the input and stays finite.
TEST(NoiseGate, ExtremeSettingsGiveFiniteBoundedOutput) {
    struct Case {
        int threshold, hold, release, attack, attenuation;
    };
    // Covers threshold above and below range, negative, huge and extreme times, and attenuation
    // above 0 dB.
    const Case cases[] = {
        {127, -5, -5, -5, 127}, {-127, 2147483647, 2147483647, 2147483647, -127}, {12, 0, 0, 0, 60},
        {-128, -2147483647, 0, 0, 0},
    };
    std::vector<float> input = Constant(kLoud, 44000 * 2);
    // Scales the first half of the samples (the first 22000 stereo frames) down so the gate sees
    // quiet audio, then loud.
    for (size_t i = 0; i < input.size() / 2; ++i) input[i] *= 0.001f;
    for (const Case& c : cases) {
        LSPNoiseGate gate = Gate(c.threshold, c.hold, c.release, c.attack, c.attenuation);
        LSoundSource source(new VectorSource(input, 2));
        LSoundSource output = gate.OpenSource(source);
        std::vector<float> out(input.size());
        // Each Read takes 1000 stereo frames, which is 2000 samples, hence the offset's step.
        for (size_t done = 0; done < out.size(); done += 2 * 1000) output.Read(out.data() + done, 1000);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i])) << c.threshold << " at " << i;
            // Per sample, the output magnitude must not exceed the input, so no setting may
            // amplify.
            ASSERT_LE(std::fabs(out[i]), std::fabs(input[i])) << c.threshold << " at " << i;
        }
    }
}

TEST(NoiseGate, ParametersAndPresets) {
    LSPNoiseGate gate = Gate(-30, 200, 0, 0, -127);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(gate.GetName(name), "Noise Gate");
    EXPECT_EQ(gate.GetSoundProcessType(), 30);
    ASSERT_EQ(gate.GetNumParameters(), 5);
    struct Expected {
        const char* name;
        const char* units;
        LSoundProcessParameterType type;
        int lowest, highest, value;
    };
    const Expected expected[] = {{"Threshold", "dB", kLSoundParameterDB, -127, 12, -30},
                                 {"Hold", "ms", kLSoundParameterInt, 0, 5000, 200},
                                 {"Release", "ms", kLSoundParameterInt, 0, 5000, 0},
                                 {"Attack", "ms", kLSoundParameterInt, 0, 5000, 0},
                                 {"Attenuate", "dB", kLSoundParameterDB, -127, 0, -127}};
    for (int i = 0; i < 5; ++i) {
        LSoundProcessParameter parameter;
        gate.GetParameterByIndex(i, &parameter);
        EXPECT_STREQ(parameter.GetName(), expected[i].name);
        EXPECT_STREQ(parameter.GetUnits(), expected[i].units);
        EXPECT_EQ(parameter.GetType(), expected[i].type);
        if (expected[i].type == kLSoundParameterDB) {
            LdB<signed char> lowest, highest;
            parameter.GetRange(lowest, highest);
            EXPECT_EQ(lowest.GetDB(), expected[i].lowest);
            EXPECT_EQ(highest.GetDB(), expected[i].highest);
            EXPECT_EQ(parameter.GetCurrentValue<LdB<signed char>>().GetDB(), expected[i].value);
        } else {
            int lowest = 0, highest = 0;
            parameter.GetRange(lowest, highest);
            EXPECT_EQ(lowest, expected[i].lowest);
            EXPECT_EQ(highest, expected[i].highest);
            EXPECT_EQ(parameter.GetCurrentValue<int>(), expected[i].value);
        }
    }
    // Test values for clamping: -10 ms clamps to 0 and 9000 ms to 5000, while 150 stays. A
    // threshold of 20 dB clamps to 12, and an attenuation of 20 dB clamps to 0.
    const int times[] = {-10, 9000, 150};
    const LdB<signed char> levels[] = {LdB<signed char>(20), LdB<signed char>(-10)};
    gate.SetParameterByIndex(1, &times[0]);
    gate.SetParameterByIndex(2, &times[1]);
    gate.SetParameterByIndex(3, &times[2]);
    gate.SetParameterByIndex(0, &levels[0]);
    gate.SetParameterByIndex(4, &levels[0]);
    // Index 5 is beyond the five parameters and is ignored.
    gate.SetParameterByIndex(5, &levels[1]);
    EXPECT_EQ(gate.GetHold(), 0);
    EXPECT_EQ(gate.GetRelease(), 5000);
    EXPECT_EQ(gate.GetAttack(), 150);
    EXPECT_EQ(gate.GetThreshold().GetDB(), 12);
    EXPECT_EQ(gate.GetAttenuation().GetDB(), 0);
    // Editing parameters leaves the gate outside any preset.
    EXPECT_EQ(gate.GetIndexInPreset(), -1);

    EXPECT_EQ(gate.GetNumPresets(), 1);
    gate.GetPresetsName(0, name);
    EXPECT_STREQ(name, "Default");
    gate.GetPresetsName(1, name);
    EXPECT_STREQ(name, "");
    gate.SetPreset(1);
    EXPECT_EQ(gate.GetHold(), 0);
    // The "Default" preset restores hold 200 and attenuation -127, and marks preset index 0.
    gate.SetPreset(0);
    EXPECT_EQ(gate.GetIndexInPreset(), 0);
    EXPECT_EQ(gate.GetHold(), 200);
    EXPECT_EQ(gate.GetAttenuation().GetDB(), -127);
    // Attack is changed after the preset so the copy's value of 150 shows that current settings,
    // not the preset, are copied.
    gate.SetParameterByIndex(3, &times[2]);
    std::unique_ptr<LSoundProcess> copy(gate.GetNewCopy());
    EXPECT_EQ(static_cast<LSPNoiseGate*>(copy.get())->GetAttack(), 150);
    copy->ResetToDefault();
    // ResetToDefault returns the copy to preset index 0.
    EXPECT_EQ(copy->GetIndexInPreset(), 0);
}

template <class Stream>
class NoiseGateStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(NoiseGateStreams, StreamKinds);

TYPED_TEST(NoiseGateStreams, StoredForm) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    LSPNoiseGate gate = Gate(-20, 300, 40, 5, -127);
    gate.SetMute(true);
    const Bytes bytes = sound_test::SaveEffect<TypeParam>(gate);
    // Mute goes into the base block. The threshold is stored as a linear float with id 8194, hold,
    // release and attack as ints with ids 8197–8199, and the -127 dB attenuation as the float 0.0
    // with id 8196.
    EXPECT_EQ(bytes, sound_test::EffectFile(sb::Join({
                         sound_test::BaseBlockContainer(true, 0),
                         FloatChunk(8194, LdB<signed char>(-20).GetLin()),
                         IntChunk(8197, 300),
                         IntChunk(8198, 40),
                         IntChunk(8199, 5),
                         FloatChunk(8196, 0.0f),
                     })));
    // The target gate starts with other settings, so each expectation below proves a loaded value.
    LSPNoiseGate loaded = Gate(-30, 200, 0, 0, -6);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(bytes, loaded));
    EXPECT_TRUE(loaded.IsMute());
    EXPECT_EQ(loaded.GetThreshold().GetDB(), -20);
    EXPECT_EQ(loaded.GetHold(), 300);
    EXPECT_EQ(loaded.GetRelease(), 40);
    EXPECT_EQ(loaded.GetAttack(), 5);
    EXPECT_EQ(loaded.GetAttenuation().GetDB(), -127);

    // The older form stores only the threshold (id 8193) and the attenuation (id 8195) as ints.
    // Hold is absent, so it keeps the gate's own 200.
    const Bytes older = sound_test::EffectFile(sb::Join({IntChunk(8193, 4194304), IntChunk(8195, 8388608)}));
    LSPNoiseGate legacy = Gate(-30, 200, 0, 0, -127);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(older, legacy));
    EXPECT_EQ(legacy.GetThreshold().GetDB(), -12);
    EXPECT_EQ(legacy.GetAttenuation().GetDB(), -6);
    EXPECT_EQ(legacy.GetHold(), 200);
}

TEST(NoiseGate, OlderFormReadsFiveValuesInOrder) {
    using sound_test::FloatChunk;
    using sound_test::IntChunk;
    // Five chunks read in sequence as threshold, hold, release, attack and attenuation.
    const Bytes older = sb::FileOf(sb::Join({FloatChunk(1, 0.5f), IntChunk(2, 11), IntChunk(3, 22), IntChunk(4, 33),
                                             FloatChunk(5, 0.25f)}));
    LSPNoiseGate gate = Gate(-30, 200, 0, 0, -127);
    ASSERT_TRUE(sound_test::ReadFile(older, [&](auto&, auto& it) { gate.LoadFromSDF(it); }));
    // The float 0.5 loads as a -6 dB threshold, and the float 0.25 loads as a -12 dB attenuation.
    EXPECT_EQ(gate.GetThreshold().GetDB(), -6);
    EXPECT_EQ(gate.GetHold(), 11);
    EXPECT_EQ(gate.GetRelease(), 22);
    EXPECT_EQ(gate.GetAttack(), 33);
    EXPECT_EQ(gate.GetAttenuation().GetDB(), -12);
}

}  // namespace
