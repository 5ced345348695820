// The property entries: checks common to every object, then the object's own
// answers.

#include "mac/driver/Plugin/virtual_audio_device.h"
#include "mac/driver/Plugin/virtual_audio_device_objects.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/plugin_constants.h"

using namespace audioserver;

namespace vad {

// Maps each fixed id to its kind's table. The four controls share one table, so its functions must
// tell them apart by the object id they receive. Unknown ids give null, which the entries turn
// into kBadObjectError, or into false for HasProperty.
const ObjectProperties* PropertiesOf(AudioObjectID object) {
    switch (object) {
    case kObjectPlugIn:
        return &kPlugInProperties;
    case kObjectBox:
        return &kBoxProperties;
    case kObjectDevice:
        return &kDeviceProperties;
    case kObjectStream:
        return &kStreamProperties;
    case kObjectVolume:
    case kObjectMute:
    case kObjectDataSource:
    case kObjectDataDestination:
        return &kControlProperties;
    default:
        return nullptr;
    }
}

// Interleaved packed 32-bit float: 2 channels × 4 bytes give the 8 bytes per frame and per
// one-frame packet. Only the rate varies between calls.
AudioStreamBasicDescription StreamFormat(double rate) {
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = kFormatLinearPCM;
    format.mFormatFlags = kFormatFlagsFloatPacked;
    format.mBytesPerPacket = kBytesPerFrame;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = kBytesPerFrame;
    format.mChannelsPerFrame = kChannels;
    format.mBitsPerChannel = 32;
    return format;
}

}  // namespace vad

using namespace vad;

extern "C" {

// Every entry checks in the same order: driver, pointers, object lookup, then Has. An object's own
// functions therefore only see properties the object claims.
Boolean LVirtualAudioDevice_HasProperty(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t,
                                        const AudioObjectPropertyAddress* address) {
    if (!IsOurDriver(driver) || address == nullptr) return false;
    const ObjectProperties* properties = PropertiesOf(object);
    return properties != nullptr && properties->Has(object, *address);
}

OSStatus LVirtualAudioDevice_IsPropertySettable(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t,
                                                const AudioObjectPropertyAddress* address, Boolean* settable) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    if (address == nullptr || settable == nullptr) return kIllegalOperationError;
    const ObjectProperties* properties = PropertiesOf(object);
    if (properties == nullptr) return kBadObjectError;
    // A property the object lacks gives kUnknownPropertyError here, distinct from the
    // kBadObjectError returned for an unknown object.
    if (!properties->Has(object, *address)) return kUnknownPropertyError;
    return properties->Settable(object, *address, *settable);
}

OSStatus LVirtualAudioDevice_GetPropertyDataSize(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t,
                                                 const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                                 const void* qualifier, UInt32* size) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    if (address == nullptr || size == nullptr) return kIllegalOperationError;
    const ObjectProperties* properties = PropertiesOf(object);
    if (properties == nullptr) return kBadObjectError;
    if (!properties->Has(object, *address)) return kUnknownPropertyError;
    // The qualifier is passed through as given; the object's Size decides how to use it.
    return properties->Size(object, *address, qualifierSize, qualifier, *size);
}

OSStatus LVirtualAudioDevice_GetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t,
                                             const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                             const void* qualifier, UInt32 bufferSize, UInt32* size, void* data) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    if (address == nullptr || size == nullptr || data == nullptr) return kIllegalOperationError;
    const ObjectProperties* properties = PropertiesOf(object);
    if (properties == nullptr) return kBadObjectError;
    if (!properties->Has(object, *address)) return kUnknownPropertyError;
    // The object's Get writes its value through this writer, which holds the caller's buffer, its
    // capacity and the size out-pointer.
    PropertyWriter out(bufferSize, size, data);
    return properties->Get(object, *address, qualifierSize, qualifier, out);
}

OSStatus LVirtualAudioDevice_SetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t,
                                             const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                             const void* qualifier, UInt32 size, const void* data) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    // size is passed on to the object's Set without being checked here.
    if (address == nullptr || data == nullptr) return kIllegalOperationError;
    const ObjectProperties* properties = PropertiesOf(object);
    if (properties == nullptr) return kBadObjectError;
    if (!properties->Has(object, *address)) return kUnknownPropertyError;
    Boolean settable = false;
    // Settable can itself fail, and that status is returned unchanged. A property that exists but
    // is read-only answers kUnknownPropertyError rather than a separate not-writable error.
    const OSStatus status = properties->Settable(object, *address, settable);
    if (status != kNoError) return status;
    if (!settable) return kUnknownPropertyError;
    return properties->Set(object, *address, qualifierSize, qualifier, size, data);
}

}  // extern "C"
