#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "library/soundfile/audio_toolbox_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace soundfile_test;

std::vector<float> Read(LSoundSource& source, long long frames) {
    std::vector<float> out(static_cast<size_t>(frames * source.GetChannels()), 99.0f);
    source.Read(out.data(), frames);
    return out;
}

TEST(AudioToolBoxFile, DecodesWhatThePlatformReads) {
    // A FLAC file, which the library's own reader also opens: the platform's
    // samples are flac's integers ÷ 32768.
    const std::string path = Fixture("flac/s16_stereo.flac");
    const std::string raw = RunForOutput(
        {"flac", "-d", "-s", "-c", "--force-raw-format", "--endian=little", "--sign=signed", path});
    ASSERT_FALSE(raw.empty());
    LSoundSource source = LAudioToolBoxFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(source.GetChannels(), 2);
    const long long end = source.GetEndSample();
    EXPECT_EQ(end * 4, (long long)raw.size());
    // 1000, 4000 and 1000 frames follow each other without a gap.
    std::vector<float> all;
    for (const long long n : {1000LL, 4000LL, 1000LL}) {
        const std::vector<float> part = Read(source, n);
        all.insert(all.end(), part.begin(), part.end());
    }
    EXPECT_EQ(source.GetPositionSample(), 6000);
    size_t mismatches = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const int16_t v = int16_t(uint8_t(raw[2 * i]) | (uint8_t(raw[2 * i + 1]) << 8));
        if (all[i] != float(v) / 32768.0f) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);

    // Past the end: silence for what is missing; the position counts it all.
    source.Seek(end - 10);
    const std::vector<float> tail = Read(source, 50);
    EXPECT_EQ(source.GetPositionSample(), end + 40);
    for (size_t i = 20; i < tail.size(); ++i) ASSERT_EQ(tail[i], 0.0f) << i;
    // A negative seek goes to the start and reports the position asked for.
    source.Seek(-10);
    EXPECT_EQ(source.GetPositionSample(), -10);
    const std::vector<float> first = Read(source, 3);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
}

TEST(AudioToolBoxFile, RatesFormatsAndErrors) {
    LSoundSource frac = LAudioToolBoxFile::OpenSource(Fixture("platform/frac_rate.aiff").c_str());
    ASSERT_EQ(frac.GetErrorCode(), 0);
    EXPECT_EQ(frac.GetSampleRate(), 22050);
    EXPECT_EQ(frac.GetChannels(), 1);

    LSoundSource wav = LAudioToolBoxFile::OpenSource(Fixture("pcm16_3ch.wav").c_str());
    ASSERT_EQ(wav.GetErrorCode(), 0);
    EXPECT_EQ(wav.GetChannels(), 3);
    EXPECT_EQ(wav.GetSampleRate(), 8000);
    EXPECT_EQ(wav.GetPeak(), 16.0f);

    TempFolder folder;
    EXPECT_EQ(LAudioToolBoxFile::OpenSource(folder.Path("missing.m4a").c_str()).GetErrorCode(), kLSoundErrorNoSource);
    const std::string junk = folder.Path("junk.wav");
    WriteBytes(junk, Bytes(100, 'x'));
    EXPECT_EQ(LAudioToolBoxFile::OpenSource(junk.c_str()).GetErrorCode(), kLSoundErrorNoSource);
    EXPECT_EQ(LAudioToolBoxFile::OpenSource("").GetErrorCode(), kLSoundErrorNoSource);
}

// An Ogg file cut short, whose length libsndfile cannot tell: the length is
// the frames it holds (as ffmpeg decodes them), never a huge number, so a
// loop over it wraps.
TEST(AudioToolBoxFile, AFileOfUnknownLengthOpensWithTheFramesItHolds) {
    const std::string path = Fixture("platform/half.ogg");
    const std::string peer = RunForOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"});
    ASSERT_FALSE(peer.empty());
    std::vector<float> reference(peer.size() / 4);
    memcpy(reference.data(), peer.data(), reference.size() * 4);
    LSoundSource source = LAudioToolBoxFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetSampleRate(), 8000);
    ASSERT_EQ(source.GetEndSample(), (long long)reference.size());
    const std::vector<float> all = Read(source, source.GetEndSample());
    double peak = 0.0;
    for (size_t i = 0; i < all.size(); ++i) peak = std::max(peak, std::fabs(double(all[i]) - reference[i]));
    EXPECT_LT(peak, 1e-3);
    // Back to the start, as a loop wraps: the same samples again.
    source.Seek(0);
    EXPECT_EQ(Read(source, 1000), std::vector<float>(all.begin(), all.begin() + 1000));
}

}  // namespace
