/*
 * Tests the VOX ADPCM decoder and the raw-file source LSRCVOX: the decoder's first steps from its
 * initial state, agreement of the waveform with sox's decode, the length from the file size, reads
 * in pieces, silence past the end and the error for a missing file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/soundfile/adpcm/vox.h"
#include "library/soundfile/adpcm/vox_sound_source.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace soundfile_test;

TEST(Vox, FirstByteFromTheInitialState) {
    LVox vox;
    EXPECT_EQ(vox.DecodeSample(0), float(256 / 131072.0 * 0.251188636));
    EXPECT_EQ(vox.GetStepIndex(), -1);
    // Code 8 after code 0 moves the value from its first result to -4 while the step index stays
    // at -1.
    EXPECT_EQ(vox.DecodeSample(8), float(-4 / 131072.0 * 0.251188636));
    EXPECT_EQ(vox.GetValue(), -4);
    EXPECT_EQ(vox.GetStepIndex(), -1);
    // Reset brings the value back to 0.
    vox.Reset();
    EXPECT_EQ(vox.GetValue(), 0);
}

TEST(SRCVOX, FollowsSoxDecodeOfTheSameFile) {
    const std::string path = Fixture("adpcm/tone.vox");
    const std::string raw = RunForOutput({"sox", "-t", "vox", "-r", "8000", path, "-t", "s16", "-"});
    ASSERT_FALSE(raw.empty());
    LSRCVOX source(path.c_str(), 8000);
    ASSERT_EQ(source.GetErrorCode(), 0);
    EXPECT_EQ(source.GetPeak(), 2097152.0f);
    const long long end = source.GetEndSample();
    // sox writes two bytes per sample, so the byte count is twice our end.
    ASSERT_EQ(end * 2, (long long)raw.size());
    std::vector<float> ours(static_cast<size_t>(end));
    source.Read(ours.data(), end);
    // The decoder leaks 1/64 of its value a sample and does not clamp, where
    // the reference one does neither: the waveforms agree, not the values.
    double dot = 0, ourEnergy = 0, theirEnergy = 0;
    for (long long i = 0; i < end; ++i) {
        const double theirs = int16_t(uint8_t(raw[size_t(2 * i)]) | (uint8_t(raw[size_t(2 * i + 1)]) << 8));
        dot += ours[size_t(i)] * theirs;
        ourEnergy += double(ours[size_t(i)]) * ours[size_t(i)];
        theirEnergy += theirs * theirs;
    }
    // Normalised correlation ignores overall gain, so a scaled but same-shaped waveform passes.
    EXPECT_GT(dot / std::sqrt(ourEnergy * theirEnergy), 0.99);
}

TEST(SRCVOX, LengthPiecesAndErrors) {
    TempFolder folder;
    const std::string path = folder.Path("a.vox");
    Bytes bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 53 + 7);
    WriteBytes(path, bytes);
    // 1000 bytes give 2000 samples, two per byte; the rate is whatever the constructor is given.
    LSRCVOX whole(path.c_str(), 6000);
    EXPECT_EQ(whole.GetSampleRate(), 6000);
    EXPECT_EQ(whole.GetEndSample(), 2000);
    float six[6];
    whole.Read(six, 6);
    LSRCVOX pieces(path.c_str(), 6000);
    float three[6];
    pieces.Read(three, 3);
    pieces.Read(three + 3, 3);
    // Two reads of 3 must equal one read of 6, so decoder state carries across reads.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(three[i], six[i]) << i;
    EXPECT_EQ(pieces.GetPositionSample(), 6);
    // Past the end of the file: silence.
    std::vector<float> rest(2010);
    // Reading 2000 from frame 6 runs past the end of 2000; rest[1999] is frame 2005 and must be
    // silence.
    pieces.Read(rest.data(), 2000);
    EXPECT_EQ(rest[1999], 0.0f);
    EXPECT_EQ(LSRCVOX(folder.Path("missing.vox").c_str(), 8000).GetErrorCode(), kLSoundErrorOpenFile);
}

}  // namespace
