#pragma once
// The server side of the messaging layer: a listener whose peers are screened,
// kept (newest first) and served through the base's keys and event
// interface, and dropped on request.

#include <atomic>
#include <string>

#include "library/foundation/list.h"
#include "library/system/threads/lock_object.h"
#include "mac/audio/xpc/xpc_base.h"
#include "mac/audio/xpc/xpc_connection.h"
#include "mac/driver/HelperTool/xpc_server_event_notify.h"
#include "platform/xpc/peer_credentials.h"
#include "platform/xpc/xpc_connection.h"

class LXPCServerBase : public LXPCBase {
public:
    explicit LXPCServerBase(LXPCServerEventNotify* notify);
    // Lets go of the listener and every connection.
    ~LXPCServerBase() override;

    // A new peer: with the peer check on, a peer is taken only when the kernel
    // knows its process and the peer policy agrees; without a policy every
    // peer is refused. A refused peer is reported and closed, neither resumed
    // nor kept. Null is ignored. The listener runs the same check before it
    // reads anything from a peer; the peers it hands over are not checked
    // again.
    void NewConnectionHandler(xpc::Connection* connection, const xpc::PeerCredentials& credentials);
    // Drops and destroys the kept connection with this handle; unknown
    // handles are ignored.
    void Disconnect(xpc::Connection* connection);

    bool IsPeerCheckOn() const { return m_bPeerCheck; }

    // The server constructed last, while it lives.
    static LXPCServerBase* GetCurrentServer() { return s_currentServer.load(); }

    // What every peer must pass besides the policy: its process is known to
    // the kernel (process id 1 or above).
    static bool IsKnownPeer(const xpc::PeerCredentials& credentials);

protected:
    // Listens under the name with the options and serves what arrives; false
    // when the listener cannot be made.
    bool StartListening(const std::string& serviceName, const xpc::ListenerOptions& options);
    void StopListening();

    void SetPeerCheck(bool check) { m_bPeerCheck = check; }
    // An empty policy refuses every peer again.
    void SetPolicy(xpc::PeerPolicy policy);

private:
    // Its service hands new peers to whichever server is current.
    friend class LXPCServer;

    void HandleListenerEvent(const xpc::Event& event);
    bool IsPeerAccepted(const xpc::PeerCredentials& credentials);
    // Keeps and serves a peer that has passed the check.
    void KeepConnection(xpc::Connection* connection);
    xpc::PeerPolicy ListenerPolicyLocked() const;
    void ReportRefusedPeer();

    LList<LXPCConnection> m_connections;  // newest first
    LXPCServerEventNotify* m_serverNotify;
    bool m_bPeerCheck = false;
    xpc::PeerPolicy m_policy;
    xpc::Connection* m_listener = nullptr;
    // Guards the connections, the listener and the policy.
    LLockObject m_lock;

    static std::atomic<LXPCServerBase*> s_currentServer;
};
