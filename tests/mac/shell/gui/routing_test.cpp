// Commands and inter-window messages on their way to windows; nested loops.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gui_fixture.h"
#include "library/system/threads/tick_count.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/command_data.h"
#include "mac/shell/event_handler.h"
#include "mac/shell/event_queue.h"
#include "mac/shell/mouse_handler.h"
#include "platform/runloop/main_thread.h"
#include "platform/runloop/main_queue.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace {

// Records each inter-window message. onMain stays true only while every delivery so far has run on
// the main thread.
class MessageWindow : public RecordingWindow, public LInterWinMessageHandler {
public:
    void EvInterWinMessage(int id, long data1, long data2) override {
        messages.push_back({id, data1, data2});
        onMain = onMain && zephon::runloop::IsMainThread();
    }
    struct Message {
        int id;
        long data1, data2;
        // The defaulted equality lets whole message vectors be compared in EXPECT_EQ.
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> messages;
    bool onMain = true;
};

class RoutingTest : public GuiTest {};

TEST_F(RoutingTest, InterWinMessagesReachOnlyRegisteredWindows) {
    MessageWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    // A window without a record refuses sends.
    EXPECT_FALSE(w.SendInterWinMessage(5, 1, 2)) << "no record yet";
    w.HandleInterWinMessage(w, -1);
    EXPECT_FALSE(w.SendInterWinMessage(5, 1, 2)) << "a negative id registers nothing";
    w.HandleInterWinMessage(w, 0);
    w.HandleInterWinMessage(w, 0);  // once is enough
    EXPECT_NE(gIOSEventHandlerList.FindEventHandlerRecord(&w), nullptr);
    // The record is found both through the window and through its native handle; a null window
    // finds none.
    EXPECT_EQ(gIOSEventHandlerList.FindEventHandlerRecord(w.GetWindowHandle()),
              gIOSEventHandlerList.FindEventHandlerRecord(&w));
    EXPECT_EQ(gIOSEventHandlerList.FindEventHandlerRecord(static_cast<LWindow*>(nullptr)), nullptr);
    EXPECT_TRUE(w.SendInterWinMessage(5, 1, 2));
    // The static send, addressed by native handle, delivers at once when called on the main
    // thread.
    EXPECT_TRUE(LCocoaWindow::SendInterWinMessage(w.GetWindowHandle(), 6, -3, 4));
    EXPECT_EQ(w.messages, (std::vector<MessageWindow::Message>{{5, 1, 2}, {6, -3, 4}})) << "at once on the main thread";
    // Id -1 is a plain command with data1 as its id.
    EXPECT_TRUE(w.SendInterWinMessage(-1, 321, 0));
    // The -1 form arrives as command 321 and is not recorded as a message, so there are still two.
    EXPECT_EQ(w.commands.back(), 321);
    EXPECT_EQ(w.messages.size(), 2u);
    // Removing the handler drops the record, after which sends fail again.
    w.InterWinMessageHandlerDestroy();
    EXPECT_EQ(gIOSEventHandlerList.FindEventHandlerRecord(&w), nullptr);
    EXPECT_FALSE(w.SendInterWinMessage(7, 0, 0));
    w.Close();
}

TEST_F(RoutingTest, ASendFromAWorkerIsDeliveredOnTheMainThreadAndWaitsForIt) {
    MessageWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.HandleInterWinMessage(w, 0);
    LNativeView* handle = w.GetWindowHandle();
    std::atomic<int> results{0};
    std::atomic<bool> sawDelivery{false};
    std::thread worker([&] {
        // From a worker, the send returns true only after the main thread has delivered the
        // message. The next line checks this from the worker's side.
        if (LCocoaWindow::SendInterWinMessage(handle, 9, 10, 11)) ++results;
        sawDelivery = w.messages.size() == 1;  // the send returned after delivery
        if (LCocoaWindow::SendInterWinMessage(handle, -1, 654, 0)) ++results;
    });
    // The main thread must turn its loop here for the worker's sends to be delivered; joining
    // first would leave them waiting.
    ASSERT_TRUE(WaitFor([&] { return results.load() == 2; }));
    worker.join();
    EXPECT_TRUE(sawDelivery);
    EXPECT_EQ(w.messages, (std::vector<MessageWindow::Message>{{9, 10, 11}}));
    EXPECT_TRUE(w.onMain);
    EXPECT_EQ(w.commands.back(), 654);
    w.InterWinMessageHandlerDestroy();
    w.Close();
}

TEST_F(RoutingTest, AWorkersSendToAWindowThatIsGoneFailsWithoutTouchingIt) {
    LNativeView* handle = nullptr;
    {
        MessageWindow w;
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
        w.HandleInterWinMessage(w, 0);
        handle = w.GetWindowHandle();
        w.InterWinMessageHandlerDestroy();
        w.Close();
    }
    // Lets the window's closing finish before the worker sends to its old handle.
    Pump(50);
    std::atomic<int> answers{0}, delivered{0};
    std::thread worker([&] {
        // The old handle is only compared on the main thread, never used.
        if (LCocoaWindow::SendInterWinMessage(handle, 9, 0, 0)) ++delivered;
        ++answers;
        if (LCocoaWindow::SendInterWinMessage(handle, -1, 5, 0)) ++delivered;
        ++answers;
    });
    // answers counts sends that returned, whether or not they succeeded.
    ASSERT_TRUE(WaitFor([&] { return answers.load() == 2; }));
    worker.join();
    // Both forms fail, the plain message and the -1 command.
    EXPECT_EQ(delivered.load(), 0);
}

TEST_F(RoutingTest, AWorkersSendGivesUpWhenTheMainThreadDoesNotTurn) {
    MessageWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.HandleInterWinMessage(w, 0);
    LNativeView* handle = w.GetWindowHandle();
    std::atomic<bool> answered{false};
    // The main thread joins the worker without turning its loop: the send
    // must not wait for it forever.
    std::thread worker([&] {
        LCocoaWindow::SendInterWinMessage(handle, 9, 0, 0);
        answered = true;
    });
    worker.join();
    EXPECT_TRUE(answered);
    Pump(50);  // the late delivery still finds the window
    // The send returned without a delivery, but the message was still delivered once the loop
    // turned.
    EXPECT_EQ(w.messages.size(), 1u);
    w.InterWinMessageHandlerDestroy();
    w.Close();
}

TEST_F(RoutingTest, PostedCommandsRunLaterInPostingOrderAndNotForClosedWindows) {
    RecordingWindow a, b;
    ASSERT_TRUE(a.CreateNonResizableModelessWindow(200, 100, nullptr));
    ASSERT_TRUE(b.CreateNonResizableModelessWindow(200, 100, nullptr));
    std::vector<int> order;
    EXPECT_TRUE(a.PostCommand(1));
    // Main-thread posts go into the same stream as the commands, between a's first post and b's.
    zephon::runloop::PostToMainThread([&] { order.push_back(-1); });
    EXPECT_TRUE(b.PostCommand(2));
    EXPECT_TRUE(a.PostCommand(3));
    EXPECT_TRUE(b.PostCommand(555));
    EXPECT_TRUE(a.commands.empty()) << "never inside the posting call";
    b.Close();  // before its posts are delivered
    zephon::runloop::PostToMainThread([&] { order.push_back(-2); });
    // The test relies on posts running in the order they were made, so the -2 marker having run
    // means every earlier post has been handled.
    ASSERT_TRUE(WaitFor([&] { return order.size() == 2; }));
    EXPECT_EQ(a.commands, (std::vector<int>{1, 3}));
    EXPECT_TRUE(std::find(b.commands.begin(), b.commands.end(), 555) == b.commands.end());
    EXPECT_TRUE(b.commands.empty());
    LNativeView orphan(LMakeRect(0, 0, 10, 10));
    // A view in no window can neither post nor send.
    EXPECT_FALSE(LIOSEventHandler::PostCommand(&orphan, 1, 0, nullptr)) << "a view without a window";
    EXPECT_FALSE(LIOSEventHandler::SendCommand(&orphan, 1, 0, nullptr));
    a.Close();
}

TEST_F(RoutingTest, AControlWithoutACommandOnlyRefreshesItsWindow) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    auto button = std::make_shared<LNativeView>(LMakeRect(10, 10, 50, 20));
    w.GetWindowHandle()->addSubview(button);
    // Static, so its address stays the same key for every call below.
    static const unsigned char kClickKey = 0;
    // -1 means no command is set for this key.
    EXPECT_EQ(button->getCommandId(&kClickKey), -1);
    int enables = w.enables;
    EXPECT_FALSE(button->sendCommandWithKey(&kClickKey, &w)) << "no command";
    EXPECT_EQ(w.enables, enables + 1) << "the window's controls are refreshed all the same";
    EXPECT_TRUE(w.commands.empty());
    button->setCommandId(77, &kClickKey);
    EXPECT_TRUE(button->sendCommandWithKey(&kClickKey, &w));
    EXPECT_EQ(w.commands, std::vector<int>{77});
    EXPECT_EQ(w.enables, enables + 3) << "once by the window's own Command, once by the route";
    // A negative id is refused.
    EXPECT_FALSE(button->postCommand(-4, &w));
    EXPECT_TRUE(button->postCommand(78, &w));
    ASSERT_TRUE(WaitFor([&] { return w.commands.size() == 2; }));
    EXPECT_EQ(w.commands.back(), 78);
    LNativeView loose(LMakeRect(0, 0, 10, 10));
    // A view in no window sends nothing even when a window is passed in.
    EXPECT_FALSE(loose.sendCommand(5, &w)) << "a view in no window sends nothing";
    w.Close();
    EXPECT_FALSE(button->sendCommand(5, &w)) << "a closed window takes nothing";
}

TEST_F(RoutingTest, ActionPostsClimbToTheWindowViewThatIsListed) {
    MessageWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.HandleInterWinMessage(w, 0);
    auto group = std::make_shared<LNativeView>(LMakeRect(0, 0, 100, 50));
    auto control = std::make_shared<LNativeView>(LMakeRect(0, 0, 20, 20));
    w.GetWindowHandle()->addSubview(group);
    group->addSubview(control);
    control->setTag(66);
    // The post uses the sender's tag, 66, as the command id. It climbs from the control through
    // the group to the window's view, which has a record.
    control->postCommandFromSender(control.get());
    control->postCommandWID(0, 0);  // id 0: dropped
    ASSERT_TRUE(WaitFor([&] { return !w.commands.empty(); }));
    Pump(50);
    EXPECT_EQ(w.commands, std::vector<int>{66});
    // A view marked as window view stops the climb.
    group->setIsWindowView(true);
    control->postCommandWID(67, 0);
    Pump(100);
    EXPECT_EQ(w.commands, std::vector<int>{66});
    w.InterWinMessageHandlerDestroy();
    w.Close();
}

TEST_F(RoutingTest, APostToACustomDrawnViewGoesToItsControl) {
    struct ControlView : LNativeView {
        ControlView() : LNativeView(LMakeRect(0, 0, 10, 10)) {}
        bool paintControlCommand(int id, int detail) override {
            got = {id, detail};
            return true;
        }
        std::pair<int, int> got{0, 0};
    };
    auto view = std::make_shared<ControlView>();
    // The post is delivered later, not inside this call, to the view's paintControlCommand with id
    // 12 and detail 34. The view needs no window for this.
    view->postCommandExtraDetailToPaintControl(12, 34, view.get());
    ASSERT_TRUE(WaitFor([&] { return view->got.first != 0; }));
    EXPECT_EQ(view->got, (std::pair<int, int>{12, 34}));
}

TEST_F(RoutingTest, RunningUntilAConditionOrATimeOut) {
    int turns = 0;
    // The condition is checked before any waiting; it is met on the first check, so it ran once
    // and the result is 1.
    EXPECT_TRUE(LEventQueueRunUntilStopConditionOrTimeout([&] { return ++turns > 0; }, 1000) == LProcessResult(1))
        << "true at once";
    EXPECT_EQ(turns, 1);
    const uint32_t start = LGetTickCountMS();
    // On time-out the result is 2, after at least the 120 ms asked for.
    EXPECT_TRUE(LEventQueueRunUntilStopConditionOrTimeout([] { return false; }, 120) == LProcessResult(2));
    EXPECT_GE(LGetTickCountMS() - start, 120u);
    bool fired = false;
    zephon::runloop::Timer timer;
    timer.Start(30, [&] { fired = true; });
    // This overload, passed false and 0, has no time-out: it runs until the timer at 30 ms sets
    // fired.
    EXPECT_TRUE(LEventQueueRunUntilStopConditionOrTimeout([&] { return fired; }, false, 0) == LProcessResult(1))
        << "without a time-out it waits for the condition";
}

TEST_F(RoutingTest, DuringAModalRunClicksForOtherWindowsAreDroppedAndTimersStillFire) {
    RecordingWindow behind;
    ASSERT_TRUE(behind.CreateNonResizableModelessWindow(200, 150, nullptr));
    behind.MoveWindowPixels(500 * Scale(), 100 * Scale(), 200 * Scale(), 150 * Scale(), false);
    behind.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return behind.IsShown(); }));
    struct Clicks : LMouseHandler {
        int downs = 0;
        void EvLButtonDown(int, int) override { ++downs; }
    } clicks;
    clicks.MouseHandlerInit(behind);
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(150, 100, nullptr));
    dialog.MoveWindowPixels(100 * Scale(), 100 * Scale(), 150 * Scale(), 100 * Scale(), false);
    int fired = 0;
    zephon::runloop::Timer click, end;
    // Fires inside the modal run. It clicks the window behind, then dispatches for 150 ms in a
    // nested run that must still drop that click.
    click.Start(200, [&] {
        Click(*behind.GetWindowHandle(), 20, 20);
        // A nested dispatch inside the modal run, as the process runs do it.
        LEventQueueRunUntilStopConditionOrTimeout([] { return false; }, 150);
        ++fired;
    });
    end.Start(500, [&] { dialog.CloseOk(); });
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    // The timer fired once during the modal run, so timers keep working there.
    EXPECT_EQ(fired, 1);
    Pump(100);
    // Even after the run ends and the loop is pumped, no press reaches the window behind: the
    // click was dropped, not held back.
    EXPECT_EQ(clicks.downs, 0);
    clicks.MouseHandlerDestroy();
    behind.Close();
}

}  // namespace
