/*
 * Tests how the driver's XPC client finds and keeps a connection to the application through a fake
 * helper. The helper either answers the driver's request with an application endpoint or pushes an
 * endpoint later, and the client connects to whichever it gets. Each test sets up the helper, and
 * sometimes the application, before it starts the driver. It then checks IsAppConnected, the
 * number of requests the helper saw, and which samples the fake application received from mix
 * writes. Connecting and delivery happen on other threads, so the checks poll with WaitFor instead
 * of reading once.
 */
#include "mac/driver/Plugin/vad_plugin_xpc_client.h"

#include <chrono>
#include <memory>
#include <thread>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/xpc_client_manager.h"
#include "tests/mac/driver/Plugin/driver_fixture.h"
#include "tests/mac/driver/Plugin/fake_helper.h"

using namespace audioserver;

namespace {

constexpr AudioObjectID kDevice = 3, kStream = 8, kVolume = 9;

// Tries the condition every 10 ms for up to 500 tries, about five seconds, then checks once more
// so that a condition that came true during the last sleep still passes.
template <class Condition>
bool WaitFor(Condition condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The driver loads after the helper (and maybe the application) is there.
class DriverClientTest : public DriverTest {
protected:
    // The empty SetUp holds back the fixture's own setup, so a test can create the helper before
    // Start loads the driver.
    void SetUp() override {}
    void Start() { DriverTest::SetUp(); }
    LVADPluginXPCClient* Client() { return LVADPluginXPCClient::GetInstance(); }
    // The samples are copied because DoIOOperation writes through a mutable pointer. The frame
    // count is half the sample count for two interleaved channels, so four floats are two frames.
    // The cycle info passed is null.
    void WriteMix(const std::vector<float>& samples) {
        std::vector<float> buffer = samples;
        ASSERT_EQ(table()->DoIOOperation(driver, kDevice, kStream, 0, FourCC("rite"),
                                         static_cast<UInt32>(buffer.size() / 2), nullptr, buffer.data(), nullptr),
                  kNoError);
    }
};


TEST_F(DriverClientTest, TheEndpointInTheReplyConnectsTheDriverAndAudioReachesTheApplication) {
    FakeHelper helper(folder.Path());
    ASSERT_TRUE(helper.IsListening());
    FakeApplication application;
    helper.SetEndpoint(application.Endpoint());
    Start();
    // Loading the driver sends exactly one request to the helper.
    ASSERT_TRUE(helper.WaitForRequests(1));
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    EXPECT_TRUE(LVADServerIsConnectionValid());

    ASSERT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    WriteMix({0.25f, -0.25f, 0.5f, -0.5f});
    WriteMix({1.0f, 0.0f});
    // Two writes of two frames and one frame give six floats, which must arrive in the order they
    // were written.
    ASSERT_TRUE(WaitFor([&] { return application.Audio().size() == 6; }));
    EXPECT_EQ(application.Audio(), (std::vector<float>{0.25f, -0.25f, 0.5f, -0.5f, 1.0f, 0.0f}));
    // Starting while connected asks nothing more of the helper.
    EXPECT_EQ(helper.Requests(), 1);
}

TEST_F(DriverClientTest, WithoutTheApplicationAudioIsDroppedUntilTheHelperPushesItsEndpoint) {
    FakeHelper helper(folder.Path());
    Start();
    ASSERT_TRUE(helper.WaitForRequests(1));
    EXPECT_FALSE(Client()->IsAppConnected());
    // Written while disconnected; the later expectation sees only 0.3 and 0.4, so this write is
    // dropped, not queued.
    WriteMix({0.1f, 0.1f});

    FakeApplication application;
    // Waits until the driver is registered with the helper as a peer, so the push below has
    // somewhere to go.
    ASSERT_TRUE(WaitFor([&] { return helper.Peers() == 1; }));
    helper.Push(application.Endpoint());
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    // The pushed endpoint connected the driver without another request to the helper.
    EXPECT_EQ(helper.Requests(), 1);
    WriteMix({0.3f, 0.4f});
    ASSERT_TRUE(WaitFor([&] { return !application.Audio().empty(); }));
    EXPECT_EQ(application.Audio(), (std::vector<float>{0.3f, 0.4f}));
}

TEST_F(DriverClientTest, StartingIOWithoutTheApplicationAsksForTheEndpointAgain) {
    FakeHelper helper(folder.Path());
    Start();
    ASSERT_TRUE(helper.WaitForRequests(1));
    FakeApplication application;
    helper.SetEndpoint(application.Endpoint());
    ASSERT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    ASSERT_TRUE(helper.WaitForRequests(2));
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
}

TEST_F(DriverClientTest, ANewEndpointReplacesTheConnection) {
    FakeHelper helper(folder.Path());
    FakeApplication first;
    helper.SetEndpoint(first.Endpoint());
    Start();
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    WriteMix({0.5f, 0.5f});
    ASSERT_TRUE(WaitFor([&] { return first.Audio().size() == 2; }));

    FakeApplication second;
    helper.Push(second.Endpoint());
    // Keeps writing inside the condition because the switch to the new endpoint happens
    // asynchronously; earlier writes may still go to the first application.
    ASSERT_TRUE(WaitFor([&] {
        WriteMix({0.75f, 0.75f});
        return !second.Audio().empty();
    }));
    // Once the second application receives audio, the first must get nothing more from a further
    // write within 100 ms.
    const size_t before = first.Audio().size();
    WriteMix({0.75f, 0.75f});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(first.Audio().size(), before);
}

// The application quits: the driver learns it from the end of its
// connection, drops what is mixed meanwhile, and asks the helper again when
// I/O starts.
TEST_F(DriverClientTest, WhenTheApplicationQuitsTheDriverIsNoLongerConnected) {
    FakeHelper helper(folder.Path());
    auto first = std::make_unique<FakeApplication>();
    helper.SetEndpoint(first->Endpoint());
    Start();
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    ASSERT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    WriteMix({0.5f, 0.5f});
    ASSERT_TRUE(WaitFor([&] { return first->Audio().size() == 2; }));

    // Destroying the application ends its connection; the client has to notice this by itself.
    first.reset();
    ASSERT_TRUE(WaitFor([&] { return !Client()->IsAppConnected(); }));
    EXPECT_FALSE(LVADServerIsConnectionValid());
    // Mixed while the application is gone; the second application later receives only what is
    // written after it connects.
    WriteMix({0.25f, 0.25f});
    ASSERT_EQ(table()->StopIO(driver, kDevice, 0), kNoError);

    // The helper still hands out the dead endpoint: one request, no more.
    const int before = helper.Requests();
    ASSERT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    ASSERT_TRUE(helper.WaitForRequests(before + 1));
    // The 200 ms pause shows that a failed connection to the dead endpoint does not lead to
    // repeated requests.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(helper.Requests(), before + 1);
    EXPECT_FALSE(Client()->IsAppConnected());

    // The application starts again and registers: audio flows from then on,
    // without what was mixed while it was away.
    FakeApplication second;
    helper.Push(second.Endpoint());
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    WriteMix({0.75f, -0.75f});
    ASSERT_TRUE(WaitFor([&] { return !second.Audio().empty(); }));
    EXPECT_EQ(second.Audio(), (std::vector<float>{0.75f, -0.75f}));
    // Samples dropped while disconnected do not add to the dropped-buffer count.
    EXPECT_EQ(Client()->DroppedAudioBuffers(), 0u);
}

TEST_F(DriverClientTest, StartingIOAfterTheApplicationQuitTakesTheHelpersNewerEndpoint) {
    FakeHelper helper(folder.Path());
    auto first = std::make_unique<FakeApplication>();
    helper.SetEndpoint(first->Endpoint());
    Start();
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    first.reset();
    ASSERT_TRUE(WaitFor([&] { return !Client()->IsAppConnected(); }));
    // A newer application the driver was not told of.
    FakeApplication second;
    // SetEndpoint only changes the helper's next reply and pushes nothing, so only the request
    // made by StartIO can pick up the new endpoint.
    helper.SetEndpoint(second.Endpoint());
    ASSERT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    WriteMix({0.125f, 0.25f});
    ASSERT_TRUE(WaitFor([&] { return !second.Audio().empty(); }));
    EXPECT_EQ(second.Audio(), (std::vector<float>{0.125f, 0.25f}));
}

TEST_F(DriverClientTest, VolumeChangesAreSentOnceEach) {
    FakeHelper helper(folder.Path());
    FakeApplication application;
    helper.SetEndpoint(application.Endpoint());
    Start();
    ASSERT_TRUE(WaitFor([&] { return Client()->IsAppConnected(); }));
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 0.5f), kNoError);
    // Setting the same scalar again must not send a second update.
    EXPECT_EQ(Set(kVolume, Address(kPropScalarValue), 0.5f), kNoError);
    // A decibel set of 6.0 reaches the application as the scalar 1.0, making the second of the two
    // expected values.
    EXPECT_EQ(Set(kVolume, Address(kPropDecibelValue), 6.0f), kNoError);
    ASSERT_TRUE(WaitFor([&] { return application.Volumes().size() == 2; }));
    // The 100 ms pause after the second value makes sure no third value follows.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(application.Volumes(), (std::vector<double>{0.5, 1.0}));
}

TEST_F(DriverClientTest, ANullBufferSendsNothingAndNoHelperIsNoFailure) {
    // No FakeHelper is created, so the driver loads with no helper to ask.
    Start();
    EXPECT_FALSE(Client()->IsAppConnected());
    // A null buffer returns without sending anything and is not counted as dropped.
    Client()->SendAudioData(nullptr, 64);
    // With no helper, ConnectToApp returns 0 instead of reporting an error.
    EXPECT_EQ(Client()->ConnectToApp(), 0);
    EXPECT_EQ(table()->StartIO(driver, kDevice, 0), kNoError);
    WriteMix({0.1f, 0.2f});
    EXPECT_EQ(Client()->DroppedAudioBuffers(), 0u);
}

}  // namespace
