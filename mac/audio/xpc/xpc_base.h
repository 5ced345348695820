#pragma once
// What every owner of connections shares: the send and receive keys, sending
// a value list as a message or a reply, and turning the events of its
// connections into calls of its event interface.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "library/foundation/list.h"
#include "library/system/threads/lock_object.h"
#include "mac/audio/xpc/xpc_connection.h"
#include "mac/audio/xpc/xpc_data.h"
#include "mac/audio/xpc/xpc_event_notify.h"

class LXPCBaseGate;

class LXPCBase {
public:
    explicit LXPCBase(LXPCEventNotify* notify);
    // Disables the event interface and forgets it; events still on their way
    // then do nothing.
    virtual ~LXPCBase();

    LXPCBase(const LXPCBase&) = delete;
    LXPCBase& operator=(const LXPCBase&) = delete;

    void AddKey(const char* name, LXPCDataType type, bool receive);
    void AddKey(const LXPCDictionaryKey& key, bool receive);
    // Up to the table's first key with an empty name.
    void AddKeys(const LXPCDictionaryKey* table, bool receive);

    // Without a reply, EvMessageSent follows once the message is handed over.
    void SendMessage(xpc::Connection* connection, const LList<LXPCDataListable>& values, bool withReply);
    // Answers a received message on the connection; nothing when the sender
    // expects no reply.
    void SendReply(xpc::Connection* connection, xpc::Dictionary* message, const LList<LXPCDataListable>& values);
    void SetupConnectionHandlerAndResume(LXPCConnection& connection);

    LXPCEventNotify* GetEventNotify() const { return m_notify; }

protected:
    // Stops every handler from reaching this object and waits for those under
    // way on other threads. Derived classes call it first in their
    // destructors, before they take their connections apart.
    void CloseEvents();

    // Handlers hold this, never the object itself: XPC may run them after the
    // object is gone.
    std::shared_ptr<LXPCBaseGate> GetGate() const { return m_gate; }

private:
    friend class LXPCBaseGate;

    void DeliverEvent(const xpc::Event& event);
    void DeliverReply(xpc::Connection* connection, xpc::Dictionary* reply, xpc::Error error);
    void DeliverMessageSent(xpc::Connection* connection);
    void DeliverValues(xpc::Connection* connection, xpc::Dictionary* message, bool reply);
    LXPCEventNotify* EnabledNotify() const;

    LXPCEventNotify* m_notify;
    LList<LXPCDictionaryKeyListable> m_sendKeys;
    LList<LXPCDictionaryKeyListable> m_receiveKeys;
    // Guards the key lists, which handlers read on XPC's threads.
    mutable LLockObject m_keysLock;
    std::shared_ptr<LXPCBaseGate> m_gate;
};

// The way from XPC's handlers to their owner. Run calls the function with the
// owner unless the owner is closing; Close makes later runs do nothing and
// waits for the runs under way on other threads (a run on the closing thread
// itself is that thread's own call and cannot be waited for).
class LXPCBaseGate {
public:
    explicit LXPCBaseGate(LXPCBase* base) : m_base(base) {}

    template <class F>
    void Run(F&& function) {
        LXPCBase* base = Enter();
        if (base == nullptr) return;
        function(*base);
        Leave();
    }

    void Close();

private:
    LXPCBase* Enter();
    void Leave();

    std::mutex m_mutex;
    std::condition_variable m_idle;
    LXPCBase* m_base;
    std::vector<std::thread::id> m_active;
};
