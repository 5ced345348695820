/*
 * Tests the helper's LXPCMachServer, which listens on a socket named after its service inside a
 * service folder, screens each new peer through a peer policy, decodes messages with the keys it
 * was given, and answers or pushes to the connection a message came from. The fixture points the
 * folder at a temp folder, loads the helper keys and sets a same-user policy; Serve hands Start
 * and a body to ServeWhile, and the body first waits for the socket file. ServerRecorder records
 * what the server reports, and its responder lets a test answer from inside the server's message
 * handler. Clients are LXPCClients that record into their own RecordingNotify.
 */
#include "mac/driver/HelperTool/xpc_mach_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/driver/HelperTool/server_test_support.h"
#include "tests/test_folders.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;
using lxpc_test::SeenItem;
using lxpc_test::ServerRecorder;

// Also the socket file's name inside the service folder, so SocketPath is the folder path, a
// slash, and this name.
const char kService[] = "com.trelmsoftware.Zephon.VadHelper";

// Used as the predicate in WaitFor calls that look for one specific error type.
bool IsError(const SeenEvent& event, LXPCErrorType error) {
    return event.kind == EventKind::Error && event.error == error;
}

// The helper's server in a private service folder, its clients loaded with
// the keys the application and the driver use.
class MachServer : public ::testing::Test {
protected:
    // The folder has to be set before any Start or Connect so both sides find the service in the
    // temp folder. The server adds the Tx keys with true and the Rx keys with false; AddClient
    // pairs them the other way round, so each side reads the table from its own end.
    void SetUp() override {
        LXPCSetMachServiceFolder(folder.Path().c_str());
        server.AddKeys(arVADHelperTxKeys, true);
        server.AddKeys(arVADHelperRxKeys, false);
        server.SetPeerPolicy(xpc::SameUserPolicy());
    }
    void TearDown() override { LXPCSetMachServiceFolder(nullptr); }

    // notify is declared before client so it already exists when client is built with its address.
    struct Client {
        RecordingNotify notify{true};
        LXPCClient client{1, &notify};
    };
    // Clients live in unique_ptrs so the reference handed back stays valid when later pushes grow
    // the vector. A failed Connect is only an EXPECT, so the client is still returned.
    Client& AddClient() {
        clients.push_back(std::make_unique<Client>());
        LXPCClient& client = clients.back()->client;
        client.AddKeys(arVADHelperTxKeys, false);
        client.AddKeys(arVADHelperRxKeys, true);
        EXPECT_TRUE(client.Connect(kService, 0, true));
        return *clients.back();
    }
    // Always targets kService slot 0; withReply asks the client to wait for an answer and report
    // it as a Reply or an Error event.
    static void Send(LXPCClient& client, std::initializer_list<lxpc_test::ValueItem> items, bool withReply) {
        LList<LXPCDataListable> values;
        lxpc_test::MakeValues(values, items);
        client.SendMessage(kService, 0, values, withReply);
    }
    static void RequestLoad(LXPCClient& client, const char* path) {
        // The path goes as a pointer value, and the server sees it as a string item (checked in
        // SendReplyAnswersOnTheConnectionTheMessageCameFrom).
        Send(client, {{"LOAD_DRIVER", LXPCDataPointerValue(path)}}, true);
    }

    // Answers "LOAD_DRIVER" with "LOAD_DRIVER_REPLY" and the path back as
    // audio data, so each asker can tell its own answer.
    void AnswerLoadRequests() {
        // Replies once per LOAD_DRIVER item, echoing the item's bytes with their exact size, e.g.
        // "/one" comes back as four bytes of AUDIO_DATA.
        notify.SetResponder([this](xpc::Connection* connection, xpc::Dictionary* message,
                                   const std::vector<SeenItem>& items) {
            for (const SeenItem& item : items) {
                if (item.name != "LOAD_DRIVER") continue;
                LList<LXPCDataListable> reply;
                lxpc_test::MakeValues(reply, {{"LOAD_DRIVER_REPLY", 1},
                                              {"AUDIO_DATA", LXPCDataPointerValue(item.bytes.data()),
                                               item.bytes.size()}});
                server.SendReply(connection, message, reply);
            }
        });
    }

    // The ASSERT inside the lambda only leaves the body, so a socket that never appears skips
    // body() rather than ending the test.
    void Serve(const std::function<void()>& body) {
        lxpc_test::ServeWhile([this] { server.Start(kService); },
                              [&] {
                                  ASSERT_TRUE(lxpc_test::WaitForPath(SocketPath()));
                                  body();
                              });
    }
    std::string SocketPath() const { return folder.Path() + "/" + kService; }

    // Members are destroyed in reverse order: clients first, then server, then notify, which the
    // server points to, and the folder last.
    lxpc_test::TempFolder folder;
    ServerRecorder notify;
    LXPCMachServer server{&notify};
    std::vector<std::unique_ptr<Client>> clients;
};

// Only the pid decides here; 0 and -1 are refused, while every positive pid in the table,
// including 4194304, is taken.
TEST(MachServerPolicy, OnlyAPeerWhoseProcessTheKernelKnowsCanBeTaken) {
    const struct {
        pid_t pid;
        bool taken;
    } rows[] = {{-1, false}, {0, false}, {1, true}, {99999, true}, {100000, true}, {4194304, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pid);
        xpc::PeerCredentials credentials;
        credentials.pid = row.pid;
        EXPECT_EQ(LXPCServerBase::IsKnownPeer(credentials), row.taken);
    }
}

// The peer's credentials as the listener reports them decide, here made up
// for a real connection.
TEST_F(MachServer, APeerReportingProcessZeroIsRefusedAndOneIsTaken) {
    // Each pid gets its own server and anonymous listener. The listener's handler overwrites the
    // real pid before calling NewConnectionHandler, and the policy accepts everyone, so only
    // IsKnownPeer can refuse.
    for (pid_t pid : {0, 1}) {
        SCOPED_TRACE(pid);
        ServerRecorder pidNotify;
        LXPCMachServer pidServer(&pidNotify);
        pidServer.AddKeys(arVADHelperTxKeys, true);
        pidServer.SetPeerPolicy([](const xpc::PeerCredentials&) { return true; });
        xpc::Ref<xpc::Connection> listener =
            xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateAnonymousListener());
        listener->SetEventHandler([&pidServer, pid](const xpc::Event& event) {
            if (event.kind != xpc::EventKind::NewPeer) return;
            xpc::PeerCredentials credentials = *event.credentials;
            credentials.pid = pid;
            pidServer.NewConnectionHandler(event.peer, credentials);
        });
        listener->Resume();
        xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(listener.Get()));
        RecordingNotify clientNotify(true);
        LXPCClient client(1, &clientNotify);
        client.AddKeys(arVADHelperTxKeys, false);
        ASSERT_TRUE(client.ConnectEndPoint("Helper", 0, endpoint.Get()));
        LList<LXPCDataListable> values;
        lxpc_test::MakeValues(values, {{"REQUEST_ENDPOINT", 1}});
        client.SendMessage("Helper", 0, values, false);
        // For pid 0 the server reports an invalid attempt, the client sees its connection
        // invalidated, and no message reaches the handler.
        if (pid == 0) {
            EXPECT_TRUE(pidNotify.record.WaitForKind(EventKind::InvalidAttempt));
            EXPECT_TRUE(clientNotify.record.WaitFor(
                [](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInvalid); }));
            EXPECT_EQ(pidNotify.record.Count(EventKind::Message), 0u);
        } else {
            EXPECT_TRUE(pidNotify.record.WaitForValue(EventKind::Message, "REQUEST_ENDPOINT"));
            EXPECT_EQ(pidNotify.record.Count(EventKind::InvalidAttempt), 0u);
        }
        // Cancelled before the loop moves on, so the next pid's peer can only reach its own
        // server.
        listener->Cancel();
    }
}

TEST_F(MachServer, APeerThePolicyRefusesIsReportedAndClosed) {
    // The policy runs from the server's side while the test reads screened after Serve, so both
    // sides take the lock.
    std::mutex seenMutex;
    std::vector<xpc::PeerCredentials> screened;
    server.SetPeerPolicy([&](const xpc::PeerCredentials& credentials) {
        std::lock_guard<std::mutex> lock(seenMutex);
        screened.push_back(credentials);
        return false;
    });
    Serve([&] {
        Client& app = AddClient();
        RequestLoad(app.client, "/refused");
        EXPECT_TRUE(notify.record.WaitForKind(EventKind::InvalidAttempt));
        // The pending reply fails with the connection.
        EXPECT_TRUE(app.notify.record.WaitFor(
            [](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInterrupted); }));
        EXPECT_EQ(app.notify.record.Count(EventKind::Reply), 0u);
    });
    // Checked after Serve returns, so no refused message reached the handler at any point.
    EXPECT_EQ(notify.record.Count(EventKind::Message), 0u);
    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_FALSE(screened.empty());
    // The policy is told who the peer really is.
    EXPECT_EQ(screened[0].pid, ::getpid());
    EXPECT_EQ(screened[0].uid, ::getuid());
    EXPECT_EQ(screened[0].executable, xpc::ExecutableOfProcess(::getpid()));
}

// A root service is closed until it is told who may use it, and again after
// an empty policy.
TEST_F(MachServer, WithoutAPolicyEveryPeerIsRefused) {
    // An empty std::function counts as no policy, so every peer is refused.
    server.SetPeerPolicy({});
    AnswerLoadRequests();
    Serve([&] {
        Client& app = AddClient();
        RequestLoad(app.client, "/closed");
        EXPECT_TRUE(notify.record.WaitForKind(EventKind::InvalidAttempt));
        EXPECT_TRUE(app.notify.record.WaitFor(
            [](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInterrupted); }));
        // Setting a policy opens it for the peers that come next.
        server.SetPeerPolicy(xpc::SameUserPolicy());
        // The same client sends again; the refused connection was closed, so this send reaches the
        // service anew and meets the new policy.
        RequestLoad(app.client, "/open");
        EXPECT_TRUE(app.notify.record.WaitForKind(EventKind::Reply));
    });
    // Only "/open" reached the handler; "/closed" was dropped with its refused connection.
    const std::vector<SeenEvent> messages = notify.record.OfKind(EventKind::Message);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].items[0].bytes, "/open");
}

// With a service group, only its members reach the socket at all.
TEST_F(MachServer, WithAServiceGroupTheSocketIsTheGroups) {
    // The socket gets the effective group, and the policy admits that same group, so this process
    // is both able to open the socket and taken by the policy.
    server.SetServiceGroup(::getegid());
    server.SetPeerPolicy(xpc::GroupPolicy(::getegid()));
    AnswerLoadRequests();
    Serve([&] {
        struct stat st {};
        ASSERT_EQ(::lstat(SocketPath().c_str(), &st), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits of st_mode.
        EXPECT_EQ(st.st_mode & 07777, LXPCMachServer::kServiceGroupSocketMode);
        EXPECT_EQ(st.st_gid, ::getegid());
        Client& app = AddClient();
        RequestLoad(app.client, "/member");
        EXPECT_TRUE(app.notify.record.WaitForKind(EventKind::Reply));
    });
}

// Two clients each get their own path back in AUDIO_DATA, which only holds if SendReply uses the
// connection passed with the message.
TEST_F(MachServer, SendReplyAnswersOnTheConnectionTheMessageCameFrom) {
    AnswerLoadRequests();
    Serve([&] {
        Client& first = AddClient();
        Client& second = AddClient();
        RequestLoad(first.client, "/first/ZephonVirtualAudioDevice.driver");
        RequestLoad(second.client, "/second/ZephonVirtualAudioDevice.driver");
        ASSERT_TRUE(first.notify.record.WaitForKind(EventKind::Reply));
        ASSERT_TRUE(second.notify.record.WaitForKind(EventKind::Reply));
        EXPECT_EQ(first.notify.record.OfKind(EventKind::Reply)[0].Find("AUDIO_DATA")->bytes,
                  "/first/ZephonVirtualAudioDevice.driver");
        EXPECT_EQ(second.notify.record.OfKind(EventKind::Reply)[0].Find("AUDIO_DATA")->bytes,
                  "/second/ZephonVirtualAudioDevice.driver");
        EXPECT_TRUE(first.notify.record.OfKind(EventKind::Reply)[0].Find("LOAD_DRIVER_REPLY")->value);
        // Each answer was handed over.
        EXPECT_TRUE(notify.record.WaitForKind(EventKind::Sent, 2));
    });
    // Messages reach the helper as lists, decoded with its receive keys.
    const std::vector<SeenEvent> messages = notify.record.OfKind(EventKind::Message);
    ASSERT_EQ(messages.size(), 2u);
    for (const SeenEvent& message : messages) {
        EXPECT_FALSE(message.arrayForm);
        ASSERT_EQ(message.items.size(), 1u);
        EXPECT_EQ(message.items[0].type, kLXPCDataTypeString);
    }
    // Each client got its own accepted connection on the server.
    EXPECT_NE(messages[0].connection, messages[1].connection);
}

// Disconnect with nullptr or with a connection the server never accepted must leave the accepted
// one working.
TEST_F(MachServer, DisconnectWithAnUnknownHandleChangesNothing) {
    AnswerLoadRequests();
    Serve([&] {
        Client& app = AddClient();
        RequestLoad(app.client, "/one");
        ASSERT_TRUE(app.notify.record.WaitForKind(EventKind::Reply));
        // The server records the message after its handler replied, so the
        // reply can come first.
        ASSERT_TRUE(notify.record.WaitForKind(EventKind::Message));
        xpc::Connection* accepted = notify.record.OfKind(EventKind::Message)[0].connection;

        // A client-side connection to some other service in the folder, so the server has never
        // seen it.
        xpc::Ref<xpc::Connection> stranger =
            xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateToService("stranger", folder.Path()));
        server.Disconnect(nullptr);
        server.Disconnect(stranger.Get());
        RequestLoad(app.client, "/two");
        ASSERT_TRUE(app.notify.record.WaitForKind(EventKind::Reply, 2));
        EXPECT_EQ(app.notify.record.Count(EventKind::Error), 0u);

        // The real one ends; the service is reached again on the next send.
        server.Disconnect(accepted);
        ASSERT_TRUE(app.notify.record.WaitFor(
            [](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInterrupted); }));
        // Disconnecting a handle that already ended is repeated before the next request to show it
        // is harmless.
        server.Disconnect(accepted);
        RequestLoad(app.client, "/three");
        EXPECT_TRUE(app.notify.record.WaitForKind(EventKind::Reply, 3));
    });
}

// The relay the helper does: a driver that asks before the application has
// registered gets a reply without an endpoint, and the endpoint pushed later.
TEST_F(MachServer, PushedMessagesReachTheirPeer) {
    // kept holds the endpoint the app registered; driverConnection remembers which connection
    // asked, so the push can go to the driver rather than the app. Both are touched from the
    // server's handler, hence the lock.
    std::mutex relayMutex;
    xpc::Ref<xpc::Object> kept;
    xpc::Connection* driverConnection = nullptr;
    notify.SetResponder([&](xpc::Connection* connection, xpc::Dictionary* message,
                            const std::vector<SeenItem>& items) {
        std::lock_guard<std::mutex> lock(relayMutex);
        LList<LXPCDataListable> answer;
        if (items[0].name == "REQUEST_ENDPOINT") {
            driverConnection = connection;
            // On the first REQUEST_ENDPOINT kept is still empty, so the reply carries no endpoint.
            lxpc_test::MakeValues(answer, {{"SEND_ENDPOINT", LXPCDataPointerValue(kept.Get())}});
            server.SendReply(connection, message, answer);
            return;
        }
        if (items[0].name != "NEW_ENDPOINT") return;
        kept = items[0].object;
        lxpc_test::MakeValues(answer, {{"NEW_ENDPOINT_REPLY", 1}});
        server.SendReply(connection, message, answer);
        LList<LXPCDataListable> push;
        lxpc_test::MakeValues(push, {{"SEND_ENDPOINT", LXPCDataPointerValue(kept.Get()), 8}});
        // SendMessage, not SendReply: this goes to the driver's connection without a message of
        // its own to answer.
        server.SendMessage(driverConnection, push, false);
    });
    Serve([&] {
        Client& driver = AddClient();
        Send(driver.client, {{"REQUEST_ENDPOINT", 1}}, true);
        // Waiting for Sent makes sure driverConnection is set before the app registers; otherwise
        // the push would have no connection to go to.
        ASSERT_TRUE(notify.record.WaitForKind(EventKind::Sent));

        Client& app = AddClient();
        xpc::Ref<xpc::Endpoint> endpoint =
            xpc::Ref<xpc::Endpoint>::Adopt(app.client.CreateEndPoint(kVADHelperEndPointConnection, 1));
        Send(app.client, {{"NEW_ENDPOINT", LXPCDataPointerValue(endpoint.Get()), 8}}, true);
        // The test drops its own reference right after sending.
        endpoint = {};
        ASSERT_TRUE(app.notify.record.WaitForValue(EventKind::Reply, "NEW_ENDPOINT_REPLY"));
        ASSERT_TRUE(driver.notify.record.WaitForValue(EventKind::Message, "SEND_ENDPOINT"));
        // The reply came first on that connection; without an endpoint it
        // carried no key, so it raised nothing.
        EXPECT_EQ(driver.notify.record.Count(EventKind::Reply), 0u);
        xpc::Object* pushed = driver.notify.record.OfKind(EventKind::Message)[0].Find("SEND_ENDPOINT")->object.Get();
        ASSERT_NE(pushed, nullptr);
        ASSERT_EQ(pushed->GetType(), xpc::Type::Endpoint);
        // The driver connects under the same name and slot, kVADHelperEndPointConnection and 1,
        // that the app used in CreateEndPoint.
        ASSERT_TRUE(driver.client.ConnectEndPoint(kVADHelperEndPointConnection, 1, static_cast<xpc::Endpoint*>(pushed)));
        const float samples[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        LList<LXPCDataListable> audio;
        // Four floats give 16 bytes, which is the length the app must see.
        lxpc_test::MakeValues(audio, {{"AUDIO_DATA", LXPCDataPointerValue(samples), sizeof samples}});
        driver.client.SendMessage(kVADHelperEndPointConnection, 1, audio, false);
        ASSERT_TRUE(app.notify.record.WaitForValue(EventKind::Message, "AUDIO_DATA"));
        EXPECT_EQ(app.notify.record.OfKind(EventKind::Message)[0].Find("AUDIO_DATA")->length, sizeof samples);
    });
    // The responder captures the locals by reference, so it is cleared before they go away, and
    // kept is released under the lock in case a handler call is still running.
    notify.SetResponder(nullptr);
    std::lock_guard<std::mutex> lock(relayMutex);
    kept = {};
}

// No Serve here: if Start blocked instead of returning, the test would hang. It is tried with a
// name holding a slash, with nullptr, and with a folder path that is a plain file.
TEST_F(MachServer, StartReturnsAtOnceWhenItCannotListen) {
    server.Start("not/a/service");
    server.Start(nullptr);
    // A file where the service folder should be.
    const std::string blocked = folder.Path() + "/blocked";
    FILE* file = fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    LXPCSetMachServiceFolder(blocked.c_str());
    server.Start(kService);
    // None of the failed starts reported anything.
    EXPECT_EQ(notify.record.Snapshot().size(), 0u);
}

// The responder from AnswerLoadRequests stays set, so the server keeps answering after its main
// loop ends.
TEST_F(MachServer, OnceTheMainLoopEndsTheServiceIsGoneAndItsPeersHearOfIt) {
    AnswerLoadRequests();
    Client* app = nullptr;
    Serve([&] {
        app = &AddClient();
        RequestLoad(app->client, "/served");
        ASSERT_TRUE(app->notify.record.WaitForKind(EventKind::Reply));
    });
    ASSERT_NE(app, nullptr);
    // A zero wait checks that the socket file is already gone.
    EXPECT_FALSE(lxpc_test::WaitForPath(SocketPath(), std::chrono::milliseconds(0)));
    // A connection already taken lives with the server.
    RequestLoad(app->client, "/still");
    EXPECT_TRUE(app->notify.record.WaitForKind(EventKind::Reply, 2));
    // A new one finds nobody.
    Client& late = AddClient();
    RequestLoad(late.client, "/late");
    EXPECT_TRUE(late.notify.record.WaitFor([](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInvalid); }));
}

// One client lives through both rounds. Each round starts a separate helper program, waits for its
// socket, and counts cumulatively: the reply and the interruption are looked for as the start-th
// of their kind.
TEST_F(MachServer, ARestartedHelperInterruptsItsClientsAndTheNextSendSucceeds) {
    Client& app = AddClient();
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        lxpc_test::ChildProcess helper;
        ::unlink(SocketPath().c_str());  // what a killed helper leaves behind
        ASSERT_TRUE(
            helper.Start({zephon_test::Program("mac_driver_helper_tool_mach_server_peer"), folder.Path(), kService}));
        ASSERT_TRUE(lxpc_test::WaitForPath(SocketPath()));
        RequestLoad(app.client, "/Applications/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver");
        ASSERT_TRUE(app.notify.record.WaitForValue(EventKind::Reply, "LOAD_DRIVER_REPLY", start));
        helper.Kill();
        ASSERT_TRUE(app.notify.record.WaitFor(
            [](const SeenEvent& e) { return IsError(e, kLXPCErrorConnectionInterrupted); }, start));
    }
}

TEST(ServerBase, TheServerConstructedLastIsCurrentWhileItLives) {
    ServerRecorder notify;
    auto* older = new LXPCMachServer(&notify);
    EXPECT_EQ(LXPCServerBase::GetCurrentServer(), older);
    auto* newer = new LXPCMachServer(&notify);
    EXPECT_EQ(LXPCServerBase::GetCurrentServer(), newer);
    // Deleting a server that is no longer current leaves the newer one current.
    delete older;
    EXPECT_EQ(LXPCServerBase::GetCurrentServer(), newer);
    delete newer;
    EXPECT_EQ(LXPCServerBase::GetCurrentServer(), nullptr);
    // Once the last server is gone, the shared recorder is no longer enabled.
    EXPECT_FALSE(notify.IsEnabled());
}

}  // namespace
