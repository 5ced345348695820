/*
 * Exercises the process-wide client registry: the ids it hands out, lookups, what each call does
 * with an id it does not know, key tables that filter outgoing values, and messages from a driver
 * client to an application client over an endpoint, inside one process, across processes and from
 * several threads. Each test starts and ends with DestroyAll, so ids begin at 1. A usual pair is
 * made by CreateApp, which creates the endpoint, then CreateDriver, which connects to it;
 * SendMessage on the driver then shows up as Message events on the application's notify.
 */
#include "mac/audio/xpc/xpc_client_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"
#include "tests/test_folders.h"

namespace {

using lxpc_test::EventKind;
using lxpc_test::RecordingNotify;
using lxpc_test::SeenEvent;

// Spells the same text as kVADHelperEndPointConnection; the tests pair it with index 1, the value
// of kVADHelperEndPointConnectionIndex.
const char kEndPoint[] = "EndPointConnection";

class ClientManager : public ::testing::Test {
protected:
    // Clears clients left over from earlier tests, so the first Create hands out 1.
    void SetUp() override { LXPCClientManager::DestroyAll(); }
    void TearDown() override { LXPCClientManager::DestroyAll(); }

    // Interfaces outlive the clients, which TearDown destroys.
    RecordingNotify& NewNotify(bool arrayForm = true) {
        // Each notify is held by unique_ptr, so its address stays fixed while the vector grows;
        // clients are given that address.
        notifies.push_back(std::make_unique<RecordingNotify>(arrayForm));
        return *notifies.back();
    }
    std::vector<std::unique_ptr<RecordingNotify>> notifies;

    // An application client with its endpoint, loaded as the application is.
    int32_t CreateApp(RecordingNotify& notify, xpc::Ref<xpc::Endpoint>& endpoint) {
        // Tx keys are added with false and Rx keys with true, the same calls driver_peer makes;
        // the caller's Ref adopts the returned endpoint and stays empty if none was created.
        const int32_t id = LXPCClientManager::Create(&notify);
        LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
        LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
        endpoint = xpc::Ref<xpc::Endpoint>::Adopt(LXPCClientManager::CreateEndPoint(id, kEndPoint, 1));
        return id;
    }

    int32_t CreateDriver(RecordingNotify& notify, xpc::Endpoint* endpoint) {
        const int32_t id = LXPCClientManager::Create(&notify);
        LXPCClientManager::AddKeys(id, arVADHelperTxKeys, false);
        LXPCClientManager::AddKeys(id, arVADHelperRxKeys, true);
        // EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
        // returns a value; a failed connect still returns the id.
        EXPECT_TRUE(LXPCClientManager::ConnectEndPoint(id, kEndPoint, 1, endpoint));
        return id;
    }

    static void SendVolume(int32_t id, double volume) {
        LList<LXPCDataListable> values;
        // Value -1 and length 0 carry no data; the volume travels in the double field, as in
        // driver_peer.
        lxpc_test::MakeValues(values, {{"VOLUME_CHANGED", -1, 0, volume}});
        LXPCClientManager::SendMessage(id, kEndPoint, 1, values, false);
    }
};

TEST_F(ClientManager, IdsCountFromOneAndStartAgainAfterDestroyAll) {
    RecordingNotify& notify = NewNotify();
    // Ids count 1, 2, 3, and after 3 is destroyed the next one is still 4.
    EXPECT_EQ(LXPCClientManager::Create(&notify), 1);
    EXPECT_EQ(LXPCClientManager::Create(&notify), 2);
    EXPECT_EQ(LXPCClientManager::Create(&notify), 3);
    // An id that went is not handed out again.
    EXPECT_TRUE(LXPCClientManager::Destroy(3));
    EXPECT_EQ(LXPCClientManager::Create(&notify), 4);
    LXPCClientManager::DestroyAll();
    EXPECT_EQ(LXPCClientManager::GetClient(1), nullptr);
    // After DestroyAll the counter is back at 1.
    EXPECT_EQ(LXPCClientManager::Create(&notify), 1);
}

TEST_F(ClientManager, GetClientFindsEachClientByItsId) {
    RecordingNotify& notify = NewNotify();
    const int32_t first = LXPCClientManager::Create(&notify);
    const int32_t second = LXPCClientManager::Create(&notify);
    ASSERT_NE(LXPCClientManager::GetClient(first), nullptr);
    EXPECT_EQ(LXPCClientManager::GetClient(first)->GetID(), first);
    EXPECT_EQ(LXPCClientManager::GetClient(second)->GetID(), second);
    EXPECT_TRUE(LXPCClientManager::Destroy(first));
    // A second Destroy of the same id reports false.
    EXPECT_FALSE(LXPCClientManager::Destroy(first));
    EXPECT_EQ(LXPCClientManager::GetClient(first), nullptr);
    EXPECT_NE(LXPCClientManager::GetClient(second), nullptr);
}

TEST_F(ClientManager, AnUnknownIdAnswersFalseNullOrNothing) {
    RecordingNotify& notify = NewNotify();
    xpc::Ref<xpc::Endpoint> endpoint;
    const int32_t app = CreateApp(notify, endpoint);
    ASSERT_TRUE(endpoint);
    // After SetUp only the app's client exists, so app + 100 is not a live id.
    const int32_t unknown = app + 100;
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"REQUEST_ENDPOINT", 1}});
    const struct {
        const char* operation;
        std::function<bool()> answersNothing;
    } rows[] = {
        {"GetClient", [&] { return LXPCClientManager::GetClient(unknown) == nullptr; }},
        {"Connect", [&] { return !LXPCClientManager::Connect(unknown, "service", 0, false); }},
        {"CreateEndPoint", [&] { return LXPCClientManager::CreateEndPoint(unknown, "x", 1) == nullptr; }},
        {"ConnectEndPoint", [&] { return !LXPCClientManager::ConnectEndPoint(unknown, "x", 1, endpoint.Get()); }},
        {"IsConnectionValid", [&] { return !LXPCClientManager::IsConnectionValid(unknown, kEndPoint, 1); }},
        {"Disconnect", [&] { return !LXPCClientManager::Disconnect(unknown, kEndPoint, 1); }},
        {"Destroy", [&] { return !LXPCClientManager::Destroy(unknown); }},
        {"AddKey, AddKeys, SendMessage, Suspend, Resume", [&] {
             // These calls return nothing; the row checks only that they complete and fire no
             // event on the app's notify.
             LXPCClientManager::AddKey(unknown, "K", kLXPCDataTypeBool, true);
             LXPCClientManager::AddKeys(unknown, arVADHelperTxKeys, false);
             LXPCClientManager::SendMessage(unknown, kEndPoint, 1, values, true);
             LXPCClientManager::Suspend(unknown, kEndPoint, 1);
             LXPCClientManager::Resume(unknown, kEndPoint, 1);
             return true;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.operation);
        EXPECT_TRUE(row.answersNothing());
    }
    // The app's anonymous connection at index 0 stays valid and no events were recorded, so none
    // of the calls with the unknown id touched the real client.
    EXPECT_TRUE(LXPCClientManager::IsConnectionValid(app, LXPCClient::kAnonymousConnectionName, 0));
    EXPECT_EQ(notify.record.Snapshot().size(), 0u);
}

TEST_F(ClientManager, AddKeysStopsAtTheFirstEmptyName) {
    // The empty entry after VOLUME_CHANGED ends the table, so the AUDIO_DATA entry after it is
    // never added.
    const LXPCDictionaryKey table[] = {
        {"VOLUME_CHANGED", kLXPCDataTypeDouble}, {}, {"AUDIO_DATA", kLXPCDataTypeData}, {}};
    RecordingNotify& appNotify = NewNotify();
    xpc::Ref<xpc::Endpoint> endpoint;
    CreateApp(appNotify, endpoint);
    RecordingNotify& driverNotify = NewNotify();
    const int32_t driver = LXPCClientManager::Create(&driverNotify);
    // The driver is given only this table and no Rx keys.
    LXPCClientManager::AddKeys(driver, table, false);
    ASSERT_TRUE(LXPCClientManager::ConnectEndPoint(driver, kEndPoint, 1, endpoint.Get()));
    const float samples[2] = {1, 2};
    LList<LXPCDataListable> values;
    lxpc_test::MakeValues(values, {{"AUDIO_DATA", LXPCDataPointerValue(samples), sizeof samples},
                                   {"VOLUME_CHANGED", -1, 0, 0.4}});
    // Both values are sent, yet the one message that arrives holds only VOLUME_CHANGED, because
    // the driver has no AUDIO_DATA key.
    LXPCClientManager::SendMessage(driver, kEndPoint, 1, values, false);
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Message));
    const SeenEvent event = appNotify.record.OfKind(EventKind::Message).front();
    ASSERT_EQ(event.items.size(), 1u);
    EXPECT_EQ(event.items[0].name, "VOLUME_CHANGED");
}

TEST_F(ClientManager, ADriverInAnotherProcessSendsAudioAndVolumeToTheApplication) {
    constexpr int kFrames = 441;
    RecordingNotify& appNotify = NewNotify();
    xpc::Ref<xpc::Endpoint> endpoint;
    const int32_t app = CreateApp(appNotify, endpoint);
    ASSERT_TRUE(endpoint);
    lxpc_test::ChildProcess driver;
    // The endpoint's descriptor becomes the child's descriptor 3, where driver_peer adopts it; the
    // child also gets 441 frames and volume 0.55.
    ASSERT_TRUE(driver.Start({zephon_test::Program("mac_audio_xpc_driver_peer"), std::to_string(kFrames), "0.55"},
                             {{3, endpoint->Descriptor()}}));
    // The child exits 0 only after it was told that both messages were sent.
    EXPECT_EQ(driver.WaitExit(), 0);
    ASSERT_TRUE(appNotify.record.WaitForKind(EventKind::Message, 2));

    const std::vector<SeenEvent> seen = appNotify.record.OfKind(EventKind::Message);
    const lxpc_test::SeenItem* audio = seen[0].Find("AUDIO_DATA");
    ASSERT_NE(audio, nullptr);
    // 441 frames of two floats each come to 3528 bytes.
    ASSERT_EQ(audio->length, kFrames * 2 * sizeof(float));
    std::vector<float> samples(kFrames * 2);
    // The length check above keeps this copy within the 882-float vector.
    std::memcpy(samples.data(), audio->bytes.data(), audio->bytes.size());
    for (int i = 0; i < kFrames; ++i) {
        // Left samples count up from 0 and right ones count down, as driver_peer fills them;
        // floats hold these small integers exactly, so exact equality is expected.
        ASSERT_EQ(samples[2 * i], static_cast<float>(i));
        ASSERT_EQ(samples[2 * i + 1], static_cast<float>(-i));
    }
    // Messages are expected in the order they were sent: audio first, then volume.
    const lxpc_test::SeenItem* volume = seen[1].Find("VOLUME_CHANGED");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->real, 0.55);
    EXPECT_TRUE(LXPCClientManager::IsConnectionValid(app, kEndPoint, 1));
    // The driver's process has gone: its connection ends.
    EXPECT_TRUE(appNotify.record.WaitFor(
        [](const SeenEvent& e) { return e.kind == EventKind::Error && e.error == kLXPCErrorConnectionInvalid; }));
}

// Clients come and go on several threads while messages flow between pairs
// of them and other threads look clients up.
TEST_F(ClientManager, ClientsRegisterTalkAndGoAcrossThreads) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 15;
    // liveIds holds every id in use across threads, and a failed insert counts as a clash, meaning
    // two live clients shared an id.
    std::mutex idsMutex;
    std::set<int32_t> liveIds;
    std::atomic<int> clashes{0};
    std::atomic<int> exchanged{0};
    std::atomic<bool> stop{false};

    // Probes ids 1 to 120, as many as 4 threads of 15 rounds with two clients each can hand out,
    // while the workers create and destroy them.
    std::thread lookup([&] {
        while (!stop.load()) {
            // Another thread's client may go at any moment: only the
            // registry's own operations are safe here.
            for (int32_t id = 1; id <= kThreads * kRounds * 2; ++id) {
                LXPCClientManager::GetClient(id);
                LXPCClientManager::IsConnectionValid(id, kEndPoint, 1);
            }
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                // Each round makes its own notifies and its own pair, so events from other
                // threads' pairs cannot reach them.
                auto appNotify = std::make_unique<RecordingNotify>(true);
                auto driverNotify = std::make_unique<RecordingNotify>(true);
                xpc::Ref<xpc::Endpoint> endpoint;
                const int32_t app = CreateApp(*appNotify, endpoint);
                const int32_t driver = CreateDriver(*driverNotify, endpoint.Get());
                {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    // If the app id is already live, the driver id is not inserted, and one clash
                    // is counted.
                    if (!liveIds.insert(app).second || !liveIds.insert(driver).second) clashes.fetch_add(1);
                }
                // Only this thread destroys its own clients.
                if (LXPCClientManager::GetClient(app)->GetID() != app) clashes.fetch_add(1);
                if (LXPCClientManager::GetClient(driver)->GetID() != driver) clashes.fetch_add(1);
                // Volumes run from 0.00 to 0.14 by round; the same expression gives the expected
                // value, so the doubles compare exactly.
                SendVolume(driver, round / 100.0);
                if (appNotify->record.WaitForKind(EventKind::Message) &&
                    appNotify->record.OfKind(EventKind::Message).front().items[0].real == round / 100.0) {
                    exchanged.fetch_add(1);
                }
                {
                    std::lock_guard<std::mutex> lock(idsMutex);
                    liveIds.erase(app);
                    liveIds.erase(driver);
                }
                // The driver goes first, then the app whose endpoint it connected to.
                EXPECT_TRUE(LXPCClientManager::Destroy(driver));
                EXPECT_TRUE(LXPCClientManager::Destroy(app));
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    // The lookup thread stops only after every worker has finished, so it probes through all the
    // rounds.
    stop.store(true);
    lookup.join();
    EXPECT_EQ(clashes.load(), 0);
    // Each of the 60 rounds must have delivered its own volume.
    EXPECT_EQ(exchanged.load(), kThreads * kRounds);
}

}  // namespace
