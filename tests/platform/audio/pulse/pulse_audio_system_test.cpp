/*
 * Runs PulseAudioSystem against the private PulseAudio server that PulseServerTest finds, loading
 * null sinks for single tests. It checks listing, the default sink, volume and mute, change
 * listeners, and streams that stop once their sink is unloaded. SetUp builds the system only when
 * the server's socket exists; otherwise the base has already skipped or failed the test. Find
 * looks a device up by its sink name through GetOutputDevices. The tests expect the server to
 * start with a sink named ci_speakers as its default.
 */
#include "platform/audio/pulse_audio_system.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/audio/pulse/pulse_test_server.h"

namespace zephon::audio {
namespace {

// Polls the condition for up to five seconds.
template <class Condition>
bool WaitFor(Condition condition) {
    // Polls every 10 ms for up to 500 tries, then checks once more.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class PulseAudioSystemTest : public PulseServerTest {
protected:
    void SetUp() override {
        PulseServerTest::SetUp();
        // A skip or fatal failure in the base SetUp keeps gtest from running the test body, so
        // system is never used null.
        if (IsSkipped() || HasFatalFailure()) return;
        system = std::make_shared<PulseAudioSystem>(address);
    }

    // Returns an empty OutputDevice when no sink has that uid, so a missing sink fails the checks
    // on its fields.
    OutputDevice Find(const std::string& uid) {
        std::vector<OutputDevice> devices;
        system->GetOutputDevices(devices);
        for (const OutputDevice& device : devices) {
            if (device.uid == uid) return device;
        }
        return {};
    }

    std::shared_ptr<PulseAudioSystem> system;
};

TEST_F(PulseAudioSystemTest, ListsEverySinkWithItsNameDescriptionAndChannels) {
    // The second argument becomes the sink's description, which the device reports as its name.
    pulse_test::NullSink other("zephon_test_listed", "Listed_Sink");
    ASSERT_TRUE(other.IsLoaded());
    std::vector<OutputDevice> devices;
    ASSERT_TRUE(system->GetOutputDevices(devices));
    const OutputDevice speakers = Find("ci_speakers");
    const OutputDevice listed = Find("zephon_test_listed");
    EXPECT_NE(speakers.id, kNoDevice);
    // ci_speakers is expected to report its sink name as its name, and 2 channels.
    EXPECT_EQ(speakers.name, "ci_speakers");
    EXPECT_EQ(speakers.channels, 2u);
    EXPECT_FALSE(speakers.builtIn);
    EXPECT_EQ(listed.name, "Listed_Sink");
    EXPECT_NE(listed.id, speakers.id);
}

TEST_F(PulseAudioSystemTest, DefaultOutputIsReadAndSet) {
    pulse_test::NullSink other("zephon_test_default");
    ASSERT_TRUE(other.IsLoaded());
    const uint32_t speakers = Find("ci_speakers").id;
    const uint32_t second = Find("zephon_test_default").id;
    ASSERT_EQ(system->GetDefaultOutputDevice(), speakers);
    ASSERT_TRUE(system->SetDefaultOutputDevice(second));
    EXPECT_EQ(system->GetDefaultOutputDevice(), second);
    ASSERT_TRUE(system->SetDefaultOutputDevice(speakers));
    EXPECT_EQ(system->GetDefaultOutputDevice(), speakers);
    // kNoDevice and an id 1000 past a real sink are both refused.
    EXPECT_FALSE(system->SetDefaultOutputDevice(kNoDevice));
    EXPECT_FALSE(system->SetDefaultOutputDevice(second + 1000));
}

TEST_F(PulseAudioSystemTest, VolumeAndMuteAreTheSinks) {
    pulse_test::NullSink sink("zephon_test_volume");
    ASSERT_TRUE(sink.IsLoaded());
    const uint32_t device = Find("zephon_test_volume").id;
    // Each volume is set and read back within 0.001, including both ends 0 and 1.
    const float volumes[] = {0.5f, 0.0f, 1.0f, 0.25f};
    for (float volume : volumes) {
        SCOPED_TRACE(volume);
        ASSERT_TRUE(system->SetVolume(device, volume));
        float read = -1.0f;
        ASSERT_TRUE(system->GetVolume(device, read));
        EXPECT_NEAR(read, volume, 0.001f);
    }
    for (bool muted : {true, false}) {
        ASSERT_TRUE(system->SetMute(device, muted));
        bool read = !muted;
        ASSERT_TRUE(system->GetMute(device, read));
        EXPECT_EQ(read, muted);
    }
    float volume;
    bool muted;
    EXPECT_FALSE(system->GetVolume(kNoDevice, volume));
    EXPECT_FALSE(system->GetMute(device + 1000, muted));
    // A negative volume is refused.
    EXPECT_FALSE(system->SetVolume(device, -0.5f));
}

TEST_F(PulseAudioSystemTest, ListenersHearSinksComeAndGoAndTheDefaultChange) {
    std::mutex mutex;
    std::vector<DeviceChange> changes;
    const int id = system->AddListener([&](DeviceChange change) {
        std::lock_guard<std::mutex> lock(mutex);
        changes.push_back(change);
    });
    auto saw = [&](DeviceChange wanted) {
        return WaitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            for (DeviceChange change : changes) {
                if (change == wanted) return true;
            }
            return false;
        });
    };
    auto clear = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        changes.clear();
    };
    // The first connection reports itself; start from quiet.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    clear();
    {
        pulse_test::NullSink sink("zephon_test_listener");
        ASSERT_TRUE(sink.IsLoaded());
        EXPECT_TRUE(saw(DeviceChange::List));
        const uint32_t device = Find("zephon_test_listener").id;
        clear();
        ASSERT_TRUE(system->SetDefaultOutputDevice(device));
        EXPECT_TRUE(saw(DeviceChange::Default));
        // The default goes back to ci_speakers before the sink is unloaded. The clear after it
        // leaves only the unloading to be reported.
        system->SetDefaultOutputDevice(Find("ci_speakers").id);
        clear();
    }
    // Leaving the block destroyed the NullSink, which unloads it, and that must report List.
    EXPECT_TRUE(saw(DeviceChange::List));
    system->RemoveListener(id);
}

TEST_F(PulseAudioSystemTest, StreamRendersUntilItsSinkIsUnplugged) {
    auto sink = std::make_unique<pulse_test::NullSink>("zephon_test_unplug");
    ASSERT_TRUE(sink->IsLoaded());
    const uint32_t device = Find("zephon_test_unplug").id;
    std::unique_ptr<OutputStream> stream = system->CreateOutputStream();
    ASSERT_TRUE(stream->SetDevice(device));
    ASSERT_TRUE(stream->SetFormat({48000, 2}));
    std::atomic<uint64_t> frames{0};
    std::atomic<bool> largeCall{false};
    stream->SetRenderCallback([&](int32_t* samples, uint32_t count) {
        for (uint32_t i = 0; i < count * 2; ++i) samples[i] = 0;
        // The callback reads stream by reference, so it relies on the stream outliving every
        // render call.
        if (count > stream->GetMaxFramesPerSlice()) largeCall.store(true);
        frames.fetch_add(count);
    });
    ASSERT_TRUE(stream->Initialize());
    EXPECT_EQ(frames.load(), 0u) << "renders only once started";
    ASSERT_TRUE(stream->Start());
    // 4800 frames is 0.1 s at 48000 Hz; no call may ask for more than the stream's slice limit.
    EXPECT_TRUE(WaitFor([&] { return frames.load() > 4800; }));
    EXPECT_FALSE(largeCall.load());
    EXPECT_FALSE(stream->IsLost());

    // Unloading the sink acts as an unplug: the stream turns lost and renders nothing for the next
    // 100 ms.
    sink->Unload();
    EXPECT_TRUE(WaitFor([&] { return stream->IsLost(); }));
    const uint64_t after = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(frames.load(), after);
    // A lost stream refuses Start and SetDevice, but Stop and Uninitialize are still called on it.
    EXPECT_FALSE(stream->Start());
    stream->Stop();
    stream->Uninitialize();
    EXPECT_FALSE(stream->SetDevice(device));
}

TEST_F(PulseAudioSystemTest, StoppedStreamRendersNothing) {
    const uint32_t device = Find("ci_speakers").id;
    std::unique_ptr<OutputStream> stream = system->CreateOutputStream();
    ASSERT_TRUE(stream->SetDevice(device));
    ASSERT_TRUE(stream->SetFormat({44100, 1}));
    std::atomic<uint64_t> frames{0};
    stream->SetRenderCallback([&](int32_t* samples, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) samples[i] = 0;
        frames.fetch_add(count);
    });
    ASSERT_TRUE(stream->Initialize());
    // Two rounds check that a stopped stream can start again. 2048 frames at 44100 Hz is about 46
    // ms, and after Stop no frame may arrive in the next 100 ms.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(stream->Start());
        const uint64_t before = frames.load();
        EXPECT_TRUE(WaitFor([&] { return frames.load() > before + 2048; }));
        stream->Stop();
        const uint64_t stopped = frames.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(frames.load(), stopped);
    }
}

}  // namespace
}  // namespace zephon::audio
