// The sliders in the classic look: value round trips, ranges, the mouse
// edit, the repainted band, tick marks and the painted track and thumb.
// This suite runs with the split test's filled look off (its own process
// under CTest); view_slider_filled_test.cpp covers the filled look.

#include <cmath>
#include <functional>

#include "library/viewcontrols/view_slider.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using IntSlider = LViewSliderTemplate<Control, int>;
using DoubleSlider = LViewSliderTemplate<Control, double>;

// A slider of 200 x 30 at (10, 10). Painted once, its margins are one
// character (8 pixels) and its track 184 pixels long.
template <class S>
struct SliderHost : ControlsHost {
    // In the classic look the margins are set by a first paint, as the comment above says. The
    // repaints from that paint are then read off so each test starts at zero. In the filled look
    // the fixture skips the test anyway.
    SliderHost() : slider(surface.AddNewChildView<S>(4, Box(10, 10, 210, 40))) {
        if (slider.IsShowingFilledTrack()) return;
        Painted painted(slider);
        Repaints();
    }
    int Int() {
        // The odd start value makes a missing answer visible, since the message must also answer
        // 1.
        int value = -12345;
        EXPECT_EQ(slider.MessageSendGetInt(S::kViewMsgGetValueInt, value), 1);
        return value;
    }
    double Double() {
        double value = -12345;
        EXPECT_EQ(slider.MessageSendGetData(S::kViewMsgGetValueDouble, value), 1);
        return value;
    }
    S& slider;
};


}  // namespace

class ViewSlider : public ::testing::Test {
protected:
    // The look is fixed once per process, so if the filled look was already chosen, each test is
    // skipped rather than failed.
    void SetUp() override {
        ControlsHost host;
        if (host.surface.AddNewChildView<IntSlider>(1, Box()).IsShowingFilledTrack() ||
            host.surface.AddNewChildView<DoubleSlider>(2, Box()).IsShowingFilledTrack())
            GTEST_SKIP() << "the filled look was chosen first in this process";
    }
};

TEST_F(ViewSlider, AnIntegerSliderReadsBackEveryValueSet) {
    struct Range {
        int minimum;
        int maximum;
    };
    // Each range is set through the messages, then every value in it is checked twice: once set by
    // message and once through InitRangeSet(), which sets the range and the value together.
    for (const Range range : {Range{0, 100}, Range{10, 20000}, Range{-60, 0}}) {
        SliderHost<IntSlider> host;
        host.slider.MessageSendSetInt(IntSlider::kViewMsgSetMinimumInt, range.minimum);
        host.slider.MessageSendSetInt(IntSlider::kViewMsgSetMaximumInt, range.maximum);
        int wrong = 0;
        for (int v = range.minimum; v <= range.maximum; ++v) {
            host.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, v);
            if (host.Int() != v) ++wrong;
            host.slider.InitRangeSet(range.minimum, range.maximum, v);
            if (host.Int() != v) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << range.minimum << ".." << range.maximum;
    }
}

TEST_F(ViewSlider, ValuesAreTruncatedForIntegersAndClampedToTheRange) {
    SliderHost<IntSlider> i;
    SliderHost<DoubleSlider> d;
    // A fresh slider of either type starts at 50 of 0..100.
    EXPECT_EQ(i.Int(), 50);
    EXPECT_EQ(d.Double(), 50.0);
    // 0.999 of 0..100.
    const double almost = 99.9;
    d.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetValueDouble, almost);
    EXPECT_NEAR(d.Double(), 99.9, 1e-9);
    // The integer reading of 99.9 truncates to 99, and so does mapping the relative position
    // 0.999.
    EXPECT_EQ(d.Int(), 99);
    EXPECT_EQ(i.slider.MapRelativePosToValue(0.999), 99);
    i.slider.MessageSendSetDouble(IntSlider::kViewMsgSetValueDouble, almost);
    EXPECT_EQ(i.Int(), 99);
    // An integer slider given 99.9 keeps 99, so its double reading is 99.0 as well.
    EXPECT_EQ(i.Double(), 99.0);
    // Out of range.
    i.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 250);
    EXPECT_EQ(i.Int(), 100);
    // 250 is clamped to the maximum, 100, at position 1.0. -5 is clamped to the minimum, at
    // position 0.0.
    EXPECT_EQ(i.slider.GetPosition(), 1.0);
    i.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, -5);
    EXPECT_EQ(i.slider.GetPosition(), 0.0);
    // The double form of the range messages is truncated by an integer slider.
    const double half = 20.7;
    i.slider.MessageSendSetDouble(IntSlider::kViewMsgSetMaximumDouble, half);
    EXPECT_EQ(i.slider.GetMaximum(), 20);
}

TEST_F(ViewSlider, AnEmptyRangeGivesPositionZero) {
    SliderHost<IntSlider> host;
    // A range of zero width, 5..5, gives position 0 and keeps the value 5. The double slider gives
    // the same for 3..3.
    host.slider.InitRangeSet(5, 5, 5);
    EXPECT_EQ(host.slider.GetPosition(), 0.0);
    EXPECT_EQ(host.Int(), 5);
    SliderHost<DoubleSlider> d;
    const double three = 3.0;
    d.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetMinimumDouble, three);
    d.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetMaximumDouble, three);
    d.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetValueDouble, three);
    EXPECT_EQ(d.slider.GetPosition(), 0.0);
    EXPECT_EQ(d.Double(), 3.0);
}

TEST_F(ViewSlider, ARangeChangeKeepsTheThumbAndChangesTheValue) {
    SliderHost<IntSlider> host;
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 40);
    host.Repaints();
    // The position 0.4 (40 of 0..100) is kept. With a maximum of 200 it becomes 0.4 x 200 = 80,
    // and with the minimum raised to 100 it becomes 100 + 0.4 x 100 = 140.
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetMaximumInt, 200);
    EXPECT_EQ(host.Int(), 80);
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetMinimumInt, 100);
    EXPECT_EQ(host.Int(), 140);
    // Neither change repaints or reports, because the thumb does not move.
    EXPECT_EQ(host.Repaints(), 0u);
    EXPECT_TRUE(host.Commands().empty());
}

TEST_F(ViewSlider, ASetValueRepaintsTheBandBetweenTheThumbsAndSendsNothing) {
    SliderHost<IntSlider> host;
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 25);
    // A set value asks for exactly one update rectangle.
    ASSERT_EQ(host.surface.GetPaintAdapter().updates.size(), 1u);
    const auto area = host.surface.GetPaintAdapter().updates[0];
    // From the thumb at 25 (x = 18 + 46) to the thumb at 50 (x = 18 + 92), one thumb (10) more each side.
    EXPECT_NEAR(area.x, 10 + 8 + 46 - 10, 1);
    // The surface repaints one pixel more to the right and below.
    EXPECT_NEAR(area.x + area.w, 10 + 8 + 92 + 10 + 1, 1);
    // The band keeps the slider's full height, from y 10.
    EXPECT_EQ(area.y, 10);
    EXPECT_NEAR(area.h, 30 + 1, 1);
    EXPECT_TRUE(host.Commands().empty());
}

TEST_F(ViewSlider, APressMovesTheThumbUnderThePointerAndADragReportsEveryMove) {
    SliderHost<IntSlider> host;
    // In slider coordinates the track starts at 8, so 8 + 46 is a quarter of 184 and gives 25. The
    // press reports once, captures the mouse and sets drag state 1.
    host.slider.EventSendPosition(kViewEvLButtonDown, 8 + 46, 15);
    EXPECT_EQ(host.Int(), 25);
    EXPECT_EQ(host.Commands().size(), 1u);
    EXPECT_TRUE(host.surface.MouseIsCaptured(host.slider.GetViewHandle()));
    EXPECT_EQ(host.slider.GetDragState(), 1);
    // The moves go to 100 (50), 100 again (no change), 300 (clamped to 100) and -50 (clamped to
    // 0). Each move reports.
    for (int x : {8 + 92, 8 + 92, 300, -50}) host.slider.EventSendPosition(kViewEvMouseMove, x, 15);
    EXPECT_EQ(host.Commands().size(), 4u) << "also a move that changes nothing";
    EXPECT_EQ(host.Int(), 0) << "beyond the start";
    // The release reports nothing, releases the capture and clears the drag state.
    host.slider.EventSendPosition(kViewEvLButtonUp, -50, 15);
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_FALSE(host.surface.IsCaptureActive());
    EXPECT_EQ(host.slider.GetDragState(), 0);
    // Moves without a press do nothing.
    host.slider.EventSendPosition(kViewEvMouseMove, 100, 15);
    EXPECT_EQ(host.Int(), 0);
    // A double click reports once more and moves nothing.
    host.slider.EventSendPosition(kViewEvDoubleClick, 150, 15);
    // The double click reports the slider's id 4 with a second value of 0, and the value stays 0.
    EXPECT_EQ(host.Commands(), (std::vector<std::pair<int, int>>{{4, 0}}));
    EXPECT_EQ(host.Int(), 0);
}

TEST_F(ViewSlider, ADisabledSliderIgnoresTheMouseButStillReportsADoubleClick) {
    SliderHost<IntSlider> host;
    host.slider.MessageSendSetBool(kViewMsgSetEnabled, false);
    host.slider.EventSendPosition(kViewEvLButtonDown, 20, 15);
    // The pressed state still follows the button while disabled, but the value stays 50, the mouse
    // is not captured and nothing is reported.
    EXPECT_TRUE(host.slider.IsPressed());
    host.slider.EventSendPosition(kViewEvMouseMove, 100, 15);
    host.slider.EventSendPosition(kViewEvLButtonUp, 100, 15);
    EXPECT_FALSE(host.slider.IsPressed());
    EXPECT_EQ(host.Int(), 50);
    EXPECT_FALSE(host.surface.IsCaptureActive());
    EXPECT_TRUE(host.Commands().empty());
    host.slider.EventSendPosition(kViewEvDoubleClick, 100, 15);
    EXPECT_EQ(host.Commands().size(), 1u);
}

TEST_F(ViewSlider, AVerticalSliderHasItsMinimumAtTheBottom) {
    ControlsHost host;
    IntSlider& slider = host.surface.AddNewChildView<IntSlider>(4, Box(10, 10, 40, 210));
    // Orientation 2 is refused; 1 is accepted and repaints once. The paint that follows sets the
    // vertical margins.
    EXPECT_EQ(slider.MessageSendSetInt(IntSlider::kViewMsgSetOrientation, 2), 0);
    host.Repaints();
    EXPECT_EQ(slider.MessageSendSetInt(IntSlider::kViewMsgSetOrientation, 1), 1);
    EXPECT_EQ(host.Repaints(), 1u);
    { Painted painted(slider); }
    // Margins of one character (17 pixels): the track runs from y 17 to 183.
    slider.EventSendPosition(kViewEvLButtonDown, 15, 20);
    int value = 0;
    slider.MessageSendGetInt(IntSlider::kViewMsgGetValueInt, value);
    // y 20 is 3 pixels below the track's top at 17. That gives 1 - 3 / 166 of the range, near the
    // maximum, because the maximum is at the top.
    EXPECT_GE(value, 97);
    slider.EventSendPosition(kViewEvMouseMove, 15, 183);
    slider.MessageSendGetInt(IntSlider::kViewMsgGetValueInt, value);
    EXPECT_EQ(value, 0);
    slider.EventSendPosition(kViewEvLButtonUp, 15, 183);
    // The press and the move each reported once; the release adds nothing.
    EXPECT_EQ(host.Commands().size(), 2u);
}

TEST_F(ViewSlider, CountsTicksFromTheMinimumWithACap) {
    struct Case {
        const char* what;
        double minimum, maximum, step;
        long count;
    };
    // -60..0 in steps of 3 gives 60 / 3 + 1 = 21 marks, counting the minimum. A step wider than
    // the range leaves only the minimum. A step of zero or below gives no marks, and a tiny step
    // stops at kMaxTicks.
    const Case cases[] = {
        {"decibels", -60, 0, 3, 21},
        {"tenths", 0, 1, 0.1, 11},
        {"step beyond the range", 0, 10, 20, 1},
        {"no step", 0, 10, 0, 0},
        {"negative step", 0, 10, -1, 0},
        {"tiny step", 0, 100, 1e-9, DoubleSlider::kMaxTicks},
    };
    for (const Case& c : cases) {
        SliderHost<DoubleSlider> host;
        host.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetMinimumDouble, c.minimum);
        host.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetMaximumDouble, c.maximum);
        host.slider.MessageSendSetDouble(DoubleSlider::kViewMsgSetTickStepDouble, c.step);
        EXPECT_EQ(host.slider.TickCount(), c.count) << c.what;
    }
    SliderHost<IntSlider> host;
    // The integer slider counts the same 21 for -60..0 in steps of 3.
    host.slider.InitRangeSet(-60, 0, 0);
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetTickStepInt, 3);
    EXPECT_EQ(host.slider.TickCount(), 21);
}

TEST_F(ViewSlider, PaintsAGradientTrackAnArrowThumbAndAlternatingTicks) {
    SliderHost<IntSlider> host;
    Painted plain(host.slider);
    const paint_test::Pixel thumb = Px(host.slider.GetThumbColor());
    // Track from (18, 20), 184 x 10; the thumb at x = 18 + 92 below it.
    EXPECT_EQ(plain.At(110, 35), thumb);
    EXPECT_EQ(plain.At(110, 27), thumb) << "the arrow's tip reaches into the track";
    EXPECT_NE(plain.At(60, 25), thumb);
    // The track is opaque, and its red channel is lower near the top than near the bottom.
    EXPECT_EQ(plain.At(60, 25).a, 255);
    EXPECT_LT(plain.At(60, 21).r, plain.At(60, 28).r) << "darker at the top";
    EXPECT_EQ(plain.At(60, 15), paint_test::kNone) << "no ticks";
    // x 16 lies left of the track's start at 18, so nothing is painted there.
    EXPECT_EQ(plain.At(16, 25), paint_test::kNone);

    host.slider.MessageSendSetBool(IntSlider::kViewMsgSetTicks, true);
    // Ticks are turned on with a step of 25, giving marks every 46 pixels from 18.
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetTickStepInt, 25);
    Painted ticked(host.slider);
    const paint_test::Pixel tick = Px(host.slider.GetTickColor());
    // Marks at 0, 25, 50, 75, 100: long (10), short (5), long, short, long, rising from y 19.
    const int xs[] = {18, 64, 110, 156, 202};
    for (int i = 0; i < 5; ++i) {
        int inked = 0;
        // Pixels in the tick colour are counted from y 5 to 19, above the track. Long marks get
        // about 10 and short ones about 5, within one pixel.
        for (int y = 5; y < 20; ++y) inked += ticked.At(xs[i], y) == tick ? 1 : 0;
        EXPECT_NEAR(inked, i % 2 == 0 ? 10 : 5, 1) << i;
    }
}

TEST_F(ViewSlider, AVerticalSliderPaintsItsThumbLeftOfTheTrack) {
    ControlsHost host;
    // The slider is 30 wide and 200 tall at (10, 10).
    IntSlider& slider = host.surface.AddNewChildView<IntSlider>(4, Box(10, 10, 40, 210));
    slider.MessageSendSetInt(IntSlider::kViewMsgSetOrientation, 1);
    slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 100);
    // At 100 the thumb sits at the track's top, y 10 + 17 = 27.
    Painted painted(slider);
    // Track at x 20..30 from y 27 to 193; the thumb at the top, its body left of the track.
    const paint_test::Pixel thumb = Px(slider.GetThumbColor());
    // The thumb's body is at x 15, left of the track's 20..30. Halfway down there is no thumb,
    // only the opaque track.
    EXPECT_EQ(painted.At(15, 27), thumb);
    EXPECT_NE(painted.At(15, 100), thumb);
    EXPECT_EQ(painted.At(25, 100).a, 255);
    // The vertical track's red channel rises from left to right.
    EXPECT_LT(painted.At(21, 100).r, painted.At(28, 100).r) << "darker at the left";
}

}  // namespace view_test
