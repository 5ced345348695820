// The volume slider's looks: the classic level line (green to 0 dB, red from
// there to the thumb), its ticks and thumb picture, and the filled look's
// boost colour, which a range ending at 0 dB never shows.

#include "library/viewcontrols/view_volume_slider.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using VolumeSlider = LViewVolumeSliderTemplate<Control>;

struct SliderHost : Hosted {
    SliderHost(int minimum, int maximum, int value, const Box& rect = Box(0, 0, 600, 30))
        : slider(surface.AddNewChildView<VolumeSlider>(60, rect)) {
        slider.MessageSendSetInt(VolumeSlider::kViewMsgSetMinimumInt, minimum);
        slider.MessageSendSetInt(VolumeSlider::kViewMsgSetMaximumInt, maximum);
        slider.MessageSendSetInt(VolumeSlider::kViewMsgSetValueInt, value);
    }
    std::unique_ptr<Painted> Paint() { return std::make_unique<Painted>(slider, 600, 30); }
    VolumeSlider& slider;
};

// The filled look needs variant "Rztb", the boost colour "UFFd"; each is
// asked once per process, so these tests run in a process of their own.
bool AllVariantsOn(const char*) { return true; }

}  // namespace

TEST(ViewVolumeSlider, StartsWithTicksEveryThreeDecibels) {
    SliderHost host(-60, 12, 0);
    EXPECT_TRUE(host.slider.AreTicksOn());
    EXPECT_EQ(host.slider.GetTickStep(), 3);
    EXPECT_EQ(host.slider.TickCount(), 25);
}

// 600 x 30: t = 10, o = 10, k = 6, e = 22; the track runs from 22 to 578
// (556 pixels) at rows 10..19 and the level line lies on row 15. 0 dB of
// -60..+12 is at 22 + 556 * 60 / 72 = 485.
TEST(ViewVolumeSlider, TheClassicLevelLineTurnsRedAboveZeroDecibels) {
    if (SliderHost(-60, 12, 0).slider.IsShowingFilledTrack()) GTEST_SKIP() << "this process shows the filled look";
    struct Case {
        int value;
        int thumbX;
    };
    for (const Case& c : {Case{6, 531}, Case{-6, 439}}) {
        SCOPED_TRACE(c.value);
        SliderHost host(-60, 12, c.value);
        auto canvas = host.Paint();
        const paint_test::Pixel green = Px(host.slider.GetLevelColour());
        const paint_test::Pixel red = Px(host.slider.GetBoostLineColour());
        EXPECT_EQ(green, (paint_test::Pixel{91, 255, 145, 255})) << "the midnight level colour";
        EXPECT_EQ(canvas->At(30, 15), green);
        EXPECT_EQ(canvas->At(400, 15), green);
        if (c.value > 0) {
            EXPECT_EQ(canvas->At(484, 15), green);
            EXPECT_EQ(canvas->At(490, 15), red);
            EXPECT_EQ(canvas->At(c.thumbX - 23, 15), red) << "up to the thumb picture";
        } else {
            EXPECT_NE(canvas->At(c.thumbX + 30, 15), green) << "nothing past the thumb";
            EXPECT_NE(canvas->At(c.thumbX + 30, 15), red);
        }
        EXPECT_NE(canvas->At(30, 12), green) << "only one row";
        // The thumb picture, 46 x 23, from (thumb x - 22, 4).
        EXPECT_EQ(canvas->At(c.thumbX - 20, 6), (paint_test::Pixel{94, 96, 108, 255})) << "its face";
        EXPECT_EQ(host.slider.GetThumbImage().GetWidthPixels(), 46);
        EXPECT_EQ(host.slider.GetThumbImage().GetHeightPixels(), 23);
    }
}

TEST(ViewVolumeSlider, ClassicTicksRiseAboveTheTrack) {
    if (SliderHost(-60, 12, 0).slider.IsShowingFilledTrack()) GTEST_SKIP() << "this process shows the filled look";
    SliderHost host(-60, 12, 12);  // the thumb picture at the far end
    auto canvas = host.Paint();
    const paint_test::Pixel tick = Px(host.slider.GetTickColor());
    // The first mark, at the minimum (x 22), is long: k + 2 = 8 up from row 9.
    EXPECT_EQ(canvas->At(22, 8), tick);
    EXPECT_EQ(canvas->At(22, 3), tick);
    // The second, 3 dB on at 22 + 556 / 24 = 45, is short: k - 2 = 4.
    EXPECT_EQ(canvas->At(45, 7), tick);
    EXPECT_NE(canvas->At(45, 3), tick);
}

TEST(ViewVolumeSlider, TheThumbPictureIsMadeOnceAndKept) {
    if (SliderHost(-60, 12, 0).slider.IsShowingFilledTrack()) GTEST_SKIP() << "this process shows the filled look";
    SliderHost host(-60, 12, 0);
    host.Paint();
    const unsigned char* first = host.slider.GetThumbImage().GetData();
    host.slider.MessageSendSetData(kViewMsgSetRect, Box(0, 0, 600, 60));
    host.Paint();
    EXPECT_EQ(host.slider.GetThumbImage().GetData(), first);
    EXPECT_EQ(host.slider.GetThumbImage().GetHeightPixels(), 23) << "a new size does not remake it";
}

TEST(ViewVolumeSliderFilled, TheBoostColourFillsFromZeroDecibelsToTheThumb) {
    LSVariantAppInstall(AllVariantsOn);
    SliderHost probe(-60, 12, 0);
    if (!probe.slider.IsShowingFilledTrack()) GTEST_SKIP() << "the look was fixed earlier in this process";
    ASSERT_TRUE(probe.slider.IsShowingFilledTrackBoosted());
    // Track from 9 to 591, 8 high around row 15; 0 dB at 9 + 582 * 60 / 72 = 494.
    const paint_test::Pixel boost{255, 110, 110, 255};
    const paint_test::Pixel full = Px(LGuiColor(LViewColorThemeSliderTrackFull()));
    {
        SliderHost host(-60, 12, 6);  // thumb at 9 + 582 * 66 / 72 = 542.5
        auto canvas = host.Paint();
        EXPECT_EQ(canvas->At(300, 15), full);
        EXPECT_EQ(canvas->At(515, 15), boost);
        EXPECT_EQ(canvas->At(542, 15), boost) << "the thumb's dot";
    }
    {
        SliderHost host(-60, 12, -6);  // thumb at 445.5
        auto canvas = host.Paint();
        EXPECT_EQ(canvas->At(300, 15), full);
        EXPECT_EQ(canvas->At(445, 15), full) << "the thumb's dot";
        EXPECT_NE(canvas->At(470, 15), boost);
    }
    LSVariantAppInstall(nullptr);
}

TEST(ViewVolumeSliderFilled, AnUprightSliderIsBoostedFromZeroDecibelsUpToTheThumb) {
    LSVariantAppInstall(AllVariantsOn);
    SliderHost host(-60, 12, 6, Box(0, 0, 30, 300));
    if (!host.slider.IsShowingFilledTrack()) GTEST_SKIP() << "the look was fixed earlier in this process";
    host.slider.MessageSendSetInt(VolumeSlider::kViewMsgSetOrientation, 1);
    // Track from 9 to 291; 0 dB at 9 + 282 / 6 = 56, the thumb at 291 - 282 * 66 / 72 = 32.5.
    Painted canvas(host.slider, 30, 300);
    EXPECT_EQ(canvas.At(15, 46), (paint_test::Pixel{255, 110, 110, 255}));
    EXPECT_EQ(canvas.At(15, 150), Px(LViewColorThemeSliderTrackFull()));
    EXPECT_EQ(canvas.At(15, 32), (paint_test::Pixel{255, 110, 110, 255})) << "the thumb's dot";
    LSVariantAppInstall(nullptr);
}

TEST(ViewVolumeSliderFilled, ARangeEndingAtZeroDecibelsIsNeverBoosted) {
    LSVariantAppInstall(AllVariantsOn);
    SliderHost host(-60, 0, 0);
    EXPECT_FALSE(host.slider.IsShowingFilledTrackBoosted());
    if (host.slider.IsShowingFilledTrack()) {
        auto canvas = host.Paint();
        const paint_test::Pixel boost{255, 110, 110, 255};
        for (int x = 0; x < 600; ++x) ASSERT_NE(canvas->At(x, 15), boost) << x;
    }
    LSVariantAppInstall(nullptr);
}

}  // namespace view_test
