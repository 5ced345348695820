#pragma once
// The driver's way to the application: it asks the helper for the
// application's endpoint, connects to it, and sends it every mixed buffer
// and every change of the master volume.

#include <cstdint>
#include <mutex>
#include <thread>

#include "mac/audio/xpc/xpc_event_notify.h"
#include "mac/driver/Plugin/audio_data_queue.h"
#include "platform/xpc/xpc_endpoint.h"

class LVADPluginXPCClient : public LXPCClientEventNotify {
public:
    // Made on first use; lives as long as the process.
    static LVADPluginXPCClient* GetInstance();

    // Registers the client, connects it to the helper's service and asks for
    // the application's endpoint. Returns 0.
    int Connect();
    // Connects afresh to the endpoint last received; asks the helper for one
    // when none came yet or its application is gone (then returns 0).
    int ConnectToApp();
    // Not connected once the application's end of the connection has closed.
    bool IsAppConnected();
    // Queues a copy of the buffer for the sending thread without waiting; a
    // null buffer sends nothing, and a buffer that finds no room is lost.
    void SendAudioData(void* buffer, int bytes);
    void SendVolumeChanged(double scalar);

    void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) override;
    void EvMessageSent(xpc::Connection* connection) override;
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message, const LXPCData* items,
                           uint64_t count) override;
    void EvReplyReceived(xpc::Connection* connection, const LXPCData* items, uint64_t count) override;
    using LXPCEventNotify::EvMessageReceived;
    using LXPCEventNotify::EvReplyReceived;

    int32_t GetClientID() const { return m_nID.load(); }
    uint64_t DroppedAudioBuffers() const { return m_audio.Dropped(); }

    // A fresh client for the tests of a process that loads the driver again:
    // forgets the registry entry and the endpoint.
    void ResetForTesting();

private:
    LVADPluginXPCClient();
    ~LVADPluginXPCClient() override = default;

    void TakeEndpoints(const LXPCData* items, uint64_t count);
    void RequestEndpoint();
    // Connects to the kept endpoint (known tells whether there is one); 1
    // when connected.
    int ConnectKeptEndpoint(bool& known);
    // Lets go of the endpoint unless another has replaced it meanwhile.
    void ForgetEndpoint(xpc::Endpoint* endpoint);
    void SendLoop();

    std::atomic<int32_t> m_nID{0};
    // Set when the application's connection is made, cleared when the sender
    // finds it gone; read by the I/O cycle without locking.
    std::atomic<bool> m_appMayListen{false};
    std::mutex m_endpointLock;
    xpc::Endpoint* m_endpoint = nullptr;
    // Keeps a disconnect and the connect that follows it together, and an
    // ended connection's removal apart from both.
    std::mutex m_connectLock;
    vad::AudioDataQueue m_audio;
    std::once_flag m_senderStarted;
};

extern "C" {
__attribute__((visibility("default"))) int LVADPluginConnectToXPCService();
__attribute__((visibility("default"))) int LVADPluginConnectToApp();
__attribute__((visibility("default"))) bool LVADServerIsConnectionValid();
__attribute__((visibility("default"))) void LVADSendAudioData(void* buffer, int bytes);
__attribute__((visibility("default"))) void LVADSendVolumeChanged(double scalar);
}
