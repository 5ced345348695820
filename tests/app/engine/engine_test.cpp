/*
 * Runs ZPNEngine end to end against the fake audio system. A Feeder thread pushes a 1 kHz stereo
 * sine into the engine's filter driver in real time, the engine processes it through the chain and
 * plays it to a fake speaker device, and the tests read back what the speaker played and what the
 * Receiver was told. The main thread must keep pumping the main loop, through RunUntil and RunFor,
 * for reports to arrive. A few plain tests cover peak reading, recording names and the recordings
 * folder on their own.
 */
#include "app/engine/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/engine/chain_data.h"
#include "app/tools/record_dlg/view_record_dlg.h"
#include "library/sound/gain.h"
#include "library/soundfile/wav/wave_file.h"
#include "library/system/settings/user_settings.h"
#include "platform/runloop/main_loop.h"
#include "tests/mac/audio/output/fake_system_test.h"

namespace {

constexpr int kRate = 44100;

// Pumps the main loop without blocking until done holds, sleeping 1 ms when an iteration returns
// false so the wait does not spin; returns false once ms have passed, leaving the caller to fail.
bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The extra second of timeout keeps RunUntil from giving up before the deadline it waits for.
    RunUntil([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

// Ends the test program with a message when a step hangs, rather than
// leaving it to CTest's timeout.
class HangGuard {
public:
    explicit HangGuard(const char* what, int seconds = 90)
        : m_thread([this, what, seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_ended.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) return;
              std::fprintf(stderr, "hung: %s\n", what);
              // _Exit ends the process at once without running destructors or atexit handlers,
              // which could themselves block on the hung threads.
              std::_Exit(3);
          }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the lock so the watcher cannot miss it between checking the flag and
            // starting to wait.
            m_done = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    // Declared last so the mutex, condition and flag exist before the constructor starts the
    // thread that uses them.
    std::thread m_thread;
};

// What the engine told its receiver, in order.
class Receiver : public ZPNEngineNotify {
public:
    void dentfLevel(const LDBMultiChannel<>& levels) override {
        // A single channel at -127 dB is the engine's off report; only real levels replace
        // lastLevels.
        events.push_back(levels.GetChannels() == 1 && levels[0].GetDB() == -127 ? "off" : "level");
        if (events.back() == "level") lastLevels = levels;
    }
    void dentfIdle() override {
        events.push_back("idle");
        active = false;
    }
    // Every block's report repeats it, levels in between: the change counts.
    void dentfActive() override {
        if (!active) events.push_back("active");
        active = true;
    }
    void dentfKaraokeProcessing() override { events.push_back("karaoke"); }
    void dentfKaraokeError() override { events.push_back("karaoke error"); }
    void dentfBufferDataAvailable(float* samples, unsigned long count, long long frames,
                                  unsigned char channels) override {
        events.push_back("block");
        // Turns false for good once any block has a null buffer or a count other than frames times
        // channels: 441 stereo frames must come with 882 samples.
        blockCountsMatch = blockCountsMatch && samples != nullptr && count == (unsigned long)(frames * channels);
    }

    int Count(const std::string& what) const {
        int n = 0;
        for (const std::string& event : events) n += event == what;
        return n;
    }

    std::vector<std::string> events;
    bool active = false;
    LDBMultiChannel<> lastLevels;
    bool blockCountsMatch = true;
};

// Delivers a stereo 1 kHz sine into the device client in real time, 10 ms at
// a time, as the driver does.
class Feeder {
public:
    explicit Feeder(LFilterDriver& driver, double amplitude = 0.5) : m_driver(driver), m_amplitude(amplitude) {}
    ~Feeder() { Stop(); }
    void Start() {
        m_run = true;
        m_thread = std::thread([this] {
            // 441 frames at 44100 Hz are 10 ms; left and right get the same sample.
            std::vector<float> block(441 * 2);
            // On the clock, as a device delivers: a feeder that fell behind
            // would starve the output now and then.
            auto next = std::chrono::steady_clock::now();
            while (m_run) {
                for (int i = 0; i < 441; ++i) {
                    // Stop does not reset m_frame, so a restarted feeder continues the sine's
                    // phase.
                    const float v = float(m_amplitude * std::sin(2.0 * M_PI * 1000.0 * double(m_frame++) / kRate));
                    block[2 * i] = block[2 * i + 1] = v;
                }
                m_driver.BufferAudioData(block.data(), block.size());
                next += std::chrono::milliseconds(10);
                // Sleeping to an absolute time, not for 10 ms, keeps the time spent writing a
                // block from adding up as drift.
                std::this_thread::sleep_until(next);
            }
        });
    }
    void Stop() {
        m_run = false;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    LFilterDriver& m_driver;
    double m_amplitude;
    // Atomic because the feeder thread reads it while Stop writes it from the main thread.
    std::atomic<bool> m_run{false};
    long long m_frame = 0;
    std::thread m_thread;
};

class EngineTest : public FakeSystemTest {
protected:
    // Covers the rest of the test and its tear-down.
    void GuardAgainstHangs(const char* what) { guard.emplace(what); }

    EngineTest() {
        // A slice of at most 441 frames matches the feeder's 10 ms blocks.
        speakers = system->AddDevice("speakers_uid", "Speakers", {.maxFramesPerSlice = 441});
        system->StartClock();
        engine.SetNotify(&receiver);
    }
    ~EngineTest() override {
        // The feeder stops first so no data arrives while the engine stops; the main loop is then
        // pumped for 50 ms before the clock stops.
        feeder.Stop();
        engine.Stop();
        RunFor(50);
        system->StopClock();
    }

    // The peak of what the speakers played over the last quarter second.
    double PlayedPeak() {
        std::vector<int32_t> more = system->TakePlayed(speakers);
        played.insert(played.end(), more.begin(), more.end());
        // kRate / 4 * 2 is 22050 samples, a quarter second of 11025 stereo frames; fewer are taken
        // while less has played.
        const size_t tail = std::min<size_t>(played.size(), kRate / 4 * 2);
        double peak = 0;
        for (size_t i = played.size() - tail; i < played.size(); ++i) {
            // Played samples are 32-bit integers; dividing by 2^31 maps full scale to 1.0.
            peak = std::max(peak, std::fabs(double(played[i]) / 2147483648.0));
        }
        return peak;
    }

    bool PlaysAtPeak(double expected) {
        // Polls until the peak is within 0.02 of expected or RunUntil times out.
        return RunUntil([&] { return std::fabs(PlayedPeak() - expected) < 0.02; });
    }

    // Declared first: it outlives the tear-down of everything below.
    std::optional<HangGuard> guard;
    uint32_t speakers = 0;
    Receiver receiver;
    ZPNChainData chain;
    // Built from chain, declared just above, so the chain exists first and is destroyed after the
    // engine; the feeder below is destroyed before the engine whose driver it holds.
    ZPNEngine engine{&chain, nullptr};
    Feeder feeder{engine.GetFilterDriver()};
    std::vector<int32_t> played;
};

TEST(EnginePeakLevelTest, PeaksReadInWholeDBAboveMinusTwelveDBFS) {
    const struct {
        float peak;
        int dB;
    } cases[] = {
        {0.25118864f, 0}, {1.0f, 12}, {0.5f, 6}, {0.125f, -6}, {1.1e-7f, -127}, {0.0f, -127}, {2.0f, 18},
    };
    // Readings are dBFS plus 12, rounded: 0.25118864 is -12 dBFS and reads 0, 0.5 is about -6 dBFS
    // and reads 6, and 2.0 is about +6 dBFS and reads 18. 1.1e-7 is about -139 dBFS and 0 has no
    // level, so both read the floor of -127.
    for (const auto& c : cases) {
        EXPECT_EQ(ZPNEngineProcessThread::PeakLevel(c.peak).GetDB(), c.dB) << c.peak;
    }
}

TEST(EngineRecordingNameTest, NamesTheRecordingByLocalDateAndTime) {
    tm fields{};
    fields.tm_year = 2024 - 1900;
    // tm_mon counts from 0, so 2 is March; tm_isdst of -1 lets mktime decide daylight saving, so
    // the local time comes back unchanged in the name.
    fields.tm_mon = 2;
    fields.tm_mday = 7;
    fields.tm_hour = 9;
    fields.tm_min = 5;
    fields.tm_sec = 3;
    fields.tm_isdst = -1;
    char name[260];
    ZPNEngineProcessThread::FormatRecordingName(mktime(&fields), name);
    EXPECT_STREQ(name, "2024-03-07 090503");
}

TEST(DefaultRecordingsLocationTest, IsTheRecordingsFolderOfTheSharedDataFolderAndExists) {
    TemporarySettingsHome home;
    char folder[260];
    ZPNViewRecordDlg::GetDefaultRecordingsLocation(folder);
    const std::string path = folder;
    // "/Shared/Recordings" has 18 characters, so this compares the path's tail.
    EXPECT_EQ(path.substr(path.size() - 18), "/Shared/Recordings");
    struct stat info;
    ASSERT_EQ(stat(folder, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 077 masks the group and other permission bits; all of them must be clear.
    EXPECT_EQ(info.st_mode & 077, 0) << "only the user may enter it";
}

TEST_F(EngineTest, PlaysTheStreamThroughTheChainAndReportsActiveAndLevels) {
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(2.0f);
    chain.GetEffects().AddBottom(gain);
    engine.EffectModifyPowerOn();
    EXPECT_TRUE(engine.IsApplyingEffects());
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    EXPECT_TRUE(engine.IsEngineRunning());
    // A gain of 2 on the 0.5 sine reaches full scale, which the player holds to
    // kLSoundPlayerPeakLimit.
    ASSERT_TRUE(PlaysAtPeak(1.0 * kLSoundPlayerPeakLimit)) << PlayedPeak();
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("level") > 0; }));
    EXPECT_EQ(receiver.lastLevels.GetChannels(), 2);
    // The 0.5 input is about -6 dBFS and reads 6; measured after the gain it would read 12.
    EXPECT_EQ(receiver.lastLevels[0].GetDB(), 6) << "levels are of the stream before the chain";
    EXPECT_EQ(receiver.events.front(), "active");
}

TEST_F(EngineTest, PowerOffAndOnWhilePlayingSwitchTheChainWithoutStopping) {
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(0.5f);
    chain.GetEffects().AddBottom(gain);
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    // Effects stay off until EffectModifyPowerOn, so the raw 0.5 plays first and then 0.25 through
    // the 0.5 gain.
    ASSERT_TRUE(PlaysAtPeak(0.5)) << PlayedPeak();
    engine.EffectModifyPowerOn();
    ASSERT_TRUE(PlaysAtPeak(0.25)) << PlayedPeak();
    // An edit right after the last one is heard too.
    engine.EffectModifyDisable();
    // The gain changes only between EffectModifyDisable and EffectModifyEnable; 1.5 times 0.5
    // gives 0.75.
    gain->SetGainFromZeroRelative(1.5f);
    engine.EffectModifyEnable();
    ASSERT_TRUE(PlaysAtPeak(0.75)) << PlayedPeak();
    engine.EffectModifyPowerOff();
    ASSERT_TRUE(PlaysAtPeak(0.5)) << PlayedPeak();
    EXPECT_EQ(receiver.Count("idle"), 0);
}

// The stream going idle while the main thread edits the chain: the player
// stops, the edit ends without it, and the engine plays and stops again.
TEST_F(EngineTest, GoingIdleInsideAChainEditStopsThePlayerAndNothingHangs) {
    GuardAgainstHangs("idle inside a chain edit");
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(PlaysAtPeak(0.5));
    // Disabling before the feeder stops makes the stream go idle while the edit is open.
    engine.EffectModifyDisable();
    feeder.Stop();
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("idle") == 1; }));
    EXPECT_FALSE(engine.GetProcessThread().IsPlayerPlaying());
    engine.EffectModifyEnable();
    feeder.Start();
    // Cleared so the peak is measured only on audio played after the restart.
    played.clear();
    ASSERT_TRUE(PlaysAtPeak(0.5));
    engine.Stop();
    EXPECT_FALSE(engine.IsEngineRunning());
}

// A player wanted while an edit is open starts when the edit ends, with the
// chain as edited.
TEST_F(EngineTest, AStreamThatBeginsInsideAChainEditPlaysThroughTheEditedChain) {
    GuardAgainstHangs("a stream beginning inside a chain edit");
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(0.5f);
    chain.GetEffects().AddBottom(gain);
    engine.EffectModifyPowerOn();
    engine.EffectModifyDisable();
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    // Active is reported although the edit is open; the player waits for EffectModifyEnable.
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("active") > 0; }));
    RunFor(300);
    EXPECT_FALSE(engine.GetProcessThread().IsPlayerPlaying()) << "nothing reads the chain while it is edited";
    gain->SetGainFromZeroRelative(1.5f);
    engine.EffectModifyEnable();
    ASSERT_TRUE(PlaysAtPeak(0.75)) << PlayedPeak();
}

// The stream's format changed: the engine starts again and goes on playing.
TEST_F(EngineTest, AChangedStreamStartsAgainAndPlays) {
    GuardAgainstHangs("a changed stream");
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(PlaysAtPeak(0.5));
    // Hands the stream-changed notice straight to the process thread; the engine stays running and
    // reports an off level.
    engine.GetProcessThread().EvNotify(kZpnNotifyStreamChanged, nullptr, 0);
    EXPECT_TRUE(engine.IsEngineRunning());
    EXPECT_EQ(receiver.events.back(), "off");
    // Long enough for whatever was queued before to have played out.
    RunFor(1500);
    played.clear();
    ASSERT_TRUE(PlaysAtPeak(0.5)) << PlayedPeak();
}

// An engine destroyed while the main thread is inside a chain edit, with the
// stream just begun: the edit ends first, then the engine stops.
TEST_F(EngineTest, DestroyingTheEngineInsideAChainEditEndsTheEditFirst) {
    GuardAgainstHangs("destroying the engine inside a chain edit");
    auto local = std::make_unique<ZPNEngine>(&chain, nullptr);
    // Declared after local, so it would be destroyed first anyway; it is stopped by hand before
    // the reset because it writes into local's driver.
    Feeder localFeeder(local->GetFilterDriver());
    local->EffectModifyPowerOn();
    local->EffectModifyDisable();
    localFeeder.Start();
    ASSERT_TRUE(local->Start());
    ASSERT_TRUE(RunUntil([&] { return local->GetProcessThread().GetStreamState() == kZpnStreamActive; }));
    RunFor(300);
    localFeeder.Stop();
    // The edit is still open when the engine goes; the guard turns a deadlock here into a reported
    // exit.
    local.reset();
}

// Copies of blocks on their way to the main thread when the engine goes are
// freed, not lost (the leak checker of the test build sees any that is).
TEST_F(EngineTest, ForwardedCopiesAreFreedWhenTheEngineGoesWhileForwarding) {
    auto local = std::make_unique<ZPNEngine>(&chain, nullptr);
    Feeder localFeeder(local->GetFilterDriver());
    // With forwarding on, a copy of each block is posted to the main thread.
    local->ForwardSampleBuffer(true);
    localFeeder.Start();
    ASSERT_TRUE(local->Start());
    ASSERT_TRUE(RunUntil([&] { return local->GetProcessThread().GetStreamState() == kZpnStreamActive; }));
    // Posted and not yet delivered when the engine goes.
    RunFor(300);
    localFeeder.Stop();
    // Sleeping without pumping the main loop leaves the posted copies undelivered when the engine
    // is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    local.reset();
    // Pumps whatever was still posted after the engine is gone.
    RunFor(100);
}

TEST_F(EngineTest, ReportsIdleOnceAfterElevenEmptyPassesAndActiveAgainWithData) {
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("active") == 1 && engine.GetProcessThread().IsPlayerPlaying(); }));
    feeder.Stop();
    // Ten empty passes are 500 ms: no idle yet.
    RunFor(350);
    // At 50 ms a pass, idle needs eleven empty passes, about 550 ms, so none is reported yet.
    EXPECT_EQ(receiver.Count("idle"), 0);
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("idle") == 1; }));
    // Idle is followed by an off level report, and the player has stopped.
    EXPECT_EQ(receiver.events.back(), "off");
    EXPECT_FALSE(engine.GetProcessThread().IsPlayerPlaying());
    RunFor(1200);
    EXPECT_EQ(receiver.Count("idle"), 1) << "idle is reported once";
    feeder.Start();
    // Data brings a second active report, as Receiver records only changes.
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("active") == 2; }));
    ASSERT_TRUE(PlaysAtPeak(0.5));
}

TEST_F(EngineTest, StopReportsIdleWithAnOffLevelAndStartPlaysAgain) {
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(PlaysAtPeak(0.5));
    engine.Stop();
    EXPECT_FALSE(engine.IsEngineRunning());
    EXPECT_FALSE(engine.GetProcessThread().IsPlayerPlaying());
    ASSERT_GE(receiver.events.size(), 2u);
    // Stop reports idle and then an off level, as the last two events.
    EXPECT_EQ(receiver.events[receiver.events.size() - 2], "idle");
    EXPECT_EQ(receiver.events.back(), "off");
    // Reports still queued from before the stop are dropped.
    const size_t reported = receiver.events.size();
    RunFor(100);
    EXPECT_EQ(receiver.events.size(), reported);
    played.clear();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(PlaysAtPeak(0.5));
}

TEST_F(EngineTest, ForwardedBlocksCarryFramesTimesChannelsAndNoLevels) {
    engine.ForwardSampleBuffer(true);
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    // Waits for at least five blocks so the count check covers several.
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("block") >= 5; }));
    EXPECT_TRUE(receiver.blockCountsMatch);
    // No level reports arrive while blocks are forwarded; they come back once forwarding is off.
    EXPECT_EQ(receiver.Count("level"), 0);
    engine.ForwardSampleBuffer(false);
    ASSERT_TRUE(RunUntil([&] { return receiver.Count("level") > 0; }));
}

TEST_F(EngineTest, RecordsTheStreamBeforeTheChainIntoNamedWaveFiles) {
    const std::string folder = home.Folder() + "/recordings";
    std::filesystem::create_directory(folder);
    // Points the recorder at the test's own folder through the user setting.
    LUserSettingSetString("RecordDlg", "DefaultRecordLocation", folder.c_str());
    auto* gain = new LSPGain();
    gain->SetGainFromZeroRelative(0.5f);
    chain.GetEffects().AddBottom(gain);
    engine.EffectModifyPowerOn();
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    // Two recordings in quick succession get names of their own.
    for (int take = 0; take < 2; ++take) {
        engine.StartRecord();
        EXPECT_TRUE(engine.IsRecording());
        // The recording path is filled in once the file is open, so waiting on it makes each take
        // write audio.
        ASSERT_TRUE(RunUntil([&] { return engine.GetProcessThread().GetRecordingPath()[0] != 0; }));
        RunFor(400);
        engine.StopRecord();
        EXPECT_FALSE(engine.IsRecording());
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().string());
    // Two files, so the second take did not overwrite the first.
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(file.substr(file.size() - 4), ".wav");
        LSoundSource source = LWaveFile::OpenSource(file.c_str());
        ASSERT_FALSE(source.Error());
        EXPECT_EQ(source.GetSampleRate(), kRate);
        EXPECT_EQ(source.GetChannels(), 2);
        const long long frames = source.GetEndSample();
        // More than kRate / 10, 4410 frames or 100 ms, so the 400 ms take holds real audio.
        ASSERT_GT(frames, kRate / 10);
        std::vector<float> samples(size_t(frames) * 2);
        source.Read(samples.data(), frames);
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        EXPECT_NEAR(peak, 0.5, 0.01) << "recorded before the chain's -6 dB";
    }
}

TEST_F(EngineTest, ARecordingThatCannotBeCreatedIsRetriedWhileRequested) {
    const std::string folder = home.Folder() + "/later";
    // The folder does not exist yet, so the recording cannot be created.
    LUserSettingSetString("RecordDlg", "DefaultRecordLocation", folder.c_str());
    feeder.Start();
    ASSERT_TRUE(engine.Start());
    engine.StartRecord();
    RunFor(300);
    EXPECT_EQ(engine.GetProcessThread().GetRecordingPath()[0], 0);
    // Creating the folder while the record request stands lets a later attempt open the file.
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(RunUntil([&] { return engine.GetProcessThread().GetRecordingPath()[0] != 0; }));
    engine.StopRecord();
}

}  // namespace
