/*
 * Exercises xpc named services over Unix SOCK_SEQPACKET sockets in temporary folders. Clients come
 * from Connection::CreateToService and listeners from xpc_test::StartService or
 * CreateServiceListener; echo replies carry a "number" that shows which peer or process answered.
 * The tests cover an absent service, a full accept queue, a restarted server, peer credentials,
 * policies and limits, fairness between users, the socket file's ownership and mode, and a socket
 * passed through LISTEN_FDS. Some tests start helper processes, and the fairness test needs root
 * so it can connect as other users.
 */
#include "platform/xpc/listener_core.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xpc/peer_credentials.h"
#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_connection.h"
#include "tests/platform/xpc/process_usage.h"
#include "tests/platform/xpc/xpc_test_support.h"
#include "tests/test_folders.h"

namespace {

using xpc::Connection;
using xpc::Dictionary;
using xpc::Error;
using xpc::EventKind;
using xpc::Ref;
using xpc_test::EventLog;
using xpc_test::kWait;
using xpc_test::Seen;

Ref<Dictionary> Message(const std::string& text, int64_t number = 0)
{
    return Ref<Dictionary>::Adopt(xpc_test::MakeMessage(text, number));
}

Ref<Connection> Client(const std::string& name, const std::string& folder, EventLog& log)
{
    // A null connection, for example for a name that is not a plain file name, is returned as is,
    // without a handler being set.
    Ref<Connection> client = Ref<Connection>::Adopt(Connection::CreateToService(name, folder));
    if (client) {
        client->SetEventHandler(log.Handler());
        client->Resume();
    }
    return client;
}

// The "number" of the echo of a synchronous request, or -1.
int64_t EchoNumber(Connection* connection, Error* error)
{
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(connection->SendWithReplySync(Message("echo").Get(), 5000, error));
    // The reply's number depends on the responder: 1 from xpc_test::Echo in these tests, or the
    // server's pid from the helper process. A missing reply gives -1, and *error says why.
    return reply ? reply->GetInt64("number") : -1;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st {};
    // lstat does not follow a link. The mode is masked to its permission and special bits, and 0
    // means the path could not be examined.
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

std::string SelfExecutable()
{
    return xpc::ExecutableOfProcess(::getpid());
}

// Sockets connected to a listening path by a process of another user, held
// open until this goes.
class PeersOfUser {
public:
    // Forks a child that takes on uid, connects count sockets to path and reports on the ready
    // pipe, then blocks reading the hold pipe so its sockets stay open. The constructor waits up
    // to kWait for that report.
    PeersOfUser(uid_t uid, const std::string& path, int count)
    {
        int ready[2];
        int hold[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            // If either pipe cannot be made, pid_ stays -1 and Connected() is false.
            return;
        }
        if (::pipe2(hold, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only system calls from here: the parent has threads.
            ::close(ready[0]);
            ::close(hold[1]);
            char connected = 0;
            // Groups and the gid must be set before the uid, because once the process is no longer
            // root it may no longer change them. The gid is set to the same number as the uid.
            if (::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0) {
                sockaddr_un address {};
                address.sun_family = AF_UNIX;
                std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
                int made = 0;
                for (int i = 0; i < count; ++i) {
                    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
                    // Only connections that succeed are counted, so connected becomes 1 only if
                    // all count of them were made.
                    made += fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
                }
                connected = made == count;
            }
            (void)!::write(ready[1], &connected, 1);
            (void)!::read(hold[0], &connected, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        // Closing this write end is what ends the child's blocking read and lets it exit.
        hold_ = hold[1];
        pollfd waiting {ready[0], POLLIN, 0};
        char connected = 0;
        // This is false if fork failed, if no report came within kWait, or if the child reported a
        // failure.
        connected_ = pid_ > 0 && ::poll(&waiting, 1, static_cast<int>(kWait.count())) == 1 &&
                     ::read(ready[0], &connected, 1) == 1 && connected == 1;
        ::close(ready[0]);
    }
    ~PeersOfUser()
    {
        // hold_ must be closed before waitpid, because the child blocks on its read until then; in
        // the other order the destructor would hang.
        if (hold_ >= 0) {
            ::close(hold_);
        }
        if (pid_ > 0) {
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PeersOfUser(const PeersOfUser&) = delete;
    PeersOfUser& operator=(const PeersOfUser&) = delete;

    bool Connected() const { return connected_; }

private:
    pid_t pid_ = -1;
    int hold_ = -1;
    bool connected_ = false;
};

// With nothing listening under the name, an awaited reply fails with ConnectionInvalid within
// kWait instead of waiting for a time-out. Once a listener appears, the same connection reaches it
// on a later send.
TEST(XpcNamedService, AbsentServiceFailsAwaitedRepliesAtOnce)
{
    xpc_test::TempFolder folder;
    EventLog clientLog;
    Ref<Connection> client = Client("absent", folder.Path(), clientLog);
    ASSERT_TRUE(client);

    auto failed = std::make_shared<std::promise<Error>>();
    client->SendWithReply(Message("hello").Get(), [failed](Dictionary* reply, Error error) {
        // The promise gets None when a reply arrived and the error otherwise, so the test can tell
        // the two outcomes apart.
        failed->set_value(reply ? Error::None : error);
    });
    std::future<Error> result = failed->get_future();
    ASSERT_EQ(result.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(result.get(), Error::ConnectionInvalid);

    // A synchronous request does not sit out its time-out either (the
    // test's own time limit would end a wait of a minute).
    Error error = Error::None;
    // The 60000 ms time-out would outlast the test, so returning null here proves the failure is
    // immediate.
    EXPECT_EQ(client->SendWithReplySync(Message("hello").Get(), 60000, &error), nullptr);
    EXPECT_EQ(error, Error::ConnectionInvalid);
    EXPECT_FALSE(client->Send(Message("hello").Get()));
    ASSERT_TRUE(clientLog.WaitForError(Error::ConnectionInvalid));

    // Once the service is there, the same connection reaches it.
    EventLog serverLog;
    serverLog.SetResponder(xpc_test::Echo);
    Ref<Connection> listener = Ref<Connection>::Adopt(xpc_test::StartService(folder.Path(), "absent", serverLog));
    ASSERT_TRUE(listener);
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(client->SendWithReplySync(Message("now").Get(), 5000, &error));
    ASSERT_TRUE(reply) << xpc::ErrorName(error);
    EXPECT_STREQ(reply->GetString("text"), "re: now");
    // The unreachable service was reported once, not for every send.
    size_t invalid = 0;
    for (const Seen& seen : clientLog.Snapshot()) {
        invalid += seen.error == Error::ConnectionInvalid ? 1 : 0;
    }
    EXPECT_EQ(invalid, 1u);
    client->Cancel();
    listener->Cancel();
}

// A service whose queue of connections to take in is full (a flood of
// others' connections): a client waits its turn for a while instead of
// failing at once, and fails once the wait is over.
TEST(XpcNamedService, AClientWaitsForRoomInAFullQueueOfConnections)
{
    xpc_test::TempFolder folder;
    const std::string path = folder.Path() + "/busy";
    xpc::UniqueFd listening(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const auto* to = reinterpret_cast<const sockaddr*>(&address);
    ASSERT_EQ(::bind(listening.Get(), to, sizeof address), 0);
    // A backlog of 0 together with non-blocking connects lets the accept queue fill until connect
    // fails with EAGAIN. The flood then holds however many the kernel queued, at most 16.
    ASSERT_EQ(::listen(listening.Get(), 0), 0);
    std::vector<xpc::UniqueFd> flood;
    for (int i = 0; i < 16; ++i) {
        xpc::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (::connect(fd.Get(), to, sizeof address) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            break;
        }
        flood.push_back(std::move(fd));
    }
    ASSERT_FALSE(flood.empty());

    // Nobody takes anything in: the send fails, after the wait.
    EventLog log;
    Ref<Connection> waiting = Client("busy", folder.Path(), log);
    ASSERT_TRUE(waiting);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiting->Send(Message("hello").Get()));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The failing Send must block for at least 500 ms and less than 10 s.
    EXPECT_GE(waited, std::chrono::milliseconds(500));
    EXPECT_LT(waited, std::chrono::seconds(10));
    waiting->Cancel();

    // The service takes in what waits a while later: the send goes through.
    std::promise<int> taken;
    std::thread service([&] {
        // The 200 ms delay makes the client's Send start while the queue is still full, so it
        // succeeds only by waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<xpc::UniqueFd> accepted;
        // The <= accepts every flood socket plus one more, which is the client's.
        for (size_t i = 0; i <= flood.size(); ++i) {
            accepted.emplace_back(::accept4(listening.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        }
        // The last one in is the client's, with its message.
        char byte = 0;
        // With MSG_TRUNC, recv on a seqpacket socket returns the whole packet's length even though
        // only one byte is read, so a positive value shows a message arrived.
        taken.set_value(static_cast<int>(::recv(accepted.back().Get(), &byte, 1, MSG_TRUNC)));
    });
    Ref<Connection> client = Client("busy", folder.Path(), log);
    ASSERT_TRUE(client);
    EXPECT_TRUE(client->Send(Message("hello").Get()));
    std::future<int> received = taken.get_future();
    ASSERT_EQ(received.wait_for(kWait), std::future_status::ready);
    EXPECT_GT(received.get(), 0);
    service.join();
    client->Cancel();
}

// The helper in "service" mode answers with its own pid. Killing it leaves its socket file behind,
// so a new server must replace that stale file, and the same client must reconnect on its next
// send.
TEST(XpcNamedService, RestartedServerInterruptsThenTheNextSendSucceeds)
{
    xpc_test::TempFolder folder;
    auto server = std::make_unique<xpc_test::ChildProcess>();
    ASSERT_TRUE(server->Start({zephon_test::Program("xpc_test_peer"), "service", folder.Path(), "restart"}));
    ASSERT_TRUE(server->WaitReady());

    EventLog clientLog;
    Ref<Connection> client = Client("restart", folder.Path(), clientLog);
    Error error = Error::None;
    EXPECT_EQ(EchoNumber(client.Get(), &error), server->Pid()) << xpc::ErrorName(error);
    EXPECT_EQ(client->GetPeerCredentials().pid, server->Pid());
    // The executable is compared with the canonical path, since the peer's executable is reported
    // after links are resolved.
    EXPECT_EQ(client->GetPeerCredentials().executable,
              std::filesystem::canonical(zephon_test::Program("xpc_test_peer")).string());

    server->Kill(); // leaves its socket file behind
    EXPECT_TRUE(clientLog.WaitForError(Error::ConnectionInterrupted));

    server = std::make_unique<xpc_test::ChildProcess>();
    ASSERT_TRUE(server->Start({zephon_test::Program("xpc_test_peer"), "service", folder.Path(), "restart"}));
    ASSERT_TRUE(server->WaitReady()) << "the stale socket was not replaced";
    EXPECT_EQ(EchoNumber(client.Get(), &error), server->Pid()) << xpc::ErrorName(error);
    EXPECT_EQ(client->GetPeerCredentials().pid, server->Pid());
    client->Cancel();
}

// The policy callback receives the connecting client's credentials: pid, effective uid and gid,
// supplementary groups and executable.
TEST(XpcNamedService, PeerCredentialsAreTakenAtConnect)
{
    xpc_test::TempFolder folder;
    EventLog serverLog;
    serverLog.SetResponder(xpc_test::Echo);
    auto asked = std::make_shared<std::promise<xpc::PeerCredentials>>();
    Ref<Connection> listener =
        Ref<Connection>::Adopt(xpc_test::StartService(folder.Path(), "creds", serverLog, [asked](const xpc::PeerCredentials& peer) {
            asked->set_value(peer);
            return true;
        }));
    ASSERT_TRUE(listener);
    EventLog clientLog;
    Ref<Connection> client = Client("creds", folder.Path(), clientLog);
    // The client has no credentials until its first send makes the connection.
    EXPECT_FALSE(client->GetPeerCredentials().IsKnown()) << "known before connecting";
    ASSERT_TRUE(client->Send(Message("hello").Get()));

    std::future<xpc::PeerCredentials> seen = asked->get_future();
    ASSERT_EQ(seen.wait_for(kWait), std::future_status::ready);
    xpc::PeerCredentials peer = seen.get();
    EXPECT_EQ(peer.pid, ::getpid());
    EXPECT_EQ(peer.uid, ::geteuid());
    EXPECT_EQ(peer.gid, ::getegid());
    std::vector<gid_t> groups(::getgroups(0, nullptr));
    // The second getgroups call returns how many ids it wrote, and the vector is trimmed to that.
    groups.resize(::getgroups(static_cast<int>(groups.size()), groups.data()));
    EXPECT_EQ(peer.groups, groups);
    EXPECT_EQ(peer.executable, SelfExecutable());
    ASSERT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }));
    // Peers() holds the server-side connections, whose credentials name this process.
    EXPECT_EQ(serverLog.Peers().front()->GetPeerCredentials().pid, ::getpid());
    EXPECT_EQ(client->GetPeerCredentials().pid, ::getpid());
    client->Cancel();
    listener->Cancel();
}

// An admitted client gets the echo number 1 and the server logs NewPeer. A refused client gets -1
// with ConnectionInterrupted, and the server logs PeerRefused with the client's pid and keeps no
// peer.
TEST(XpcNamedService, PolicyDecidesWhoMayConnect)
{
    struct Case {
        const char* name;
        xpc::PeerPolicy policy;
        bool admitted;
    };
    const std::string self = SelfExecutable();
    const Case cases[] = {
        {"no policy", {}, true},
        {"same user", xpc::SameUserPolicy(), true},
        {"this executable", [self](const xpc::PeerCredentials& p) { return p.executable == self; }, true},
        {"another executable", [](const xpc::PeerCredentials& p) { return p.executable == "/usr/sbin/other"; }, false},
        {"nobody", [](const xpc::PeerCredentials&) { return false; }, false},
        {"another user", [](const xpc::PeerCredentials& p) { return p.uid == ::geteuid() + 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xpc_test::TempFolder folder;
        EventLog serverLog;
        serverLog.SetResponder(xpc_test::Echo);
        Ref<Connection> listener = Ref<Connection>::Adopt(xpc_test::StartService(folder.Path(), "policy", serverLog, c.policy));
        ASSERT_TRUE(listener);
        EventLog clientLog;
        Ref<Connection> client = Client("policy", folder.Path(), clientLog);
        Error error = Error::None;
        int64_t number = EchoNumber(client.Get(), &error);
        if (c.admitted) {
            EXPECT_EQ(number, 1);
            EXPECT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }));
        } else {
            EXPECT_EQ(number, -1);
            EXPECT_EQ(error, Error::ConnectionInterrupted);
            EXPECT_TRUE(serverLog.WaitFor(
                [](const Seen& s) { return s.kind == EventKind::PeerRefused && s.peerPid == ::getpid(); }));
            EXPECT_TRUE(serverLog.Peers().empty());
        }
        client->Cancel();
        listener->Cancel();
    }
}

// Root, the service's own user and the group's members; the group counts as
// the primary or a supplementary one.
TEST(XpcPeerPolicy, GroupPolicyTakesRootItsOwnUserAndTheGroupsMembers)
{
    // The policy is called directly on built credentials, with no socket involved. The stranger
    // uid, the effective uid plus 1000, is never root and never the test's own user.
    constexpr gid_t kGroup = 4242;
    const uid_t stranger = ::geteuid() + 1000;
    struct Case {
        const char* name;
        uid_t uid;
        gid_t gid;
        std::vector<gid_t> groups;
        bool taken;
    };
    const Case cases[] = {
        {"root", 0, 0, {}, true},
        {"own user", ::geteuid(), 1, {}, true},
        {"primary group", stranger, kGroup, {}, true},
        {"supplementary group", stranger, 1, {7, kGroup}, true},
        {"outsider", stranger, 1, {7, 8}, false},
    };
    // A peer is taken for uid 0, for the effective uid, for the primary gid kGroup, or when kGroup
    // is among its supplementary groups; any other peer is refused.
    xpc::PeerPolicy policy = xpc::GroupPolicy(kGroup);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xpc::PeerCredentials peer;
        peer.pid = 77;
        peer.uid = c.uid;
        peer.gid = c.gid;
        peer.groups = c.groups;
        peer.executable = SelfExecutable(); // no identity
        EXPECT_EQ(policy(peer), c.taken);
    }
}

TEST(XpcNamedService, TheSocketTakesTheGroupAndModeGiven)
{
    xpc_test::TempFolder folder;
    xpc::ListenerOptions options;
    options.folder = folder.Path();
    options.acceptActivation = false;
    options.socketMode = 0660;
    // The file's group is set to the process's own effective group, which the process may change a
    // file it owns to without privilege.
    options.socketGroup = ::getegid();
    Ref<Connection> listener = Ref<Connection>::Adopt(Connection::CreateServiceListener("grouped", options));
    ASSERT_TRUE(listener);
    struct stat st {};
    ASSERT_EQ(::lstat((folder.Path() + "/grouped").c_str(), &st), 0);
    // The mode must be exactly 0660, with no extra bits.
    EXPECT_EQ(st.st_mode & 07777, 0660u);
    EXPECT_EQ(st.st_gid, ::getegid());
    listener->Cancel();
}

// A user may hold only so many connections; a place comes free when one of
// them ends.
TEST(XpcNamedService, PeersBeyondTheLimitsAreRefused)
{
    // Builds PeerLimits with only the total and per-user fields set.
    const auto limits = [](size_t total, size_t perUser) {
        xpc::PeerLimits made;
        made.total = total;
        made.perUser = perUser;
        return made;
    };
    struct Case {
        const char* name;
        xpc::PeerLimits limits;
    };
    const Case cases[] = {
        {"per user", limits(100, 3)},
        {"in all", limits(3, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xpc_test::TempFolder folder;
        EventLog serverLog;
        serverLog.SetResponder(xpc_test::Echo);
        xpc::ListenerOptions options;
        options.folder = folder.Path();
        options.acceptActivation = false;
        options.limits = c.limits;
        Ref<Connection> listener = Ref<Connection>::Adopt(Connection::CreateServiceListener("limited", options));
        ASSERT_TRUE(listener);
        listener->SetEventHandler(serverLog.Handler());
        listener->Resume();
        EventLog clientLog;
        std::vector<Ref<Connection>> clients;
        // All five clients are the same user. The third client fills the limit in either case, so
        // clients 0 to 2 get 1 and clients 3 and 4 get -1.
        for (int i = 0; i < 5; ++i) {
            clients.push_back(Client("limited", folder.Path(), clientLog));
            Error error = Error::None;
            EXPECT_EQ(EchoNumber(clients.back().Get(), &error), i < 3 ? 1 : -1) << i;
        }
        EXPECT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }, 3));
        EXPECT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.kind == EventKind::PeerRefused; }, 2));
        ASSERT_EQ(serverLog.Peers().size(), 3u);
        // The server lets one go: the next one is taken.
        serverLog.Peers()[0]->Cancel();
        Error error = Error::None;
        EXPECT_TRUE(xpc_test::WaitUntil([&] { return EchoNumber(clients[4].Get(), &error) == 1; }, kWait));
        for (auto& client : clients) {
            client->Cancel();
        }
        listener->Cancel();
    }
}

// One user's peers, screened faster than the handler takes them, wait for it
// a few at a time: another user's peer never stands behind the whole flood.
TEST(XpcNamedService, AnotherUsersPeerStandsBehindFewOfOneUsersFlood)
{
    // Connecting as uids 61001 and 61002 needs setresuid, which only root may call.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "connecting as other users needs root";
    }
    constexpr uid_t kFlooder = 61001;
    constexpr uid_t kOther = 61002;
    constexpr int kFlood = 12;
    // Shared with the listener's handlers, which may see a late event.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::map<uid_t, int> screened;
        std::vector<uid_t> delivered;
        bool released = false;
    };
    auto state = std::make_shared<State>();
    // Waits under the state's mutex until done() holds or the timeout passes, and returns the
    // final result of done().
    const auto waitFor = [&](const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(state->mutex);
        return state->changed.wait_for(lock, timeout, done);
    };
    xpc_test::TempFolder folder;
    // Other users must be able to reach the socket, so the folder is opened for search and the
    // socket is given mode 0666.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
    xpc::ListenerOptions options;
    options.folder = folder.Path();
    options.acceptActivation = false;
    options.socketMode = 0666;
    // The policy only counts each uid's screenings and admits everyone.
    options.policy = [state](const xpc::PeerCredentials& peer) {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->screened[peer.uid];
        state->changed.notify_all();
        return true;
    };
    Ref<Connection> listener = Ref<Connection>::Adopt(Connection::CreateServiceListener("flooded", options));
    ASSERT_TRUE(listener);
    // The first peer holds the handler until the other user's peer is queued.
    listener->SetEventHandler([state](const xpc::Event& event) {
        if (event.kind != EventKind::NewPeer) {
            return;
        }
        std::unique_lock<std::mutex> lock(state->mutex);
        state->delivered.push_back(event.credentials->uid);
        state->changed.notify_all();
        // wait_for releases the mutex while it blocks, so the test can still read state and set
        // released while the handler is held.
        state->changed.wait_for(lock, kWait, [&] { return state->released; });
    });
    listener->Resume();
    const std::string path = folder.Path() + "/flooded";

    PeersOfUser flood(kFlooder, path, kFlood);
    ASSERT_TRUE(flood.Connected());
    // The first delivery means the handler is now held inside this call.
    ASSERT_TRUE(waitFor([&] { return !state->delivered.empty(); }, kWait));
    // Were the flood not held, all of it would be screened and queued by then.
    waitFor([&] { return state->screened[kFlooder] == kFlood; }, std::chrono::seconds(1));
    PeersOfUser other(kOther, path, 2);
    ASSERT_TRUE(other.Connected());
    // The user's second screening follows the delivery of its first peer.
    ASSERT_TRUE(waitFor([&] { return state->screened[kOther] == 2; }, kWait));
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->released = true;
        state->changed.notify_all();
    }
    // The held flood goes on once the handler takes its peers.
    ASSERT_TRUE(waitFor([&] { return state->delivered.size() == kFlood + 2u; }, kWait));
    // The listener is cancelled before delivered is read, and the read still happens under the
    // lock.
    listener->Cancel();
    std::lock_guard<std::mutex> lock(state->mutex);
    const auto first = std::find(state->delivered.begin(), state->delivered.end(), kOther);
    // The flood's peer in the handler and one more waiting for it.
    EXPECT_LE(first - state->delivered.begin(), 2);
}

TEST(XpcNamedService, ListenerOwnsItsSocketFile)
{
    xpc_test::TempFolder parent;
    const std::string folder = parent.Path() + "/services";
    EventLog log;
    Ref<Connection> listener = Ref<Connection>::Adopt(xpc_test::StartService(folder, "owned", log));
    ASSERT_TRUE(listener);
    // The missing services folder is created with mode 0700, and the socket with 0600 by default.
    EXPECT_EQ(ModeOf(folder), 0700u) << "folder made for the service";
    const std::string path = folder + "/owned";
    EXPECT_EQ(ModeOf(path) & 0777, 0600u);

    // A live service is not taken over.
    EventLog other;
    // Starting a second listener on a live name returns null and leaves the first one's file in
    // place.
    EXPECT_EQ(xpc_test::StartService(folder, "owned", other), nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));

    listener->Cancel();
    // Cancel must remove the socket file.
    EXPECT_FALSE(std::filesystem::exists(path)) << "socket file left behind";

    xpc::ListenerOptions options;
    options.folder = folder;
    options.socketMode = 0660;
    options.acceptActivation = false;
    listener = Ref<Connection>::Adopt(Connection::CreateServiceListener("owned", options));
    ASSERT_TRUE(listener);
    // A new listener can then take the freed name with a different mode.
    EXPECT_EQ(ModeOf(path) & 0777, 0660u);
    listener->Cancel();
}

// The name appears only once the socket listens, and nothing else is left in
// the folder: a client polling for the name never meets a refusal.
TEST(XpcNamedService, ASocketFileThatAppearsAcceptsAtOnce)
{
    xpc_test::TempFolder folder;
    const std::string path = folder.Path() + "/svc";
    // Fifty rounds give the window between the socket file appearing and the socket listening many
    // chances to show.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        EventLog log;
        auto started = std::async(std::launch::async, [&] { return xpc_test::StartService(folder.Path(), "svc", log); });
        struct stat st {};
        // The loop spins until the path exists, and also stops if StartService has returned, so a
        // failed start cannot hang the test.
        while (::lstat(path.c_str(), &st) != 0 && started.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        }
        const int probe = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        ASSERT_GE(probe, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // Connecting as soon as the name is seen must succeed, which means the name appears only
        // after the socket listens.
        EXPECT_EQ(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
        ::close(probe);
        Ref<Connection> listener = Ref<Connection>::Adopt(started.get());
        ASSERT_TRUE(listener);
        size_t entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            EXPECT_EQ(entry.path().filename(), "svc");
            ++entries;
        }
        // The folder must hold the socket alone, with no other file left beside it.
        EXPECT_EQ(entries, 1u);
        listener->Cancel();
    }
}

TEST(XpcNamedService, ListenerRefusesWhatIsNotItsToTake)
{
    xpc_test::TempFolder folder;
    EventLog log;
    // A plain file where the socket should be is left alone.
    const std::string file = folder.Path() + "/file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // A regular file at the socket's name is neither removed nor replaced.
    EXPECT_EQ(xpc_test::StartService(folder.Path(), "file", log), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    // A folder that others may write to, or a link to one, is not used.
    const std::string open = folder.Path() + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // chmod follows mkdir because the mode given to mkdir is reduced by the umask.
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    EXPECT_EQ(xpc_test::StartService(open, "svc", log), nullptr);
    const std::string link = folder.Path() + "/link";
    ASSERT_EQ(::symlink(folder.Path().c_str(), link.c_str()), 0);
    // A symbolic link to an acceptable folder is refused too.
    EXPECT_EQ(xpc_test::StartService(link, "svc", log), nullptr);

    // Names that are not plain file names.
    for (const char* name : {"", ".", "..", "a/b", "../escape"}) {
        // The listener and the client both reject names that are empty, dot entries or contain a
        // slash.
        EXPECT_EQ(xpc_test::StartService(folder.Path(), name, log), nullptr) << name;
        EXPECT_EQ(Connection::CreateToService(name, folder.Path()), nullptr) << name;
    }
}

TEST(XpcNamedService, SocketPassedByTheServiceManagerIsTaken)
{
    xpc_test::TempFolder folder;
    const std::string path = folder.Path() + "/activated";
    // BindListening gives a socket bound at path with mode 0600 and already listening.
    xpc::UniqueFd listening = xpc::ListenerCore::BindListening(path, 0600);
    ASSERT_TRUE(listening.IsValid());

    xpc_test::ChildProcess server;
    // The socket is passed as descriptor 3, with LISTEN_FDS and LISTEN_FDNAMES set according to
    // the service-manager convention in which passed sockets start at descriptor 3.
    ASSERT_TRUE(server.Start({zephon_test::Program("xpc_test_peer"), "activated", "activated"}, {{3, listening.Get()}},
                             {"LISTEN_FDS=1", "LISTEN_FDNAMES=activated"}));
    listening.Reset(); // only the child serves it now
    ASSERT_TRUE(server.WaitReady()) << "the child found no socket to take";

    EventLog clientLog;
    Ref<Connection> client = Client("activated", folder.Path(), clientLog);
    Error error = Error::None;
    // An echo number equal to the child's pid shows that the child, not this process, served the
    // passed socket.
    EXPECT_EQ(EchoNumber(client.Get(), &error), server.Pid()) << xpc::ErrorName(error);
    client->Cancel();
}

} // namespace
