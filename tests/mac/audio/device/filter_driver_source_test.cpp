/*
 * Checks the sound source that LFilterDriverSource opens on an LFilterDriver. It reports no error,
 * streams live, and carries the rate and channel count it was opened with, plus a peak of 16.
 * Audio goes into the driver with BufferAudioData and comes out through the source's Read, counted
 * in frames. The distance from position to end is what is buffered and not yet read. A read longer
 * than the supply ends in silence, and a source whose format differs from the driver's gets only
 * silence and does not advance.
 */
#include "mac/audio/device/filter_driver_source.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

// Interleaved stereo with left i/1024 and right its negative, so every frame differs and any lost
// or reordered frame shows in a comparison.
std::vector<float> Ramp(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(float(i) / 1024.0f);
        samples.push_back(-float(i) / 1024.0f);
    }
    return samples;
}

TEST(FilterDriverSourceTest, IsALiveStereoSourceThatMayExceedFullScale) {
    LFilterDriver driver;
    LSoundSource source = LFilterDriverSource::OpenSource(44100, 2, driver);
    EXPECT_FALSE(source.Error());
    EXPECT_TRUE(source.IsStreaming());
    // A peak of 16 lets sample values go well past 1.0, as the test's name says.
    EXPECT_EQ(source.GetPeak(), 16.0f);
    EXPECT_EQ(source.GetSampleRate(), 44100);
    EXPECT_EQ(source.GetChannels(), 2);
}

TEST(FilterDriverSourceTest, EndMinusPositionIsWhatCanBeReadNow) {
    LFilterDriver driver;
    LSoundSource source = LFilterDriverSource::OpenSource(44100, 2, driver);
    const std::vector<float> samples = Ramp(700);
    driver.BufferAudioData(samples.data(), samples.size());
    // Counts are in frames: 700 frames were buffered as 1400 floats.
    EXPECT_EQ(source.GetEndSample() - source.GetPositionSample(), 700);
    std::vector<float> buffer(500 * 2);
    source.Read(buffer.data(), 500);
    EXPECT_EQ(source.GetPositionSample(), 500);
    EXPECT_EQ(source.GetEndSample() - source.GetPositionSample(), 200);
}

TEST(FilterDriverSourceTest, AShortSupplyIsFollowedBySilence) {
    LFilterDriver driver;
    LSoundSource source = LFilterDriverSource::OpenSource(44100, 2, driver);
    const std::vector<float> samples = Ramp(400);
    driver.BufferAudioData(samples.data(), samples.size());
    // Filling with 9.0 first shows that the short part is written as zeros, not left alone. The
    // 400 frames supplied fill 800 floats, the other 1200 floats are silence, and the position
    // stops at 400.
    std::vector<float> buffer(1000 * 2, 9.0f);
    source.Read(buffer.data(), 1000);
    EXPECT_EQ(std::vector<float>(buffer.begin(), buffer.begin() + 800), samples);
    EXPECT_EQ(std::vector<float>(buffer.begin() + 800, buffer.end()), std::vector<float>(1200, 0.0f));
    EXPECT_EQ(source.GetPositionSample(), 400);
}

TEST(FilterDriverSourceTest, ReadsLongerThanOnePacketComeWhole) {
    LFilterDriver driver;
    LSoundSource source = LFilterDriverSource::OpenSource(44100, 2, driver);
    // 100000 frames is more than one packet holds, so Read has to gather several packets to fill
    // the buffer whole.
    const std::vector<float> samples = Ramp(100000);
    driver.BufferAudioData(samples.data(), samples.size());
    std::vector<float> buffer(100000 * 2);
    source.Read(buffer.data(), 100000);
    EXPECT_EQ(buffer, samples);
}

TEST(FilterDriverSourceTest, ASourceOfAnotherFormatGetsSilence) {
    struct Case {
        int rate;
        unsigned char channels;
    };
    // 48000 Hz differs from the driver's fixed 44100, and one channel from its fixed two. Either
    // mismatch gives zeros and leaves the position at 0.
    for (const Case c : {Case{48000, 2}, Case{44100, 1}}) {
        SCOPED_TRACE(c.rate);
        LFilterDriver driver;
        LSoundSource source = LFilterDriverSource::OpenSource(c.rate, c.channels, driver);
        const std::vector<float> samples = Ramp(100);
        driver.BufferAudioData(samples.data(), samples.size());
        std::vector<float> buffer(50 * c.channels, 9.0f);
        source.Read(buffer.data(), 50);
        EXPECT_EQ(buffer, std::vector<float>(50 * c.channels, 0.0f));
        EXPECT_EQ(source.GetPositionSample(), 0);
    }
}

}  // namespace
