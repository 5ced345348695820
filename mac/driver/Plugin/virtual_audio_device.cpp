/*
 * Holds the driver's single process-wide state and the interface table that the audio server host
 * calls through, plus the entries for loading, reference counting, initialization and device
 * clients. The factory hands out the address of a pointer to that table, and each entry first
 * compares the reference it is given with that address. Initialize records the host, copies box
 * settings out of host storage, derives host ticks per frame from the current rate and starts the
 * connection to the application. Helpers read the host pointer under the state lock and call it
 * unlocked, so a host callback that re-enters the driver cannot block on that lock.
 */
#include "mac/driver/Plugin/virtual_audio_device.h"

#include "mac/driver/Plugin/vad_plugin_xpc_client.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/global_queue.h"
#include "platform/audioserver/host_clock.h"
#include "platform/audioserver/plugin_constants.h"
#include "platform/cf/cf_boolean.h"
#include "platform/cf/cf_number.h"

using namespace audioserver;
namespace cf = platform::cf;

namespace vad {
namespace {

// Slots follow the interface struct's order, starting with the reserved null slot. Moving an entry
// would send host calls to the wrong function.
AudioServerPlugInDriverInterface gInterface = {
    nullptr,
    LVirtualAudioDevice_QueryInterface,
    LVirtualAudioDevice_AddRef,
    LVirtualAudioDevice_Release,
    LVirtualAudioDevice_Initialize,
    LVirtualAudioDevice_CreateDevice,
    LVirtualAudioDevice_DestroyDevice,
    LVirtualAudioDevice_AddDeviceClient,
    LVirtualAudioDevice_RemoveDeviceClient,
    LVirtualAudioDevice_PerformDeviceConfigurationChange,
    LVirtualAudioDevice_AbortDeviceConfigurationChange,
    LVirtualAudioDevice_HasProperty,
    LVirtualAudioDevice_IsPropertySettable,
    LVirtualAudioDevice_GetPropertyDataSize,
    LVirtualAudioDevice_GetPropertyData,
    LVirtualAudioDevice_SetPropertyData,
    LVirtualAudioDevice_StartIO,
    LVirtualAudioDevice_StopIO,
    LVirtualAudioDevice_GetZeroTimeStamp,
    LVirtualAudioDevice_WillDoIOOperation,
    LVirtualAudioDevice_BeginIOOperation,
    LVirtualAudioDevice_DoIOOperation,
    LVirtualAudioDevice_EndIOOperation,
};
// The host is given the address of this pointer, not of the table, so it dereferences twice to
// reach the functions. DriverRef hands out that address.
AudioServerPlugInDriverInterface* gInterfacePointer = &gInterface;

}  // namespace

// Constructed on the first call, and C++ makes that first initialization thread-safe, so entries
// may race to it.
DriverState& State() {
    // Never destroyed: the host may call in while the process ends.
    static DriverState* state = new DriverState;
    return *state;
}

// Takes stateLock and then ioLock, the same nesting as StartIO, so the two locks are never taken
// in opposite orders. boxName is left empty rather than given the default name, and host is null,
// so property reports do nothing until Initialize runs again.
void ResetState() {
    DriverState& state = State();
    std::lock_guard<std::mutex> lock(state.stateLock);
    state.referenceCount = 0;
    state.host = nullptr;
    state.boxAcquired = true;
    state.boxName.reset();
    state.sampleRate = kDefaultSampleRate;
    state.ioCount = 0;
    state.volume = 0.0f;
    state.mute = false;
    state.dataSource = 0;
    state.dataDestination = 0;
    state.streamActive = true;
    state.hostTicksPerFrame.store(0.0);
    std::lock_guard<std::mutex> ioLock(state.ioLock);
    state.numberTimeStamps = 0;
    state.anchorHostTime = 0;
}

// Every entry compares its driver argument with this one address; there is a single driver
// instance per process.
AudioServerPlugInDriverRef DriverRef() {
    return &gInterfacePointer;
}

bool IsOurDriver(const void* driver) {
    return driver == DriverRef();
}

bool IsSupportedSampleRate(double rate) {
    // Only the rate that the device lists and the application assumes.
    return rate == kDefaultSampleRate;
}

// Ticks per second is 1e9 scaled by denominator/numerator. With a 1/1 timebase that is 1e9, so at
// 44100 Hz one frame is about 22675.7 ticks. With 125/3 it is 24,000,000 ticks per second, or
// about 544.2 per frame.
double ComputeHostTicksPerFrame(double rate) {
    const HostClockTimebase timebase = GetHostClockTimebase();
    const double ticksPerSecond =
        static_cast<double>(timebase.denominator) / static_cast<double>(timebase.numerator) * 1000000000.0;
    return ticksPerSecond / rate;
}

// Copies the host pointer under the lock and releases the lock before calling out, since
// PropertiesChanged may re-enter the driver and take stateLock.
void ReportPropertiesChanged(AudioObjectID object, const AudioObjectPropertySelector* selectors, UInt32 count) {
    AudioServerPlugInHostRef host;
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        host = State().host;
    }
    // Nothing is sent before Initialize has stored a host, when the host lacks the callback, or
    // for an empty list.
    if (host == nullptr || host->PropertiesChanged == nullptr || count == 0) return;
    AudioObjectPropertyAddress addresses[4];
    // At most four addresses fit the stack array. With six selectors, only the first four are
    // reported and the rest are dropped without notice.
    if (count > 4) count = 4;
    for (UInt32 i = 0; i < count; ++i) addresses[i] = {selectors[i], kScopeGlobal, kElementMain};
    host->PropertiesChanged(host, object, count, addresses);
}

void ReportPropertyChanged(AudioObjectID object, AudioObjectPropertySelector selector) {
    ReportPropertiesChanged(object, &selector, 1);
}

// Runs on the global queue rather than the caller's thread, and the host pointer is read when the
// block runs, not when it is queued. The rate travels as the integer action, so 44100.0 is sent as
// 44100 and PerformDeviceConfigurationChange turns it back into a double; any fraction is lost.
void RequestRateChange(double rate) {
    DispatchGlobal([rate] {
        AudioServerPlugInHostRef host;
        {
            std::lock_guard<std::mutex> lock(State().stateLock);
            host = State().host;
        }
        if (host != nullptr && host->RequestDeviceConfigurationChange != nullptr) {
            host->RequestDeviceConfigurationChange(host, kObjectDevice, static_cast<uint64_t>(rate), nullptr);
        }
    });
}

}  // namespace vad

using namespace vad;

extern "C" {

// Returns the same shared reference for every call with the plug-in type, and null for any other
// type or a null type; the reference count is not touched.
void* LVirtualAudioDevice_Create(CFAllocatorRef, const LAudioServerUUID* type) {
    if (type == nullptr || !SameUUID(*type, kPlugInTypeUUID)) return nullptr;
    return DriverRef();
}

// Checks run in order: wrong driver, then null pointers, then an unknown interface, so a null out
// with a foreign driver reports kBadObjectError. The base and the driver interface both resolve to
// the same reference.
HRESULT LVirtualAudioDevice_QueryInterface(void* driver, const LAudioServerUUID* uuid, void** out) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    if (out == nullptr || uuid == nullptr) return kIllegalOperationError;
    if (!SameUUID(*uuid, kBaseInterfaceUUID) && !SameUUID(*uuid, kDriverInterfaceUUID)) return kNoInterface;
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // The reference handed back through out is counted, so the caller balances it with
        // Release.
        ++State().referenceCount;
    }
    *out = DriverRef();
    return kNoError;
}

ULONG LVirtualAudioDevice_AddRef(void* driver) {
    if (!IsOurDriver(driver)) return 0;
    std::lock_guard<std::mutex> lock(State().stateLock);
    // Saturates at UINT32_MAX instead of wrapping to zero. Release likewise stops at 0, so
    // unbalanced calls cannot underflow the count.
    if (State().referenceCount < UINT32_MAX) ++State().referenceCount;
    return State().referenceCount;
}

ULONG LVirtualAudioDevice_Release(void* driver) {
    if (!IsOurDriver(driver)) return 0;
    std::lock_guard<std::mutex> lock(State().stateLock);
    // The driver lives as long as the process; nothing is freed at 0.
    if (State().referenceCount > 0) --State().referenceCount;
    return State().referenceCount;
}

OSStatus LVirtualAudioDevice_Initialize(AudioServerPlugInDriverRef driver, AudioServerPlugInHostRef host) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // Stored first so that reports and rate requests made from here on reach the host.
        State().host = host;
    }
    // The host's storage is read without the state lock: the host may call back.
    cf::OwnedRef<const cf::Object> acquired;
    cf::OwnedRef<const cf::Object> name;
    // Without a host or its storage callback, both values stay empty: boxAcquired keeps its
    // current value and boxName gets the default below.
    if (host != nullptr && host->CopyFromStorage != nullptr) {
        cf::OwnedRef<const cf::String> key(cf::String::CreateWithCString(kBoxAcquiredKey));
        CFPropertyListRef value = nullptr;
        if (host->CopyFromStorage(host, key.get(), &value) == kNoError)
            acquired.reset(static_cast<const cf::Object*>(value));
        value = nullptr;
        if (host->CopyFromStorage(host, key.get(), &value) == kNoError)
            name.reset(static_cast<const cf::Object*>(value));
    }
    {
        std::lock_guard<std::mutex> lock(State().stateLock);
        // Storage may hold a Boolean or a Number. A number counts as acquired when nonzero, e.g. 0
        // gives false and 1 or 0.5 gives true. Any other type, or a missing value, leaves
        // boxAcquired unchanged.
        if (const cf::Boolean* flag = cf::As<cf::Boolean>(acquired.get())) {
            State().boxAcquired = flag->Value();
        } else if (const cf::Number* number = cf::As<cf::Number>(acquired.get())) {
            double value = 0.0;
            number->GetDouble(value);
            State().boxAcquired = value != 0.0;
        }
        if (const cf::String* text = cf::As<cf::String>(name.get())) {
            State().boxName.reset(cf::Retain(text));
        } else {
            State().boxName.reset(cf::String::CreateWithCString(kDefaultBoxName));
        }
        // Must be set before I/O starts, because GetZeroTimeStamp reads it. While it is 0, every
        // period is 0 ticks long, and each clock call steps the sample time.
        State().hostTicksPerFrame.store(ComputeHostTicksPerFrame(State().sampleRate));
    }
    // Called after the lock is dropped, so the connection work never runs under stateLock.
    LVADPluginXPCClient::GetInstance()->Connect();
    return kNoError;
}

// The device set is fixed: creating or destroying devices is refused for a valid driver.
OSStatus LVirtualAudioDevice_CreateDevice(AudioServerPlugInDriverRef driver, CFTypeRef,
                                          const AudioServerPlugInClientInfo*, AudioObjectID*) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    return kUnsupportedOperationError;
}

OSStatus LVirtualAudioDevice_DestroyDevice(AudioServerPlugInDriverRef driver, AudioObjectID) {
    if (!IsOurDriver(driver)) return kBadObjectError;
    return kUnsupportedOperationError;
}

// Only the one device accepts clients, and nothing is recorded per client.
OSStatus LVirtualAudioDevice_AddDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                             const AudioServerPlugInClientInfo*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    return kNoError;
}

OSStatus LVirtualAudioDevice_RemoveDeviceClient(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                                const AudioServerPlugInClientInfo*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    return kNoError;
}

}  // extern "C"
