#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "mac/audio/output/sound_player.h"
#include "platform/audio/pulse_audio_system.h"
#include "platform/runloop/main_loop.h"
#include "tests/library/system/settings_home.h"
#include "tests/mac/audio/output/output_test_sources.h"
#include "tests/platform/audio/pulse/pulse_test_server.h"

namespace {

using output_test::SineSource;

bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        if (!zephon::runloop::MainLoop::Iterate(false)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void RunFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    RunUntil([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

// What a sink's monitor carried while the recorder ran: interleaved stereo
// float samples at 44100 Hz.
class MonitorRecording {
public:
    explicit MonitorRecording(const std::string& sink) {
        char path[] = "/tmp/zephon-record-XXXXXX";
        const int fd = mkstemp(path);
        if (fd >= 0) close(fd);
        m_path = path;
        m_started = m_recorder.Start({"parecord", "--device=" + sink + ".monitor", "--raw", "--format=float32le",
                                      "--rate=44100", "--channels=2", "--latency-msec=20"},
                                     m_path);
        // Let it connect before anything plays.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ~MonitorRecording() { unlink(m_path.c_str()); }

    bool IsStarted() const { return m_started; }

    std::vector<float> Stop() {
        m_recorder.Stop();
        std::vector<float> samples;
        if (FILE* file = std::fopen(m_path.c_str(), "rb")) {
            float buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, sizeof(float), 4096, file)) > 0) samples.insert(samples.end(), buffer, buffer + n);
            std::fclose(file);
        }
        return samples;
    }

private:
    pulse_test::Tool m_recorder;
    std::string m_path;
    bool m_started = false;
};

struct ToneAnalysis {
    double recorded = 0;     // seconds the recorder got
    double seconds = 0;      // from the first sound above the noise to the last
    double heard = 0;        // of those, the seconds with sound: gaps over 2 ms left out
    double frequency = 0;    // from the median period of the left channel
    double rms = 0;          // median RMS of the left channel's 10 ms windows inside the tone
    double rightRms = 0;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Measures the stretch of the recording that holds sound, leaving a tenth of
// a second out at each end. Medians keep a short dropout of a loaded machine
// from moving the figures.
ToneAnalysis Analyse(const std::vector<float>& samples) {
    ToneAnalysis result;
    const size_t frames = samples.size() / 2;
    result.recorded = double(frames) / 44100.0;
    size_t first = frames, last = 0;
    for (size_t i = 0; i < frames; ++i) {
        if (std::fabs(samples[2 * i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
    }
    if (first >= last) return result;
    result.seconds = double(last - first) / 44100.0;
    // A 1 kHz tone stays below the noise for a few samples at each zero
    // crossing; a longer quiet run is a gap (an underrun of a loaded
    // machine), which delays the tone but loses none of it.
    constexpr size_t kGapFrames = 88;
    size_t gapFrames = 0, quiet = 0;
    for (size_t i = first; i <= last; ++i) {
        if (std::fabs(samples[2 * i]) > 0.05f) {
            if (quiet > kGapFrames) gapFrames += quiet;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    result.heard = double(last - first - gapFrames) / 44100.0;
    const size_t begin = first + 4410, end = last > 4410 ? last - 4410 : 0;
    if (end <= begin) return result;

    std::vector<double> periods;
    double previous = -1;
    for (size_t i = begin + 1; i < end; ++i) {
        if (!(samples[2 * (i - 1)] < 0.0f && samples[2 * i] >= 0.0f)) continue;
        // Where the upward crossing lies between the two samples.
        const double a = samples[2 * (i - 1)], b = samples[2 * i];
        const double at = double(i - 1) + a / (a - b);
        if (previous >= 0) periods.push_back(at - previous);
        previous = at;
    }
    const double period = Median(periods);
    result.frequency = period > 0 ? 44100.0 / period : 0;

    std::vector<double> left, right;
    constexpr size_t kWindow = 441;
    for (size_t w = begin; w + kWindow <= end; w += kWindow) {
        double sum = 0, rightSum = 0;
        for (size_t i = w; i < w + kWindow; ++i) {
            sum += double(samples[2 * i]) * samples[2 * i];
            rightSum += double(samples[2 * i + 1]) * samples[2 * i + 1];
        }
        left.push_back(std::sqrt(sum / kWindow));
        right.push_back(std::sqrt(rightSum / kWindow));
    }
    result.rms = Median(left);
    result.rightRms = Median(right);
    return result;
}

class Reports : public LSoundPlayerNotify {
public:
    void spntfPlay(long) override { states.push_back("play"); }
    void spntfStop(long) override { states.push_back("stop"); }
    std::vector<std::string> states;
};

class PlayerOnPulseTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        zephon::audio::SetAudioSystem(std::make_shared<zephon::audio::PulseAudioSystem>(address));
        player = std::make_unique<LSoundPlayer>();
        player->SetNotify(&reports, 0);
    }
    void TearDown() override {
        player.reset();
        zephon::audio::SetAudioSystem(nullptr);
    }

    TemporarySettingsHome home;
    Reports reports;
    std::unique_ptr<LSoundPlayer> player;
};

TEST_F(PlayerOnPulseTest, ToneReachesTheSpeakersAtItsFrequencyAndLevel) {
    MonitorRecording recording("ci_speakers");
    ASSERT_TRUE(recording.IsStarted());
    player->SetDevice(LSoundPlayDevice("ci_speakers", kLSoundPlayDeviceTypeOutput));
    LSoundSource tone(new SineSource(1000.0, 0.5f, 44100 * 2));
    ASSERT_TRUE(player->Start(tone, 0));
    ASSERT_TRUE(RunUntil([&] { return !player->IsPlaying(); })) << "the end of the tone stops the player";
    RunFor(300);
    const ToneAnalysis tone1k = Analyse(recording.Stop());
    EXPECT_NEAR(tone1k.heard, 2.0, 0.1) << "over " << tone1k.seconds << " s";
    EXPECT_NEAR(tone1k.frequency, 1000.0, 5.0);
    EXPECT_NEAR(tone1k.rms, 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(tone1k.rightRms, 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(reports.states, (std::vector<std::string>{"play", "stop"}));
}

TEST_F(PlayerOnPulseTest, VolumeScalesWhatTheSpeakersGet) {
    MonitorRecording recording("ci_speakers");
    ASSERT_TRUE(recording.IsStarted());
    player->SetDevice(LSoundPlayDevice("ci_speakers", kLSoundPlayDeviceTypeOutput));
    player->SetPlayVolume(LdB<signed char>(-6));
    LSoundSource tone(new SineSource(1000.0, 0.5f, 44100));
    ASSERT_TRUE(player->Start(tone, 0));
    ASSERT_TRUE(RunUntil([&] { return !player->IsPlaying(); }));
    RunFor(300);
    const ToneAnalysis analysed = Analyse(recording.Stop());
    EXPECT_NEAR(analysed.rms, 0.5 / std::sqrt(2.0) * std::pow(10.0, -6.0 / 20.0), 0.01);
}

// Unplugging the device the player plays on: the player goes on, on the
// default output, and stops as usual.
TEST_F(PlayerOnPulseTest, UnpluggedSinkIsSurvived) {
    auto sink = std::make_unique<pulse_test::NullSink>("zephon_test_unplug", "Unplugged_Sink");
    ASSERT_TRUE(sink->IsLoaded());
    const LSoundPlayDevice chosen("zephon_test_unplug", kLSoundPlayDeviceTypeOutput);
    ASSERT_NE(chosen.GetListNumber(), 0);
    player->SetDevice(chosen);
    LSoundSource tone(new SineSource(1000.0, 0.5f, 44100LL * 600));
    ASSERT_TRUE(player->Start(tone, 0));
    RunFor(300);
    sink->Unload();
    // The output has moved once its unit plays on the default output.
    EXPECT_TRUE(RunUntil([&] {
        return player->GetBackEnd().GetOutputDeviceID() == LSoundPlayDevice::GetDefaultOutputDeviceID();
    }));
    RunFor(300);
    EXPECT_TRUE(player->IsPlaying());

    MonitorRecording recording("ci_speakers");
    RunFor(2500);
    const ToneAnalysis analysed = Analyse(recording.Stop());
    ASSERT_GT(analysed.recorded, 0.5);
    EXPECT_GT(analysed.seconds, 0.9 * analysed.recorded) << "the tone goes on on the default output";
    EXPECT_NEAR(analysed.frequency, 1000.0, 5.0);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(reports.states, (std::vector<std::string>{"play", "stop"}));
}

}  // namespace
