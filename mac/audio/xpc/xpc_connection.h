#pragma once
// One XPC connection with its suspension state and the references this
// object holds on it.

#include <cstdint>

#include "library/foundation/list.h"
#include "library/foundation/string_short.h"
#include "platform/xpc/xpc_connection.h"

class LXPCConnection : public LListable {
public:
    // Takes over as many references on the handle as given. Connections
    // start suspended.
    explicit LXPCConnection(xpc::Connection* handle = nullptr, int64_t references = 0);
    virtual ~LXPCConnection();

    LXPCConnection(const LXPCConnection&) = delete;
    LXPCConnection& operator=(const LXPCConnection&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    xpc::Connection* GetHandle() const { return m_handle; }
    bool IsSuspended() const { return m_bSuspended; }
    int64_t GetReferences() const { return m_nReferences; }

    void Resume();
    void Suspend();
    // Silences the connection first, so no event reaches its owner after this.
    void Cancel();
    void Retain();
    // The last counted reference lets go of the handle.
    void Release();
    // Resumes, cancels and drops every counted reference.
    void Destroy();

private:
    xpc::Connection* m_handle;
    bool m_bSuspended = true;
    int64_t m_nReferences;
};

// A connection of a client, found by its name (without regard to case) and
// index. Names are cut to 259 bytes.
class LXPCConnectionClient : public LXPCConnection {
public:
    LXPCConnectionClient(xpc::Connection* handle, int64_t references, const char* name, uint64_t index);

    const char* GetName() const { return m_name.c_str(); }
    uint64_t GetIndex() const { return m_nIndex; }
    bool Matches(const char* name, uint64_t index) const;

private:
    LStringShortTemplate<char> m_name;
    uint64_t m_nIndex;
};
