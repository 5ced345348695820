// What a window manager does to windows: minimising, zooming and full screen.
#include <string>
#include <vector>

#include "library/system/settings/user_settings.h"
#include "tests/library/system/settings_home.h"
#include "tests/mac/shell/gui/gui_fixture.h"
#include "tests/mac/shell/gui/test_window.h"

namespace {

class WindowManagerTest : public GuiTest {
protected:
    // Shows a resizable window outside any run: it is made modal, switched to modeless and started
    // with InitCommon, then the helper waits until the window is shown and key. The events
    // recorded up to then are cleared, so a test reads only the events its own steps cause.
    void Show(RecordingWindow& w) {
        const int s = Scale();
        ASSERT_TRUE(w.CreateResizableModalWindow(300 * s, 200 * s, nullptr));
        w.MoveWindowPixels(100 * s, 100 * s, 300 * s, 200 * s + w.GetTitleBarHeightPixels(), false);
        w.SetModeless();
        w.InitCommon(0, true);
        ASSERT_TRUE(WaitFor([&] { return w.IsShown() && w.IsKey(); }));
        Pump(100);
        w.events.clear();
    }
};

TEST_F(WindowManagerTest, MinimisingHidesAndBringingBackShows) {
    RecordingWindow w;
    Show(w);
    EXPECT_TRUE(w.IsWindowReallyVisible());
    // The wait is for the minimised state; the Pump afterwards lets the events that come with it
    // arrive before the hide event is looked for.
    w.GetPlatformWindow()->miniaturize();
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowMinimized(); }));
    Pump(100);
    EXPECT_NE(std::find(w.events.begin(), w.events.end(), "hide"), w.events.end());
    EXPECT_FALSE(w.IsWindowReallyVisible()) << "a minimised window is not really visible";
    LMacWindow::SetWindowFocusNoTop(w.GetWindowHandle());
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowMinimized(); }));
    Pump(100);
    // Bringing the window back may end with an activation after the show, so either is accepted as
    // the last event.
    EXPECT_EQ(w.events.back() == "show" || w.events.back() == "activate", true);
    EXPECT_NE(std::find(w.events.begin(), w.events.end(), "show"), w.events.end());
    w.Close();
}

TEST_F(WindowManagerTest, AZoomedWindowIsStoredAndRestoredZoomedWithoutMoving) {
    TemporarySettingsHome home;
    const char* section = "ZoomTestWindow";
    {
        RecordingWindow w;
        Show(w);
        EXPECT_FALSE(w.IsWindowMaximized());
        w.GetPlatformWindow()->zoom();
        ASSERT_TRUE(WaitFor([&] { return w.IsWindowMaximized(); }));
        w.WindowSizeSettingsStore(section);
        EXPECT_TRUE(LUserSettingGetBool(section, "Maximized", false));
        w.Close();
    }
    RecordingWindow again;
    ASSERT_TRUE(again.CreateResizableModalWindow(300, 200, nullptr));
    again.SetModeless();
    again.ShowWindow(true);
    ASSERT_TRUE(WaitFor([&] { return again.IsShown(); }));
    // Restoring a stored zoomed state zooms the window instead of applying the given size and
    // place, so the centring mode stays 0.
    again.WindowSizeSettingsRestore(section, 800, 600, 100, 100, false);
    ASSERT_TRUE(WaitFor([&] { return again.IsWindowMaximized(); }));
    EXPECT_EQ(again.GetCenterMode(), 0) << "zoomed, not moved";
    again.Close();
}

TEST_F(WindowManagerTest, FullScreenHidesTheCaptionAndSizingLeavesItFirst) {
    const int s = Scale();
    RecordingWindow w;
    Show(w);
    w.SetCaption("Wide");
    w.GetPlatformWindow()->toggleFullScreen();
    ASSERT_TRUE(WaitFor([&] { return w.IsWindowInFullScreen(); }));
    EXPECT_FALSE(w.GetPlatformWindow()->platform().IsCaptionShown());
    // Sizing a window in full screen first leaves full screen and then applies the new client
    // size, which the second wait checks; the caption comes back with it.
    w.SizeDialogPixels(250 * s, 150 * s);
    ASSERT_TRUE(WaitFor([&] { return !w.IsWindowInFullScreen(); }));
    ASSERT_TRUE(WaitFor([&] {
        int width = 0, height = 0;
        w.GetClientSize(width, height);
        return width == 250 * s && height == 150 * s;
    }));
    EXPECT_TRUE(w.GetPlatformWindow()->platform().IsCaptionShown());
    w.Close();
}

TEST_F(WindowManagerTest, HidingOrClosingAWindowInFullScreenLeavesFullScreenFirst) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        RecordingWindow w;
        Show(w);
        w.GetPlatformWindow()->toggleFullScreen();
        ASSERT_TRUE(WaitFor([&] { return w.IsWindowInFullScreen(); }));
        if (close) {
            // The close goes through a synthetic delete event, like the one a window manager's
            // close button sends. gdk_event_free drops the event's reference to the window, hence
            // the extra g_object_ref. Closing this way counts as one cancel.
            GdkEvent* event = gdk_event_new(GDK_DELETE);
            event->any.window = GDK_WINDOW(
                g_object_ref(gtk_widget_get_window(GTK_WIDGET(w.GetPlatformWindow()->platform().native()))));
            gtk_main_do_event(event);
            gdk_event_free(event);
            ASSERT_TRUE(WaitFor([&] { return !w.IsWindowValid(); }));
            EXPECT_EQ(w.cancels, 1);
        } else {
            w.HideWindow();
            ASSERT_TRUE(WaitFor([&] { return !w.IsWindowVisible(); }));
            EXPECT_FALSE(w.IsWindowInFullScreen());
            w.Close();
        }
    }
}

}  // namespace
