/*
 * Tests xpc Endpoint against an anonymous listener that echoes, set up fresh for each test.
 * Endpoint::Create turns the live listener into an endpoint, and FromEndpoint opens a connection
 * to the listener from it, logs its events and resumes it. The tests check which peer the
 * listener's side sees as newest and when an endpoint can be made at all. They also check that a
 * connection from an endpoint ends for good with its peer, that a peer policy can refuse a
 * connection, and that an endpoint still works after passing through a helper child process to a
 * driver process.
 */
#include "platform/xpc/xpc_endpoint.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <future>
#include <memory>
#include <string>

#include "platform/xpc/xpc_connection.h"
#include "tests/platform/xpc/xpc_test_support.h"
#include "tests/test_folders.h"

namespace {

using xpc::Connection;
using xpc::Dictionary;
using xpc::Endpoint;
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

Ref<Connection> FromEndpoint(Endpoint* endpoint, EventLog& log)
{
    // Returns an empty Ref when no connection can be made, and skips the handler and Resume in
    // that case.
    Ref<Connection> connection = Ref<Connection>::Adopt(Connection::CreateFromEndpoint(endpoint));
    if (connection) {
        connection->SetEventHandler(log.Handler());
        connection->Resume();
    }
    return connection;
}

// An anonymous listener that echoes, and one endpoint of it.
class XpcEndpointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        listenerLog.SetResponder(xpc_test::Echo);
        // The listener is resumed before the endpoint is made from it; the next test shows Create
        // gives null for a listener that has been cancelled.
        listener = Ref<Connection>::Adopt(Connection::CreateAnonymousListener());
        ASSERT_TRUE(listener);
        listener->SetEventHandler(listenerLog.Handler());
        listener->Resume();
        endpoint = Ref<Endpoint>::Adopt(Endpoint::Create(listener.Get()));
        ASSERT_TRUE(endpoint);
    }

    void TearDown() override
    {
        if (listener) {
            listener->Cancel();
        }
    }

    EventLog listenerLog;
    Ref<Connection> listener;
    Ref<Endpoint> endpoint;
};

TEST_F(XpcEndpointTest, NewestConnectionToTheEndpointReceives)
{
    EventLog olderLog;
    EventLog newerLog;
    Ref<Connection> older = FromEndpoint(endpoint.Get(), olderLog);
    Ref<Connection> newer = FromEndpoint(endpoint.Get(), newerLog);
    ASSERT_TRUE(older && newer);
    // Each FromEndpoint call yields one NewPeer, so two must be logged before the peers are
    // compared.
    ASSERT_TRUE(listenerLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }, 2));

    // Peers arrive in the order the connections were made, so the listener's
    // side can tell which is newest.
    std::vector<Connection*> peers = listenerLog.Peers();
    ASSERT_EQ(peers.size(), 2u);
    ASSERT_TRUE(peers.back()->Send(Message("to newest").Get()));
    EXPECT_TRUE(newerLog.WaitForMessage("to newest"));

    ASSERT_TRUE(older->Send(Message("from older").Get()));
    ASSERT_TRUE(newer->Send(Message("from newer").Get()));
    EXPECT_TRUE(listenerLog.WaitFor([&](const Seen& s) { return s.text == "from older" && s.connection == peers[0]; }));
    EXPECT_TRUE(listenerLog.WaitFor([&](const Seen& s) { return s.text == "from newer" && s.connection == peers[1]; }));
    // A zero wait checks that the older connection never received what was sent to the newest.
    EXPECT_FALSE(olderLog.WaitFor([](const Seen& s) { return s.text == "to newest"; }, 1, std::chrono::milliseconds(0)));

    // Both stay usable.
    Error error = Error::None;
    // After the newer one has been used, the older connection still answers a synchronous request.
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(older->SendWithReplySync(Message("ping").Get(), 5000, &error));
    ASSERT_TRUE(reply) << xpc::ErrorName(error);
    EXPECT_STREQ(reply->GetString("text"), "re: ping");
}

TEST_F(XpcEndpointTest, EndpointExistsOnlyForALiveAnonymousListener)
{
    xpc_test::TempFolder folder;
    EventLog log;
    // A named service listener, a client connection and null all yield no endpoint.
    Ref<Connection> named = Ref<Connection>::Adopt(xpc_test::StartService(folder.Path(), "named", log));
    ASSERT_TRUE(named);
    EXPECT_EQ(Endpoint::Create(named.Get()), nullptr);
    Ref<Connection> client = Ref<Connection>::Adopt(Connection::CreateToService("named", folder.Path()));
    EXPECT_EQ(Endpoint::Create(client.Get()), nullptr);
    EXPECT_EQ(Endpoint::Create(nullptr), nullptr);
    named->Cancel();

    // Once the listener is cancelled, no new endpoint can be made from it, and the old endpoint
    // connects nowhere.
    listener->Cancel();
    EXPECT_EQ(Endpoint::Create(listener.Get()), nullptr);
    // An endpoint made before leads nowhere any more.
    EXPECT_EQ(Connection::CreateFromEndpoint(endpoint.Get()), nullptr);
}

TEST_F(XpcEndpointTest, ConnectionFromAnEndpointEndsWhenItsPeerDoes)
{
    EventLog clientLog;
    Ref<Connection> client = FromEndpoint(endpoint.Get(), clientLog);
    ASSERT_TRUE(client);
    ASSERT_TRUE(listenerLog.WaitFor([](const Seen& s) { return s.kind == EventKind::NewPeer; }));
    // Cancelling the listener's end ends the client with ConnectionInvalid.
    listenerLog.Peers().front()->Cancel();
    EXPECT_TRUE(clientLog.WaitForError(Error::ConnectionInvalid));
    // Unlike a named service's connection it does not come back.
    EXPECT_FALSE(client->Send(Message("after").Get()));
    Error error = Error::None;
    // The synchronous request fails at once with ConnectionInvalid instead of timing out after
    // 5000 ms.
    EXPECT_EQ(client->SendWithReplySync(Message("after").Get(), 5000, &error), nullptr);
    EXPECT_EQ(error, Error::ConnectionInvalid);
}

TEST_F(XpcEndpointTest, PolicyOfAnAnonymousListenerCanRefuseAPeer)
{
    auto seen = std::make_shared<std::promise<xpc::PeerCredentials>>();
    // The policy returns false to refuse every peer; set_value can only run once, and this test
    // makes a single connection.
    listener->SetPeerPolicy([seen](const xpc::PeerCredentials& peer) {
        seen->set_value(peer);
        return false;
    });
    EventLog clientLog;
    Ref<Connection> client = FromEndpoint(endpoint.Get(), clientLog);
    ASSERT_TRUE(client);
    std::future<xpc::PeerCredentials> asked = seen->get_future();
    ASSERT_EQ(asked.wait_for(kWait), std::future_status::ready);
    // The peer is whoever made the connection: this process.
    EXPECT_EQ(asked.get().pid, ::getpid());
    EXPECT_TRUE(listenerLog.WaitFor(
        [](const Seen& s) { return s.kind == EventKind::PeerRefused && s.peerPid == ::getpid(); }));
    // The refused client ends with ConnectionInvalid, and the listener records no peer.
    EXPECT_TRUE(clientLog.WaitForError(Error::ConnectionInvalid));
    EXPECT_TRUE(listenerLog.Peers().empty());
}

// The application hands its endpoint to the helper, and the driver, another
// process, gets it from there and connects to the application.
TEST_F(XpcEndpointTest, EndpointPassedThroughAThirdProcessStillWorks)
{
    // The helper runs the same test program as a named service, "relay", in its own temporary
    // folder.
    xpc_test::TempFolder folder;
    xpc_test::ChildProcess helper;
    ASSERT_TRUE(helper.Start({zephon_test::Program("xpc_test_peer"), "service", folder.Path(), "relay"}));
    ASSERT_TRUE(helper.WaitReady());

    Ref<Connection> toHelper = Ref<Connection>::Adopt(Connection::CreateToService("relay", folder.Path()));
    toHelper->SetEventHandler([](const xpc::Event&) {});
    toHelper->Resume();
    Ref<Dictionary> registration = Ref<Dictionary>::Adopt(Dictionary::Create());
    // The endpoint goes to the helper under NEW_ENDPOINT, and the helper must answer
    // NEW_ENDPOINT_REPLY as true.
    ASSERT_TRUE(registration->SetValue("NEW_ENDPOINT", endpoint.Get()));
    Error error = Error::None;
    Ref<Dictionary> reply = Ref<Dictionary>::Adopt(toHelper->SendWithReplySync(registration.Get(), 5000, &error));
    ASSERT_TRUE(reply) << xpc::ErrorName(error);
    EXPECT_TRUE(reply->GetBool("NEW_ENDPOINT_REPLY"));
    // Only the helper holds the endpoint now.
    registration = Ref<Dictionary>();
    endpoint = Ref<Endpoint>();

    xpc_test::ChildProcess driver;
    // The driver reaches the relay in the same folder and, through it, connects to this process's
    // listener.
    ASSERT_TRUE(driver.Start({zephon_test::Program("xpc_test_peer"), "driver", folder.Path(), "relay"}));
    const pid_t driverPid = driver.Pid();
    EXPECT_TRUE(listenerLog.WaitFor(
        [driverPid](const Seen& s) { return s.kind == EventKind::NewPeer && s.peerPid == driverPid; }));
    EXPECT_TRUE(listenerLog.WaitFor(
        [driverPid](const Seen& s) { return s.text == "hello from driver" && s.number == driverPid; }));
    EXPECT_EQ(driver.WaitExit(), 0) << "the driver got no answer from this process";
    toHelper->Cancel();
}

} // namespace
