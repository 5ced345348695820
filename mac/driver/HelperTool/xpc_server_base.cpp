/*
 * Keeps a server's listener, its peer policy and its served connections behind one lock, and
 * screens peers with IsKnownPeer combined with the policy. StartListening installs a listener
 * whose events are routed through the base's gate to HandleListenerEvent, which keeps new peers.
 * NewConnectionHandler runs the same check itself for peers handed over directly. A static pointer
 * names the most recently constructed server, and only that server's own destructor clears it.
 * Disconnect unlinks a connection under the lock and destroys it outside the lock.
 */
#include "mac/driver/HelperTool/xpc_server_base.h"

std::atomic<LXPCServerBase*> LXPCServerBase::s_currentServer{nullptr};

LXPCServerBase::LXPCServerBase(LXPCServerEventNotify* notify) : LXPCBase(notify), m_serverNotify(notify) {
    s_currentServer.store(this);
}

LXPCServerBase::~LXPCServerBase() {
    // compare_exchange_strong needs its expected value in a variable. On a mismatch it overwrites
    // self, which is not used again.
    LXPCServerBase* self = this;
    // A newer server stays the current one.
    s_currentServer.compare_exchange_strong(self, nullptr);
    CloseEvents();
    StopListening();
    LLockScope scope(m_lock);
    m_connections.Clear();
}

bool LXPCServerBase::IsKnownPeer(const xpc::PeerCredentials& credentials) {
    // A process id of 0 or below means no process was reported for the peer, so every policy from
    // ListenerPolicyLocked refuses it.
    return credentials.pid >= 1;
}

void LXPCServerBase::SetPolicy(xpc::PeerPolicy policy) {
    LLockScope scope(m_lock);
    m_policy = std::move(policy);
    // A listener that is already running gets the combined policy at once. With the peer check
    // off, the listener keeps whatever policy the caller's options gave it.
    if (m_listener != nullptr && m_bPeerCheck) m_listener->SetPeerPolicy(ListenerPolicyLocked());
}

xpc::PeerPolicy LXPCServerBase::ListenerPolicyLocked() const {
    // Copied, so the returned lambdas own their policy and stay valid after the lock is released
    // or m_policy is replaced.
    xpc::PeerPolicy policy = m_policy;
    // Closed until a policy is set.
    if (!policy) return [](const xpc::PeerCredentials&) { return false; };
    // IsKnownPeer runs first, so the caller's policy never sees a peer without a process id.
    return [policy](const xpc::PeerCredentials& credentials) {
        return IsKnownPeer(credentials) && policy(credentials);
    };
}

bool LXPCServerBase::StartListening(const std::string& serviceName, const xpc::ListenerOptions& given) {
    // The listener screens each peer before anything is read from it.
    xpc::ListenerOptions options = given;
    if (m_bPeerCheck) {
        LLockScope scope(m_lock);
        // Filled in only with the check on; otherwise the caller's options pass through unchanged.
        options.policy = ListenerPolicyLocked();
    }
    xpc::Connection* listener = xpc::Connection::CreateServiceListener(serviceName, options);
    if (listener == nullptr) return false;
    std::shared_ptr<LXPCBaseGate> gate = GetGate();
    // The handler captures a shared reference to the gate rather than this, so the server is
    // reached only through gate->Run.
    listener->SetEventHandler([gate](const xpc::Event& event) {
        gate->Run([&](LXPCBase& base) { static_cast<LXPCServerBase&>(base).HandleListenerEvent(event); });
    });
    {
        LLockScope scope(m_lock);
        // A second StartListening cancels and releases the previous listener under the lock, so at
        // most one listener is held.
        if (m_listener != nullptr) {
            m_listener->Cancel();
            m_listener->Release();
        }
        m_listener = listener;
    }
    // Resumed only after its handler is set and it is stored as m_listener.
    listener->Resume();
    return true;
}

void LXPCServerBase::StopListening() {
    xpc::Connection* listener = nullptr;
    {
        LLockScope scope(m_lock);
        // Taken out under the lock, then cancelled and released outside it.
        listener = m_listener;
        m_listener = nullptr;
    }
    if (listener == nullptr) return;
    // The empty handler replaces the one holding the gate, so events delivered during or after
    // Cancel do nothing.
    listener->SetEventHandler([](const xpc::Event&) {});
    listener->Cancel();
    listener->Release();
}

void LXPCServerBase::HandleListenerEvent(const xpc::Event& event) {
    switch (event.kind) {
    case xpc::EventKind::NewPeer:
        // The listener screened it already with the same check.
        KeepConnection(event.peer);
        return;
    case xpc::EventKind::PeerRefused:
        ReportRefusedPeer();
        return;
    case xpc::EventKind::Message:
    // Messages and errors on the listener itself need no action here.
    case xpc::EventKind::Error:
        return;
    }
}

bool LXPCServerBase::IsPeerAccepted(const xpc::PeerCredentials& credentials) {
    xpc::PeerPolicy policy;
    {
        LLockScope scope(m_lock);
        // The policy is copied under the lock and called outside it, so a slow policy does not
        // hold up the connection list.
        policy = ListenerPolicyLocked();
    }
    return policy(credentials);
}

void LXPCServerBase::ReportRefusedPeer() {
    if (m_serverNotify != nullptr && m_serverNotify->IsEnabled()) m_serverNotify->EvInvalidConnectionAttempt();
}

void LXPCServerBase::NewConnectionHandler(xpc::Connection* connection, const xpc::PeerCredentials& credentials) {
    if (connection == nullptr) return;
    // With the check off, every non-null connection is kept.
    if (m_bPeerCheck && !IsPeerAccepted(credentials)) {
        // Not retained: the listener closes it once its handler returns.
        ReportRefusedPeer();
        return;
    }
    KeepConnection(connection);
}

void LXPCServerBase::KeepConnection(xpc::Connection* connection) {
    if (connection == nullptr) return;
    LLockScope scope(m_lock);
    // The entry belongs to m_connections; it is destroyed by Disconnect or by the destructor's
    // Clear.
    auto* entry = new LXPCConnection(connection, 0);
    m_connections.Add(entry);
    // Set up and resumed while the lock is held, so Disconnect cannot unlink the entry before its
    // handler is in place.
    SetupConnectionHandlerAndResume(*entry);
    entry->Retain();
}

void LXPCServerBase::Disconnect(xpc::Connection* connection) {
    if (connection == nullptr) return;
    LXPCConnection* gone = nullptr;
    {
        LLockScope scope(m_lock);
        for (LListDeleteIterator<LXPCConnection> it(m_connections); it.IsValid(); it.Next()) {
            if (it->GetHandle() != connection) continue;
            // Detach unlinks without destroying, and only the first matching entry is removed.
            gone = it.Detach();
            break;
        }
    }
    // Destroyed once unlinked, without the lock: a peer that never read its
    // replies may leave a long queue of them to free, and other users' new
    // peers wait for the lock to be kept.
    delete gone;
}
