/*
 * Gives the tests a temporary socket folder, a thread-safe log of connection events that a test
 * can block on, helpers that build, echo and listen for messages, and a way to spawn a helper
 * program with chosen descriptors and a readiness pipe. Each handler an EventLog gives out holds a
 * shared_ptr to the log's state, and each new peer gets a handler built from that same state, so
 * its messages land in the same log. StartService installs the log's handler on a listener before
 * resuming it. Start sets the pid and readiness descriptor that WaitReady, WaitExit and Kill then
 * use.
 */
#include "tests/platform/xpc/xpc_test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace xpc_test {

TempFolder::TempFolder()
{
    char pattern[] = "/tmp/zephon-xpc-XXXXXX";
    char* made = ::mkdtemp(pattern);
    // mkdtemp rewrites the XXXXXX in place; on failure the path stays empty, which the destructor
    // takes as nothing to remove.
    path_ = made ? made : "";
}

TempFolder::~TempFolder()
{
    if (!path_.empty()) {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
}

struct EventLog::State {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Seen> seen;
    std::vector<xpc::Connection*> peers;
    std::function<void(const xpc::Event&)> responder;

    static xpc::EventHandler MakeHandler(const std::shared_ptr<State>& self)
    {
        return [self](const xpc::Event& event) {
            // The responder is copied under the lock and called after it is released, so a
            // responder that calls SetResponder does not deadlock on the non-recursive mutex.
            std::function<void(const xpc::Event&)> responder;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                responder = self->responder;
            }
            // The responder returns before the message is recorded, so a test that sees a message
            // knows the responder has already run for it.
            if (event.kind == xpc::EventKind::Message && responder) {
                responder(event);
            }
            Seen seen;
            seen.kind = event.kind;
            seen.error = event.error;
            seen.connection = event.connection;
            // Events without a message keep an empty text and number 0.
            if (event.message) {
                const char* text = event.message->GetString("text");
                seen.text = text ? text : "";
                seen.number = event.message->GetInt64("number");
                seen.expectsReply = event.message->ExpectsReply();
            }
            if (event.credentials) {
                seen.peerPid = event.credentials->pid;
            }
            // The peer is retained until the log's destructor releases it, and its recording
            // handler is set before Resume.
            if (event.kind == xpc::EventKind::NewPeer) {
                event.peer->Retain();
                event.peer->SetEventHandler(MakeHandler(self));
                event.peer->Resume();
                std::lock_guard<std::mutex> lock(self->mutex);
                self->peers.push_back(event.peer);
            }
            // A NewPeer event is recorded only after its peer is in peers, so a waiter that sees
            // it also finds it in Peers().
            std::lock_guard<std::mutex> lock(self->mutex);
            self->seen.push_back(std::move(seen));
            self->changed.notify_all();
        };
    }
};

EventLog::EventLog() : state_(std::make_shared<State>()) {}

EventLog::~EventLog()
{
    // Peers are cancelled outside the lock because their handlers lock the same mutex.
    std::vector<xpc::Connection*> peers;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        peers.swap(state_->peers);
    }
    for (xpc::Connection* peer : peers) {
        peer->Cancel();
        peer->Release();
    }
}

xpc::EventHandler EventLog::Handler()
{
    return State::MakeHandler(state_);
}

void EventLog::SetResponder(std::function<void(const xpc::Event&)> responder)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->responder = std::move(responder);
}

void EventLog::Add(Seen seen)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->seen.push_back(std::move(seen));
    state_->changed.notify_all();
}

bool EventLog::WaitFor(const std::function<bool(const Seen&)>& predicate, size_t count,
                       std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(state_->mutex);
    // Every wakeup recounts the whole log, so matches recorded before the call count too: with
    // count 2 and one match already logged, one more suffices. It returns false on timeout.
    return state_->changed.wait_for(lock, timeout, [&] {
        size_t matching = 0;
        for (const Seen& seen : state_->seen) {
            matching += predicate(seen) ? 1 : 0;
        }
        return matching >= count;
    });
}

bool EventLog::WaitForError(xpc::Error error)
{
    return WaitFor([error](const Seen& s) { return s.kind == xpc::EventKind::Error && s.error == error; });
}

bool EventLog::WaitForMessage(const std::string& text)
{
    return WaitFor([&text](const Seen& s) { return s.kind == xpc::EventKind::Message && s.text == text; });
}

std::vector<Seen> EventLog::Snapshot()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->seen;
}

std::vector<xpc::Connection*> EventLog::Peers()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->peers;
}

xpc::Dictionary* MakeMessage(const std::string& text, int64_t number)
{
    xpc::Dictionary* message = xpc::Dictionary::Create();
    message->SetString("text", text.c_str());
    message->SetInt64("number", number);
    return message;
}

void Echo(const xpc::Event& event)
{
    // Called only as a responder, which MakeHandler invokes for Message events alone, so message
    // is present.
    const char* text = event.message->GetString("text");
    if (!text || std::string(text) == "silent") {
        return;
    }
    // Adopt takes over the reply's reference; a null reply ends without sending. Text "hi" with
    // number 4 is answered with "re: hi" and 5.
    xpc::Ref<xpc::Dictionary> reply = xpc::Ref<xpc::Dictionary>::Adopt(event.message->CreateReply());
    if (!reply) {
        return;
    }
    reply->SetString("text", (std::string("re: ") + text).c_str());
    reply->SetInt64("number", event.message->GetInt64("number") + 1);
    event.connection->Send(reply.Get());
}

xpc::Connection* StartService(const std::string& folder, const std::string& name, EventLog& log, xpc::PeerPolicy policy)
{
    xpc::ListenerOptions options;
    options.folder = folder;
    options.acceptActivation = false;
    options.policy = std::move(policy);
    xpc::Connection* listener = xpc::Connection::CreateServiceListener(name, options);
    if (listener) {
        listener->SetEventHandler(log.Handler());
        listener->Resume();
    }
    return listener;
}

ChildProcess::~ChildProcess()
{
    // Kill reaps the child before the readiness pipe's read end is closed.
    Kill();
    if (ready_ >= 0) {
        ::close(ready_);
    }
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, const std::map<int, int>& descriptors,
                         const std::vector<std::string>& extraEnvironment)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    // Sources far above the targets, so that placing one never overwrites another.
    std::map<int, int> placed;
    // Copies go to the lowest free descriptor at or above 100; the pipe's write end becomes fd 4
    // in the child. A caller entry for target 4 replaces it.
    placed[4] = ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 100);
    ::close(pipeFds[1]);
    for (const auto& [target, source] : descriptors) {
        placed[target] = ::fcntl(source, F_DUPFD_CLOEXEC, 100);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on each target, while every copy at 100 or above keeps it, so only
    // the targets survive exec.
    for (const auto& [target, source] : placed) {
        posix_spawn_file_actions_adddup2(&actions, source, target);
    }

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (std::string& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    // The strings are copied because argv needs mutable char pointers.
    std::vector<std::string> args = arguments;
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    // argv[0] is used as a path as given; posix_spawn does not search PATH.
    int result = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (const auto& [target, source] : placed) {
        ::close(source);
    }
    // The read end is kept even on failure so the destructor closes it.
    ready_ = pipeFds[0];
    if (result != 0) {
        pid_ = -1;
        return false;
    }
    return true;
}

bool ChildProcess::WaitReady(std::chrono::milliseconds timeout)
{
    pollfd p {ready_, POLLIN, 0};
    // A timeout or error fails; if the child exits without writing, read returns 0 and this also
    // fails.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
        return false;
    }
    char byte = 0;
    return ::read(ready_, &byte, 1) == 1;
}

int ChildProcess::WaitExit(std::chrono::milliseconds timeout)
{
    if (pid_ < 0) {
        return -1;
    }
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        // This polls every 10 ms until the deadline, about 500 checks for kWait.
        pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // pid_ is cleared once reaped so Kill never signals a reused pid.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ChildProcess::Kill()
{
    if (pid_ < 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

} // namespace xpc_test
