// The audio server host against the private PulseAudio server: what plays
// into "Zephon Virtual Device" reaches the application as AUDIO_DATA.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/driver/Plugin/vad_plugin_xpc_client.h"
#include "mac/driver/Plugin/virtual_audio_device.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/audioserver/plugin_host.h"
#include "platform/audioserver/pulse_virtual_sink.h"
#include "tests/mac/driver/Plugin/fake_helper.h"
#include "tests/platform/audio/pulse/pulse_test_server.h"
#include "tests/test_folders.h"

using namespace audioserver;

namespace {

// The sink's name is the device's UID.
constexpr char kSinkName[] = "ZephonVirtualAudioDevice_UID";
// Matches the sox "vol 0.5" in SetUp, the peak the captured audio should show.
constexpr double kToneAmplitude = 0.5;
// At 44100 Hz a 441 Hz tone takes exactly 100 frames per cycle.
constexpr double kToneFrequency = 441.0;

template <class Condition>
bool WaitFor(Condition condition, int ms = 10000) {
    // Checks every 10 ms until ms runs out, then checks once more so a condition that turns true
    // at the deadline still counts; the 10 s default gives 1000 checks.
    for (int i = 0; i < ms / 10; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

using pulse_test::CountSinks;

struct Level {
    double peak = 0;
    double crossingsPerSecond = 0;
};

// The peak and the rate of upward zero crossings of the left channel, over
// the tone (from its first to its last loud frame, less 50 ms each side).
Level Measure(const std::vector<float>& samples) {
    Level level;
    const size_t frames = samples.size() / 2;
    size_t first = frames, last = 0;
    for (size_t frame = 0; frame < frames; ++frame) {
        if (std::fabs(samples[2 * frame]) > 0.25f) {
            first = std::min(first, frame);
            last = frame;
        }
    }
    // Needs at least 8820 loud frames (200 ms) between the first and the last; with fewer, or with
    // no loud frame at all, it returns zeros.
    if (first >= last || last - first < 8820) return level;
    // 2205 frames is 50 ms, cut from each end to keep the tone's ramps out of the measurement;
    // from is then never below 2205, so frame - 1 below stays in range.
    const size_t from = first + 2205, to = last - 2205;
    int crossings = 0;
    for (size_t frame = from; frame < to; ++frame) {
        level.peak = std::max(level.peak, static_cast<double>(std::fabs(samples[2 * frame])));
        level.peak = std::max(level.peak, static_cast<double>(std::fabs(samples[2 * frame + 1])));
        // Only the left channel's upward crossings are counted, while the peak covers both
        // channels.
        if (samples[2 * (frame - 1)] < 0 && samples[2 * frame] >= 0) ++crossings;
    }
    // For a 1 s tone the measured span is about 39690 frames holding about 397 crossings, and 397
    // * 44100 / 39690 is about 441.
    level.crossingsPerSecond = crossings * 44100.0 / static_cast<double>(to - from);
    return level;
}

class HostPulseTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        // The base may skip when no PulseAudio server is available, and then nothing here is set
        // up.
        if (IsSkipped() || HasFatalFailure()) return;
        vad::ResetState();
        LVADPluginXPCClient::GetInstance()->ResetForTesting();
        // The service folder is set before the fake helper starts listening in it, and the
        // application's endpoint is handed to the helper before any host connects.
        LXPCSetMachServiceFolder(folder.Path().c_str());
        helper = std::make_unique<FakeHelper>(folder.Path());
        ASSERT_TRUE(helper->IsListening());
        application = std::make_unique<FakeApplication>();
        helper->SetEndpoint(application->Endpoint());
        tone = folder.Path() + "/tone.wav";
        const std::string frequency = std::to_string(static_cast<int>(kToneFrequency));
        lxpc_test::ChildProcess sox;
        // sox writes one second of 44100 Hz stereo 32-bit float sine at the tone's frequency and
        // amplitude.
        ASSERT_TRUE(sox.Start({"/usr/bin/sox", "-n", "-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32",
                               tone, "synth", "1", "sine", frequency, "vol", "0.5"}));
        ASSERT_EQ(sox.WaitExit(), 0);
    }

    void TearDown() override {
        // The sink is stopped and destroyed before the host because it was built from a reference
        // to the host.
        if (sink) sink->Stop();
        sink.reset();
        host.reset();
        application.reset();
        helper.reset();
        LVADPluginXPCClient::GetInstance()->ResetForTesting();
        LXPCSetMachServiceFolder(nullptr);
    }

    void StartHost() {
        host = std::make_unique<PlugInHost>();
        // Attach loads the driver through its factory function directly, without a bundle.
        ASSERT_TRUE(host->Attach(LVirtualAudioDevice_Create, "zephon-test-audioserver")) << host->Error();
        sink = std::make_unique<PulseVirtualSink>(address, *host);
        std::string error;
        ASSERT_TRUE(sink->Start(error)) << error;
        // The driver's XPC client must report the application as connected before any audio is
        // played.
        ASSERT_TRUE(WaitFor([] { return LVADPluginXPCClient::GetInstance()->IsAppConnected(); }));
    }

    // Plays the tone into the virtual device and waits until it ended.
    void PlayTone() {
        pulse_test::Tool paplay;
        ASSERT_TRUE(paplay.Start({"paplay", "--device=" + std::string(kSinkName), tone}));
        // Allows 20 s for the one-second tone to play out.
        EXPECT_EQ(paplay.Wait(20000), 0);
    }

    lxpc_test::TempFolder folder;
    std::string tone;
    std::unique_ptr<FakeHelper> helper;
    std::unique_ptr<FakeApplication> application;
    std::unique_ptr<PlugInHost> host;
    std::unique_ptr<PulseVirtualSink> sink;
};

}  // namespace

TEST_F(HostPulseTest, TheDeviceIsAFloatStereoSinkDescribedByItsName) {
    StartHost();
    EXPECT_EQ(CountSinks(kSinkName), 1);
    const std::string sinks = pulse_test::Pactl({"list", "sinks"});
    EXPECT_NE(sinks.find("Description: Zephon Virtual Device"), std::string::npos);
    // The sink's sample spec is 32-bit little-endian float, stereo, at 44100 Hz.
    EXPECT_NE(sinks.find("float32le 2ch 44100Hz"), std::string::npos);
    // With no stream playing, IO has not started.
    EXPECT_FALSE(host->IsRunning());
    sink->Stop();
    EXPECT_EQ(CountSinks(kSinkName), 0);
}

TEST_F(HostPulseTest, ATonePlayedIntoTheDeviceReachesTheApplicationInFragmentBuffers) {
    StartHost();
    PlayTone();
    // 2 * 44100 * 9 / 10 = 79380 floats, that is 0.9 s of stereo audio, before measuring.
    ASSERT_TRUE(WaitFor([&] { return application->Audio().size() >= 2 * 44100 * 9 / 10; }));
    const Level level = Measure(application->Audio());
    EXPECT_NEAR(level.peak, kToneAmplitude, 0.01);
    EXPECT_NEAR(level.crossingsPerSecond, kToneFrequency, 5.0);
    for (const lxpc_test::SeenEvent& event : application->Record().OfKind(lxpc_test::EventKind::Message)) {
        if (const lxpc_test::SeenItem* item = event.Find(kVADHelperAudioData)) {
            // Stereo floats, one fragment a message.
            EXPECT_EQ(item->bytes.size(), 44100u * audioserver::PulseVirtualSink::kFragmentMs / 1000u * 8u);
        }
    }
}

// At every sink volume the captured peak stays 0.5: the volume reaches the application as a
// separate scalar rather than scaling the samples.
TEST_F(HostPulseTest, TheLevelStaysRightAtEverySinkVolumeAndTheVolumeIsSent) {
    StartHost();
    const struct {
        const char* percent;
        double scalar;
    } volumes[] = {{"100%", 1.0}, {"50%", 0.5}, {"10%", 0.1}};
    for (const auto& volume : volumes) {
        SCOPED_TRACE(volume.percent);
        pulse_test::Pactl({"set-sink-volume", kSinkName, volume.percent});
        // 100% is not waited for, since the sink may already be at that volume and no change need
        // be sent.
        if (volume.scalar != 1.0) {
            ASSERT_TRUE(WaitFor([&] {
                const std::vector<double> sent = application->Volumes();
                return !sent.empty() && std::fabs(sent.back() - volume.scalar) < 0.01;
            }));
        }
        const size_t before = application->Audio().size();
        PlayTone();
        ASSERT_TRUE(WaitFor([&] { return application->Audio().size() >= before + 2 * 44100 * 9 / 10; }));
        std::vector<float> audio = application->Audio();
        // Drops the audio from earlier rounds so only this round's tone is measured.
        audio.erase(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_NEAR(Measure(audio).peak, kToneAmplitude, 0.01);
        // Each round waits for IO to stop so the next tone starts from a stopped device.
        ASSERT_TRUE(WaitFor([&] { return !host->IsRunning(); }));
    }
}

TEST_F(HostPulseTest, IOStartsWithTheFirstStreamAndStopsWhenTheLastEnds) {
    StartHost();
    EXPECT_FALSE(host->IsRunning());
    pulse_test::Tool first, second;
    ASSERT_TRUE(first.Start({"paplay", "--device=" + std::string(kSinkName), tone}));
    ASSERT_TRUE(WaitFor([&] { return host->IsRunning(); }));
    uint32_t running = 0;
    EXPECT_TRUE(host->ReadU32(3, {kPropIsRunning, kScopeGlobal, 0}, running));
    EXPECT_EQ(running, 1u);
    ASSERT_TRUE(second.Start({"paplay", "--device=" + std::string(kSinkName), tone}));
    // The second stream must be counted while the first is still playing, which the one-second
    // tone allows.
    ASSERT_TRUE(WaitFor([&] { return sink->PlayingStreams() == 2; }));
    EXPECT_EQ(first.Wait(20000), 0);
    EXPECT_EQ(second.Wait(20000), 0);
    // IO stops only after both streams have ended.
    ASSERT_TRUE(WaitFor([&] { return !host->IsRunning(); }));
    EXPECT_TRUE(host->ReadU32(3, {kPropIsRunning, kScopeGlobal, 0}, running));
    EXPECT_EQ(running, 0u);
}

TEST_F(HostPulseTest, ASinkLeftByAHostThatDiedIsReplacedOnTheNextStart) {
    // A null sink with the device's name stands in for the sink a dead host left loaded.
    pulse_test::NullSink stale(kSinkName, "Zephon_Virtual_Device");
    ASSERT_TRUE(stale.IsLoaded());
    ASSERT_EQ(CountSinks(kSinkName), 1);
    StartHost();
    // Still exactly one sink: the stale one was replaced, not joined by a second.
    EXPECT_EQ(CountSinks(kSinkName), 1);
    EXPECT_NE(pulse_test::Pactl({"list", "sinks"}).find("Description: Zephon Virtual Device"), std::string::npos);
    sink->Stop();
    EXPECT_EQ(CountSinks(kSinkName), 0);
}

namespace {

// The host program with its standard error on a pipe, read for the line
// it writes once its device is published.
class HostProgram {
public:
    explicit HostProgram(const std::vector<std::string>& arguments) {
        int ends[2];
        // O_CLOEXEC keeps the read end out of the child; the write end is given to the child as fd
        // 2.
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        m_read = ends[0];
        m_started = m_process.Start(arguments, {{2, ends[1]}});
        // The parent closes its copy of the write end, so read sees end of file once the child's
        // end is closed.
        close(ends[1]);
    }
    ~HostProgram() {
        m_process.Kill();
        if (m_read >= 0) close(m_read);
    }

    // True once it has said it publishes the device; false when it ended or
    // said nothing for the whole (generous) wait.
    bool WaitPublished() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The host writes a line containing " is the sink " once its device is published.
        while (m_output.find(" is the sink ") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (!m_started || left.count() <= 0) return false;
            pollfd entry{m_read, POLLIN, 0};
            // A timeout or an interrupted poll goes round again, and the loop checks the time left
            // before polling anew.
            if (poll(&entry, 1, int(left.count())) <= 0) continue;
            char buffer[512];
            const ssize_t n = read(m_read, buffer, sizeof buffer);
            // End of file or an error means the child closed its standard error without saying it
            // published.
            if (n <= 0) return false;
            m_output.append(buffer, size_t(n));
        }
        return true;
    }
    lxpc_test::ChildProcess& Process() { return m_process; }
    const std::string& Output() const { return m_output; }

private:
    lxpc_test::ChildProcess m_process;
    int m_read = -1;
    bool m_started = false;
    std::string m_output;
};

// The indexes of the modules that load the virtual device's sink.
std::vector<std::string> SinkModules() {
    std::vector<std::string> modules;
    std::istringstream lines(pulse_test::Pactl({"list", "short", "modules"}));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(std::string("sink_name=") + kSinkName) != std::string::npos) {
            // The module's index is the first tab-separated field of the short listing.
            modules.push_back(line.substr(0, line.find('\t')));
        }
    }
    return modules;
}

}  // namespace

TEST_F(HostPulseTest, TheHostProgramPublishesTheDeviceUntilToldToStopAndCleansUpAfterACrash) {
    const std::string plugins = zephon_test::BinaryDir() + "/Zephon.app/Contents/PlugIns";
    const std::string program = zephon_test::BinaryDir() + "/Zephon.app/Contents/MacOS/zephon-audioserver";
    const std::vector<std::string> arguments{program, "--plugins", plugins, "--server", address};

    std::vector<std::string> stale;
    {
        HostProgram crashed(arguments);
        ASSERT_TRUE(crashed.WaitPublished()) << crashed.Output();
        // Killed at once, so the host gets no chance to unload its sink module.
        crashed.Process().Kill();
        stale = SinkModules();
    }
    ASSERT_EQ(stale.size(), 1u) << "the sink of a host that died stays";

    HostProgram host(arguments);
    ASSERT_TRUE(host.WaitPublished()) << host.Output();
    // The stale sink went and the new one came.
    const std::vector<std::string> modules = SinkModules();
    ASSERT_EQ(modules.size(), 1u);
    // A different module index shows that the stale module was unloaded and a new one loaded.
    EXPECT_NE(modules[0], stale[0]);
    EXPECT_EQ(CountSinks(kSinkName), 1);
    // SIGTERM asks for an orderly exit: status 0 and the sink removed.
    kill(host.Process().Pid(), SIGTERM);
    EXPECT_EQ(host.Process().WaitExit(std::chrono::seconds(60)), 0);
    EXPECT_EQ(CountSinks(kSinkName), 0);
}
