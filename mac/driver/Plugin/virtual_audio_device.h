/*
 * Declares the C entry points the host reaches through the interface table, spread across the
 * driver's source files: lifetime and setup, property access, I/O timing and the rate change.
 * Apart from the factory, every entry checks the driver reference first. Where an entry takes a
 * device, it accepts only the single device id. Property entries route by object id to per-kind
 * tables, while the I/O entries share the clock anchor under the I/O lock.
 */
#pragma once
// The virtual output device's driver: one box and one output-only device,
// "Zephon Virtual Device", with a stereo float stream and four controls. The
// audio server host reaches it through the factory and the interface table;
// the write-mix buffers go to the application (LVADPluginXPCClient).

#include "platform/audioserver/plugin_interface.h"

extern "C" {

// The factory: the driver reference for the plug-in type, else null. Adds no
// reference.
__attribute__((visibility("default"))) void* LVirtualAudioDevice_Create(CFAllocatorRef allocator,
                                                                        const LAudioServerUUID* type);

// Returns the shared reference for the base or driver interface and adds a reference. Other
// interfaces give kNoInterface.
HRESULT LVirtualAudioDevice_QueryInterface(void* driver, const LAudioServerUUID* uuid, void** out);
// Returns the updated count. A foreign driver gets 0, and the count saturates at both ends.
ULONG LVirtualAudioDevice_AddRef(void* driver);
ULONG LVirtualAudioDevice_Release(void* driver);
// Must run before I/O: it records the host, loads the box settings and sets the tick length the
// clock uses.
OSStatus LVirtualAudioDevice_Initialize(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host);
// Returns kUnsupportedOperationError for our driver, since the device list is fixed.
OSStatus LVirtualAudioDevice_CreateDevice(AudioServerPlugInDriverRef driver, CFTypeRef description,
                                          const AudioServerPlugInClientInfo* client, AudioObjectID* device);
OSStatus LVirtualAudioDevice_DestroyDevice(AudioServerPlugInDriverRef driver, AudioObjectID device);
OSStatus LVirtualAudioDevice_AddDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                             const AudioServerPlugInClientInfo* client);
OSStatus LVirtualAudioDevice_RemoveDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                                const AudioServerPlugInClientInfo* client);
// Applies a rate change the host agreed to. action carries the rate as an integer, in the form
// RequestRateChange sends it.
OSStatus LVirtualAudioDevice_PerformDeviceConfigurationChange(AudioServerPlugInDriverRef driver,
                                                              AudioObjectID device, uint64_t action, void* info);
OSStatus LVirtualAudioDevice_AbortDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                                            uint64_t action, void* info);
// Returns false rather than an error for a foreign driver, a null address or an unknown object.
Boolean LVirtualAudioDevice_HasProperty(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                        const AudioObjectPropertyAddress* address);
OSStatus LVirtualAudioDevice_IsPropertySettable(AudioServerPlugInDriverRef driver, AudioObjectID object,
                                                int32_t client, const AudioObjectPropertyAddress* address,
                                                Boolean* settable);
OSStatus LVirtualAudioDevice_GetPropertyDataSize(AudioServerPlugInDriverRef driver, AudioObjectID object,
                                                 int32_t client, const AudioObjectPropertyAddress* address,
                                                 UInt32 qualifierSize, const void* qualifier, UInt32* size);
OSStatus LVirtualAudioDevice_GetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                             const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                             const void* qualifier, UInt32 bufferSize, UInt32* size, void* data);
// Refused with kUnknownPropertyError when the object's table says the property is not settable.
OSStatus LVirtualAudioDevice_SetPropertyData(AudioServerPlugInDriverRef driver, AudioObjectID object, int32_t client,
                                             const AudioObjectPropertyAddress* address, UInt32 qualifierSize,
                                             const void* qualifier, UInt32 size, const void* data);
// Starts are counted. The first StartIO restarts the clock timeline, and each StopIO undoes one
// start.
OSStatus LVirtualAudioDevice_StartIO(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client);
OSStatus LVirtualAudioDevice_StopIO(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client);
// Reports the latest period boundary, one every kZeroTimeStampPeriod frames. The seed is constant
// at 1.
OSStatus LVirtualAudioDevice_GetZeroTimeStamp(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                              double* sampleTime, uint64_t* hostTime, uint64_t* seed);
// Claims write-mix and read-input, both done in place.
OSStatus LVirtualAudioDevice_WillDoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                               UInt32 client, UInt32 operation, Boolean* willDo,
                                               Boolean* willDoInPlace);
OSStatus LVirtualAudioDevice_BeginIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                              UInt32 operation, UInt32 frames,
                                              const AudioServerPlugInIOCycleInfo* cycle);
// Only write-mix on the one stream has an effect: its frames are forwarded to the application.
OSStatus LVirtualAudioDevice_DoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                           AudioObjectID stream, UInt32 client, UInt32 operation, UInt32 frames,
                                           const AudioServerPlugInIOCycleInfo* cycle, void* mainBuffer,
                                           void* secondaryBuffer);
OSStatus LVirtualAudioDevice_EndIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32 client,
                                            UInt32 operation, UInt32 frames,
                                            const AudioServerPlugInIOCycleInfo* cycle);

}  // extern "C"
