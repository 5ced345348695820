// The layout beyond 4 GB, on sparse files: the writer is started just below
// the first chunk's limit, so only a few kilobytes are ever written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/soundfile/wav/pcm_file_sink.h"
#include "library/soundfile/wav/wave_file.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

// The number of data bytes held by the first "data" chunk: the offset table below puts frame
// kBoundaryFrame at 46 + kFirst, which is where the second chunk's 8-byte header begins.
constexpr uint64_t kFirst = 0xFFFFFFD8ull;
// The number of data bytes held by each later chunk, as the third boundary in the offset table
// shows.
constexpr uint64_t kFurther = 0xFFFFFFF0ull;
constexpr long long kFrameSize = 4;  // 16-bit stereo
// 0xFFFFFFD8 / 4 = 1073741814 exactly, and this is the first frame that does not fit in the first
// chunk.
constexpr long long kBoundaryFrame = static_cast<long long>(kFirst / kFrameSize);

// Frame f of the test signal: both channels carry f modulo 30000, as 16-bit values.
std::vector<float> Frames(long long first, long long count) {
    std::vector<float> samples(size_t(count) * 2);
    for (long long i = 0; i < count; ++i) {
        // A value k / 32767 with k below 30000 survives a 16-bit write and read unchanged, so
        // ExpectFrames can compare floats exactly; the right channel carries the negated value.
        const float v = float((first + i) % 30000) / 32767.0f;
        samples[size_t(2 * i)] = v;
        samples[size_t(2 * i + 1)] = -v;
    }
    return samples;
}

uint32_t Read32At(const std::string& path, uint64_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    unsigned char b[4] = {};
    in.read(reinterpret_cast<char*>(b), 4);
    // The bytes are assembled little-endian, as WAV fields are, and bytes past the end of the file
    // stay zero.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

std::string Read4At(const std::string& path, uint64_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(std::streamoff(offset));
    char b[4] = {};
    in.read(b, 4);
    return std::string(b, 4);
}

// A sparse file holding a provisional header and startFrame frames of zeros,
// then `frames` frames written from startFrame on through the sink.
class LargeFile {
public:
    LargeFile(const soundfile_test::TempFolder& folder, long long startFrame)
        : path(folder.Path("large.wav")), m_startFrame(startFrame) {
        {
            std::ofstream create(path, std::ios::binary);
        }
        // Growing the empty file to the byte offset of startFrame leaves a sparse run of zeros, so
        // the sink counts startFrame frames as already present and writes from there, as in the
        // writer's append tests, without gigabytes ever reaching the disk.
        EXPECT_EQ(truncate(path.c_str(), off_t(LWavGetPositionFileOffset(startFrame, kFrameSize))), 0);
        sink = LWaveFile::OpenSinkPCM(path.c_str(), 44100, 2, 16, startFrame);
    }

    void Write(long long frames) {
        // The signal continues from the last frame written, so the frame numbers in the file match
        // Frames().
        const std::vector<float> samples = Frames(m_startFrame + m_written, frames);
        sink.Write(samples.data(), frames);
        m_written += frames;
    }

    std::string path;
    LSoundSink sink;

private:
    long long m_startFrame;
    long long m_written = 0;
};

void ExpectFrames(LSoundSource& source, long long first, long long count) {
    std::vector<float> out(size_t(count) * 2);
    source.Seek(first);
    source.Read(out.data(), count);
    const std::vector<float> expected = Frames(first, count);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << "frame " << first + static_cast<long long>(i / 2);
}

TEST(WaveLargeFile, AWriteAcrossTheFirstLimitPutsAHeaderInsideIt) {
    soundfile_test::TempFolder folder;
    // Starting 100 frames before the boundary, 400 bytes finish the first chunk, then an 8-byte
    // header and 900 frames (3600 bytes) follow; the size check below adds up exactly these parts.
    LargeFile file(folder, kBoundaryFrame - 100);
    ASSERT_TRUE(file.sink.IsOpen());
    file.Write(1000);
    file.sink.Close();

    EXPECT_EQ(LFile::GetFileSizeBytes64(file.path.c_str()), 46 + kFirst + 8 + 900 * 4);
    // Once the sink is closed, the RIFF size holds 0xFFFFFFFE and the first chunk's size holds
    // exactly kFirst.
    EXPECT_EQ(Read32At(file.path, 4), 0xFFFFFFFEu);
    EXPECT_EQ(Read32At(file.path, 42), uint32_t(kFirst));
    EXPECT_EQ(Read4At(file.path, 46 + kFirst), "data");
    EXPECT_EQ(Read32At(file.path, 46 + kFirst + 4), 900u * 4);

    LSoundSource source = LWaveFile::OpenSource(file.path.c_str());
    ASSERT_TRUE(source.IsOpen());
    EXPECT_FALSE(source.IsStreaming());
    EXPECT_EQ(source.GetEndSample(), kBoundaryFrame + 900);
    ExpectFrames(source, kBoundaryFrame - 100, 1000);
    // A read of 7 frames that straddles the header must skip the header's 8 bytes.
    ExpectFrames(source, kBoundaryFrame - 3, 7);
}

TEST(WaveLargeFile, AFullFirstChunkMakesTheNextWriteStartWithAHeader) {
    soundfile_test::TempFolder folder;
    LargeFile file(folder, kBoundaryFrame);
    auto* base = dynamic_cast<LSNKPCMFileBase*>(file.sink.get());
    ASSERT_NE(base, nullptr);
    // Started exactly at the boundary, the first chunk has no data room left, so the next write
    // begins with the header.
    EXPECT_EQ(base->GetOffsetToNextHeader(), 0u);
    file.Write(1000);
    file.sink.Close();

    EXPECT_EQ(LFile::GetFileSizeBytes64(file.path.c_str()), 46 + kFirst + 8 + 4000);
    EXPECT_EQ(Read32At(file.path, 46 + kFirst + 4), 4000u);
    LSoundSource source = LWaveFile::OpenSource(file.path.c_str());
    EXPECT_EQ(source.GetEndSample(), kBoundaryFrame + 1000);
    // A seek to the boundary lands just after the second chunk's header.
    ExpectFrames(source, kBoundaryFrame, 10);
    ExpectFrames(source, kBoundaryFrame + 990, 10);
}

TEST(WaveLargeFile, WhileBeingWrittenTheReaderSkipsTheHeadersItFinds) {
    soundfile_test::TempFolder folder;
    LargeFile file(folder, kBoundaryFrame - 50);
    file.Write(200);
    // While the sink is open, the first chunk's size reads 0xFFFFFFD9 and the second chunk's size
    // reads 0; the reader then reports streaming, with its end at the frames on disk.
    EXPECT_EQ(Read32At(file.path, 42), 0xFFFFFFD9u);
    EXPECT_EQ(Read32At(file.path, 46 + kFirst + 4), 0u);

    LSoundSource source = LWaveFile::OpenSource(file.path.c_str());
    EXPECT_TRUE(source.IsStreaming());
    EXPECT_EQ(source.GetEndSample(), kBoundaryFrame + 150);
    ExpectFrames(source, kBoundaryFrame - 50, 200);
    file.Write(100);
    // The open reader sees frames appended after it was opened, and after Close its end stays put
    // while streaming ends.
    EXPECT_EQ(source.GetEndSample(), kBoundaryFrame + 250);
    file.sink.Close();
    EXPECT_EQ(source.GetEndSample(), kBoundaryFrame + 250);
    EXPECT_FALSE(source.IsStreaming());
    ExpectFrames(source, kBoundaryFrame + 100, 150);
}

TEST(WaveLargeFile, OffsetsFollowTheLayout) {
    struct Case {
        long long frame;
        uint64_t offset;
    };
    const Case cases[] = {
        {0, 46},
        {kBoundaryFrame, 46 + kFirst},
        {kBoundaryFrame + 1, 46 + kFirst + 8 + 4},
        {static_cast<long long>((kFirst + kFurther) / 4), 46 + kFirst + 8 + kFurther},
        {static_cast<long long>((kFirst + kFurther) / 4) + 1, 46 + kFirst + 8 + kFurther + 8 + 4},
    };
    // Each offset is converted back to its data bytes by LWavDataBytesBeforeOffset, so the two
    // functions must stay inverses of each other over this table.
    for (const Case& c : cases) EXPECT_EQ(LWavGetPositionFileOffset(c.frame, kFrameSize), c.offset) << c.frame;
    for (const Case& c : cases) EXPECT_EQ(LWavDataBytesBeforeOffset(c.offset), uint64_t(c.frame * 4)) << c.frame;
    // A header written without data after it holds no data bytes.
    EXPECT_EQ(LWavDataBytesBeforeOffset(46 + kFirst + 8), kFirst);
    // An offset that falls inside a header, such as 5 bytes into it, still counts only the first
    // chunk's data.
    EXPECT_EQ(LWavDataBytesBeforeOffset(46 + kFirst + 5), kFirst);
}

}  // namespace
