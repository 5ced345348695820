/*
 * LXPCBase keeps a send key list and a receive key list under m_keysLock. It encodes outgoing
 * value lists with the send keys and decodes incoming messages with the receive keys before
 * calling the event interface. Each handler given to XPC captures a shared pointer to the
 * LXPCBaseGate rather than the object. The gate's Run reaches the object only while m_base is set;
 * Close clears it and waits for runs on other threads, so destruction and late callbacks cannot
 * overlap. Server-side notifies receive the decoded list and the message, and client notifies
 * receive a flat array. A send without a reply is followed by a barrier that reports
 * EvMessageSent.
 */
#include "mac/audio/xpc/xpc_base.h"

#include <algorithm>

#include "library/foundation/array.h"

// Each entry records the thread, so nested runs on one thread add one id each, and each Leave
// removes one.
LXPCBase* LXPCBaseGate::Enter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_base == nullptr) return nullptr;
    m_active.push_back(std::this_thread::get_id());
    return m_base;
}

void LXPCBaseGate::Leave() {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = std::find(m_active.begin(), m_active.end(), std::this_thread::get_id());
    if (it != m_active.end()) m_active.erase(it);
    // Wakes a waiting Close so it checks the active list again.
    m_idle.notify_all();
}

void LXPCBaseGate::Close() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Cleared before waiting, so no Enter succeeds from here on; the predicate ignores the closing
    // thread's own entries, so closing from inside a handler does not wait for itself.
    m_base = nullptr;
    const std::thread::id self = std::this_thread::get_id();
    m_idle.wait(lock, [&] {
        return std::all_of(m_active.begin(), m_active.end(), [&](std::thread::id id) { return id == self; });
    });
}

// The gate holds a plain pointer to this object and lives in a shared pointer, so the handlers
// that copy it can outlive the object.
LXPCBase::LXPCBase(LXPCEventNotify* notify) : m_notify(notify), m_gate(std::make_shared<LXPCBaseGate>(this)) {}

LXPCBase::~LXPCBase() {
    // Closing first guarantees that no handler is inside a Deliver call when the notify is
    // disabled and forgotten.
    CloseEvents();
    if (m_notify != nullptr) m_notify->Enable(false);
    m_notify = nullptr;
}

void LXPCBase::CloseEvents() {
    m_gate->Close();
}

void LXPCBase::AddKey(const char* name, LXPCDataType type, bool receive) {
    AddKey(LXPCDictionaryKey(name, type), receive);
}

void LXPCBase::AddKey(const LXPCDictionaryKey& key, bool receive) {
    LLockScope scope(m_keysLock);
    (receive ? m_receiveKeys : m_sendKeys).Add(new LXPCDictionaryKeyListable(key));
}

void LXPCBase::AddKeys(const LXPCDictionaryKey* table, bool receive) {
    if (table == nullptr) return;
    // Keys are added in table order, each through the locked single-key AddKey.
    for (; !table->IsEnd(); ++table) AddKey(*table, receive);
}

void LXPCBase::SendMessage(xpc::Connection* connection, const LList<LXPCDataListable>& values, bool withReply) {
    if (connection == nullptr) return;
    xpc::Ref<xpc::Dictionary> message = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    {
        LLockScope scope(m_keysLock);
        SetXPCDictionary(message.Get(), m_sendKeys, values);
    }
    // The callbacks copy the gate, not this, so a reply arriving after destruction finds the gate
    // closed and does nothing.
    std::shared_ptr<LXPCBaseGate> gate = m_gate;
    if (withReply) {
        // The connection is only passed on as the name of where it came from.
        connection->SendWithReply(message.Get(), [gate, connection](xpc::Dictionary* reply, xpc::Error error) {
            gate->Run([&](LXPCBase& base) { base.DeliverReply(connection, reply, error); });
        });
        return;
    }
    // The barrier is queued only after a successful Send, so a failed send raises no
    // EvMessageSent.
    if (!connection->Send(message.Get())) return;
    connection->SendBarrier([gate, connection] {
        gate->Run([&](LXPCBase& base) { base.DeliverMessageSent(connection); });
    });
}

void LXPCBase::SendReply(xpc::Connection* connection, xpc::Dictionary* message,
                         const LList<LXPCDataListable>& values) {
    if (connection == nullptr || message == nullptr) return;
    // CreateReply yields nothing when the sender asked for no reply, and then nothing is sent.
    xpc::Ref<xpc::Dictionary> reply = xpc::Ref<xpc::Dictionary>::Adopt(message->CreateReply());
    if (!reply) return;
    {
        LLockScope scope(m_keysLock);
        SetXPCDictionary(reply.Get(), m_sendKeys, values);
    }
    if (!connection->Send(reply.Get())) return;
    std::shared_ptr<LXPCBaseGate> gate = m_gate;
    connection->SendBarrier([gate, connection] {
        gate->Run([&](LXPCBase& base) { base.DeliverMessageSent(connection); });
    });
}

void LXPCBase::SetupConnectionHandlerAndResume(LXPCConnection& connection) {
    if (!connection.IsValid()) return;
    std::shared_ptr<LXPCBaseGate> gate = m_gate;
    // The handler is installed before Resume, so no event of the connection can arrive without it.
    connection.GetHandle()->SetEventHandler([gate](const xpc::Event& event) {
        gate->Run([&](LXPCBase& base) { base.DeliverEvent(event); });
    });
    connection.Resume();
}

LXPCEventNotify* LXPCBase::EnabledNotify() const {
    // A disabled notify counts as none, so every Deliver method then drops the event.
    return m_notify != nullptr && m_notify->IsEnabled() ? m_notify : nullptr;
}

void LXPCBase::DeliverEvent(const xpc::Event& event) {
    switch (event.kind) {
    case xpc::EventKind::Error:
        if (LXPCEventNotify* notify = EnabledNotify()) {
            notify->EvConnectionError(event.connection, LXPCErrorTypeFromError(event.error));
        }
        return;
    case xpc::EventKind::Message: {
        // The message's own remote connection is preferred, and the event's connection is used
        // when it has none.
        xpc::Connection* remote = event.message->RemoteConnection();
        DeliverValues(remote != nullptr ? remote : event.connection, event.message, false);
        return;
    }
    case xpc::EventKind::NewPeer:
    // Listener events are not handled here; LXPCClient installs its own handler on its endpoint
    // listeners.
    case xpc::EventKind::PeerRefused:
        return;
    }
}

void LXPCBase::DeliverReply(xpc::Connection* connection, xpc::Dictionary* reply, xpc::Error error) {
    // A missing reply means the send failed, and the error is reported against the connection it
    // was sent on.
    if (reply == nullptr) {
        if (LXPCEventNotify* notify = EnabledNotify()) notify->EvConnectionError(connection, LXPCErrorTypeFromError(error));
        return;
    }
    xpc::Connection* remote = reply->RemoteConnection();
    DeliverValues(remote != nullptr ? remote : connection, reply, true);
}

void LXPCBase::DeliverMessageSent(xpc::Connection* connection) {
    if (LXPCEventNotify* notify = EnabledNotify()) notify->EvMessageSent(connection);
}

void LXPCBase::DeliverValues(xpc::Connection* connection, xpc::Dictionary* message, bool reply) {
    LXPCEventNotify* notify = EnabledNotify();
    if (notify == nullptr) return;
    LList<LXPCDataListable> values;
    {
        LLockScope scope(m_keysLock);
        GetXPCDictionary(message, m_receiveKeys, values);
    }
    // A message without a single known key is no event.
    if (values.IsEmpty()) return;
    // Non-client notifies get the decoded list itself; client notifies get a copy of the values as
    // an array of count items.
    if (!notify->IsClient()) {
        if (reply) {
            notify->EvReplyReceived(connection, values);
        } else {
            notify->EvMessageReceived(connection, message, values);
        }
        return;
    }
    const uint64_t count = values.GetSize();
    LArray<LXPCData> items(count);
    uint64_t i = 0;
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) items[i++] = it.Get();
    if (reply) {
        notify->EvReplyReceived(connection, items.get(), count);
    } else {
        notify->EvMessageReceived(connection, message, items.get(), count);
    }
}
