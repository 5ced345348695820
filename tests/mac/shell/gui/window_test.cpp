#include <atomic>
#include <thread>
#include <vector>

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "library/system/threads/queued_notify_data_sender.h"
#include "mac/shell/cocoa_view_base.h"
#include "mac/shell/key_handler.h"
#include "mac/shell/mouse_click_regions.h"
#include "mac/shell/native_window.h"
#include "mac/shell/timer_handler.h"
#include "mac/shell/window.h"

namespace {

// A window that records what reaches it.
class RecordingWindow : public LWindow, public LKeyHandler {
public:
    void InitDialog() override {
        ++inits;
        if (initCommand != 0) PostCommand(initCommand);
    }
    void Command(int id, int notify) override {
        commands.push_back(id);
        LWindow::Command(id, notify);
    }
    void EnableControls() override { ++enables; }
    bool EvKeyDown(LKey key) override {
        keys.push_back(unsigned(key));
        return LKeyHandler::MapKeyToCommand(*this, key, table, tableSize);
    }
    bool IsShown() const {
        return GetPlatformWindow() != nullptr && gtk_widget_get_mapped(GTK_WIDGET(GetPlatformWindow()->platform().native()));
    }

    int initCommand = 0;
    int inits = 0;
    int enables = 0;
    std::vector<int> commands;
    std::vector<unsigned> keys;
    const LKeyToCommandMap* table = nullptr;
    unsigned long tableSize = 0;
};

GdkWindow* ContentGdkWindow(LWindow& w) {
    return gtk_widget_get_window(GTK_WIDGET(w.GetWindowHandle()->widget().native()));
}

class WindowTest : public GuiTest {};

TEST_F(WindowTest, OpensAtTheAskedSizeAndPlaceWithTheDarkBackground) {
    RecordingWindow w;
    const int s = Scale();
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * s, 300 * s, nullptr));
    w.MoveWindowPixels(100 * s, 120 * s, 400 * s, 300 * s + w.GetTitleBarHeightPixels(), false);
    EXPECT_EQ(w.GetCenterMode(), 3);
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    Pump(200);
    int x = 0, y = 0, width = 0, height = 0;
    w.GetWindowPosition(x, y);
    w.GetClientSize(width, height);
    int fx = 0, fy = 0;
    gtk_window_get_position(GTK_WINDOW(w.GetPlatformWindow()->platform().native()), &fx, &fy);
    EXPECT_EQ(x, 100 * s) << "root " << fx << "," << fy;
    EXPECT_EQ(y, 120 * s);
    EXPECT_EQ(width, 400 * s);
    EXPECT_EQ(height, 300 * s);
    // The middle and two corners of the content area are the dark grey.
    int ox = 0, oy = 0;
    gdk_window_get_origin(ContentGdkWindow(w), &ox, &oy);
    for (const auto& p : {std::pair{200, 150}, std::pair{2, 2}, std::pair{390, 290}}) {
        const Rgb c = ScreenPixel((ox + p.first) * s, (oy + p.second) * s);
        const zephon::ui::Rect a = w.GetWindowHandle()->widget().Allocation();
        EXPECT_EQ(c.r, 75) << p.first << "," << p.second << " content " << a.width << "x" << a.height << " origin " << ox << "," << oy;
        EXPECT_EQ(c.g, 75);
        EXPECT_EQ(c.b, 75);
    }
    w.Close();
    EXPECT_FALSE(w.IsWindowValid());
}

TEST_F(WindowTest, ModalRunReturnsTrueOnlyForOk) {
    const struct {
        int closeWith;
        bool result;
    } cases[] = {{kCmdOk, true}, {kCmdCancel, false}};
    for (const auto& c : cases) {
        RecordingWindow w;
        w.initCommand = c.closeWith;
        ASSERT_TRUE(w.CreateNonResizableModalWindow(200, 100, nullptr));
        EXPECT_EQ(w.RunModal(nullptr, 2), c.result);
        EXPECT_EQ(w.inits, 1);
        EXPECT_EQ(w.GetWindowHandle(), nullptr) << "the run destroys the window";
        ASSERT_GE(w.commands.size(), 1u);
        EXPECT_EQ(w.commands.back(), c.closeWith);
    }
}

TEST_F(WindowTest, CloseWithAnotherCodeEndsTheModalRunWithFalse) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModalWindow(200, 100, nullptr));
    LTimerHandler* none = nullptr;
    (void)none;
    struct Closer : LTimerHandler {
        RecordingWindow* w;
        void EvTimer(int) override { w->Close(5); }
    } closer;
    closer.w = &w;
    closer.TimerSet(1, 50);
    EXPECT_FALSE(w.RunModal(nullptr, 0));
}

TEST_F(WindowTest, KeysReachTheKeyHandlerAsCommands) {
    static const LKeyToCommandMap table[] = {{LKey(0x10051, false), 700}, {LKey(0x33000000, false), 701}};
    RecordingWindow w;
    w.table = table;
    w.tableSize = 2;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300, 200, nullptr));
    w.InitKeyHandler(w);
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.GetPlatformWindow()->isKeyWindow(); }));
    GdkWindow* top = gtk_widget_get_window(GTK_WIDGET(w.GetPlatformWindow()->platform().native()));
    const struct {
        guint keyval;
        GdkModifierType mods;
        int command;
    } presses[] = {{GDK_KEY_q, GDK_CONTROL_MASK, 700},
                   {GDK_KEY_m, GDK_CONTROL_MASK, 0x6D696E69},
                   {GDK_KEY_Delete, GdkModifierType(0), 0},
                   {GDK_KEY_BackSpace, GdkModifierType(0), 0}};
    for (const auto& p : presses) {
        const size_t before = w.commands.size();
        ASSERT_TRUE(gdk_test_simulate_key(top, -1, -1, p.keyval, p.mods, GDK_KEY_PRESS));
        gdk_test_simulate_key(top, -1, -1, p.keyval, p.mods, GDK_KEY_RELEASE);
        if (p.command == 0) {
            Pump(100);
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return w.commands.size() > before; })) << p.keyval;
        EXPECT_EQ(w.commands.back(), p.command);
    }
    ASSERT_FALSE(w.keys.empty());
    EXPECT_EQ(w.keys[0], 0x10051u) << "Ctrl+Q is Command+Q";
    w.DestroyKeyHandler();
    w.Close();
}

TEST_F(WindowTest, ClickInARegionPostsItsCommand) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * Scale(), 200 * Scale(), nullptr));
    auto control = std::make_shared<LNativeView>(LMakeRect(50, 40, 100, 30));
    control->setTag(17);
    w.GetWindowHandle()->addSubview(control);
    LMouseClickRegions regions;
    regions.MouseClickRegionsInit(w);
    regions.AddMouseClickControl(17, 900, 0);
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    Pump(100);
    Click(*w.GetWindowHandle(), 10, 10);
    Pump(500);  // apart, so the second click is no double click
    Click(*w.GetWindowHandle(), 60, 50);
    ASSERT_TRUE(WaitFor([&] { return !w.commands.empty(); }));
    Pump(100);
    EXPECT_EQ(w.commands, std::vector<int>({900})) << "the click outside the region posts nothing";
    regions.MouseHandlerDestroy();
    w.Close();
}

TEST_F(WindowTest, TimersFireInOrderAndOnce) {
    struct Timers : LTimerHandler {
        std::vector<int> fired;
        void EvTimer(int id) override { fired.push_back(id); }
    } timers;
    timers.TimerSet(3, 90);
    timers.TimerSet(1, 30);
    timers.TimerSet(2, 60);
    timers.TimerSet(-1, 10);
    timers.TimerReset(9);
    ASSERT_TRUE(WaitFor([&] { return timers.fired.size() >= 3; }));
    Pump(150);
    EXPECT_EQ(timers.fired, std::vector<int>({1, 2, 3}));
}

TEST_F(WindowTest, ReArmingATimerDelaysItsSingleFire) {
    struct Timers : LTimerHandler {
        std::vector<int> fired;
        void EvTimer(int id) override { fired.push_back(id); }
    } timers;
    timers.TimerSet(3, 100);
    Pump(40);
    timers.TimerSet(3, 100);
    Pump(80);
    EXPECT_TRUE(timers.fired.empty()) << "re-arming restarted the delay";
    ASSERT_TRUE(WaitFor([&] { return !timers.fired.empty(); }));
    Pump(150);
    EXPECT_EQ(timers.fired, std::vector<int>({3}));
}

TEST_F(WindowTest, CrossThreadPostArrivesOnTheMainThreadInOrder) {
    struct Receiver : LQueuedNotifyDataHandler {
        std::vector<std::pair<unsigned, unsigned long>> got;
        std::thread::id thread;
        void EvNotify(unsigned id, const void* data, unsigned long length) override {
            thread = std::this_thread::get_id();
            got.emplace_back(id, data != nullptr ? static_cast<const unsigned char*>(data)[0] : length);
        }
    } receiver;
    LQueuedNotifyDataSender sender;
    sender.SetNotifyHandler(receiver);
    std::thread worker([&] {
        unsigned char byte = 9;
        sender.NotifyData(7);
        sender.PostNotify(8, nullptr, 42);
        sender.NotifyData(10, &byte, 1);
        byte = 0;  // the post copied it
    });
    worker.join();
    ASSERT_TRUE(WaitFor([&] { return receiver.got.size() == 3; }));
    EXPECT_EQ(receiver.thread, std::this_thread::get_id());
    const std::vector<std::pair<unsigned, unsigned long>> expected = {{7, 0}, {8, 42}, {10, 9}};
    EXPECT_EQ(receiver.got, expected);
}

TEST_F(WindowTest, PostedCommandToAClosedWindowIsDropped) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(100, 100, nullptr));
    EXPECT_TRUE(w.PostCommand(555));
    w.Close();
    Pump(100);
    EXPECT_TRUE(std::find(w.commands.begin(), w.commands.end(), 555) == w.commands.end());
}

TEST_F(WindowTest, HelpDoesNotRefreshControlsAndOkThatRefusesKeepsTheWindow) {
    struct Refusing : RecordingWindow {
        bool CmOk() override { return false; }
    } w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(100, 100, nullptr));
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    Pump(100);
    const int before = w.enables;
    w.Command(kCmdHelp, 0);
    EXPECT_EQ(w.enables, before);
    w.Command(kCmdOk, 0);
    EXPECT_TRUE(w.IsWindowValid());
    EXPECT_EQ(w.enables, before + 1);
    w.Close();
}

}  // namespace
