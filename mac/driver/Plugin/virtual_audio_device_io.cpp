// Starting and stopping I/O, the clock, the I/O operations and the
// configuration change of the nominal rate.

#include "mac/driver/Plugin/vad_plugin_xpc_client.h"
#include "mac/driver/Plugin/virtual_audio_device.h"
#include "mac/driver/Plugin/virtual_audio_device_state.h"
#include "platform/audioserver/host_clock.h"
#include "platform/audioserver/plugin_constants.h"

using namespace audioserver;
using namespace vad;

extern "C" {

// Connects to the application on every start that finds it disconnected, before taking any lock.
// Only the 0-to-1 transition re-anchors the clock at the current host time with zero periods,
// taking ioLock inside stateLock; later starts only add to the count.
OSStatus LVirtualAudioDevice_StartIO(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    LVADPluginXPCClient* client = LVADPluginXPCClient::GetInstance();
    if (!client->IsAppConnected()) client->ConnectToApp();
    DriverState& state = State();
    std::lock_guard<std::mutex> lock(state.stateLock);
    // Refuses a start that would wrap the count.
    if (state.ioCount == UINT64_MAX) return kIllegalOperationError;
    if (state.ioCount == 0) {
        state.ioCount = 1;
        std::lock_guard<std::mutex> ioLock(state.ioLock);
        state.numberTimeStamps = 0;
        state.anchorHostTime = HostClockNow();
    } else {
        ++state.ioCount;
    }
    return kNoError;
}

OSStatus LVirtualAudioDevice_StopIO(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    std::lock_guard<std::mutex> lock(State().stateLock);
    // A stop with no matching start is an error, which keeps ioCount from wrapping. Reaching 0
    // leaves the anchor as it was; the next first start replaces it.
    if (State().ioCount == 0) return kIllegalOperationError;
    --State().ioCount;
    return kNoError;
}

OSStatus LVirtualAudioDevice_GetZeroTimeStamp(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32,
                                              double* sampleTime, uint64_t* hostTime, uint64_t* seed) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    if (sampleTime == nullptr || hostTime == nullptr || seed == nullptr) return kIllegalOperationError;
    DriverState& state = State();
    // Takes only ioLock, so the I/O thread never waits on stateLock. hostTicksPerFrame is atomic
    // so it can be read here without that lock.
    std::lock_guard<std::mutex> lock(state.ioLock);
    const uint64_t now = HostClockNow();
    // At 44100 Hz on a clock with 1e9 ticks per second, a period is 16384 × 22675.7 ≈ 371,519,274
    // ticks, about 0.37 s.
    const double ticksPerPeriod = state.hostTicksPerFrame.load() * kZeroTimeStampPeriod;
    const double next = static_cast<double>(state.anchorHostTime) +
                        static_cast<double>(state.numberTimeStamps + 1) * ticksPerPeriod;
    // Advances at most one period per call: if now has passed the next boundary, the count steps
    // once. Example: anchor 1000, period 500, now 1600 gives next 1500, so the count becomes 1,
    // the sample time 16384 and the host time 1500.
    if (static_cast<double>(now) >= next) ++state.numberTimeStamps;
    *sampleTime = static_cast<double>(state.numberTimeStamps * kZeroTimeStampPeriod);
    *hostTime = state.anchorHostTime +
                static_cast<uint64_t>(static_cast<double>(state.numberTimeStamps) * ticksPerPeriod);
    *seed = 1;
    return kNoError;
}

OSStatus LVirtualAudioDevice_WillDoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32,
                                               UInt32 operation, Boolean* willDo, Boolean* willDoInPlace) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    // Read-input is claimed, but DoIOOperation leaves its buffer untouched.
    if (willDo != nullptr) *willDo = operation == kIOOperationWriteMix || operation == kIOOperationReadInput;
    if (willDoInPlace != nullptr) *willDoInPlace = true;
    return kNoError;
}

OSStatus LVirtualAudioDevice_BeginIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32,
                                              UInt32, UInt32, const AudioServerPlugInIOCycleInfo*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    return kNoError;
}

OSStatus LVirtualAudioDevice_DoIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                           AudioObjectID stream, UInt32, UInt32 operation, UInt32 frames,
                                           const AudioServerPlugInIOCycleInfo*, void* mainBuffer, void*) {
    // The stream id is checked too, because I/O operations arrive per stream.
    if (!IsOurDriver(driver) || device != kObjectDevice || stream != kObjectStream) return kBadObjectError;
    // The byte count is frames × 8 (two 32-bit float channels); for example, 512 frames give 4096
    // bytes.
    if (operation == kIOOperationWriteMix) {
        // Queues a copy for the sending thread; a buffer that does not fit is lost.
        LVADPluginXPCClient::GetInstance()->SendAudioData(mainBuffer, static_cast<int>(frames * kBytesPerFrame));
    }
    return kNoError;
}

OSStatus LVirtualAudioDevice_EndIOOperation(AudioServerPlugInDriverRef driver, AudioObjectID device, UInt32,
                                            UInt32, UInt32, const AudioServerPlugInIOCycleInfo*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    return kNoError;
}

OSStatus LVirtualAudioDevice_PerformDeviceConfigurationChange(AudioServerPlugInDriverRef driver,
                                                              AudioObjectID device, uint64_t action, void*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    // The action is the rate as an integer, as RequestRateChange queues it. 44100 becomes 44100.0
    // and passes; any other rate is refused without changing state.
    const double rate = static_cast<double>(action);
    if (!IsSupportedSampleRate(rate)) return kBadObjectError;
    std::lock_guard<std::mutex> lock(State().stateLock);
    State().sampleRate = rate;
    // Stored together with the rate, so the clock's next read uses the new rate's period length.
    State().hostTicksPerFrame.store(ComputeHostTicksPerFrame(rate));
    return kNoError;
}

OSStatus LVirtualAudioDevice_AbortDeviceConfigurationChange(AudioServerPlugInDriverRef driver, AudioObjectID device,
                                                            uint64_t, void*) {
    if (!IsOurDriver(driver) || device != kObjectDevice) return kBadObjectError;
    // Perform prepares nothing in advance, so an abort has nothing to undo.
    return kNoError;
}

}  // extern "C"
