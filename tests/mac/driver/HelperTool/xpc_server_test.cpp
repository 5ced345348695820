/*
 * Tests LXPCServer, the variant that takes its service name from the executable's file name and
 * does no peer check. One test feeds it a peer from an anonymous listener; one runs Start in the
 * user's service folder, found through XDG_RUNTIME_DIR, and restores that variable afterwards; one
 * shows Start returning when no server is current.
 */
#include "mac/driver/HelperTool/xpc_server.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/service_folder.h"
#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/driver/HelperTool/server_test_support.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;
using lxpc_test::SeenItem;
using lxpc_test::ServerRecorder;

TEST(XPCServer, TheServiceIsNamedAfterTheExecutable) {
    const std::string executable = xpc::ExecutableOfProcess(::getpid());
    // The name is everything after the last slash of the executable path, so a binary at some
    // folder path ending in "/mac_driver_helper_tool_tests" serves under that bare name.
    EXPECT_EQ(LXPCServer::GetServiceName(), executable.substr(executable.rfind('/') + 1));
    EXPECT_EQ(LXPCServer::GetServiceName(), "mac_driver_helper_tool_tests");
}

TEST(XPCServer, ServesEveryPeerWithoutACheck) {
    ServerRecorder notify;
    LXPCServer server(&notify);
    EXPECT_FALSE(server.IsPeerCheckOn());
    server.AddKeys(arVADHelperTxKeys, true);
    xpc::Ref<xpc::Connection> listener = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateAnonymousListener());
    listener->SetEventHandler([&server](const xpc::Event& event) {
        // Default credentials, with pid 0, are passed on purpose; with the check off they still
        // get through.
        if (event.kind == xpc::EventKind::NewPeer) server.NewConnectionHandler(event.peer, xpc::PeerCredentials());
    });
    listener->Resume();
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(listener.Get()));
    RecordingNotify clientNotify;
    LXPCClient client(1, &clientNotify);
    client.AddKeys(arVADHelperTxKeys, false);
    ASSERT_TRUE(client.ConnectEndPoint("Service", 0, endpoint.Get()));
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"STOP_RECORDING", 1}});
    client.SendMessage("Service", 0, values, false);
    EXPECT_TRUE(notify.record.WaitForValue(EventKind::Message, "STOP_RECORDING"));
    EXPECT_EQ(notify.record.Count(EventKind::InvalidAttempt), 0u);
    listener->Cancel();
}

TEST(XPCServer, StartServesTheCurrentServerInTheUsersServiceFolder) {
    lxpc_test::TempFolder runtime;
    // The value is copied into saved before setenv runs, since a pointer from getenv need not stay
    // valid once the environment changes.
    const char* before = ::getenv("XDG_RUNTIME_DIR");
    const std::string saved = before != nullptr ? before : "";
    ASSERT_EQ(::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1), 0);
    const std::string name = LXPCServer::GetServiceName();
    std::string socketPath;
    // An empty folder asks MakeServicePath for the default service folder, which now lies under
    // the temp runtime folder.
    ASSERT_TRUE(xpc::MakeServicePath({}, name, &socketPath));

    ServerRecorder notify;
    LXPCServer server(&notify);
    server.AddKeys(arVADHelperTxKeys, true);
    server.AddKeys(arVADHelperRxKeys, false);
    // Every message, whatever it carries, is answered with NEW_ENDPOINT_REPLY.
    notify.SetResponder([&server](xpc::Connection* connection, xpc::Dictionary* message,
                                  const std::vector<SeenItem>&) {
        LList<LXPCDataListable> reply;
        lxpc_test::MakeValues(reply, {{"NEW_ENDPOINT_REPLY", 1}});
        server.SendReply(connection, message, reply);
    });
    RecordingNotify clientNotify(true);
    LXPCClient client(1, &clientNotify);
    client.AddKeys(arVADHelperTxKeys, false);
    client.AddKeys(arVADHelperRxKeys, true);
    lxpc_test::ServeWhile([&server] { server.Start(); },
                          [&] {
                              ASSERT_TRUE(lxpc_test::WaitForPath(socketPath));
                              ASSERT_TRUE(client.Connect(name.c_str(), 0, false));
                              LList<LXPCDataListable> values;
                              lxpc_test::MakeValues(values, {{"CLOSE_ENDPOINT", 1}});
                              client.SendMessage(name.c_str(), 0, values, true);
                              EXPECT_TRUE(clientNotify.record.WaitForValue(EventKind::Reply, "NEW_ENDPOINT_REPLY"));
                          });
    notify.SetResponder(nullptr);
    // After Start returns, the socket file is gone at once.
    EXPECT_FALSE(lxpc_test::WaitForPath(socketPath, std::chrono::milliseconds(0)));
    client.DisconnectAll();
    // The variable is restored to its old value, or removed if it was unset before.
    if (before != nullptr) {
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_RUNTIME_DIR");
    }
}

TEST(XPCServer, StartWithoutACurrentServerReturnsAtOnce) {
    ServerRecorder notify;
    auto* server = new LXPCServer(&notify);
    auto* other = new LXPCServer(&notify);
    // Deleting the newest server leaves no current server even though the older one still exists,
    // so Start has nothing to serve and must return instead of blocking.
    delete other;
    ASSERT_EQ(LXPCServerBase::GetCurrentServer(), nullptr);
    server->Start();
    delete server;
}

}  // namespace
