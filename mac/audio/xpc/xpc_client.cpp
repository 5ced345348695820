/*
 * LXPCClient keeps its connections in m_connections, each named by a name and an index, and
 * refuses a second connection to a name and index already taken. Connect and ConnectEndPoint open
 * outgoing connections. CreateEndPoint makes an anonymous listener whose entry holds the name and
 * index until peers arrive; AddPeer adds each peer through the gate under the same name and index.
 * Every public method takes m_lock and finds entries with Matches, and sending goes through
 * LXPCBase. The destructor closes the gate before removing entries, so no peer can be added while
 * they go.
 */
#include "mac/audio/xpc/xpc_client.h"

#include <string>

#include "mac/audio/xpc/mach_service_folder.h"
#include "platform/xpc/peer_credentials.h"

namespace {

// The entry of an endpoint's own listener remembers for which name and index
// it takes peers, so that an endpoint is made once for each.
class LXPCEndPointListener : public LXPCConnectionClient {
public:
    // The entry itself is named as an anonymous connection with index 0; the peer's name and index
    // it serves are kept apart for Serves.
    LXPCEndPointListener(xpc::Connection* listener, const char* peerName, uint64_t peerIndex)
        : LXPCConnectionClient(listener, 1, LXPCClient::kAnonymousConnectionName, 0),
          m_peerName(peerName),
          m_nPeerIndex(peerIndex) {}

    bool Serves(const char* name, uint64_t index) const {
        LStringShortTemplate<char> cut(name);
        // The index must be equal, and the name is compared without regard to case, after the same
        // conversion the stored name went through.
        return index == m_nPeerIndex && m_peerName.CompareToCaseInsensitive(cut) == 0;
    }

private:
    LStringShortTemplate<char> m_peerName;
    uint64_t m_nPeerIndex;
};

}  // namespace

LXPCClient::LXPCClient(int32_t id, LXPCEventNotify* notify) : LXPCBase(notify), m_nID(id) {}

LXPCClient::~LXPCClient() {
    // No listener may add a peer, and no event may arrive, while the entries go.
    CloseEvents();
    DisconnectAll();
}

// Returns the first matching entry; every caller holds m_lock.
LXPCConnectionClient* LXPCClient::Find(const char* name, uint64_t index) {
    for (LListIterator<LXPCConnectionClient> it(m_connections); it.IsValid(); it.Next()) {
        if (it->Matches(name, index)) return it.GetPtr();
    }
    return nullptr;
}

void LXPCClient::AddConnection(LXPCConnectionClient* connection) {
    // Called under m_lock, and the handler is set before the connection resumes.
    m_connections.Add(connection);
    SetupConnectionHandlerAndResume(*connection);
}

bool LXPCClient::Connect(const char* name, uint64_t index, bool machService) {
    if (name == nullptr) return false;
    LLockScope scope(m_lock);
    if (IsTaken(name, index)) return false;
    LStringShortTemplate<char> cut(name);
    // The folder is read at each Connect, so changing it affects only later connections.
    xpc::Connection* handle = machService
                                  ? xpc::Connection::CreateToService(cut.c_str(), LXPCGetMachServiceFolder())
                                  : xpc::Connection::CreateToService(cut.c_str());
    if (handle == nullptr) return false;
    AddConnection(new LXPCConnectionClient(handle, 1, name, index));
    return true;
}

bool LXPCClient::HasEndPoint(const char* name, uint64_t index) {
    for (LListIterator<LXPCConnectionClient> it(m_connections); it.IsValid(); it.Next()) {
        // A listener entry matches only its anonymous name, so Find misses it; only the dynamic
        // cast reaches the peer name it serves.
        auto* listener = dynamic_cast<LXPCEndPointListener*>(it.GetPtr());
        if (listener != nullptr && listener->Serves(name, index)) return true;
    }
    return false;
}

bool LXPCClient::IsTaken(const char* name, uint64_t index) {
    // An endpoint's peers arrive later; until then its listener holds the place.
    return Find(name, index) != nullptr || HasEndPoint(name, index);
}

xpc::Endpoint* LXPCClient::CreateEndPoint(const char* name, uint64_t index) {
    if (name == nullptr) return nullptr;
    LLockScope scope(m_lock);
    if (IsTaken(name, index)) return nullptr;
    // The endpoint is a capability, and on top of it only this user's
    // processes may connect.
    xpc::Connection* listener = xpc::Connection::CreateAnonymousListener(xpc::SameUserPolicy());
    if (listener == nullptr) return nullptr;
    xpc::Endpoint* endpoint = xpc::Endpoint::Create(listener);
    if (endpoint == nullptr) {
        // Without an endpoint, the listener is cancelled and released, so a failure leaves no
        // listener or entry behind.
        listener->Cancel();
        listener->Release();
        return nullptr;
    }
    std::shared_ptr<LXPCBaseGate> gate = GetGate();
    // The name is copied into the handler, so it does not keep the caller's pointer.
    const std::string peerName = LStringShortTemplate<char>(name).c_str();
    listener->SetEventHandler([gate, peerName, index](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::NewPeer || event.peer == nullptr) return;
        // Going through the gate drops peers that arrive once the client is closing.
        gate->Run([&](LXPCBase& base) { static_cast<LXPCClient&>(base).AddPeer(peerName.c_str(), index, event.peer); });
    });
    // The listener's own reference is counted, so the entry lets go of it.
    auto* entry = new LXPCEndPointListener(listener, name, index);
    m_connections.Add(entry);
    // Resumed under m_lock, so a peer arriving at once waits in AddPeer for this call to release
    // the lock.
    entry->Resume();
    return endpoint;
}

void LXPCClient::AddPeer(const char* name, uint64_t index, xpc::Connection* peer) {
    LLockScope scope(m_lock);
    // No IsTaken check here: each peer of the endpoint is added under the same name and index, and
    // Find returns the earliest.
    auto* entry = new LXPCConnectionClient(peer, 0, name, index);
    // A peer that nobody retains is closed when the listener's handler returns.
    entry->Retain();
    AddConnection(entry);
}

bool LXPCClient::ConnectEndPoint(const char* name, uint64_t index, xpc::Endpoint* endpoint) {
    if (name == nullptr || endpoint == nullptr) return false;
    LLockScope scope(m_lock);
    if (IsTaken(name, index)) return false;
    xpc::Connection* handle = xpc::Connection::CreateFromEndpoint(endpoint);
    if (handle == nullptr) return false;
    AddConnection(new LXPCConnectionClient(handle, 1, name, index));
    return true;
}

bool LXPCClient::IsConnectionValid(const char* name, uint64_t index) {
    if (name == nullptr) return false;
    LLockScope scope(m_lock);
    return Find(name, index) != nullptr;
}

void LXPCClient::SendMessage(const char* name, uint64_t index, const LList<LXPCDataListable>& values,
                             bool withReply) {
    if (name == nullptr) return;
    LLockScope scope(m_lock);
    LXPCConnectionClient* connection = Find(name, index);
    if (connection == nullptr) return;
    LXPCBase::SendMessage(connection->GetHandle(), values, withReply);
}

void LXPCClient::SendMessage(const char* name, uint64_t index, const LXPCData* items, uint64_t count,
                             bool withReply) {
    LList<LXPCDataListable> values;
    LListAddIterator<LXPCDataListable> tail(values);
    // A null items pointer or a count of 0 still sends a message, with an empty value list.
    for (uint64_t i = 0; items != nullptr && i < count; ++i) tail.Add(new LXPCDataListable(items[i]));
    SendMessage(name, index, values, withReply);
}

bool LXPCClient::Disconnect(const char* name, uint64_t index) {
    if (name == nullptr) return false;
    LLockScope scope(m_lock);
    // Only the first entry that matches is removed.
    for (LListDeleteIterator<LXPCConnectionClient> it(m_connections); it.IsValid(); it.Next()) {
        if (!it->Matches(name, index)) continue;
        it.Delete();  // the destructor destroys the connection
        return true;
    }
    return false;
}

bool LXPCClient::DisconnectHandle(const char* name, uint64_t index, xpc::Connection* handle) {
    if (name == nullptr || handle == nullptr) return false;
    LLockScope scope(m_lock);
    for (LListDeleteIterator<LXPCConnectionClient> it(m_connections); it.IsValid(); it.Next()) {
        if (!it->Matches(name, index)) continue;
        // Only the first match is checked; when its handle differs, an event about an older handle
        // leaves a newer entry of the same name and index in place.
        if (it->GetHandle() != handle) return false;
        it.Delete();
        return true;
    }
    return false;
}

void LXPCClient::Suspend(const char* name, uint64_t index) {
    if (name == nullptr) return;
    LLockScope scope(m_lock);
    // An unknown name or index is ignored.
    if (LXPCConnectionClient* connection = Find(name, index)) connection->Suspend();
}

void LXPCClient::Resume(const char* name, uint64_t index) {
    if (name == nullptr) return;
    LLockScope scope(m_lock);
    if (LXPCConnectionClient* connection = Find(name, index)) connection->Resume();
}

void LXPCClient::DisconnectAll() {
    LLockScope scope(m_lock);
    m_connections.Clear();
}
