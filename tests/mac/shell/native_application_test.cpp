#include "mac/shell/native_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/shell/application.h"
#include "platform/runloop/main_queue.h"

namespace {

// 'aevt', 'odoc' and 'GURL' as four-character codes.
constexpr uint32_t kCoreEvents = 0x61657674;
constexpr uint32_t kOpenDocuments = 0x6F646F63;
constexpr uint32_t kGetURL = 0x4755524C;

// Writes down each message; acts at the step it is told to.
class RecordingDelegate : public LNativeApplicationDelegate {
public:
    enum class Stop { kWhileLaunching, kAfterLaunching };
    explicit RecordingDelegate(Stop stop) : stop(stop) {}

    void applicationWillFinishLaunching() override {
        calls.push_back("willFinish");
        if (stop == Stop::kWhileLaunching) LNativeApplication::Shared().terminate();
    }
    void applicationDidFinishLaunching() override {
        calls.push_back("didFinish");
        zephon::runloop::PostToMainThread([this] {
            calls.push_back("loop");
            LNativeApplication::Shared().terminate();
        });
    }
    void applicationWillTerminate() override { calls.push_back("willTerminate"); }
    void handleAppleEvent(uint32_t, uint32_t eventId, const std::vector<std::string>& items) override {
        calls.push_back("event " + std::to_string(eventId) + " " + (items.empty() ? "" : items[0]));
    }

    Stop stop;
    std::vector<std::string> calls;
};

TEST(Application, StartsPrimaryWithoutAModalWindow) {
    EXPECT_TRUE(LApplication::IsPrimaryInstance());
    EXPECT_FALSE(LApplication::IsLaunchedFromScheduler());
    EXPECT_TRUE(LApplication::IsOkToQuit());
    EXPECT_EQ(LApplication::GetFrontMostModalWindow(), nullptr);
    EXPECT_TRUE(LApplication::IsModalWindowAvailable(nullptr));
    EXPECT_FALSE(soApplicationEventLoopFinished.IsSignaled());
    LApplication::SetApplicationEventLoopFinished();
    EXPECT_TRUE(soApplicationEventLoopFinished.IsSignaled());
    soApplicationEventLoopFinished.Reset();
    // Outside a bundle there is no referral text.
    char ref[260] = "x";
    LApplication::GetRefFromBundleRefTxt(ref);
    EXPECT_STREQ(ref, "");
}

TEST(NativeApplication, RunReturnsAtOnceWithoutADelegate) {
    LNativeApplication& application = LNativeApplication::Shared();
    application.setDelegate(nullptr);
    application.run();
    EXPECT_FALSE(application.isRunning());
    // Events from other programs have nobody to go to.
    application.dispatchAppleEvent(kCoreEvents, kOpenDocuments, {"x"});
}

TEST(NativeApplication, TheDelegateHearsTheRunInOrder) {
    struct Case {
        RecordingDelegate::Stop stop;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {RecordingDelegate::Stop::kAfterLaunching, {"willFinish", "didFinish", "loop", "willTerminate"}},
        // A delegate that ends the run while launching never finishes it.
        {RecordingDelegate::Stop::kWhileLaunching, {"willFinish", "willTerminate"}},
    };
    for (const Case& c : cases) {
        RecordingDelegate delegate(c.stop);
        LNativeApplication& application = LNativeApplication::Shared();
        application.setDelegate(&delegate);
        application.run();
        EXPECT_FALSE(application.isRunning());
        application.dispatchAppleEvent(kGetURL, kGetURL, {"https://example.org"});
        application.setDelegate(nullptr);
        std::vector<std::string> expected = c.calls;
        expected.push_back("event " + std::to_string(kGetURL) + " https://example.org");
        EXPECT_EQ(delegate.calls, expected);
    }
}

}  // namespace
