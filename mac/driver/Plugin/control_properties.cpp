// Properties of the four controls: master volume, master mute, data source
// and play-through data destination.

#include <cmath>
#include <cstdio>
#include <cstring>

#include "mac/driver/Plugin/vad_plugin_xpc_client.h"
#include "mac/driver/Plugin/virtual_audio_device_objects.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "mac/driver/Plugin/volume_conversion.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/cf_string.h"

using namespace audioserver;
namespace cf = platform::cf;

namespace vad {
namespace {

// Both selector controls offer items 0 to 3. AvailableItems lists them, and ItemName and
// CurrentItem refuse any index at or above this count.
constexpr UInt32 kSelectorItems = 4;

// The common object properties hold for all four controls. Beyond them, volume has the level and
// conversion properties, mute has the boolean value, and any other object has the selector
// properties.
bool ControlHas(AudioObjectID object, const AudioObjectPropertyAddress& address) {
    switch (address.mSelector) {
    case kPropBaseClass:
    case kPropClass:
    case kPropOwner:
    case kPropOwnedObjects:
    case kPropControlScope:
    case kPropControlElement:
        return true;
    default:
        break;
    }
    switch (object) {
    case kObjectVolume:
        return address.mSelector == kPropScalarValue || address.mSelector == kPropDecibelValue ||
               address.mSelector == kPropDecibelRange || address.mSelector == kPropConvertScalarToDecibels ||
               address.mSelector == kPropConvertDecibelsToScalar;
    case kObjectMute:
        return address.mSelector == kPropBooleanValue;
    default:
        return address.mSelector == kPropCurrentItem || address.mSelector == kPropAvailableItems ||
               address.mSelector == kPropItemName;
    }
}

// Answered by selector alone, whatever the control object; only the four value selectors are
// settable.
OSStatus ControlSettable(AudioObjectID, const AudioObjectPropertyAddress& address, Boolean& settable) {
    settable = address.mSelector == kPropScalarValue || address.mSelector == kPropDecibelValue ||
               address.mSelector == kPropBooleanValue || address.mSelector == kPropCurrentItem;
    return kNoError;
}

// Sizes are chosen by selector alone. Owned objects are empty, and the item list holds four UInt32
// values.
OSStatus ControlSize(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32& size) {
    switch (address.mSelector) {
    case kPropOwnedObjects:
        size = 0;
        break;
    case kPropDecibelRange:
        size = sizeof(AudioValueRange);
        break;
    case kPropAvailableItems:
        size = kSelectorItems * sizeof(UInt32);
        break;
    case kPropItemName:
        size = kRefSize;
        break;
    default:
        // Four bytes covers every remaining UInt32 or float property.
        size = 4;
        break;
    }
    return kNoError;
}

UInt32 BaseClassOf(AudioObjectID object) {
    if (object == kObjectVolume) return kClassLevelControl;
    if (object == kObjectMute) return kClassBooleanControl;
    return kClassSelectorControl;
}

UInt32 ClassOf(AudioObjectID object) {
    if (object == kObjectVolume) return kClassVolumeControl;
    if (object == kObjectMute) return kClassMuteControl;
    if (object == kObjectDataSource) return kClassDataSourceControl;
    return kClassDataDestinationControl;
}

// Returns a reference into the shared state so ControlSet can assign through it; callers hold
// stateLock. Any object other than the data source maps to the destination selection.
uint32_t& SelectionOf(AudioObjectID object) {
    return object == kObjectDataSource ? State().dataSource : State().dataDestination;
}

// Converts the float the caller passed in the buffer, in place.
OSStatus ConvertInPlace(PropertyWriter& out, float (*convert)(float)) {
    // The value to convert is read from the caller's buffer, so the buffer must hold at least one
    // float.
    if (out.BufferSize() < sizeof(float)) return kBadPropertySizeError;
    float value = 0;
    std::memcpy(&value, out.Data(), sizeof value);
    return out.F32(convert(value));
}

OSStatus ItemName(UInt32 qualifierSize, const void* qualifier, PropertyWriter& out) {
    // The qualifier must be exactly one UInt32 item index, and the buffer must have room for a
    // reference.
    if (qualifierSize != sizeof(UInt32) || qualifier == nullptr || out.BufferSize() < kRefSize)
        return kBadPropertySizeError;
    UInt32 item = 0;
    std::memcpy(&item, qualifier, sizeof item);
    if (item >= kSelectorItems) return kIllegalOperationError;
    char name[32];
    // Item 2 gives Data Source Item 2. Thirty-two bytes hold the longest possible UInt32 value
    // with room to spare.
    std::snprintf(name, sizeof name, "Data Source Item %u", item);
    return out.Ref(cf::String::CreateWithCString(name));
}

OSStatus ControlGet(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                    const void* qualifier, PropertyWriter& out) {
    switch (address.mSelector) {
    case kPropBaseClass:
        return out.U32(BaseClassOf(object));
    case kPropClass:
        return out.U32(ClassOf(object));
    case kPropOwner:
        return out.U32(kObjectDevice);
    case kPropOwnedObjects:
        return out.Empty();
    case kPropControlScope:
        // The data destination is the only control on the play-through scope; the others report
        // output.
        return out.U32(object == kObjectDataDestination ? kScopePlayThrough : kScopeOutput);
    case kPropControlElement:
        return out.U32(kElementMain);
    case kPropScalarValue: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        return out.F32(State().volume);
    }
    case kPropDecibelValue: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        return out.F32(VolumeScalarToDecibels(State().volume));
    }
    case kPropDecibelRange:
        // A fixed range from constants, so no lock is taken.
        return out.Value(AudioValueRange{kVolumeMinimumDecibels, kVolumeMaximumDecibels});
    case kPropConvertScalarToDecibels:
        return ConvertInPlace(out, VolumeScalarToDecibels);
    case kPropConvertDecibelsToScalar:
        return ConvertInPlace(out, VolumeDecibelsToScalar);
    case kPropBooleanValue: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        return out.U32(State().mute ? 1 : 0);
    }
    case kPropCurrentItem: {
        std::lock_guard<std::mutex> lock(State().stateLock);
        return out.U32(SelectionOf(object));
    }
    case kPropAvailableItems: {
        const UInt32 items[kSelectorItems] = {0, 1, 2, 3};
        return out.List(items, kSelectorItems);
    }
    case kPropItemName:
        return ItemName(qualifierSize, qualifier, out);
    default:
        return kUnknownPropertyError;
    }
}

OSStatus SetVolume(float scalar) {
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // An unchanged value sends no message and reports no change.
        if (State().volume == scalar) return kNoError;
        State().volume = scalar;
        // Only queues a message.
        LVADPluginXPCClient::GetInstance()->SendVolumeChanged(scalar);
    }
    // A single stored scalar backs both properties, so both are reported. The report goes out
    // after the lock is released.
    const AudioObjectPropertySelector changed[] = {kPropScalarValue, kPropDecibelValue};
    ReportPropertiesChanged(kObjectVolume, changed, 2);
    return kNoError;
}

OSStatus ControlSet(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32, const void*,
                    UInt32 size, const void* data) {
    // Each settable control value is four bytes: a float for volume, a UInt32 for mute and for
    // items.
    if (size != sizeof(UInt32)) return kBadPropertySizeError;
    switch (address.mSelector) {
    case kPropScalarValue:
    case kPropDecibelValue: {
        float value = 0;
        std::memcpy(&value, data, sizeof value);
        // NaN is refused before any clamping or conversion.
        if (std::isnan(value)) return kIllegalOperationError;
        // A scalar is clamped, and decibels are converted to a scalar, so SetVolume always stores
        // a scalar.
        return SetVolume(address.mSelector == kPropScalarValue ? ClampVolumeScalar(value)
                                                               : VolumeDecibelsToScalar(value));
    }
    case kPropBooleanValue: {
        UInt32 value = 0;
        std::memcpy(&value, data, sizeof value);
        {
            std::lock_guard<std::mutex> lock(State().stateLock);
            // Any nonzero value means muted; an unchanged state reports nothing.
            if (State().mute == (value != 0)) return kNoError;
            State().mute = value != 0;
        }
        ReportPropertyChanged(object, kPropBooleanValue);
        return kNoError;
    }
    case kPropCurrentItem: {
        UInt32 item = 0;
        std::memcpy(&item, data, sizeof item);
        // An out-of-range item is refused before the lock is taken.
        if (item >= kSelectorItems) return kIllegalOperationError;
        {
            std::lock_guard<std::mutex> lock(State().stateLock);
            if (SelectionOf(object) == item) return kNoError;
            SelectionOf(object) = item;
        }
        ReportPropertyChanged(object, kPropCurrentItem);
        return kNoError;
    }
    default:
        return kUnknownPropertyError;
    }
}

}  // namespace

// Handler table for all four control objects, in the order has, settable, size, get, set.
const ObjectProperties kControlProperties = {ControlHas, ControlSettable, ControlSize, ControlGet, ControlSet};

}  // namespace vad
