#pragma once
// A client: named connections to a Mach service, a named service or an
// endpoint, and the peers of an anonymous listener of its own.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/system/threads/lock_object.h"
#include "mac/audio/xpc/xpc_base.h"
#include "mac/audio/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"

class LXPCClient : public LXPCBase {
public:
    // The entry under which an endpoint's own listener is kept.
    static constexpr const char kAnonymousConnectionName[] = "AnonymousConnection";

    LXPCClient(int32_t id, LXPCEventNotify* notify);
    // Disconnects everything first.
    ~LXPCClient() override;

    // False when the name and index exist (names compare without regard to
    // case), also as an endpoint still waiting for its peer, or when the
    // connection cannot be made.
    bool Connect(const char* name, uint64_t index, bool machService);
    // An anonymous listener whose peers become entries under the name and
    // index, and an endpoint to it, which the caller owns and releases after
    // sending it. Only peers of this process's user are taken. Null when the
    // name and index exist or the listener cannot be made.
    xpc::Endpoint* CreateEndPoint(const char* name, uint64_t index);
    bool ConnectEndPoint(const char* name, uint64_t index, xpc::Endpoint* endpoint);
    // An entry is there; its connection itself is not tested.
    bool IsConnectionValid(const char* name, uint64_t index);

    // Sends on the newest entry with the name and index; nothing, and no
    // report, when there is none.
    void SendMessage(const char* name, uint64_t index, const LList<LXPCDataListable>& values, bool withReply);
    void SendMessage(const char* name, uint64_t index, const LXPCData* items, uint64_t count, bool withReply);
    using LXPCBase::SendMessage;

    // On the newest entry with the name and index.
    bool Disconnect(const char* name, uint64_t index);
    // Removes that entry only while it still holds the handle, so that the
    // end of a connection reported after it was replaced leaves its
    // successor alone.
    bool DisconnectHandle(const char* name, uint64_t index, xpc::Connection* handle);
    void Suspend(const char* name, uint64_t index);
    void Resume(const char* name, uint64_t index);
    void DisconnectAll();

    int32_t GetID() const { return m_nID; }

private:
    // Runs on the listener's queue.
    void AddPeer(const char* name, uint64_t index, xpc::Connection* peer);
    // With the lock held.
    LXPCConnectionClient* Find(const char* name, uint64_t index);
    // An endpoint was made for the name and index and its listener is kept.
    bool HasEndPoint(const char* name, uint64_t index);
    bool IsTaken(const char* name, uint64_t index);
    void AddConnection(LXPCConnectionClient* connection);

    int32_t m_nID;
    LList<LXPCConnectionClient> m_connections;  // newest first
    LLockObject m_lock;
};

class LXPCClientListable : public LXPCClient, public LListable {
public:
    LXPCClientListable(int32_t id, LXPCEventNotify* notify) : LXPCClient(id, notify) {}
};
