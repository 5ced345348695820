// DS2 files built bit by bit: the container and its magic, the framing of
// frames across blocks, the two modes' timing, and the decoder's steps.
// The lattice tables are known only in part, so whole frames decode here
// with made-up tables; with the built-in tables a file is refused.
#include "library/soundfile/ds2/ds2_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "library/soundfile/ds2/ds2_data_block.h"
#include "library/soundfile/ds2/ds2_data_step.h"
#include "tests/library/soundfile/ds2/ds2_test_support.h"
#include "tests/library/soundfile/soundfile_test_files.h"

namespace {

using namespace ds2_test;
using soundfile_test::ReadBytes;
using soundfile_test::RecordingProcess;
using soundfile_test::TempFolder;
using soundfile_test::WriteBytes;


// Concatenates count copies of the built frame; 12 standard frames give 12 × 41 = 492 bytes.
Bytes Repeat(const Frame& frame, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        const Bytes f = frame.Build();
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// Reads the raw output as little-endian 16-bit samples; an odd trailing byte is dropped.
std::vector<int16_t> Samples(const Bytes& raw) {
    std::vector<int16_t> out(raw.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = int16_t(raw[2 * i] | (raw[2 * i + 1] << 8));
    return out;
}

class Ds2Test : public testing::Test {
protected:
    // Converts the file with the made-up tables: the samples and the blocks.
    std::vector<int16_t> Convert(const Bytes& file, int& blocks, int& rate) {
        const std::string in = m_temp.Path("in.ds2");
        const std::string out = m_temp.Path("out.raw");
        WriteBytes(in, file);
        // Each call builds a new decoder over the made-up tables, so no frame state carries from
        // one conversion to the next.
        LDS2DataBlock decoder(m_tables.Get());
        // Convert's return value is taken as the block count, which the tests compare with the
        // number of blocks built.
        blocks = decoder.Convert(m_process, in.c_str(), out.c_str());
        rate = decoder.GetSampleRate();
        return Samples(ReadBytes(out));
    }

    TempFolder m_temp;
    RecordingProcess m_process;
    FullTables m_tables;
};

TEST_F(Ds2Test, FramesAreBuiltToTheirModesSizes) {
    Frame standard;
    Frame quality;
    quality.quality = true;
    EXPECT_EQ(standard.Build().size(), 41u);
    EXPECT_EQ(quality.Build().size(), 56u);
}

TEST_F(Ds2Test, EachModeHasItsRateAndFrameLength) {
    const struct {
        int mode;
        int rate;
        int samplesPerFrame;
        int frameBytes;
    } cases[] = {{0, 12000, 288, 41}, {6, 16000, 256, 56}};
    for (const auto& c : cases) {
        Frame frame;
        frame.quality = c.mode == 6;
        const int kFrames = 30;  // several blocks
        int blocks = 0, rate = 0;
        const std::vector<int16_t> samples =
            Convert(BuildFile(Blocks(Repeat(frame, kFrames), c.mode, c.frameBytes)), blocks, rate);
        EXPECT_EQ(rate, c.rate);
        // A ceiling division by the 506 frame bytes each block carries: 30 × 41 = 1230 bytes need
        // 3 blocks, 30 × 56 = 1680 need 4.
        EXPECT_EQ(blocks, int((kFrames * c.frameBytes + 505) / 506));
        EXPECT_EQ(samples.size(), size_t(kFrames * c.samplesPerFrame)) << c.mode;
        // At least one nonzero sample shows that the frames were decoded and not skipped.
        EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
    }
}

TEST_F(Ds2Test, AFrameSplitAcrossBlocksDecodesAsIfContiguous) {
    // Varied frames, so that a misplaced byte shows.
    Bytes frames;
    for (int i = 0; i < 20; ++i) {
        Frame f;
        f.coefficient = i % 8;
        f.positions = 1000003ull * uint64_t(i);
        f.amplitude = i % 8;
        f.pitch[0] = (7 * i) % 151;
        const Bytes b = f.Build();
        frames.insert(frames.end(), b.begin(), b.end());
    }
    // The expected samples come from decoding each 41-byte frame directly, one Read per frame,
    // with no block framing in between.
    LDS2DataStep direct(m_tables.Get());
    ASSERT_TRUE(direct.SetType(0));
    std::vector<int16_t> expected;
    for (size_t at = 0; at < frames.size(); at += 41) {
        ASSERT_TRUE(direct.Read(frames.data() + at, 41));
        expected.insert(expected.end(), direct.GetIntegers(), direct.GetIntegers() + 288);
    }
    int blocks = 0, rate = 0;
    EXPECT_EQ(Convert(BuildFile(Blocks(frames, 0, 41)), blocks, rate), expected);
    // 20 × 41 = 820 bytes fill two 506-byte blocks, so one frame is split across the boundary.
    EXPECT_EQ(blocks, 2);
}

TEST_F(Ds2Test, HeaderBlocksAreSkipped) {
    Frame frame;
    int blocks = 0, rate = 0;
    // Three header blocks come first and are not counted; the 12 frames, 492 bytes, fit in the one
    // data block.
    const std::vector<int16_t> samples = Convert(BuildFile(Blocks(Repeat(frame, 12), 0, 41), 3), blocks, rate);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(samples.size(), 12u * 288);
}

TEST_F(Ds2Test, ABadModeOrAShortBlockEndsTheConversion) {
    Frame frame;
    std::vector<DataBlock> good = Blocks(Repeat(frame, 24), 0, 41);  // two blocks
    ASSERT_EQ(good.size(), 2u);

    std::vector<DataBlock> badFirst = good;
    // Mode 3 is neither 0 nor 6, so the first block is rejected and nothing is read.
    badFirst[0].mode = 3;
    int blocks = -1, rate = 0;
    EXPECT_TRUE(Convert(BuildFile(badFirst), blocks, rate).empty());
    EXPECT_EQ(blocks, 0);

    std::vector<DataBlock> badLater = good;
    badLater[1].mode = 5;
    // Only the 12 frames that end within the first block decode; the 13th starts there, but its
    // rest lies in the rejected block.
    EXPECT_EQ(Convert(BuildFile(badLater), blocks, rate).size(), 12u * 288);
    EXPECT_EQ(blocks, 1);

    Bytes cut = BuildFile(good);
    // Dropping one byte leaves the second block short, so it is not counted, and the result
    // matches the bad-mode case.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(Convert(cut, blocks, rate).size(), 12u * 288);
    EXPECT_EQ(blocks, 1);
}

TEST_F(Ds2Test, TheJobRefusesWhatItCannotDecode) {
    Frame standard;
    Frame quality;
    quality.quality = true;
    std::vector<DataBlock> emptyFirst = Blocks(Repeat(standard, 5), 0, 41);
    // A block with no frame data is put in front of the frame blocks.
    emptyFirst.insert(emptyFirst.begin(), DataBlock{0, 0, {}});
    const struct {
        const char* what;
        Bytes file;
        int rate;
        const char* error;
    } cases[] = {
        {"standard", BuildFile(Blocks(Repeat(standard, 5), 0, 41)), 12000, "cannot be decoded"},
        {"quality", BuildFile(Blocks(Repeat(quality, 5), 6, 56)), 16000, "cannot be decoded"},
        {"a block without frames first", BuildFile(emptyFirst), 12000, "cannot be decoded"},
        {"enciphered", BuildFile(Blocks(Repeat(standard, 5), 0, 41), 1, "enc"), 12000, "This file is encrypted"},
        {"other magic", BuildFile(Blocks(Repeat(standard, 5), 0, 41), 1, "xyz"), 12000, ""},
        {"header only", BuildFile({}), 12000, ""},
        {"empty", Bytes(), 12000, ""},
    };
    for (const auto& c : cases) {
        const std::string in = m_temp.Path("job.ds2");
        WriteBytes(in, c.file);
        char output[kLPathSize] = "unchanged";
        LDS2DecodeData job(in.c_str(), output);
        RecordingProcess process;
        // Every case fails with 2, even a well-formed file, because the job uses the built-in
        // tables.
        EXPECT_EQ(Process(process, job), LProcessResult(2)) << c.what;
        // The status lines are the job's title and then the file's name.
        EXPECT_EQ(process.status[0], "Decoding DSS File") << c.what;
        EXPECT_EQ(process.status[1], "job.ds2") << c.what;
        // The rate follows the mode the job saw: 16000 only for the quality file, 12000 for the
        // rest, even the files it could not read.
        EXPECT_EQ(job.sampleRate, c.rate) << c.what;
        EXPECT_NE(output[0], 0) << c.what;
        EXPECT_FALSE(LFile::TestFileExists(output)) << c.what;
        const std::string error = process.errors.empty() ? "" : process.errors.back();
        if (c.error[0] == 0) {
            EXPECT_EQ(error, "") << c.what;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST_F(Ds2Test, PulsePositionsComeFromTheCombinatorialNumber) {
    int positions[11];
    // 0 gives the lowest seven positions, 6 down to 0, highest first.
    LDS2DataStep::StandardPulsePositions(0, positions);
    EXPECT_EQ(std::vector<int>(positions, positions + 7), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    // 1473109703 is C(72, 7) − 1, the largest number with its own set, giving positions 71 to 65;
    // (1 << 31) − 1 lies past it and gives the same.
    LDS2DataStep::StandardPulsePositions(1473109703, positions);
    const std::vector<int> highest(positions, positions + 7);
    EXPECT_EQ(highest, (std::vector<int>{71, 70, 69, 68, 67, 66, 65}));
    LDS2DataStep::StandardPulsePositions((1ull << 31) - 1, positions);
    EXPECT_EQ(std::vector<int>(positions, positions + 7), highest);
    LDS2DataStep::StandardPulsePositions(1, positions);  // C(7, 7) = 1
    EXPECT_EQ(std::vector<int>(positions, positions + 7), (std::vector<int>{7, 5, 4, 3, 2, 1, 0}));

    LDS2DataStep::QualityPulsePositions(0, positions);
    EXPECT_EQ(std::vector<int>(positions, positions + 11), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    LDS2DataStep::QualityPulsePositions((1ull << 40) - 1, positions);
    EXPECT_EQ(positions[0], 64);  // beyond the subframe: no pulse there
}

TEST_F(Ds2Test, LaterLagsFollowThePreviousOne) {
    const LDS2DataStep::Mode& s = LDS2DataStep::StandardMode();
    const LDS2DataStep::Mode& q = LDS2DataStep::QualityMode();
    // With previous 100, index 0 gives 77 and 47 gives 124, so the lag is previous − 23 + index;
    // the start is held between 36 and 139, so 40 gives 36 and 162 to 170 give 139. In quality
    // mode 45 with index 0 and 300 with index 255 give the previous lag back.
    const struct {
        const LDS2DataStep::Mode* mode;
        int previous;
        int index;
        int lag;
    } cases[] = {
        {&s, 100, 0, 77},  {&s, 100, 47, 124}, {&s, 40, 0, 36},   {&s, 170, 0, 139},
        {&s, 163, 0, 139}, {&s, 162, 0, 139},  {&s, 161, 0, 138},  {&q, 45, 0, 45},   {&q, 300, 255, 300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LDS2DataStep::NextLag(*c.mode, c.previous, c.index), c.lag) << c.previous << " " << c.index;
    }
}

TEST_F(Ds2Test, TheLatticeFilterCarriesItsState) {
    const double k[1] = {0.5};
    double state[1] = {0.0};
    double x[3] = {1.0, 0.0, 0.0};
    // The state carries each output into the next step, so an impulse through k = 0.5 comes out as
    // 1, −0.5, 0.25.
    LDS2DataStep::ApplyHeader(k, 1, state, x, 3);
    EXPECT_DOUBLE_EQ(x[0], 1.0);
    EXPECT_DOUBLE_EQ(x[1], -0.5);
    EXPECT_DOUBLE_EQ(x[2], 0.25);

    const double k2[2] = {0.5, 0.25};
    double state2[2] = {0.0, 0.0};
    double y[2] = {1.0, 0.0};
    LDS2DataStep::ApplyHeader(k2, 2, state2, y, 2);
    // After the first sample s = {1, 0.5}: f = 0 - 0.5 * 0.25, then f -= 1 * 0.5.
    EXPECT_DOUBLE_EQ(y[0], 1.0);
    EXPECT_DOUBLE_EQ(y[1], -0.5 - 0.125);
}

TEST_F(Ds2Test, LoudFramesAreLimitedTo16Bits) {
    Frame loud;
    loud.adaptiveGain = 31;  // 2.0: the excitation grows from frame to frame
    loud.pulseGain = 63;
    loud.amplitude = 7;
    loud.coefficient = 0;
    int blocks = 0, rate = 0;
    const std::vector<int16_t> samples = Convert(BuildFile(Blocks(Repeat(loud, 24), 0, 41)), blocks, rate);
    ASSERT_EQ(samples.size(), 24u * 288);
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    // Samples are held to ±32767: at least one end reaches that limit and none goes below −32767.
    EXPECT_TRUE(*high == 32767 || *low == -32767);
    EXPECT_GE(*low, -32767);
}

TEST_F(Ds2Test, PartialFramesWaitForTheirRest) {
    LDS2DataStep step(m_tables.Get());
    // Mode 3 is refused, while 0 sets standard 41-byte frames.
    ASSERT_FALSE(step.SetType(3));
    ASSERT_TRUE(step.SetType(0));
    const Bytes frame = Frame().Build();
    // 10 of the 41 bytes are kept as a part, and Read returns true for them.
    EXPECT_TRUE(step.Read(frame.data(), 10));
    EXPECT_EQ(step.GetPartSize(), 10);
    EXPECT_FALSE(step.Read(frame.data() + 10, 5));  // does not complete it
    EXPECT_EQ(step.GetFramesDecoded(), 0);
    // The next 31 bytes bring the part to 41, so the frame decodes and the part empties.
    EXPECT_TRUE(step.Read(frame.data() + 10, 31));
    EXPECT_EQ(step.GetPartSize(), 0);
    EXPECT_EQ(step.GetFramesDecoded(), 1);
}

TEST_F(Ds2Test, TheKnownTablesLeaveFramesUndecoded) {
    LDS2DataStep step;
    ASSERT_TRUE(step.SetType(0));
    const Bytes frame = Frame().Build();
    // With the built-in tables a Read fails and the step marks itself unsupported.
    EXPECT_FALSE(step.Read(frame.data(), 41));
    EXPECT_TRUE(step.IsUnsupported());
    // Row 5 of the standard table holds NaN, while row 0 starts with a number.
    EXPECT_TRUE(std::isnan(LDS2KnownLatticeTables().standard[5][0]));
    EXPECT_EQ(LDS2KnownLatticeTables().standard[0][0], -0.99649);
    EXPECT_EQ(LDS2KnownLatticeTables().standard[8][8], 0.0);  // beyond what 3 bits index
    EXPECT_EQ(LDS2KnownLatticeTables().quality[0][127], 0.91033);
}

}  // namespace
