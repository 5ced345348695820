/*
 * Tests how XPC errors become notify error types, how the notify flags start for each class, and
 * how a termination announcement reaches a connected client. The last test gives one LXPCClient a
 * listener endpoint and a connection to it. It sends one message so the listener also holds its
 * peer, then calls xpc::AnnounceTerminationImminent. It collects the TerminationImminent error
 * events the recording notify saw and checks that they name two distinct connections.
 */
#include "mac/audio/xpc/xpc_event_notify.h"

#include <gtest/gtest.h>

#include <set>

#include "mac/audio/xpc/xpc_client.h"
#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;

// Only the three connection errors have a type of their own; every other error, None included, is
// expected to map to kLXPCErrorOther.
TEST(XPCEventNotify, ErrorsMapToTheThreeKindsAndOther) {
    const struct {
        xpc::Error error;
        LXPCErrorType type;
    } rows[] = {
        {xpc::Error::ConnectionInvalid, kLXPCErrorConnectionInvalid},
        {xpc::Error::ConnectionInterrupted, kLXPCErrorConnectionInterrupted},
        {xpc::Error::TerminationImminent, kLXPCErrorTerminationImminent},
        {xpc::Error::MalformedMessage, kLXPCErrorOther},
        {xpc::Error::SendFailed, kLXPCErrorOther},
        {xpc::Error::TimedOut, kLXPCErrorOther},
        {xpc::Error::None, kLXPCErrorOther},
    };
    for (const auto& row : rows) {
        // The trace labels a failing row with the error's name, so one bad mapping can be told
        // from another.
        SCOPED_TRACE(xpc::ErrorName(row.error));
        EXPECT_EQ(LXPCErrorTypeFromError(row.error), row.type);
    }
}

TEST(XPCEventNotify, FlagsStartAsTheirClassSays) {
    // Built with false, the recording notify is not a client, yet it starts enabled.
    RecordingNotify plain(false);
    EXPECT_FALSE(plain.IsClient());
    EXPECT_TRUE(plain.IsEnabled());
    // A client notify whose two handlers do nothing is enough to show that this class starts as a
    // client and enabled, and that Enable(false) clears only the enabled flag.
    struct DeviceClient : LXPCClientEventNotify {
        void EvConnectionError(xpc::Connection*, LXPCErrorType) override {}
        void EvMessageSent(xpc::Connection*) override {}
    } device;
    EXPECT_TRUE(device.IsClient());
    EXPECT_TRUE(device.IsEnabled());
    device.Enable(false);
    EXPECT_FALSE(device.IsEnabled());
}

// The announcement that the process is about to end reaches the owner once
// for each of its connections.
TEST(XPCEventNotify, TheOwnerHearsOfTheEndOnEachConnection) {
    RecordingNotify notify(true);
    LXPCClient client(1, &notify);
    client.AddKey("VOLUME_CHANGED", kLXPCDataTypeDouble, false);
    client.AddKey("VOLUME_CHANGED", kLXPCDataTypeDouble, true);
    // The endpoint from CreateEndPoint is adopted into a Ref, which holds it for the rest of the
    // test.
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(client.CreateEndPoint("Listener", 1));
    ASSERT_TRUE(client.ConnectEndPoint("EndPointConnection", 1, endpoint.Get()));
    // Once the message is in, the listener has taken the peer as well.
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"VOLUME_CHANGED", -1, 0, 1.0}});
    client.SendMessage("EndPointConnection", 1, values, false);
    // Until the message event arrives, the listener may not have taken its peer, and then the
    // announcement could reach only one connection.
    ASSERT_TRUE(notify.record.WaitForKind(EventKind::Message));
    ASSERT_TRUE(client.IsConnectionValid("Listener", 1));
    xpc::AnnounceTerminationImminent();
    ASSERT_TRUE(notify.record.WaitFor(
        [](const SeenEvent& e) { return e.kind == EventKind::Error && e.error == kLXPCErrorTerminationImminent; }, 2));
    std::set<xpc::Connection*> connections;
    // Two distinct pointers mean each end of the connection got its own termination event, not one
    // end twice.
    for (const SeenEvent& event : notify.record.OfKind(EventKind::Error)) connections.insert(event.connection);
    EXPECT_EQ(connections.size(), 2u);
}

}  // namespace
