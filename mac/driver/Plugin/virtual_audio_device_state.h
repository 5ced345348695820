#pragma once
// The driver's process-wide state, shared by its entry points: object ids,
// identity texts, and the values guarded by the state lock and the I/O lock.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/audioserver/plugin_interface.h"
#include "platform/cf/cf_object.h"
#include "platform/cf/cf_string.h"

namespace vad {

constexpr AudioObjectID kObjectPlugIn = 1;
constexpr AudioObjectID kObjectBox = 2;
constexpr AudioObjectID kObjectDevice = 3;
constexpr AudioObjectID kObjectStream = 8;
constexpr AudioObjectID kObjectVolume = 9;
constexpr AudioObjectID kObjectMute = 10;
constexpr AudioObjectID kObjectDataSource = 11;
constexpr AudioObjectID kObjectDataDestination = 12;

constexpr const char kPlugInManufacturer[] = "Trelm Software.";
constexpr const char kDeviceUID[] = "ZephonVirtualAudioDevice_UID";
constexpr const char kDeviceModelUID[] = "ZephonVirtualAudioDevice_ModelUID";
constexpr const char kDeviceName[] = "Zephon Virtual Device";
constexpr const char kDeviceManufacturer[] = "Trelm Software";
constexpr const char kStreamName[] = "OutputStreamName";
constexpr const char kBundleIdentifier[] = "com.trelmsoftware.driver.ZephonVirtualAudioDevice";
constexpr const char kIconResource[] = "DeviceIcon.icns";
constexpr const char kBoxManufacturer[] = "Apple Inc.";
constexpr const char kBoxModel[] = "Null Model";
constexpr const char kBoxSerialNumber[] = "00000001";
constexpr const char kBoxFirmwareVersion[] = "1.0";
constexpr const char kDefaultBoxName[] = "Null Box";
constexpr const char kBoxAcquiredKey[] = "box acquired";
constexpr const char kCustomPropertyValue[] = "NullAudio PlugIn Custom Property";

constexpr double kDefaultSampleRate = 44100.0;
constexpr uint32_t kZeroTimeStampPeriod = 16384;
constexpr uint32_t kChannels = 2;
constexpr uint32_t kBytesPerFrame = 8;

struct DriverState {
    // Guarded by stateLock.
    std::mutex stateLock;
    uint32_t referenceCount = 0;
    AudioServerPlugInHostRef host = nullptr;
    bool boxAcquired = true;
    platform::cf::OwnedRef<const platform::cf::String> boxName;
    double sampleRate = kDefaultSampleRate;
    uint64_t ioCount = 0;
    float volume = 0.0f;
    bool mute = false;
    uint32_t dataSource = 0;
    uint32_t dataDestination = 0;
    bool streamActive = true;
    // Written under stateLock, read by the clock without it.
    std::atomic<double> hostTicksPerFrame{0.0};

    // Guarded by ioLock, which the I/O thread takes alone.
    std::mutex ioLock;
    uint64_t numberTimeStamps = 0;
    uint64_t anchorHostTime = 0;
};

DriverState& State();
// Back to the values of a fresh load.
void ResetState();

// The reference the host holds; entries compare what they are given with it.
AudioServerPlugInDriverRef DriverRef();
bool IsOurDriver(const void* driver);

// Rates the driver runs at; the application assumes the one it lists.
bool IsSupportedSampleRate(double rate);
// Host ticks per second / rate, from the host clock's timebase.
double ComputeHostTicksPerFrame(double rate);

// Tells the host that properties of the object changed; call it without the
// state lock held, since the host may call back.
void ReportPropertiesChanged(AudioObjectID object, const AudioObjectPropertySelector* selectors, UInt32 count);
void ReportPropertyChanged(AudioObjectID object, AudioObjectPropertySelector selector);
// Asks the host, from the global queue, to change the device's rate.
void RequestRateChange(double rate);

}  // namespace vad
