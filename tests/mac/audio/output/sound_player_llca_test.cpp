#include "mac/audio/output/sound_player_llca.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/mac/audio/output/fake_system_test.h"
#include "tests/mac/audio/output/output_test_sources.h"

namespace {

using output_test::ConstantSource;
using output_test::RampSource;
using output_test::SineSource;

constexpr uint32_t kSlice = 490;

class BackEndTest : public FakeSystemTest {
protected:
    BackEndTest() { speakers = system->AddDevice("speakers", "Speakers", {.maxFramesPerSlice = kSlice}); }

    // Opens the back end on the source (which puts the first 8192 frames
    // into the ring), writes up to `frames` more and starts the output, as
    // the player does.
    void Open(LSoundSource source, long long frames) {
        this->source = source;
        ASSERT_TRUE(backEnd.Init(this->source, 0, nullptr));
        Fill(frames);
        backEnd.Start();
    }

    void Fill(long long frames) {
        while (frames > 0 && backEnd.GetFramesWriteAvailable() > 0) {
            const uint64_t before = backEnd.GetFramesReadAvailable();
            backEnd.WriteBuffer(frames);
            const long long written = (long long)(backEnd.GetFramesReadAvailable() - before);
            if (written == 0) break;
            frames -= written;
        }
    }

    // Renders calls of a slice and gives what was played.
    std::vector<int32_t> Render(int calls) {
        for (int i = 0; i < calls; ++i) system->Render(speakers, kSlice);
        return system->TakePlayed(speakers);
    }

    uint32_t speakers = 0;
    LSignalObject written, stopped;
    LSoundPlayerLLCA backEnd{written, stopped};
    LSoundSource source;
};

TEST_F(BackEndTest, ARingThatRunsShortPlaysSilenceForTheRestAndReportsLevelsAtOnce) {
    Open(LSoundSource(new SineSource(1000.0, 0.5f, 300)), 300);
    std::vector<int32_t> played = Render(1);
    ASSERT_EQ(played.size(), 2 * kSlice) << "the output always gets every frame it asked for";
    for (size_t i = 600; i < played.size(); ++i) ASSERT_EQ(played[i], 0) << i;
    EXPECT_NE(played[2], 0);
    EXPECT_EQ(backEnd.GetDB().GetChannels(), 2);
    EXPECT_GT(backEnd.GetDB()[0].GetDB(), -127) << "published after a short call";

    played = Render(1);
    for (int32_t sample : played) ASSERT_EQ(sample, 0);
    EXPECT_EQ(backEnd.GetDB()[0].GetDB(), -127);
    EXPECT_EQ(backEnd.GetDB()[1].GetDB(), -127);
}

TEST_F(BackEndTest, LevelsArePublishedEveryThirtiethOfASecondOfOutput) {
    // A sine of amplitude 0.5 reads 5 dB on the RMS scale.
    Open(LSoundSource(new SineSource(441.0, 0.5f, 1000000)), 20000);
    Render(2);  // 980 frames: less than 44100 / 30
    EXPECT_EQ(backEnd.GetDB()[0].GetDB(), 0) << "nothing published yet";
    Render(1);  // 1470 frames
    EXPECT_EQ(backEnd.GetDB()[0].GetDB(), 5);
    EXPECT_EQ(backEnd.GetDB()[1].GetDB(), 5);
}

TEST_F(BackEndTest, VolumeScalesTheOutputAndSilencesAtTheBottom) {
    const struct {
        int dB;
        float value;
        int32_t expected;
    } cases[] = {
        {0, 0.5f, 1073741824},
        {-48, 0.5f, 0},
        {-60, 0.5f, 0},
        {-47, 0.5f, LCARingBuffer::ToInt32(0.5f * float(std::pow(10.0, -47.0 / 20.0)))},
        {-6, 0.5f, LCARingBuffer::ToInt32(0.5f * float(std::pow(10.0, -6.0 / 20.0)))},
        {12, 0.5f, 2147483646},  // 2.0 after the gain: clamped, never wrapped
    };
    Open(LSoundSource(new ConstantSource(0.5f)), 100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dB);
        backEnd.SetPlayVolume(LdB<signed char>(c.dB));
        const std::vector<int32_t> played = Render(1);
        ASSERT_FALSE(played.empty());
        EXPECT_EQ(played[0], c.expected);
        EXPECT_EQ(played[1], c.expected);
    }
}

TEST_F(BackEndTest, ChannelMapPlaysLeftAndRightOnTheDevicesChannels) {
    const struct {
        const char* what;
        unsigned char channels;
        int right;
        std::vector<int> map;
    } cases[] = {
        {"stereo, equal channels: right becomes 1", 2, 0, {0, 1}},
        {"stereo on channels 0 and 3", 2, 3, {0, 3}},
        {"mono", 1, 3, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LSignalObject written, stopped;
        LSoundPlayerLLCA output(written, stopped);
        LSoundPlayDevice device(1);
        device.SetOutputChannelRight(c.right);
        output.SetDevice(device);
        LSoundSource tone(new ConstantSource(0.25f, c.channels));
        ASSERT_TRUE(output.Init(tone, 0, nullptr));
        output.WriteBuffer(1000);
        output.Start();
        system->Render(speakers, 10);
        system->TakePlayed(speakers);
        EXPECT_EQ(system->PlayedChannelMap(speakers), c.map);
        output.Stop();
    }
}

// After a chain edit the output keeps what lies inside its latency and plays
// the new source from there on, without a gap or a repeat, also when it
// played on while the new source was sought: for that many slices.
class ResyncTest : public BackEndTest, public testing::WithParamInterface<int> {};

TEST_P(ResyncTest, KeepsTheLatencyAndRendersTheRestAgain) {
    // The ring keeps one render call for the output.
    const long long latency = kSlice;
    Open(LSoundSource(new RampSource(1000000)), 0);
    std::vector<int32_t> played = Render(1);
    ASSERT_EQ(backEnd.GetFramesReadAvailable(), 8192u - kSlice);
    const LSoundPlayerLLCA::ResyncPoint mark = backEnd.ResyncMark(true);
    EXPECT_EQ(mark.kept, latency);
    EXPECT_EQ(mark.lag, 8192 - kSlice - latency);
    std::vector<int32_t> more = Render(GetParam());
    played.insert(played.end(), more.begin(), more.end());
    LSoundSource edited(new RampSource(1000000));
    edited.Seek(source.GetPositionSample() - mark.lag);
    backEnd.ResyncSwap(edited, mark, true);
    source = edited;
    Fill(5000);
    more = Render(12);
    played.insert(played.end(), more.begin(), more.end());
    for (size_t i = 0; i < played.size() / 2; ++i) ASSERT_EQ(RampSource::FrameOf(played[2 * i]), (long long)i);
}

// Sought at once, within the kept frames, past them.
INSTANTIATE_TEST_SUITE_P(SlicesWhileSought, ResyncTest, testing::Values(0, 2, 6));

TEST_F(BackEndTest, ResyncWithoutRerenderingKeepsEverythingQueued) {
    Open(LSoundSource(new RampSource(1000000)), 0);
    std::vector<int32_t> played = Render(1);
    const LSoundPlayerLLCA::ResyncPoint mark = backEnd.ResyncMark(false);
    EXPECT_EQ(mark.lag, 0);
    LSoundSource next(new RampSource(1000000));
    next.Seek(source.GetPositionSample());
    backEnd.ResyncSwap(next, mark, false);
    EXPECT_EQ(backEnd.GetFramesReadAvailable(), 8192u - kSlice);
}

TEST_F(BackEndTest, SeekEmptiesTheRingAndRefillsFromTheSourcesPosition) {
    Open(LSoundSource(new RampSource(1000000)), 5000);
    source.Seek(100000);
    backEnd.Seek();
    EXPECT_EQ(backEnd.GetFramesReadAvailable(), 8192u);
    EXPECT_EQ(RampSource::FrameOf(Render(1)[0]), 100000);
}

TEST_F(BackEndTest, PlayPositionIsWhatTheOutputHasReached) {
    Open(LSoundSource(new RampSource(1000000)), 0);
    Render(2);
    EXPECT_TRUE(backEnd.PlayRemainingBuffer());
    EXPECT_EQ(backEnd.GetPositionSample(), 2 * kSlice);
    EXPECT_EQ(backEnd.GetLagToPlayCursor(), 8192 - 2 * kSlice);
}

TEST_F(BackEndTest, StopEmptiesTheRingAndClosesTheSource) {
    Open(LSoundSource(new RampSource(1000000)), 3000);
    EXPECT_TRUE(backEnd.IsPlaying());
    backEnd.Stop();
    EXPECT_TRUE(backEnd.IsStopped());
    EXPECT_EQ(backEnd.GetFramesReadAvailable(), 0u);
    EXPECT_TRUE(Render(1).empty());
}

TEST_F(BackEndTest, StartWithFlagOnePauses) {
    source = LSoundSource(new RampSource(1000000));
    ASSERT_TRUE(backEnd.Init(source, 1, nullptr));
    backEnd.WriteBuffer(1000);
    backEnd.Start();
    EXPECT_TRUE(Render(1).empty());
    EXPECT_TRUE(backEnd.IsPlaying()) << "paused counts as playing";
}

// A ramp that says more may come, as the live stream's source does.
class LiveRampSource : public RampSource {
public:
    using RampSource::RampSource;
    bool IsStreaming() const override { return true; }
};

// Audio that queued up before the output began to take any stays queued for
// good unless dropped: a live source loses it (the output keeps one render
// call and 2 ms for the writer's wake-up), a file plays whole, and a live
// ring that drains on its own loses nothing.
TEST_F(BackEndTest, ALiveSourcesStandingBacklogIsDroppedAndAFilesIsNot) {
    struct Case {
        const char* name;
        bool live;
        bool topUp;  // write what each render call takes, so the ring stays full
        bool dropped;
    };
    const Case cases[] = {
        {"live, backlog stands", true, true, true},
        {"file, backlog stands", false, true, false},
        {"live, ring drains", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LSignalObject caseWritten, caseStopped;
        LSoundPlayerLLCA player(caseWritten, caseStopped);
        LSoundSource ramp(c.live ? new LiveRampSource(1000000) : new RampSource(1000000));
        ASSERT_TRUE(player.Init(ramp, 0, nullptr));
        ASSERT_EQ(player.GetFramesReadAvailable(), 8192u);
        player.Start();
        // More than a fifth of a second of output.
        constexpr int kCalls = 24;
        for (int i = 0; i < kCalls; ++i) {
            system->Render(speakers, kSlice);
            if (c.topUp) player.WriteBuffer(kSlice);
        }
        const std::vector<int32_t> played = system->TakePlayed(speakers);
        ASSERT_EQ(played.size(), size_t(2 * kCalls * kSlice));
        long long jumps = 0;
        long long skipped = 0;
        long long last = -1;
        for (size_t i = 0; i < played.size(); i += 2) {
            const long long frame = RampSource::FrameOf(played[i]);
            if (frame < 0) continue;
            ASSERT_GT(frame, last) << "nothing plays twice or out of order";
            if (frame != last + 1) {
                ++jumps;
                skipped += frame - last - 1;
            }
            last = frame;
        }
        if (c.dropped) {
            EXPECT_EQ(jumps, 1);
            constexpr long long kMargin = 44100 / 500;
            EXPECT_EQ(skipped, 8192 - (long long)kSlice - kMargin);
            EXPECT_LE(player.GetFramesReadAvailable(), kSlice + kMargin);
        } else {
            EXPECT_EQ(jumps, 0);
            if (c.topUp) {
                EXPECT_EQ(player.GetFramesReadAvailable(), 8192u);
            }
        }
        player.Stop();
    }
}

TEST_F(BackEndTest, OpeningFailsWithoutAnyRealDevice) {
    system->RemoveDevice(speakers);
    system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    source = LSoundSource(new RampSource(1000));
    EXPECT_FALSE(backEnd.Init(source, 0, nullptr));
}

}  // namespace
