/*
 * Connects to a helper over XPC, registers an endpoint with it, asks it to load a driver bundle,
 * then makes a virtual output device the default; audio then arrives as helper messages and waits
 * in a ring until GetNextAudioPacket reads it. Connect reuses a live client or rebuilds one
 * through ConnectToHelperAndLoadDriver, then polls BringUpDevice until the device is default or
 * time runs out. SendAndWait blocks on m_replyEvent, which EvReplyReceived signals;
 * EvConnectionError wakes a thread that resends the endpoint until a reply sets m_registered. The
 * client id and m_registered are atomics, m_endpoint is guarded by m_endpointLock and the ring by
 * m_lock.
 */
#include "mac/audio/device/filter_driver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "library/system/threads/thread.h"
#include "mac/audio/output/sound_play_device.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "platform/cf/bundle.h"

namespace {

constexpr const char kAudioSection[] = "Audio";
constexpr const char kOutputDefaultName[] = "OutputDefault";
constexpr const char kPlayerSection[] = "Player";
constexpr const char kPlayerDeviceName[] = "Device";
constexpr const char kPlayerVolumeName[] = "Volume";
// Volume is stored on a 0 to 10 scale.
constexpr int kDefaultPlayerVolume = 7;

void WriteWarningToStandardError(const char* text, const char* title) {
    std::fprintf(stderr, "%s: %s\n", title, text);
}

}  // namespace

// The default warning sink prints "title: text" to standard error.
LFilterDriver::LFilterDriver() : m_warning(WriteWarningToStandardError) {}

LFilterDriver::~LFilterDriver() {
    // Disconnect joins the re-registration thread, which uses this object, before the members are
    // destroyed.
    Disconnect();
}

bool LFilterDriver::Connect(const char* name) {
    LProcessInterfaceVoid progress;
    return Connect(progress, name);
}

bool LFilterDriver::IsConnectedToHelper() const {
    const int32_t id = m_nClientID.load();
    // Id 0 means no client exists.
    return id != 0 && LXPCClientManager::IsConnectionValid(id, kVADHelperServiceName, kVADHelperServiceIndex);
}

void LFilterDriver::ConnectToHelperAndLoadDriver(const char* name) {
    // The thread reads m_endpoint and the client id, both replaced below, so it is stopped first.
    StopReRegistration();
    // A client of ours whose helper connection went away goes first.
    if (const int32_t old = m_nClientID.exchange(0)) LXPCClientManager::Destroy(old);
    // A client destroyed before disables its event interface; this one is
    // the interface again.
    Enable(true);
    const int32_t id = LXPCClientManager::Create(this);
    m_nClientID.store(id);
    // On a failed connect the new id stays stored but nothing is sent; the next Connect sees no
    // valid connection and starts over.
    if (!LXPCClientManager::Connect(id, kVADHelperServiceName, kVADHelperServiceIndex, true)) return;
    LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);

    xpc::Endpoint* endpoint =
        LXPCClientManager::CreateEndPoint(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex);
    {
        LLockScope scope(m_endpointLock);
        // The ref takes ownership of the new endpoint, and assignment happens under the lock the
        // thread reads it under.
        m_endpoint = xpc::Ref<xpc::Endpoint>::Adopt(endpoint);
    }
    if (endpoint != nullptr) {
        // Cleared before the send so that only the reply to this registration marks it registered
        // again.
        m_registered.store(false);
        SendAndWait(kVADHelperNewEndpoint, LXPCDataPointerValue(endpoint), 8);
    }

    // A missing or unnamed bundle skips the load request; the device poll in Connect still runs.
    const std::string path = DriverBundlePath(name);
    struct stat info;
    if (!path.empty() && stat(path.c_str(), &info) == 0) {
        SendAndWait(kVADHelperLoadDriver, LXPCDataPointerValue(path.c_str()), 0);
    }
    // Re-registration needs an endpoint to resend.
    if (endpoint != nullptr) StartReRegistration();
}

void LFilterDriver::SendAndWait(const char* key, int64_t value, uint64_t length) {
    // Reset before sending: a reset after the send could erase a fast reply and make the wait run
    // to its full timeout.
    m_replyEvent.Reset();
    LList<LXPCDataListable> values;
    LXPCDataListable::CreateAndAddToList(key, value, length, values);
    LXPCClientManager::SendMessage(m_nClientID.load(), kVADHelperServiceName, kVADHelperServiceIndex, values, true);
    // A helper that does not answer in time costs only the wait.
    m_replyEvent.WaitSignal(m_timeOuts.replyMs);
}

std::string LFilterDriver::DriverBundlePath(const char* name) const {
    // An empty path tells the caller there is nothing to load.
    if (name == nullptr || name[0] == 0) return {};
    std::string folder = m_plugInsFolder;
    if (folder.empty()) {
        const platform::cf::Bundle* bundle = platform::cf::Bundle::Main();
        if (bundle == nullptr) return {};
        folder = bundle->BuiltInPlugInsPath();
    }
    if (folder.empty()) return {};
    std::string path = folder + "/" + name;
    // The message carries at most 259 characters.
    if (path.size() > 259) return {};
    return path;
}

void LFilterDriver::Disconnect() {
    StopReRegistration();
    // DestroyAll, then id 0, so IsConnectedToHelper reports false afterwards.
    LXPCClientManager::DestroyAll();
    m_nClientID.store(0);
    LLockScope scope(m_endpointLock);
    m_endpoint = xpc::Ref<xpc::Endpoint>();
}

bool LFilterDriver::Connect(LProcessInterface& progress, const char* name) {
    // A live client is reused; only a missing or broken connection rebuilds it.
    if (m_nClientID.load() == 0 || !IsConnectedToHelper()) ConnectToHelperAndLoadDriver(name);
    unsigned int elapsed = 0;
    // With pollMs 100 and deviceMs 5000 this polls up to 50 times and reports elapsed/deviceMs as
    // progress; a stop request ends it with false.
    for (;;) {
        if (progress.IsToStop()) return false;
        if (BringUpDevice()) return true;
        progress.ProcessWait(m_timeOuts.pollMs);
        elapsed += m_timeOuts.pollMs;
        progress.SetProgress(double(elapsed) / double(m_timeOuts.deviceMs));
        if (elapsed >= m_timeOuts.deviceMs) {
            // The warning appears only on the main thread and only when a sink is set.
            if (LIsMainThread() && m_warning) m_warning(kTimeOutText, kTimeOutTitle);
            return false;
        }
    }
}

bool LFilterDriver::BringUpDevice() {
    const int virtualNumber = LSoundPlayDevice::GetListDeviceIndex(kVirtualDeviceName);
    // Not listed yet means the driver is still loading, so the poll goes on.
    if (virtualNumber <= 0) return false;
    const LSoundPlayDevice virtualDevice(virtualNumber);

    // The real device to come back to, never the virtual device itself.
    LSoundPlayDevice real = LSoundPlayDevice::GetDefault().GetRealDevice();
    // When the virtual device is already the default, the saved real device is used, then the
    // built-in one, then device -1.
    if (real.GetListNumber() == virtualNumber) {
        real = LSettingGetSoundPlayDevice(kAudioSection, kOutputDefaultName);
        if (real.IsDefault()) {
            char uid[260];
            real = LSoundPlayDevice::GetBuiltInSoundPlayDevice(uid)
                       ? LSoundPlayDevice(LSoundPlayDevice::GetListDeviceIndex(uid))
                       : LSoundPlayDevice(-1);
        }
    }
    // Saved before the virtual device becomes the default.
    LSettingSetSoundPlayDevice(kAudioSection, kOutputDefaultName, real);
    virtualDevice.SetAsDefaultOutputDevice();

    LSoundPlayDevice player = LSettingGetSoundPlayDevice(kPlayerSection, kPlayerDeviceName);
    // A default or invalid player device is replaced with the real device and read back through
    // the setting.
    if (player.IsDefault() || !player.IsValid()) {
        LSettingSetSoundPlayDevice(kPlayerSection, kPlayerDeviceName, real);
        player = LSettingGetSoundPlayDevice(kPlayerSection, kPlayerDeviceName);
    }

    // The stored level is clamped to 0 to 10 and scaled: 7 gives 0.7 for both devices.
    const float volume = float(LSettingGetInt(kPlayerSection, kPlayerVolumeName, kDefaultPlayerVolume, 0, 10)) / 10.0f;
    virtualDevice.SetMasterVolume(volume);
    if (player.IsValid()) {
        player.SetMuted(false);
        player.SetMasterVolume(volume);
    }
    // Success only when the system default is now the virtual device.
    return LSoundPlayDevice::GetDefaultOutputDeviceID() == virtualDevice.GetAudioDeviceID();
}

int64_t LFilterDriver::GetNextAudioPacket(LUFAudioPacket* packet) {
    if (packet == nullptr) return 0;
    // The format fields are filled even when no frames are returned.
    packet->sampleRate = int32_t(m_recentSampleRate);
    packet->channels = m_recentChannels;
    packet->bitsPerSample = 32;
    packet->reserved = 0;
    const uint64_t channels = m_recentChannels;
    if (channels == 0 || packet->framesWanted <= 0) return 0;
    // Capped at the sample area rounded down to whole frames: an area of 1000 floats with 3
    // channels allows 999.
    const uint64_t wanted =
        std::min<uint64_t>(uint64_t(packet->framesWanted) * channels, LUFAudioPacket::kSampleAreaFloats / channels * channels);
    LLockScope scope(m_lock);
    const uint64_t count = std::min(wanted, m_ring.GetItemsReadAvailable());
    m_ring.Read(packet->samples, count);
    // Returns frames, not floats.
    return int64_t(count / channels);
}

uint64_t LFilterDriver::GetSamplesReadAvailable() {
    // No channel count means nothing readable, and avoids a division by zero.
    if (m_recentChannels == 0) return 0;
    LLockScope scope(m_lock);
    return m_ring.GetItemsReadAvailable() / m_recentChannels;
}

void LFilterDriver::BufferAudioData(const float* samples, uint64_t count) {
    if (samples == nullptr || count == 0) return;
    const uint64_t channels = m_recentChannels;
    // Partial frames would shift the interleave for good.
    count -= count % channels;
    if (count == 0) return;
    LLockScope scope(m_lock);
    if (count > kRingFloats) {
        // Only the newest ring's worth can be kept.
        const uint64_t skip = count - kRingFloats;
        m_droppedSamples += skip;
        samples += skip;
        count = kRingFloats;
    }
    const uint64_t writable = m_ring.GetItemsWriteAvailable();
    if (count > writable) {
        // Without room, the oldest buffered items are discarded to make space, and counted as
        // dropped.
        const uint64_t stale = count - writable;
        m_ring.SkipForward(stale);
        m_droppedSamples += stale;
    }
    m_ring.Write(samples, count);
}

void LFilterDriver::ReceiveAudioData(const LXPCData& item) {
    if (item.GetType() != kLXPCDataTypeData) return;
    const uint64_t frameBytes = uint64_t(m_recentChannels) * sizeof(float);
    const void* bytes = item.GetPointer();
    if (item.length == 0 || bytes == nullptr) return;
    // An oversized message or one not holding whole frames is dropped entirely and counted in
    // floats.
    if (item.length > kMaxAudioDataBytes || item.length % frameBytes != 0) {
        m_droppedSamples += item.length / sizeof(float);
        return;
    }
    const uint64_t count = item.length / sizeof(float);
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(float) == 0) {
        BufferAudioData(static_cast<const float*>(bytes), count);
        return;
    }
    // Bytes that are not aligned for floats go through a copy.
    thread_local std::vector<float> aligned;
    aligned.resize(count);
    std::memcpy(aligned.data(), bytes, item.length);
    BufferAudioData(aligned.data(), count);
}

void LFilterDriver::ReceiveVolumeChanged(double scalar) {
    if (std::isnan(scalar)) return;
    // NaN is ignored, then the value is clamped; the stored level truncates, so 0.75 saves 7.
    scalar = std::clamp(scalar, 0.0, 1.0);
    const LSoundPlayDevice player = LSettingGetSoundPlayDevice(kPlayerSection, kPlayerDeviceName);
    player.SetMuted(false);
    player.SetMasterVolume(float(scalar));
    LSettingSetInt(kPlayerSection, kPlayerVolumeName, int(10.0 * scalar));
}

void LFilterDriver::EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData* items, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        const LXPCData& item = items[i];
        // Items are matched by name; a volume item counts only as a double, and any other item is
        // ignored.
        if (std::strcmp(item.GetName(), kVADHelperAudioData) == 0) {
            ReceiveAudioData(item);
        } else if (std::strcmp(item.GetName(), kVADHelperVolumeChanged) == 0 &&
                   item.GetType() == kLXPCDataTypeDouble) {
            ReceiveVolumeChanged(item.real);
        }
    }
}

void LFilterDriver::EvReplyReceived(xpc::Connection*, const LXPCData* items, uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) {
        const char* name = items[i].GetName();
        // The endpoint reply marks registration and releases the waiting sender; the load reply
        // only releases it.
        if (std::strcmp(name, kVADHelperNewEndpointReply) == 0) {
            m_registered.store(true);
            m_replyEvent.Signal();
        } else if (std::strcmp(name, kVADHelperLoadDriverReply) == 0) {
            m_replyEvent.Signal();
        }
    }
}

void LFilterDriver::EvConnectionError(xpc::Connection*, LXPCErrorType error) {
    // The helper went away (interrupted), or a registration found no helper
    // (invalid): the endpoint has to be registered again once it is back. A
    // driver that leaves while registered changes nothing.
    if (error == kLXPCErrorConnectionInterrupted) {
        m_registered.store(false);
        m_reRegisterWake.Signal();
    } else if (error == kLXPCErrorConnectionInvalid && !m_registered.load()) {
        m_reRegisterWake.Signal();
    }
}

void LFilterDriver::StartReRegistration() {
    // Starting while a thread runs does nothing; the stop event is reset before the new thread
    // reads it.
    if (m_reRegisterThread.joinable()) return;
    m_reRegisterStop.Reset();
    m_reRegisterThread = std::thread([this] { ReRegistrationLoop(); });
}

void LFilterDriver::StopReRegistration() {
    if (!m_reRegisterThread.joinable()) return;
    m_reRegisterStop.Signal();
    m_reRegisterThread.join();
    // Reset after the join so a later start begins unstopped.
    m_reRegisterStop.Reset();
}

void LFilterDriver::ReRegistrationLoop() {
    for (;;) {
        if (m_registered.load()) {
            // Sleeps until the helper is lost or the client stops.
            if (m_reRegisterStop.WaitSignalDual(m_reRegisterWake, kLWaitForever) && m_reRegisterStop.IsSignaled()) return;
            m_reRegisterWake.Reset();
            // A wake that finds registration still in place goes back to sleep.
            if (m_registered.load()) continue;
        }
        {
            LLockScope scope(m_endpointLock);
            // Without an endpoint there is nothing to resend, so the thread ends.
            if (!m_endpoint) return;
            LList<LXPCDataListable> values;
            LXPCDataListable::CreateAndAddToList(kVADHelperNewEndpoint, LXPCDataPointerValue(m_endpoint.Get()), 8,
                                                 values);
            // Sent under the lock so Disconnect cannot release the endpoint during the send.
            LXPCClientManager::SendMessage(m_nClientID.load(), kVADHelperServiceName, kVADHelperServiceIndex, values,
                                           true);
        }
        // Resends every reRegisterMs until a reply sets m_registered, unless a stop comes first.
        if (m_reRegisterStop.WaitSignal(m_timeOuts.reRegisterMs)) return;
    }
}
