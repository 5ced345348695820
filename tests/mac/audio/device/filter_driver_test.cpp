/*
 * Checks LFilterDriver, which keeps interleaved 32-bit float stereo at a fixed 44100 Hz in a ring
 * and hands it out through GetNextAudioPacket. Audio arrives either through BufferAudioData or as
 * a data item of a message given to EvMessageReceived. In the same message path, volume items set
 * the player device's volume and the stored player setting. When the reader falls behind, the
 * oldest frames are dropped and counted. A fixture on a fake audio system, with no helper service
 * to reach, checks how Connect makes the virtual device the default, remembers the real one, and
 * warns when it times out.
 */
#include "mac/audio/device/filter_driver.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/system/settings/user_settings.h"
#include "mac/audio/output/sound_play_device.h"
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "tests/mac/audio/output/fake_system_test.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

// Interleaved stereo frames numbered from first: left n, right -n.
std::vector<float> Frames(int first, int count) {
    std::vector<float> samples;
    for (int i = first; i < first + count; ++i) {
        samples.push_back(float(i));
        samples.push_back(float(-i));
    }
    return samples;
}

// Reads every frame the client holds.
std::vector<float> Drain(LFilterDriver& driver) {
    std::vector<float> all;
    // Each call asks for up to 32768 frames. The loop ends at the first call that returns zero
    // frames, which is taken as the buffer being empty.
    auto packet = std::make_unique<LUFAudioPacket>();
    for (;;) {
        packet->framesWanted = 32768;
        const int64_t frames = driver.GetNextAudioPacket(packet.get());
        if (frames == 0) return all;
        // The packet holds two floats per frame, so frames * 2 values are copied.
        const float* samples = reinterpret_cast<const float*>(packet->samples);
        all.insert(all.end(), samples, samples + frames * 2);
    }
}

// The item points at the caller's bytes, so they must stay alive until the driver has read the
// message.
LXPCData AudioItem(const void* bytes, uint64_t length) {
    return LXPCData(LXPCDictionaryKey(kVADHelperAudioData, kLXPCDataTypeData), LXPCDataPointerValue(bytes), length);
}

LXPCData VolumeItem(double volume) {
    // A double-typed volume item: the value travels in the real field, not behind a pointer.
    LXPCData item(LXPCDictionaryKey(kVADHelperVolumeChanged, kLXPCDataTypeDouble), -1, 0);
    item.real = volume;
    return item;
}

TEST(FilterDriverTest, RateAndChannelsStayFixed) {
    LFilterDriver driver;
    // Neither setter has any effect: the driver reports 44100 Hz and two channels whatever it is
    // told, and client id 0.
    driver.SetRecentSampleRate(48000);
    driver.SetRecentChannels(1);
    EXPECT_EQ(driver.GetRecentSampleRate(), 44100u);
    EXPECT_EQ(driver.GetRecentChannels(), 2);
    EXPECT_EQ(driver.GetClientID(), 0);
}

TEST(FilterDriverTest, PacketsDeliverWhatWasBufferedInOrder) {
    LFilterDriver driver;
    const std::vector<float> first = Frames(0, 300);
    const std::vector<float> second = Frames(300, 200);
    driver.BufferAudioData(first.data(), first.size());
    driver.BufferAudioData(second.data(), second.size());
    // Available counts frames: 300 + 200 = 500.
    EXPECT_EQ(driver.GetSamplesReadAvailable(), 500u);

    auto packet = std::make_unique<LUFAudioPacket>();
    packet->framesWanted = 120;
    // A 120-frame packet holds 240 floats, so index 239 is the right sample of frame 119, which is
    // -119.
    EXPECT_EQ(driver.GetNextAudioPacket(packet.get()), 120);
    EXPECT_EQ(packet->sampleRate, 44100);
    EXPECT_EQ(packet->channels, 2);
    EXPECT_EQ(packet->bitsPerSample, 32);
    const float* samples = reinterpret_cast<const float*>(packet->samples);
    EXPECT_EQ(samples[0], 0.0f);
    EXPECT_EQ(samples[239], -119.0f);
    // What follows starts at frame 120, so nothing is lost or repeated between packets.
    EXPECT_EQ(Drain(driver), std::vector<float>(Frames(120, 380)));
}

TEST(FilterDriverTest, AStalledReaderLosesTheOldestFramesNeverTheOrder) {
    LFilterDriver driver;
    // kRingFloats counts interleaved floats, so the ring holds half as many frames.
    const int ringFrames = int(LFilterDriver::kRingFloats / 2);
    // Two and a half rings' worth in blocks that do not divide the ring.
    int next = 0;
    // Blocks of 7001 frames do not divide the ring, so the ring wraps in the middle of a block.
    // The loop stops at the first multiple of 7001 at or past two and a half rings, and next ends
    // as the total number of frames written.
    while (next < ringFrames * 5 / 2) {
        const std::vector<float> block = Frames(next, 7001);
        driver.BufferAudioData(block.data(), block.size());
        next += 7001;
    }
    // A full ring of the newest audio, in order.
    const std::vector<float> kept = Drain(driver);
    const int keptFrames = int(kept.size() / 2);
    // Exactly one ring of the newest frames survives. Every older frame counts as dropped, in
    // floats, so frames * 2.
    EXPECT_EQ(keptFrames, ringFrames);
    EXPECT_EQ(kept, Frames(next - keptFrames, keptFrames));
    EXPECT_EQ(driver.GetDroppedSamples(), uint64_t(next - keptFrames) * 2);
}

TEST(FilterDriverTest, OneBlockLargerThanTheRingKeepsItsNewestFrames) {
    LFilterDriver driver;
    const int ringFrames = int(LFilterDriver::kRingFloats / 2);
    // One write is 1000 frames longer than the ring. Whatever survives must be whole frames, hence
    // the even float count, and it must be the newest ones in order.
    const std::vector<float> block = Frames(0, ringFrames + 1000);
    driver.BufferAudioData(block.data(), block.size());
    const std::vector<float> kept = Drain(driver);
    ASSERT_EQ(kept.size() % 2, 0u);
    const int keptFrames = int(kept.size() / 2);
    EXPECT_EQ(kept, Frames(ringFrames + 1000 - keptFrames, keptFrames));
}

TEST(FilterDriverTest, AudioMessagesOfWholeFramesAreBufferedOthersRefused) {
    struct Case {
        const char* what;
        uint64_t bytes;
        uint64_t framesKept;
    };
    // An audio item must be a whole number of 8-byte stereo frames and no more than
    // kMaxAudioDataBytes. Half a frame, a stray byte, or 8 bytes over the limit gets the whole
    // item refused, not cut down. An empty item buffers nothing.
    const Case cases[] = {
        {"empty", 0, 0},
        {"one frame", 8, 1},
        {"half a frame", 4, 0},
        {"frames and a stray byte", 801, 0},
        {"the largest message", LFilterDriver::kMaxAudioDataBytes, LFilterDriver::kMaxAudioDataBytes / 8},
        {"one frame more than the largest", LFilterDriver::kMaxAudioDataBytes + 8, 0},
    };
    // The source has one frame more than the largest message, so even the over-limit case points
    // at real bytes.
    const std::vector<float> source = Frames(0, int(LFilterDriver::kMaxAudioDataBytes / 8) + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LFilterDriver driver;
        const LXPCData item = AudioItem(source.data(), c.bytes);
        driver.EvMessageReceived(nullptr, nullptr, &item, 1);
        EXPECT_EQ(driver.GetSamplesReadAvailable(), c.framesKept);
    }
}

TEST(FilterDriverTest, AudioBytesThatAreNotAlignedArriveIntact) {
    LFilterDriver driver;
    const std::vector<float> frames = Frames(5, 10);
    // The floats are copied one byte into a byte vector, so the pointer the driver gets is not
    // float-aligned; the frames must still come out unchanged.
    std::vector<unsigned char> bytes(frames.size() * sizeof(float) + 1);
    std::memcpy(bytes.data() + 1, frames.data(), frames.size() * sizeof(float));
    const LXPCData item = AudioItem(bytes.data() + 1, frames.size() * sizeof(float));
    driver.EvMessageReceived(nullptr, nullptr, &item, 1);
    EXPECT_EQ(Drain(driver), frames);
}

TEST(FilterDriverTest, AudioOfTheWrongTypeIsIgnored) {
    LFilterDriver driver;
    const std::vector<float> frames = Frames(0, 4);
    LXPCData item = AudioItem(frames.data(), 32);
    // The same bytes under a string-typed key are ignored, so the key's data type has to match as
    // well as its name.
    item.key.type = kLXPCDataTypeString;
    driver.EvMessageReceived(nullptr, nullptr, &item, 1);
    EXPECT_EQ(driver.GetSamplesReadAvailable(), 0u);
}

class FilterDriverDeviceTest : public FakeSystemTest {
protected:
    FilterDriverDeviceTest() {
        // The Mach service folder is set to an empty temporary folder, so no helper can be
        // reached. The short time-outs keep a failing Connect brief.
        LXPCSetMachServiceFolder(noHelper.Path().c_str());
        LFilterDriver::TimeOuts timeOuts;
        timeOuts.replyMs = 50;
        timeOuts.deviceMs = 300;
        timeOuts.pollMs = 10;
        driver.SetTimeOuts(timeOuts);
        // Each warning is stored as title|text, so a test can check both parts in one string.
        driver.SetWarningHandler([this](const char* text, const char* title) {
            warnings.push_back(std::string(title) + "|" + text);
        });
    }
    ~FilterDriverDeviceTest() override {
        // Disconnect runs before the service folder is put back to its default with null.
        driver.Disconnect();
        LXPCSetMachServiceFolder(nullptr);
    }

    void AddDevices() {
        speakers = system->AddDevice("speakers_uid", "Speakers", {.builtIn = true});
        headphones = system->AddDevice("headphones_uid", "Headphones");
        // The virtual device is added with the UID and name the driver looks for.
        virtualDevice = system->AddDevice(kLVirtualDeviceUID, kLVirtualDeviceName);
    }

    // Reads into a 260-char buffer with an empty default, so a missing setting reads as "".
    std::string Setting(const char* section, const char* name) {
        char value[260];
        LSettingGetString(section, name, "", value);
        return value;
    }

    lxpc_test::TempFolder noHelper;
    LFilterDriver driver;
    std::vector<std::string> warnings;
    uint32_t speakers = 0, headphones = 0, virtualDevice = 0;
};

TEST_F(FilterDriverDeviceTest, TheVirtualDeviceBecomesTheDefaultAndTheRealOneIsRemembered) {
    AddDevices();
    // The headphones are the real default. Connect makes the virtual device the default and stores
    // the headphones' UID under both Audio/OutputDefault and Player/Device.
    system->SetDefaultOutputDevice(headphones);
    EXPECT_TRUE(driver.Connect("ZephonVirtualAudioDevice.driver"));
    EXPECT_EQ(system->GetDefaultOutputDevice(), virtualDevice);
    EXPECT_EQ(Setting("Audio", "OutputDefault"), "headphones_uid");
    EXPECT_EQ(Setting("Player", "Device"), "headphones_uid");
    // The default player volume of 7.
    EXPECT_FLOAT_EQ(system->Volume(virtualDevice), 0.7f);
    EXPECT_FLOAT_EQ(system->Volume(headphones), 0.7f);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FilterDriverDeviceTest, WhenTheVirtualDeviceIsAlreadyDefaultTheStoredRealDeviceIsKept) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    // When the virtual device is already the default, the real device comes from
    // Audio/OutputDefault; the "Default Playback Device" entry resolves to the built-in speakers.
    // Player/Device is emptied each round so that Connect has to fill it again from the resolved
    // device.
    const Case cases[] = {
        {"headphones_uid", "headphones_uid"},
        // The default entry stands for the built-in output.
        {"Default Playback Device", "speakers_uid"},
    };
    AddDevices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        system->SetDefaultOutputDevice(virtualDevice);
        LSettingSetString("Audio", "OutputDefault", c.stored);
        LSettingSetString("Player", "Device", "");
        EXPECT_TRUE(driver.Connect("ZephonVirtualAudioDevice.driver"));
        EXPECT_EQ(Setting("Audio", "OutputDefault"), c.expected);
        EXPECT_EQ(Setting("Player", "Device"), c.expected);
    }
}

TEST_F(FilterDriverDeviceTest, AChosenPlayerDeviceAndVolumeAreKept) {
    AddDevices();
    system->SetDefaultOutputDevice(speakers);
    LSettingSetString("Player", "Device", "headphones_uid");
    // A stored player device is kept even though the system default is the speakers. A stored
    // volume of 3 becomes 0.3 on both devices, a tenth per step, and Connect unmutes the player
    // device.
    LSettingSetInt("Player", "Volume", 3);
    system->SetMute(headphones, true);
    EXPECT_TRUE(driver.Connect("ZephonVirtualAudioDevice.driver"));
    EXPECT_EQ(Setting("Player", "Device"), "headphones_uid");
    EXPECT_FLOAT_EQ(system->Volume(virtualDevice), 0.3f);
    EXPECT_FLOAT_EQ(system->Volume(headphones), 0.3f);
    EXPECT_FALSE(system->Muted(headphones));
}

TEST_F(FilterDriverDeviceTest, WithoutTheVirtualDeviceConnectTimesOutWithAWarningOnTheMainThread) {
    system->AddDevice("speakers_uid", "Speakers", {.builtIn = true});
    // No virtual device ever appears, so Connect waits out deviceMs, fails, and gives exactly one
    // warning titled "Important!".
    EXPECT_FALSE(driver.Connect("ZephonVirtualAudioDevice.driver"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], std::string("Important!|") + LFilterDriver::kTimeOutText);

    // Off the main thread nobody is shown anything.
    std::thread other([this] { EXPECT_FALSE(driver.Connect("ZephonVirtualAudioDevice.driver")); });
    other.join();
    EXPECT_EQ(warnings.size(), 1u);
}

class StopAtOnce : public LProcessInterfaceVoid {
public:
    // Asking to stop at once makes Connect give up before doing anything.
    bool IsToStop() override { return true; }
};

TEST_F(FilterDriverDeviceTest, AStopRequestEndsConnectAsNotConnected) {
    AddDevices();
    StopAtOnce stop;
    // Connect returns false, leaves the default output as it was, and shows no warning.
    EXPECT_FALSE(driver.Connect(stop, "ZephonVirtualAudioDevice.driver"));
    EXPECT_NE(system->GetDefaultOutputDevice(), virtualDevice);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(FilterDriverDeviceTest, VolumeChangesReachThePlayerDeviceAndTheSetting) {
    AddDevices();
    LSettingSetString("Player", "Device", "headphones_uid");
    system->SetMute(headphones, true);
    struct Case {
        double volume;
        float deviceVolume;
        int stored;
    };
    // Incoming volumes are clamped to 0..1 for the device and stored as tenths. 0.55 stores 5, so
    // the tenths are cut off rather than rounded; 2.5 gives 1.0 and 10; -1 gives 0 and 0. Each
    // message also unmutes the player device.
    const Case cases[] = {
        {0.55, 0.55f, 5},
        {1.0, 1.0f, 10},
        {2.5, 1.0f, 10},
        {-1.0, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        const LXPCData item = VolumeItem(c.volume);
        driver.EvMessageReceived(nullptr, nullptr, &item, 1);
        EXPECT_FLOAT_EQ(system->Volume(headphones), c.deviceVolume);
        EXPECT_FALSE(system->Muted(headphones));
        EXPECT_EQ(LSettingGetInt("Player", "Volume", -1), c.stored);
    }
    // Not a number changes nothing.
    const LXPCData nan = VolumeItem(std::numeric_limits<double>::quiet_NaN());
    driver.EvMessageReceived(nullptr, nullptr, &nan, 1);
    EXPECT_FLOAT_EQ(system->Volume(headphones), 0.0f);
    EXPECT_EQ(LSettingGetInt("Player", "Volume", -1), 0);
}

}  // namespace
