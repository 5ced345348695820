/*
 * Checks that a PulseAudioSystem given a server address where nothing listens reports failure or
 * its empty value for every query and change, while adding and removing a listener still work
 * without a server.
 */
#include "platform/audio/pulse_audio_system.h"

#include <gtest/gtest.h>

namespace zephon::audio {
namespace {

// A server that is not there: every question has its empty answer, and
// nothing waits for long.
TEST(PulseAudioSystem, UnreachableServerAnswersEmptyAndRefusesChanges) {
    PulseAudioSystem system("unix:/nonexistent/zephon/native");
    // Seeded with one device, so the emptiness check below shows that a failed GetOutputDevices
    // clears the vector rather than leaving its old contents.
    std::vector<OutputDevice> devices{OutputDevice{}};
    EXPECT_FALSE(system.GetOutputDevices(devices));
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(system.GetDefaultOutputDevice(), kNoDevice);
    EXPECT_FALSE(system.SetDefaultOutputDevice(1));
    float volume;
    bool muted;
    EXPECT_FALSE(system.GetVolume(1, volume));
    EXPECT_FALSE(system.SetVolume(1, 0.5f));
    EXPECT_FALSE(system.GetMute(1, muted));
    EXPECT_FALSE(system.SetMute(1, true));
    std::unique_ptr<OutputStream> stream = system.CreateOutputStream();
    EXPECT_FALSE(stream->SetDevice(1));
    EXPECT_FALSE(stream->Initialize());
    EXPECT_FALSE(stream->Start());
    const int id = system.AddListener([](DeviceChange) {});
    system.RemoveListener(id);
}

}  // namespace
}  // namespace zephon::audio
