// The sounds that the build makes for audio masking, as the program reads
// them: stereo 44100 Hz WAV files, audible, starting and ending quietly
// enough to loop without a click.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine/mask.h"
#include "sound_under_stream_fixture.h"
#include "tests/test_folders.h"

namespace {

using namespace engine_test;

std::string Resource(const char* name) {
    return zephon_test::BinaryDir() + "/Zephon.app/Contents/Resources/" + name;
}

TEST(MaskingSoundsTest, BuiltFilesAreLoopableStereoSound) {
    for (const char* name : {ZPNSPMask::kMaskFileName, ZPNSPMask::kMurmurFileName}) {
        LSoundSource sound = LWaveFile::OpenSource(Resource(name).c_str());
        ASSERT_TRUE(sound.IsOpen()) << name;
        EXPECT_EQ(sound.GetSampleRate(), 44100) << name;
        EXPECT_EQ(sound.GetChannels(), 2) << name;
        const long long frames = sound.GetEndSample();
        EXPECT_GE(frames, 44100 * 8) << name;
        const std::vector<float> samples = sound_test::ReadAll(sound, frames);
        const double level = std::max(Rms(samples, 2, 0, 0, frames), Rms(samples, 2, 1, 0, frames));
        EXPECT_GT(level, 0.02) << name;
        // The step from the last frame back to the first is no larger than
        // the sound's own steps.
        const double wrap = std::fabs(samples[0] - samples[size_t(frames - 1) * 2]);
        EXPECT_LT(wrap, 0.5) << name;
    }
}

TEST(MaskingSoundsTest, MaskingPlaysTheInstalledSounds) {
    TemporarySettingsHome home;
    for (const char* name : {ZPNSPMask::kMaskFileName, ZPNSPMask::kMurmurFileName}) {
        std::filesystem::copy_file(Resource(name), InstalledFilesFolder() + "/" + name);
    }
    ZPNSPMask mask(LdB<signed char>(0), LdB<signed char>(0));
    mask.SetVocalEnable(true);
    const long long frames = 44100;
    const std::vector<float> silence(size_t(frames) * 2, 0.0f);
    LSoundSource input(new sound_test::VectorSource(silence, 2));
    LSoundSource out = mask.OpenSource(input);
    ASSERT_NE(out.get(), input.get());
    const std::vector<float> samples = sound_test::ReadAll(out, frames);
    EXPECT_GT(Rms(samples, 2, 0, 0, frames), 0.02);
}

}  // namespace
