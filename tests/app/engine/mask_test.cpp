/*
 * Tests ZPNSPMask, which mixes an installed sound (voice.wav) under the stream, and when vocal is
 * enabled also a murmur (vocal.wav). Each test gets a temporary settings home. InstallVoice and
 * InstallVocal write 4410-frame stereo sines into its installed-files folder. The input is a
 * constant 0.1 on both channels, so out minus in is exactly what the effect added. The tests cover
 * pass-through when a file is missing, mixing levels in dB, the mono mix, streams that outlive the
 * effect, and presets, parameters and stored chunks.
 */
#include "app/engine/mask.h"

#include <gtest/gtest.h>

#include "../../library/sound/effect_streams.h"
#include "sound_under_stream_fixture.h"

namespace {

using namespace engine_test;
using sound_test::ReadAll;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// 8820 frames is twice the installed sounds' 4410, so each read runs past the end of the sound
// once.
constexpr long long kFrames = 8820;
// A sine of amplitude 0.5 has RMS 0.5/sqrt(2), about 0.354; the dB checks below are measured
// against this.
constexpr double kAmplitude = 0.5;

class MaskTest : public testing::Test {
protected:
    void InstallVoice() {
        // voice.wav is the masking sound: a 441 Hz stereo sine whose period is 100 frames at 44100
        // Hz.
        ASSERT_TRUE(WriteWav(InstalledFilesFolder() + "/voice.wav", SineOnEveryChannel(4410, 441.0, kAmplitude, 2), 2));
    }
    void InstallVocal() {
        // vocal.wav is the murmur, at 882 Hz.
        ASSERT_TRUE(WriteWav(InstalledFilesFolder() + "/vocal.wav", SineOnEveryChannel(4410, 882.0, kAmplitude, 2), 2));
    }

    TemporarySettingsHome home;
    std::vector<float> input = std::vector<float>(size_t(kFrames) * 2, 0.1f);
};

TEST_F(MaskTest, MissingSoundsLeaveTheStreamAsItIs) {
    ZPNSPMask mask(LdB<signed char>(-8), LdB<signed char>(-8));
    LSoundSource source(new VectorSource(input, 2));
    // With no voice.wav installed, OpenSource returns the input stream itself.
    EXPECT_EQ(mask.OpenSource(source).get(), source.get());
    // With the murmur on, a missing murmur silences the masking sound too.
    InstallVoice();
    mask.SetVocalEnable(true);
    EXPECT_EQ(mask.OpenSource(source).get(), source.get());
    mask.SetVocalEnable(false);
    // With the murmur off, the installed voice.wav alone is enough for a mixing stream.
    EXPECT_NE(mask.OpenSource(source).get(), source.get());
}

TEST_F(MaskTest, SoundIsMixedAtTwiceItsLevel) {
    InstallVoice();
    for (int level : {0, -6, -8, -20}) {
        ZPNSPMask mask(LdB<signed char>(level), LdB<signed char>(0));
        LSoundSource source(new VectorSource(input, 2));
        LSoundSource out = mask.OpenSource(source);
        ASSERT_EQ(out.GetChannels(), 2);
        const std::vector<float> samples = ReadAll(out, kFrames);
        for (int channel = 0; channel < 2; ++channel) {
            const double added = AddedRms(samples, input, 2, channel, 0, kFrames);
            // The added level is twice the set level in dB. For example, -6 expects the added RMS
            // 12 dB below 0.354, about 0.089, on each channel. The murmur is at 0 dB but disabled,
            // so it adds nothing.
            EXPECT_NEAR(ToDB(added / (kAmplitude / std::sqrt(2.0))), 2.0 * level, 0.2) << level;
        }
    }
}

TEST_F(MaskTest, MurmurIsMixedAtItsOwnLevel) {
    InstallVoice();
    InstallVocal();
    // The mask is Off, so all that is added is the murmur. Its level of -3 must show as -6 dB on
    // channel 1.
    ZPNSPMask mask(LdB<signed char>::Off(), LdB<signed char>(-3));
    mask.SetVocalEnable(true);
    LSoundSource source(new VectorSource(input, 2));
    LSoundSource out = mask.OpenSource(source);
    const std::vector<float> samples = ReadAll(out, kFrames);
    EXPECT_NEAR(ToDB(AddedRms(samples, input, 2, 1, 0, kFrames) / (kAmplitude / std::sqrt(2.0))), -6.0, 0.2);
}

TEST_F(MaskTest, MonoStreamGetsAMonoMix) {
    InstallVoice();
    ZPNSPMask mask(LdB<signed char>(0), LdB<signed char>(0));
    // The input is silent, so the output RMS is the mix alone. Summing two equal channels doubles
    // the amplitude, which is +6 dB at level 0.
    const std::vector<float> mono(size_t(kFrames), 0.0f);
    LSoundSource source(new VectorSource(mono, 1));
    LSoundSource out = mask.OpenSource(source);
    ASSERT_EQ(out.GetChannels(), 1);
    const std::vector<float> samples = ReadAll(out, kFrames);
    // The sound's two channels are brought down to one by the library's
    // converter, which sums them.
    EXPECT_NEAR(ToDB(Rms(samples, 1, 0, 0, kFrames) / (kAmplitude / std::sqrt(2.0))), 6.0, 0.2);
}

TEST_F(MaskTest, SourceOutlivesItsEffect) {
    InstallVoice();
    // The effect is made with new so it can be deleted while the opened streams are still held.
    auto* mask = new ZPNSPMask(LdB<signed char>(0), LdB<signed char>(0));
    LSoundSource source(new VectorSource(input, 2));
    LSoundSource out = mask->OpenSource(source);
    LSoundSource again = mask->OpenSource(source);
    delete mask;
    const std::vector<float> samples = ReadAll(out, 1000);
    // Frame 525 is 5.25 periods into the 441 Hz sine, a crest. The left sample is therefore 0.1 +
    // 0.5 at level 0, read after the effect is gone.
    EXPECT_NEAR(samples[2 * 525], 0.1f + kAmplitude, 1e-3);
}

TEST_F(MaskTest, PresetsParametersAndStoredForm) {
    ZPNSPMask mask(LdB<signed char>(-8), LdB<signed char>(-8));
    // -8/-8 matches no preset.
    EXPECT_EQ(mask.GetIndexInPreset(), -1);
    signed char value = -6;
    mask.SetParameterByIndex(0, &value);
    mask.SetParameterByIndex(1, &value);
    // -6 for both levels matches preset 1, "Medium Volume"; changing one of them to -12 below
    // leaves no preset.
    EXPECT_EQ(mask.GetIndexInPreset(), 1);
    value = -12;
    mask.SetParameterByIndex(1, &value);
    EXPECT_EQ(mask.GetIndexInPreset(), -1);
    value = 40;
    mask.SetParameterByIndex(0, &value);
    // 40 is held at the top of the range, 12 dB.
    EXPECT_EQ(mask.GetMaskLevel().GetDB(), 12);
    mask.SetVocalEnable(true);
    // Preset 0 sets both levels to -12 but keeps vocal enabled, as the next checks show.
    mask.SetPreset(0);
    EXPECT_EQ(mask.GetMaskLevel().GetDB(), -12);
    EXPECT_EQ(mask.GetMurmurLevel().GetDB(), -12);
    EXPECT_TRUE(mask.GetVocalEnable());
    char name[260];
    mask.GetPresetsName(1, name);
    EXPECT_STREQ(name, "Medium Volume");
    LSoundProcessParameter parameter;
    mask.GetParameterByIndex(1, &parameter);
    EXPECT_STREQ(parameter.GetName(), "Voice Murmur Volume");

    using namespace sound_test;
    const Bytes stored = SaveEffect<LOutputStreamFile>(mask);
    // Mask level, murmur level and the vocal flag are stored as chunks 12288 to 12290; the levels
    // go through ZPNLevelToStored as floats.
    EXPECT_EQ(stored, EffectFile(sb::Join({BaseBlockContainer(), FloatChunk(12288, ZPNLevelToStored(LdB<signed char>(-12))),
                                           FloatChunk(12289, ZPNLevelToStored(LdB<signed char>(-12))),
                                           BoolChunk(12290, true)})));
    ZPNSPMask loaded(LdB<signed char>(0), LdB<signed char>(0));
    ASSERT_TRUE(LoadEffect<LOutputStreamFile>(stored, loaded));
    EXPECT_EQ(loaded.GetMaskLevel().GetDB(), -12);
    EXPECT_TRUE(loaded.GetVocalEnable());
    // Reset brings the murmur back to -8 and turns vocal off, even after a load set them.
    loaded.ResetToDefault();
    EXPECT_EQ(loaded.GetMurmurLevel().GetDB(), -8);
    EXPECT_FALSE(loaded.GetVocalEnable());
}

}  // namespace
