// Mono and stereo conversion, the cross-mix and the voice-removal records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/sound/conversion/channel_conversion.h"
#include "library/sound/conversion/cross_mix.h"
#include "library/sound/conversion/vocal_separator_sink.h"
#include "tests/library/sound/test_sources.h"

namespace {

using sound_test::ReadAll;
using sound_test::VectorSource;

// Wraps interleaved samples in a VectorSource and hands ownership to the returned LSoundSource.
// With two channels the vector holds left, right pairs.
LSoundSource Samples(std::vector<float> samples, unsigned char channels, int rate = 44100) {
    return LSoundSource(new VectorSource(std::move(samples), channels, rate));
}

// Stereo to mono adds left and right without halving, so (0.5, 0.25) gives 0.75 and (-0.5, 0.125)
// gives -0.375. Mono to stereo writes each sample to both channels.
TEST(ChannelConversion, StereoBecomesTheSumAndMonoIsCopiedToBothSides) {
    LSoundSource stereo = Samples({0.5f, 0.25f, -0.5f, 0.125f}, 2);
    LSoundSource mono = LSPConvChannels(1).OpenSource(stereo);
    EXPECT_EQ(mono.GetChannels(), 1);
    EXPECT_EQ(ReadAll(mono, 2), (std::vector<float>{0.75f, -0.375f}));

    LSoundSource single = Samples({0.3f, -0.7f}, 1);
    LSoundSource both = LSPConvChannels(2).OpenSource(single);
    EXPECT_EQ(both.GetChannels(), 2);
    EXPECT_EQ(ReadAll(both, 2), (std::vector<float>{0.3f, 0.3f, -0.7f, -0.7f}));
}

// For every count pair other than 2 to 1 or 1 to 2, OpenSource returns the very input object,
// compared by pointer, so no converter is put in between. This holds for an equal count (1 to 1)
// and for a target of 0 as well.
TEST(ChannelConversion, CountsOtherThanMonoAndStereoPassThrough) {
    struct Case {
        unsigned char from;
        unsigned char to;
    };
    for (const Case& c : {Case{2, 6}, Case{4, 2}, Case{4, 1}, Case{1, 1}, Case{2, 0}, Case{6, 2}}) {
        LSoundSource input = Samples({}, c.from);
        LSoundSource output = LSPConvChannels(c.to).OpenSource(input);
        EXPECT_EQ(output.get(), input.get()) << int(c.from) << " -> " << int(c.to);
    }
    // A default-constructed, closed source is also returned as it is.
    LSoundSource closed;
    EXPECT_EQ(LSPConvChannels(2).OpenSource(closed).get(), closed.get());
}

// The 20000 frames are meant to be longer than the converter's work buffer, so one read has to
// cross refills. The values repeat 0..999, so a frame taken from the wrong offset would give a
// wrong sum.
TEST(ChannelConversion, ReadsLongerThanTheWorkBufferAreComplete) {
    const long long frames = 20000;
    std::vector<float> samples(size_t(frames) * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i % 1000);
    LSoundSource stereo = Samples(samples, 2);
    LSoundSource mono = LSPConvChannels(1).OpenSource(stereo);
    const std::vector<float> out = ReadAll(mono, frames);
    // ASSERT stops at the first wrong frame and prints its number.
    for (long long f = 0; f < frames; ++f) ASSERT_EQ(out[size_t(f)], samples[size_t(2 * f)] + samples[size_t(2 * f + 1)]) << f;

    LSoundSource single = Samples(std::vector<float>(size_t(frames), 0.5f), 1);
    LSoundSource both = LSPConvChannels(2).OpenSource(single);
    const std::vector<float> wide = ReadAll(both, frames);
    for (float v : wide) ASSERT_EQ(v, 0.5f);
}

// LCopyChannels takes the destination, its channel count, the source, its channel count and the
// frame count. Going from four channels to two keeps channels 0 and 1 of each frame (1, 2 and 5,
// 6).
TEST(ChannelCopy, KeepsCommonChannelsAndSilencesTheRest) {
    const std::vector<float> four = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<float> two(4, -1.0f);
    LCopyChannels(two.data(), 2, four.data(), 4, 2);
    EXPECT_EQ(two, (std::vector<float>{1, 2, 5, 6}));
    std::vector<float> three(6, -1.0f);
    // Going from two channels to three writes 0 into the third channel, replacing the -1 fill.
    LCopyChannels(three.data(), 3, two.data(), 2, 2);
    EXPECT_EQ(three, (std::vector<float>{1, 2, 0, 5, 6, 0}));
}

// Weights of main and other, read through two runs: a main of ones over a
// silent other gives the main's weight; a silent main over a numbered other
// gives the other's weight times its frame number.
struct CrossMixRun {
    // Output of the first run: the main is all ones and the other is silent, so each value is the
    // main's gain at that frame.
    std::vector<float> mainWeights;
    // Output of the second run: the other's frame k holds k + 1, so a value divided by its frame
    // number gives the other's gain.
    std::vector<float> otherOut;
};

// Builds two separate mixes with the same fade and reads each one in block-sized reads until total
// frames are done. The inner scope releases the first mix before the second is built.
CrossMixRun RunCrossMix(long long fade, long long mainFrames, long long otherFrames, long long block, long long total) {
    CrossMixRun run;
    {
        LSoundSource main = Samples(std::vector<float>(size_t(mainFrames), 1.0f), 1);
        LSoundSource mix = LSPCrossMix(Samples(std::vector<float>(size_t(otherFrames), 0.0f), 1), fade).OpenSource(main);
        // total may be larger than mainFrames, so reads past the main's end are recorded too.
        for (long long done = 0; done < total; done += block) {
            const std::vector<float> out = ReadAll(mix, block);
            run.mainWeights.insert(run.mainWeights.end(), out.begin(), out.end());
        }
    }
    std::vector<float> numbered(static_cast<size_t>(otherFrames));
    for (size_t i = 0; i < numbered.size(); ++i) numbered[i] = float(i + 1);
    LSoundSource main = Samples(std::vector<float>(size_t(mainFrames), 0.0f), 1);
    LSoundSource mix = LSPCrossMix(Samples(numbered, 1), fade).OpenSource(main);
    for (long long done = 0; done < total; done += block) {
        const std::vector<float> out = ReadAll(mix, block);
        run.otherOut.insert(run.otherOut.end(), out.begin(), out.end());
    }
    return run;
}

// Fade 4 over a 12-frame main. The main ramps 0, 1/4, 2/4, 3/4 over frames 0..3 and holds 1 up to
// frame 8. It then falls 3/4, 1/2, 1/4 over frames 9..11. The other gets the remaining weight of
// 1.
TEST(CrossMix, FadesInFromTheOtherSourceAndBackOutToItsLastFrames) {
    // n = 4 over 12 main frames, read 2 at a time, and a further read.
    const CrossMixRun run = RunCrossMix(4, 12, 20, 2, 14);
    // Frames 12 and 13 lie past the main's end and read as 0 from both sources.
    const std::vector<float> mainWeights = {0, 0.25f, 0.5f, 0.75f, 1, 1, 1, 1, 1, 0.75f, 0.5f, 0.25f, 0, 0};
    EXPECT_EQ(run.mainWeights, mainWeights);
    // The other plays its frames 1..4 fading out, is silent in the middle,
    // then its last four frames (17..20) fade in.
    const std::vector<float> otherOut = {1 * 1.0f,  2 * 0.75f, 3 * 0.5f,   4 * 0.25f, 0, 0, 0, 0,
                                         17 * 0.0f, 18 * 0.25f, 19 * 0.5f, 20 * 0.75f, 0, 0};
    EXPECT_EQ(run.otherOut, otherOut);
}

// The ending fade starts at frame 2 and keeps counting while the opening ramp still runs. Frames
// 0..5 follow the opening ramp i/6. From frame 6 the ending ramp is already at step 4, giving 1 -
// 4/6. Frame 7 gives 1 - 5/6. The weight therefore drops from 5/6 to 1/3 between frames 5 and 6.
TEST(CrossMix, AFadeLongerThanHalfTheMainContinuesInsideTheEndingFade) {
    // n = 6 over 8 frames: the ending fade starts at 2, inside the opening one.
    const CrossMixRun run = RunCrossMix(6, 8, 8, 1, 8);
    const float sixth = 1.0f / 6.0f;
    std::vector<float> expected;
    for (int i = 0; i < 6; ++i) expected.push_back(float(i) / 6.0f);
    expected.push_back(1.0f - 4.0f * sixth);
    expected.push_back(1.0f - 5.0f * sixth);
    ASSERT_EQ(run.mainWeights.size(), expected.size());
    // Products of 1/6 are not exact in float, so the comparison allows a few ulps.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(run.mainWeights[i], expected[i]) << i;
}

// A 10-frame main of ones with a fade of 2 is read for 16 frames. Frames 10..15 must be 0 because
// the main has ended.
TEST(CrossMix, ReadsPastTheMainsEndAreSilence) {
    LSoundSource main = Samples(std::vector<float>(10, 1.0f), 1);
    LSoundSource mix = LSPCrossMix(Samples(std::vector<float>(10, 0.0f), 1), 2).OpenSource(main);
    const std::vector<float> out = ReadAll(mix, 16);
    for (size_t i = 10; i < out.size(); ++i) EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(CrossMix, AnOtherSourceOfAnotherWidthIsMixedChannelByChannel) {
    // Stereo main, mono other: the other's missing right channel is silence.
    LSoundSource main = Samples(std::vector<float>(8, 0.0f), 2);
    // At frame 0 the main's weight is 0, so the output is the other alone. Its single channel
    // fills the left side and the right side reads 0.
    LSoundSource mix = LSPCrossMix(Samples({1, 1, 1, 1}, 1), 2).OpenSource(main);
    std::vector<float> out = ReadAll(mix, 1);
    EXPECT_EQ(out, (std::vector<float>{1.0f, 0.0f}));
    // Mono main, six-channel other: only its first channel counts.
    LSoundSource mono = Samples(std::vector<float>(4, 0.0f), 1);
    // Each of the six channels holds 2.0, and only channel 0 reaches the mono output.
    LSoundSource wide = LSPCrossMix(Samples(std::vector<float>(24, 2.0f), 6), 2).OpenSource(mono);
    EXPECT_EQ(ReadAll(wide, 1), (std::vector<float>{2.0f}));
}

// Records the order in which sinks go.
class RecordingSink : public LSoundSinkBase {
public:
    RecordingSink(std::string name, std::vector<std::string>& log)
        : LSoundSinkBase(44100, 1), m_name(std::move(name)), m_log(log) {}
    // The destructor is the only place a sink leaves a trace. The log is held by reference, so it
    // has to outlive every sink.
    ~RecordingSink() override { m_log.push_back(m_name); }
    // Samples are discarded; only destruction matters here.
    void Write(const float*, long long) override {}

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// The second sink is assigned first, but the log must read first, then second. The order therefore
// comes from how params is destroyed at the end of the scope, not from the order of assignment.
// One samples block is queued so that teardown runs with a non-empty block list.
TEST(VocalSeparatorSinkParams, ClosesTheFirstSinkThenTheSecond) {
    std::vector<std::string> log;
    {
        LVocalSeparatorSinkParams params;
        params.second = LSoundSink(new RecordingSink("second", log));
        params.first = LSoundSink(new RecordingSink("first", log));
        params.firstBlocks.AddBottom(new LVocalSeparatorSinkSamples());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
