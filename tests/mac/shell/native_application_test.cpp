/*
 * Tests the application singletons: LApplication's static queries in a plain test run, and the
 * order in which LNativeApplication::run calls its delegate. RecordingDelegate logs each callback
 * as a string. It ends the run either inside applicationWillFinishLaunching or from a task posted
 * to the main thread after applicationDidFinishLaunching, and the tests compare its log with the
 * expected sequence. An Apple event dispatched after run still reaches whichever delegate is set,
 * and with none set the dispatch only has to return.
 */
#include "mac/shell/native_application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mac/shell/application.h"
#include "platform/runloop/main_queue.h"

namespace {

static_assert(zephon::ui::kGetURL == 0x4755524C, "four characters, big-endian");

// Writes down each message; acts at the step it is told to.
class RecordingDelegate : public LNativeApplicationDelegate {
public:
    enum class Stop { kWhileLaunching, kAfterLaunching };
    explicit RecordingDelegate(Stop stop) : stop(stop) {}

    void applicationWillFinishLaunching() override {
        calls.push_back("willFinish");
        // Ending the run here means applicationDidFinishLaunching is never called, as the second
        // case expects.
        if (stop == Stop::kWhileLaunching) LNativeApplication::Shared().terminate();
    }
    void applicationDidFinishLaunching() override {
        calls.push_back("didFinish");
        // The posted task runs only once the main loop turns, so its "loop" entry proves the loop
        // was entered after didFinish. Capturing this requires the delegate to outlive run.
        zephon::runloop::PostToMainThread([this] {
            calls.push_back("loop");
            LNativeApplication::Shared().terminate();
        });
    }
    void applicationWillTerminate() override { calls.push_back("willTerminate"); }
    void handleAppleEvent(const zephon::ui::AppleEvent& event) override {
        const std::vector<std::string>& items = event.directObject;
        // Logs the decimal event id and the first direct object, with nothing after the last space
        // when there is none.
        calls.push_back("event " + std::to_string(event.eventId) + " " + (items.empty() ? "" : items[0]));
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
    // The signal is reset at the end, so later tests in the same process start with it unsignaled.
    EXPECT_FALSE(soApplicationEventLoopFinished.IsSignaled());
    LApplication::SetApplicationEventLoopFinished();
    EXPECT_TRUE(soApplicationEventLoopFinished.IsSignaled());
    soApplicationEventLoopFinished.Reset();
    // Outside a bundle there is no referral text.
    char ref[260] = "x";
    // ref starts as "x", so the test shows that the call clears it.
    LApplication::GetRefFromBundleRefTxt(ref);
    EXPECT_STREQ(ref, "");
}

TEST(NativeApplication, RunReturnsAtOnceWithoutADelegate) {
    LNativeApplication& application = LNativeApplication::Shared();
    application.setDelegate(nullptr);
    application.run();
    EXPECT_FALSE(application.isRunning());
    // Events from other programs have nobody to go to.
    zephon::ui::AppleEvent open;
    open.eventId = zephon::ui::kOpenDocuments;
    open.hasDirectObject = true;
    open.directObject = {"x"};
    application.dispatchAppleEvent(open);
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
        zephon::ui::AppleEvent url;
        url.eventClass = zephon::ui::kGetURL;
        url.eventId = zephon::ui::kGetURL;
        url.hasDirectObject = true;
        url.directObject = {"https://example.org"};
        application.dispatchAppleEvent(url);
        // Shared() is one object across both cases, so the delegate is detached before it goes out
        // of scope at the end of the iteration.
        application.setDelegate(nullptr);
        std::vector<std::string> expected = c.calls;
        expected.push_back("event " + std::to_string(zephon::ui::kGetURL) + " https://example.org");
        EXPECT_EQ(delegate.calls, expected);
    }
}

}  // namespace
