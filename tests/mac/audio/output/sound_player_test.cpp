/*
 * Tests the sound player against a fake audio system: each test starts a source, drives the main
 * run loop until the play, stop, time and level reports arrive there, and checks both those
 * reports and the interleaved samples the fake device took. The fixture owns one player, a report
 * recorder registered with cookie 7, and a buffer that gathers what the speakers (or another
 * device) played across calls. Sources are mostly ramps, whose channel 0 sample gives its frame
 * number, so order, seeks and gaps can be checked frame by frame.
 */
#include "mac/audio/output/sound_player.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/sound/sink_to_source.h"
#include "library/system/threads/signal_object.h"
#include "library/system/settings/user_settings.h"
#include "platform/runloop/main_loop.h"
#include "tests/mac/audio/output/fake_system_test.h"
#include "tests/mac/audio/output/output_test_sources.h"

namespace {

using output_test::ConstantSource;
using output_test::RampSource;

// Runs the main context (where reports arrive) until done, for at most ten
// seconds.
bool RunUntil(const std::function<bool()>& done) {
    // The deadline is fixed once, so a done check that never turns true ends the wait with false
    // after ten seconds rather than hanging the test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // When the loop had nothing to run, sleep a millisecond instead of spinning.
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The result is ignored: here the wait is the point, and it always ends at the deadline.
    RunUntil([&] { return std::chrono::steady_clock::now() > end; });
}

// Records each callback by name, in arrival order; reports come on the main context that RunUntil
// drives.
class Reports : public LSoundPlayerNotify {
public:
    void spntfPlay(long cookie) override { Add("play", cookie); }
    void spntfStop(long cookie) override { Add("stop", cookie); }
    void spntfTime(LSoundTime time, long cookie) override {
        Add("time", cookie);
        lastTime = time.GetMilliSecondsInt();
    }
    void spntfLevel(const LDBMultiChannel<>& levels, long cookie) override {
        Add("level", cookie);
        lastLevels = levels;
    }

    bool Has(const std::string& what) const {
        for (const std::string& event : events) {
            if (event == what) return true;
        }
        return false;
    }
    // The events other than time and level, in order.
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (const std::string& event : events) {
            if (event == "play" || event == "stop") states.push_back(event);
        }
        return states;
    }

    std::vector<std::string> events;
    long long lastTime = -1;
    LDBMultiChannel<> lastLevels;
    bool wrongCookie = false;

private:
    void Add(const char* what, long cookie) {
        // Every report must carry the cookie 7 given to SetNotify in the fixture; one mismatch
        // sets the flag for good.
        if (cookie != 7) wrongCookie = true;
        events.push_back(what);
    }
};

class SoundPlayerTest : public FakeSystemTest {
protected:
    SoundPlayerTest() {
        // 441 frames a slice is 10 ms at 44100 Hz.
        speakers = system->AddDevice("speakers_uid", "Speakers", {.maxFramesPerSlice = 441});
        system->StartClock();
        player.SetNotify(&reports, 7);
    }
    ~SoundPlayerTest() override { system->StopClock(); }

    // What the device played so far, gathered across calls.
    std::vector<int32_t>& Played(uint32_t device = 0) {
        // TakePlayed hands over only what is new, so it is appended to keep everything; device 0
        // stands for the speakers.
        std::vector<int32_t> more = system->TakePlayed(device != 0 ? device : speakers);
        played.insert(played.end(), more.begin(), more.end());
        return played;
    }

    // Waits until the device has played the frame (channel 0 of the ramp).
    bool PlaysFrame(long long frame, uint32_t device = 0) {
        size_t checked = 0;
        return RunUntil([&] {
            const std::vector<int32_t>& all = Played(device);
            // Samples are interleaved stereo, so channel 0 sits at even indexes; a frame is read
            // only once its pair is complete, and checked survives across polls so each sample is
            // examined once.
            for (; checked + 1 < all.size(); checked += 2) {
                if (RampSource::FrameOf(all[checked]) == frame) return true;
            }
            return false;
        });
    }

    uint32_t speakers = 0;
    Reports reports;
    std::vector<int32_t> played;
    LSoundPlayer player;
};

TEST_F(SoundPlayerTest, PlaysASourceToItsEndThenReportsTheEndAndStops) {
    LSoundSource source(new RampSource(11025));
    ASSERT_TRUE(player.Start(source, 0));
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return reports.Has("stop"); }));
    EXPECT_EQ(reports.States(), (std::vector<std::string>{"play", "stop"}));
    ASSERT_GE(reports.events.size(), 3u);
    EXPECT_EQ(reports.events[reports.events.size() - 2], "time");
    EXPECT_EQ(reports.lastTime, 250) << "the end, 11025 frames at 44100 Hz";
    EXPECT_TRUE(reports.Has("level"));
    EXPECT_FALSE(reports.wrongCookie);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsStopped());

    // Every frame came out once, in order.
    long long next = 0;
    // Played() is called each turn so samples that arrive during the loop are checked too.
    for (size_t i = 0; i < Played().size(); i += 2) {
        const long long frame = RampSource::FrameOf(played[i]);
        // Samples for which FrameOf gives a negative value are skipped; only ramp frames take part
        // in the order check.
        if (frame < 0) continue;
        ASSERT_EQ(frame, next++);
    }
    EXPECT_EQ(next, 11025);
}

TEST_F(SoundPlayerTest, StartOnAPlayingPlayerStopsItFirst) {
    LSoundSource first(new RampSource(10000000));
    LSoundSource second(new RampSource(10000000));
    ASSERT_TRUE(player.Start(first, 0));
    ASSERT_TRUE(player.Start(second, 0));
    // The stop of the first source and the play of the second are reported before Start returns,
    // with no run loop turned.
    EXPECT_EQ(reports.States(), (std::vector<std::string>{"play", "stop", "play"}));
    player.Stop();
    // A second Stop on a stopped player adds no report.
    player.Stop();
    EXPECT_EQ(reports.States(), (std::vector<std::string>{"play", "stop", "play", "stop"}));
}

TEST_F(SoundPlayerTest, StartFailsQuietlyForASourceInErrorOrWithoutADevice) {
    LSoundSource broken;
    EXPECT_FALSE(player.Start(broken, 0));
    system->RemoveDevice(speakers);
    LSoundSource source(new RampSource(1000));
    EXPECT_FALSE(player.Start(source, 0));
    // Neither failed Start reports play or stop.
    EXPECT_TRUE(reports.events.empty());
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(SoundPlayerTest, SeekWhilePlayingGoesOnFromTheNewFrame) {
    LSoundSource source(new RampSource(10000000));
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(1000));
    reports.events.clear();
    player.Seek(LSoundTime(5000));  // 5 s: frame 220500
    // A seek reports only the new time, at once, and no change of state.
    ASSERT_EQ(reports.events, std::vector<std::string>{"time"});
    EXPECT_EQ(reports.lastTime, 5000);
    // Cleared so PlaysFrame looks only at output after the seek; frame 222500 is 2000 frames past
    // the target.
    played.clear();
    EXPECT_TRUE(PlaysFrame(220500 + 2000));
    EXPECT_TRUE(player.IsPlaying());
}

TEST_F(SoundPlayerTest, SeekDoesNothingWhileStoppedOrSuspended) {
    LSoundSource source(new RampSource(10000000));
    // Seek before any Start reports nothing.
    player.Seek(100000);
    EXPECT_TRUE(reports.events.empty());
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(100));
    player.Suspend();
    const long long position = source.GetPositionSample();
    reports.events.clear();
    // A seek while suspended neither reports nor moves the source.
    player.Seek(1000000);
    EXPECT_TRUE(reports.events.empty());
    EXPECT_EQ(source.GetPositionSample(), position);
    player.Resume();
}

TEST_F(SoundPlayerTest, SuspendHoldsThePlayerThreadUntilResume) {
    LSoundSource source(new RampSource(100000000));
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(100));
    player.Suspend();
    EXPECT_TRUE(player.IsSuspended());
    const long long held = source.GetPositionSample();
    RunFor(100);
    EXPECT_EQ(source.GetPositionSample(), held) << "nothing pulled while suspended";
    player.Resume();
    EXPECT_FALSE(player.IsSuspended());
    // The output drains the ring, so the player must pull again. The source
    // is the player thread's: it is read while the player holds still.
    EXPECT_TRUE(RunUntil([&] {
        // Suspending around the read keeps the test from reading the source while the player
        // thread pulls from it.
        player.Suspend();
        const bool pulled = source.GetPositionSample() > held;
        player.Resume();
        return pulled;
    }));
}

// A chain edit: the player takes a new source while suspended and renders
// again everything beyond the output's latency from it.
TEST_F(SoundPlayerTest, NewSourceWhileSuspendedIsHeardAfterTheLatency) {
    LSoundSource source(new RampSource(100000000));
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(100));
    player.Suspend();
    LSoundSource edited(new ConstantSource(0.5f));
    // The new source is given while suspended and Resync(true) accepts it; the constant 0.5 output
    // then replaces the ramp.
    player.SetSoundSource(edited);
    EXPECT_TRUE(player.Resync(true));
    player.Resume();
    played.clear();
    EXPECT_TRUE(RunUntil([&] {
        const std::vector<int32_t>& all = Played();
        return !all.empty() && all.back() == 1073741824;
    }));
    // Within the latency and the first refill, not after the old ring's seconds.
    size_t before = 0;
    while (before < played.size() && played[before] != 1073741824) ++before;
    // The bound is four slices (1764) plus a thirtieth of a second (1470) plus one slice (441):
    // 3675 frames, about 83 ms.
    EXPECT_LE(before / 2, 4u * 441 + 44100 / 30 + 441);
}

// A ramp whose seeks wait until the test lets them go, as a limiter's
// restart waits for the data it reads ahead.
class GatedSeekSource : public RampSource {
public:
    explicit GatedSeekSource(LSignalObject& entered, LSignalObject& gate) : RampSource(100000000), m_entered(entered), m_gate(gate) {}
    // Announces the seek, then holds until the gate opens or the wait times out; the reset makes
    // the next seek wait again.
    void Seek(long long frame) override {
        m_entered.Signal();
        m_gate.WaitSignal(20000);
        m_gate.Reset();
        RampSource::Seek(frame);
    }

private:
    LSignalObject& m_entered;
    LSignalObject& m_gate;
};

// The new source of a chain edit is sought away from the owner's thread and
// outside the render lock: while its seek waits, the owner goes on and the
// output keeps playing what is queued.
TEST_F(SoundPlayerTest, ASlowSeekOfTheNewSourceHoldsUpNeitherTheOwnerNorTheOutput) {
    LSoundSource source(new RampSource(100000000));
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(100));
    std::atomic<int> renders{0};
    system->SetRenderObserver([&renders] { ++renders; });

    LSignalObject entered, gate;
    std::atomic<int> seeks{0};
    std::atomic<int> seeksWithoutOutput{0};
    std::atomic<bool> done{false};
    // Lets each seek go once the output has rendered a few more slices
    // while it waited, or after three seconds without any.
    std::thread keeper([&] {
        while (!done.load()) {
            // The short wait lets the loop see done and end after the test finishes.
            if (!entered.WaitSignal(50)) continue;
            entered.Reset();
            ++seeks;
            const int before = renders.load();
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (renders.load() < before + 3 && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (renders.load() < before + 3) ++seeksWithoutOutput;
            gate.Signal();
        }
    });
    player.Suspend();
    LSoundSource edited(new GatedSeekSource(entered, gate));
    player.SetSoundSource(edited);
    EXPECT_TRUE(player.Resync(true));
    // Resync returns before any seek of the new source has begun.
    EXPECT_EQ(seeks.load(), 0) << "the owner does not seek";
    player.Resume();
    // The seek starts only once the player runs again after Resume.
    EXPECT_TRUE(RunUntil([&] { return seeks.load() > 0; }));
    played.clear();
    EXPECT_TRUE(PlaysFrame(5000));
    done.store(true);
    keeper.join();
    system->SetRenderObserver(nullptr);
    EXPECT_EQ(seeksWithoutOutput.load(), 0) << "the output waited for a seek";
    player.Stop();
}

TEST_F(SoundPlayerTest, ResyncAndNewSourcesOnlyWhereAllowed) {
    LSoundSource source(new RampSource(100000000));
    // Resync is refused unless the player is playing and suspended.
    EXPECT_FALSE(player.Resync(true)) << "stopped";
    ASSERT_TRUE(player.Start(source, 0));
    EXPECT_FALSE(player.Resync(true)) << "not suspended";
    LSoundSource other(new ConstantSource(0.5f));
    const long long position = other.GetPositionSample();
    player.SetSoundSource(other);
    // A source handed over while playing is not touched, so its position stays where it was.
    EXPECT_EQ(other.GetPositionSample(), position) << "refused while playing";
    player.Stop();
}

TEST_F(SoundPlayerTest, PeakLimiterOnlyForSourcesThatMayExceedFullScale) {
    // Each case gives the constant value, the peak the source declares and the highest sample
    // expected: a declared peak of 32767/32768 passes unchanged, a larger one is held to that
    // level.
    const struct {
        const char* what;
        float value;
        float peak;
        int32_t expected;
    } cases[] = {
        {"peak exactly 32767/32768: untouched", 1.0f, 0.999969482421875f, 2147483646},
        {"higher peak: limited", 2.0f, 16.0f, LCARingBuffer::ToInt32(0.999969482421875f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LSoundSource source(new ConstantSource(c.value, 2, 44100, c.peak));
        ASSERT_TRUE(player.Start(source, 0));
        played.clear();
        ASSERT_TRUE(RunUntil([&] { return Played().size() > 20000; }));
        int32_t highest = 0;
        // The maximum is taken past the first 10000 samples, that is 5000 frames.
        for (size_t i = 10000; i < played.size(); ++i) highest = std::max(highest, played[i]);
        // A tolerance of 2 allows for rounding in the conversion to int32.
        EXPECT_NEAR(double(highest), double(c.expected), 2.0);
        player.Stop();
    }
}

// A live source with nothing to give: the output plays silence and goes on
// once data comes.
TEST_F(SoundPlayerTest, OutputPlaysSilenceWhileALiveSourceRunsDry) {
    // Below full scale, so no limiter holds frames back for its look-ahead.
    LSinkToSource buffer(44100, 2, 0.5f);
    LSoundSink sink = buffer.OpenSink();
    LSoundSource live = buffer.OpenSource();
    std::vector<float> block(2 * 2205, 0.25f);
    sink.Write(block.data(), 2205);
    ASSERT_TRUE(player.Start(live, 0));
    // 17640 samples are 8820 frames, four times the 2205 frames written, so the output has gone
    // well past the data.
    ASSERT_TRUE(RunUntil([&] { return Played().size() > 2 * 44100 / 5; }));
    size_t nonZero = 0;
    for (int32_t sample : played) nonZero += sample != 0;
    // Every written frame played exactly once; everything else was silence.
    EXPECT_EQ(nonZero, 2u * 2205);
    EXPECT_TRUE(player.IsPlaying()) << "a live source does not end";
    // While dry, the level reports show -127 dB on both channels.
    EXPECT_TRUE(RunUntil([&] { return reports.lastLevels.GetChannels() == 2 && reports.lastLevels[0].GetDB() == -127; }));

    played.clear();
    // Writing again must bring sound back without a restart.
    sink.Write(block.data(), 2205);
    EXPECT_TRUE(RunUntil([&] {
        for (int32_t sample : Played()) {
            if (sample != 0) return true;
        }
        return false;
    }));
    player.Stop();
}

TEST_F(SoundPlayerTest, DefaultEntryFollowsTheDefaultOutputButNeverOntoTheVirtualDevice) {
    const uint32_t headphones = system->AddDevice("headphones_uid", "Headphones", {.maxFramesPerSlice = 441});
    LSoundSource source(new RampSource(100000000));
    ASSERT_TRUE(player.Start(source, 0));
    // The player first runs on the default output, the speakers.
    EXPECT_TRUE(RunUntil([&] { return system->RunningStreams(speakers) == 1; }));

    system->SetDefaultOutputDevice(headphones);
    // Changing the default moves the stream to the headphones and stops it on the speakers.
    EXPECT_TRUE(RunUntil([&] { return system->RunningStreams(headphones) == 1; }));
    EXPECT_EQ(system->RunningStreams(speakers), 0);

    // With headphones saved as the default entry, making the virtual device the default must leave
    // the stream where it is.
    LSettingSetString("Audio", "OutputDefault", "headphones_uid");
    const uint32_t virtualDevice = system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    system->SetDefaultOutputDevice(virtualDevice);
    RunFor(100);
    EXPECT_EQ(system->RunningStreams(virtualDevice), 0);
    EXPECT_EQ(system->RunningStreams(headphones), 1);
    player.Stop();
}

TEST_F(SoundPlayerTest, UnpluggedDeviceIsSurvivedAndOutputGoesOnElsewhere) {
    const uint32_t headphones = system->AddDevice("headphones_uid", "Headphones", {.maxFramesPerSlice = 441});
    LSoundPlayDevice chosen("headphones_uid", kLSoundPlayDeviceTypeOutput);
    player.SetDevice(chosen);
    LSoundSource source(new RampSource(100000000));
    ASSERT_TRUE(player.Start(source, 0));
    ASSERT_TRUE(PlaysFrame(1000, headphones));
    system->RemoveDevice(headphones);
    // Removing the chosen device moves the stream to the speakers.
    EXPECT_TRUE(RunUntil([&] { return system->RunningStreams(speakers) == 1; }));
    played.clear();
    EXPECT_TRUE(RunUntil([&] { return Played().size() > 4410; }));
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    // The move reports no extra stop or play.
    EXPECT_EQ(reports.States(), (std::vector<std::string>{"play", "stop"}));
}

}  // namespace
