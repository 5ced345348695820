// A custom-drawn control in a real window: its view paints it through the
// drawing layer in device pixels, invalidates only what the control asks,
// and tells it when its window gains and loses the keyboard.
#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/paint_control.h"
#include "mac/paint/paint_context.h"
#include "platform/ui/cursor.h"
#include "test_window.h"

namespace {

// The tag shared by the recording view and control.Init.
constexpr int kControl = 40;

// Paints a red square at its top-left pixel corner and a blue one at its
// bottom-right, 10 device pixels each, and records what it is told.
class Squares : public LPaintControl {
public:
    // Records the region of each paint, so a test can see exactly what was repainted.
    void Paint(LPaintContext& context) override {
        LRectangle region;
        context.GetPaintRegion(region);
        regions.push_back(region);
        context.FillRect(LGuiColor(255, 0, 0), 0, 0, 10, 10);
        // The blue square's origin is 10 pixels in from the right and bottom edges, in device
        // pixels.
        context.FillRect(LGuiColor(0, 0, 255), GetWidthPixels() - 10, GetHeightPixels() - 10, 10, 10);
    }
    bool EvFocusSet() override {
        ++focusSet;
        return true;
    }
    bool EvFocusLost() override {
        ++focusLost;
        return true;
    }
    void EvSize() override { ++sizes; }
    void EvShow(bool) override { ++shows; }
    std::vector<LRectangle> regions;
    int focusSet = 0, focusLost = 0, sizes = 0, shows = 0;
};

// The control's view, recording the rectangles it is asked to draw.
class RecordingPaintView : public LCocoaPaintControlImpl {
public:
    using LCocoaPaintControlImpl::LCocoaPaintControlImpl;
    // Records the dirty rectangle, which is in points, before the base class paints.
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override {
        dirty_.push_back(dirty);
        LCocoaPaintControlImpl::drawRect(context, dirty);
    }
    std::vector<LNativeRect> dirty_;
};

class PaintControlTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    // The window holds the control's view, which paints once shown.
    void Open(RecordingWindow& w, int x) {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<RecordingPaintView>(LMakeRect(20, 10, 100, 60), kControl, &self);
            self.GetWindowHandle()->addSubview(view);
            control.Init(self, kControl);
        };
        ShowAt(w, x, 100, 300, 200);
        // Returns only once the control has painted for the first time.
        ASSERT_TRUE(WaitFor([&] { return !control.regions.empty(); }));
    }
    Squares control;
    std::shared_ptr<RecordingPaintView> view;
};

TEST_F(PaintControlTest, TheControlPaintsInDevicePixels) {
    const int s = Scale();
    RecordingWindow w;
    Open(w, 100);
    ASSERT_TRUE(control.IsValid());
    // The view is 100 x 60 points, so the control measures 100s x 60s device pixels.
    EXPECT_EQ(control.GetWidthPixels(), 100 * s);
    EXPECT_EQ(control.GetHeightPixels(), 60 * s);
    // 10 device pixels are 10 / s points.
    const Rgb red = ViewPixel(*view, 9.5 / s, 9.5 / s);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.b, 0);
    const Rgb past = ViewPixel(*view, 10.5 / s, 10.5 / s);
    EXPECT_NE(past.r, 255) << "the square ends at 10 device pixels";
    // One device pixel in from the view's bottom-right corner, inside the blue square.
    const Rgb blue = ViewPixel(*view, 100 - 1.0 / s, 60 - 1.0 / s);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);
    w.Close();
    // Closing the window alone unbinds the control.
    EXPECT_FALSE(control.IsValid()) << "the window's end unbinds the control";
}

TEST_F(PaintControlTest, AnUpdatedRectangleIsAllThatIsPaintedAgain) {
    const int s = Scale();
    RecordingWindow w;
    Open(w, 100);
    // Both records are cleared after the first paint so that only the Update's repaint is seen.
    control.regions.clear();
    view->dirty_.clear();
    // The arguments are x, y, width, height in device pixels. The painted region holds right = 10
    // + 30 = 40 and bottom = 20 + 40 = 60, while the dirty rectangle holds the same values divided
    // by s.
    control.Update(10, 20, 30, 40);
    ASSERT_TRUE(WaitFor([&] { return !control.regions.empty(); }));
    const LNativeRect dirty = view->dirty_.back();
    EXPECT_DOUBLE_EQ(dirty.origin.x, 10.0 / s) << "pixels become points";
    EXPECT_DOUBLE_EQ(dirty.origin.y, 20.0 / s);
    EXPECT_DOUBLE_EQ(dirty.size.width, 30.0 / s);
    EXPECT_DOUBLE_EQ(dirty.size.height, 40.0 / s);
    const LRectangle region = control.regions.back();
    EXPECT_EQ(region.left, 10);
    EXPECT_EQ(region.top, 20);
    EXPECT_EQ(region.right, 40);
    EXPECT_EQ(region.bottom, 60);
    w.Close();
}

TEST_F(PaintControlTest, TheFocusedControlHearsItsWindowGainAndLoseTheKeyboard) {
    RecordingWindow w, other;
    Open(w, 100);
    ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(view.get()));
    // The current count is the baseline, since gaining first responder may already have counted
    // one focusSet.
    const int set = control.focusSet;
    // Showing another window takes the keyboard away, so the focused control hears focusLost.
    ShowAt(other, 600, 100, 200, 100);
    EXPECT_TRUE(WaitFor([&] { return control.focusLost == 1; }));
    // Raising the first window again must give the control a new focusSet.
    LMacWindow::SetWindowTop(w.GetWindowHandle());
    ASSERT_TRUE(WaitFor([&] { return w.IsKey(); }));
    EXPECT_TRUE(WaitFor([&] { return control.focusSet == set + 1; }));
    other.Close();
    w.Close();
}

TEST_F(PaintControlTest, TheViewShowsItsKeptCursorOverItsWholeBounds) {
    RecordingWindow w;
    Open(w, 100);
    const zephon::ui::Cursor hand = zephon::ui::Cursor::Named(zephon::ui::CursorKind::kHand);
    view->widget().SetCursor(hand);
    // Keeps the hand as the view's default cursor. The widget's cursor is then cleared, so
    // resetCursorRects has to restore the hand from the kept copy.
    view->setDefaultCursor(true);
    view->widget().SetCursor(zephon::ui::Cursor());
    view->resetCursorRects();
    EXPECT_EQ(view->widget().CurrentCursor(), hand);
    // Hidden and shown again, the view gets its cursor back.
    control.shows = 0;
    view->setHidden(true);
    ASSERT_TRUE(WaitFor([&] { return control.shows == 1; }));
    // The widget's cursor is cleared while the view is hidden, so the hand can only come back when
    // the view is shown again.
    view->widget().SetCursor(zephon::ui::Cursor());
    view->setHidden(false);
    ASSERT_TRUE(WaitFor([&] { return control.shows == 2; }));
    EXPECT_EQ(view->widget().CurrentCursor(), hand);
    // Without a kept cursor the view shows its parent's.
    view->setDefaultCursor(false);
    view->widget().SetCursor(hand);
    view->resetCursorRects();
    // Without a kept cursor, resetCursorRects leaves the empty Cursor, which stands for the
    // parent's.
    EXPECT_EQ(view->widget().CurrentCursor(), zephon::ui::Cursor());
    w.Close();
}

TEST_F(PaintControlTest, AViewOfAnotherKindLeavesTheControlUnbound) {
    RecordingWindow w;
    const int s = Scale();
    // The window is made directly rather than through ShowAt, so onInit is not used. Its size is
    // given in device pixels, 300s by 200s.
    ASSERT_TRUE(w.CreateNonResizableModelessWindow(300 * s, 200 * s, nullptr));
    // This view carries the control's tag but is a plain LNativeView, not a
    // LCocoaPaintControlImpl.
    auto plain = std::make_shared<LNativeView>(LMakeRect(0, 0, 50, 50));
    plain->setTag(kControl);
    w.GetWindowHandle()->addSubview(plain);
    control.Init(w, kControl);
    EXPECT_FALSE(control.IsValid());
    // Both Update forms are called on the unbound control, and its width still reads 0 afterwards.
    control.Update();
    control.Update(1, 2, 3, 4);
    EXPECT_EQ(control.GetWidthPixels(), 0);
    w.Close();
}

}  // namespace
