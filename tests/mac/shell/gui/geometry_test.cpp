// Units, the screen pixel space, placing and sizing windows and their stored
// sizes, on a display of 1920 x 1080 pixels at scale 1 or 2.
#include <cstdlib>
#include <memory>

#include <gtk/gtk.h>

#include "gui_fixture.h"
#include "library/system/info/screen_geometry.h"
#include "library/system/settings/user_settings.h"
#include "mac/shell/mac_window_manager.h"
#include "mac/shell/resizable_events.h"
#include "mac/shell/screen_space.h"
#include "test_window.h"
#include "tests/library/system/settings_home.h"

namespace {

// The display the tests expect, in device pixels at either scale; in points it is 1920 / s wide,
// so at scale 2 the screen is 960 by 540 points.
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Adds Open, whose arguments are device pixels, so tests that want whole points pass multiples of
// Scale().
class GeometryTest : public GuiTest {
protected:
    // A titled window of the client size at the place, in pixels.
    void Open(RecordingWindow& w, int x, int y, int width, int height, bool show = true) {
        // A failed ASSERT in this void helper returns only from Open; the calling test goes on.
        ASSERT_TRUE(w.CreateNonResizableModelessWindow(width, height, nullptr));
        // The outer height adds the title bar so the client keeps the asked height: Open(w, 100,
        // 100, 300, 200) with a 30-pixel bar gives an outer 300 x 230.
        w.MoveWindowPixels(x, y, width, height + w.GetTitleBarHeightPixels(), false);
        // Hidden windows stop here, before any wait, for tests that only measure.
        if (!show) return;
        w.ShowWindow(true);
        // IsShown is polled while WaitFor turns the main loop; Pump(100) then lets the first
        // layout and drawing settle.
        ASSERT_TRUE(WaitFor([&] { return w.IsShown(); }));
        Pump(100);
    }
};

TEST_F(GeometryTest, TheScreenIsOneScreenOfTheDisplaysScale) {
    const std::vector<LScreenInfo> screens = LNativeScreens::Current();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].backingScaleFactor, Scale());
    // The frame is in points: 1920 pixels are 960 points at scale 2, and times Scale() give 1920
    // again.
    EXPECT_EQ(screens[0].frame.size.width * Scale(), kScreenWidth);
    LRectangle monitor;
    LMonitorInfo::GetMonitorRect(1, monitor);
    EXPECT_EQ(monitor.GetWidth(), kScreenWidth);
    EXPECT_EQ(monitor.GetHeight(), kScreenHeight);
    // With a null view the answer starts at the origin and spans the full width.
    LMonitorInfo::GetMonitorRect(static_cast<LNativeView*>(nullptr), monitor);
    EXPECT_EQ(monitor.left, 0);
    EXPECT_EQ(monitor.top, 0);
    EXPECT_EQ(monitor.GetWidth(), kScreenWidth) << "no panels take room here";
    // An index with no monitor overwrites the earlier answer with a rectangle of zero width.
    LMonitorInfo::GetMonitorRect(-1, monitor);
    EXPECT_EQ(monitor.GetWidth(), 0);
}

TEST_F(GeometryTest, UnitsFollowTheScaleOfTheWindowsScreen) {
    const int s = Scale();
    RecordingWindow w;
    Open(w, 100, 100, 300, 200, false);
    EXPECT_EQ(w.GetBackingScaleFactor(), s);
    EXPECT_EQ(LMacWindow::GetBackingScaleFactor(nullptr), s) << "outside any window: the main screen's";
    EXPECT_EQ(w.GetPixelsFromLogicalPoints(7), 7 * s);
    // Fractions round half up: 7.3 gives 7.8, so 7, at scale 1, and 15.1, so 15, at scale 2.
    EXPECT_EQ(w.GetPixelsFromLogicalPoints(7.3), int(7.3 * s + 0.5));
    // Three dialog units along x come to 6 points, times the scale: 6 pixels at scale 1, 12 at
    // scale 2.
    EXPECT_EQ(w.MapDialogUnitsToPixelsX(3), 6 * s);
    // The character cell is measured from the system font, in whole points.
    const float widthPoints = w.GetCharWidthPoints(), heightPoints = w.GetCharHeightPoints();
    EXPECT_GT(widthPoints, 0);
    // Converting to int loses nothing for a whole number, so a cell of 7.5 points would fail here.
    EXPECT_EQ(widthPoints, float(int(widthPoints)));
    EXPECT_EQ(heightPoints, float(int(heightPoints)));
    EXPECT_EQ(w.GetCharWidthPixels(), widthPoints * s);
    EXPECT_EQ(w.GetCharHeightPixels(), heightPoints * s);
    // Rounded like points: a 7-point cell gives 2 * 7 * 2 + 0.5, so 28, at scale 2.
    EXPECT_EQ(w.MapCharacterUnitsToPixelsX(2), int(2 * widthPoints * s + 0.5f));
    w.Close();
}

TEST_F(GeometryTest, ANewScaleReMeasuresTheCellAndRelaysOutOnlyWhenItsWholeNumberChanges) {
    // Counts RelayoutControls calls; the other handlers do nothing, and zoom is allowed, so only
    // relayouts are observed.
    struct Relayouts : LResizableEvents {
        int count = 0;
        void RelayoutControls() override { ++count; }
        void EvWindowWillMiniaturize(LMacWindow&) override {}
        bool EvWindowShouldZoom(LMacWindow&, const LNativeRect&) override { return true; }
        void EvWindowDidResize(LMacWindow&, const LNativeRect&) override {}
    } relayouts;
    const int s = Scale();
    RecordingWindow w;
    Open(w, 100, 100, 300, 200, false);
    w.ResizableHandlerSet(&relayouts);
    RecordingWindow embedded;
    ASSERT_NE(embedded.CreateEmbeddedWindow(w, false, false), nullptr);
    // Cells of one pixel in both windows, so a new measurement shows as a change from 1 and a
    // skipped one leaves 1.
    w.UpdateCharacterSizes(1, 1, 1, 1);
    embedded.UpdateCharacterSizes(1, 1, 1, 1);
    // A fractional scale is compared by its whole part: at scale 1, 1.5 is still 1, so neither a
    // relayout nor a new cell follows.
    w.GetWindowManager()->windowDidChangeBackingProperties(s + 0.5);  // the same whole scale
    EXPECT_EQ(relayouts.count, 0);
    EXPECT_EQ(w.GetCharWidthPixels(), 1);
    // One whole step up counts as a change: exactly one relayout, and the cell is measured from
    // the font again.
    w.GetWindowManager()->windowDidChangeBackingProperties(s + 1);
    EXPECT_EQ(relayouts.count, 1);
    EXPECT_EQ(w.GetCharWidthPixels(), w.GetCharWidthPoints() * s) << "measured again for the scale it has now";
    // The embedded window was also set to 1, so equal heights show that the parent handed its new
    // cell on.
    EXPECT_EQ(embedded.GetCharHeightPixels(), w.GetCharHeightPixels()) << "handed on to the embedded windows";
    embedded.Close();
    // relayouts lives on this test's stack, so the window drops it before it is closed.
    w.ResizableHandlerSet(nullptr);
    w.Close();
}

TEST_F(GeometryTest, ClientPointsAndWindowRectanglesInScreenPixels) {
    const int s = Scale();
    RecordingWindow w;
    // Place and client size in whole points, so each expected edge below is a multiple of s.
    Open(w, 100 * s, 80 * s, 300 * s, 200 * s);
    const int title = w.GetTitleBarHeightPixels();
    EXPECT_GT(title, 0);
    // The title bar is whole points too, so title / s below is exact.
    EXPECT_EQ(title % s, 0);
    RECT rect{};
    LMacWindow::GetWindowRect(w.GetWindowHandle(), rect);
    EXPECT_EQ(rect.left, 100 * s);
    EXPECT_EQ(rect.top, 80 * s);
    EXPECT_EQ(rect.right, 400 * s);
    // Only the bottom grows by the title bar, since Open kept the client at 200 points.
    EXPECT_EQ(rect.bottom, 80 * s + 200 * s + title);
    LPoint corner{0, 0};
    w.ClientToScreen(&corner);
    EXPECT_EQ(corner.x, 100 * s);
    // Client (0,0) lies under the title bar, so its screen y is the window's top plus the bar.
    EXPECT_EQ(corner.y, 80 * s + title);
    // The child's frame is in points; its screen position in pixels scales both offsets, so (10,
    // 20) lies (10s, 20s) past the client corner.
    auto child = std::make_shared<LNativeView>(LMakeRect(10, 20, 30, 40));
    w.GetWindowHandle()->addSubview(child);
    Pump(50);
    int x = 0, y = 0;
    w._GetControlAbsoluteScreenPositionPixels(child.get(), x, y);
    EXPECT_EQ(x, 100 * s + 10 * s);
    EXPECT_EQ(y, 80 * s + title + 20 * s);
    // The content's top-left corner in the global space of points.
    const LNativePoint p = w.ConvertToCocoaPointScreen(0, 0);
    EXPECT_DOUBLE_EQ(p.x, 100);
    // The global space of points runs upward from the bottom: at scale 1 with a 30-pixel title
    // bar, 1080 - (80 + 30) = 970.
    EXPECT_DOUBLE_EQ(p.y, double(kScreenHeight) / s - (80 + double(title) / s));
    // MovePointerTo takes the view's points; reading the cursor back in pixels closes the round
    // trip.
    MovePointerTo(*w.GetWindowHandle(), 5, 6);
    Pump(50);
    LMacWindow::GetCursorPosPixels(x, y);
    EXPECT_EQ(x, 100 * s + 5 * s);
    EXPECT_EQ(y, 80 * s + title + 6 * s);
    w.Close();
    // A point of nonzero values shows that nothing was written, which a point of 0,0 could not.
    LPoint untouched{3, 4};
    w.ClientToScreen(&untouched);
    EXPECT_EQ(untouched.x, 3) << "nothing for a window that is not valid";
}

TEST_F(GeometryTest, BarHeights) {
    const int s = Scale();
    RecordingWindow titled, borderless, embedded;
    // None of these windows is shown; the heights are asked of windows that are only made.
    ASSERT_TRUE(titled.CreateNonResizableModelessWindow(200, 100, nullptr));
    ASSERT_TRUE(borderless.CreateBorderlessWindow(200, 100, true, nullptr));
    ASSERT_NE(embedded.CreateEmbeddedWindow(titled, false, false), nullptr);
    EXPECT_GT(titled.GetTitleBarHeightPixels(), 0);
    EXPECT_EQ(borderless.GetTitleBarHeightPixels(), 0);
    EXPECT_EQ(embedded.GetTitleBarHeightPixels(), 0);
    // For a null window the answer is 0.
    EXPECT_EQ(LMacWindow::GetTitleBarHeightPixels(nullptr), 0);
    EXPECT_EQ(titled.GetToolbarHeightPixels(), 0);
    EXPECT_EQ(titled.GetStatusBarHeightPixels(), 0);
    auto statusBar = std::make_shared<LNativeView>(LMakeRect(0, 0, 200, 30));
    // The tag 800 marks the view whose height counts as the status bar; its 30 points come to 30 *
    // s pixels.
    statusBar->setTag(800);
    titled.GetWindowHandle()->addSubview(statusBar);
    EXPECT_EQ(titled.GetStatusBarHeightPixels(), 30 * s);
    int width = 0, height = 0;
    // The client height is in pixels here: 100 at creation, less the status bar's 30 * s, gives 70
    // at scale 1 and 40 at scale 2.
    titled.GetClientSizeMinusToolbarMinusStatusBar(width, height);
    EXPECT_EQ(height, 100 - 30 * s);
    // Both scroll bars share one thickness.
    EXPECT_EQ(titled.GetHScrollBarHeightPixels(), titled.GetVScrollBarWidthPixels());
    EXPECT_GT(titled.GetVScrollBarWidthPixels(), 0);
    EXPECT_EQ(titled.GetVScrollBarWidthPixels() % s, 0) << "whole points";
    embedded.Close();
    borderless.Close();
    titled.Close();
}

TEST_F(GeometryTest, SizingKeepsTheTopLeftCorner) {
    const int s = Scale();
    RecordingWindow w;
    Open(w, 150 * s, 120 * s, 300 * s, 200 * s);
    // Only the client size changes; the window grows from its top-left corner, so x and y stay
    // where they were.
    w.SizeDialogPixels(200 * s, 100 * s);
    // The resize reaches the window as the main loop turns, so the new size is polled.
    ASSERT_TRUE(WaitFor([&] {
        int width = 0, height = 0;
        w.GetClientSize(width, height);
        return width == 200 * s && height == 100 * s;
    }));
    int x = 0, y = 0;
    w.GetWindowPosition(x, y);
    EXPECT_EQ(x, 150 * s);
    EXPECT_EQ(y, 120 * s);
    w.SizeDialogPixels(0, 50 * s);  // a width of 0 becomes 1
    // As narrow as the window system lets a window be: its title bar's
    // buttons (the dark caption follows the window and never holds it).
    gint narrowest = 0, natural = 0;
    // GTK's minimum width for the native toplevel, in points, is the floor a client width can
    // reach.
    gtk_widget_get_preferred_width(GTK_WIDGET(w.GetPlatformWindow()->platform().native()), &narrowest, &natural);
    EXPECT_TRUE(WaitFor([&] {
        int width = 0, height = 0;
        w.GetClientSize(width, height);
        // A width of 0 becomes 1 pixel, or the toplevel's minimum in points times the scale if
        // that is larger.
        return width <= std::max(1, narrowest) * s;
    })) << "one pixel, or the few points of the title bar's buttons (" << narrowest << ")";
    // Bounds the minimum, so the check above cannot pass merely through a very wide floor.
    EXPECT_LT(narrowest, 100);
    w.Close();
}

TEST_F(GeometryTest, CentringOnTheScreenAndOverTheParent) {
    const int s = Scale();
    RecordingWindow w;
    Open(w, 0, 0, 400 * s, 300 * s, false);
    // Mode 2 is what CenterDialog records, and mode 1 below what CenterToParent records with a
    // parent.
    w.CenterDialog();
    EXPECT_EQ(w.GetCenterMode(), 2);
    RECT r{};
    LMacWindow::GetWindowRect(w.GetWindowHandle(), r);
    // Within s of the screen's middle, as halving an odd span in whole pixels may round either
    // way.
    EXPECT_NEAR((r.left + r.right) / 2.0, kScreenWidth / 2.0, s);
    EXPECT_NEAR((r.top + r.bottom) / 2.0, kScreenHeight / 2.0, s);

    RecordingWindow parent;
    Open(parent, 100 * s, 100 * s, 500 * s, 400 * s, false);
    RecordingWindow child;
    ASSERT_TRUE(child.CreateNonResizableModelessWindow(200 * s, 100 * s, parent.GetWindowHandle()));
    child.CenterToParent();
    EXPECT_EQ(child.GetCenterMode(), 1);
    RECT p{}, c{};
    LMacWindow::GetWindowRect(parent.GetWindowHandle(), p);
    LMacWindow::GetWindowRect(child.GetWindowHandle(), c);
    EXPECT_NEAR((c.left + c.right) / 2.0, (p.left + p.right) / 2.0, s);
    EXPECT_NEAR((c.top + c.bottom) / 2.0, (p.top + p.bottom) / 2.0, s);
    // A child larger than the screen: centred it would start left of the
    // screen, which gives the left edge; its middle lies above the lowest
    // place the screen allows (in the window system's upward space), which
    // gives that place: the top edge.
    RecordingWindow small, huge;
    Open(small, 100, 100, 500, 400, false);
    // 2400 x 1300 pixels exceed the 1920 x 1080 screen both ways, so both clamps of the comment
    // above apply.
    ASSERT_TRUE(huge.CreateNonResizableModelessWindow(2400, 1300, small.GetWindowHandle()));
    huge.CenterToParent();
    LMacWindow::GetWindowRect(huge.GetWindowHandle(), c);
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    // A window without a parent is centred on its screen.
    RecordingWindow orphan;
    ASSERT_TRUE(orphan.CreateNonResizableModelessWindow(200, 100, nullptr));
    // With no parent CenterToParent records mode 2, the same as CenterDialog.
    orphan.CenterToParent();
    EXPECT_EQ(orphan.GetCenterMode(), 2);
    for (RecordingWindow* each : {&w, &parent, &child, &small, &huge, &orphan}) each->Close();
}

TEST_F(GeometryTest, SizesAreRestoredFromTheSettingsWithinTheMonitor) {
    TemporarySettingsHome home;
    const int s = Scale();
    const char* section = "GeometryTestWindow";
    // The cases run in order against one settings store, so the unstored case must come first,
    // because later cases leave X, Y, Width and Height written. In the third, x 5000 is pulled
    // back until the right edge meets the screen's: 1920 - 640 = 1280. In the fourth, -50 and -70
    // go to 0, and 100 x 80 is raised to the 300 x 200 minimum.
    const struct {
        bool stored;
        int x, y, width, height;
        int expectX, expectY, expectWidth, expectHeight;
    } cases[] = {
        {false, 0, 0, 0, 0, 200, 200, 800, 600},                 // the defaults
        {true, 100, 50, 640, 480, 100, 50, 640, 480},
        {true, 5000, 50, 640, 480, kScreenWidth - 640, 50, 640, 480},  // pulled back onto the monitor
        {true, -50, -70, 100, 80, 0, 0, 300, 200},              // at least the minimum size
        {true, 0, 0, 5000, 5000, 0, 0, kScreenWidth, kScreenHeight},
    };
    for (const auto& c : cases) {
        // The trace names a case by its stored x; the first and last cases both show 0.
        SCOPED_TRACE(c.x);
        if (c.stored) {
            LUserSettingSetInt(section, "X", c.x);
            LUserSettingSetInt(section, "Y", c.y);
            LUserSettingSetInt(section, "Width", c.width);
            LUserSettingSetInt(section, "Height", c.height);
        }
        RecordingWindow w;
        // Made at 200 x 100, so any other size comes from the restore.
        ASSERT_TRUE(w.CreateResizableModelessWindow(200, 100, nullptr));
        // 800 x 600 is the default size and 300 x 200 the minimum, as the expected rows show.
        w.WindowSizeSettingsRestore(section, 800, 600, 300, 200, false);
        // The restore records mode 3 in every case.
        EXPECT_EQ(w.GetCenterMode(), 3);
        RECT r{};
        LMacWindow::GetWindowRect(w.GetWindowHandle(), r);
        EXPECT_EQ(r.left, c.expectX);
        EXPECT_EQ(r.top, c.expectY);
        EXPECT_EQ(r.right - r.left, c.expectWidth);
        EXPECT_EQ(r.bottom - r.top, c.expectHeight);
        EXPECT_FALSE(w.IsWindowVisible()) << "not shown before the window is ready for layout";
        w.Close();
    }
    // What is stored comes back.
    RecordingWindow w;
    ASSERT_TRUE(w.CreateResizableModelessWindow(200, 100, nullptr));
    // Whole points, so the stored values are the pixels as they stand: 60 * s, 70 * s, 300 * s and
    // 250 * s.
    w.MoveWindowPixels(60 * s, 70 * s, 300 * s, 250 * s, false);
    w.WindowSizeSettingsStore(section);
    // The fallback -1 tells a missing key from a stored value.
    EXPECT_EQ(LUserSettingGetInt(section, "X", -1), 60 * s);
    EXPECT_EQ(LUserSettingGetInt(section, "Y", -1), 70 * s);
    EXPECT_EQ(LUserSettingGetInt(section, "Width", -1), 300 * s);
    EXPECT_EQ(LUserSettingGetInt(section, "Height", -1), 250 * s);
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(LUserSettingGetBool(section, "Maximized", true));
    w.Close();
}

}  // namespace
