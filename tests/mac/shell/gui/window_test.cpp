// Window kinds, runs, closing and destruction on a display.
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/cocoa_window_content_view.h"
#include "mac/shell/cocoa_window_impl.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/notification_center.h"
#include "platform/runloop/timer.h"
#include "test_window.h"

namespace {

// Adds nothing to GuiTest; the tests use its Scale, WaitFor, Pump, ViewPixel and Click helpers,
// and each makes its own RecordingWindow objects on the display.
class WindowTest : public GuiTest {};

// A point well inside the content of a shown window, in the content's points.
constexpr double kInside = 20;

// Sizes and places are in pixels scaled by Scale(), so with a scale of 2 the window asks for 800
// by 600 at 200,240. The height passed to MoveWindowPixels adds the title bar, since the client
// size read back below must come out at exactly 300 * s.
TEST_F(WindowTest, OpensAtTheAskedSizeAndPlaceWithTheDarkBackground) {
    RecordingWindow w;
    const int s = Scale();
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(400 * s, 300 * s, nullptr));
    w.MoveWindowPixels(100 * s, 120 * s, 400 * s, 300 * s + w.GetTitleBarHeightPixels(), false);
    // An explicit move before showing leaves the centring mode at 3, and the position checks below
    // show that the window keeps the asked place when shown.
    EXPECT_EQ(w.GetCenterMode(), 3);
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    // Lets the main loop run for 200 ms after the window shows, so its place and painting are
    // settled before they are read.
    Pump(200);
    int x = 0, y = 0, width = 0, height = 0;
    w.GetWindowPosition(x, y);
    w.GetClientSize(width, height);
    EXPECT_EQ(x, 100 * s);
    EXPECT_EQ(y, 120 * s);
    EXPECT_EQ(width, 400 * s);
    EXPECT_EQ(height, 300 * s);
    // The middle and two corners of the content area are the dark grey.
    for (const auto& p : {std::pair{200, 150}, std::pair{2, 2}, std::pair{397, 297}}) {
        // ViewPixel takes the content's points, not pixels, so 400 by 300 points span the whole
        // content at any scale and 397,297 sits just inside the bottom-right corner.
        const Rgb c = ViewPixel(*w.GetWindowHandle(), p.first, p.second);
        EXPECT_EQ(c.r, 75) << p.first << "," << p.second;
        EXPECT_EQ(c.g, 75);
        EXPECT_EQ(c.b, 75);
    }
    // Close destroys the native window at once: the object stays but is no longer valid.
    w.Close();
    EXPECT_FALSE(w.IsWindowValid());
}

// One window per creator: the style mask, the platform class and the content view are checked,
// then closing must destroy it exactly once. Only CreateModalWindow takes its mask from the
// caller; the case passes 7 and expects 7 | 0x100, that is 0x107.
TEST_F(WindowTest, EachCreatorMakesItsKindOfWindow) {
    enum Creator { kModelessFixed, kModelessResizable, kModalFixed, kModalResizable, kModalMask, kBorderless,
                   kBorderlessPanel };
    const struct {
        Creator creator;
        unsigned long mask;  // with the textured bit of the dark theme
        bool panel;
    } cases[] = {
        {kModelessFixed, 3 | 0x100, true},   {kModelessResizable, 15 | 0x100, true},
        {kModalFixed, 3 | 0x100, false},     {kModalResizable, 11 | 0x100, false},
        {kModalMask, 7 | 0x100, false},      {kBorderless, 0x100, false},
        {kBorderlessPanel, 0x100, true},
    };
    for (const auto& c : cases) {
        // Adds the creator's index to any failure inside this iteration.
        SCOPED_TRACE(int(c.creator));
        RecordingWindow w;
        bool made = false;
        switch (c.creator) {
            case kModelessFixed: made = w.CreateNonResizableModelessWindow(200, 100, nullptr); break;
            case kModelessResizable: made = w.CreateResizableModelessWindow(200, 100, nullptr); break;
            case kModalFixed: made = w.CreateNonResizableModalWindow(200, 100, nullptr); break;
            case kModalResizable: made = w.CreateResizableModalWindow(200, 100, nullptr); break;
            case kModalMask: made = w.CreateModalWindow(200, 100, 7, nullptr); break;
            case kBorderless: made = w.CreateBorderlessWindow(200, 100, false, nullptr); break;
            case kBorderlessPanel: made = w.CreateBorderlessWindow(200, 100, true, nullptr); break;
        }
        ASSERT_TRUE(made);
        LNativeWindow* platform = w.GetPlatformWindow();
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(platform->styleMask(), c.mask);
        // Exactly one of the two casts succeeds: the modeless creators and the borderless creator
        // with its panel flag set give an LCocoaPanelImpl, the rest an LCocoaWindowImpl.
        EXPECT_EQ(dynamic_cast<LCocoaPanelImpl*>(platform) != nullptr, c.panel);
        EXPECT_EQ(dynamic_cast<LCocoaWindowImpl*>(platform) != nullptr, !c.panel);
        EXPECT_TRUE(w.IsRealWindow());
        // The content handle must lead back to this object through GetThisProperty.
        EXPECT_EQ(LCocoaWindow::GetThisProperty(w.GetWindowHandle()), &w);
        EXPECT_NE(dynamic_cast<LCocoaWindowContentView*>(w.GetWindowHandle()), nullptr);
        EXPECT_FALSE(w.IsWindowVisible()) << "creating shows nothing";
        w.Close();
        // Closing clears the handle and runs the destroy path once, as RecordingWindow counts it.
        EXPECT_EQ(w.GetWindowHandle(), nullptr);
        EXPECT_EQ(w.destroys, 1);
    }
}

// A width of 0 is raised to 1 pixel when the window is made; only the width is checked.
TEST_F(WindowTest, AWindowOfWidthZeroIsOnePixelWide) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateBorderlessWindow(0, 40, false, nullptr));
    int width = 0, height = 0;
    w.GetWindowSize(width, height);
    EXPECT_EQ(width, 1);
    w.Close();
}

// The run's result is true only when the window ends with kCmdOk. OK and Cancel reach the window
// through RecordingWindow's initCommand; 5 is sent by a timer 50 ms later, once the modal loop is
// running, through Close(5).
TEST_F(WindowTest, ModalRunReturnsTrueOnlyForOk) {
    const struct {
        int closeWith;
        bool result;
    } cases[] = {{kCmdOk, true}, {kCmdCancel, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeWith);
        RecordingWindow w;
        ASSERT_TRUE(w.CreateNonResizableModalWindow(200, 100, nullptr));
        zephon::runloop::Timer closer;
        if (c.closeWith == 5) {
            closer.Start(50, [&] { w.Close(5); });
        } else {
            w.initCommand = c.closeWith;
        }
        EXPECT_EQ(w.RunModal(nullptr, 2), c.result);
        // Whichever way the run ended, it must have called the init once and destroyed the window
        // once.
        EXPECT_EQ(w.inits, 1);
        EXPECT_EQ(w.destroys, 1);
        EXPECT_EQ(w.GetWindowHandle(), nullptr) << "the run destroys the window";
        // After the run the object no longer reports itself modal.
        EXPECT_FALSE(w.IsModal());
    }
}

// Closing from onInit, even with kCmdOk, destroys the window before the run could loop: each of
// the three run kinds must then return false at once instead of waiting for a window that is gone.
TEST_F(WindowTest, ARunWhoseWindowClosesDuringItsStartEntersNoLoop) {
    enum Run { kModal, kPopup, kFloating };
    for (Run run : {kModal, kPopup, kFloating}) {
        SCOPED_TRACE(int(run));
        RecordingWindow w;
        w.onInit = [](RecordingWindow& self) { self.Close(kCmdOk); };
        ASSERT_TRUE(run == kModal ? w.CreateNonResizableModalWindow(200, 100, nullptr)
                                  : w.CreateNonResizableModelessWindow(200, 100, nullptr));
        // Starts true so that only the run's own return can make the check pass.
        bool result = true;
        switch (run) {
            case kModal: result = w.RunModal(nullptr, 0); break;
            case kPopup: result = w.RunPopup(nullptr, 0); break;
            case kFloating: result = w.RunFloating(nullptr, 0, true); break;
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(w.GetWindowHandle(), nullptr);
    }
}

// Order of the start: onInit runs before any EnableControls call and before the window is ready
// for layout. Both have changed by the time RunFloating returns, while the ready command is posted
// and arrives only later through the main loop.
TEST_F(WindowTest, TheStartRunsInitDialogEnableControlsAndThenTheReadyCommand) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.onInit = [](RecordingWindow& self) {
        EXPECT_EQ(self.enables, 0);
        EXPECT_FALSE(self.IsReadyToCallLayoutControls());
    };
    // RunFloating returns once the window is started, not when it closes, so the test closes it
    // itself at the end.
    ASSERT_TRUE(w.RunFloating(nullptr, 2, true));
    EXPECT_EQ(w.inits, 1);
    EXPECT_GE(w.enables, 1);
    EXPECT_TRUE(w.IsReadyToCallLayoutControls());
    EXPECT_EQ(w.ready, 0) << "'wrdy' arrives after the start";
    ASSERT_TRUE(WaitFor([&] { return w.ready == 1; }));
    // The ready command is the first command the window receives.
    EXPECT_EQ(w.commands.front(), kCmdReady);
    EXPECT_EQ(w.GetCenterMode(), 2);
    w.Close();
}

// Placing the window from onInit sets the centring mode to 3, which overrides the 2 passed to
// RunFloating, so the window shows at the place it was moved to.
TEST_F(WindowTest, AWindowPlacedDuringItsStartIsNotCentred) {
    const int s = Scale();
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200 * s, 100 * s, nullptr));
    w.onInit = [s](RecordingWindow& self) {
        self.MoveWindowPixels(30 * s, 40 * s, 200 * s, 100 * s + self.GetTitleBarHeightPixels(), false);
    };
    ASSERT_TRUE(w.RunFloating(nullptr, 2, true));
    EXPECT_EQ(w.GetCenterMode(), 3);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    int x = 0, y = 0;
    w.GetWindowPosition(x, y);
    EXPECT_EQ(x, 30 * s);
    EXPECT_EQ(y, 40 * s);
    w.Close();
}

TEST_F(WindowTest, APopupIsNeverCentredAndEndsAtAClickOnAnotherWindow) {
    const int s = Scale();
    RecordingWindow other;
    // The other window sits at x 500 * s, clear of the popup at 100 * s whose 120 * s width ends
    // at 220 * s, so each click at kInside lands only on the window it is aimed at.
    ASSERT_TRUE(other.CreateNonResizableModelessWindow(200 * s, 150 * s, nullptr));
    other.MoveWindowPixels(500 * s, 100 * s, 200 * s, 150 * s + other.GetTitleBarHeightPixels(), false);
    other.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return other.IsShown(); }));
    // Counts the left-button presses the other window receives; the test expects it to stay at 0.
    struct ClickCounter : LMouseHandler {
        int downs = 0;
        void EvLButtonDown(int, int) override { ++downs; }
    } otherClicks;
    otherClicks.MouseHandlerInit(other);

    RecordingWindow popup;
    ASSERT_TRUE(popup.CreateBorderlessWindow(120 * s, 80 * s, true, nullptr));
    popup.MoveWindowPixels(100 * s, 100 * s, 120 * s, 80 * s, false);
    struct PopupClicks : LMouseHandler {
        int downs = 0;
        void EvLButtonDown(int, int) override { ++downs; }
    } popupClicks;
    // The popup's handler is attached from onInit, so it is in place when the run starts taking
    // events.
    popup.onInit = [&](RecordingWindow& self) { popupClicks.MouseHandlerInit(self); };
    // Once the popup shows: a click inside it, then one on the other window.
    zephon::runloop::Timer inside, outside;
    // Start at -1 so a timer that does not fire fails the position checks.
    int x = -1, y = -1;
    // The first timer, at 300 ms, records the place while the popup still exists and clicks inside
    // it; the second, at 700 ms, clicks the other window, which ends the run.
    inside.Start(300, [&] {
        popup.GetWindowPosition(x, y);
        Click(*popup.GetWindowHandle(), kInside, kInside);
    });
    outside.Start(700, [&] { Click(*other.GetWindowHandle(), kInside, kInside); });
    EXPECT_TRUE(popup.RunPopup(nullptr, 2));
    EXPECT_EQ(popup.GetCenterMode(), 0) << "the mode passed is not used";
    EXPECT_EQ(x, 100 * s);
    EXPECT_EQ(y, 100 * s);
    EXPECT_EQ(popupClicks.downs, 1) << "a click inside the popup is delivered";
    EXPECT_EQ(popup.GetWindowHandle(), nullptr) << "the click outside ended the run";
    // The click that ended the popup could still be queued; Pump gives it 100 ms to arrive before
    // the count is read.
    Pump(100);
    EXPECT_EQ(otherClicks.downs, 0) << "the click that ended the popup is dropped";
    // The handler is detached before the window it watches is closed.
    otherClicks.MouseHandlerDestroy();
    other.Close();
}

// Each command is sent straight through Command while the window is shown. okAnswer and
// cancelAnswer set what the window answers when OK or Cancel asks whether it may close, and
// moreEnables counts the EnableControls refreshes the command causes.
TEST_F(WindowTest, TheDefaultCommandsAndWhenControlsAreRefreshed) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
    const struct {
        int command;
        bool okAnswer;
        bool cancelAnswer;
        int moreEnables;
        bool stillValid;
    } cases[] = {
        {kCmdHelp, true, true, 0, true},          // help refreshes nothing
        {kCmdOk, false, true, 1, true},           // CmOk refuses: the window stays
        {kCmdCancel, true, false, 1, true},       // CmCancel refuses
        {kCmdToggleToolbar, true, true, 1, true}, // no toolbar here: only the refresh
        {1234, true, true, 1, true},
        {kCmdCancel, true, true, 0, false},       // closed: no refresh afterwards
    };
    // The cases share one window in order: the last one closes it, so it has to stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        w.okAnswer = c.okAnswer;
        w.cancelAnswer = c.cancelAnswer;
        // Only the refreshes caused by this command are counted.
        const int before = w.enables;
        w.Command(c.command, 0);
        EXPECT_EQ(w.enables - before, c.moreEnables);
        EXPECT_EQ(w.IsWindowValid(), c.stillValid);
    }
    // The help command reached the window's help handler once, from the first case.
    EXPECT_EQ(w.helps, 1);
}

// Children handed to DeleteChildWindowSafe are held until the window is destroyed and then
// deleted. The destroy notification carries the content handle, and a later DestroyCommon leaves
// the destroy count alone.
TEST_F(WindowTest, DestructionTellsTheDestroyNotificationAndDeletesPendingChildren) {
    struct Child {
        explicit Child(int& deaths) : deaths(deaths) {}
        ~Child() { ++deaths; }
        int& deaths;
    };
    int deaths = 0;
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    // Kept now because Close clears the handle, and the notification is compared against it
    // afterwards.
    LNativeView* handle = w.GetWindowHandle();
    const void* told = nullptr;
    // The observer writes through a reference to told; it is removed right after Close, while told
    // still exists.
    const int token = LNotificationCenter::Default().addObserver(kLMacWindowDestroyNotification, nullptr,
                                                                 [&](const void* object) { told = object; });
    w.DeleteChildWindowSafe(new Child(deaths));
    w.DeleteChildWindowSafe(new Child(deaths));
    // Neither child is deleted while the window lives.
    EXPECT_EQ(deaths, 0);
    w.Close();
    LNotificationCenter::Default().removeObserver(token);
    EXPECT_EQ(told, handle);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(w.destroys, 1);
    w.DestroyCommon();  // again: only the flags
    EXPECT_EQ(w.destroys, 1);
    // The object can make and run its window again.
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    EXPECT_TRUE(w.IsWindowValid());
    w.Close();
}

TEST_F(WindowTest, AModalRunWithAParentShowsItsWindowAboveTheParentAndEnablesTheParentAfterwards) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    parent.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return parent.IsShown(); }));
    // Disabling the parent first means the enabled() check after the run can pass only if the run
    // enables it.
    LMacWindow::EnableWindow(parent.GetWindowHandle(), false);
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(150, 100, parent.GetWindowHandle()));
    bool wasChild = false;
    zephon::runloop::Timer check;
    // This timer fires inside the modal loop, while the dialog exists. wasChild carries that
    // result out, and CloseOk ends the loop so RunModal returns true.
    check.Start(100, [&] {
        wasChild = dialog.GetPlatformWindow()->parentWindow() == parent.GetPlatformWindow();
        EXPECT_EQ(dialog.GetParent(), &parent);
        EXPECT_EQ(dialog.GetParentHandle(), parent.GetWindowHandle());
        EXPECT_TRUE(dialog.IsModal());
        dialog.CloseOk();
    });
    EXPECT_TRUE(dialog.RunModal(&parent, 1));
    EXPECT_TRUE(wasChild);
    EXPECT_TRUE(parent.GetPlatformWindow()->enabled()) << "the parent is enabled again";
    // The dialog's window has also been taken off the parent's children.
    EXPECT_TRUE(parent.GetPlatformWindow()->childWindows().empty());
    parent.Close();
}

// The embedded window is made from the dialog's onInit, once the dialog exists. Closing it with
// kCmdOk from a timer ends the dialog's run with true and destroys the dialog.
TEST_F(WindowTest, ClosingAnEmbeddedWindowEndsTheModalRunOfItsDialog) {
    RecordingWindow dialog;
    ASSERT_TRUE(dialog.CreateNonResizableModalWindow(300, 200, nullptr));
    RecordingWindow embedded;
    dialog.onInit = [&](RecordingWindow& self) {
        ASSERT_NE(embedded.CreateEmbeddedWindow(self, false, false), nullptr);
    };
    zephon::runloop::Timer closer;
    closer.Start(100, [&] { embedded.Close(kCmdOk); });
    EXPECT_TRUE(dialog.RunModal(nullptr, 0));
    EXPECT_EQ(dialog.GetWindowHandle(), nullptr);
}

// All four scroller choices: with either scroller the embedded view is the document view of a
// scroll view, and that scroll view, not the view, is what the parent holds.
TEST_F(WindowTest, EmbeddedWindowsLiveInTheirParentWithOrWithoutScrollers) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    const struct {
        bool h, v;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // The trace reads as two digits, horizontal then vertical, such as 10 for a horizontal
        // scroller only.
        SCOPED_TRACE(std::to_string(c.h) + std::to_string(c.v));
        RecordingWindow embedded;
        LNativeView* handle = embedded.CreateEmbeddedWindow(parent, c.h, c.v);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(embedded.GetWindowHandle(), handle);
        EXPECT_FALSE(embedded.IsRealWindow());
        EXPECT_EQ(embedded.GetRealParent(), &parent);
        EXPECT_EQ(embedded.GetRealWindowHandle(), parent.GetWindowHandle());
        EXPECT_TRUE(embedded.IsDarkThemeEnabled()) << "it follows its dark parent";
        LCustomCocoaScrollView* scroll = embedded.GetEmbeddedScrollView();
        EXPECT_EQ(scroll != nullptr, c.h || c.v);
        if (scroll != nullptr) {
            EXPECT_EQ(scroll->documentView(), handle);
            EXPECT_EQ(scroll->hasHorizontalScroller(), c.h);
            EXPECT_EQ(scroll->hasVerticalScroller(), c.v);
            EXPECT_TRUE(scroll->isDarkThemeEnabled());
        }
        LNativeView* top = scroll != nullptr ? static_cast<LNativeView*>(scroll) : handle;
        EXPECT_EQ(top->superview(), parent.GetWindowHandle());
        // The embedded window takes the size as given, with no title bar added: 80 by 60 in, 80 by
        // 60 out.
        embedded.MoveWindowPixels(10, 10, 80, 60, false);
        int width = 0, height = 0;
        embedded.GetWindowSize(width, height);
        EXPECT_EQ(width, 80);
        EXPECT_EQ(height, 60);
        EXPECT_TRUE(embedded.IsWindowVisible());
        embedded.ShowWindow(false);
        // Hiding hides the top view, which is the scroll view when there is one.
        EXPECT_TRUE(top->isHidden());
        EXPECT_FALSE(embedded.IsWindowVisible());
        embedded.ShowWindow(true);
        EXPECT_TRUE(embedded.IsWindowVisible());
        // The shared pointer keeps the view alive after Close destroys the window, so its
        // superview can still be read.
        const std::shared_ptr<LNativeView> held = top->shared_from_this();
        embedded.Close();
        EXPECT_EQ(held->superview(), nullptr) << "destroying takes it out of the parent";
    }
    parent.Close();
}

// The embedded window's visibility follows the page's tabState as read on each call: with the
// state 1 it is not visible and with 0 it is, with nothing between the two checks but the change
// of state.
TEST_F(WindowTest, AnEmbeddedWindowOnATabPageIsVisibleOnlyWhileThePageIsSelected) {
    struct Page : LTabViewItemState {
        int state = 1;
        int tabState() const override { return state; }
    };
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    auto pageView = std::make_shared<LNativeView>(LMakeRect(0, 0, 300, 200));
    parent.GetWindowHandle()->addSubview(pageView);
    auto page = std::make_shared<Page>();
    // Linking the page state to the view under kTabViewItemKey is what makes the view count as a
    // tab page here.
    LAssociatedData::SetDataDirect(page, pageView.get(), &kTabViewItemKey);
    // The embedded window's parent is a window whose handle is the page.
    struct PageWindow : LWindow {
        // Wraps the page view as a window handle; the destructor clears hWindow before LWindow's
        // own destruction runs, since pageView owns the view.
        explicit PageWindow(LNativeView* view) { hWindow = view; }
        ~PageWindow() { hWindow = nullptr; }
    } pageWindow(pageView.get());
    RecordingWindow embedded;
    ASSERT_NE(embedded.CreateEmbeddedWindow(pageWindow, false, false), nullptr);
    EXPECT_FALSE(embedded.IsWindowVisible());
    page->state = 0;
    EXPECT_TRUE(embedded.IsWindowVisible());
    embedded.Close();
    parent.Close();
}

// Wait answers whether the window is still open: true when the time ran out first, false when the
// window closed during the wait.
TEST_F(WindowTest, WaitRunsTheLoopUntilTheWindowClosesOrTheTimePasses) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    EXPECT_TRUE(w.Wait(50)) << "still open after the time";
    zephon::runloop::Timer closer;
    // CloseSoon, from a timer 30 ms into the wait, posts a cancel that the wait's loop carries
    // out; the window then counts at least one cancel.
    closer.Start(30, [&] { w.CloseSoon(); });
    EXPECT_FALSE(w.Wait(5000)) << "closed by the posted cancel";
    EXPECT_GE(w.cancels, 1);
}

// The parent is never shown, so it is not the main window, and RunFloating with it makes the
// window a floating panel attached as the parent's child. With false as the last argument the
// panel stays hidden, whereas the runs above that pass true go on to show it.
TEST_F(WindowTest, AFloatingPanelOfAWindowThatIsNotTheMainWindowBecomesItsChild) {
    RecordingWindow parent;
    ASSERT_TRUE(parent.CreateNonResizableModelessWindow(300, 200, nullptr));
    RecordingWindow floating;
    ASSERT_TRUE(floating.CreateNonResizableModelessWindow(100, 80, parent.GetWindowHandle()));
    ASSERT_TRUE(floating.RunFloating(&parent, 1, false));
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(floating.GetPlatformWindow());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isFloatingPanel());
    EXPECT_FALSE(panel->hidesOnDeactivate());
    EXPECT_EQ(panel->parentWindow(), parent.GetPlatformWindow());
    EXPECT_FALSE(floating.IsWindowVisible()) << "started hidden";
    floating.Close();
    parent.Close();
}

}  // namespace
