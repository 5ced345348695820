/*
 * Tests the granular speed changer LSRCSpeed, opened directly or through LSPSpeed, and the
 * reverser LSRCReverse. LSRCSpeed cuts the input into fixed-length segments and moves its read
 * position by a step of segment times speed. It splices the grains without aligning their phase,
 * so the speed changes the length but not the pitch. A ramp moves the step from a start speed to a
 * target speed over a given time. The tests check segment and step sizes, ramp samples that reveal
 * input positions, measured pitch, offset mapping through kept read records, and bounds under bad
 * speeds.
 */
#include "library/sound/pitch/speed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/sound/pitch/reverse.h"
#include "tones.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// Grains are spliced without aligning their phase: a tone's phase jumps once a
// segment (90 times a second), which moves its strongest line by up to half
// that rate. A resampling fault would move it by octaves.
constexpr double kSpliceTolerance = 45.0;

// Frame i holds i on channel 0 and i + 0.5 on channel 1, so each output sample names the input
// frame and channel it came from.
std::vector<float> Ramp(long long frames, unsigned char channels = 1) {
    std::vector<float> samples;
    for (long long i = 0; i < frames; ++i) {
        for (unsigned char c = 0; c < channels; ++c) samples.push_back(float(i) + 0.5f * float(c));
    }
    return samples;
}

TEST(LSRCSpeed, SegmentLengthsAndSteps) {
    struct Case {
        int rate;
        unsigned char channels;
        double speed;
        long long segment, step;
    } cases[] = {
        {44100, 2, 1.0, 980, 980},   {48000, 1, 1.0, 533, 533},  {44100, 2, 1.01, 980, 990},
        {44100, 2, 10.0, 980, 9800}, {44100, 2, -1.01, 980, -990}, {1000, 1, 1.0, 20, 20},
        {400000, 1, 1.0, 2730, 2730},
    };
    // Segment and step count samples across all channels. At 44100 Hz a segment is 490 frames,
    // 1/90 s, which is 980 samples in stereo; at 48000 Hz mono it is 533. The step is the segment
    // times the speed, kept to whole frames: 1.01 × 980 = 989.8 becomes 990, and -1.01 gives -990.
    // At 1000 Hz the segment is held to 20 and at 400000 Hz to 2730.
    for (const Case& c : cases) {
        LSoundSource input = sound_test::Silence(c.channels, c.rate);
        LSRCSpeed speed(input, c.speed, c.speed, LSoundTime(), false);
        EXPECT_EQ(speed.GetSegmentLength(), c.segment) << c.rate << " " << c.speed;
        EXPECT_EQ(speed.GetStep(), c.step) << c.rate << " " << c.speed;
    }
}

TEST(LSRCSpeed, SpeedOnePlaysTheInputUnchanged) {
    const std::vector<float> samples = Ramp(20000, 2);
    LSoundSource input(new VectorSource(samples, 2));
    LSoundSource output = LSPSpeed(1.0, 1.0, LSoundTime(), false).OpenSource(input);
    const std::vector<float> out = ReadAll(output, 15000);
    // At speed 1 each output sample equals the input sample at the same index.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], samples[i]) << i;
}

TEST(LSRCSpeed, DoubleSpeedHalvesTheLengthAndKeepsThePitch) {
    const long long frames = 44100 * 2;
    LSoundSource input = pitch_test::SineSource(440.0, frames, 2);
    LSoundSource output = LSPSpeed(2.0, 2.0, LSoundTime(), true).OpenSource(input);
    EXPECT_EQ(output.GetEndSample(), frames / 2);
    const std::vector<float> out = ReadAll(output, frames / 2);
    // Measured from frame 4096 with kSpliceTolerance, since splicing shifts the strongest line.
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 16384, 44100, 2, 4096), 440.0, kSpliceTolerance);
    // Half the output frames consumed the whole input.
    EXPECT_NEAR(double(input.GetPositionSample()), double(frames), 44100 * 0.05);
    // The output position advances by output frames: 44100, half of what the input advanced.
    EXPECT_NEAR(double(output.GetPositionSample()), double(frames / 2), 44100 * 0.05);
}

TEST(LSRCSpeed, HalfSpeedDoublesTheLengthAndKeepsThePitch) {
    const long long frames = 44100;
    LSoundSource input = pitch_test::SineSource(1000.0, frames);
    LSoundSource output = LSPSpeed(0.5, 0.5, LSoundTime(), true).OpenSource(input);
    EXPECT_EQ(output.GetEndSample(), frames * 2);
    const std::vector<float> out = ReadAll(output, frames * 2);
    // The tone fills 88200 frames and still measures near 1000 Hz.
    EXPECT_NEAR(pitch_test::MeasureFrequency(out, 16384, 44100, 1, 8192), 1000.0, kSpliceTolerance);
}

TEST(LSRCSpeed, FastSpeedsReadFreshGrains) {
    // Speed 10: every segment is too far for the buffer.
    LSoundSource input(new VectorSource(Ramp(200000), 1));
    LSoundSource output = LSPSpeed(10.0, 10.0, LSoundTime(), false).OpenSource(input);
    const std::vector<float> out = ReadAll(output, 8000);
    // Each grain plays forwards; segment after segment the input advances by
    // ten segments. A segment opens with the second half of the grain before.
    const long long s = 490;
    // With s = 490 mono frames per segment, output segment seg starts with the second half of
    // grain seg - 1, at input frame (seg - 1) × 10 × s + s. It ends at frame seg × 10 × s + s - 1
    // of the next grain, and consecutive samples within it differ by 1. For example, segment 2
    // starts near 5390 and ends near 10289.
    for (long long seg = 1; seg < 15; ++seg) {
        EXPECT_NEAR(out[size_t(seg * s)], float((seg - 1) * 10 * s + s), 1.0f) << seg;
        EXPECT_NEAR(out[size_t(seg * s + s - 1)], float(seg * 10 * s + s - 1), 1.0f) << seg;
        EXPECT_FLOAT_EQ(out[size_t(seg * s + 10)] - out[size_t(seg * s + 9)], 1.0f) << seg;
    }
}

TEST(LSRCSpeed, BackwardsGrainsAdvanceBackwards) {
    const long long frames = 44100;
    LSoundSource input(new VectorSource(Ramp(frames), 1));
    LSoundSource output = LSPSpeed(-1.0, -1.0, LSoundTime(), true).OpenSource(input);
    const std::vector<float> out = ReadAll(output, 20000);
    // Every grain plays forwards ...
    EXPECT_FLOAT_EQ(out[5000 + 1] - out[5000], 1.0f);
    // ... and one segment later the material lies a segment earlier.
    for (long long j = 2000; j < 18000; j += 1000) EXPECT_NEAR(out[size_t(j + 490)], out[size_t(j)] - 490.0f, 2.0f) << j;
    // At speed -1 the first output comes from near the input's last frame, 44099, within 600
    // frames.
    EXPECT_NEAR(out[100], float(frames - 1), 600.0f);
}

TEST(LSRCSpeed, RampMovesTheStepToTheTarget) {
    LSoundSource input = pitch_test::SineSource(440.0, 44100 * 4, 2);
    // From speed 1 to 2 over 100 ms: 4410 frames, about nine segments.
    LSRCSpeed* speed = new LSRCSpeed(input, 1.0, 2.0, LSoundTime(100), false);
    LSoundSource output(speed);
    // Before any read, the step is still the start speed's 980.
    EXPECT_EQ(speed->GetStep(), 980);
    ReadAll(output, 490 * 3);
    // After three segments the step lies between the two speeds' steps. It stays even, a whole
    // number of stereo frames.
    EXPECT_GT(speed->GetStep(), 980);
    EXPECT_LT(speed->GetStep(), 1960);
    EXPECT_EQ(speed->GetStep() % 2, 0);
    ReadAll(output, 490 * 20);
    // After 20 more segments, well past the ramp's 4410 frames, the step sits at 2 × 980.
    EXPECT_EQ(speed->GetStep(), 1960);
}

TEST(LSRCSpeed, OffsetsMapThroughTheSpeed) {
    LSoundSource input = pitch_test::SineSource(440.0, 44100 * 4);
    LSRCSpeed* speed = new LSRCSpeed(input, 2.0, 2.0, LSoundTime(), false);
    LSoundSource output(speed);
    ReadAll(output, 20000);
    long value = -1000;
    // At speed 2 an offset of -1000 output frames maps, through the kept records, to about -2000
    // input frames.
    EXPECT_TRUE(output.ControlMessage(kLSoundControlMapOffset, &value));
    EXPECT_NEAR(double(value), -2000.0, 4.0);
    // A positive offset of 250 and an offset of 0 come back unchanged.
    EXPECT_EQ(speed->AdjustOffsetFromPosition(250, 0), 250);
    EXPECT_EQ(speed->AdjustOffsetFromPosition(0, 0), 0);
    // Further back than the records reach, the rest maps with the speed.
    value = -1000000;
    output.ControlMessage(kLSoundControlMapOffset, &value);
    EXPECT_NEAR(double(value), -2000000.0, 10.0);
}

TEST(LSRCSpeed, RecordsStayBoundedAndBadSpeedsStayFinite) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 0.0}) {
        LSoundSource input = pitch_test::SineSource(440.0, 44100);
        // NaN, ±1e300 and 0 are given as both speeds. Forty reads of 4096 frames must yield only
        // finite samples and never keep more read records than kMaxReads.
        LSRCSpeed* speed = new LSRCSpeed(input, bad, bad, LSoundTime(), true);
        LSoundSource output(speed);
        for (int i = 0; i < 40; ++i) {
            const std::vector<float> out = ReadAll(output, 4096);
            for (float v : out) ASSERT_TRUE(std::isfinite(v)) << bad;
        }
        EXPECT_LE(speed->GetReadsCount(), LSRCSpeed::kMaxReads);
    }
}

TEST(LSRCReverse, PlaysBackwardsFromTheInputsPosition) {
    LSoundSource input(new VectorSource(Ramp(1000), 1));
    LSoundSource reverse = LSPReverse().OpenSource(input);
    // Seeking the reverser to 0 starts it at the input's last frame, so 999, 998 and 997 come
    // first. Its position counts the frames played backwards.
    reverse.Seek(0);
    EXPECT_EQ(reverse.GetPositionSample(), 0);
    std::vector<float> out = ReadAll(reverse, 3);
    EXPECT_EQ(out, (std::vector<float>{999.0f, 998.0f, 997.0f}));
    EXPECT_EQ(reverse.GetPositionSample(), 3);
    EXPECT_EQ(reverse.GetEndSample(), 1000);

    // Seeking the input to 50 makes the reverser play frames 49 down to 0, then zeros once the
    // input's start is passed.
    input.Seek(50);
    out = ReadAll(reverse, 100);
    for (size_t j = 0; j < 50; ++j) ASSERT_EQ(out[j], float(49 - j));
    for (size_t j = 50; j < 100; ++j) ASSERT_EQ(out[j], 0.0f);
}

TEST(LSRCReverse, ReverseTwiceIsTheIdentity) {
    const std::vector<float> samples = Ramp(30000, 2);
    LSoundSource input(new VectorSource(samples, 2));
    LSoundSource once = LSPReverse().OpenSource(input);
    LSoundSource twice = LSPReverse().OpenSource(once);
    // The outer reverser's seek to 0 sends the inner one to the input's end. The second reversal
    // then restores the original order, with both channels' values intact.
    twice.Seek(0);
    // Longer than one block of the work array.
    const std::vector<float> out = ReadAll(twice, 30000);
    EXPECT_EQ(out, samples);
}

}  // namespace
