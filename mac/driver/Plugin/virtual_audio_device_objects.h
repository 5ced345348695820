#pragma once
// The property operations of each kind of object, behind the driver's
// property entries, which check the driver reference and the pointers.

#include "mac/driver/Plugin/property_writer.h"
#include "platform/audioserver/plugin_interface.h"

namespace vad {

// Answers of one kind of object. Has: the object has the property. Settable:
// kNoError with the flag, or 'who?'. Size and Get: the size or the value, or
// 'who?'. Set: the change.
struct ObjectProperties {
    bool (*Has)(AudioObjectID object, const AudioObjectPropertyAddress& address);
    OSStatus (*Settable)(AudioObjectID object, const AudioObjectPropertyAddress& address, Boolean& settable);
    OSStatus (*Size)(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                     const void* qualifier, UInt32& size);
    OSStatus (*Get)(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                    const void* qualifier, PropertyWriter& out);
    OSStatus (*Set)(AudioObjectID object, const AudioObjectPropertyAddress& address, UInt32 qualifierSize,
                    const void* qualifier, UInt32 size, const void* data);
};

extern const ObjectProperties kPlugInProperties;
extern const ObjectProperties kBoxProperties;
extern const ObjectProperties kDeviceProperties;
extern const ObjectProperties kStreamProperties;
extern const ObjectProperties kControlProperties;

// The operations of the object, or null for an id that names none.
const ObjectProperties* PropertiesOf(AudioObjectID object);

// The stream format at the rate.
AudioStreamBasicDescription StreamFormat(double rate);

}  // namespace vad
