/*
 * Exercises FakeAudioSystem, an in-memory audio system whose devices the test adds and removes. It
 * checks the device list, the default device, volume and mute, output streams and change
 * listeners. A stream renders only when the test calls Render(device, frames) or starts the clock,
 * and TakePlayed returns the samples the device received. Listeners are polled with WaitFor, as
 * their calls may come on another thread.
 */
#include "platform/audio/fake_audio_system.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace zephon::audio {
namespace {

// Polls every 10 ms for up to 500 tries, about five seconds, then checks once more. A condition
// met during the last sleep still counts.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class FakeAudioSystemTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeAudioSystem> system = std::make_shared<FakeAudioSystem>();
};

TEST_F(FakeAudioSystemTest, DevicesDefaultVolumeAndMute) {
    const uint32_t first = system->AddDevice("first", "First");
    // Device options set channels, a built-in flag, a slice limit, or no volume control. The
    // device without volume control fails SetVolume and GetVolume but still takes a mute.
    const uint32_t second = system->AddDevice("second", "Second", {.channels = 6, .builtIn = true});
    const uint32_t fixed = system->AddDevice("fixed", "Fixed", {.hasVolume = false});
    std::vector<OutputDevice> devices;
    ASSERT_TRUE(system->GetOutputDevices(devices));
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[1].uid, "second");
    EXPECT_EQ(devices[1].channels, 6u);
    EXPECT_TRUE(devices[1].builtIn);
    // The first device added becomes the default.
    EXPECT_EQ(system->GetDefaultOutputDevice(), first);
    EXPECT_TRUE(system->SetDefaultOutputDevice(second));
    EXPECT_EQ(system->GetDefaultOutputDevice(), second);
    EXPECT_TRUE(system->SetVolume(first, 0.25f));
    EXPECT_FLOAT_EQ(system->Volume(first), 0.25f);
    float volume;
    EXPECT_FALSE(system->SetVolume(fixed, 0.5f));
    EXPECT_FALSE(system->GetVolume(fixed, volume));
    EXPECT_TRUE(system->SetMute(fixed, true));
    EXPECT_TRUE(system->Muted(fixed));

    // Removing the default device falls back to the first device.
    system->RemoveDevice(second);
    EXPECT_EQ(system->GetDefaultOutputDevice(), first);
    // An unreachable system fails the device list and reports kNoDevice as default.
    system->SetReachable(false);
    EXPECT_FALSE(system->GetOutputDevices(devices));
    EXPECT_EQ(system->GetDefaultOutputDevice(), kNoDevice);
}

TEST_F(FakeAudioSystemTest, StreamRendersOnlyWhileStartedAndIsLostWithItsDevice) {
    // The slice limit of 256 caps each Render call: asking for 1000 gives 256.
    const uint32_t device = system->AddDevice("out", "Out", {.maxFramesPerSlice = 256});
    std::unique_ptr<OutputStream> stream = system->CreateOutputStream();
    ASSERT_TRUE(stream->SetDevice(device));
    ASSERT_TRUE(stream->SetFormat({44100, 2}));
    int32_t next = 0;
    stream->SetRenderCallback([&](int32_t* samples, uint32_t frames) {
        for (uint32_t i = 0; i < frames * 2; ++i) samples[i] = next++;
    });
    ASSERT_TRUE(stream->Initialize());
    // Render before Start plays nothing.
    EXPECT_EQ(system->Render(device, 100), 0u);
    ASSERT_TRUE(stream->Start());
    EXPECT_EQ(system->Render(device, 1000), 256u) << "one call renders at most a slice";
    EXPECT_EQ(system->Render(device, 10), 10u);
    const std::vector<int32_t> played = system->TakePlayed(device);
    // Two calls gave 256 + 10 = 266 frames, times 2 channels = 532 samples, numbered 0 to 531 by
    // the callback.
    ASSERT_EQ(played.size(), 532u);
    EXPECT_EQ(played.front(), 0);
    EXPECT_EQ(played.back(), 531);
    stream->Stop();
    EXPECT_EQ(system->Render(device, 10), 0u);

    ASSERT_TRUE(stream->Start());
    // Removing the device under a started stream marks it lost. After that Render plays nothing,
    // and Start and SetDevice fail.
    system->RemoveDevice(device);
    EXPECT_TRUE(stream->IsLost());
    EXPECT_EQ(system->Render(device, 10), 0u);
    EXPECT_FALSE(stream->Start());
    EXPECT_FALSE(stream->SetDevice(device));
}

TEST_F(FakeAudioSystemTest, ClockRendersInRealTime) {
    const uint32_t device = system->AddDevice("out", "Out");
    std::unique_ptr<OutputStream> stream = system->CreateOutputStream();
    ASSERT_TRUE(stream->SetDevice(device));
    ASSERT_TRUE(stream->SetFormat({8000, 1}));
    std::atomic<uint64_t> frames{0};
    stream->SetRenderCallback([&](int32_t* samples, uint32_t count) {
        std::fill(samples, samples + count, 0);
        frames.fetch_add(count);
    });
    ASSERT_TRUE(stream->Initialize());
    ASSERT_TRUE(stream->Start());
    system->StartClock();
    // At 8000 frames a second, 1024 frames take about 128 ms of the clock running. The count must
    // then stay still for 30 ms after StopClock.
    EXPECT_TRUE(WaitFor([&] { return frames.load() >= 1024; }));
    system->StopClock();
    const uint64_t stopped = frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(frames.load(), stopped);
}

TEST_F(FakeAudioSystemTest, ListenersHearChanges) {
    std::atomic<int> list{0}, defaults{0}, volumes{0};
    system->AddListener([&](DeviceChange change) {
        if (change == DeviceChange::List) list.fetch_add(1);
        if (change == DeviceChange::Default) defaults.fetch_add(1);
        if (change == DeviceChange::Volume) volumes.fetch_add(1);
    });
    // Adding a device reports List, changing the default reports Default, and a mute change
    // reports Volume.
    const uint32_t a = system->AddDevice("a", "A");
    EXPECT_TRUE(WaitFor([&] { return list.load() == 1; }));
    const uint32_t b = system->AddDevice("b", "B");
    system->SetDefaultOutputDevice(b);
    EXPECT_TRUE(WaitFor([&] { return defaults.load() == 1; }));
    system->SetMute(a, true);
    EXPECT_TRUE(WaitFor([&] { return volumes.load() == 1; }));
}

}  // namespace
}  // namespace zephon::audio
