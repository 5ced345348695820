// The sliders with the split test's filled look on: asked once, a rounded
// track filled up to a round thumb for horizontal sliders, the classic look
// for vertical ones. Its own process under CTest, so the look is chosen here.

#include <cstring>

#include "library/system/settings/variant_app_hook.h"
#include "library/viewcontrols/view_slider.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using IntSlider = LViewSliderTemplate<Control, int>;
using DoubleSlider = LViewSliderTemplate<Control, double>;

// The hook counts its calls, so a test can tell whether building a slider asks it again.
int asked = 0;
// The hook answers true for the code "Rztb" and false for any other.
bool FilledLookOn(const char* code) {
    ++asked;
    return std::strcmp(code, "Rztb") == 0;
}


// 200 x 30 at (10, 10): margins of half a character (9), a track of 8
// pixels from (19, 21) to (201, 29), a thumb of 18.
struct FilledHost : ControlsHost {
    FilledHost() : slider(surface.AddNewChildView<IntSlider>(4, Box(10, 10, 210, 40))) { Repaints(); }
    IntSlider& slider;
};

}  // namespace

class ViewSliderFilled : public ::testing::Test {
protected:
    // The hook is installed once for the whole suite and removed after it.
    static void SetUpTestSuite() { LSVariantAppInstall(FilledLookOn); }
    static void TearDownTestSuite() { LSVariantAppInstall(nullptr); }
    // One slider of each value type is built first. If either shows the classic look, the look was
    // already fixed in this process, so the test is skipped rather than failed.
    void SetUp() override {
        ControlsHost host;
        if (!host.surface.AddNewChildView<IntSlider>(1, Box()).IsShowingFilledTrack() ||
            !host.surface.AddNewChildView<DoubleSlider>(2, Box()).IsShowingFilledTrack())
            GTEST_SKIP() << "the classic look was chosen first in this process";
    }
};

TEST_F(ViewSliderFilled, IsAskedOncePerRunAndSetsItsGeometryAtConstruction) {
    const int before = asked;
    FilledHost host;
    // Building another slider does not call the hook again.
    EXPECT_EQ(asked, before);
    EXPECT_EQ(host.slider.GetLeftMargin(), 9);
    EXPECT_EQ(host.slider.GetTopMargin(), 9);
    EXPECT_EQ(host.slider.GetThumbWidth(), 18);
    EXPECT_EQ(host.slider.GetThumbHeight(), 18);
    EXPECT_EQ(host.slider.GetTrackThickness(), 8);
    // The track runs from 10 + 9 = 19 to 210 - 9 = 201, and is 8 thick around the middle height 25
    // (10 + 15), so from y 21 to 29.
    EXPECT_EQ(host.slider.GetTrackRect(), Box(19, 21, 201, 29));
    // The mouse maps onto the track between the margins.
    host.slider.EventSendPosition(kViewEvLButtonDown, 9 + 91, 15);
    int value = 0;
    host.slider.MessageSendGetInt(IntSlider::kViewMsgGetValueInt, value);
    EXPECT_EQ(value, 50);
}

TEST_F(ViewSliderFilled, FillsTheTrackUpToARoundThumbWhoseDotShrinksWhilePressed) {
    FilledHost host;
    // At 50 the thumb's centre sits at x 19 + 91 = 110.
    host.slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 50);
    const paint_test::Pixel full = Px(LViewColorThemeSliderTrackFull());
    const paint_test::Pixel track = Px(LViewColorThemeSliderTrack());
    {
        Painted painted(host.slider);
        EXPECT_EQ(painted.At(60, 25), full);
        EXPECT_EQ(painted.At(160, 25), track);
        EXPECT_EQ(painted.At(110, 25), full) << "the thumb's dot";
        EXPECT_EQ(painted.At(117, 25), paint_test::kWhite) << "the thumb's ring";
        EXPECT_EQ(painted.At(115, 25), full);
        // y 18 lies above the track's top at 21, so nothing is painted there.
        EXPECT_EQ(painted.At(60, 18), paint_test::kNone) << "a thin track";
        EXPECT_EQ(painted.At(20, 25), full) << "the rounded start";
        EXPECT_EQ(painted.At(199, 25), track) << "the rounded end";
    }
    // The press lands where the thumb already is, so the value stays 50 and only the dot changes.
    host.slider.EventSendPosition(kViewEvLButtonDown, 100, 15);
    {
        Painted painted(host.slider);
        EXPECT_EQ(painted.At(116, 25), paint_test::kWhite) << "the smaller dot while pressed";
    }
    // The count is read before the release, so the next read covers only the release.
    host.Repaints();
    host.slider.EventSendPosition(kViewEvLButtonUp, 100, 15);
    EXPECT_EQ(host.Repaints(), 1u) << "the dot grows back";
    EXPECT_NE(Painted(host.slider).At(116, 25), paint_test::kWhite);
}

TEST_F(ViewSliderFilled, AVerticalSliderKeepsTheClassicLook) {
    ControlsHost host;
    IntSlider& slider = host.surface.AddNewChildView<IntSlider>(4, Box(10, 10, 40, 210));
    slider.MessageSendSetInt(IntSlider::kViewMsgSetOrientation, 1);
    slider.MessageSendSetInt(IntSlider::kViewMsgSetValueInt, 100);
    Painted painted(slider);
    // The classic thumb colour at the top of the slider, with no filled track beside it, shows the
    // classic look.
    EXPECT_EQ(painted.At(15, 27), Px(slider.GetThumbColor()));
    EXPECT_NE(painted.At(25, 100), Px(LViewColorThemeSliderTrackFull()));
}

}  // namespace view_test
