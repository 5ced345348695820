#include "mac/driver/Plugin/vad_plugin_xpc_client.h"

#include <cstring>
#include <memory>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"

namespace {

// One second of stereo float at 44.1 kHz and then some.
constexpr size_t kAudioQueueBytes = 512 * 1024;
// The largest message the application takes: whole frames.
constexpr uint32_t kMaxAudioMessageBytes = 64 * 1024;

LXPCDictionaryKey KeyOf(const char* name) {
    for (const LXPCDictionaryKey& key : arVADHelperTxKeys) {
        if (!key.IsEnd() && std::strcmp(key.GetName(), name) == 0) return key;
    }
    return {};
}

}  // namespace

LVADPluginXPCClient* LVADPluginXPCClient::GetInstance() {
    static LVADPluginXPCClient* instance = new LVADPluginXPCClient;
    return instance;
}

LVADPluginXPCClient::LVADPluginXPCClient() : m_audio(kAudioQueueBytes, kMaxAudioMessageBytes) {
    Enable(true);
}

int LVADPluginXPCClient::Connect() {
    std::call_once(m_senderStarted, [this] { std::thread([this] { SendLoop(); }).detach(); });
    const int32_t id = LXPCClientManager::Create(this);
    m_nID.store(id);
    if (LXPCClientManager::GetClient(id) == nullptr) return 0;
    if (!LXPCClientManager::Connect(id, kVADHelperServiceName, kVADHelperServiceIndex, true)) return 0;
    LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
    RequestEndpoint();
    return 0;
}

void LVADPluginXPCClient::RequestEndpoint() {
    LList<LXPCDataListable> values;
    values.Add(CreateXPCData(KeyOf(kVADHelperRequestEndpoint), 1, 0));
    LXPCClientManager::SendMessage(m_nID.load(), kVADHelperServiceName, kVADHelperServiceIndex, values, true);
}

int LVADPluginXPCClient::ConnectToApp() {
    bool known = false;
    const int connected = ConnectKeptEndpoint(known);
    // A dead endpoint is as good as none: the helper may hold a newer one.
    if (connected == 0) RequestEndpoint();
    return connected;
}

int LVADPluginXPCClient::ConnectKeptEndpoint(bool& known) {
    xpc::Endpoint* endpoint = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_endpointLock);
        endpoint = m_endpoint;
        if (endpoint != nullptr) endpoint->Retain();
    }
    known = endpoint != nullptr;
    if (endpoint == nullptr) return 0;
    bool connected;
    {
        std::lock_guard<std::mutex> lock(m_connectLock);
        const int32_t id = m_nID.load();
        LXPCClientManager::Disconnect(id, kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex);
        // Open before the connection shows as valid, so no mix is lost
        // between the two; the result below closes it again on failure.
        m_appMayListen.store(true, std::memory_order_relaxed);
        connected = LXPCClientManager::ConnectEndPoint(id, kVADHelperEndPointConnection,
                                                       kVADHelperEndPointConnectionIndex, endpoint);
        m_appMayListen.store(connected, std::memory_order_relaxed);
    }
    // The application of a dead endpoint is gone; it is not tried again.
    if (!connected) ForgetEndpoint(endpoint);
    endpoint->Release();
    return connected ? 1 : 0;
}

void LVADPluginXPCClient::ForgetEndpoint(xpc::Endpoint* endpoint) {
    std::lock_guard<std::mutex> lock(m_endpointLock);
    if (m_endpoint != endpoint) return;
    m_endpoint->Release();
    m_endpoint = nullptr;
}

bool LVADPluginXPCClient::IsAppConnected() {
    return LXPCClientManager::IsConnectionValid(m_nID.load(), kVADHelperEndPointConnection,
                                                kVADHelperEndPointConnectionIndex);
}

void LVADPluginXPCClient::SendAudioData(void* buffer, int bytes) {
    if (buffer == nullptr || bytes <= 0) return;
    // Audio mixed while no application listens is lost at once: queued, it
    // would reach an application that connects later, out of its time.
    if (!m_appMayListen.load(std::memory_order_relaxed)) return;
    m_audio.Push(buffer, static_cast<uint32_t>(bytes));
}

void LVADPluginXPCClient::SendVolumeChanged(double scalar) {
    LList<LXPCDataListable> values;
    values.Add(CreateXPCDataDouble(KeyOf(kVADHelperVolumeChanged), scalar));
    LXPCClientManager::SendMessage(m_nID.load(), kVADHelperEndPointConnection, kVADHelperEndPointConnectionIndex,
                                   values, false);
}

void LVADPluginXPCClient::SendLoop() {
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[m_audio.MaxBuffer()]);
    const LXPCDictionaryKey key = KeyOf(kVADHelperAudioData);
    for (;;) {
        m_audio.Wait();
        uint32_t bytes;
        while ((bytes = m_audio.Pop(buffer.get())) > 0) {
            // Without the application the buffer is lost, as it would be in
            // a dead connection.
            if (!IsAppConnected()) {
                m_appMayListen.store(false, std::memory_order_relaxed);
                continue;
            }
            LList<LXPCDataListable> values;
            values.Add(CreateXPCData(key, LXPCDataPointerValue(buffer.get()), bytes));
            LXPCClientManager::SendMessage(m_nID.load(), kVADHelperEndPointConnection,
                                           kVADHelperEndPointConnectionIndex, values, false);
        }
    }
}

void LVADPluginXPCClient::TakeEndpoints(const LXPCData* items, uint64_t count) {
    for (uint64_t i = 0; items != nullptr && i < count; ++i) {
        if (std::strcmp(items[i].GetName(), kVADHelperSendEndpoint) != 0) continue;
        const auto* object = static_cast<const xpc::Object*>(items[i].GetPointer());
        xpc::Endpoint* endpoint = nullptr;
        if (object != nullptr && object->GetType() == xpc::Type::Endpoint)
            endpoint = static_cast<xpc::Endpoint*>(const_cast<xpc::Object*>(object));
        {
            std::lock_guard<std::mutex> lock(m_endpointLock);
            if (endpoint != nullptr) endpoint->Retain();
            if (m_endpoint != nullptr) m_endpoint->Release();
            m_endpoint = endpoint;
        }
        // No request follows a failure here: a helper that still holds a
        // dead endpoint would be asked again and again.
        bool known = false;
        if (endpoint != nullptr) ConnectKeptEndpoint(known);
    }
}

void LVADPluginXPCClient::EvConnectionError(xpc::Connection* connection, LXPCErrorType error) {
    // The application quit (its end of the connection closed): from now on
    // the driver knows it is not connected, drops what is mixed, and asks
    // for the endpoint again when I/O starts. Only the helper's connection
    // is ever interrupted; it is served again on the next message.
    if (error != kLXPCErrorConnectionInvalid || connection == nullptr) return;
    std::lock_guard<std::mutex> lock(m_connectLock);
    if (LXPCClientManager::DisconnectHandle(m_nID.load(), kVADHelperEndPointConnection,
                                            kVADHelperEndPointConnectionIndex, connection)) {
        m_appMayListen.store(false, std::memory_order_relaxed);
    }
}

void LVADPluginXPCClient::EvMessageSent(xpc::Connection*) {}

void LVADPluginXPCClient::EvMessageReceived(xpc::Connection*, xpc::Dictionary*, const LXPCData* items,
                                            uint64_t count) {
    TakeEndpoints(items, count);
}

void LVADPluginXPCClient::EvReplyReceived(xpc::Connection*, const LXPCData* items, uint64_t count) {
    TakeEndpoints(items, count);
}

void LVADPluginXPCClient::ResetForTesting() {
    const int32_t id = m_nID.exchange(0);
    if (id != 0) LXPCClientManager::Destroy(id);
    m_appMayListen.store(false, std::memory_order_relaxed);
    // A destroyed client disables the interface it served.
    Enable(true);
    std::lock_guard<std::mutex> lock(m_endpointLock);
    if (m_endpoint != nullptr) m_endpoint->Release();
    m_endpoint = nullptr;
}

extern "C" {

int LVADPluginConnectToXPCService() {
    return LVADPluginXPCClient::GetInstance()->Connect();
}

int LVADPluginConnectToApp() {
    return LVADPluginXPCClient::GetInstance()->ConnectToApp();
}

bool LVADServerIsConnectionValid() {
    return LVADPluginXPCClient::GetInstance()->IsAppConnected();
}

void LVADSendAudioData(void* buffer, int bytes) {
    LVADPluginXPCClient::GetInstance()->SendAudioData(buffer, bytes);
}

void LVADSendVolumeChanged(double scalar) {
    LVADPluginXPCClient::GetInstance()->SendVolumeChanged(scalar);
}

}  // extern "C"
