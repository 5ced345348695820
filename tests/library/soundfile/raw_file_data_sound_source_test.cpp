// Raw sample sources over a region of an open file.
#include <gtest/gtest.h>

#include <vector>

#include "library/soundfile/raw_file_data_sound_source.h"
#include "soundfile_test_files.h"

namespace {

using soundfile_test::Bytes;

// A file of `header` bytes of 0xEE, then 16-bit samples 1, 2, 3, ...
std::string SampleFile(const soundfile_test::TempFolder& folder, size_t header, size_t samples, bool oddByte = false) {
    // Put16 writes little-endian, so sample k (from 1) sits at byte header + 2(k - 1).
    Bytes bytes(header, 0xEE);
    for (size_t i = 0; i < samples; ++i) soundfile_test::Put16(bytes, uint32_t(i + 1));
    // One extra byte leaves half a sample at the end of the file.
    if (oddByte) bytes.push_back(0x7F);
    const std::string path = folder.Path("raw.bin");
    soundfile_test::WriteBytes(path, bytes);
    return path;
}

// The samples read, times 32767 (the stored integers).
std::vector<int> ReadStored(LSoundSource& source, long long frames) {
    // The buffer starts at 99 so any slot the read leaves untouched would not compare as a stored
    // value.
    std::vector<float> out(size_t(frames * source.GetChannels()), 99.0f);
    source.Read(out.data(), frames);
    std::vector<int> values;
    // Rounding half away from zero undoes the division by 32767, so 3 / 32767 gives back 3 and -3
    // / 32767 gives -3.
    for (float v : out) values.push_back(int(v * 32767.0f + (v >= 0 ? 0.5f : -0.5f)));
    return values;
}

std::vector<int> Counting(int first, int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(first + i);
    return values;
}

LSoundSource OpenAt(const std::string& path, uint64_t offset, unsigned char channels, unsigned long long bytes) {
    LReadFile file(path.c_str());
    file.Seek64(offset);
    // The source starts at the file's current position, which is why the offset is applied with
    // Seek64 first.
    return LSoundSource(new LRawFileDataSoundSource<LSF16>(file, 44100, channels, bytes));
}

TEST(RawFileDataSoundSource, DeliversItsRegionThenSilence) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 10, 500);
    LSoundSource source = OpenAt(path, 10, 2, 1000);
    // 1000 bytes of 2-channel 16-bit frames: 1000 / (2 × 2) = 250 frames.
    EXPECT_EQ(source.GetEndSample(), 250);
    EXPECT_EQ(source.GetPeak(), LSF16::GetPeak());
    std::vector<int> expected = Counting(1, 500);
    // 300 frames are 600 values: 500 stored samples, then 100 zeros past the region's end.
    expected.resize(600, 0);
    EXPECT_EQ(ReadStored(source, 300), expected);
    EXPECT_EQ(source.GetPositionSample(), 300);
}

TEST(RawFileDataSoundSource, BeforeTheStartIsSilence) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 0, 500);
    LSoundSource source = OpenAt(path, 0, 2, 1000);
    // From -100, a read of 150 frames gives 100 silent frames (200 zeros), then frames 0 to 49,
    // which are samples 1 to 100.
    source.Seek(-100);
    std::vector<int> expected(200, 0);
    const std::vector<int> data = Counting(1, 100);
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(ReadStored(source, 150), expected);
    source.Seek(-500);
    EXPECT_EQ(ReadStored(source, 100), std::vector<int>(200, 0));
    // The position moves through silence too: -500 + 100 = -400.
    EXPECT_EQ(source.GetPositionSample(), -400);
    source.Seek(200);
    // Frame 200 of 2 channels begins at sample 2 × 200 + 1 = 401.
    EXPECT_EQ(ReadStored(source, 2), (std::vector<int>{401, 402, 403, 404}));
}

TEST(RawFileDataSoundSource, AnUnknownLengthFollowsTheFile) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 0, 100);
    // A length of 0xFFFFFFFF is taken as unknown, so the end follows the file's size: 200 bytes
    // give 100 frames, and the 400 bytes written next give 200.
    LSoundSource source = OpenAt(path, 0, 1, 0xFFFFFFFFull);
    EXPECT_EQ(source.GetEndSample(), 100);
    soundfile_test::WriteBytes(path, Bytes(400, 0));
    EXPECT_EQ(source.GetEndSample(), 200);
}

TEST(RawFileDataSoundSource, AnIncompleteLastFrameIsNeverDelivered) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 0, 500, true);
    // 1001 bytes make 500 whole mono frames; the odd byte is dropped.
    LSoundSource source = OpenAt(path, 0, 1, 1001);
    EXPECT_EQ(source.GetEndSample(), 500);
    std::vector<int> expected = Counting(1, 500);
    expected.push_back(0);
    EXPECT_EQ(ReadStored(source, 501), expected);
}

TEST(RawFileDataSoundSource, AClaimedLengthBeyondTheFileReadsSilence) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 0, 10);
    // The claimed 100 bytes would be 50 frames, but the file holds 10; frames past the data read
    // as zeros.
    LSoundSource source = OpenAt(path, 0, 1, 100);
    std::vector<int> expected = Counting(1, 10);
    expected.resize(20, 0);
    EXPECT_EQ(ReadStored(source, 20), expected);
}

TEST(RawFileDataSoundSource, LongReadsAreComplete) {
    soundfile_test::TempFolder folder;
    const std::string path = SampleFile(folder, 0, 20000);
    LSoundSource source = OpenAt(path, 0, 1, 40000);
    EXPECT_EQ(ReadStored(source, 20000), Counting(1, 20000));
}

TEST(RawFileDataSoundSource, AFileThatIsNotOpenIsAnError) {
    LReadFile closed;
    // The error is set when the source is made. Reading still fills the buffer with zeros,
    // overwriting the 9s.
    LSoundSource source(new LRawFileDataSoundSource<LSFULAW>(closed, 8000, 1, 100));
    EXPECT_EQ(source.GetErrorCode(), kLSoundErrorOpenFile);
    std::vector<float> out(4, 9.0f);
    source.Read(out.data(), 4);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

}  // namespace
