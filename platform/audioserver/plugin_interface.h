/*
 * Declares the plain C types and the two function tables that connect an audio server host to a
 * driver plug-in. The host calls the driver through AudioServerPlugInDriverInterface, reached
 * through a pointer to a pointer to that table. The host hands the driver its own table through
 * Initialize. The driver uses the host table to report changed properties, keep values in storage
 * and ask for device configuration changes. Properties are queried and changed one
 * AudioObjectPropertyAddress at a time on a numbered object. Audio work is bracketed by StartIO
 * and StopIO, and each cycle's operations by BeginIOOperation, DoIOOperation and EndIOOperation.
 */
#pragma once
// The interface between the audio server host and a driver plug-in: the
// object and property model, the driver's table of entry points and the
// host's table of services. Plain C types, so a plug-in built apart from the
// host meets it at the shared library boundary.

#include <cstdint>

extern "C" {

// The result type of most entries in both tables: every host entry, and all driver entries except
// QueryInterface, AddRef, Release and HasProperty.
typedef int32_t OSStatus;
typedef uint32_t AudioObjectID;
typedef uint32_t AudioClassID;
typedef uint32_t AudioObjectPropertySelector;
typedef uint32_t AudioObjectPropertyScope;
typedef uint32_t AudioObjectPropertyElement;
typedef uint32_t UInt32;
// One byte wide, unlike a C++ bool whose size is up to the compiler, so the Boolean* out
// parameters always write exactly one byte.
typedef uint8_t Boolean;
// HRESULT and ULONG appear only in the COM-style QueryInterface, AddRef and Release entries.
typedef int32_t HRESULT;
typedef uint32_t ULONG;

// A reference-counted value of platform::cf (String, URL, Boolean, Number...),
// passed as a pointer; the receiver of a copy releases it.
typedef const void* CFTypeRef;
// These all alias the same const void*, so the compiler does not tell them apart; the names only
// record which kind of value a parameter expects.
typedef const void* CFStringRef;
typedef const void* CFURLRef;
typedef const void* CFPropertyListRef;
typedef const void* CFAllocatorRef;

// Wrapping the 16 bytes in a struct lets a type identifier be passed by pointer to QueryInterface
// and the factory, and copied as one value.
struct LAudioServerUUID {
    uint8_t bytes[16];
};

// Selector, scope and element together name one property; every property entry takes one by
// pointer, and PropertiesChanged takes an array of count of them.
struct AudioObjectPropertyAddress {
    AudioObjectPropertySelector mSelector;
    AudioObjectPropertyScope mScope;
    AudioObjectPropertyElement mElement;
};

struct AudioValueRange {
    double mMinimum;
    double mMaximum;
};

struct AudioStreamBasicDescription {
    double mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};

// Pairs a single format with the span of sample rates that AudioValueRange gives for it.
struct AudioStreamRangedDescription {
    AudioStreamBasicDescription mFormat;
    AudioValueRange mSampleRateRange;
};

struct AudioChannelDescription {
    UInt32 mChannelLabel;
    UInt32 mChannelFlags;
    float mCoordinates[3];
};

// A layout with its descriptions following the header; stereo carries two.
struct AudioChannelLayoutStereo {
    // The array has a fixed room for two descriptions, and mNumberChannelDescriptions tells how
    // many are in use, so at most 2 fit; the whole struct is 3*4 + 2*(4+4+12) = 52 bytes.
    UInt32 mChannelLayoutTag;
    UInt32 mChannelBitmap;
    UInt32 mNumberChannelDescriptions;
    AudioChannelDescription mChannelDescriptions[2];
};

// Describes one property the driver defines itself: its selector and the type codes of its data
// and of its qualifier.
struct AudioServerPlugInCustomPropertyInfo {
    AudioObjectPropertySelector mSelector;
    UInt32 mPropertyDataType;
    UInt32 mQualifierDataType;
};

// Handed by pointer to BeginIOOperation, DoIOOperation and EndIOOperation, so all three see the
// same cycle counter, frame size and times.
struct AudioServerPlugInIOCycleInfo {
    uint64_t mIOCycleCounter;
    UInt32 mNominalIOBufferFrameSize;
    double mInputTimeSampleTime;
    double mOutputTimeSampleTime;
    uint64_t mCurrentHostTime;
};

// Given by pointer to CreateDevice, AddDeviceClient and RemoveDeviceClient.
struct AudioServerPlugInClientInfo {
    UInt32 mClientID;
    int32_t mProcessID;
    Boolean mIsNativeEndian;
    CFStringRef mBundleID;
};

// The forward typedef lets the host ref name the struct before it is defined; the ref points to a
// const table, so the driver can call the host's entries but not replace them.
typedef struct AudioServerPlugInHostInterface AudioServerPlugInHostInterface;
typedef const AudioServerPlugInHostInterface* AudioServerPlugInHostRef;

struct AudioServerPlugInHostInterface {
    OSStatus (*PropertiesChanged)(AudioServerPlugInHostRef host, AudioObjectID object, UInt32 count,
                                  const AudioObjectPropertyAddress* addresses);
    // data is an out parameter through which the stored value for key comes back.
    OSStatus (*CopyFromStorage)(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef* data);
    OSStatus (*WriteToStorage)(AudioServerPlugInHostRef host, CFStringRef key, CFPropertyListRef data);
    OSStatus (*DeleteFromStorage)(AudioServerPlugInHostRef host, CFStringRef key);
    // Its device, action and info parameters have the same shape as those of the driver's
    // PerformDeviceConfigurationChange and AbortDeviceConfigurationChange.
    OSStatus (*RequestDeviceConfigurationChange)(AudioServerPlugInHostRef host, AudioObjectID device,
                                                 uint64_t action, void* info);
};

typedef struct AudioServerPlugInDriverInterface AudioServerPlugInDriverInterface;
// This is the COM layout: a driver object's first member points at the table, so a call is written
// (*driver)->Entry(driver, ...).
typedef AudioServerPlugInDriverInterface** AudioServerPlugInDriverRef;

struct AudioServerPlugInDriverInterface {
    // The three COM-style entries after _reserved take a plain void* where the others take the
    // typed driver ref.
    void* _reserved;
    HRESULT (*QueryInterface)(void* driver, const LAudioServerUUID* uuid, void** out);
    ULONG (*AddRef)(void* driver);
    ULONG (*Release)(void* driver);
    OSStatus (*Initialize)(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host);
    OSStatus (*CreateDevice)(AudioServerPlugInDriverRef driver, CFTypeRef description,
                             const AudioServerPlugInClientInfo* client, AudioObjectID* device);
    OSStatus (*DestroyDevice)(AudioServerPlugInDriverRef driver, AudioObjectID device);
    OSStatus (*AddDeviceClient)(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                const AudioServerPlugInClientInfo* client);
    OSStatus (*RemoveDeviceClient)(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                   const AudioServerPlugInClientInfo* client);
    OSStatus (*PerformDeviceConfigurationChange)(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                                 uint64_t action, void* info);
    OSStatus (*AbortDeviceConfigurationChange)(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                               uint64_t action, void* info);
    // Returns its answer directly rather than a status, so a failed lookup cannot be told apart
    // from a plain no.
    Boolean (*HasProperty)(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                           const AudioObjectPropertyAddress* address);
    OSStatus (*IsPropertySettable)(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                   const AudioObjectPropertyAddress* address, Boolean* settable);
    // The size query and GetPropertyData take the same address and qualifier. GetPropertyData also
    // takes the caller's buffer capacity as bufferSize and reports a byte count through size.
    OSStatus (*GetPropertyDataSize)(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                    const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                    const void* qualifier, UInt32* size);
    OSStatus (*GetPropertyData)(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                const void* qualifier, UInt32 bufferSize, UInt32* size, void* data);
    OSStatus (*SetPropertyData)(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                const void* qualifier, UInt32 size, const void* data);
    // The I/O entries take client as UInt32, while the property entries take it as int32_t.
    OSStatus (*StartIO)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client);
    OSStatus (*StopIO)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client);
    // Three out parameters: a sample time, the matching host time and a seed.
    OSStatus (*GetZeroTimeStamp)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                 double* sampleTime, uint64_t* hostTime, uint64_t* seed);
    OSStatus (*WillDoIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                  UInt32 operation, Boolean* willDo, Boolean* willDoInPlace);
    OSStatus (*BeginIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                 UInt32 operation, UInt32 frames, const AudioServerPlugInIOCycleInfo* cycle);
    // The only I/O entry that names a stream and carries the audio, in mainBuffer and
    // secondaryBuffer.
    OSStatus (*DoIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID device, AudioObjectID stream,
                              UInt32 client, UInt32 operation, UInt32 frames,
                              const AudioServerPlugInIOCycleInfo* cycle, void* mainBuffer, void* secondaryBuffer);
    OSStatus (*EndIOOperation)(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                               UInt32 operation, UInt32 frames, const AudioServerPlugInIOCycleInfo* cycle);
};

// The factory a plug-in exports: its driver reference for the plug-in type,
// else null.
typedef void* (*LAudioServerPlugInFactory)(CFAllocatorRef allocator, const LAudioServerUUID* type);

}  // extern "C"
