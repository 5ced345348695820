/*
 * Checks the MP3 source opened through LMP3File::OpenSource on the fixture files. It covers sample
 * rate, channels, gapless length and tag data, agreement with reference decodes within the ISO
 * bounds, seeking, silence outside the sound, independence from block size, integer reads, a
 * missing file and decoding on several threads. The kFixtures table drives most tests. The last
 * two open the source on a file that is already open at an offset, either directly or through the
 * WAV reader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/soundfile/mp3/mp3_file.h"
#include "library/soundfile/mp3/mp3_lookup_tables.h"
#include "library/soundfile/mp3/mp3_source.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/files/file_ref.h"
#include "tests/library/soundfile/mp3/mp3_test_support.h"
#include "tests/library/system/temporary_folder.h"

namespace {

using mp3_test::Fixture;
using mp3_test::ReadFrames;

struct FixtureCase {
    const char* name;
    int sampleRate;
    int channels;
    long long end;  // the source's length: 1.5 s once gapless, or every frame without a tag
    bool variableBitRate;
    long long encoderDelay;
    // The frame offset into this decode where the 4096-frame reference file lines up. For the
    // MPEG-2.5 file, 4400 + 4096 = 8496 stays within its 13248 frames.
    long long referenceStart;  // where the reference window of mpg123's decode begins
};

const FixtureCase kFixtures[] = {
    {"cbr128_stereo", 44100, 2, 66150, false, 576, 0},
    {"vbr0_stereo", 44100, 2, 66150, true, 576, 24255},
    {"cbr64_mono", 44100, 1, 66150, false, 576, 24255},
    {"mpeg2_22050", 22050, 2, 33075, false, 576, 12127},
    {"mpeg25_8000_untagged", 8000, 1, 23 * 576, false, 0, 4400},
};

// The cast yields null for a source that is not an MP3 source; only PlaysMp3InsideAWavFile checks
// for that before use.
LMP3Source* AsMP3(const LSoundSource& source) {
    return dynamic_cast<LMP3Source*>(source.get());
}

std::string Mp3Path(const FixtureCase& c) {
    return Fixture(std::string(c.name) + ".mp3");
}

TEST(MP3Source, OpensWithTheGaplessLengthAndMatchesTheReferenceDecode) {
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.name);
        LSoundSource source = LMP3File::OpenSource(Mp3Path(c).c_str(), false);
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), c.sampleRate);
        EXPECT_EQ(source.GetChannels(), c.channels);
        EXPECT_EQ(source.GetEndSample(), c.end);
        EXPECT_EQ(source.GetPositionSample(), 0);
        EXPECT_EQ(AsMP3(source)->IsVariableBitRate(), c.variableBitRate);
        // Among these fixtures, only the VBR one takes its length from a tag.
        EXPECT_EQ(AsMP3(source)->IsLengthFromTag(), c.variableBitRate);
        EXPECT_EQ(AsMP3(source)->GetEncoderDelay(), c.encoderDelay);
        EXPECT_EQ(AsMP3(source)->GetDroppedLeadingFrames(), 0);

        // Odd block sizes cross frame boundaries everywhere.
        const std::vector<float> all = ReadFrames(source, c.end, 1000);
        EXPECT_EQ(source.GetPositionSample(), c.end);
        const std::vector<float> reference = mp3_test::ReadFloats(Fixture(std::string(c.name) + ".f32"));
        ASSERT_EQ(reference.size(), size_t(4096 * c.channels));
        // The decode is offset by referenceStart frames times the channel count, because its
        // samples are interleaved.
        const mp3_test::Difference d =
            mp3_test::Compare(all.data() + c.referenceStart * c.channels, reference.data(), reference.size());
        EXPECT_LT(d.rms, mp3_test::kIsoRmsBound);
        EXPECT_LT(d.peak, mp3_test::kIsoPeakBound);

        // Past the end: silence, and the position keeps counting.
        const std::vector<float> after = ReadFrames(source, 700, 300);
        EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float v) { return v == 0.0f; }));
        EXPECT_EQ(source.GetPositionSample(), c.end + 700);
    }
}

// Files whose frames carry a CRC (lame -p): the tag frame is found where
// the encoder put it, so it does not play, and its length, delay and padding
// are taken; the decode is ffmpeg's, sample for sample within the ISO bounds.
TEST(MP3Source, FilesWithACrcPlayAsFfmpegDecodesThem) {
    for (const char* name : {"crc_cbr48_mono.mp3", "crc_vbr_mono.mp3"}) {
        SCOPED_TRACE(name);
        const std::string path = Fixture(name);
        const std::string peer =
            soundfile_test::RunForOutput({"ffmpeg", "-v", "error", "-i", path, "-f", "f32le", "-"});
        ASSERT_FALSE(peer.empty());
        // ffmpeg writes 32-bit floats to standard output, and they are copied byte for byte into
        // floats; 48000 of them make 1.5 s of mono at 32 kHz.
        std::vector<float> reference(peer.size() / 4);
        memcpy(reference.data(), peer.data(), reference.size() * 4);
        ASSERT_EQ(reference.size(), 48000u);

        LSoundSource source = LMP3File::OpenSource(path.c_str(), false);
        ASSERT_EQ(source.GetErrorCode(), 0);
        EXPECT_EQ(source.GetSampleRate(), 32000);
        ASSERT_EQ(source.GetEndSample(), 48000);
        EXPECT_GT(AsMP3(source)->GetEncoderDelay(), 0);
        // As in the fixtures, a length taken from the tag goes with a variable bit rate.
        EXPECT_EQ(AsMP3(source)->IsLengthFromTag(), AsMP3(source)->IsVariableBitRate());
        const std::vector<float> ours = ReadFrames(source, 48000, 1000);
        const mp3_test::Difference d = mp3_test::Compare(ours.data(), reference.data(), reference.size());
        EXPECT_LT(d.rms, mp3_test::kIsoRmsBound);
        EXPECT_LT(d.peak, mp3_test::kIsoPeakBound);
    }
}

TEST(MP3Source, SeekThenReadEqualsReadingThrough) {
    struct Open {
        const FixtureCase* fixture;
        bool scanAllFrames;
    };
    // The VBR fixture is opened twice, once with scanAllFrames set, so its seeks are checked both
    // ways.
    const Open opens[] = {{&kFixtures[0], false}, {&kFixtures[1], false}, {&kFixtures[1], true},
                          {&kFixtures[2], false}, {&kFixtures[3], false}, {&kFixtures[4], false}};
    for (const Open& open : opens) {
        const FixtureCase& c = *open.fixture;
        SCOPED_TRACE(std::string(c.name) + (open.scanAllFrames ? " scanned" : ""));
        LSoundSource source = LMP3File::OpenSource(Mp3Path(c).c_str(), open.scanAllFrames);
        ASSERT_EQ(source.GetErrorCode(), 0);
        const long long end = source.GetEndSample();
        const std::vector<float> all = ReadFrames(source, end);
        const long long perFrame = AsMP3(source)->GetSamplesPerFrame();
        // Forward and backward, inside the first 23 frames and beyond them,
        // on frame boundaries and off them.
        const long long positions[] = {end - 100, 0, 1, perFrame - 1, perFrame * 23 + 7, end / 2, 30001 % end,
                                       perFrame * 5, end - 1};
        for (long long position : positions) {
            SCOPED_TRACE(position);
            // Positions at or past the end are skipped. For the 13248-frame MPEG-2.5 file, 576 ×
            // 23 + 7 = 13255 drops out, while 30001 % 13248 = 3505 stays.
            if (position >= end) continue;
            source.Seek(position);
            EXPECT_EQ(source.GetPositionSample(), position);
            const long long n = std::min<long long>(3000, end - position);
            const std::vector<float> read = ReadFrames(source, n, 777);
            // A seek must land on exactly the samples that a straight read from 0 gave at that
            // position.
            EXPECT_TRUE(std::equal(read.begin(), read.end(), all.begin() + position * c.channels));
            EXPECT_EQ(source.GetPositionSample(), position + n);
        }
    }
}

TEST(MP3Source, SeeksOutsideTheSoundGiveSilence) {
    LSoundSource source = LMP3File::OpenSource(Mp3Path(kFixtures[0]).c_str(), false);
    const long long end = source.GetEndSample();
    const std::vector<float> start = ReadFrames(source, 2000);

    // Before the start: zeros until position 0, then the first samples.
    source.Seek(-1500);
    EXPECT_EQ(source.GetPositionSample(), -1500);
    std::vector<float> read = ReadFrames(source, 3500, 1024);
    // The file is stereo, so the 1500 frames before 0 are 3000 floats of zeros. The remaining 2000
    // frames must equal the first 2000 frames read from the start.
    EXPECT_TRUE(std::all_of(read.begin(), read.begin() + 3000, [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::equal(read.begin() + 3000, read.end(), start.begin()));

    // Beyond the end: zeros, the position moving on.
    source.Seek(end + 10000);
    EXPECT_EQ(source.GetPositionSample(), end + 10000);
    read = ReadFrames(source, 1000);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(source.GetPositionSample(), end + 11000);

    // As far as the type goes, both ways.
    for (long long far : {LLONG_MAX, LLONG_MIN}) {
        source.Seek(far);
        read = ReadFrames(source, 100);
        EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](float v) { return v == 0.0f; }));
    }

    // And back.
    source.Seek(0);
    read = ReadFrames(source, 2000);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), start.begin()));
}

TEST(MP3Source, LargeReadsMatchSmallOnes) {
    const FixtureCase& c = kFixtures[1];
    LSoundSource small = LMP3File::OpenSource(Mp3Path(c).c_str(), false);
    LSoundSource large = LMP3File::OpenSource(Mp3Path(c).c_str(), false);
    const std::vector<float> expected = ReadFrames(small, 30000, 100);
    std::vector<float> read(size_t(30000 * c.channels));
    // The largest block a consumer pulls, then more than that in one call.
    large.Read(read.data(), 8192);
    large.Read(read.data() + 8192 * c.channels, 30000 - 8192);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), expected.begin()));
}

TEST(MP3Source, FullScaleSineStaysNearFullScale) {
    LSoundSource source = LMP3File::OpenSource(Fixture("sine1000_fullscale.mp3").c_str(), false);
    ASSERT_EQ(source.GetErrorCode(), 0);
    const std::vector<float> samples = ReadFrames(source, source.GetEndSample());
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.9f);
    EXPECT_LT(peak, 1.1f);

    auto* mp3 = AsMP3(source);
    mp3->Seek(0);
    std::vector<int> integers(size_t(source.GetEndSample()));
    // The integer overload of Read fills the same frames as ints. Its peak must fall in the same
    // 0.9 to 1.1 band, scaled by 524288.
    mp3->Read(integers.data(), (long long)integers.size());
    int largest = 0;
    for (int v : integers) largest = std::max(largest, std::abs(v));
    EXPECT_GT(largest, int(0.9 * 524288));
    EXPECT_LT(largest, int(1.1 * 524288));
}

TEST(MP3Source, FailsToOpenAMissingFile) {
    LSoundSource source = LMP3File::OpenSource("/nonexistent/zephon/missing.mp3", false);
    EXPECT_EQ(source.GetErrorCode(), kLSoundErrorOpenFile);
    // The buffer starts at 1.0, so a sample can only come out as zero if the failed source wrote
    // it.
    std::vector<float> read(size_t(100 * source.GetChannels()), 1.0f);
    source.Read(read.data(), 100);
    EXPECT_TRUE(std::all_of(read.begin(), read.end(), [](float v) { return v == 0.0f; }));
}

TEST(MP3Source, OpensSourcesOnSeveralThreadsAtOnce) {
    // Each file is first decoded on this thread, giving what its thread must match exactly.
    std::vector<std::vector<float>> expected;
    for (const FixtureCase& c : kFixtures) {
        LSoundSource source = LMP3File::OpenSource(Mp3Path(c).c_str(), false);
        expected.push_back(ReadFrames(source, source.GetEndSample()));
    }
    std::vector<std::vector<float>> decoded(std::size(kFixtures));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < std::size(kFixtures); ++i) {
        // Each thread writes only its own element of decoded, so no two threads write the same
        // element.
        threads.emplace_back([&decoded, i] {
            LSoundSource source = LMP3File::OpenSource(Mp3Path(kFixtures[i]).c_str(), false);
            decoded[i] = ReadFrames(source, source.GetEndSample());
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(GetMp3LookUpTable().IsBuilt());
    for (size_t i = 0; i < std::size(kFixtures); ++i) EXPECT_EQ(decoded[i], expected[i]) << kFixtures[i].name;
}

class MP3SourceOnOpenFile : public TemporaryFolderTest {};

TEST_F(MP3SourceOnOpenFile, SearchesFromTheFilesOffsetAndTakesItOver) {
    // As the WAV reader hands over its file at the first byte of its data.
    const mp3_test::Bytes mp3 = mp3_test::ReadBytes(Mp3Path(kFixtures[1]));
    // 300 bytes of 'x' come before the MP3 data, and the file is handed over with its position at
    // 300.
    mp3_test::Bytes file(300, 'x');
    file.insert(file.end(), mp3.begin(), mp3.end());
    const std::string path = Path("inside.bin");
    mp3_test::WriteBytes(path, file);

    LSharedReadFile open(path.c_str());
    ASSERT_TRUE(open.IsOpen());
    open.Seek64(300);
    LSoundSource source(new LMP3Source(open, true, true));
    // The source takes over the open file, leaving the caller's handle closed.
    EXPECT_TRUE(open.IsClosed());
    ASSERT_EQ(source.GetErrorCode(), 0);
    // Audio starts past the 417-byte first frame that follows the offset.
    EXPECT_EQ(AsMP3(source)->GetFile().GetAudioStart(), 300u + 417u);

    LSoundSource plain = LMP3File::OpenSource(Mp3Path(kFixtures[1]).c_str(), false);
    EXPECT_EQ(source.GetEndSample(), plain.GetEndSample());
    // The offset must change nothing: the source gives the same length and the same samples as
    // opening the file by name.
    EXPECT_EQ(ReadFrames(source, source.GetEndSample()), ReadFrames(plain, plain.GetEndSample()));
}

TEST_F(MP3SourceOnOpenFile, PlaysMp3InsideAWavFile) {
    // The format of MP3 in WAV: 30 bytes, 12 of its own after the extra size
    // (id, flags as two halves, block size, frames per block, codec delay).
    soundfile_test::Bytes format = soundfile_test::FormatContent(0x55, 2, 44100, 0, 12);
    // Six 16-bit fields in the order of the comment above: 1, then flags 2 and 0, a block size of
    // 417, 1 frame per block, and a codec delay of 1393.
    for (uint16_t field : {1, 2, 0, 417, 1, 1393}) soundfile_test::Put16(format, field);
    soundfile_test::Bytes chunks;
    soundfile_test::PutChunk(chunks, "fmt ", format);
    soundfile_test::PutChunk(chunks, "data", mp3_test::ReadBytes(Mp3Path(kFixtures[1])));
    // A chunk follows the data, so the source has to end at the end of the data chunk and not at
    // the end of the file.
    soundfile_test::PutChunk(chunks, "LIST", soundfile_test::Bytes(64, 'i'));
    const std::string path = Path("mp3.wav");
    mp3_test::WriteBytes(path, soundfile_test::Riff(chunks));

    LSoundSource source = LWaveFile::OpenSource(path.c_str());
    ASSERT_EQ(source.GetErrorCode(), 0);
    const LMP3Source* mp3 = AsMP3(source);
    ASSERT_NE(mp3, nullptr);
    // Every frame was walked at opening.
    EXPECT_EQ(mp3->GetFrameCache().GetHighestEntry(), mp3->GetFrameCount() - 1);
    LSoundSource plain = LMP3File::OpenSource(Mp3Path(kFixtures[1]).c_str(), false);
    EXPECT_EQ(source.GetEndSample(), plain.GetEndSample());
    // Reading 1000 frames past the end checks that the LIST chunk's bytes never play as sound.
    EXPECT_EQ(ReadFrames(source, source.GetEndSample() + 1000), ReadFrames(plain, plain.GetEndSample() + 1000));
}

}  // namespace
