/*
 * Exercises LCARingBuffer on its own: how slot count and frame capacity relate to the channel
 * count, what ReInit keeps, how far Write fills from a source, and how Read converts, applies gain
 * and measures levels. It also covers Clear. Most checks write RampSource frames and read them
 * back through ReadFrames, which turns channel 0 of each 32-bit sample back into its frame number,
 * so order, gaps and repeats show up as plain integers.
 */
#include "mac/audio/output/ca_ring_buffer.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/mac/audio/output/output_test_sources.h"

namespace {

using output_test::RampSource;

// Reads n queued frames and gives the frame each came from (channel 0).
std::vector<long long> ReadFrames(LCARingBuffer& ring, uint64_t n, float gain = 1.0f) {
    // Read fills n frames of interleaved 32-bit samples and reports the byte count through
    // `bytes`.
    std::vector<int32_t> out(n * ring.GetChannels());
    uint64_t bytes = 0;
    LDBMultiChannel<> levels(ring.GetChannels());
    ring.Read(out.data(), bytes, n, gain, levels);
    // Four bytes per sample: 1500 stereo frames give 12000 bytes.
    EXPECT_EQ(bytes, n * ring.GetChannels() * 4);
    std::vector<long long> frames;
    // A silent frame decodes as -1.
    for (uint64_t i = 0; i < n; ++i) frames.push_back(RampSource::FrameOf(out[i * ring.GetChannels()]));
    return frames;
}

TEST(CARingBuffer, CapacityFollowsTheChannelsWhileTheSlotCountStays) {
    LCARingBuffer ring;
    // The slot count is fixed, so capacity in frames is the slot count over the channel count:
    // 262144 / 2 = 131072 for stereo.
    EXPECT_EQ(ring.GetSlotCount(), 262144u);
    EXPECT_EQ(ring.GetCapacityFrames(), 131072u);
    // Room to write stays one frame short of the capacity.
    EXPECT_EQ(ring.GetFramesWriteAvailable(), 131071u);
    ring.ReInit(44100, 1);
    EXPECT_EQ(ring.GetCapacityFrames(), 262144u);
    EXPECT_EQ(ring.GetFramesWriteAvailable(), 262143u);
}

TEST(CARingBuffer, ChangingTheLayoutDropsWhatWasQueued) {
    LCARingBuffer ring;
    LSoundSource source(new RampSource(1000));
    ring.Write(source, 333);
    ring.ReInit(44100, 2);
    // ReInit with the same rate and channel count leaves the 333 queued frames alone.
    EXPECT_EQ(ring.GetFramesReadAvailable(), 333u) << "same layout: kept";
    ring.ReInit(44100, 1);
    EXPECT_EQ(ring.GetFramesReadAvailable(), 0u);
}

// Each case builds a fresh ring, seeks the ramp and checks that Write returns the frames actually
// queued, which is the least of what was asked, what the source has left and the room (131071
// frames in a default stereo ring).
TEST(CARingBuffer, WriteStopsAtTheSourcesEndAndAtTheRoomLeft) {
    const struct {
        const char* what;
        long long sourceFrames;
        long long startAt;
        long long asked;
        long long written;
    } cases[] = {
        {"short source", 100, 0, 8192, 100},
        {"more than a chunk", 100000, 0, 20000, 20000},
        {"more than fits", 1000000, 0, 200000, 131071},
        {"source at its end", 100, 100, 10, 0},
        // End minus position overflows: an endless stream.
        {"endless", std::numeric_limits<long long>::max(), -100, 8192, 8192},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LCARingBuffer ring;
        LSoundSource source(new RampSource(c.sourceFrames));
        source.Seek(c.startAt);
        EXPECT_EQ(ring.Write(source, c.asked), c.written);
        EXPECT_EQ(ring.GetFramesReadAvailable(), uint64_t(c.written));
    }
}

TEST(CARingBuffer, ReadKeepsOrderAcrossChunksAndWraps) {
    // Ten rounds of 1500 frames, each read straight back, push 15000 frames through this ring, so
    // order must hold across its chunking and wrap-around.
    LCARingBuffer ring(44100, 2, 4096, 512);
    LSoundSource source(new RampSource(100000));
    long long next = 0;
    for (int round = 0; round < 10; ++round) {
        ring.Write(source, 1500);
        const std::vector<long long> frames = ReadFrames(ring, 1500);
        for (long long frame : frames) ASSERT_EQ(frame, next++);
    }
}

// Positive values clamp at 2147483646 and negative ones at -2147483647; 0.5 maps to 2^30. NaN
// gives 0 and infinity clamps like 1.5.
TEST(CARingBuffer, ConversionRoundsAndClampsToTheIntegerRange) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {0.0f, 0},
        {0.5f, 1073741824},
        {-0.5f, -1073741824},
        {1.0f, 2147483646},
        {-1.0f, -2147483647},
        {1.5f, 2147483646},
        {-3.0f, -2147483647},
        {std::numeric_limits<float>::infinity(), 2147483646},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LCARingBuffer::ToInt32(c.in), c.out);
    }
}

// The level is 10 log10 of the mean square over the mean square that reads 0 dB, truncated toward
// zero. Silence and values far below the scale read -127.
TEST(CARingBuffer, LevelIsTheTruncatedRMSOnItsOwnScale) {
    const struct {
        float meanSquare;
        int dB;
    } cases[] = {
        {0.0f, -127},
        {0.031547870486974716f, 0},
        {0.5f, 11},       // a full-scale sine: 11.99 dB, truncated
        {0.0032f, -9},    // -9.94 dB, truncated toward zero
        {0.003f, -10},    // -10.22 dB
        {1e-30f, -127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meanSquare);
        EXPECT_EQ(LCARingBuffer::LevelOfMeanSquare(c.meanSquare).GetDB(), c.dB);
    }
}

TEST(CARingBuffer, ReadAppliesTheGainAndMeasuresEachChannel) {
    LCARingBuffer ring(44100, 2);
    std::vector<float> frames;
    for (int i = 0; i < 1000; ++i) {
        frames.push_back(i % 2 == 0 ? 0.5f : -0.5f);  // left: a square of 0.5
        frames.push_back(0.0f);                       // right: silence
    }
    // Writes float frames straight into the base ring, without a source.
    ring.LRingBufferThreadUnsafe<float>::Write(frames.data(), (unsigned long)frames.size());
    std::vector<int32_t> out(2000);
    uint64_t bytes = 0;
    LDBMultiChannel<> levels(2);
    // A gain of 0.5 turns a 0.5 sample into 0.25, which is 536870912.
    ring.Read(out.data(), bytes, 1000, 0.5f, levels);
    EXPECT_EQ(out[0], 536870912);
    EXPECT_EQ(out[2], -536870912);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(levels[0].GetDB(), 8);  // measured before the gain: 10 log10(0.25 / 0.0315)
    EXPECT_EQ(levels[1].GetDB(), -127);
}

TEST(CARingBuffer, ClearKeepsTheOldestFramesOrEmpties) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        LCARingBuffer ring(44100, 2, 65536, 256);
        LSoundSource source(new RampSource(100000));
        ring.Write(source, 20000);
        ReadFrames(ring, 100);
        // With keep set, only the 1000 oldest queued frames stay. After 100 frames have been read,
        // those are frames 100 to 1099. Without keep, the ring empties.
        ring.Clear(keep, 0, 1000);
        ASSERT_EQ(ring.GetFramesReadAvailable(), keep ? 1000u : 0u);
        if (!keep) continue;
        const std::vector<long long> frames = ReadFrames(ring, 1000);
        EXPECT_EQ(frames.front(), 100);
        EXPECT_EQ(frames.back(), 1099);
        // Writing goes on behind what was kept.
        source.Seek(5000);
        // The new frames are queued after the 1000 kept ones, so they read back only once those
        // are gone.
        ring.Write(source, 10);
        EXPECT_EQ(ReadFrames(ring, 10).front(), 5000);
    }
}

}  // namespace
