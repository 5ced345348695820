// Properties of the plug-in object and of the box.

#include <cstdio>
#include <cstring>

#include "mac/driver/Plugin/virtual_audio_device_objects.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/global_queue.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_string.h"

using namespace audioserver;
namespace cf = platform::cf;

namespace vad {
namespace {

// Answers the audio host's property queries for two objects, the plug-in and its box, and gathers
// each object's handlers into one table. Reads write through a PropertyWriter, which bounds every
// write by the caller's buffer. The box's acquired flag sits in the shared State under stateLock
// and decides whether the device shows up in the plug-in's owned objects and device list and in
// the box's device list. Setting that flag stores it through the host and reports the changes. The
// plug-in also has a custom selector whose string qualifier and data are printed to stderr. Each
// size answer must match what the get writes; owned objects, for example, take 8 bytes (two IDs)
// when acquired and 4 otherwise.
constexpr uint32_t kCustomPropertySelector = FourCC("PCst");
// Each call takes the lock on its own, so a size query and the get after it can see different
// values if SetBoxAcquired runs between them; the writer then cuts the list to whole items that
// fit.
bool BoxAcquired() {
    std::lock_guard<std::mutex> lock(State().stateLock);
    return State().boxAcquired;
}

// A qualifier that holds a string reference equal to the text.
bool QualifierIs(UInt32 qualifierSize, const void* qualifier, const char* text) {
    // The qualifier must be exactly one reference, or the UID is treated as unmatched and the
    // translation yields kUnknownObject.
    if (qualifierSize != kRefSize || qualifier == nullptr) return false;
    const void* value = nullptr;
    // memcpy reads the reference without assuming the qualifier buffer is aligned for a pointer.
    std::memcpy(&value, qualifier, sizeof value);
    const cf::String* string = cf::As<cf::String>(static_cast<const cf::Object*>(value));
    return string != nullptr && string->UTF8() == text;
}

// The reference must point at readable storage for one reference, because it is read unchecked; a
// referenced object that is not a string prints as "(not a string)".
void PrintPropertyList(const char* what, const void* reference) {
    const void* value = nullptr;
    std::memcpy(&value, reference, sizeof value);
    const cf::String* string = cf::As<cf::String>(static_cast<const cf::Object*>(value));
    std::fprintf(stderr, "ZephonVirtualAudioDevice: custom property %s: %s\n", what,
                 string != nullptr ? string->CString() : "(not a string)");
}

// Plug-in.

bool PlugInHas(AudioObjectID, const AudioObjectPropertyAddress& address) {
    switch (address.mSelector) {
    case kPropBaseClass:
    case kPropClass:
    case kPropOwner:
    case kPropManufacturer:
    case kPropOwnedObjects:
    case kPropBoxList:
    case kPropDeviceList:
    case kPropTranslateUIDToBox:
    case kPropTranslateUIDToDevice:
    case kPropResourceBundle:
    case kPropCustomPropertyInfoList:
    case kCustomPropertySelector:
        return true;
    default:
        return false;
    }
}

OSStatus PlugInSettable(AudioObjectID, const AudioObjectPropertyAddress& address, Boolean& settable) {
    // Only the custom selector can be written; every other plug-in property reports false.
    settable = address.mSelector == kCustomPropertySelector;
    return kNoError;
}

OSStatus PlugInSize(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32& size) {
    switch (address.mSelector) {
    case kPropManufacturer:
    case kPropResourceBundle:
    case kCustomPropertySelector:
        size = kRefSize;
        break;
    case kPropOwnedObjects:
        // Two 4-byte AudioObjectIDs (box and device) when acquired, or the box alone, matching
        // what PlugInGet writes.
        size = BoxAcquired() ? 8 : 4;
        break;
    case kPropDeviceList:
        // Zero bytes when not acquired, matching out.Empty() in PlugInGet.
        size = BoxAcquired() ? 4 : 0;
        break;
    case kPropCustomPropertyInfoList:
        size = sizeof(AudioServerPlugInCustomPropertyInfo);
        break;
    default:
        // The class, owner, box list and both UID translations each answer with one 4-byte value.
        size = 4;
        break;
    }
    return kNoError;
}

OSStatus PlugInGet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                   const void* qualifier, PropertyWriter& out) {
    switch (address.mSelector) {
    case kPropBaseClass:
        return out.U32(kClassObject);
    case kPropClass:
        return out.U32(kClassPlugIn);
    case kPropOwner:
        return out.U32(kUnknownObject);
    case kPropManufacturer:
        return out.Ref(NewString(kPlugInManufacturer));
    case kPropOwnedObjects:
        if (BoxAcquired()) return out.Ids({kObjectBox, kObjectDevice});
        return out.Ids({kObjectBox});
    case kPropBoxList:
        return out.Ids({kObjectBox});
    case kPropDeviceList:
        if (BoxAcquired()) return out.Ids({kObjectDevice});
        return out.Empty();
    case kPropTranslateUIDToBox:
        // The box and the device answer to the same UID, kDeviceUID.
        return out.U32(QualifierIs(qualifierSize, qualifier, kDeviceUID) ? kObjectBox : kUnknownObject);
    case kPropTranslateUIDToDevice:
        return out.U32(QualifierIs(qualifierSize, qualifier, kDeviceUID) ? kObjectDevice : kUnknownObject);
    case kPropResourceBundle:
        // An empty string still makes a new reference, which the caller releases.
        return out.Ref(NewString(""));
    case kPropCustomPropertyInfoList: {
        // Fields in order: the selector, its data type (a string) and its qualifier type (a
        // property list).
        const AudioServerPlugInCustomPropertyInfo info = {kCustomPropertySelector, kPropertyTypeCFString,
                                                          kPropertyTypeCFPropertyList};
        return out.List(&info, 1);
    }
    case kCustomPropertySelector:
        // Checked here because PrintPropertyList reads through the qualifier unchecked.
        if (qualifierSize != kRefSize || qualifier == nullptr) return kBadPropertySizeError;
        PrintPropertyList("qualifier", qualifier);
        // The same fixed string comes back whatever the qualifier holds.
        return out.Ref(NewString(kCustomPropertyValue));
    default:
        return kUnknownPropertyError;
    }
}

OSStatus PlugInSet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                   const void* qualifier, UInt32 size, const void* data) {
    if (address.mSelector != kCustomPropertySelector) return kUnknownPropertyError;
    // Both qualifier and data must be exactly one reference each; nothing is stored, only printed.
    if (qualifierSize != kRefSize || qualifier == nullptr || size != kRefSize) return kBadPropertySizeError;
    PrintPropertyList("qualifier", qualifier);
    PrintPropertyList("data", data);
    return kNoError;
}

// Box.

bool BoxHas(AudioObjectID, const AudioObjectPropertyAddress& address) {
    switch (address.mSelector) {
    case kPropBaseClass:
    case kPropClass:
    case kPropOwner:
    case kPropName:
    case kPropManufacturer:
    case kPropModelName:
    case kPropSerialNumber:
    case kPropFirmwareVersion:
    case kPropBoxUID:
    case kPropTransportType:
    case kPropHasAudio:
    case kPropHasMIDI:
    case kPropHasVideo:
    case kPropIsProtected:
    case kPropAcquired:
    case kPropAcquisitionFailed:
    case kPropIdentify:
    case kPropBoxDeviceList:
    case kPropOwnedObjects:
        return true;
    default:
        return false;
    }
}

// Only the name, the acquired flag and identify can be written.
OSStatus BoxSettable(AudioObjectID, const AudioObjectPropertyAddress& address, Boolean& settable) {
    settable = address.mSelector == kPropName || address.mSelector == kPropAcquired ||
               address.mSelector == kPropIdentify;
    return kNoError;
}

OSStatus BoxSize(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32& size) {
    switch (address.mSelector) {
    case kPropName:
    case kPropManufacturer:
    case kPropModelName:
    case kPropSerialNumber:
    case kPropFirmwareVersion:
    case kPropBoxUID:
        size = kRefSize;
        break;
    case kPropBoxDeviceList:
        size = BoxAcquired() ? 4 : 0;
        break;
    case kPropOwnedObjects:
        // The box owns no objects even when acquired; the device appears only in its device list
        // and among the plug-in's owned objects.
        size = 0;
        break;
    default:
        size = 4;
        break;
    }
    return kNoError;
}

OSStatus BoxGet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, PropertyWriter& out) {
    switch (address.mSelector) {
    case kPropBaseClass:
        return out.U32(kClassObject);
    case kPropClass:
        return out.U32(kClassBox);
    case kPropOwner:
        return out.U32(kObjectPlugIn);
    case kPropName: {
        // Checked first so a short buffer returns before the lock is taken and before any retain.
        if (out.BufferSize() < kRefSize) return kBadPropertySizeError;
        std::lock_guard<std::mutex> lock(State().stateLock);
        // Retained under the lock so the name cannot be replaced and released between reading it
        // and retaining it; the caller gets its own reference.
        return out.Ref(cf::Retain(State().boxName.get()));
    }
    case kPropManufacturer:
        return out.Ref(NewString(kBoxManufacturer));
    case kPropModelName:
        return out.Ref(NewString(kBoxModel));
    case kPropSerialNumber:
        return out.Ref(NewString(kBoxSerialNumber));
    case kPropFirmwareVersion:
        return out.Ref(NewString(kBoxFirmwareVersion));
    case kPropBoxUID:
        return out.Ref(NewString(kDeviceUID));
    case kPropTransportType:
        return out.U32(kTransportTypeVirtual);
    case kPropHasAudio:
        return out.U32(1);
    case kPropHasMIDI:
    case kPropHasVideo:
    case kPropIsProtected:
    case kPropAcquisitionFailed:
    case kPropIdentify:
        // Identify always reads as 0, even after it has been set.
        return out.U32(0);
    case kPropAcquired:
        return out.U32(BoxAcquired() ? 1 : 0);
    case kPropBoxDeviceList:
        if (BoxAcquired()) return out.Ids({kObjectDevice});
        return out.Empty();
    case kPropOwnedObjects:
        return out.Empty();
    default:
        return kUnknownPropertyError;
    }
}

OSStatus SetBoxName(UInt32 size, const void* data) {
    if (size != kRefSize) return kBadPropertySizeError;
    const void* value = nullptr;
    std::memcpy(&value, data, sizeof value);
    const cf::String* name = cf::As<cf::String>(static_cast<const cf::Object*>(value));
    // A reference that is not a string is refused without touching the stored name.
    if (name == nullptr) return kIllegalOperationError;
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // The state keeps its own retained reference; the notification below is sent only after
        // the lock is released.
        State().boxName.reset(cf::Retain(name));
    }
    ReportPropertyChanged(kObjectBox, kPropName);
    return kNoError;
}

OSStatus SetBoxAcquired(UInt32 size, const void* data) {
    if (size != sizeof(UInt32)) return kBadPropertySizeError;
    UInt32 value = 0;
    std::memcpy(&value, data, sizeof value);
    // Any nonzero value counts as acquired, so writing 5 acts the same as writing 1.
    const bool acquired = value != 0;
    AudioServerPlugInHostRef host;
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // Writing the current value returns at once, with no storage write and no notifications.
        if (State().boxAcquired == acquired) return kNoError;
        State().boxAcquired = acquired;
        // The host is copied under the lock so that WriteToStorage runs without holding it.
        host = State().host;
    }
    if (host != nullptr && host->WriteToStorage != nullptr) {
        cf::OwnedRef<const cf::String> key(cf::String::CreateWithCString(kBoxAcquiredKey));
        cf::OwnedRef<const cf::Boolean> flag(cf::Boolean::Create(acquired));
        // Stores the new flag as a CF boolean under kBoxAcquiredKey; the owned key and flag are
        // released when they leave scope.
        host->WriteToStorage(host, key.get(), flag.get());
    }
    const AudioObjectPropertySelector changed[] = {kPropAcquired, kPropBoxDeviceList};
    // The acquired flag and the box's device list change together, so both are reported in one
    // call.
    ReportPropertiesChanged(kObjectBox, changed, 2);
    // The plug-in's device list change is reported from the global queue, not on this call's
    // thread.
    DispatchGlobal([] { ReportPropertyChanged(kObjectPlugIn, kPropDeviceList); });
    return kNoError;
}

OSStatus BoxSet(AudioObjectID, const AudioObjectPropertyAddress& address, UInt32, const void*, UInt32 size,
                const void* data) {
    switch (address.mSelector) {
    case kPropName:
        return SetBoxName(size, data);
    case kPropAcquired:
        return SetBoxAcquired(size, data);
    case kPropIdentify:
        if (size != sizeof(UInt32)) return kBadPropertySizeError;
        // The size must be a UInt32, but its value is ignored; a change of identify is scheduled
        // on the global queue with 2000 passed to DispatchGlobal, and reads of it stay 0.
        DispatchGlobal([] { ReportPropertyChanged(kObjectBox, kPropIdentify); }, 2000);
        return kNoError;
    default:
        return kUnknownPropertyError;
    }
}

}  // namespace

// Each table lists has, settable, size, get and set in that order, for the plug-in and for the
// box.
const ObjectProperties kPlugInProperties = {PlugInHas, PlugInSettable, PlugInSize, PlugInGet, PlugInSet};
const ObjectProperties kBoxProperties = {BoxHas, BoxSettable, BoxSize, BoxGet, BoxSet};

}  // namespace vad
