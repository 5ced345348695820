// Properties of the device and of its output stream.

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "mac/driver/Plugin/virtual_audio_device_objects.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/bundle.h"
#include "platform/cf/cf_string.h"
#include "platform/cf/cf_url.h"

using namespace audioserver;
namespace cf = platform::cf;

namespace vad {
namespace {

// True for the input and output scopes, where the default-device, latency, safety-offset and
// stereo properties exist.
bool InputOrOutput(const AudioObjectPropertyAddress& address) {
    return address.mScope == kScopeInput || address.mScope == kScopeOutput;
}

// Copies the rate under stateLock. The lock is released before the caller compares or uses the
// value.
double CurrentRate() {
    std::lock_guard<std::mutex> lock(State().stateLock);
    return State().sampleRate;
}

// The icon inside the bundle that holds this driver's shared library.
const void* CreateIconURL() {
    // dladdr on a function of this library yields the path of the loaded binary, from which its
    // bundle is found.
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&CreateIconURL), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    cf::OwnedRef<const cf::Bundle> bundle(cf::Bundle::CreateForExecutable(info.dli_fname));
    // An icon is offered only when the bundle holding this binary carries this driver's
    // identifier.
    if (!bundle || bundle->Identifier() == nullptr || bundle->Identifier()->UTF8() != kBundleIdentifier)
        return nullptr;
    const std::string path = bundle->ResourcesPath() + "/" + kIconResource;
    struct stat status {};
    // A missing or non-regular file gives no URL, and DeviceGet then returns kUnspecifiedError for
    // the icon.
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    // The URL is passed on to the property writer as a reference.
    return cf::URL::CreateWithFilePath(path, false);
}

// Device.

bool DeviceHas(AudioObjectID, const AudioObjectPropertyAddress& address) {
    // Properties present in every scope return true at once. The default-device, latency,
    // safety-offset and channel properties exist only in the input or output scope. Element names
    // exist only for elements 0 to 2.
    switch (address.mSelector) {
    case kPropBaseClass:
    case kPropClass:
    case kPropOwner:
    case kPropName:
    case kPropManufacturer:
    case kPropDeviceUID:
    case kPropModelUID:
    case kPropTransportType:
    case kPropRelatedDevices:
    case kPropClockDomain:
    case kPropIsAlive:
    case kPropIsRunning:
    case kPropStreams:
    case kPropOwnedObjects:
    case kPropControlList:
    case kPropZeroTimeStampPeriod:
    case kPropNominalSampleRate:
    case kPropAvailableNominalSampleRates:
    case kPropIcon:
    case kPropIsHidden:
        return true;
    case kPropCanBeDefault:
    case kPropCanBeSystemDefault:
    case kPropLatency:
    case kPropSafetyOffset:
    case kPropPreferredChannelsForStereo:
    case kPropPreferredChannelLayout:
        return InputOrOutput(address);
    case kPropElementName:
        return address.mElement <= 2;
    default:
        return false;
    }
}

OSStatus DeviceSettable(AudioObjectID, const AudioObjectPropertyAddress& address, Boolean& settable) {
    settable = address.mSelector == kPropNominalSampleRate;
    return kNoError;
}

// Sizes are chosen by selector. The input scope owns no stream and no objects.
OSStatus DeviceSize(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32& size) {
    switch (address.mSelector) {
    case kPropName:
    case kPropManufacturer:
    case kPropDeviceUID:
    case kPropModelUID:
    case kPropIcon:
    case kPropElementName:
    case kPropNominalSampleRate:
        // Eight bytes: a reference for the names and the icon, a double for the nominal rate.
        size = 8;
        break;
    case kPropStreams:
        // The single stream is output only, so the input scope lists none.
        size = address.mScope == kScopeInput ? 0 : 4;
        break;
    case kPropOwnedObjects:
        size = address.mScope == kScopeInput ? 0 : 16;
        break;
    case kPropAvailableNominalSampleRates:
        // Thirty-two bytes is room for two AudioValueRange entries of two doubles each; DeviceGet
        // writes one.
        size = 32;
        break;
    case kPropPreferredChannelsForStereo:
        // Two UInt32 channel numbers.
        size = 8;
        break;
    case kPropPreferredChannelLayout:
        size = sizeof(AudioChannelLayoutStereo);
        break;
    default:
        size = 4;
        break;
    }
    return kNoError;
}

OSStatus ElementName(UInt32 element, PropertyWriter& out) {
    // Elements 0, 1 and 2 map to master, left and right. Any other element gives unknown, although
    // DeviceHas reports only those three.
    const char* name = element == 0 ? "MasterElementName"
                       : element == 1 ? "LeftElementName"
                       : element == 2 ? "RightElementName"
                                      : "unknown";
    return out.Ref(NewString(name));
}

OSStatus DeviceGet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*,
                   PropertyWriter& out) {
    switch (address.mSelector) {
    case kPropBaseClass:
        return out.U32(kClassObject);
    case kPropClass:
        return out.U32(kClassDevice);
    case kPropOwner:
        return out.U32(kObjectPlugIn);
    case kPropName:
        return out.Ref(NewString(kDeviceName));
    case kPropManufacturer:
        return out.Ref(NewString(kDeviceManufacturer));
    case kPropDeviceUID:
        return out.Ref(NewString(kDeviceUID));
    case kPropModelUID:
        return out.Ref(NewString(kDeviceModelUID));
    case kPropTransportType:
        return out.U32(kTransportTypeVirtual);
    case kPropRelatedDevices:
        // The device lists itself as its only related device.
        return out.Ids({kObjectDevice});
    case kPropClockDomain:
        return out.U32(0);
    case kPropIsAlive:
        return out.U32(1);
    case kPropIsRunning: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // Reported as running while ioCount is above zero.
        return out.U32(State().ioCount > 0 ? 1 : 0);
    }
    case kPropCanBeDefault:
    case kPropCanBeSystemDefault:
        return out.U32(1);
    case kPropLatency:
    case kPropSafetyOffset:
        return out.U32(0);
    case kPropStreams:
        // The input scope has no stream and owns nothing.
        if (address.mScope == kScopeInput) return out.Empty();
        return out.Ids({kObjectStream});
    case kPropOwnedObjects:
        if (address.mScope == kScopeInput) return out.Empty();
        // The output scope owns the stream and the three output-scope controls. Any other scope
        // also lists the play-through data destination.
        if (address.mScope == kScopeOutput)
            return out.Ids({kObjectStream, kObjectVolume, kObjectMute, kObjectDataSource});
        return out.Ids({kObjectStream, kObjectVolume, kObjectMute, kObjectDataSource, kObjectDataDestination});
    case kPropControlList:
        return out.Ids({kObjectVolume, kObjectMute, kObjectDataSource, kObjectDataDestination});
    case kPropZeroTimeStampPeriod:
        return out.U32(kZeroTimeStampPeriod);
    case kPropNominalSampleRate:
        return out.F64(CurrentRate());
    case kPropAvailableNominalSampleRates: {
        // A single range whose minimum and maximum are both the default rate.
        const AudioValueRange range = {kDefaultSampleRate, kDefaultSampleRate};
        return out.List(&range, 1);
    }
    case kPropIcon: {
        // Checked before the URL is created, so nothing is made for a buffer that is too small.
        if (out.BufferSize() < kRefSize) return kBadPropertySizeError;
        const void* url = CreateIconURL();
        // No icon was found in the bundle.
        if (url == nullptr) return kUnspecifiedError;
        return out.Ref(url);
    }
    case kPropIsHidden:
        return out.U32(0);
    case kPropPreferredChannelsForStereo: {
        // Channels 1 and 2 form the stereo pair.
        const UInt32 channels[2] = {1, 2};
        return out.List(channels, 2);
    }
    case kPropPreferredChannelLayout: {
        AudioChannelLayoutStereo layout{};
        // The layout is described channel by channel rather than by a layout tag, with left and
        // right labels.
        layout.mChannelLayoutTag = kChannelLayoutTagUseDescriptions;
        layout.mNumberChannelDescriptions = 2;
        layout.mChannelDescriptions[0].mChannelLabel = kChannelLabelLeft;
        layout.mChannelDescriptions[1].mChannelLabel = kChannelLabelRight;
        return out.Value(layout);
    }
    case kPropElementName:
        return ElementName(address.mElement, out);
    default:
        return kUnknownPropertyError;
    }
}

OSStatus DeviceSet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32 size,
                   const void* data) {
    if (address.mSelector != kPropNominalSampleRate) return kUnknownPropertyError;
    // The rate must arrive as exactly one double.
    if (size != sizeof(double)) return kBadPropertySizeError;
    double rate = 0;
    std::memcpy(&rate, data, sizeof rate);
    // An unsupported rate is refused. A rate equal to the current one changes nothing and reports
    // nothing.
    if (!IsSupportedSampleRate(rate)) return kIllegalOperationError;
    if (rate == CurrentRate()) return kNoError;
    // Only a change is requested here; the property change is reported right after the request.
    RequestRateChange(rate);
    ReportPropertyChanged(kObjectDevice, kPropNominalSampleRate);
    return kNoError;
}

// Stream.

bool StreamHas(AudioObjectID, const AudioObjectPropertyAddress& address) {
    // These are the only stream properties; every other selector is absent.
    switch (address.mSelector) {
    case kPropBaseClass:
    case kPropClass:
    case kPropOwner:
    case kPropName:
    case kPropIsActive:
    case kPropDirection:
    case kPropTerminalType:
    case kPropStartingChannel:
    case kPropLatency:
    case kPropVirtualFormat:
    case kPropPhysicalFormat:
    case kPropAvailableVirtualFormats:
    case kPropAvailablePhysicalFormats:
    case kPropOwnedObjects:
        return true;
    default:
        return false;
    }
}

OSStatus StreamSettable(AudioObjectID, const AudioObjectPropertyAddress& address, Boolean& settable) {
    // Active state and both formats are settable; both formats are handled alike by
    // SetStreamFormat.
    settable = address.mSelector == kPropIsActive || address.mSelector == kPropVirtualFormat ||
               address.mSelector == kPropPhysicalFormat;
    return kNoError;
}

OSStatus StreamSize(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32& size) {
    switch (address.mSelector) {
    case kPropName:
        size = kRefSize;
        break;
    case kPropVirtualFormat:
    case kPropPhysicalFormat:
        size = sizeof(AudioStreamBasicDescription);
        break;
    case kPropAvailableVirtualFormats:
    case kPropAvailablePhysicalFormats:
        // Room for two ranged descriptions; StreamGet writes one.
        size = 2 * sizeof(AudioStreamRangedDescription);
        break;
    case kPropOwnedObjects:
        size = 0;
        break;
    default:
        size = 4;
        break;
    }
    return kNoError;
}

OSStatus StreamGet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*,
                   PropertyWriter& out) {
    switch (address.mSelector) {
    case kPropBaseClass:
        return out.U32(kClassObject);
    case kPropClass:
        return out.U32(kClassStream);
    case kPropOwner:
        return out.U32(kObjectDevice);
    case kPropName:
        return out.Ref(NewString(kStreamName));
    case kPropIsActive: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        return out.U32(State().streamActive ? 1 : 0);
    }
    case kPropDirection:
        // Direction 0 marks an output stream.
        return out.U32(0);
    case kPropTerminalType:
        return out.U32(kTerminalTypeSpeaker);
    case kPropStartingChannel:
        // Channel numbering starts at 1.
        return out.U32(1);
    case kPropLatency:
        return out.U32(0);
    case kPropVirtualFormat:
    case kPropPhysicalFormat:
        // The virtual and physical formats are the same format at the current rate.
        return out.Value(StreamFormat(CurrentRate()));
    case kPropAvailableVirtualFormats:
    case kPropAvailablePhysicalFormats: {
        // Only the default rate is offered, as a range of one value.
        const AudioStreamRangedDescription ranged = {StreamFormat(kDefaultSampleRate),
                                                     {kDefaultSampleRate, kDefaultSampleRate}};
        return out.List(&ranged, 1);
    }
    case kPropOwnedObjects:
        return out.Empty();
    default:
        return kUnknownPropertyError;
    }
}

OSStatus SetStreamFormat(UInt32 size, const void* data) {
    if (size != sizeof(AudioStreamBasicDescription)) return kBadPropertySizeError;
    AudioStreamBasicDescription format{};
    std::memcpy(&format, data, sizeof format);
    // The expected format is built at the caller's own rate, so only the sample rate may differ
    // from StreamFormat; every other field must match exactly.
    const AudioStreamBasicDescription ours = StreamFormat(format.mSampleRate);
    if (format.mFormatID != ours.mFormatID || format.mFormatFlags != ours.mFormatFlags ||
        format.mBytesPerPacket != ours.mBytesPerPacket || format.mFramesPerPacket != ours.mFramesPerPacket ||
        format.mBytesPerFrame != ours.mBytesPerFrame || format.mChannelsPerFrame != ours.mChannelsPerFrame ||
        format.mBitsPerChannel != ours.mBitsPerChannel)
        return kUnsupportedFormatError;
    // The rate is checked after the layout fields, so a wrong layout gives kUnsupportedFormatError
    // even when the rate is also bad.
    if (!IsSupportedSampleRate(format.mSampleRate)) return kIllegalOperationError;
    // The same rate requests nothing. No property change is reported here.
    if (format.mSampleRate != CurrentRate()) RequestRateChange(format.mSampleRate);
    return kNoError;
}

OSStatus StreamSet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32 size,
                   const void* data) {
    switch (address.mSelector) {
    case kPropIsActive: {
        // IsActive is a four-byte flag, and any nonzero value means active.
        if (size != sizeof(UInt32)) return kBadPropertySizeError;
        UInt32 value = 0;
        std::memcpy(&value, data, sizeof value);
        {
            std::lock_guard<std::mutex> lock(State().stateLock);
            // An unchanged state reports no change.
            if (State().streamActive == (value != 0)) return kNoError;
            State().streamActive = value != 0;
        }
        ReportPropertyChanged(kObjectStream, kPropIsActive);
        return kNoError;
    }
    case kPropVirtualFormat:
    case kPropPhysicalFormat:
        return SetStreamFormat(size, data);
    default:
        return kUnknownPropertyError;
    }
}

}  // namespace

// Handler tables for the device and its single stream, in the order has, settable, size, get, set.
const ObjectProperties kDeviceProperties = {DeviceHas, DeviceSettable, DeviceSize, DeviceGet, DeviceSet};
const ObjectProperties kStreamProperties = {StreamHas, StreamSettable, StreamSize, StreamGet, StreamSet};

}  // namespace vad
