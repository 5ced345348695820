/*
 * Exercises LXPCClient through real connections: an application client creates a named endpoint,
 * and driver clients connect to it, each loading the shared send and receive key tables. A
 * RecordingNotify per client records Message, Sent, Reply and Error events, and tests wait on
 * those records because delivery happens on other threads. The fixture's order matters: the
 * endpoint must exist before a driver connects, and a driver must send once before the application
 * can reach it. Further tests cover lookups by name and index that ignore case, reply forms,
 * disconnect paths, suspension, teardown while messages arrive, and the entries Connect makes.
 */
#include "mac/audio/xpc/xpc_client.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/foundation/ptr.h"
#include "mac/audio/xpc/mach_service_folder.h"
#include "mac/audio/xpc/vad_helper_keys.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;
using lxpc_test::SeenItem;

// Used both to create the endpoint and to connect to it; tests below spell it in other cases to
// show that names compare without case.
const char kEndPoint[] = "EndPointConnection";

// The application with its endpoint and drivers connected to it, each loaded
// with the keys as the deliverables load them.
class ClientPair : public ::testing::Test {
protected:
    void SetUp() override {
        // The second argument marks a table as receive keys: only send names are encoded when
        // sending, and only receive names raise events on arrival.
        app.AddKeys(arVADHelperTxKeys, false);
        app.AddKeys(arVADHelperRxKeys, true);
        // Index 1 pairs with the name; the Ref adopts the endpoint, so it is released with the
        // fixture.
        endpoint = xpc::Ref<xpc::Endpoint>::Adopt(app.CreateEndPoint(kEndPoint, 1));
        ASSERT_TRUE(endpoint);
    }

    // A driver that has said hello, so the application holds its peer.
    struct Driver {
        // Declared before the client so it exists when the client takes its address, and it
        // outlives the client on destruction.
        RecordingNotify notify;
        LXPCClient client;  // goes before its interface
        Driver(bool arrayForm, int32_t id) : notify(arrayForm), client(id, &notify) {}
    };
    // The returned reference stays valid as more drivers are added, because the vector holds
    // unique_ptrs and growing it never moves a Driver.
    Driver& AddDriver(bool arrayForm = true) {
        // Ids follow position from 10 upward, so the first driver is 10 and the second 11, apart
        // from the application's 1.
        drivers.push_back(std::make_unique<Driver>(arrayForm, static_cast<int32_t>(10 + drivers.size())));
        LXPCClient* driver = &drivers.back()->client;
        driver->AddKeys(arVADHelperTxKeys, false);
        driver->AddKeys(arVADHelperRxKeys, true);
        EXPECT_TRUE(driver->ConnectEndPoint(kEndPoint, 1, endpoint.Get()));
        // Counted before the hello, so the wait below needs this driver's message and not one an
        // earlier driver already delivered.
        const size_t before = appNotify.record.Count(EventKind::Message);
        SendVolume(*driver, 0.5);
        // Until this message arrives the application holds no peer for the driver, so returning
        // earlier would let a test send from the application to nobody.
        EXPECT_TRUE(appNotify.record.WaitForKind(EventKind::Message, before + 1));
        return *drivers.back();
    }

    // Sends one VOLUME_CHANGED item with the volume in real, value -1 and length 0; false asks for
    // no reply.
    static void SendVolume(LXPCClient& client, double volume) {
        LList<LXPCDataListable> values;
        lxpc_test::MakeValues(values, {{"VOLUME_CHANGED", -1, 0, volume}});
        client.SendMessage(kEndPoint, 1, values, false);
    }

    // Array form is on, so messages reaching the application are recorded as arrays. It is
    // declared before app for the same lifetime reason as in Driver, and drivers, declared last,
    // are destroyed first.
    RecordingNotify appNotify{true};
    LXPCClient app{1, &appNotify};
    xpc::Ref<xpc::Endpoint> endpoint;
    std::vector<std::unique_ptr<Driver>> drivers;
};

// The anonymous entry at index 0 exists from construction, while the endpoint's entry appears only
// once a driver connects; the lowercase check shows that lookup ignores case.
TEST_F(ClientPair, TheEndpointConnectionExistsOnceTheDriverHasConnected) {
    EXPECT_TRUE(app.IsConnectionValid(LXPCClient::kAnonymousConnectionName, 0));
    EXPECT_FALSE(app.IsConnectionValid(kEndPoint, 1));
    AddDriver();
    EXPECT_TRUE(app.IsConnectionValid(kEndPoint, 1));
    EXPECT_TRUE(app.IsConnectionValid("endpointconnection", 1));
    // The first Message the application saw is AddDriver's hello at 0.5.
    const SeenEvent hello = appNotify.record.OfKind(EventKind::Message).front();
    EXPECT_TRUE(hello.arrayForm);
    ASSERT_EQ(hello.items.size(), 1u);
    EXPECT_EQ(hello.items[0].name, "VOLUME_CHANGED");
    EXPECT_EQ(hello.items[0].real, 0.5);
}

TEST_F(ClientPair, CreateEndPointTwiceGivesNullTheSecondTime) {
    // The pair already has an entry, so a second endpoint is refused under any case and Connect is
    // refused for it too; a different index makes a new entry.
    EXPECT_EQ(app.CreateEndPoint(kEndPoint, 1), nullptr);
    EXPECT_EQ(app.CreateEndPoint("ENDPOINTCONNECTION", 1), nullptr);
    EXPECT_FALSE(app.Connect(kEndPoint, 1, false));
    xpc::Ref<xpc::Endpoint> second = xpc::Ref<xpc::Endpoint>::Adopt(app.CreateEndPoint(kEndPoint, 2));
    EXPECT_TRUE(second);
}

// With two drivers connected, the application holds the second as its peer, so its message reaches
// only the second.
TEST_F(ClientPair, MessagesGoToTheNewestPeer) {
    RecordingNotify& firstNotify = AddDriver().notify;
    RecordingNotify& secondNotify = AddDriver().notify;
    SendVolume(app, 0.25);
    ASSERT_TRUE(secondNotify.record.WaitForValue(EventKind::Message, "VOLUME_CHANGED"));
    EXPECT_EQ(secondNotify.record.OfKind(EventKind::Message).front().items[0].real, 0.25);
    EXPECT_EQ(firstNotify.record.Count(EventKind::Message), 0u);
}

TEST_F(ClientPair, SendingToANameWithoutAnEntrySendsNothingAndSaysNothing) {
    Driver& added = AddDriver();
    RecordingNotify& driverNotify = added.notify;
    LXPCClient* driver = &added.client;
    // Waiting for the hello's Sent event first makes the later count of 2 mean exactly one more
    // send.
    ASSERT_TRUE(driverNotify.record.WaitForKind(EventKind::Sent));
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"VOLUME_CHANGED", -1, 0, 0.1}});
    // Neither call finds an entry: there is no name Nowhere, and the driver connected kEndPoint
    // only at index 1. Both leave no Sent and no Error event.
    driver->SendMessage("Nowhere", 1, values, false);
    driver->SendMessage(kEndPoint, 2, values, true);
    SendVolume(*driver, 0.9);
    ASSERT_TRUE(driverNotify.record.WaitForKind(EventKind::Sent, 2));
    // Two messages arrive, the hello and the 0.9, and that value confirms the unmatched sends were
    // not delivered in their place.
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Message, 2));
    EXPECT_EQ(appNotify.record.OfKind(EventKind::Message).back().items[0].real, 0.9);
    EXPECT_EQ(driverNotify.record.Count(EventKind::Error), 0u);
    EXPECT_EQ(driverNotify.record.Count(EventKind::Sent), 2u);
}

// NEW_ENDPOINT_REPLY is not among the send keys, so the first dictionary is empty. LOAD_DRIVER is
// a send key but not a receive key, so the application gets it but records nothing.
TEST_F(ClientPair, MessagesWithoutAKnownKeyAreSentButRaiseNoEvent) {
    Driver& added = AddDriver();
    RecordingNotify& driverNotify = added.notify;
    LXPCClient* driver = &added.client;
    const char path[] = "/tmp/ZephonVirtualAudioDevice.driver";
    LList<LXPCDataListable> unknownToTheSender;
    lxpc_test::MakeValues(unknownToTheSender, {{"NEW_ENDPOINT_REPLY", 1}});
    LList<LXPCDataListable> unknownToTheReceiver;
    lxpc_test::MakeValues(unknownToTheReceiver, {{"LOAD_DRIVER", LXPCDataPointerValue(path)}});
    // An empty dictionary still goes out.
    driver->SendMessage(kEndPoint, 1, unknownToTheSender, false);
    driver->SendMessage(kEndPoint, 1, unknownToTheReceiver, false);
    SendVolume(*driver, 0.75);
    // Four sends: the hello plus the three here, the empty one included.
    ASSERT_TRUE(driverNotify.record.WaitForKind(EventKind::Sent, 4));
    // Only the hello and the 0.75 message raise events on the application, so the second recorded
    // message is the 0.75.
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Message, 2));
    const std::vector<SeenEvent> seen = appNotify.record.OfKind(EventKind::Message);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].items[0].real, 0.75);
}

// Replies come back as arrays or lists by the asker's client flag; a reply
// without a receive key raises nothing.
class ClientReplies : public ClientPair, public ::testing::WithParamInterface<bool> {};

// The responder answers below 0.5 with LOAD_DRIVER, which is not a receive key for the driver, and
// otherwise with AUDIO_DATA carrying the raw samples. Asking at 0.25 and then at 0.75 gives one
// reply that is ignored and one that is delivered.
TEST_P(ClientReplies, OnlyRepliesWithAReceiveKeyReachTheAsker) {
    // Static because the responder captures only this and so can reach no other local.
    static const float samples[2] = {0.5f, -0.5f};
    appNotify.SetResponder([this](xpc::Connection* connection, xpc::Dictionary* message,
                                            const std::vector<SeenItem>& items) {
        LList<LXPCDataListable> answer;
        const char path[] = "/not/a/receive/key";
        if (items[0].real < 0.5) {
            lxpc_test::MakeValues(answer, {{"LOAD_DRIVER", LXPCDataPointerValue(path)}});
        } else {
            // Eight bytes, the two floats, passed by pointer and length.
            lxpc_test::MakeValues(answer, {{"AUDIO_DATA", LXPCDataPointerValue(samples), sizeof samples}});
        }
        app.SendReply(connection, message, answer);
    });
    Driver& added = AddDriver(GetParam());
    RecordingNotify& driverNotify = added.notify;
    LXPCClient* driver = &added.client;
    for (double volume : {0.25, 0.75}) {
        LList<LXPCDataListable> values;
        lxpc_test::MakeValues(values, {{"VOLUME_CHANGED", -1, 0, volume}});
        // True asks for a reply to each message.
        driver->SendMessage(kEndPoint, 1, values, true);
    }
    ASSERT_TRUE(driverNotify.record.WaitForKind(EventKind::Reply));
    // The replies were sent in order: the unknown one went first.
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Sent, 2));
    const std::vector<SeenEvent> seen = driverNotify.record.OfKind(EventKind::Reply);
    ASSERT_EQ(seen.size(), 1u);
    // The reply's form follows the driver's notify flag, which is the test parameter.
    EXPECT_EQ(seen[0].arrayForm, GetParam());
    ASSERT_EQ(seen[0].items.size(), 1u);
    EXPECT_EQ(seen[0].items[0].name, "AUDIO_DATA");
    EXPECT_EQ(seen[0].items[0].bytes, std::string(reinterpret_cast<const char*>(samples), sizeof samples));
}

// The name generator labels the instances List and Array after the parameter.
INSTANTIATE_TEST_SUITE_P(ListAndArrayForms, ClientReplies, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Array" : "List"; });

TEST_F(ClientPair, DisconnectEndsTheNewestEntryAndThePeerHearsOfIt) {
    Driver& added = AddDriver();
    RecordingNotify& driverNotify = added.notify;
    LXPCClient* driver = &added.client;
    // Mixed case still finds the entry; once it is removed, a second Disconnect finds nothing and
    // returns false.
    EXPECT_TRUE(driver->Disconnect("ENDPOINTconnection", 1));
    EXPECT_FALSE(driver->IsConnectionValid(kEndPoint, 1));
    EXPECT_FALSE(driver->Disconnect(kEndPoint, 1));
    // The application's side sees the connection end and reports kLXPCErrorConnectionInvalid.
    ASSERT_TRUE(appNotify.record.WaitFor(
        [](const SeenEvent& e) { return e.kind == EventKind::Error && e.error == kLXPCErrorConnectionInvalid; }));
    // The driver heard nothing of its own disconnect.
    EXPECT_EQ(driverNotify.record.Count(EventKind::Error), 0u);
}

// The end of an entry's connection, reported late, removes the entry only
// while it still holds that connection.
TEST_F(ClientPair, DisconnectHandleLeavesAReplacedEntryAlone) {
    // The application makes a second endpoint at index 2 for the driver to switch to, then ends
    // its side of index 1, so the driver's entry still holds a connection that has ended.
    Driver& added = AddDriver();
    LXPCClient* driver = &added.client;
    xpc::Ref<xpc::Endpoint> other = xpc::Ref<xpc::Endpoint>::Adopt(app.CreateEndPoint(kEndPoint, 2));
    ASSERT_TRUE(other);
    // The application's side ends: the driver hears that its connection is invalid.
    ASSERT_TRUE(app.Disconnect(kEndPoint, 1));
    ASSERT_TRUE(added.notify.record.WaitFor(
        [](const SeenEvent& e) { return e.kind == EventKind::Error && e.error == kLXPCErrorConnectionInvalid; }));
    // The ended connection, as the driver's error event carried it.
    xpc::Connection* ended = added.notify.record.OfKind(EventKind::Error).front().connection;
    ASSERT_NE(ended, nullptr);
    // Held, as the event holds it while it is handled.
    ended->Retain();

    // A wrong name or a null handle matches nothing. After the driver reconnects under the same
    // name and index, the stale handle no longer equals the entry's connection, so the new entry
    // stays.
    EXPECT_FALSE(driver->DisconnectHandle("Nowhere", 1, ended));
    EXPECT_FALSE(driver->DisconnectHandle(kEndPoint, 1, nullptr));
    ASSERT_TRUE(driver->Disconnect(kEndPoint, 1));
    ASSERT_TRUE(driver->ConnectEndPoint(kEndPoint, 1, other.Get()));
    EXPECT_FALSE(driver->DisconnectHandle(kEndPoint, 1, ended));
    EXPECT_TRUE(driver->IsConnectionValid(kEndPoint, 1));
    // Balances the Retain above.
    ended->Release();
}

// Here the entry still holds the ended connection, so DisconnectHandle removes it, matching the
// name without case.
TEST_F(ClientPair, DisconnectHandleRemovesTheEntryThatHoldsTheConnection) {
    Driver& added = AddDriver();
    ASSERT_TRUE(app.Disconnect(kEndPoint, 1));
    ASSERT_TRUE(added.notify.record.WaitForKind(EventKind::Error));
    xpc::Connection* ended = added.notify.record.OfKind(EventKind::Error).front().connection;
    EXPECT_TRUE(added.client.DisconnectHandle("ENDPOINTconnection", 1, ended));
    EXPECT_FALSE(added.client.IsConnectionValid(kEndPoint, 1));
}

TEST_F(ClientPair, ASuspendedConnectionDeliversOnceResumed) {
    Driver& added = AddDriver();
    RecordingNotify& driverNotify = added.notify;
    LXPCClient* driver = &added.client;
    // The application's Sent event shows its message left while the driver was suspended; delivery
    // is awaited only after Resume.
    driver->Suspend(kEndPoint, 1);
    SendVolume(app, 0.3);
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Sent));
    driver->Resume(kEndPoint, 1);
    ASSERT_TRUE(driverNotify.record.WaitForKind(EventKind::Message));
    EXPECT_EQ(driverNotify.record.OfKind(EventKind::Message).front().items[0].real, 0.3);
}

// A thread keeps sending from the driver while the driver moves its connection to a second
// client's endpoint; that client then goes out of scope with messages still arriving.
TEST_F(ClientPair, AClientThatGoesWhileMessagesArriveDisablesItsInterface) {
    LXPCClient* driver = &AddDriver().client;
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop.load()) SendVolume(*driver, 0.6);
    });
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Message, 20));
    // Allocated on the heap so it can be deleted at a chosen point: after the second client's
    // destructor and while the flood still runs.
    auto* doomed = new RecordingNotify(true);
    {
        LXPCClient second(2, doomed);
        second.AddKeys(arVADHelperRxKeys, true);
        // A separate client, so the same name and index make a new endpoint here.
        xpc::Ref<xpc::Endpoint> other = xpc::Ref<xpc::Endpoint>::Adopt(second.CreateEndPoint(kEndPoint, 1));
        ASSERT_TRUE(driver->Disconnect(kEndPoint, 1));
        ASSERT_TRUE(driver->ConnectEndPoint(kEndPoint, 1, other.Get()));
        // Five messages at the second client show that the flood reaches it before it goes.
        ASSERT_TRUE(doomed->record.WaitForKind(EventKind::Message, 5));
    }
    // No handler is under way any more and none will start: the interface
    // may go at once.
    EXPECT_FALSE(doomed->IsEnabled());
    // The flood is stopped and joined only after the interface has been deleted.
    delete doomed;
    stop.store(true);
    flood.join();
}

// A service that nobody serves: the request fails at once, without waiting
// for a reply that cannot come.
TEST(ClientService, AnAbsentServiceFailsPendingRepliesAtOnce) {
    // The temporary folder is given to LXPCSetMachServiceFolder for the loop and reset after it.
    // The name carries the process id, so it differs from one run to the next.
    lxpc_test::TempFolder folder;
    LXPCSetMachServiceFolder(folder.Path().c_str());
    const std::string name = "zephon.absent." + std::to_string(::getpid());
    // For both kinds of connection, Connect succeeds even though nobody serves the name; the
    // failure shows only once a request that asks for a reply goes out.
    for (bool machService : {true, false}) {
        SCOPED_TRACE(machService ? "Mach service" : "named service");
        RecordingNotify notify(true);
        LXPCClient client(1, &notify);
        client.AddKeys(arVADHelperTxKeys, false);
        client.AddKeys(arVADHelperRxKeys, true);
        ASSERT_TRUE(client.Connect(name.c_str(), 0, machService));
        LList<LXPCDataListable> values;
        lxpc_test::MakeValues(values, {{"REQUEST_ENDPOINT", 1}});
        client.SendMessage(name.c_str(), 0, values, true);
        // The wait ends on the invalid-connection error, and no Reply is recorded for the request.
        ASSERT_TRUE(notify.record.WaitFor(
            [](const SeenEvent& e) { return e.kind == EventKind::Error && e.error == kLXPCErrorConnectionInvalid; }));
        EXPECT_EQ(notify.record.Count(EventKind::Reply), 0u);
    }
    LXPCSetMachServiceFolder(nullptr);
}

// One entry per name and index, with the name compared without case and whatever machService says.
// Rows two and three repeat the first at index 0 and are refused, index 1 adds a second entry, and
// the last two names are refused.
TEST(ClientService, ConnectKeepsOneEntryPerNameAndIndex) {
    RecordingNotify notify;
    LXPCClient client(1, &notify);
    const struct {
        const char* name;
        uint64_t index;
        bool machService;
        bool made;
    } rows[] = {
        {"com.trelmsoftware.Zephon.VadHelper", 0, true, true},
        {"COM.TRELMSOFTWARE.ZEPHON.VADHELPER", 0, true, false},
        {"com.trelmsoftware.zephon.vadhelper", 0, false, false},
        {"com.trelmsoftware.Zephon.VadHelper", 1, false, true},
        {"not/a/service", 0, false, false},
        {"", 0, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " #" + std::to_string(row.index));
        EXPECT_EQ(client.Connect(row.name, row.index, row.machService), row.made);
    }
    // Both entries are found under other cases, and after DisconnectAll the index 0 entry is gone.
    EXPECT_TRUE(client.IsConnectionValid("com.trelmsoftware.zephon.VADHELPER", 0));
    EXPECT_TRUE(client.IsConnectionValid("com.trelmsoftware.Zephon.VadHelper", 1));
    EXPECT_FALSE(client.IsConnectionValid("not/a/service", 0));
    client.DisconnectAll();
    EXPECT_FALSE(client.IsConnectionValid("com.trelmsoftware.Zephon.VadHelper", 0));
}

}  // namespace
