#pragma once
// The application's end of the virtual device: registers the application's
// endpoint with the helper, asks it to install the driver, makes the virtual
// device the default output, and keeps the audio that the driver sends in a
// ring buffer until the capture source reads it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "library/foundation/ring_buffer.h"
#include "library/system/threads/lock_object.h"
#include "library/system/threads/process_interface.h"
#include "library/system/threads/signal_object.h"
#include "mac/audio/xpc/xpc_event_notify.h"
#include "platform/xpc/xpc_endpoint.h"

// The unit in which the capture source takes audio from the client.
struct LUFAudioPacket {
    static constexpr int kSampleAreaBytes = 262144;
    static constexpr int kSampleAreaFloats = kSampleAreaBytes / 4;

    int32_t sampleRate = 0;
    uint8_t channels = 0;
    uint8_t bitsPerSample = 0;  // 8, 16, 24, or 32 for 32-bit float
    uint32_t reserved = 0;
    int64_t framesWanted = 0;
    unsigned char samples[kSampleAreaBytes];
};

class LFilterDriver : public LXPCClientEventNotify {
public:
    static constexpr unsigned long kRingFloats = 384000;
    // The largest "AUDIO_DATA" taken: one packet's sample area. Larger
    // messages are refused whole.
    static constexpr uint64_t kMaxAudioDataBytes = LUFAudioPacket::kSampleAreaBytes;
    static constexpr const char* kVirtualDeviceName = "Zephon Virtual Device";
    static constexpr const char* kTimeOutText =
        "Waiting for automatic driver loading timed out!\nRestart your Mac to load the driver";
    static constexpr const char* kTimeOutTitle = "Important!";

    struct TimeOuts {
        unsigned int replyMs = 20000;
        unsigned int deviceMs = 20000;
        unsigned int pollMs = 100;
        // How often a lost registration is sent again while the helper is away.
        unsigned int reRegisterMs = 250;
    };

    using WarningHandler = std::function<void(const char* text, const char* title)>;

    LFilterDriver();
    ~LFilterDriver() override;

    bool Connect(const char* name);
    // True when the virtual device is the default output; false after the
    // time-out, and when the progress interface asks to stop.
    bool Connect(LProcessInterface& progress, const char* name);
    void ConnectToHelperAndLoadDriver(const char* name);
    // Destroys every client of the process's registry.
    void Disconnect();

    // Frames delivered into the packet.
    int64_t GetNextAudioPacket(LUFAudioPacket* packet);
    // Readable frames.
    uint64_t GetSamplesReadAvailable();
    // Appends whole frames; when the ring has no room for them the oldest
    // frames make way, so a reader that stalls loses the stale audio, never
    // the order of what it reads next.
    void BufferAudioData(const float* samples, uint64_t count);
    // Samples dropped to make room, and samples of refused messages.
    uint64_t GetDroppedSamples() const { return m_droppedSamples.load(); }

    uint32_t GetRecentSampleRate() const { return m_recentSampleRate; }
    uint8_t GetRecentChannels() const { return m_recentChannels; }
    // The driver runs at one rate and channel count; these do nothing.
    void SetRecentChannels(uint8_t) {}
    void SetRecentSampleRate(uint32_t) {}

    int32_t GetClientID() const { return m_nClientID.load(); }
    bool IsConnectedToHelper() const;

    void SetTimeOuts(const TimeOuts& timeOuts) { m_timeOuts = timeOuts; }
    // Where the driver bundle is looked for; the application's own PlugIns
    // folder when empty.
    void SetPlugInsFolder(const std::string& folder) { m_plugInsFolder = folder; }
    // Shows the time-out warning; by default it goes to standard error.
    void SetWarningHandler(WarningHandler handler) { m_warning = std::move(handler); }

    void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) override;
    void EvMessageSent(xpc::Connection*) override {}
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message, const LXPCData* items,
                           uint64_t count) override;
    void EvReplyReceived(xpc::Connection* connection, const LXPCData* items, uint64_t count) override;

private:
    void SendAndWait(const char* key, int64_t value, uint64_t length);
    void ReceiveAudioData(const LXPCData& item);
    void ReceiveVolumeChanged(double scalar);
    bool BringUpDevice();
    std::string DriverBundlePath(const char* name) const;

    // While the helper is away the endpoint is registered again until it
    // answers, so a restarted helper learns it without a new handshake.
    void StartReRegistration();
    void StopReRegistration();
    void ReRegistrationLoop();

    std::atomic<int32_t> m_nClientID{0};
    LRingBufferThreadUnsafe<float> m_ring{kRingFloats};
    LLockObject m_lock;  // guards the ring
    uint8_t m_recentChannels = 2;
    uint32_t m_recentSampleRate = 44100;
    LSignalObject m_replyEvent;

    std::atomic<uint64_t> m_droppedSamples{0};
    TimeOuts m_timeOuts;
    std::string m_plugInsFolder;
    WarningHandler m_warning;

    // The registered endpoint, kept to register it again.
    LLockObject m_endpointLock;
    xpc::Ref<xpc::Endpoint> m_endpoint;
    std::atomic<bool> m_registered{false};
    LSignalObject m_reRegisterWake;
    LSignalObject m_reRegisterStop;
    std::thread m_reRegisterThread;
};
