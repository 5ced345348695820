// Joined, concatenated, looped and generated sources.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/sound/conversion/brown_noise.h"
#include "library/sound/conversion/loop_source.h"
#include "library/sound/conversion/silence_source.h"
#include "library/sound/conversion/sound_source_cat.h"
#include "library/sound/conversion/source_join.h"
#include "library/sound/conversion/white_noise.h"
#include "tests/library/sound/test_sources.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// Frame f carries first + f (mono).
LSoundSource Numbered(long long frames, float first = 0.0f, int rate = 44100) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = first + float(i);
    // Rate defaults to 44100, and the source is mono.
    return LSoundSource(new VectorSource(samples, 1, rate));
}

// Expected values in the same numbering as Numbered.
std::vector<float> Range(float first, size_t count) {
    std::vector<float> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = first + float(i);
    return values;
}

// Takes a by value, appends b and returns the result.
std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two items of 1000 and 500 frames at the concatenation's rate give an end of 1500. A 1200-frame
// read crosses into the second item at frame 1000, which starts at 10000. Seeking to 1100 lands
// 100 frames into the second item and reads 10100 onward.
TEST(Concatenation, PlaysItsItemsOneAfterAnother) {
    LSoundSourceCat cat;
    cat.AddSource(Numbered(1000, 0.0f));
    cat.AddSource(Numbered(500, 10000.0f));
    LSoundSource joined = cat.OpenSource(44100, 1);
    EXPECT_EQ(joined.GetEndSample(), 1500);
    EXPECT_EQ(ReadAll(joined, 1200), Join(Range(0.0f, 1000), Range(10000.0f, 200)));
    EXPECT_EQ(joined.GetPositionSample(), 1200);
    joined.Seek(1100);
    EXPECT_EQ(joined.GetPositionSample(), 1100);
    EXPECT_EQ(ReadAll(joined, 50), Range(10100.0f, 50));
    // Past the last item: silence.
    joined.Seek(1490);
    // From 1490 there are 10 frames left (10490..10499), then 10 zeros.
    EXPECT_EQ(ReadAll(joined, 20), Join(Range(10490.0f, 10), std::vector<float>(10, 0.0f)));
}

// A seek past the 100 frames of content is accepted. The end moves to the new position plus 8000
// frames, one second at this rate, and the reads there are zeros.
TEST(Concatenation, SeekingPastTheEndLeavesASecondOfSilence) {
    LSoundSourceCat cat;
    cat.AddSource(Numbered(100));
    LSoundSource joined = cat.OpenSource(8000, 1);
    joined.Seek(5000);
    EXPECT_EQ(joined.GetPositionSample(), 5000);
    EXPECT_EQ(joined.GetEndSample(), 5000 + 8000);
    EXPECT_EQ(ReadAll(joined, 10), std::vector<float>(10, 0.0f));
}

// With no items the end is 0 and every frame is silent. Three stereo frames read as 6 zeros.
TEST(Concatenation, OfNothingIsSilence) {
    LSoundSourceCat cat;
    LSoundSource joined = cat.OpenSource(44100, 2);
    EXPECT_EQ(joined.GetEndSample(), 0);
    EXPECT_EQ(ReadAll(joined, 3), std::vector<float>(6, 0.0f));
    EXPECT_FLOAT_EQ(joined.GetPeak(), 32767.0f / 32768.0f);
}

// An item with no source becomes silence for its gap. At 1000 Hz, 5 ms is 5 frames, so the end is
// 10 + 5 + 10 = 25.
TEST(Concatenation, AnItemWithoutASourceIsAGapOfSilence) {
    LSoundSourceCat cat;
    cat.AddSource(Numbered(10, 1.0f, 1000));
    auto* gap = new LSoundSourceCat::Item();
    gap->gap = LSoundTime(5);  // 5 ms: 5 frames at 1000 Hz
    cat.GetItems().AddBottom(gap);
    cat.AddSource(Numbered(10, 100.0f, 1000));
    LSoundSource joined = cat.OpenSource(1000, 1);
    EXPECT_EQ(joined.GetEndSample(), 25);
    const std::vector<float> expected = Join(Join(Range(1.0f, 10), std::vector<float>(5, 0.0f)), Range(100.0f, 10));
    EXPECT_EQ(ReadAll(joined, 25), expected);
    joined.Seek(12);
    // Frame 12 is 2 frames into the gap, so 3 zeros come before 100 and 101.
    EXPECT_EQ(ReadAll(joined, 5), Join(std::vector<float>(3, 0.0f), Range(100.0f, 2)));
}

TEST(Concatenation, ItemsAreBroughtToItsRateAndChannels) {
    LSoundSourceCat cat;
    // One second at 22050 becomes 44100 frames at the concatenation's rate.
    cat.AddSource(LSoundSource(new VectorSource(std::vector<float>(22050, 0.5f), 1, 22050)));
    // 400 samples over four channels is 100 frames.
    cat.AddSource(LSoundSource(new VectorSource(std::vector<float>(400, 0.25f), 4, 44100)));
    LSoundSource joined = cat.OpenSource(44100, 2);
    // Unopened items count at the concatenation's rate.
    EXPECT_EQ(joined.GetEndSample(), 44100 + 100);
    const std::vector<float> out = ReadAll(joined, 44100 + 100);
    // Frame 20000 lies well inside the resampled first item. After conversion it holds about 0.5,
    // copied to both channels.
    EXPECT_NEAR(out[2 * 20000], 0.5f, 0.01f);
    EXPECT_NEAR(out[2 * 20000 + 1], 0.5f, 0.01f);
    // The four-channel item keeps its first two channels.
    EXPECT_EQ(out[2 * 44150], 0.25f);
    EXPECT_EQ(out[2 * 44150 + 1], 0.25f);
}

// Seeking to -3 gives three zeros before the first item starts at 1. After 5 frames the position
// is -3 + 5 = 2.
TEST(Concatenation, ASeekBeforeTheStartPlaysSilenceThenTheFirstItemFromItsStart) {
    LSoundSourceCat cat;
    cat.AddSource(Numbered(10, 1.0f));
    LSoundSource joined = cat.OpenSource(44100, 1);
    joined.Seek(-3);
    EXPECT_EQ(ReadAll(joined, 5), (std::vector<float>{0, 0, 0, 1, 2}));
    EXPECT_EQ(joined.GetPositionSample(), 2);
}

TEST(Join, PutsTheLeftAndRightSourcesOnTheTwoChannels) {
    LSoundSource left = Numbered(100, 0.0f, 44100);
    LSoundSource right(new VectorSource(std::vector<float>(50, 0.5f), 1, 22050));
    // The output takes the left side's rate and end, and each side becomes one channel.
    LSoundSource joined = LSourceJoin::OpenSource(left, right);
    EXPECT_EQ(joined.GetSampleRate(), 44100);
    EXPECT_EQ(joined.GetChannels(), 2);
    EXPECT_EQ(joined.GetEndSample(), 100);
    const std::vector<float> out = ReadAll(joined, 80);
    // Every even sample is the left frame's own number.
    for (int f = 0; f < 80; ++f) EXPECT_EQ(out[size_t(2 * f)], float(f)) << f;
    // The right side was resampled to 44100: 50 frames last 100 frames.
    EXPECT_NEAR(out[2 * 60 + 1], 0.5f, 0.01f);
    joined.Seek(10);
    EXPECT_EQ(ReadAll(joined, 1)[0], 10.0f);
}

// Each stereo side is summed without halving: 0.25 + 0.5 = 0.75 on the left, and 0.125 + 0.125 =
// 0.25 on the right.
TEST(Join, StereoSidesAreSummedToMonoFirst) {
    LSoundSource left(new VectorSource({0.25f, 0.5f}, 2));
    LSoundSource right(new VectorSource({0.125f, 0.125f}, 2));
    LSoundSource joined = LSourceJoin::OpenSource(left, right);
    EXPECT_EQ(ReadAll(joined, 1), (std::vector<float>{0.75f, 0.25f}));
}

// With both sides closed, the error code is set but a read still returns zeros: 2 stereo frames, 4
// samples.
TEST(Join, NeitherSideOpenIsAnError) {
    LSoundSource left;
    LSoundSource right;
    LSoundSource joined = LSourceJoin::OpenSource(left, right);
    EXPECT_EQ(joined.GetErrorCode(), kLSoundErrorUpstream);
    EXPECT_EQ(ReadAll(joined, 2), std::vector<float>(4, 0.0f));
}

TEST(Loop, RegionsOutsideTheSourceOrEmptyAreErrors) {
    LSoundSource source = Numbered(300);
    // An end of -1, or a start of 300 in a 300-frame source, gives the region error. A region of
    // zero length gives the layout error instead.
    EXPECT_EQ(LLoopSource::OpenSource(source, 0, -1).GetErrorCode(), kLSoundErrorLoopRegion);
    EXPECT_EQ(LLoopSource::OpenSource(source, 300, 400).GetErrorCode(), kLSoundErrorLoopRegion);
    EXPECT_EQ(LLoopSource::OpenSource(source, 50, 50).GetErrorCode(), kLSoundErrorLayout);
    EXPECT_TRUE(LLoopSource::OpenSource(source, 100, 200).IsOpen());
}

// With the region 100..200, frames 0..199 play first, then 100..199 repeats. 450 frames are 200 +
// 100 + 100 + 50. The exact values show that no blending alters samples at the wrap.
TEST(Loop, PlaysUpToTheLoopEndThenRepeatsTheRegionWithoutAClick) {
    LSoundSource source = Numbered(300);
    LSoundSource loop = LLoopSource::OpenSource(source, 100, 200);
    // The end is the loop end plus 8192, and it stays there after reading past the loop.
    EXPECT_EQ(loop.GetEndSample(), 200 + 8192);
    const std::vector<float> out = ReadAll(loop, 450);
    const std::vector<float> expected =
        Join(Join(Join(Range(0.0f, 200), Range(100.0f, 100)), Range(100.0f, 100)), Range(100.0f, 50));
    EXPECT_EQ(out, expected);
    EXPECT_EQ(loop.GetEndSample(), 200 + 8192);
}

// The region 500..1500 holds exactly ten 100-frame periods, so each wrap lands on the same phase.
// The steepest step of sin(2πi / 100) is about 2π / 100 ≈ 0.0628, and 1e-4 is added for float
// error.
TEST(Loop, ASineLoopedOverWholePeriodsJoinsSeamlessly) {
    // 441 Hz at 44100 Hz: 100 frames a period; a loop over 10 periods.
    std::vector<float> sine(2000);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2.0 * M_PI * double(i) / 100.0));
    LSoundSource source(new VectorSource(sine, 1));
    LSoundSource loop = LLoopSource::OpenSource(source, 500, 1500);
    const std::vector<float> out = ReadAll(loop, 5000);
    // No step between neighbours larger than the sine's own steepest step.
    const float steepest = float(2.0 * M_PI / 100.0) + 1e-4f;
    for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(std::fabs(out[i] - out[i - 1]), steepest) << i;
}

TEST(Loop, SeeksWrapIntoTheRegion) {
    LSoundSource source = Numbered(300);
    LSoundSource loop = LLoopSource::OpenSource(source, 100, 200);
    // Targets outside 100..199 are moved by whole 100-frame region lengths into it. 250 becomes
    // 150, 50 becomes 150, -30 becomes 170, and 450 becomes 150, while 120 stays. The loop and the
    // underlying source both report the wrapped frame.
    for (const auto& [target, where] : {std::pair{250LL, 150LL}, {50LL, 150LL}, {120LL, 120LL}, {-30LL, 170LL}, {450LL, 150LL}}) {
        loop.Seek(target);
        EXPECT_EQ(source.GetPositionSample(), where) << target;
        EXPECT_EQ(loop.GetPositionSample(), where) << target;
    }
}

TEST(Loop, ControlMessagesMapIntoTheRegion) {
    LSoundSource source = Numbered(300);
    LSoundSource loop = LLoopSource::OpenSource(source, 100, 200);
    loop.Seek(150);
    long offset = 80;  // 230 wraps to 130
    // The offset is mapped around the current position 150: 230 wraps to 130, so the offset
    // becomes 130 - 150 = -20.
    EXPECT_TRUE(loop.ControlMessage(kLSoundControlMapOffset, &offset));
    EXPECT_EQ(offset, -20);
    offset = -70;  // 80 wraps to 180
    EXPECT_TRUE(loop.ControlMessage(kLSoundControlMapOffset, &offset));
    // 150 - 70 = 80 wraps to 180, so the offset becomes +30.
    EXPECT_EQ(offset, 30);
    long absolute = 70;  // below the start: wraps to 170; the source answers
    EXPECT_FALSE(loop.ControlMessage(kLSoundControlLoopPosition, &absolute));
    EXPECT_EQ(absolute, 170);
}

// An upstream that does not move when sought.
class StuckSource : public VectorSource {
public:
    using VectorSource::VectorSource;
    // The position never changes, so the loop's rewind has no effect.
    void Seek(long long) override {}
};

// The loop plays frames up to 199 and then rewinds. Because the input does not move, it returns
// zeros from frame 200 onward instead of retrying forever.
TEST(Loop, AnUpstreamThatIgnoresSeeksEndsInSilenceInsteadOfHanging) {
    LSoundSource source(new StuckSource(std::vector<float>(300, 1.0f), 1));
    LSoundSource loop = LLoopSource::OpenSource(source, 100, 200);
    const std::vector<float> out = ReadAll(loop, 400);
    EXPECT_EQ(out[199], 1.0f);
    for (size_t i = 200; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

TEST(Silence, ReadsZerosAndCountsPastItsEnd) {
    // 100 stereo frames at 22050 Hz.
    LSoundSource silence(new LSilenceSourceBase(100, 2, 22050));
    EXPECT_EQ(silence.GetPeak(), 16.0f);
    // Reading 150 frames goes 50 past the end. Those frames are still zeros, the position counts
    // to 150 and the end stays at 100.
    EXPECT_EQ(ReadAll(silence, 150), std::vector<float>(300, 0.0f));
    EXPECT_EQ(silence.GetPositionSample(), 150);
    EXPECT_EQ(silence.GetEndSample(), 100);
    silence.Seek(20);
    EXPECT_EQ(silence.GetPositionSample(), 20);
}

// Two separate generators produce the same sequence, so nothing differs between instances. The
// first kTableSize values are the table bytes taken as signed char and divided by 128, which keeps
// every value within -1 to 127/128. The double form yields the same values.
TEST(WhiteNoise, EveryGeneratorPlaysTheSameSequenceStartingWithTheTable) {
    LWhiteNoise first;
    LWhiteNoise second;
    std::vector<float> a(5000);
    std::vector<float> b(5000);
    first.CreateWhiteNoise(a.data(), 5000);
    second.CreateWhiteNoise(b.data(), 5000);
    EXPECT_EQ(a, b);
    const unsigned char* table = LWhiteNoise::GetTable();
    for (int i = 0; i < LWhiteNoise::kTableSize; ++i) EXPECT_EQ(a[size_t(i)], float(static_cast<signed char>(table[i])) / 128.0f);
    for (float v : a) {
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 127.0f / 128.0f);
    }
    // The double form delivers the same values.
    LWhiteNoise third;
    std::vector<double> c(5000);
    third.CreateWhiteNoise(c.data(), 5000);
    for (size_t i = 0; i < c.size(); ++i) ASSERT_EQ(float(c[i]), a[i]) << i;
}

// The key is table[0]. From output 128 on, each value is the table entry at (key & 63) + i XORed
// with the key, taken as signed char over 128. The loop stops before the index would pass 127.
TEST(WhiteNoise, AfterTheTableRunsAreReKeyed) {
    LWhiteNoise noise;
    std::vector<float> out(128 + 64);
    noise.CreateWhiteNoise(out.data(), long(out.size()));
    const unsigned char* table = LWhiteNoise::GetTable();
    const unsigned char key = table[0];
    for (int i = 0; i < 64 && (key & 63) + i < 128; ++i) {
        const auto expected = static_cast<signed char>(table[(key & 63) + i] ^ key);
        EXPECT_EQ(out[size_t(128 + i)], float(expected) / 128.0f) << i;
    }
}

// The expected block is built the same way as brown noise: the same white noise through
// LSimpleLowPass(100, 44100), divided by that block's largest magnitude. It must match within
// 1e-12 and peak at exactly 1.
TEST(BrownNoise, IsLowPassedWhiteNoiseNormalisedPerBlock) {
    LBrownNoise brown(44100);
    brown.CreateNoise(4096);
    EXPECT_EQ(brown.GetCount(), 4096);
    // The same white noise through the same filter, scaled to a peak of 1.
    LWhiteNoise white;
    std::vector<double> expected(4096);
    white.CreateWhiteNoise(expected.data(), 4096);
    LSimpleLowPass lowPass(100, 44100);
    lowPass.Filter(expected.data(), 4096);
    double peak = 0.0;
    for (double v : expected) peak = std::max(peak, std::fabs(v));
    double largest = 0.0;
    for (long long i = 0; i < 4096; ++i) {
        EXPECT_NEAR(brown.GetBuffer()[i], expected[size_t(i)] / peak, 1e-12) << i;
        largest = std::max(largest, std::fabs(brown.GetBuffer()[i]));
    }
    EXPECT_DOUBLE_EQ(largest, 1.0);  // x * (1 / x) may miss 1 by an ulp
    // Each block is normalised on its own, and the filter carries on.
    brown.CreateNoise(100);
    EXPECT_EQ(brown.GetCount(), 100);
    largest = 0.0;
    for (long long i = 0; i < 100; ++i) largest = std::max(largest, std::fabs(brown.GetBuffer()[i]));
    EXPECT_DOUBLE_EQ(largest, 1.0);  // x * (1 / x) may miss 1 by an ulp
}

// A request larger than kBufferSize is cut to kBufferSize, and a request of 0 leaves a count of 0.
TEST(BrownNoise, RequestsBeyondTheBufferAreCutToIt) {
    LBrownNoise brown(8000);
    brown.CreateNoise(100000);
    EXPECT_EQ(brown.GetCount(), LNoiseBase::kBufferSize);
    brown.CreateNoise(0);
    EXPECT_EQ(brown.GetCount(), 0);
}

}  // namespace
