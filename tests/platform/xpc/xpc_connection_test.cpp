/*
 * Runs the xpc Connection against a real named echo service in a temporary folder. Each test
 * starts the service with its events in serverLog, then opens and resumes a client whose events go
 * to clientLog. Requests go either through Request, which turns the SendWithReply callback into a
 * future, or through SendWithReplySync. Results are awaited on futures or on the event logs, each
 * bounded by kWait. Some tests skip the library and write raw datagrams to the service's socket,
 * to see how garbage, oversized frames and repeated bad frames are handled. TearDown cancels both
 * ends, so connections end even after a failed assertion.
 */
#include "platform/xpc/xpc_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/xpc/frame_socket.h"
#include "platform/xpc/stream_core.h"
#include "platform/xpc/xpc_codec.h"
#include "tests/platform/xpc/process_usage.h"
#include "tests/platform/xpc/xpc_test_support.h"

namespace {

using xpc::Connection;
using xpc::Dictionary;
using xpc::Error;
using xpc::EventKind;
using xpc::Ref;
using xpc_test::EventLog;
using xpc_test::kWait;
using xpc_test::MakeMessage;
using xpc_test::Seen;

// Wraps the newly made message in a Ref; text and number are the two fields the echo responder and
// the event logs are checked by.
Ref<Dictionary> Message(const std::string& text, int64_t number = 0)
{
    return Ref<Dictionary>::Adopt(MakeMessage(text, number));
}

// The outcome of one asynchronous request.
struct ReplyOutcome {
    std::string text;
    int64_t number = 0;
    Error error = Error::None;
    // Set only when a reply arrives, by comparing the reply's remote connection with the pointer
    // the request was sent on.
    bool remoteIsConnection = false;
};

// The promise is held by a shared_ptr captured in the callback, so it outlives this function for
// however long the reply takes; the future is ready once the handler runs, whether with a reply or
// only an error.
std::future<ReplyOutcome> Request(Connection* connection, const std::string& text, int64_t number = 0)
{
    auto promise = std::make_shared<std::promise<ReplyOutcome>>();
    std::future<ReplyOutcome> future = promise->get_future();
    connection->SendWithReply(Message(text, number).Get(), [promise, connection](Dictionary* reply, Error error) {
        ReplyOutcome outcome;
        outcome.error = error;
        // On failure the reply is null and the outcome keeps its defaults: empty text, number 0,
        // remoteIsConnection false.
        if (reply) {
            const char* replyText = reply->GetString("text");
            outcome.text = replyText ? replyText : "";
            outcome.number = reply->GetInt64("number");
            // The captured connection is only compared here, never dereferenced, so a connection
            // released before the reply does not make this line touch freed memory.
            outcome.remoteIsConnection = reply->RemoteConnection() == connection;
        }
        promise->set_value(outcome);
    });
    return future;
}

// A service and one client connection to it, both logged; the service echoes.
class XpcConnectionTest : public ::testing::Test {
protected:
    // The responder is set before the service starts, so the first message is already echoed; an
    // ASSERT failure returns from SetUp early and leaves client null for TearDown.
    void SetUp() override
    {
        serverLog.SetResponder(xpc_test::Echo);
        listener = Ref<Connection>::Adopt(xpc_test::StartService(folder.Path(), "echo", serverLog));
        ASSERT_TRUE(listener);
        client = Ref<Connection>::Adopt(Connection::CreateToService("echo", folder.Path()));
        ASSERT_TRUE(client);
        // The handler is set before Resume, so no client event can arrive unlogged.
        client->SetEventHandler(clientLog.Handler());
        client->Resume();
    }

    void TearDown() override
    {
        // Null checks cover a SetUp that stopped early and tests that reset client themselves.
        if (client) {
            client->Cancel();
        }
        if (listener) {
            listener->Cancel();
        }
    }

    // The server's end of the client connection, once the client has connected.
    Connection* ServerPeer()
    {
        // The client connects only when it first sends, so callers send before asking; the fixture
        // has one client, so the first logged peer is its server end.
        if (!serverLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; })) {
            return nullptr;
        }
        return serverLog.Peers().front();
    }

    // Declared first, so it is destroyed after both connections; the service's socket lives in
    // this folder.
    xpc_test::TempFolder folder;
    EventLog serverLog;
    EventLog clientLog;
    Ref<Connection> listener;
    Ref<Connection> client;
};

// The echo prefixes "re: " and adds one to the number, so 41 comes back as 42; no Message event
// may reach the client's event handler, since the reply belongs to the request's handler.
TEST_F(XpcConnectionTest, ReplyGoesToTheRequestsHandlerNotTheEventHandler)
{
    std::future<ReplyOutcome> reply = Request(client.Get(), "hello", 41);
    ASSERT_EQ(reply.wait_for(kWait), std::future_status::ready);
    ReplyOutcome outcome = reply.get();
    EXPECT_EQ(outcome.error, Error::None);
    EXPECT_EQ(outcome.text, "re: hello");
    EXPECT_EQ(outcome.number, 42);
    EXPECT_TRUE(outcome.remoteIsConnection);

    EXPECT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.text == "hello" && s.expectsReply; }));
    for (const Seen& seen : clientLog.Snapshot()) {
        EXPECT_NE(seen.kind, EventKind::Message) << seen.text;
    }
}

// 300 one-way sends; once all 300 have been logged, their numbers must read 0, 1, 2, ... 299 in
// log order.
TEST_F(XpcConnectionTest, MessagesArriveInTheOrderSent)
{
    constexpr int kCount = 300;
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(client->Send(Message("n", i).Get()));
    }
    ASSERT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.text == "n"; }, kCount));
    int expected = 0;
    for (const Seen& seen : serverLog.Snapshot()) {
        if (seen.text == "n") {
            EXPECT_EQ(seen.number, expected);
            ++expected;
        }
    }
}

TEST_F(XpcConnectionTest, SynchronousRequestGetsItsReplyOrTimesOut)
{
    // Starts as a non-None value, so the later check for None proves the call wrote it.
    Error error = Error::ConnectionInvalid;
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(client->SendWithReplySync(Message("sync", 1).Get(), 5000, &error));
    ASSERT_TRUE(reply);
    EXPECT_EQ(error, Error::None);
    EXPECT_STREQ(reply->GetString("text"), "re: sync");
    EXPECT_EQ(reply->RemoteConnection(), client.Get());

    // The echo sends nothing back for "silent", so a 50 ms limit must end with a null reply and
    // TimedOut.
    reply = Ref<Dictionary>::Adopt(client->SendWithReplySync(Message("silent").Get(), 50, &error));
    EXPECT_FALSE(reply);
    EXPECT_EQ(error, Error::TimedOut);

    // The connection is still good after a time-out.
    reply = Ref<Dictionary>::Adopt(client->SendWithReplySync(Message("again").Get(), 5000, &error));
    ASSERT_TRUE(reply);
    EXPECT_STREQ(reply->GetString("text"), "re: again");
}

// The client's handler is replaced by one that makes a synchronous request from inside its own
// event handler; a result of "re: inside" shows the reply was delivered while that handler was
// still running.
TEST_F(XpcConnectionTest, SynchronousRequestWorksFromTheConnectionsOwnThread)
{
    auto answered = std::make_shared<std::promise<std::string>>();
    client->SetEventHandler([answered](const xpc::Event& event) {
        if (event.kind != EventKind::Message) {
            return;
        }
        Error error = Error::None;
        Ref<Dictionary> reply =
            Ref<Dictionary>::Adopt(event.connection->SendWithReplySync(Message("inside").Get(), 5000, &error));
        // Either the reply text or the error's name goes into the string, so a failure shows which
        // error occurred.
        answered->set_value(reply ? reply->GetString("text") : xpc::ErrorName(error));
    });
    ASSERT_TRUE(client->Send(Message("first").Get())); // connects, so the server can push
    Connection* peer = ServerPeer();
    ASSERT_NE(peer, nullptr);
    // Only one push is sent, so set_value runs once.
    ASSERT_TRUE(peer->Send(Message("push").Get()));
    std::future<std::string> result = answered->get_future();
    ASSERT_EQ(result.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(result.get(), "re: inside");
}

TEST_F(XpcConnectionTest, CancelFailsAwaitedRepliesAndEndsWithInvalid)
{
    // Waiting until the server has logged "silent" makes sure the request was really out before
    // the cancel.
    std::future<ReplyOutcome> pending = Request(client.Get(), "silent");
    ASSERT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.text == "silent"; }));
    client->Cancel();
    ASSERT_EQ(pending.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(pending.get().error, Error::ConnectionInvalid);
    // After Cancel the event handler's last word is ConnectionInvalid, and one-way sends return
    // false.
    ASSERT_TRUE(clientLog.WaitForError(Error::ConnectionInvalid));
    EXPECT_FALSE(client->Send(Message("after").Get()));

    // A request made after the cancel fails at once with the same error instead of waiting.
    std::future<ReplyOutcome> late = Request(client.Get(), "late");
    ASSERT_EQ(late.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(late.get().error, Error::ConnectionInvalid);
    // The accepted end learns that its peer is gone for good.
    EXPECT_TRUE(serverLog.WaitForError(Error::ConnectionInvalid));
}

// A drop from the server side gives ConnectionInterrupted rather than ConnectionInvalid, and the
// client stays usable.
TEST_F(XpcConnectionTest, ServiceDroppingTheClientInterruptsIt)
{
    std::future<ReplyOutcome> pending = Request(client.Get(), "silent");
    Connection* peer = ServerPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.text == "silent"; }));
    // Cancelling the server's end drops the client while its request is still awaited.
    peer->Cancel();
    ASSERT_EQ(pending.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(pending.get().error, Error::ConnectionInterrupted);
    EXPECT_TRUE(clientLog.WaitForError(Error::ConnectionInterrupted));

    // A named service's connection connects again on the next send.
    std::future<ReplyOutcome> again = Request(client.Get(), "again");
    ASSERT_EQ(again.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(again.get().text, "re: again");
}

TEST_F(XpcConnectionTest, PeerNobodyKeepsIsClosed)
{
    // A listener whose handler does not retain new peers, as a server does
    // when it turns a peer away.
    auto refusingLog = std::make_shared<EventLog>();
    // The new handler logs only the event kind and keeps no reference to event.peer; refusingLog
    // is a shared_ptr so it stays alive however late the listener calls this handler.
    listener->SetEventHandler([refusingLog](const xpc::Event& event) {
        xpc_test::Seen seen;
        seen.kind = event.kind;
        refusingLog->Add(seen);
    });
    std::future<ReplyOutcome> pending = Request(client.Get(), "hello");
    ASSERT_EQ(pending.wait_for(kWait), std::future_status::ready);
    // An unkept peer ends the client's request with ConnectionInterrupted, though the listener
    // still saw NewPeer.
    EXPECT_EQ(pending.get().error, Error::ConnectionInterrupted);
    EXPECT_TRUE(refusingLog->WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }));
}

TEST_F(XpcConnectionTest, DescriptorsTravelWithMessages)
{
    // The write end goes into the message and the local copy is closed straight after, so the "ok"
    // read here can only have been written through the descriptor the server received.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    xpc::UniqueFd readEnd(pipeFds[0]);
    serverLog.SetResponder([](const xpc::Event& event) {
        xpc::UniqueFd fd(event.message->DupFd("fd"));
        if (fd.IsValid()) {
            (void)!::write(fd.Get(), "ok", 2);
        }
    });
    Ref<Dictionary> message = Message("with fd");
    ASSERT_TRUE(message->SetFd("fd", pipeFds[1]));
    ::close(pipeFds[1]);
    ASSERT_TRUE(client->Send(message.Get()));
    // Dropping the message also drops the client's copy of the write end.
    message = Ref<Dictionary>();

    pollfd p {readEnd.Get(), POLLIN, 0};
    // poll waits at most kWait for the server's write; 1 means the read end is readable.
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kWait.count())), 1);
    char bytes[2] = {};
    ASSERT_EQ(::read(readEnd.Get(), bytes, 2), 2);
    EXPECT_EQ(std::string(bytes, 2), "ok");
}

// The barrier's callback must run, and "before", sent ahead of it, must still reach the server.
TEST_F(XpcConnectionTest, BarrierRunsOnTheConnectionAfterEarlierSends)
{
    ASSERT_TRUE(client->Send(Message("before").Get()));
    auto ran = std::make_shared<std::promise<void>>();
    client->SendBarrier([ran] { ran->set_value(); });
    EXPECT_EQ(ran->get_future().wait_for(kWait), std::future_status::ready);
    EXPECT_TRUE(serverLog.WaitForMessage("before"));
}

TEST_F(XpcConnectionTest, SuspendedConnectionKeepsItsEventsUntilResumed)
{
    ASSERT_TRUE(client->Send(Message("hello").Get()));
    Connection* peer = ServerPeer();
    ASSERT_NE(peer, nullptr);
    // Suspend only holds back event delivery; the push sent next is read but kept queued.
    client->Suspend();
    ASSERT_TRUE(peer->Send(Message("push").Get()));
    // The push was read before this reply, which does not wait for the queue.
    Error error = Error::None;
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(client->SendWithReplySync(Message("sync").Get(), 5000, &error));
    ASSERT_TRUE(reply) << xpc::ErrorName(error);
    // A zero wait checks the log as it is now: the push must not have reached the handler yet.
    EXPECT_FALSE(clientLog.WaitFor([](const Seen& s) { return s.text == "push"; }, 1, std::chrono::milliseconds(0)));
    client->Resume();
    // Resume releases the queued push to the handler.
    EXPECT_TRUE(clientLog.WaitForMessage("push"));
}

// Audio-sized messages until the connection takes no more; how many it took.
int SendUntilRefused(Connection* connection, int most)
{
    // Each message carries 3528 bytes of value 7; the loop stops at the first refused send or
    // after most, so returning most means no send was refused.
    std::vector<uint8_t> payload(3528, 7);
    int accepted = 0;
    while (accepted < most) {
        Ref<Dictionary> message = Message("push", accepted);
        message->SetData("AUDIO_DATA", payload.data(), payload.size());
        if (!connection->Send(message.Get())) {
            break;
        }
        ++accepted;
    }
    return accepted;
}

// ASSERT inside this void helper returns only from the helper; pushes must carry 0, 1, 2, ... in
// log order.
void ExpectPushesInOrder(EventLog& log, int count)
{
    ASSERT_TRUE(log.WaitFor([](const Seen& s) { return s.text == "push"; }, count));
    int expected = 0;
    for (const Seen& seen : log.Snapshot()) {
        if (seen.text == "push") {
            EXPECT_EQ(seen.number, expected++);
        }
    }
}

// With the server's end suspended, the client's sends must be refused somewhere between 1000 and
// 5000 messages, so its backlog is finite but not tiny.
TEST_F(XpcConnectionTest, AClientsSendsFailWhileItsPeerStopsReadingAndGoOnAfterwards)
{
    ASSERT_TRUE(client->Send(Message("hello").Get()));
    Connection* peer = ServerPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(serverLog.WaitForMessage("hello"));
    peer->Suspend();
    constexpr int kMost = 5000;
    int accepted = SendUntilRefused(client.Get(), kMost);
    EXPECT_LT(accepted, kMost);
    EXPECT_GT(accepted, 1000);
    // After Resume every accepted push arrives in order, and sending works again without
    // reconnecting.
    peer->Resume();
    ExpectPushesInOrder(serverLog, accepted);
    EXPECT_TRUE(client->Send(Message("after").Get()));
    EXPECT_TRUE(serverLog.WaitForMessage("after"));
}

// A listener's peer that stops reading is dropped when its backlog is full:
// what it was sent before arrives, and both ends hear of the end.
TEST_F(XpcConnectionTest, APeerThatStopsReadingIsDroppedOnceItsBacklogIsFull)
{
    // Here the roles swap: the client is suspended and the server's peer sends until refused.
    ASSERT_TRUE(client->Send(Message("hello").Get()));
    Connection* peer = ServerPeer();
    ASSERT_NE(peer, nullptr);
    client->Suspend();
    constexpr int kMost = 5000;
    int accepted = SendUntilRefused(peer, kMost);
    EXPECT_LT(accepted, kMost);
    EXPECT_GT(accepted, 1000);
    // Filling the backlog ends the server's peer with ConnectionInvalid, and it refuses any
    // further send.
    EXPECT_TRUE(serverLog.WaitForError(Error::ConnectionInvalid));
    EXPECT_FALSE(peer->Send(Message("after").Get()));
    client->Resume();
    // Once resumed, the client hears the drop as ConnectionInterrupted after the queued pushes.
    EXPECT_TRUE(clientLog.WaitForError(Error::ConnectionInterrupted));
    // Everything handed to the socket before the drop arrived, in order.
    std::vector<Seen> seen = clientLog.Snapshot();
    int pushes = 0;
    for (const Seen& s : seen) {
        if (s.text == "push") {
            EXPECT_EQ(s.number, pushes++);
        }
    }
    // At least one push must have got through, or the order check above would have checked
    // nothing.
    EXPECT_GT(pushes, 0);
}

TEST_F(XpcConnectionTest, MalformedFrameIsReportedAndTheConnectionGoesOn)
{
    // A raw socket to the service's socket file, bypassing the library, so frames no Connection
    // would send can be written.
    xpc::UniqueFd raw(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = folder.Path() + "/echo";
    // size() + 1 also copies the terminating zero into sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(raw.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // Garbage that carries a pipe's write end: the service must close it.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    xpc::UniqueFd readEnd(pipeFds[0]);
    const uint8_t garbage[] = {'Z', 'X', 'P', 'C', 9, 9, 9};
    // Garbage bytes sent together with the pipe's write end, as ancillary data of the same
    // datagram.
    ASSERT_EQ(xpc::SendDatagram(raw.Get(), garbage, sizeof garbage, &pipeFds[1], 1), xpc::IoResult::Done);
    ::close(pipeFds[1]);
    // A frame larger than any frame may be.
    std::vector<uint8_t> huge(xpc::kMaxFrameBytes + 100, 0);
    ASSERT_EQ(xpc::SendDatagram(raw.Get(), huge.data(), huge.size(), nullptr, 0), xpc::IoResult::Done);
    xpc::EncodedFrame good;
    // A properly encoded message with id 0; it must still be delivered after the two bad
    // datagrams.
    ASSERT_TRUE(xpc::EncodeFrame(xpc::FrameKind::Message, 0, *Message("good"), &good));
    ASSERT_EQ(xpc::SendDatagram(raw.Get(), good.bytes.data(), good.bytes.size(), nullptr, 0), xpc::IoResult::Done);

    EXPECT_TRUE(serverLog.WaitFor(
        [](const Seen& s) { return s.kind == EventKind::Error && s.error == Error::MalformedMessage; }));
    EXPECT_TRUE(serverLog.WaitForMessage("good"));
    pollfd p {readEnd.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kWait.count())), 1);
    char byte = 0;
    // A read of 0 bytes is end of file, which only happens once every write end, the one the
    // service received included, is closed.
    EXPECT_EQ(::read(readEnd.Get(), &byte, 1), 0) << "the received descriptor was kept open";
}

// A raw client of the echo service, as a hostile process would be.
xpc::UniqueFd ConnectRaw(const std::string& path)
{
    // Returns an empty UniqueFd when connect fails, which also covers a failed socket call.
    xpc::UniqueFd raw(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::connect(raw.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    return raw;
}

// While the handler has not heard of the first bad frame, more of them add
// no events.
TEST_F(XpcConnectionTest, BadFramesWaitingForTheHandlerCostOneEvent)
{
    // peerLog lives on the stack and is captured by reference; quiet is cancelled at the end of
    // the test.
    EventLog peerLog;
    auto held = std::make_shared<std::vector<Ref<Connection>>>();
    // The listener's queue adds to it while the test reads it.
    auto heldLock = std::make_shared<std::mutex>();
    // A listener separate from the fixture's echo service, named "quiet".
    xpc::ListenerOptions options;
    options.folder = folder.Path();
    options.acceptActivation = false;
    Ref<Connection> quiet = Ref<Connection>::Adopt(Connection::CreateServiceListener("quiet", options));
    ASSERT_TRUE(quiet);
    // The handler sends the peer's events to peerLog and keeps a reference, but never resumes it,
    // so the peer's events queue up undelivered.
    quiet->SetEventHandler([held, heldLock, &peerLog](const xpc::Event& event) {
        if (event.kind != EventKind::NewPeer) {
            return;
        }
        event.peer->SetEventHandler(peerLog.Handler());
        std::lock_guard<std::mutex> guard(*heldLock);
        held->push_back(Ref<Connection>::Share(event.peer)); // kept suspended
    });
    quiet->Resume();
    xpc::UniqueFd raw = ConnectRaw(folder.Path() + "/quiet");
    ASSERT_TRUE(raw.IsValid());
    const uint8_t garbage[] = {1};
    // kMaxMalformedFrames - 2 bad frames stays below kMaxMalformedFrames, the count at which the
    // next test sees a peer dropped.
    for (int i = 0; i < xpc::StreamCore::kMaxMalformedFrames - 2; ++i) {
        ASSERT_EQ(xpc::SendDatagram(raw.Get(), garbage, sizeof garbage, nullptr, 0), xpc::IoResult::Done);
    }
    xpc::EncodedFrame good;
    ASSERT_TRUE(xpc::EncodeFrame(xpc::FrameKind::Message, 0, *Message("good"), &good));
    ASSERT_EQ(xpc::SendDatagram(raw.Get(), good.bytes.data(), good.bytes.size(), nullptr, 0), xpc::IoResult::Done);
    ASSERT_TRUE(xpc_test::WaitUntil(
        [&] {
            std::lock_guard<std::mutex> guard(*heldLock);
            return held->size() == 1;
        },
        kWait));
    // While the peer is held suspended, the frames are read and queued; waiting 300 ms gives that
    // time.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the frames are read meanwhile
    {
        std::lock_guard<std::mutex> guard(*heldLock);
        (*held)[0]->Resume();
    }
    ASSERT_TRUE(peerLog.WaitForMessage("good"));
    size_t errors = 0;
    for (const Seen& s : peerLog.Snapshot()) {
        errors += s.kind == EventKind::Error ? 1 : 0;
    }
    // All the bad frames read before the handler was resumed must show up as one Error event.
    EXPECT_EQ(errors, 1u);
    quiet->Cancel();
}

// Sending exactly kMaxMalformedFrames bad frames gets the raw peer dropped.
TEST_F(XpcConnectionTest, APeerThatKeepsSendingBadFramesIsDropped)
{
    xpc::UniqueFd raw = ConnectRaw(folder.Path() + "/echo");
    ASSERT_TRUE(raw.IsValid());
    const uint8_t garbage[] = {'Z', 'X', 'P', 'C'};
    for (int i = 0; i < xpc::StreamCore::kMaxMalformedFrames; ++i) {
        ASSERT_EQ(xpc::SendDatagram(raw.Get(), garbage, sizeof garbage, nullptr, 0), xpc::IoResult::Done);
    }
    EXPECT_TRUE(serverLog.WaitForError(Error::ConnectionInvalid));
    pollfd p {raw.Get(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kWait.count())), 1);
    char byte = 0;
    // recv returning 0 is end of stream: the service closed its end of this socket.
    EXPECT_EQ(::recv(raw.Get(), &byte, 1, 0), 0) << "the service kept the connection";
    // Others are served as before.
    EXPECT_EQ(Request(client.Get(), "still").get().text, "re: still");
}

TEST_F(XpcConnectionTest, TooLargeMessageIsNotSent)
{
    // The data alone is kMaxFrameBytes long, so with the text and number keys the message cannot
    // fit a frame.
    std::vector<uint8_t> big(xpc::kMaxFrameBytes, 1);
    Ref<Dictionary> message = Message("big");
    message->SetData("data", big.data(), big.size());
    // A message too large is refused at Send, and the connection still serves the next request.
    EXPECT_FALSE(client->Send(message.Get()));
    std::future<ReplyOutcome> reply = Request(client.Get(), "fits");
    ASSERT_EQ(reply.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(reply.get().text, "re: fits");

    auto failed = std::make_shared<std::promise<Error>>();
    client->SendWithReply(message.Get(), [failed](Dictionary*, Error error) { failed->set_value(error); });
    std::future<Error> result = failed->get_future();
    ASSERT_EQ(result.wait_for(kWait), std::future_status::ready);
    // SendWithReply reports the same refusal through its handler as SendFailed.
    EXPECT_EQ(result.get(), Error::SendFailed);
}

TEST_F(XpcConnectionTest, TerminationImminentReachesEveryConnection)
{
    ASSERT_TRUE(client->Send(Message("hello").Get()));
    ASSERT_NE(ServerPeer(), nullptr);
    // A single process-wide call; the client, the listener and its accepted peer each get the
    // error.
    xpc::AnnounceTerminationImminent();
    EXPECT_TRUE(clientLog.WaitForError(Error::TerminationImminent));
    // The listener and its accepted peer both log into the server's log.
    EXPECT_TRUE(serverLog.WaitFor(
        [](const Seen& s) { return s.kind == EventKind::Error && s.error == Error::TerminationImminent; }, 2));
}

TEST_F(XpcConnectionTest, ReleasingTheLastReferenceEndsTheConnectionQuietly)
{
    ASSERT_TRUE(client->Send(Message("hello").Get()));
    ASSERT_NE(ServerPeer(), nullptr);
    std::future<ReplyOutcome> pending = Request(client.Get(), "silent");
    ASSERT_TRUE(serverLog.WaitFor([](const Seen& s) { return s.text == "silent"; }));
    // Resetting the fixture's Ref drops the last reference with a request still awaited; TearDown
    // then finds client null.
    client = Ref<Connection>();
    // Awaited replies still hear of it; the peer sees the connection end.
    ASSERT_EQ(pending.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(pending.get().error, Error::ConnectionInvalid);
    EXPECT_TRUE(serverLog.WaitForError(Error::ConnectionInvalid));
    // Ending by release delivers no event at all to the connection's own event handler.
    EXPECT_TRUE(clientLog.Snapshot().empty());
}

} // namespace
