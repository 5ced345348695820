#pragma once
// The process-wide registry of clients by id. Every operation on a client
// holds the registry's lock until it returns, so a client is never destroyed,
// nor its connections changed, while another thread is inside an operation
// on it. Operations on an unknown id answer false, null or nothing.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/system/threads/lock_object.h"
#include "mac/audio/xpc/xpc_client.h"

class LXPCClientManager {
public:
    LXPCClientManager() = delete;

    // Ids start at 1 and are not reused until DestroyAll.
    static int32_t Create(LXPCEventNotify* notify);
    // The pointer is for this thread's immediate use: another thread may
    // destroy the client once the lock is let go.
    static LXPCClient* GetClient(int32_t id);

    static bool Connect(int32_t id, const char* name, uint64_t index, bool machService);
    static xpc::Endpoint* CreateEndPoint(int32_t id, const char* name, uint64_t index);
    static bool ConnectEndPoint(int32_t id, const char* name, uint64_t index, xpc::Endpoint* endpoint);
    static bool IsConnectionValid(int32_t id, const char* name, uint64_t index);
    static void AddKey(int32_t id, const char* name, LXPCDataType type, bool receive);
    static void AddKeys(int32_t id, const LXPCDictionaryKey* table, bool receive);
    static void SendMessage(int32_t id, const char* name, uint64_t index, const LList<LXPCDataListable>& values,
                            bool withReply);
    static bool Disconnect(int32_t id, const char* name, uint64_t index);
    static bool DisconnectHandle(int32_t id, const char* name, uint64_t index, xpc::Connection* handle);
    static void Suspend(int32_t id, const char* name, uint64_t index);
    static void Resume(int32_t id, const char* name, uint64_t index);

    static bool Destroy(int32_t id);
    // Every client goes and the next id is 1 again.
    static void DestroyAll();

private:
    static LXPCClientListable* FindLocked(int32_t id);

    static LLockObject mtxClients;
    static LList<LXPCClientListable> lClients;
    static int32_t nClientCount;
};
