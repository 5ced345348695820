/*
 * Wraps one platform connection handle with a suspension flag and a count of the references this
 * object holds, so Destroy can resume, cancel and give back exactly the references taken.
 */
#include "mac/audio/xpc/xpc_connection.h"

LXPCConnection::LXPCConnection(xpc::Connection* handle, int64_t references)
    : m_handle(handle), m_nReferences(handle != nullptr && references > 0 ? references : 0) {}

LXPCConnection::~LXPCConnection() {
    Destroy();
}

void LXPCConnection::Resume() {
    if (!IsValid() || !m_bSuspended) return;
    m_handle->Resume();
    m_bSuspended = false;
}

void LXPCConnection::Suspend() {
    if (!IsValid() || m_bSuspended) return;
    m_handle->Suspend();
    m_bSuspended = true;
}

void LXPCConnection::Cancel() {
    if (!IsValid()) return;
    m_handle->SetEventHandler([](const xpc::Event&) {});
    m_handle->Cancel();
}

void LXPCConnection::Retain() {
    if (!IsValid()) return;
    m_handle->Retain();
    ++m_nReferences;
}

// Each call gives back one platform reference; at zero the handle is cleared, so IsValid turns
// false and later calls do nothing. Example: made with 2 and retained once, three calls clear it.
void LXPCConnection::Release() {
    if (m_nReferences == 0) return;
    m_handle->Release();
    if (--m_nReferences == 0) m_handle = nullptr;
}

void LXPCConnection::Destroy() {
    if (!IsValid()) return;
    // Resuming first takes a suspended handle out of that state before it is cancelled and
    // released.
    Resume();
    Cancel();
    // Every counted reference goes, or the handle would outlive its entry.
    while (m_nReferences > 0) Release();
}

LXPCConnectionClient::LXPCConnectionClient(xpc::Connection* handle, int64_t references, const char* name,
                                           uint64_t index)
    : LXPCConnection(handle, references), m_name(name ? name : ""), m_nIndex(index) {}

bool LXPCConnectionClient::Matches(const char* name, uint64_t index) const {
    if (index != m_nIndex) return false;
    // The name is copied into the same short-string type as the stored name, so both are cut alike
    // before the case-insensitive compare; the cheaper index test runs first.
    LStringShortTemplate<char> cut(name ? name : "");
    return m_name.CompareToCaseInsensitive(cut) == 0;
}
