#include "tests/mac/driver/Plugin/fake_helper.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"

FakeHelper::FakeHelper(const std::string& folder) {
    xpc::ListenerOptions options;
    options.folder = folder;
    options.acceptActivation = false;
    m_listener = xpc::Connection::CreateServiceListener(kVADHelperServiceName, options);
    // When the listener cannot be created, construction stops with m_listener null, which
    // IsListening reports.
    if (m_listener == nullptr) return;
    m_listener->SetEventHandler([this](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::NewPeer || event.peer == nullptr) return;
        xpc::Connection* peer = event.peer;
        // The peer is retained because it is kept in m_peers beyond this event; the destructor
        // balances this with Release.
        peer->Retain();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_peers.push_back(peer);
        }
        peer->SetEventHandler([this, peer](const xpc::Event& peerEvent) {
            if (peerEvent.kind == xpc::EventKind::Message && peerEvent.message != nullptr)
                Answer(peer, peerEvent.message);
        });
        // The peer's handler is set before Resume, so no message can arrive unhandled.
        peer->Resume();
    });
    m_listener->Resume();
}

FakeHelper::~FakeHelper() {
    // The peers are swapped out under the lock and then cancelled after it is released, because
    // Answer takes the same mutex.
    std::vector<xpc::Connection*> peers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        peers.swap(m_peers);
        if (m_endpoint != nullptr) m_endpoint->Release();
        m_endpoint = nullptr;
    }
    for (xpc::Connection* peer : peers) {
        peer->Cancel();
        peer->Release();
    }
    if (m_listener != nullptr) {
        m_listener->Cancel();
        m_listener->Release();
    }
}

void FakeHelper::SetEndpoint(xpc::Endpoint* endpoint) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The new endpoint is retained before the old one is released, so passing the endpoint already
    // held does not free it.
    if (endpoint != nullptr) endpoint->Retain();
    if (m_endpoint != nullptr) m_endpoint->Release();
    m_endpoint = endpoint;
}

void FakeHelper::Answer(xpc::Connection* peer, xpc::Dictionary* message) {
    // Messages without the request key get no reply and are not counted.
    if (!message->GetBool(kVADHelperRequestEndpoint)) return;
    xpc::Ref<xpc::Dictionary> reply = xpc::Ref<xpc::Dictionary>::Adopt(message->CreateReply());
    if (!reply) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Without a held endpoint, the reply is still sent, just without the endpoint value.
        if (m_endpoint != nullptr) reply->SetValue(kVADHelperSendEndpoint, m_endpoint);
    }
    peer->Send(reply.Get());
    // The count rises only after the reply is sent, so WaitForRequests succeeds only once replies
    // are out.
    ++m_requests;
}

void FakeHelper::Push(xpc::Endpoint* endpoint) {
    // The lock is held while sending to every peer, so the peer list cannot change mid-push.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (xpc::Connection* peer : m_peers) {
        xpc::Ref<xpc::Dictionary> message = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
        message->SetValue(kVADHelperSendEndpoint, endpoint);
        peer->Send(message.Get());
    }
}

bool FakeHelper::WaitForRequests(int count) {
    // Polls every 10 ms for at most 500 rounds, about 5 seconds.
    for (int i = 0; i < 500 && m_requests.load() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return m_requests.load() >= count;
}

int FakeHelper::Peers() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_peers.size());
}

FakeApplication::FakeApplication() {
    // Registers a client whose events go to m_notify, adds the helper's transmit and receive key
    // lists, then creates the endpoint the helper will hand out.
    m_id = LXPCClientManager::Create(&m_notify);
    LXPCClientManager::AddKeys(m_id, arVADHelperTxKeys, false);
    LXPCClientManager::AddKeys(m_id, arVADHelperRxKeys, true);
    m_endpoint = LXPCClientManager::CreateEndPoint(m_id, kVADHelperEndPointConnection,
                                                   kVADHelperEndPointConnectionIndex);
}

FakeApplication::~FakeApplication() {
    // The client is destroyed before its endpoint is released.
    LXPCClientManager::Destroy(m_id);
    if (m_endpoint != nullptr) m_endpoint->Release();
}

// Concatenates the AUDIO_DATA payloads of every recorded message in record order; trailing bytes
// short of a whole float are dropped, so a 10-byte payload adds 2 samples.
std::vector<float> FakeApplication::Audio() {
    std::vector<float> samples;
    for (const lxpc_test::SeenEvent& event : m_notify.record.OfKind(lxpc_test::EventKind::Message)) {
        const lxpc_test::SeenItem* item = event.Find(kVADHelperAudioData);
        if (item == nullptr) continue;
        const size_t count = item->bytes.size() / sizeof(float);
        const size_t at = samples.size();
        samples.resize(at + count);
        std::memcpy(samples.data() + at, item->bytes.data(), count * sizeof(float));
    }
    return samples;
}

// Collects the real value of each VOLUME_CHANGED item, in the order the messages arrived.
std::vector<double> FakeApplication::Volumes() {
    std::vector<double> volumes;
    for (const lxpc_test::SeenEvent& event : m_notify.record.OfKind(lxpc_test::EventKind::Message)) {
        if (const lxpc_test::SeenItem* item = event.Find(kVADHelperVolumeChanged)) volumes.push_back(item->real);
    }
    return volumes;
}
