#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_object.h"

namespace xpc_test {

// Every wait in these tests ends after this long; a healthy run takes far less.
constexpr std::chrono::milliseconds kWait {5000};

// A private folder for sockets, removed with everything in it.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// What a handler saw, copied so it outlives the call.
struct Seen {
    xpc::EventKind kind = xpc::EventKind::Error;
    xpc::Error error = xpc::Error::None;
    std::string text;        // the "text" string of a message
    int64_t number = 0;      // the "number" of a message
    bool expectsReply = false;
    pid_t peerPid = 0;       // NewPeer, PeerRefused
    xpc::Connection* connection = nullptr;
};

// Collects the events of one or more connections and lets a test wait for
// them. Its handlers share the log's state, so a late event never touches a
// log that is gone.
class EventLog {
public:
    EventLog();
    ~EventLog();

    // A handler that records each event; a new peer is retained, given a
    // recording handler and resumed, so that its messages are logged too.
    xpc::EventHandler Handler();
    // Runs for each message before it is recorded (to answer requests).
    void SetResponder(std::function<void(const xpc::Event&)> responder);
    void Add(Seen seen);
    // Waits until at least count events satisfy the predicate.
    bool WaitFor(const std::function<bool(const Seen&)>& predicate, size_t count = 1,
                 std::chrono::milliseconds timeout = kWait);
    bool WaitForError(xpc::Error error);
    bool WaitForMessage(const std::string& text);
    std::vector<Seen> Snapshot();
    // Peers retained by Handler(), in the order they arrived.
    std::vector<xpc::Connection*> Peers();

private:
    struct State;
    std::shared_ptr<State> state_;
};

xpc::Dictionary* MakeMessage(const std::string& text, int64_t number = 0);

// A responder that answers each request with "re: " + its text and its
// number + 1, except requests whose text is "silent".
void Echo(const xpc::Event& event);

// A listener at a named service in a folder, logging into the log.
xpc::Connection* StartService(const std::string& folder, const std::string& name, EventLog& log,
                              xpc::PeerPolicy policy = {});

// Runs a program of the tests with an argument list (no shell). Each entry of
// descriptors puts a descriptor of ours at a number in the child.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    bool Start(const std::vector<std::string>& arguments, const std::map<int, int>& descriptors = {},
               const std::vector<std::string>& extraEnvironment = {});
    pid_t Pid() const { return pid_; }
    // Waits for the child to write one byte on its readiness pipe (fd 4).
    bool WaitReady(std::chrono::milliseconds timeout = kWait);
    // The exit status, or -1 when it did not end in time or died of a signal.
    int WaitExit(std::chrono::milliseconds timeout = kWait);
    void Kill();

private:
    pid_t pid_ = -1;
    int ready_ = -1;
};

} // namespace xpc_test
