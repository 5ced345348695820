/*
 * Tests LXPCConnection, a wrapper that holds an xpc::Connection handle with a count of the
 * references it was given, and LXPCConnectionClient, an entry found by name and index. The wrapper
 * starts suspended, and Retain and Release move its count. The last counted Release, or Destroy,
 * lets go of the handle, which the Listener helper detects when connecting through its endpoint
 * fails. Suspend and Resume set a flag rather than nest.
 */
#include "mac/audio/xpc/xpc_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

// An anonymous listener with an endpoint: once the listener is gone for good,
// nobody can connect through the endpoint any more.
struct Listener {
    // Each test hands the listener's reference to the wrapper, so the wrapper's last release is
    // also the listener's last.
    xpc::Connection* handle = xpc::Connection::CreateAnonymousListener();
    xpc::Ref<xpc::Endpoint> endpoint = xpc::Ref<xpc::Endpoint>::Adopt(xpc::Endpoint::Create(handle));

    // Tries a new connection through the endpoint. Creation gives null once the listener has gone,
    // and a probe that was made is released on return.
    bool Reachable() const {
        xpc::Ref<xpc::Connection> probe =
            xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateFromEndpoint(endpoint.Get()));
        return static_cast<bool>(probe);
    }
};

TEST(XPCConnection, ANewWrapperIsSuspendedAndCountsWhatItWasGiven) {
    LXPCConnection none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_TRUE(none.IsSuspended());
    // A wrapper without a handle counts nothing: Release and Retain both leave the count at 0.
    EXPECT_EQ(none.GetReferences(), 0);
    none.Release();  // nothing to let go of
    none.Retain();
    EXPECT_EQ(none.GetReferences(), 0);

    Listener listener;
    // The 1 is the number of references handed over with the handle.
    LXPCConnection connection(listener.handle, 1);
    EXPECT_TRUE(connection.IsValid());
    EXPECT_TRUE(connection.IsSuspended());
    EXPECT_EQ(connection.GetReferences(), 1);
}

TEST(XPCConnection, TheLastCountedReleaseLetsGoOfTheHandle) {
    Listener listener;
    LXPCConnection connection(listener.handle, 1);
    // Count trace: Retain makes 2, the first Release makes 1 and keeps the handle, the second
    // makes 0 and lets the handle go, and a further Release stays at 0.
    connection.Retain();
    EXPECT_EQ(connection.GetReferences(), 2);
    connection.Release();
    EXPECT_TRUE(connection.IsValid());
    EXPECT_TRUE(listener.Reachable());
    connection.Release();
    EXPECT_FALSE(connection.IsValid());
    EXPECT_EQ(connection.GetReferences(), 0);
    // The listener's last reference went with it.
    EXPECT_FALSE(listener.Reachable());
    connection.Release();
    EXPECT_EQ(connection.GetReferences(), 0);
}

TEST(XPCConnection, SuspendAndResumeFollowTheFlag) {
    Listener listener;
    LXPCConnection connection(listener.handle, 1);
    // Two resumes followed by two suspensions still leave it suspended, so the calls set a flag
    // and are not counted.
    connection.Resume();
    EXPECT_FALSE(connection.IsSuspended());
    connection.Resume();
    EXPECT_FALSE(connection.IsSuspended());
    connection.Suspend();
    connection.Suspend();
    EXPECT_TRUE(connection.IsSuspended());
    // One resume undoes the one real suspension.
    connection.Resume();
    EXPECT_FALSE(connection.IsSuspended());
    EXPECT_TRUE(listener.Reachable());
}

TEST(XPCConnection, DestroyDropsEveryCountedReferenceAndEndsTheConnection) {
    // With 0, 1 or 3 extra Retains the count is 1, 2 or 4, and Destroy ends the connection each
    // time.
    for (int extra : {0, 1, 3}) {
        SCOPED_TRACE(extra);
        Listener listener;
        auto* connection = new LXPCConnection(listener.handle, 1);
        for (int i = 0; i < extra; ++i) connection->Retain();
        connection->Destroy();
        EXPECT_FALSE(connection->IsValid());
        EXPECT_FALSE(listener.Reachable());
        delete connection;  // a second destroy does nothing
    }
}

// The handler counts events; cancelling while suspended and then resuming must deliver none to it.
TEST(XPCConnection, CancelSilencesTheConnectionBeforeItEnds) {
    Listener listener;
    auto events = std::make_shared<std::atomic<int>>(0);
    listener.handle->SetEventHandler([events](const xpc::Event&) { events->fetch_add(1); });
    LXPCConnection connection(listener.handle, 1);
    // Suspended: the event of the cancel waits until the resume below.
    connection.Cancel();
    connection.Resume();
    // A barrier runs after every earlier event of the connection.
    auto done = std::make_shared<lxpc_test::EventRecord>();
    listener.handle->SendBarrier([done] { done->Add({}); });
    ASSERT_TRUE(done->WaitForKind(lxpc_test::EventKind::Error));
    EXPECT_EQ(events->load(), 0);
    EXPECT_FALSE(listener.Reachable());
}

// Names are cut to 259 bytes. The long name and 259 capital A's both match the long entry, while
// 258 a's do not; for the short entry, a wrong index, a longer name or an empty name fails.
TEST(XPCConnectionClient, FindsByNameWithoutCaseAndByIndex) {
    const std::string longName = std::string(259, 'a') + "tail";
    const std::string upperCut(259, 'A');
    const std::string shorter(258, 'a');
    LXPCConnectionClient entry(nullptr, 0, "EndPointConnection", 1);
    LXPCConnectionClient longEntry(nullptr, 0, longName.c_str(), 0);
    const struct {
        const LXPCConnectionClient* entry;
        const char* name;
        uint64_t index;
        bool matches;
    } rows[] = {
        {&entry, "EndPointConnection", 1, true},
        {&entry, "endpointconnection", 1, true},
        {&entry, "ENDPOINTCONNECTION", 1, true},
        {&entry, "EndPointConnection", 0, false},
        {&entry, "EndPointConnection2", 1, false},
        {&entry, "", 1, false},
        {&longEntry, longName.c_str(), 0, true},
        {&longEntry, upperCut.c_str(), 0, true},
        {&longEntry, shorter.c_str(), 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name).substr(0, 40) + " #" + std::to_string(row.index));
        EXPECT_EQ(row.entry->Matches(row.name, row.index), row.matches);
    }
    EXPECT_EQ(std::string(longEntry.GetName()).size(), 259u);
    EXPECT_EQ(entry.GetIndex(), 1u);
}

}  // namespace
