/*
 * Tests the background-loop effect by laying a sound file under a silent stream and reading the
 * output back. Play is the path every test but the last shares: it sets the path and opens the
 * loop over a VectorSource of zeros. It also records whether OpenSource handed back the input
 * itself, which is how the tests tell nothing to play from a playing loop. The tests cover file
 * formats, a wrap without a click, the level, conversion of rate and channels, and the 259-byte
 * limit on stored paths.
 */
#include "app/engine/background_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../library/sound/effect_streams.h"
#include "sound_under_stream_fixture.h"
#include "tests/test_folders.h"

namespace {

using namespace engine_test;
using sound_test::ReadAll;
using sound_test::VectorSource;
namespace sb = sdf_bytes;

// Each test gets a fresh TemporarySettingsHome, whose folder holds the WAV files the tests write.
class BackgroundLoopTest : public testing::Test {
protected:
    std::string File(const char* name) const { return home.Folder() + "/" + name; }

    // Plays the loop with this file under silence; the output's samples.
    std::vector<float> Play(const std::string& path, unsigned char channels, long long frames, int level = 0) {
        // The level goes in as whole decibels; Play defaults it to 0 dB so the file's own
        // amplitude reaches the output.
        ZPNSPBackgroundLoop loop{LdB<signed char>(level)};
        loop.SetBackgroundFilePath(path.c_str());
        // The input is all zeros, so every nonzero output sample comes from the loop file.
        LSoundSource source(new VectorSource(std::vector<float>(size_t(frames) * channels, 0.0f), channels));
        LSoundSource out = loop.OpenSource(source);
        // True only when OpenSource returned the very input object, the loop's way of adding
        // nothing; the tests read it after each Play.
        passedThrough = out.get() == source.get();
        return ReadAll(out, frames);
    }

    TemporarySettingsHome home;
    bool passedThrough = false;
};

TEST_F(BackgroundLoopTest, NothingToPlayLeavesTheStreamAsItIs) {
    // A real six-channel file is written so the last case names a file that exists and reads as
    // sound, yet still passes through under a stereo stream.
    ASSERT_TRUE(WriteWav(File("surround.wav"), SineOnEveryChannel(4410, 441.0, 0.5, 6), 6));
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"no path", ""},
        {"missing file", File("missing.wav")},
        {"a folder", home.Folder()},
        {"a device", "/dev/zero"},
        {"six channels", File("surround.wav")},
    };
    for (const auto& c : cases) {
        // Each case plays 100 stereo frames; only the pass-through flag is checked, not the
        // samples.
        Play(c.path, 2, 100);
        EXPECT_TRUE(passedThrough) << c.name;
    }
}

TEST_F(BackgroundLoopTest, FilesOfOtherKindsPlay) {
    // One fixture each of AIFF, AU, Ogg and FLAC from the shared test data.
    for (const char* fixture : {"aiff/pcm16_stereo.aiff", "au/pcm8_mono.au", "opener/song.ogg", "flac/s16_mono.flac"}) {
        SCOPED_TRACE(fixture);
        const std::vector<float> out = Play(zephon_test::DataDir() + "/soundfile/" + fixture, 2, 4096);
        EXPECT_FALSE(passedThrough);
        float peak = 0.0f;
        for (float v : out) peak = std::max(peak, std::abs(v));
        // A peak above 0.01 over 4096 frames shows the file was decoded and heard, not just
        // opened.
        EXPECT_GT(peak, 0.01f);
    }
}

TEST_F(BackgroundLoopTest, LoopWrapsWithoutAClick) {
    // 44 periods of 441 Hz: the file ends where its next period would begin.
    const double amplitude = 0.5;
    ASSERT_TRUE(WriteWav(File("loop.wav"), SineOnEveryChannel(4400, 441.0, amplitude, 2), 2));
    // 22123 frames: five whole passes through the 4400-frame file and 123 frames into a sixth, so
    // the read crosses the wrap five times.
    const long long frames = 4400 * 5 + 123;
    const std::vector<float> out = Play(File("loop.wav"), 2, frames);
    ASSERT_FALSE(passedThrough);
    // A smooth sine never moves further between samples than 2 pi f / rate
    // of its amplitude; a gap or a jump at the wrap would.
    const double step = 2.0 * M_PI * 441.0 / 44100.0 * amplitude;
    double largest = 0.0;
    // Channel 0 only: in interleaved stereo, frame i's first sample sits at index 2i, so
    // consecutive frames are 2 apart.
    for (long long i = 1; i < frames; ++i) largest = std::max(largest, double(std::fabs(out[size_t(i * 2)] - out[size_t(i * 2 - 2)])));
    EXPECT_LT(largest, step * 1.05);
    // Over the last 4400 frames, one full loop, the RMS must stay within 5 % of the sine's 0.5/√2
    // ≈ 0.354, so the loop is not faded after wrapping.
    EXPECT_GT(Rms(out, 2, 0, frames - 4400, frames), amplitude / std::sqrt(2.0) * 0.95);
}

TEST_F(BackgroundLoopTest, LevelActsTwice) {
    ASSERT_TRUE(WriteWav(File("loop.wav"), SineOnEveryChannel(4400, 441.0, 0.5, 2), 2));
    const std::vector<float> out = Play(File("loop.wav"), 2, 8800, -5);
    // Channel 1 over all 8800 frames, against the file's own RMS; −5 dB applied twice gives −10
    // dB, an amplitude ratio of about 0.316.
    EXPECT_NEAR(ToDB(Rms(out, 2, 1, 0, 8800) / (0.5 / std::sqrt(2.0))), -10.0, 0.2);
}

TEST_F(BackgroundLoopTest, FileIsBroughtToTheStreamsFormat) {
    // A mono file at 48000 Hz under a stereo stream at 44100 Hz: a 1000 Hz
    // tone on both channels, still at 1000 Hz.
    ASSERT_TRUE(WriteWav(File("mono48.wav"), SineOnEveryChannel(48000, 1000.0, 0.5, 1, 48000), 1, 48000));
    const long long frames = 44100;
    const std::vector<float> out = Play(File("mono48.wav"), 2, frames);
    ASSERT_FALSE(passedThrough);
    for (int channel = 0; channel < 2; ++channel) {
        int crossings = 0;
        // The first and last 4410 frames, 0.1 s each, are left out, leaving 44100 − 8820 frames,
        // the 0.8 s counted below.
        for (long long i = 4410 + 1; i < frames - 4410; ++i) {
            // Adds one whenever the sign flips between consecutive frames of this channel.
            crossings += (out[size_t((i - 1) * 2 + channel)] < 0.0f) != (out[size_t(i * 2 + channel)] < 0.0f);
        }
        // 0.8 s of a 1000 Hz tone crosses zero 1600 times.
        EXPECT_NEAR(crossings, 1600, 4) << channel;
    }
}

TEST_F(BackgroundLoopTest, PathsAreCutTo259Bytes) {
    using namespace sound_test;
    ZPNSPBackgroundLoop loop(LdB<signed char>(-8));
    // 259 bytes plus the terminator fill the 260-byte buffer read back below.
    const std::string exact(259, 'p');
    loop.SetBackgroundFilePath(exact.c_str());
    ZPNSPBackgroundLoop loaded(LdB<signed char>(0));
    // Saved through the file stream and read into an effect built with another level, so both the
    // path and the level must come from the bytes.
    ASSERT_TRUE(LoadEffect<LOutputStreamFile>(SaveEffect<LOutputStreamFile>(loop), loaded));
    char path[260];
    loaded.GetBackgroundFilePath(path);
    EXPECT_EQ(std::string(path), exact);
    EXPECT_EQ(loaded.GetLevel().GetDB(), -8);

    // A 400-byte path is cut to its first 259 bytes.
    loop.SetBackgroundFilePath(std::string(400, 'q').c_str());
    loop.GetBackgroundFilePath(path);
    EXPECT_EQ(strlen(path), 259u);
    // A null path leaves the stored one as it was: the length read back is still 259.
    loop.SetBackgroundFilePath(nullptr);
    loop.GetBackgroundFilePath(path);
    EXPECT_EQ(strlen(path), 259u);

    // A stored path longer than any the program writes is cut the same way.
    const Bytes stored = EffectFile(sb::Join({BaseBlockContainer(), sb::Chunk(16385, 6, Bytes(1000, 'r'))}));
    ASSERT_TRUE(LoadEffect<LOutputStreamFile>(stored, loaded));
    loaded.GetBackgroundFilePath(path);
    EXPECT_EQ(std::string(path), std::string(259, 'r'));
    // Resetting to default empties the path.
    loaded.ResetToDefault();
    loaded.GetBackgroundFilePath(path);
    EXPECT_STREQ(path, "");
}

}  // namespace
