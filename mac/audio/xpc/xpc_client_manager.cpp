/*
 * Keeps every client in one static list guarded by one static lock, and numbers them from a shared
 * counter. Each public operation takes the lock, finds the client by id with FindLocked and
 * forwards the call while still holding it, so client methods run under the registry lock. Destroy
 * and DestroyAll unlink clients under the lock and delete them only after letting it go.
 */
#include "mac/audio/xpc/xpc_client_manager.h"

#include "library/foundation/array.h"

// The lock is defined first so that it outlives the list at exit.
LLockObject LXPCClientManager::mtxClients;
LList<LXPCClientListable> LXPCClientManager::lClients;
int32_t LXPCClientManager::nClientCount = 0;

// Linear scan that returns the first client with the id; the caller must already hold mtxClients,
// since the list is read here without it.
LXPCClientListable* LXPCClientManager::FindLocked(int32_t id) {
    for (LListIterator<LXPCClientListable> it(lClients); it.IsValid(); it.Next()) {
        if (it->GetID() == id) return it.GetPtr();
    }
    return nullptr;
}

// The next id is the counter plus one, so ids only grow: after three calls the ids are 1, 2 and 3,
// and destroying client 2 still gives 4 next. The list owns the new client.
int32_t LXPCClientManager::Create(LXPCEventNotify* notify) {
    LLockScope scope(mtxClients);
    const int32_t id = nClientCount + 1;
    nClientCount = id;
    lClients.Add(new LXPCClientListable(id, notify));
    return id;
}

LXPCClient* LXPCClientManager::GetClient(int32_t id) {
    LLockScope scope(mtxClients);
    return FindLocked(id);
}

bool LXPCClientManager::Connect(int32_t id, const char* name, uint64_t index, bool machService) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr && client->Connect(name, index, machService);
}

xpc::Endpoint* LXPCClientManager::CreateEndPoint(int32_t id, const char* name, uint64_t index) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr ? client->CreateEndPoint(name, index) : nullptr;
}

bool LXPCClientManager::ConnectEndPoint(int32_t id, const char* name, uint64_t index, xpc::Endpoint* endpoint) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr && client->ConnectEndPoint(name, index, endpoint);
}

bool LXPCClientManager::IsConnectionValid(int32_t id, const char* name, uint64_t index) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr && client->IsConnectionValid(name, index);
}

void LXPCClientManager::AddKey(int32_t id, const char* name, LXPCDataType type, bool receive) {
    LLockScope scope(mtxClients);
    if (LXPCClient* client = FindLocked(id)) client->AddKey(name, type, receive);
}

// A null table is turned away before locking. Otherwise keys are added in table order up to the
// first key with an empty name, which is not added itself.
void LXPCClientManager::AddKeys(int32_t id, const LXPCDictionaryKey* table, bool receive) {
    if (table == nullptr) return;
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    if (client == nullptr) return;
    for (; !table->IsEnd(); ++table) client->AddKey(*table, receive);
}

void LXPCClientManager::SendMessage(int32_t id, const char* name, uint64_t index,
                                    const LList<LXPCDataListable>& values, bool withReply) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    if (client == nullptr) return;
    // The list is copied into a contiguous array in list order, so the client's array form of
    // SendMessage gets the i-th list entry as item i.
    const uint64_t count = values.GetSize();
    LArray<LXPCData> items(count);
    uint64_t i = 0;
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) items[i++] = it.Get();
    client->SendMessage(name, index, items.get(), count, withReply);
}

bool LXPCClientManager::Disconnect(int32_t id, const char* name, uint64_t index) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr && client->Disconnect(name, index);
}

bool LXPCClientManager::DisconnectHandle(int32_t id, const char* name, uint64_t index, xpc::Connection* handle) {
    LLockScope scope(mtxClients);
    LXPCClient* client = FindLocked(id);
    return client != nullptr && client->DisconnectHandle(name, index, handle);
}

void LXPCClientManager::Suspend(int32_t id, const char* name, uint64_t index) {
    LLockScope scope(mtxClients);
    if (LXPCClient* client = FindLocked(id)) client->Suspend(name, index);
}

void LXPCClientManager::Resume(int32_t id, const char* name, uint64_t index) {
    LLockScope scope(mtxClients);
    if (LXPCClient* client = FindLocked(id)) client->Resume(name, index);
}

bool LXPCClientManager::Destroy(int32_t id) {
    LXPCClientListable* client = nullptr;
    {
        LLockScope scope(mtxClients);
        // Only the first client with the id is detached; Detach unlinks it from the list without
        // deleting it.
        for (LListDeleteIterator<LXPCClientListable> it(lClients); it.IsValid(); it.Next()) {
            if (it->GetID() != id) continue;
            client = it.Detach();
            break;
        }
    }
    // Once unlinked nobody can reach it; it is deleted outside the lock,
    // since deleting waits for its handlers, and they may be waiting for
    // the lock.
    const bool found = client != nullptr;
    delete client;
    return found;
}

void LXPCClientManager::DestroyAll() {
    // All clients move to this local list under the lock and the counter goes back to 0, so the
    // next Create gives id 1; clearing the local list deletes them after the lock is let go, for
    // the same reason as in Destroy.
    LList<LXPCClientListable> gone;
    {
        LLockScope scope(mtxClients);
        gone.MergeBottom(lClients);
        nClientCount = 0;
    }
    gone.Clear();
}
