// Showing, hiding, enabling, focus, activation, the close button and
// occlusion of windows on a display.
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "mac/shell/cocoa_panel_impl.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/mouse_capture.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/native_application.h"
#include "test_window.h"

namespace {

class VisibilityTest : public GuiTest {
protected:
    // Places and shows the window through ShowAt, 200 by 150 unless a size is given.
    static void Show(RecordingWindow& w, int x, int y, int width = 200, int height = 150) {
        ShowAt(w, x, y, width, height);
    }
    // What the close button of the title bar does.
    static void PressCloseButton(RecordingWindow& w) {
        // Builds a delete event for the GDK window of the native widget and dispatches it, as the
        // window manager does for the close button.
        GdkEvent* event = gdk_event_new(GDK_DELETE);
        // gdk_event_free drops the event's reference to its window, so a reference is taken here
        // for it.
        event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(
            GTK_WIDGET(w.GetPlatformWindow()->platform().native()))));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
};

TEST_F(VisibilityTest, ShowingHidingAndTheKeyWindow) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(200, 100, nullptr));
    EXPECT_FALSE(w.IsWindowVisible());
    EXPECT_FALSE(w.IsWindowForeground());
    w.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
    EXPECT_TRUE(w.IsWindowVisible());
    EXPECT_TRUE(w.IsWindowForeground());
    // The active window is reported as the window's content view handle.
    EXPECT_EQ(LMacWindow::GetActiveWindow(), w.GetWindowHandle());
    EXPECT_TRUE(WaitFor([] { return LNativeApplication::Shared().isActive(); }))
        << "the application is active from the next turn on";
    EXPECT_TRUE(w.IsWindowEnabled()) << "enabled and key while the application is active";
    w.HideWindow();
    EXPECT_FALSE(w.IsWindowVisible());
    ASSERT_TRUE(WaitFor([&] { return !w.IsShown(); }));
    // A null handle counts as not visible.
    EXPECT_FALSE(LMacWindow::IsWindowVisible(nullptr));
    w.Close();
}

TEST_F(VisibilityTest, ActivationMovesBetweenWindowsAndTheCaptureGoesWithIt) {
    RecordingWindow a, b;
    Show(a, 50, 50);
    // The enable count and events are taken after a is shown, so only what b's showing causes is
    // compared.
    const int enables = a.enables;
    a.events.clear();
    struct Nothing : LMouseHandler {} handler;
    handler.MouseHandlerInit(a);
    // Captures the mouse for a so the test can see the capture released when a stops being key.
    LCocoaMouseCaptureImpl::sharedMouseCapture().setCapture(&handler, a.GetWindowHandle());
    EXPECT_TRUE(a.IsCaptured());
    Show(b, 400, 50);
    ASSERT_TRUE(WaitFor([&] { return !a.events.empty(); }));
    EXPECT_EQ(a.events, std::vector<std::string>{"deactivate"});
    EXPECT_GT(a.enables, enables) << "a window refreshes its controls when it stops being key";
    EXPECT_EQ(b.events, std::vector<std::string>{"activate"});
    EXPECT_FALSE(a.IsWindowForeground());
    EXPECT_TRUE(b.IsWindowForeground());
    EXPECT_FALSE(a.IsWindowEnabled()) << "not the key window while the application is active";
    EXPECT_EQ(LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture(), nullptr) << "released with the key";
    handler.MouseHandlerDestroy();
    b.Close();
    a.Close();
}

TEST_F(VisibilityTest, ADisabledWindowCannotBecomeKey) {
    RecordingWindow a, b;
    Show(a, 50, 50);
    // Disabling through the static call keeps a from becoming key, so raising it later leaves b in
    // front.
    LMacWindow::EnableWindow(a.GetWindowHandle(), false);
    EXPECT_FALSE(a.IsWindowEnabled());
    EXPECT_FALSE(a.GetPlatformWindow()->canBecomeKeyWindow());
    Show(b, 400, 50);
    LMacWindow::SetWindowTop(a.GetWindowHandle());
    Pump(200);
    EXPECT_TRUE(b.IsWindowForeground());
    a.EnableWindow();
    EXPECT_TRUE(a.GetPlatformWindow()->canBecomeKeyWindow());
    // Once enabled, the same SetWindowTop call does make a the foreground window.
    LMacWindow::SetWindowTop(a.GetWindowHandle());
    ASSERT_TRUE(WaitFor([&] { return a.IsWindowForeground(); }));
    b.Close();
    a.Close();
}

TEST_F(VisibilityTest, WhichWindowsMayBecomeKey) {
    const struct {
        bool panel;
        unsigned long mask;
        bool key;
    } cases[] = {
        {false, 3, true}, {false, 8, true}, {false, 0, false},  // a borderless window never
        {true, 3, true},  {true, 0, true},                      // a borderless panel whenever enabled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.panel) + " " + std::to_string(c.mask));
        RecordingWindow w;
        // The kind follows the row: a panel with mask 0 is a borderless panel, any other panel a
        // non-resizable modeless window, and a window a modal one with the row's style mask.
        ASSERT_TRUE(c.panel && c.mask == 0 ? w.CreateBorderlessWindow(100, 50, true, nullptr)
                                           : c.panel ? w.CreateNonResizableModelessWindow(100, 50, nullptr)
                                                     : w.CreateModalWindow(100, 50, c.mask, nullptr));
        EXPECT_EQ(w.GetPlatformWindow()->canBecomeKeyWindow(), c.key);
        // Disabling refuses key status to every kind and style in the table.
        LMacWindow::EnableWindow(w.GetWindowHandle(), false);
        EXPECT_FALSE(w.GetPlatformWindow()->canBecomeKeyWindow());
        w.Close();
    }
}

TEST_F(VisibilityTest, TheCloseButtonAsksCmCancelFirst) {
    RecordingWindow w;
    Show(w, 50, 50);
    // The first close asks CmCancel, which refuses, so the window stays; the second is allowed and
    // destroys the window, leaving no handle.
    w.cancelAnswer = false;
    PressCloseButton(w);
    EXPECT_EQ(w.cancels, 1);
    EXPECT_TRUE(w.IsWindowValid()) << "CmCancel said no";
    w.cancelAnswer = true;
    PressCloseButton(w);
    EXPECT_FALSE(w.IsWindowValid());
    EXPECT_EQ(w.GetWindowHandle(), nullptr);
}

TEST_F(VisibilityTest, LevelsOfTheTopWindowAndBack) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(100, 50, nullptr));
    // A modeless panel starts at the normal level, which the calls below move between normal and
    // floating.
    w.SetModeless();
    auto* panel = dynamic_cast<LCocoaPanelImpl*>(w.GetPlatformWindow());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->level(), LNativeWindow::kNormalLevel);
    // Raising without focus moves a normal-level panel to the floating level and marks it
    // top-most.
    LMacWindow::SetWindowTopNoFocus(w.GetWindowHandle());
    EXPECT_EQ(panel->level(), LNativeWindow::kFloatingLevel);
    EXPECT_TRUE(panel->isTopMost()) << "raised from the normal level";
    // Focusing without raising drops the top-most panel back to the normal level.
    LMacWindow::SetWindowFocusNoTop(w.GetWindowHandle());
    EXPECT_EQ(panel->level(), LNativeWindow::kNormalLevel);
    EXPECT_FALSE(panel->isTopMost());
    w.SetModal();
    EXPECT_TRUE(w.IsModal());
    LMacWindow::SetWindowFocusNoTop(w.GetWindowHandle());
    EXPECT_TRUE(w.IsModal()) << "a panel that is not top-most keeps its level";
    LMacWindow::SetWindowTopNoFocus(nullptr);
    LMacWindow::SetWindowFocusNoTop(nullptr);
    w.Close();
}

TEST_F(VisibilityTest, TheCloseButtonOfTheStyle) {
    RecordingWindow w;
    ASSERT_TRUE(w.CreateResizableModelessWindow(300, 200, nullptr));
    // A resizable modeless window has the closable bit in its style, which SetWindowCloseButton
    // clears and sets again.
    EXPECT_NE(w.GetPlatformWindow()->styleMask() & LNativeWindow::kClosable, 0u);
    w.SetWindowCloseButton(false);
    EXPECT_EQ(w.GetPlatformWindow()->styleMask() & LNativeWindow::kClosable, 0u);
    w.SetWindowCloseButton(true);
    EXPECT_NE(w.GetPlatformWindow()->styleMask() & LNativeWindow::kClosable, 0u);
    w.Close();
}

TEST_F(VisibilityTest, TheFocusGoesToAControlById) {
    RecordingWindow w;
    Show(w, 50, 50);
    struct Focusable : LNativeView {
        using LNativeView::LNativeView;
        bool acceptsFirstResponder() const override { return true; }
    };
    auto control = std::make_shared<Focusable>(LMakeRect(10, 10, 40, 20));
    // The tag is the id that SetFocus looks up.
    control->setTag(31);
    w.GetWindowHandle()->addSubview(control);
    Pump(50);
    w.SetFocus(31);
    ASSERT_TRUE(WaitFor([&] { return LMacWindow::GetFocus() == control.get(); }));
    w.SetFocus(99);  // no such control: nothing
    EXPECT_EQ(LMacWindow::GetFocus(), control.get());
    struct CoolButton : Focusable {
        using Focusable::Focusable;
        bool isTypeCoolButton() const override { return true; }
        void setKeyEquivalent(const char* key) override { equivalent = key; }
        std::string equivalent;
    };
    auto cool = std::make_shared<CoolButton>(LMakeRect(60, 10, 40, 20));
    cool->setTag(32);
    w.GetWindowHandle()->addSubview(cool);
    // For a cool button SetFocus sets the return key as its key equivalent and leaves the focus
    // where it was.
    w.SetFocus(32);
    EXPECT_EQ(cool->equivalent, "\r") << "the default button instead of the focus";
    Pump(100);
    EXPECT_EQ(LMacWindow::GetFocus(), control.get());
    w.Close();
}

TEST_F(VisibilityTest, AWindowCoveredUpIsNoLongerReallyVisible) {
    RecordingWindow below, above;
    Show(below, 100, 100, 150, 100);
    // The occlusion state comes later from the display, so the test waits for it before the first
    // check.
    ASSERT_TRUE(WaitFor([&] { return below.GetPlatformWindow()->hasOcclusionState(); }));
    EXPECT_TRUE(below.IsWindowReallyVisible());
    Show(above, 50, 50, 400, 300);  // covers all of it
    ASSERT_TRUE(WaitFor([&] { return !below.IsWindowReallyVisible(); }));
    // Hiding the covering window makes below really visible again without showing it anew.
    above.HideWindow();
    ASSERT_TRUE(WaitFor([&] { return below.IsWindowReallyVisible(); }));
    above.Close();
    below.Close();
}

}  // namespace
