// The window layer and its threads: posts from a worker cross to the main
// thread before they walk any view, a view is named across threads by its
// generation, and every entry point of the window layer stops a debug build
// when another thread calls it.
#include <memory>
#include <thread>
#include <vector>

#include "gui_fixture.h"
#include "mac/shell/event_handler.h"
#include "mac/shell/mac_window.h"
#include "platform/runloop/main_thread.h"
#include "platform/ui/cursor.h"
#include "test_window.h"

namespace {

// A recording window that is also an inter-window message handler, which the tests register with
// HandleInterWinMessage, and that clears onMain once any command arrives off the main thread.
class ListedWindow : public RecordingWindow, public LInterWinMessageHandler {
public:
    void EvInterWinMessage(int, long, long) override {}
    void Command(int id, int notify) override {
        // Once false it stays false, so a single off-thread command fails the check however many
        // commands follow on the main thread.
        onMain = onMain && zephon::runloop::IsMainThread();
        RecordingWindow::Command(id, notify);
    }
    bool onMain = true;
};

class ThreadsTest : public GuiTest {};

TEST_F(ThreadsTest, APostFromAWorkerClimbsTheViewsOnTheMainThread) {
    ListedWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.HandleInterWinMessage(w, 1);
    auto inner = std::make_shared<LNativeView>(LMakeRect(0, 0, 50, 50));
    auto button = std::make_shared<LNativeView>(LMakeRect(5, 5, 20, 20));
    w.GetWindowHandle()->addSubview(inner);
    inner->addSubview(button);
    // The post starts on a worker from a view two levels below the content view, yet the window
    // must get exactly one command, on the main thread.
    std::thread worker([&] { button->postCommandWID(200, 0); });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return !w.commands.empty(); }));
    EXPECT_EQ(w.commands, (std::vector<int>{200}));
    EXPECT_TRUE(w.onMain);
    w.InterWinMessageHandlerDestroy();
    w.Close();
}

TEST_F(ThreadsTest, APostForAViewThatIsGoneReachesNoLaterView) {
    ListedWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.HandleInterWinMessage(w, 1);
    auto button = std::make_shared<LNativeView>(LMakeRect(5, 5, 20, 20));
    w.GetWindowHandle()->addSubview(button);
    // The reference is taken while the view lives, so Resolve can be asked about it after the view
    // is gone.
    const LNativeView::Ref before = LNativeView::RefOf(button.get());
    std::thread worker([&] { button->postCommandWID(200, 0); });
    worker.join();
    // Gone before the main thread turns; views made now may take its place.
    button->removeFromSuperview();
    button.reset();
    std::vector<std::shared_ptr<LNativeView>> later;
    // Eight views of the same frame are added so that one of them could occupy the freed view's
    // memory; the queued post must reach none of them.
    for (int i = 0; i < 8; ++i) {
        later.push_back(std::make_shared<LNativeView>(LMakeRect(5, 5, 20, 20)));
        w.GetWindowHandle()->addSubview(later.back());
    }
    // Resolve gives null for the stale reference, and the pump afterwards shows the queued post
    // was dropped rather than delivered.
    EXPECT_EQ(LNativeView::Resolve(before), nullptr);
    Pump(200);
    EXPECT_TRUE(w.commands.empty());
    w.InterWinMessageHandlerDestroy();
    w.Close();
}

TEST_F(ThreadsTest, AWorkersPostsToAWindowAndToItsParentTakeTheSameRoute) {
    ListedWindow w, child;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    ASSERT_TRUE(child.CreateNonResizableModelessWindow(100, 50, nullptr));
    child.SetParent(&w);
    bool posted = false, postedToParent = false;
    std::thread worker([&] {
        posted = w.PostCommand(300);
        // PostParentCommand on the child lands in the parent's commands, after the post made to
        // the parent itself from the same worker.
        postedToParent = child.PostParentCommand(301);
    });
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(postedToParent);
    ASSERT_TRUE(WaitFor([&] { return w.commands.size() == 2; }));
    EXPECT_EQ(w.commands, (std::vector<int>{300, 301}));
    EXPECT_TRUE(w.onMain);
    child.Close();
    w.Close();
    // After both windows close, a post with no view returns false, here from a worker.
    std::thread late([&] { posted = LIOSEventHandler::PostCommand(nullptr, 300, 0, nullptr); });
    late.join();
    EXPECT_FALSE(posted) << "no view, no post";
}

#ifndef NDEBUG
TEST(MainThreadDeathTest, TheWindowLayerStopsADebugBuildCalledFromAnotherThread) {
    // The threadsafe style re-runs the test binary for each death check, which suits statements
    // that start threads of their own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { zephon::ui::Cursor::Named(zephon::ui::CursorKind::kArrow); }).join(),
                 "called off the main thread");
    // The message must name GetActiveWindow before the off-thread text.
    EXPECT_DEATH(std::thread([] { LMacWindow::GetActiveWindow(); }).join(), "GetActiveWindow.*off the main thread");
}
#endif

}  // namespace
