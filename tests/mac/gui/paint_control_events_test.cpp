// A custom-drawn control in a real window hears the mouse in its own pixels,
// holds the capture, dims itself while disabled, follows its window's
// backing scale and hears being shown and hidden.
#include <gdk/gdk.h>

#include <memory>
#include <vector>

#include "gui_fixture.h"
#include "mac/gui/cocoa_paint_control_impl.h"
#include "mac/gui/gui_init.h"
#include "mac/gui/paint_control.h"
#include "mac/paint/paint_context.h"
#include "mac/shell/mouse_handler.h"
#include "mac/shell/notification_center.h"
#include "test_window.h"

namespace {

// The tag that ties the view made in Open to control.Init.
constexpr int kControl = 41;

struct Point2 {
    int x, y;
};

class Recorder : public LPaintControl {
public:
    void Paint(LPaintContext& context) override {
        ++paints;
        // Fills the whole control with opaque red, which the half-alpha test blends against the
        // background.
        context.FillRect(LGuiColor(255, 0, 0), 0, 0, GetWidthPixels(), GetHeightPixels());
    }
    void EvLButtonDown(int x, int y) override { downs.push_back({x, y}); }
    void EvLButtonUp(int x, int y) override { ups.push_back({x, y}); }
    void EvMouseMove(int x, int y) override { moves.push_back({x, y}); }
    void EvDisplayScaleFactorChanged(double scale) override { scales.push_back(scale); }
    void EvShow(bool shown) override { shows.push_back(shown); }
    bool EvFocusSet() override {
        ++focusSet;
        return true;
    }
    bool EvFocusLost() override {
        ++focusLost;
        return true;
    }
    int focusSet = 0, focusLost = 0;
    std::vector<Point2> downs, ups, moves;
    std::vector<double> scales;
    std::vector<bool> shows;
    int paints = 0;
};

class PaintControlEventsTest : public GuiTest {
protected:
    static void SetUpTestSuite() {
        GuiTest::SetUpTestSuite();
        LGuiInit();
    }
    // onInit runs while ShowAt creates the window. It places a 100 x 60 point view at 20, 10 and
    // binds the control to it. The wait makes sure the control has painted before any event is
    // sent.
    void Open(RecordingWindow& w) {
        w.onInit = [this](RecordingWindow& self) {
            view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(20, 10, 100, 60), kControl, &self);
            self.GetWindowHandle()->addSubview(view);
            control.Init(self, kControl);
        };
        ShowAt(w, 100, 100, 300, 200);
        ASSERT_TRUE(WaitFor([&] { return control.paints > 0; }));
    }
    // The payload is the scale the window had before the change, not the new one.
    void PostScaleChange(RecordingWindow& w, double oldScale) {
        LNotificationCenter::Default().post(kWindowDidChangeBackingPropertiesNotification, w.GetPlatformWindow(),
                                            oldScale);
    }
    Recorder control;
    std::shared_ptr<LCocoaPaintControlImpl> view;
};

TEST_F(PaintControlEventsTest, ClicksArriveInControlPixels) {
    const int s = Scale();
    RecordingWindow w;
    Open(w);
    // The click is given in points. Down events arrive in device pixels, so at s = 2 the click
    // reads about 61, 41, within 1 for rounding.
    Click(*view, 30.5, 20.5);
    // Waiting for the release guarantees that the press was delivered before it.
    ASSERT_TRUE(WaitFor([&] { return !control.ups.empty(); }));
    ASSERT_EQ(control.downs.size(), 1u);
    EXPECT_NEAR(control.downs[0].x, 30.5 * s, 1);
    EXPECT_NEAR(control.downs[0].y, 20.5 * s, 1);
    w.Close();
}

TEST_F(PaintControlEventsTest, MovesOutsideAreDroppedUnlessCaptured) {
    const int s = Scale();
    RecordingWindow w;
    Open(w);
    // The handler is fed directly, bypassing the display server, to test the control's own
    // filtering.
    LMouseHandler* handler = view->mouseHandler();
    ASSERT_NE(handler, nullptr) << "the control hears its view's mouse";
    const int width = control.GetWidthPixels(), height = control.GetHeightPixels();
    // Each point is one past an edge. Valid pixels run from 0 to width - 1 and from 0 to height -
    // 1.
    const std::vector<Point2> outside = {{width, 5}, {5, -1}, {-1, 5}, {5, height}};
    for (const Point2 p : outside) handler->EvMouseMove(p.x, p.y);
    // The bottom-right pixel is the last one still inside the control.
    handler->EvMouseMove(width - 1, height - 1);
    ASSERT_EQ(control.moves.size(), 1u) << "only the move inside arrives";
    EXPECT_EQ(control.moves[0].x, width - 1);

    control.moves.clear();
    // With capture held, all four outside points are delivered.
    control.SetCapture();
    EXPECT_TRUE(control.IsCaptured());
    for (const Point2 p : outside) handler->EvMouseMove(p.x, p.y);
    EXPECT_EQ(control.moves.size(), outside.size()) << "a captured control hears every move";
    // A real move far outside the control, in the window's corner.
    control.moves.clear();
    // This is a real pointer move through the server, to -15, 120 points: left of the view and
    // below its 60-point height.
    MovePointerTo(*view, -15, 120);
    ASSERT_TRUE(WaitFor([&] { return !control.moves.empty(); }));
    EXPECT_NEAR(control.moves.back().x, -15 * s, 1);
    EXPECT_NEAR(control.moves.back().y, 120 * s, 1);
    control.ReleaseCapture();
    EXPECT_FALSE(control.IsCaptured());
    // After release no button is reported held, checked here for both 1 and 4.
    EXPECT_FALSE(LPaintControl::IsMouseButtonPressed(1));
    EXPECT_FALSE(LPaintControl::IsMouseButtonPressed(4));
    w.Close();
}

TEST_F(PaintControlEventsTest, HeldButtonsAreReadFromTheServer) {
    RecordingWindow w;
    Open(w);
    MovePointerTo(*view, 10, 10);
    // The press goes through the server, and IsMouseButtonPressed reads the server's state. The
    // pump gives the press time to register.
    Button(2, true);
    Pump(100);
    EXPECT_TRUE(LPaintControl::IsMouseButtonPressed(2)) << "2 is the middle button";
    EXPECT_FALSE(LPaintControl::IsMouseButtonPressed(3));
    EXPECT_FALSE(LPaintControl::IsMouseButtonPressed(1));
    Button(2, false);
    Pump(100);
    EXPECT_FALSE(LPaintControl::IsMouseButtonPressed(2));
    w.Close();
}

TEST_F(PaintControlEventsTest, ADisabledControlPaintsAtHalfAlpha) {
    RecordingWindow w;
    Open(w);
    const int paints = control.paints;
    // Disabling the view triggers a repaint, which the test waits for by counting paints.
    view->setEnabled(false);
    ASSERT_TRUE(WaitFor([&] { return control.paints > paints; }));
    Pump(100);
    // Half of red over the window's dark grey 75, 75, 75.
    const Rgb dim = ViewPixel(*view, 50, 30);
    // Half of 255 plus half of 75 is 165, and half of 75 is 37.5, which is about 38, within 3.
    EXPECT_NEAR(dim.r, 165, 3);
    EXPECT_NEAR(dim.g, 38, 3);
    EXPECT_NEAR(dim.b, 38, 3);
    w.Close();
}

TEST_F(PaintControlEventsTest, OnlyAChangeOfTheWholeScaleIsHeard) {
    const int s = Scale();
    RecordingWindow w;
    Open(w);
    // The window's scale is s; the notification names the one before.
    const double other = s == 1 ? 2.0 : 1.0;
    const int paints = control.paints;
    PostScaleChange(w, other);
    // No wait is used: the control must hear the notification synchronously, during post.
    ASSERT_EQ(control.scales.size(), 1u);
    EXPECT_DOUBLE_EQ(control.scales[0], double(s));
    EXPECT_TRUE(WaitFor([&] { return control.paints > paints; })) << "and it paints again";
    // s + 0.2 rounds to s, so the old scale equals the current one and nothing is heard.
    PostScaleChange(w, s + 0.2);
    EXPECT_EQ(control.scales.size(), 1u) << "2.0 to 2.2 rounds to the same";
    // After this the notification must no longer reach the control.
    control.DestroyPaintControl();
    PostScaleChange(w, other);
    EXPECT_EQ(control.scales.size(), 1u) << "a destroyed control hears nothing";
    w.Close();
}

TEST_F(PaintControlEventsTest, HidingAndShowingTheViewIsHeard) {
    RecordingWindow w;
    Open(w);
    // Clears the show events recorded while the window first opened.
    control.shows.clear();
    view->setHidden(true);
    ASSERT_TRUE(WaitFor([&] { return !control.shows.empty(); }));
    EXPECT_FALSE(control.shows.back());
    view->setHidden(false);
    ASSERT_TRUE(WaitFor([&] { return control.shows.size() >= 2; }));
    EXPECT_TRUE(control.shows.back());
    w.Close();
}

TEST_F(PaintControlEventsTest, FocusMovingBetweenControlsIsHeardByBoth) {
    RecordingWindow w;
    Recorder second;
    std::shared_ptr<LCocoaPaintControlImpl> other;
    w.onInit = [&](RecordingWindow& self) {
        view = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(20, 10, 100, 60), kControl, &self);
        other = std::make_shared<LCocoaPaintControlImpl>(LMakeRect(20, 100, 100, 60), kControl + 1, &self);
        self.GetWindowHandle()->addSubview(view);
        self.GetWindowHandle()->addSubview(other);
        control.Init(self, kControl);
        second.Init(self, kControl + 1);
    };
    ShowAt(w, 100, 100, 300, 200);
    // Gives the first view focus; its control must hear it exactly once.
    ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(view.get()));
    EXPECT_EQ(control.focusSet, 1);
    ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(other.get()));
    EXPECT_EQ(control.focusLost, 1);
    EXPECT_EQ(second.focusSet, 1);
    // Making the current responder first responder again changes nothing, so no second focusSet is
    // heard.
    ASSERT_TRUE(w.GetPlatformWindow()->makeFirstResponder(other.get()));
    EXPECT_EQ(second.focusSet, 1) << "no change, nothing heard";
    w.Close();
}

}  // namespace
