// The telephone and AM radio effects: what each lets through by frequency,
// their band edges by sample rate, and their bare stored forms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "../effect_streams.h"
#include "library/sound/modulation/am_radio.h"
#include "library/sound/modulation/telephone.h"

namespace {

using sound_test::Bytes;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// A sine of the given frequency at rate samples per second. The 0.05 default keeps it quiet, the
// range where the telephone's distortion lifts level a little.
std::vector<float> Sine(double frequency, size_t frames, int rate, double amplitude = 0.05) {
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = float(amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / rate));
    return out;
}

// The level change of the middle half of the output against the input, in dB.
double GainDB(LSoundProcess& process, double frequency, int rate = 44100) {
    // One second at the given rate. Only the middle half is measured, leaving the filters'
    // start-up and the final quarter out.
    const size_t frames = size_t(rate);
    const std::vector<float> input = Sine(frequency, frames, rate);
    LSoundSource source(new VectorSource(input, 1, rate));
    LSoundSource output = process.OpenSource(source);
    const std::vector<float> out = sound_test::ReadAll(output, (long long)frames);
    double a = 0.0, b = 0.0;
    for (size_t i = frames / 4; i < frames * 3 / 4; ++i) a += double(out[i]) * out[i], b += double(input[i]) * input[i];
    // Summed squares of output over input, in dB. A tone cut to a hundredth of its amplitude gives
    // −40.
    return 10.0 * std::log10(a / b);
}

TEST(Telephone, PassesTheVoiceBandOnly) {
    LSPTelephone telephone;
    struct Case {
        double frequency;
        double lowest, highest;  // dB
    };
    // Within the band the light distortion lifts quiet signals a little.
    const Case cases[] = {{1000, -0.5, 1.0}, {500, -0.5, 1.0}, {3000, -0.5, 1.0},
                          {100, -200, -30},  {6000, -200, -30}, {12000, -200, -30}};
    for (const Case& c : cases) {
        const double gain = GainDB(telephone, c.frequency);
        EXPECT_GE(gain, c.lowest) << c.frequency;
        EXPECT_LE(gain, c.highest) << c.frequency;
    }
    // At 8000 Hz too.
    EXPECT_GT(GainDB(telephone, 1000, 8000), -0.5);
    EXPECT_LT(GainDB(telephone, 100, 8000), -30);
}

TEST(Telephone, BandEntriesByRate) {
    struct Case {
        int rate, low, high;
    };
    // The entries fall as the rate rises (153 at 8000 Hz, 27 at 44100 Hz) and stop at 2048. At
    // 6000 Hz the top reaches 2048, and at 400 Hz both entries do. A rate of 0 still yields 13 and
    // 167.
    for (const Case& c : {Case{44100, 27, 334}, Case{8000, 153, 1844}, Case{48000, 25, 307}, Case{0, 13, 167},
                          Case{6000, 204, 2048}, Case{400, 2048, 2048}}) {
        int low = 0, high = 0;
        LSPTelephone::GetBandEntries(c.rate, low, high);
        EXPECT_EQ(low, c.low) << c.rate;
        EXPECT_EQ(high, c.high) << c.rate;
    }
}

TEST(AMRadio, CutsLowsAndHighs) {
    LSPAMRadio radio;
    // The radio cuts 20 Hz by more than 10 dB and 15 kHz by more than 6 dB, but leaves 1 kHz
    // within 1 dB.
    EXPECT_LT(GainDB(radio, 20), -10.0);
    EXPECT_NEAR(GainDB(radio, 1000), 0.0, 1.0);
    EXPECT_LT(GainDB(radio, 15000), -6.0);
    // 1000 samples read as two channels make 500 frames, all read back here, and each must be
    // finite.
    LSoundSource input(new VectorSource(Sine(1000, 1000, 44100, 1.0), 2, 44100, 1.0f));
    LSoundSource output = radio.OpenSource(input);
    EXPECT_EQ(output.GetChannels(), 2);
    for (float v : sound_test::ReadAll(output, 500)) ASSERT_TRUE(std::isfinite(v));
}

TEST(TelephoneAndRadio, NamesCodesAndNothingToEdit) {
    LSPTelephone telephone;
    LSPAMRadio radio;
    char name[LSoundProcess::kTextSize];
    EXPECT_STREQ(telephone.GetName(name), "Telephone");
    EXPECT_STREQ(radio.GetName(name), "AM Radio");
    EXPECT_EQ(telephone.GetSoundProcessType(), 29);
    EXPECT_EQ(radio.GetSoundProcessType(), 28);
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&telephone), static_cast<LSoundProcess*>(&radio)}) {
        EXPECT_EQ(process->GetNumParameters(), 0);
        EXPECT_EQ(process->GetNumPresets(), 0);
        EXPECT_EQ(process->GetEditorType(), 6);
        // Mute and preset index are set before copying, yet the copy comes back unmuted at preset
        // 0.
        process->SetMute(true);
        process->SetPresetIndex(3);
        std::unique_ptr<LSoundProcess> copy(process->GetNewCopy());
        EXPECT_EQ(copy->GetSoundProcessType(), process->GetSoundProcessType());
        EXPECT_FALSE(copy->IsMute());
        EXPECT_EQ(copy->GetPresetIndex(), 0);
    }
}

template <class Stream>
class TelephoneRadioStreams : public ::testing::Test {};
using StreamKinds = ::testing::Types<LOutputStreamFile, LOutputStreamByteArray>;
TYPED_TEST_SUITE(TelephoneRadioStreams, StreamKinds);

TYPED_TEST(TelephoneRadioStreams, StoredFormIsTheBaseBlockAlone) {
    LSPTelephone telephone;
    LSPAMRadio radio;
    for (LSoundProcess* process : {static_cast<LSoundProcess*>(&telephone), static_cast<LSoundProcess*>(&radio)}) {
        process->SetMute(true);
        process->SetPresetIndex(2);
        const Bytes bytes = sound_test::SaveEffect<TypeParam>(*process);
        // The stored form is the base block alone, carrying mute and preset index 2.
        EXPECT_EQ(bytes, sound_test::EffectFile(sound_test::BaseBlockContainer(true, 2)));
        std::unique_ptr<LSoundProcess> loaded(process->GetNewCopy());
        const Bytes extra = sound_test::EffectFile(
            sb::Join({sound_test::BaseBlockContainer(true, 2), sound_test::IntChunk(8193, 5)}));
        // An extra chunk 8193 is skipped on load. Saving the loaded copy gives the same bytes as
        // the original.
        ASSERT_TRUE(sound_test::LoadEffect<TypeParam>(extra, *loaded));
        EXPECT_TRUE(loaded->IsMute());
        EXPECT_EQ(loaded->GetPresetIndex(), 2);
        EXPECT_EQ(sound_test::SaveEffect<TypeParam>(*loaded), bytes);
    }
}

}  // namespace
