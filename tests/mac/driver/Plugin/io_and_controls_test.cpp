/*
 * Exercises the loaded driver's controls and IO through its function table. It covers volume as a
 * scalar or in decibels and the properties that convert between them, mute and the two selector
 * controls, and the single sample rate. It also covers per-field stream format checks, IO client
 * counting, zero timestamps and which IO operations the driver performs. Change reports are
 * counted on the FakeHost: in every case here, setting the value a control already has reports
 * nothing.
 */
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "mac/driver/Plugin/volume_conversion.h"
#include "platform/audioserver/host_clock.h"
#include "platform/cf/cf_string.h"
#include "tests/mac/driver/Plugin/driver_fixture.h"

namespace cf = platform::cf;
using namespace audioserver;

namespace {

// Fixed object IDs the driver publishes for its device, stream and controls.
constexpr AudioObjectID kDevice = 3, kStream = 8, kVolume = 9, kMute = 10, kSource = 11, kDestination = 12;
// The tests treat the host clock as counting 1e9 ticks per second, so one frame at 44.1 kHz is
// about 22675.7 ticks.
constexpr double kTicksPerFrame = 1e9 / 44100.0;

}  // namespace

TEST(VolumeConversion, ScalarsAndDecibelsMapBothWaysWithinTheRange) {
    const struct {
        float decibels;
        float scalar;
    } cases[] = {{-96.0f, 0.0f}, {6.0f, 1.0f}, {-70.5f, 0.5f}, {-200.0f, 0.0f}, {40.0f, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(vad::VolumeDecibelsToScalar(c.decibels), c.scalar, 1e-6) << c.decibels;
    }
    EXPECT_NEAR(vad::VolumeScalarToDecibels(0.5f), -70.5f, 1e-5);
    EXPECT_NEAR(vad::VolumeScalarToDecibels(2.0f), 6.0f, 1e-5);
    EXPECT_NEAR(vad::VolumeScalarToDecibels(-1.0f), -96.0f, 1e-5);
}

TEST_F(DriverTest, VolumeIsSetAsScalarOrDecibelsAndReportedOnce) {
    EXPECT_EQ(GetF32(kVolume, Address(kPropScalarValue)), 0.0f);
    // The volume starts at scalar 0, so -96 dB maps to the value already held and no change is
    // reported.
    EXPECT_EQ(Set(kVolume, Address(kPropDecibelValue), -96.0f), kNoError);
    EXPECT_EQ(GetF32(kVolume, Address(kPropScalarValue)), 0.0f);
    EXPECT_EQ(host.CountChanges(kVolume, kPropScalarValue), 0u);

    EXPECT_EQ(Set(kVolume, Address(kPropDecibelValue), 6.0f), kNoError);
    EXPECT_EQ(GetF32(kVolume, Address(kPropScalarValue)), 1.0f);
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 0.5f), kNoError);
    EXPECT_NEAR(GetF32(kVolume, Address(kPropDecibelValue)), -70.5f, 1e-5);
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 0.5f), kNoError);
    // Only the set to 1.0 and the first set to 0.5 changed the value, and each reports both the
    // scalar and the decibel property, giving 2 of each.
    EXPECT_EQ(host.CountChanges(kVolume, kPropScalarValue), 2u);
    EXPECT_EQ(host.CountChanges(kVolume, kPropDecibelValue), 2u);

    // Out-of-range scalars are clamped (7 becomes 1); NaN is rejected and leaves the value alone,
    // and a double fails on size.
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 7.0f), kNoError);
    EXPECT_EQ(GetF32(kVolume, Address(kPropScalarValue)), 1.0f);
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), NAN), kIllegalOperationError);
    EXPECT_EQ(GetF32(kVolume, Address(kPropScalarValue)), 1.0f);
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 0.5), kBadPropertySizeError);

    std::vector<uint8_t> data;
    ASSERT_EQ(Get(kVolume, Address(kPropDecibelRange), data), kNoError);
    AudioValueRange range{};
    std::memcpy(&range, data.data(), sizeof range);
    EXPECT_EQ(range.mMinimum, -96.0);
    EXPECT_EQ(range.mMaximum, 6.0);
}

TEST_F(DriverTest, VolumeConversionPropertiesConvertInPlace) {
    const struct {
        AudioObjectPropertySelector selector;
        float in;
        float out;
    } cases[] = {
        {kPropConvertScalarToDecibels, 0.5f, -70.5f},
        {kPropConvertScalarToDecibels, 3.0f, 6.0f},
        {kPropConvertDecibelsToScalar, -70.5f, 0.5f},
        {kPropConvertDecibelsToScalar, -500.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const AudioObjectPropertyAddress address = Address(c.selector);
        float value = c.in;
        UInt32 written = 0;
        // Conversion properties take the input in the caller's buffer and overwrite it with the
        // result, writing 4 bytes.
        ASSERT_EQ(table()->GetPropertyData(driver, kVolume, 0, &address, 0, nullptr, 4, &written, &value), kNoError);
        EXPECT_EQ(written, 4u);
        EXPECT_NEAR(value, c.out, 1e-5);
    }
}

TEST_F(DriverTest, MuteAndSelectorsKeepTheirValues) {
    // Any nonzero value is stored as 1, so setting 1 afterwards is no change and only one change
    // is reported.
    EXPECT_EQ(Set(kMute, Address(kPropBooleanValue), UInt32{5}), kNoError);
    EXPECT_EQ(GetU32(kMute, Address(kPropBooleanValue)), 1u);
    EXPECT_EQ(Set(kMute, Address(kPropBooleanValue), UInt32{1}), kNoError);
    EXPECT_EQ(host.CountChanges(kMute, kPropBooleanValue), 1u);

    for (AudioObjectID selector : {kSource, kDestination}) {
        EXPECT_EQ(Set(selector, Address(kPropCurrentItem), UInt32{3}), kNoError);
        EXPECT_EQ(GetU32(selector, Address(kPropCurrentItem)), 3u);
        // Item 4 lies outside the items 0 to 3 that the selectors offer, so it is rejected and the
        // current item stays 3.
        EXPECT_EQ(Set(selector, Address(kPropCurrentItem), UInt32{4}), kIllegalOperationError);
        EXPECT_EQ(GetU32(selector, Address(kPropCurrentItem)), 3u);
        EXPECT_EQ(Set(selector, Address(kPropCurrentItem), UInt32{3}), kNoError);
        EXPECT_EQ(host.CountChanges(selector, kPropCurrentItem), 1u);
    }
    EXPECT_EQ(GetU32(kSource, Address(kPropCurrentItem)), 3u);
}

TEST_F(DriverTest, SelectorItemsAreNamedByTheirIds) {
    const AudioObjectPropertyAddress address = Address(kPropItemName);
    for (UInt32 item = 0; item < 4; ++item) {
        // The qualifier is the 4-byte item ID, and the name returned embeds it.
        EXPECT_EQ(GetText(kSource, address, 4, &item), "Data Source Item " + std::to_string(item));
    }
    UInt32 item = 4;
    std::vector<uint8_t> data;
    EXPECT_EQ(Get(kSource, address, data, 8, 4, &item), kIllegalOperationError);
    item = 1;
    // A missing qualifier, or a 4-byte buffer too small for the returned pointer, fails on size.
    EXPECT_EQ(Get(kSource, address, data, 8, 0, nullptr), kBadPropertySizeError);
    EXPECT_EQ(Get(kSource, address, data, 4, 4, &item), kBadPropertySizeError);
}

TEST_F(DriverTest, TheRateStaysAtTheOneTheDeviceLists) {
    // 44100 is the only rate, so setting it is accepted but reports no change, and any other rate
    // is refused.
    EXPECT_EQ(Set(kDevice, Address(kPropNominalSampleRate), 44100.0), kNoError);
    EXPECT_EQ(host.CountChanges(kDevice, kPropNominalSampleRate), 0u);
    for (double rate : {48000.0, 32000.0, 0.0}) {
        EXPECT_EQ(Set(kDevice, Address(kPropNominalSampleRate), rate), kIllegalOperationError) << rate;
    }
    EXPECT_EQ(Set(kDevice, Address(kPropNominalSampleRate), 44100.0f), kBadPropertySizeError);
    // Configuration changes are accepted only on the device and only with 44100 as the action; an
    // abort is accepted for any action and leaves the rate at 44100.
    EXPECT_EQ(table()->PerformDeviceConfigurationChange(driver, kDevice, 48000, nullptr), kBadObjectError);
    EXPECT_EQ(table()->PerformDeviceConfigurationChange(driver, kDevice, 32000, nullptr), kBadObjectError);
    EXPECT_EQ(table()->PerformDeviceConfigurationChange(driver, kDevice, 44100, nullptr), kNoError);
    EXPECT_EQ(table()->PerformDeviceConfigurationChange(driver, kStream, 44100, nullptr), kBadObjectError);
    EXPECT_EQ(table()->AbortDeviceConfigurationChange(driver, kDevice, 48000, nullptr), kNoError);
    EXPECT_EQ(GetF64(kDevice, Address(kPropNominalSampleRate)), 44100.0);
    EXPECT_TRUE(host.ConfigurationRequests().empty());
}

TEST_F(DriverTest, StreamFormatsAreCheckedFieldByField) {
    AudioStreamBasicDescription format{};
    std::vector<uint8_t> data;
    ASSERT_EQ(Get(kStream, Address(kPropVirtualFormat), data), kNoError);
    std::memcpy(&format, data.data(), sizeof format);
    // The format just read can be set back as both the virtual and the physical format.
    EXPECT_EQ(Set(kStream, Address(kPropVirtualFormat), format), kNoError);
    EXPECT_EQ(Set(kStream, Address(kPropPhysicalFormat), format), kNoError);
    EXPECT_EQ(Set(kStream, Address(kPropVirtualFormat), UInt32{0}), kBadPropertySizeError);

    const auto with = [&](auto change) {
        AudioStreamBasicDescription changed = format;
        change(changed);
        return Set(kStream, Address(kPropPhysicalFormat), changed);
    };
    // Each helper call changes one field of the current format; any change is refused as
    // unsupported except the rate, which is an illegal operation, and none of them requests a
    // configuration change.
    EXPECT_EQ(with([](auto& f) { f.mFormatID = FourCC("aac "); }), kUnsupportedFormatError);
    EXPECT_EQ(with([](auto& f) { f.mFormatFlags = 12; }), kUnsupportedFormatError);
    EXPECT_EQ(with([](auto& f) { f.mChannelsPerFrame = 1; }), kUnsupportedFormatError);
    EXPECT_EQ(with([](auto& f) { f.mBitsPerChannel = 16; }), kUnsupportedFormatError);
    EXPECT_EQ(with([](auto& f) { f.mBytesPerFrame = 4; }), kUnsupportedFormatError);
    EXPECT_EQ(with([](auto& f) { f.mSampleRate = 48000; }), kIllegalOperationError);
    EXPECT_TRUE(host.ConfigurationRequests().empty());
    EXPECT_EQ(host.CountChanges(kStream, kPropVirtualFormat), 0u);
}

TEST_F(DriverTest, IOCountsItsClientsAndTakesTheAnchorOnce) {
    EXPECT_EQ(table()->StopIO(driver, kDevice, 0), kIllegalOperationError);
    const uint64_t before = HostClockNow();
    // The first client takes the anchor, so its host time must lie between the two clock readings,
    // with sample time 0 and seed 1.
    EXPECT_EQ(table()->StartIO(driver, kDevice, 1), kNoError);
    const uint64_t after = HostClockNow();
    EXPECT_EQ(GetU32(kDevice, Address(kPropIsRunning)), 1u);
    double sampleTime = -1;
    uint64_t hostTime = 0, seed = 0;
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    EXPECT_EQ(sampleTime, 0.0);
    EXPECT_GE(hostTime, before);
    EXPECT_LE(hostTime, after);
    EXPECT_EQ(seed, 1u);
    const uint64_t anchor = hostTime;

    // A second client only raises the count; the anchor stays the same.
    EXPECT_EQ(table()->StartIO(driver, kDevice, 2), kNoError);
    EXPECT_EQ(vad::State().ioCount, 2u);
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    EXPECT_EQ(hostTime, anchor);

    EXPECT_EQ(table()->StopIO(driver, kDevice, 1), kNoError);
    EXPECT_EQ(GetU32(kDevice, Address(kPropIsRunning)), 1u);
    EXPECT_EQ(table()->StopIO(driver, kDevice, 2), kNoError);
    EXPECT_EQ(GetU32(kDevice, Address(kPropIsRunning)), 0u);
    // Stopping with no clients left fails, and IO cannot be started on the stream.
    EXPECT_EQ(table()->StopIO(driver, kDevice, 2), kIllegalOperationError);
    EXPECT_EQ(table()->StartIO(driver, kStream, 2), kBadObjectError);
}

TEST_F(DriverTest, TheClockAdvancesOnePeriodPerCallOncePeriodsHavePassed) {
    ASSERT_EQ(table()->StartIO(driver, kDevice, 1), kNoError);
    double sampleTime = -1;
    uint64_t anchor = 0, hostTime = 0, seed = 0;
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &anchor, &seed), kNoError);
    // Two periods of 16384 frames at 44.1 kHz are about 0.743 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    EXPECT_EQ(sampleTime, 16384.0);
    EXPECT_EQ(hostTime, anchor + static_cast<uint64_t>(16384 * kTicksPerFrame));
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    EXPECT_EQ(sampleTime, 32768.0);
    EXPECT_EQ(hostTime, anchor + static_cast<uint64_t>(2 * 16384 * kTicksPerFrame));
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    // A third period would need about 1.11 s, so this call leaves the sample time at 32768.
    EXPECT_EQ(sampleTime, 32768.0);

    // A fresh start begins again at sample time 0.
    ASSERT_EQ(table()->StopIO(driver, kDevice, 1), kNoError);
    ASSERT_EQ(table()->StartIO(driver, kDevice, 1), kNoError);
    ASSERT_EQ(table()->GetZeroTimeStamp(driver, kDevice, 0, &sampleTime, &hostTime, &seed), kNoError);
    EXPECT_EQ(sampleTime, 0.0);
    // The restart takes a new anchor, later than the first.
    EXPECT_GT(hostTime, anchor);
}

TEST_F(DriverTest, OnlyWriteMixAndReadInputAreDone) {
    const struct {
        const char* operation;
        bool willDo;
    } cases[] = {{"rite", true}, {"read", true}, {"cvot", false}, {"mixo", false}};
    for (const auto& c : cases) {
        Boolean willDo = !c.willDo, inPlace = false;
        // The four characters plus a terminating NUL form the string FourCC expects.
        const UInt32 operation = FourCC({c.operation[0], c.operation[1], c.operation[2], c.operation[3], 0});
        EXPECT_EQ(table()->WillDoIOOperation(driver, kDevice, 0, operation, &willDo, &inPlace), kNoError);
        EXPECT_EQ(willDo != 0, c.willDo) << c.operation;
        EXPECT_TRUE(inPlace);
        // Null output pointers are accepted.
        EXPECT_EQ(table()->WillDoIOOperation(driver, kDevice, 0, operation, nullptr, nullptr), kNoError);
    }
    float buffer[16] = {};
    EXPECT_EQ(table()->BeginIOOperation(driver, kDevice, 0, FourCC("rite"), 8, nullptr), kNoError);
    EXPECT_EQ(table()->DoIOOperation(driver, kDevice, kStream, 0, FourCC("rite"), 8, nullptr, buffer, nullptr),
              kNoError);
    EXPECT_EQ(table()->DoIOOperation(driver, kDevice, kStream, 0, FourCC("read"), 8, nullptr, buffer, nullptr),
              kNoError);
    EXPECT_EQ(table()->EndIOOperation(driver, kDevice, 0, FourCC("rite"), 8, nullptr), kNoError);
    // IO on the volume control's ID instead of the stream fails, as does beginning IO on object 2
    // or asking about the stream instead of the device.
    EXPECT_EQ(table()->DoIOOperation(driver, kDevice, 9, 0, FourCC("rite"), 8, nullptr, buffer, nullptr),
              kBadObjectError);
    EXPECT_EQ(table()->BeginIOOperation(driver, 2, 0, FourCC("rite"), 8, nullptr), kBadObjectError);
    EXPECT_EQ(table()->WillDoIOOperation(driver, 8, 0, FourCC("rite"), nullptr, nullptr), kBadObjectError);
}
