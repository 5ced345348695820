// The drop-down list in a real window with real input: its box opens one
// pixel below the control (above it near the screen's bottom), a click on a
// row picks once and closes the box, a click elsewhere closes it without a
// choice.
#include <gtk/gtk.h>

#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "library/viewcontrols/view_pdl.h"
#include "mac/dialogs/view_dialog.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/view_platform_paint_control.h"
#include "test_window.h"

namespace view_pdl_gui {
namespace {

constexpr int kSurfaceControl = 54;
constexpr int kDropDown = 40;
using P = LPaintControlPrePaint;
using Box = LBoundingBox2T<float>;
using PDL = LViewPDLTemplate<P>;

// Each test calls Open with a window position, then drives the drop-down with real clicks. The
// window records the ids of the commands it receives, and a pick shows up there as the drop-down's
// id.
class ViewPDLGuiTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    // The control's rect is given in surface pixels, so the point values are multiplied by Scale.
    // At scale 2 it spans 40..440 by 40..90 pixels and stays at 20..220 by 20..45 points. The pump
    // gives the window time to map and lay out before a test clicks.
    void Open(int x, int y) {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(0, 0, kWidth, kHeight), kSurfaceControl, &self);
            self.GetWindowHandle()->addSubview(view);
            surface.Init(self, kSurfaceControl);
            surface.GetPaintAdapter().EvSize();
            pdl = &surface.AddNewChildView<PDL>(kDropDown);
            const float s = float(Scale());
            pdl->MessageSendSetData(kViewMsgSetRect, Box(20 * s, 20 * s, 220 * s, 45 * s));
            for (const char* text : {"One", "Two", "Three"}) pdl->MessageSendSetString(kViewMsgPDLAddText, text);
        };
        ShowAt(w, x, y, kWidth, kHeight);
        Pump(150);
    }
    void TearDown() override {
        surface.Destroy();
        if (w.IsShown()) w.Close();
        GuiTest::TearDown();
    }
    // Both the list box's own flag and the drop-down's must agree, so a wait ends only once the
    // box is fully open or fully closed.
    bool BoxOpen() { return pdl->GetListBox().IsOpen() && pdl->IsListBoxOpen(); }
    // The point (60, 30) lies inside the control's 20..220 by 20..45 point rect.
    void PressControl() { Click(*view, 60, 30); }
    // Screen pixels of the open box.
    Box BoxOnScreen() { return pdl->GetListBox().GetFloatingAdapter()->GetScreenRect(); }
    // Only commands carrying the drop-down's id are counted, so each pick adds exactly one.
    size_t Commands() {
        size_t n = 0;
        for (int c : w.commands) n += c == kDropDown ? 1 : 0;
        return n;
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 120;
    RecordingWindow w;
    LViewSurfaceTemplate<P> surface;
    std::shared_ptr<LCocoaPaintControlImpl> view;
    PDL* pdl = nullptr;
};

TEST_F(ViewPDLGuiTest, OpensBelowPicksOnceAndClosesOnAClickElsewhere) {
    Open(100, 100);
    PressControl();
    ASSERT_TRUE(WaitFor([&] { return BoxOpen(); }));
    Pump(150);
    const Box control = pdl->ScreenRectGet();
    const Box box = BoxOnScreen();
    EXPECT_EQ(box.GetTop(), control.GetBottom() + 1);
    EXPECT_EQ(box.GetLeft(), control.GetLeft());
    // The box has three rows because three entries were added in Open.
    EXPECT_EQ(box.GetHeight(), 3 * pdl->GetItemHeight());
    SaveScreenshot("view-pdl-open");
    EXPECT_EQ(Commands(), 0u) << "the opening press's release picks nothing";

    // The second row.
    const double s = Scale();
    // The box is a separate window outside the view, so the click goes to root coordinates. Its
    // height of 1.5 rows hits the middle of row index 1, and its x is 30 pixels in from the box's
    // left edge.
    ClickAtRoot((box.GetLeft() + 30) / s, (box.GetTop() + 1.5 * pdl->GetItemHeight()) / s);
    ASSERT_TRUE(WaitFor([&] { return !BoxOpen(); }));
    Pump(100);
    EXPECT_EQ(Commands(), 1u);
    EXPECT_EQ(pdl->GetSelectedIndex(), 1);

    PressControl();
    ASSERT_TRUE(WaitFor([&] { return BoxOpen(); }));
    Pump(100);
    // In the window, away from the control and the box.
    Click(*view, kWidth - 20, kHeight - 20);
    ASSERT_TRUE(WaitFor([&] { return !BoxOpen(); }));
    Pump(100);
    EXPECT_EQ(Commands(), 1u) << "no choice";
    EXPECT_EQ(pdl->GetSelectedIndex(), 1);
}

TEST_F(ViewPDLGuiTest, OpensAboveNearTheScreensBottom) {
    Open(100, 100);
    const LRectangle monitor = LViewPlatform<P>::GetMonitorRect(&w);
    ASSERT_FALSE(monitor.IsEmpty());
    const int s = Scale();
    // This puts the window's bottom 10 points above the monitor's bottom, leaving too little room
    // below the control for three rows.
    w.MoveWindowPixelsDontRestrictToMainMonitor(100 * s, monitor.GetBottom() - (kHeight + 10) * s, kWidth * s,
                                                kHeight * s);
    Pump(300);
    PressControl();
    ASSERT_TRUE(WaitFor([&] { return BoxOpen(); }));
    Pump(100);
    const Box control = pdl->ScreenRectGet();
    const Box box = BoxOnScreen();
    // Opening above has no one-pixel gap: the box's bottom meets the control's top exactly.
    EXPECT_EQ(box.GetBottom(), control.GetTop());
}

}  // namespace
}  // namespace view_pdl_gui
