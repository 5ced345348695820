/*
 * Tests LSoundPlayDevice and LSoundPlayDeviceList against a fake audio system that starts empty
 * for each test. Place 0 is the "Default Playback Device" entry and real output devices count from
 * 1 in the order the system lists them. The tests cover lookup by identity or name, the names, ids
 * and validity at each place, and how the default entry resolves. They also cover setting the
 * default, volume and mute, the built-in device, saving to settings, and the rule that playback
 * never lands on the virtual device. AddThree gives the usual layout: speakers at 1, headphones at
 * 2, the virtual device at 3.
 */
#include "mac/audio/output/sound_play_device.h"

#include <string>

#include <gtest/gtest.h>

#include "library/system/settings/user_settings.h"
#include "tests/mac/audio/output/fake_system_test.h"

namespace {

using zephon::audio::FakeAudioSystem;

// GetDeviceName gives the device's identity (its uid), or the default entry's name at place 0.
std::string DeviceName(const LSoundPlayDevice& device) {
    char name[260];
    device.GetDeviceName(name);
    return name;
}

// GetDisplayName gives the name the system shows, such as "Speakers" for "speakers_uid".
std::string DisplayName(const LSoundPlayDevice& device) {
    char name[260];
    device.GetDisplayName(name);
    return name;
}

class SoundPlayDeviceTest : public FakeSystemTest {
protected:
    // Speakers (built in), headphones, the virtual device, in that order.
    void AddThree() {
        speakers = system->AddDevice("speakers_uid", "Speakers", {.builtIn = true});
        headphones = system->AddDevice("headphones_uid", "Headphones");
        virtualDevice = system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    }

    // Ids returned by the fake system, used to set and check the system default.
    uint32_t speakers = 0, headphones = 0, virtualDevice = 0;
};

// A device with no output channels or an empty identity is left out of the list, so only "a" and
// "c" get places 1 and 2. The device count adds the default entry: 2 + 1 = 3.
TEST_F(SoundPlayDeviceTest, ListKeepsOutputDevicesInOrderAndSkipsOnlyTheUnusableOnes) {
    system->AddDevice("a", "A");
    system->AddDevice("input_only", "Microphone", {.channels = 0});
    system->AddDevice("", "No identity");
    system->AddDevice("c", "C");
    LSoundPlayDeviceList list;
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_STREQ(list.GetEntry(1)->uid, "a");
    EXPECT_STREQ(list.GetEntry(2)->uid, "c");
    EXPECT_EQ(list.GetEntry(3), nullptr);
    EXPECT_EQ(LSoundPlayDevice::GetListDeviceCount(), 3);
}

// With no devices the default entry still counts and a device is still reported available. A
// default-constructed device sits at -1 until some device exists, then at 0.
TEST_F(SoundPlayDeviceTest, WithoutDevicesOnlyTheDefaultEntryCounts) {
    EXPECT_EQ(LSoundPlayDevice::GetListDeviceCount(), 1);
    EXPECT_TRUE(LSoundPlayDevice::IsDeviceAvailable());
    EXPECT_EQ(LSoundPlayDevice().GetListNumber(), -1);
    EXPECT_EQ(LSoundPlayDevice::GetDefaultOutputDeviceID(), 0u);
    system->AddDevice("a", "A");
    EXPECT_EQ(LSoundPlayDevice().GetListNumber(), 0);
}

// A name matches either the identity or the display name, ignoring case. Anything unknown, empty
// or null falls back to place 0.
TEST_F(SoundPlayDeviceTest, LookupByIdentityOrDisplayNameIgnoresCase) {
    AddThree();
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"speakers_uid", 1}, {"HEADPHONES_UID", 2}, {"headphones", 2}, {"zephon virtual device", 3},
        {"Default Playback Device", 0}, {"missing", 0}, {"", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        EXPECT_EQ(LSoundPlayDevice(c.name, kLSoundPlayDeviceTypeOutput).GetListNumber(), c.number);
    }
}

// Place 0 takes the id of the current system default (the headphones here). Places past the list
// and -1 give empty names, kLAudioDeviceNone and an invalid device.
TEST_F(SoundPlayDeviceTest, NamesIdsAndValidityOfEachPlace) {
    AddThree();
    system->SetDefaultOutputDevice(headphones);
    const struct {
        int number;
        const char* deviceName;
        const char* displayName;
        LAudioDeviceID id;
        bool valid;
    } cases[] = {
        {0, "Default Playback Device", "Default Playback Device", headphones, true},
        {1, "speakers_uid", "Speakers", speakers, true},
        {3, kLVirtualDeviceUID, kLVirtualDeviceName, virtualDevice, true},
        {4, "", "", kLAudioDeviceNone, false},
        {-1, "", "", kLAudioDeviceNone, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        LSoundPlayDevice device(c.number);
        EXPECT_EQ(DeviceName(device), c.deviceName);
        EXPECT_EQ(DisplayName(device), c.displayName);
        EXPECT_EQ(device.GetAudioDeviceID(), c.id);
        EXPECT_EQ(device.IsValid(), c.valid);
    }
    EXPECT_EQ(LSoundPlayDevice::GetDeviceIndexById(virtualDevice), 3);
    // An id that no device has maps to place 0.
    EXPECT_EQ(LSoundPlayDevice::GetDeviceIndexById(999), 0);
}

TEST_F(SoundPlayDeviceTest, RealDeviceOfTheDefaultEntryIsTheSystemDefault) {
    // With no devices the default entry has no real device to stand for.
    EXPECT_EQ(LSoundPlayDevice(0).GetRealDevice().GetListNumber(), -1);
    AddThree();
    system->SetDefaultOutputDevice(headphones);
    EXPECT_EQ(LSoundPlayDevice(0).GetRealDevice().GetListNumber(), 2);
    LSoundPlayDevice chosen(1);
    chosen.SetOutputChannelRight(3);
    // A chosen device is its own real device, the right channel setting included.
    EXPECT_EQ(chosen.GetRealDevice(), chosen);
}

TEST_F(SoundPlayDeviceTest, SetAsDefaultChangesTheSystemDefaultExceptForTheDefaultEntry) {
    AddThree();
    // The default entry leaves the system default as it was, here the speakers.
    LSoundPlayDevice(0).SetAsDefaultOutputDevice();
    EXPECT_EQ(system->GetDefaultOutputDevice(), speakers);
    LSoundPlayDevice(2).SetAsDefaultOutputDevice();
    EXPECT_EQ(system->GetDefaultOutputDevice(), headphones);
    // A place past the list changes nothing either.
    LSoundPlayDevice(7).SetAsDefaultOutputDevice();
    EXPECT_EQ(system->GetDefaultOutputDevice(), headphones);
}

// Volume is clamped into 0 to 1 before it reaches the device. A device without a volume control
// gets no volume writes but can still be muted. Places past the list only have to return.
TEST_F(SoundPlayDeviceTest, MasterVolumeIsClampedAndLeavesDevicesWithoutOneAlone) {
    const uint32_t device = system->AddDevice("a", "A");
    const uint32_t fixed = system->AddDevice("fixed", "Fixed", {.hasVolume = false});
    const struct {
        float set;
        float expected;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        LSoundPlayDevice(1).SetMasterVolume(c.set);
        EXPECT_FLOAT_EQ(system->Volume(device), c.expected);
    }
    LSoundPlayDevice(2).SetMasterVolume(0.5f);
    EXPECT_EQ(system->VolumeWrites(fixed), 0);
    LSoundPlayDevice(2).SetMuted(true);
    EXPECT_TRUE(system->Muted(fixed));
    LSoundPlayDevice(9).SetMuted(true);
    LSoundPlayDevice(9).SetMasterVolume(0.5f);
}

TEST_F(SoundPlayDeviceTest, BuiltInDeviceIsTheFirstBuiltInOutput) {
    char uid[260] = "x";
    EXPECT_FALSE(LSoundPlayDevice::GetBuiltInSoundPlayDevice(uid));
    // Without a built-in output the uid is emptied, not left as "x".
    EXPECT_STREQ(uid, "");
    system->AddDevice("usb", "USB");
    system->AddDevice("internal", "Internal", {.builtIn = true});
    EXPECT_TRUE(LSoundPlayDevice::GetBuiltInSoundPlayDevice(uid));
    // The USB device comes first in the list but is skipped because it is not built in.
    EXPECT_STREQ(uid, "internal");
}

// Settings keep the identity, or the default entry's name for place 0. On reading, a missing or
// unknown device, an empty string and "[Default Sound Out]" all give place 0, while a display name
// finds its device.
TEST_F(SoundPlayDeviceTest, SettingsStoreTheIdentityAndReadMissingDevicesAsTheDefault) {
    AddThree();
    LSettingSetSoundPlayDevice("Player", "Device", LSoundPlayDevice(2));
    char text[260];
    EXPECT_STREQ(LSettingGetString("Player", "Device", "", text), "headphones_uid");
    EXPECT_EQ(LSettingGetSoundPlayDevice("Player", "Device").GetListNumber(), 2);
    LSettingSetSoundPlayDevice("Player", "Device", LSoundPlayDevice(0));
    EXPECT_STREQ(LSettingGetString("Player", "Device", "", text), "Default Playback Device");

    const struct {
        const char* stored;
        int number;
    } cases[] = {{"[Default Sound Out]", 0}, {"unplugged_headset", 0}, {"", 0}, {"Speakers", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LSettingSetString("Player", "Device", c.stored);
        EXPECT_EQ(LSettingGetSoundPlayDevice("Player", "Device").GetListNumber(), c.number);
    }
}

// The output must never go to the virtual device: what it plays would come
// back as its input.
TEST_F(SoundPlayDeviceTest, PlaybackDeviceIsNeverTheVirtualDevice) {
    // When the system default is the virtual device, the default entry falls to the device
    // remembered under Audio/OutputDefault if it is real. Otherwise it falls to the built-in
    // speakers, and without them to another real output. Choosing the virtual device itself also
    // gives the remembered device. Places past the list and -1 give no device.
    AddThree();
    const uint32_t usb = system->AddDevice("usb_uid", "USB");
    const struct {
        const char* what;
        int entry;
        uint32_t systemDefault;
        const char* remembered;
        bool removeSpeakers;
        uint32_t expected;
    } cases[] = {
        {"default entry on a real device", 0, headphones, "", false, headphones},
        {"chosen real device", 4, virtualDevice, "", false, usb},
        {"default is virtual, remembered real device", 0, virtualDevice, "usb_uid", false, usb},
        {"default is virtual, remembered the default entry", 0, virtualDevice, "Default Playback Device", false,
         speakers},
        {"default is virtual, remembered device gone", 0, virtualDevice, "gone_uid", false, speakers},
        {"virtual device chosen", 3, headphones, "headphones_uid", false, headphones},
        {"no built-in device", 0, virtualDevice, "", true, headphones},
        {"chosen place past the list", 9, headphones, "", false, kLAudioDeviceNone},
        {"no entry", -1, headphones, "", false, kLAudioDeviceNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LSettingSetString("Audio", "OutputDefault", c.remembered);
        system->SetDefaultOutputDevice(c.systemDefault);
        uint32_t expected = c.expected;
        if (c.removeSpeakers) system->RemoveDevice(speakers);
        // Places shift when a device goes; look the entry up by its device.
        EXPECT_EQ(LSoundPlayDevice(c.entry).GetPlaybackDeviceID(), expected);
        // The speakers come back with a new id, which later cases pick up from `speakers`.
        if (c.removeSpeakers) speakers = system->AddDevice("speakers_uid", "Speakers", {.builtIn = true});
    }
}

// When the virtual device is the only output, neither the default entry nor its own place yields a
// playback device.
TEST_F(SoundPlayDeviceTest, OnlyTheVirtualDeviceMeansNoPlaybackDevice) {
    system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    EXPECT_EQ(LSoundPlayDevice(0).GetPlaybackDeviceID(), kLAudioDeviceNone);
    EXPECT_EQ(LSoundPlayDevice(1).GetPlaybackDeviceID(), kLAudioDeviceNone);
}

}  // namespace
