// The phaser: the flanger it opens at a fixed delay, its parameters,
// presets and stored form, and extreme settings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/modulation/flanger.h"
#include "library/sound/modulation/phaser.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// A one-channel impulse: 1 at frame 0 and silence for the rest of the given length.
std::vector<float> Impulse(size_t frames) {
    std::vector<float> out(frames, 0.0f);
    out[0] = 1.0f;
    return out;
}

// Runs a mono vector through the process and reads back as many frames as were given.
std::vector<float> Process(LSoundProcess& process, const std::vector<float>& input) {
    LSoundSource source(new VectorSource(input, 1));
    LSoundSource output = process.OpenSource(source);
    return sound_test::ReadAll(output, (long long)input.size());
}

// The phaser sounds as the flanger held at its delay with no sweep.
TEST(Phaser, IsTheFlangerAtAFixedDelay) {
    struct Case {
        int delay, gain;
    };
    for (const Case& c : {Case{5, 100}, Case{3, 100}, Case{7, 50}, Case{0, 30}}) {
        LSPPhaser phaser(c.delay, c.gain);
        // Depth 0 holds the flanger's delay fixed, so its 0.0 frequency has no effect. The two
        // outputs must match sample for sample, including at delay 0 and at gains of 50 and 30.
        LSPFlanger flanger(c.delay, 0.0, 0, c.gain);
        const std::vector<float> input = Impulse(2000);
        EXPECT_EQ(Process(phaser, input), Process(flanger, input)) << c.delay << "/" << c.gain;
    }
}

TEST(Phaser, ExtremeSettingsGiveFiniteBoundedOutput) {
    std::vector<float> input(20000);
    // A full-scale sine advancing 0.05 radians per sample.
    for (size_t i = 0; i < input.size(); ++i) input[i] = float(std::sin(double(i) * 0.05));
    // Delays and gains far outside both ranges, up to INT_MAX delay with −INT_MAX gain. Every
    // sample must be finite and within ±4.
    for (const auto& [delay, gain] : {std::pair{-100, 100}, std::pair{100000, 100}, std::pair{5, -400},
                                      std::pair{5, 100000}, std::pair{2147483647, -2147483647}}) {
        LSPPhaser phaser(delay, gain);
        const std::vector<float> out = Process(phaser, input);
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(out[i])) << delay << "/" << gain << " at " << i;
            ASSERT_LE(std::fabs(out[i]), 4.0f) << delay << "/" << gain << " at " << i;
        }
    }
}

TEST(Phaser, ParametersAndPresets) {
    LSPPhaser phaser(5, 100);
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(phaser.GetName(name), "Phaser");
    EXPECT_EQ(phaser.GetSoundProcessType(), 27);
    ASSERT_EQ(phaser.GetNumParameters(), 2);
    const char* names[] = {"Delay", "Gain"};
    const char* units[] = {"ms", "%"};
    // The ranges run from 0 up to 10 ms for the delay and 100 % for the gain.
    const int highest[] = {10, 100};
    const int values[] = {5, 100};
    for (int i = 0; i < 2; ++i) {
        LSoundProcessParameter parameter;
        phaser.GetParameterByIndex(i, &parameter);
        EXPECT_STREQ(parameter.GetName(), names[i]);
        EXPECT_STREQ(parameter.GetUnits(), units[i]);
        EXPECT_EQ(parameter.GetType(), kLSoundParameterInt);
        int low = -1, high = -1;
        parameter.GetRange(low, high);
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, highest[i]);
        EXPECT_EQ(parameter.GetCurrentValue<int>(), values[i]);
    }
    EXPECT_EQ(phaser.GetIndexInPreset(), -1);
    const int settings[] = {40, -3, 8};
    // Unlike the chorus, the phaser holds values as they are set: 40 ms becomes 10 and −3 %
    // becomes 0.
    phaser.SetParameterByIndex(0, &settings[0]);
    phaser.SetParameterByIndex(1, &settings[1]);
    EXPECT_EQ(phaser.GetDelay(), 10);
    EXPECT_EQ(phaser.GetGain(), 0);
    phaser.SetParameterByIndex(0, &settings[2]);
    // Index 2 is past the two parameters and is ignored, so the delay keeps 8.
    phaser.SetParameterByIndex(2, &settings[0]);
    EXPECT_EQ(phaser.GetDelay(), 8);

    EXPECT_EQ(phaser.GetNumPresets(), 3);
    const char* presets[] = {"Strong", "Medium", "Soft"};
    for (int i = 0; i < 3; ++i) {
        phaser.GetPresetsName(i, name);
        EXPECT_STREQ(name, presets[i]);
    }
    // An index past the three presets gives an empty name.
    phaser.GetPresetsName(5, name);
    EXPECT_STREQ(name, "");
    phaser.SetPreset(0);
    EXPECT_EQ(phaser.GetDelay(), 3);
    EXPECT_EQ(phaser.GetGain(), 100);
    EXPECT_EQ(phaser.GetIndexInPreset(), 0);
    // Presets −1 and 3 are out of range and leave the settings at preset 0.
    phaser.SetPreset(-1);
    phaser.SetPreset(3);
    EXPECT_EQ(phaser.GetIndexInPreset(), 0);
    phaser.SetPreset(2);
    EXPECT_EQ(phaser.GetIndexInPreset(), 2);
    // The copy keeps the preset index 2.
    std::unique_ptr<LSoundProcess> copy(phaser.GetNewCopy());
    EXPECT_EQ(copy->GetIndexInPreset(), 2);
    phaser.ResetToDefault();
    EXPECT_EQ(phaser.GetDelay(), 5);
    EXPECT_EQ(phaser.GetGain(), 100);
}

template <class Stream>
class PhaserStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(PhaserStreams, StreamKinds);

TYPED_TEST(PhaserStreams, StoredForm) {
    using sound_test::IntChunk;
    LSPPhaser phaser(7, 50);
    const Bytes bytes = sound_test::SaveEffect<TypeParam>(phaser);
    // The stored form is the base block with mute off and preset 0, then the delay at 8193 and the
    // gain at 8194. There is no 8192 chunk.
    EXPECT_EQ(bytes, sound_test::EffectFile(
                         sb::Join({sound_test::BaseBlockContainer(false, 0), IntChunk(8193, 7), IntChunk(8194, 50)})));
    LSPPhaser loaded(5, 100);
    ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(bytes, loaded));
    EXPECT_EQ(loaded.GetDelay(), 7);
    EXPECT_EQ(loaded.GetGain(), 50);

    // The oldest form is a file of bare chunks 1 and 2, for delay and gain, read directly by
    // LoadFromSDF.
    const Bytes older = sb::FileOf(sb::Join({IntChunk(1, 3), IntChunk(2, 60)}));
    LSPPhaser oldest(5, 100);
    // File streams and byte arrays are read through different helpers, chosen at compile time.
    if constexpr (std::is_same_v<TypeParam, LOutputStreamFile>) {
        ASSERT_TRUE(sound_test::ReadFileStream(older, [&](auto&, auto& it) { oldest.LoadFromSDF(it); }));
    } else {
        ASSERT_TRUE(sound_test::ReadFile(older, [&](auto&, auto& it) { oldest.LoadFromSDF(it); }));
    }
    EXPECT_EQ(oldest.GetDelay(), 3);
    EXPECT_EQ(oldest.GetGain(), 60);
}

}  // namespace
