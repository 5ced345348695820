#pragma once
// Shared helpers of the messaging tests: an event interface that records what
// reaches it, a private folder for sockets and child processes started with
// an argument list.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "library/foundation/list.h"
#include "mac/audio/xpc/xpc_data.h"
#include "mac/audio/xpc/xpc_event_notify.h"
#include "platform/xpc/xpc_object.h"

namespace lxpc_test {

// Every wait ends after this long; a healthy run takes far less.
constexpr std::chrono::milliseconds kWait{5000};

// One received value, copied so that it outlives the event.
struct SeenItem {
    std::string name;
    LXPCDataType type = kLXPCDataTypeNone;
    int64_t value = -1;
    uint64_t length = 0;
    double real = 0;
    bool isNull = true;   // the value word held no pointer
    std::string bytes;    // data, uuid and string values
    xpc::Ref<xpc::Object> object;
};

enum class EventKind { Error, Sent, Message, Reply, InvalidAttempt };

struct SeenEvent {
    EventKind kind = EventKind::Error;
    xpc::Connection* connection = nullptr;
    LXPCErrorType error = kLXPCErrorOther;
    bool arrayForm = false;
    std::vector<SeenItem> items;

    const SeenItem* Find(const std::string& name) const;
};

std::vector<SeenItem> CopyItems(const LList<LXPCDataListable>& values);
std::vector<SeenItem> CopyItems(const LXPCData* items, uint64_t count);

// What the recorder saw; shared, so a handler that answers can reach it.
class EventRecord {
public:
    void Add(SeenEvent event);
    bool WaitFor(const std::function<bool(const SeenEvent&)>& predicate, size_t count = 1,
                 std::chrono::milliseconds timeout = kWait);
    bool WaitForKind(EventKind kind, size_t count = 1) {
        return WaitFor([kind](const SeenEvent& e) { return e.kind == kind; }, count);
    }
    bool WaitForValue(EventKind kind, const std::string& name, size_t count = 1) {
        return WaitFor([&](const SeenEvent& e) { return e.kind == kind && e.Find(name) != nullptr; }, count);
    }
    size_t Count(EventKind kind);
    std::vector<SeenEvent> Snapshot();
    // The events of one kind, in the order they came.
    std::vector<SeenEvent> OfKind(EventKind kind);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SeenEvent> m_events;
};

// Records every event; the responder, when set, runs for each message first
// (to answer it).
template <class Base>
class RecordingNotifyT : public Base {
public:
    using Responder = std::function<void(xpc::Connection*, xpc::Dictionary*, const std::vector<SeenItem>&)>;

    explicit RecordingNotifyT(bool client = false) { this->m_bClient = client; }

    void SetResponder(Responder responder) {
        std::lock_guard<std::mutex> lock(m_responderMutex);
        m_responder = std::move(responder);
    }

    EventRecord record;

    void EvConnectionError(xpc::Connection* connection, LXPCErrorType error) override {
        SeenEvent event;
        event.kind = EventKind::Error;
        event.connection = connection;
        event.error = error;
        record.Add(std::move(event));
    }
    void EvMessageSent(xpc::Connection* connection) override {
        SeenEvent event;
        event.kind = EventKind::Sent;
        event.connection = connection;
        record.Add(std::move(event));
    }
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message,
                           const LList<LXPCDataListable>& values) override {
        Received(EventKind::Message, connection, message, CopyItems(values), false);
    }
    void EvReplyReceived(xpc::Connection* connection, const LList<LXPCDataListable>& values) override {
        Received(EventKind::Reply, connection, nullptr, CopyItems(values), false);
    }
    void EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message, const LXPCData* items,
                           uint64_t count) override {
        Received(EventKind::Message, connection, message, CopyItems(items, count), true);
    }
    void EvReplyReceived(xpc::Connection* connection, const LXPCData* items, uint64_t count) override {
        Received(EventKind::Reply, connection, nullptr, CopyItems(items, count), true);
    }

private:
    void Received(EventKind kind, xpc::Connection* connection, xpc::Dictionary* message, std::vector<SeenItem> items,
                  bool arrayForm) {
        Responder responder;
        {
            std::lock_guard<std::mutex> lock(m_responderMutex);
            responder = m_responder;
        }
        if (message != nullptr && responder) responder(connection, message, items);
        SeenEvent event;
        event.kind = kind;
        event.connection = connection;
        event.arrayForm = arrayForm;
        event.items = std::move(items);
        record.Add(std::move(event));
    }

    std::mutex m_responderMutex;
    Responder m_responder;
};

using RecordingNotify = RecordingNotifyT<LXPCEventNotify>;

// A private folder, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// True once the path exists, within the wait.
bool WaitForPath(const std::string& path, std::chrono::milliseconds timeout = kWait);

// A program of the tests started with an argument list; each entry of
// descriptors puts one of ours at a number in the child.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& arguments, const std::map<int, int>& descriptors = {});
    // The exit status, or -1 when it did not end in time or died of a signal.
    int WaitExit(std::chrono::milliseconds timeout = kWait);
    void Kill();
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

// Builds a value list in the order given.
struct ValueItem {
    const char* name;
    int64_t value = -1;
    uint64_t length = 0;
    double real = 0;
};
void MakeValues(LList<LXPCDataListable>& list, std::initializer_list<ValueItem> items);

}  // namespace lxpc_test
