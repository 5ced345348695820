// One dark dialog holding every list, slider, stepper, tab and scroll kind,
// as a user sees it: chosen pixels of each control's dark look on a single
// screenshot, which is kept.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "gui_fixture.h"
#include "mac/controls/lists/cocoa_combo_box_impl.h"
#include "mac/controls/lists/cocoa_progress_bar_impl.h"
#include "mac/controls/lists/cocoa_pull_down_list_impl.h"
#include "mac/controls/lists/cocoa_tab_view_impl.h"
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"
#include "mac/controls/sliders/scroll_bar_dark.h"
#include "mac/controls/sliders/cocoa_slider_cell_impl.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/controls/steppers/cocoa_date_time_impl.h"
#include "mac/controls/steppers/cocoa_input_up_down_impl.h"
#include "mac/controls/steppers/cocoa_stepper_impl.h"
#include "mac/paint/gui_resources.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "platform/ui/widget.h"
#include "test_window.h"
#include "tests/test_folders.h"

namespace {
namespace dark_dialog {

constexpr int kPullDown = 20, kCombo = 21, kTrack = 22, kScrollBar = 23, kUpDown = 24, kVolume = 26, kProgress = 27,
              kDate = 28, kTabs = 29, kHost = 30;

bool GreyNear(Rgb p, int grey, int tolerance) {
    return std::abs(p.r - grey) <= tolerance && std::abs(p.g - grey) <= tolerance && std::abs(p.b - grey) <= tolerance;
}

// Counts over a view's area, in half points.
int HalfPointsIn(double x0, double x1, double y0, double y1) { return int((x1 - x0) * 2) * int((y1 - y0) * 2); }

std::string Channels(Rgb p) { return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b); }

class DarkDialogTest : public GuiTest {
protected:
    void TearDown() override {
        if (w.GetWindowHandle() != nullptr) w.Close();
        LGuiSetResourcesFolder(nullptr);
        GuiTest::TearDown();
    }
    template <typename Keep>
    static int PixelsIn(const Picture& picture, LNativeView& view, double x0, double x1, double y0, double y1, Keep keep) {
        int n = 0;
        for (double y = y0; y < y1; y += 0.5) {
            for (double x = x0; x < x1; x += 0.5) n += keep(picture.AtView(view, x, y)) ? 1 : 0;
        }
        return n;
    }

    static int WhiteIn(const Picture& picture, LNativeView& view, double x0, double x1, double y0, double y1) {
        return PixelsIn(picture, view, x0, x1, y0, y1, [](Rgb p) { return GreyNear(p, 255, 20); });
    }

    static int DarkIn(const Picture& picture, LNativeView& view, double x0, double x1, double y0, double y1) {
        return PixelsIn(picture, view, x0, x1, y0, y1, [](Rgb p) { return p.r < 100 && p.g < 100 && p.b < 100; });
    }

    // From the top of the white ink to its bottom, in points.
    static double InkHeight(const Picture& picture, LNativeView& view, double x0, double x1, double y0, double y1) {
        double top = -1, bottom = -1;
        for (double y = y0; y < y1; y += 0.5) {
            if (PixelsIn(picture, view, x0, x1, y, y + 0.5, [](Rgb p) { return GreyNear(p, 255, 60); }) == 0) continue;
            if (top < 0) top = y;
            bottom = y + 0.5;
        }
        return top < 0 ? 0 : bottom - top;
    }

    RecordingWindow w;
};

TEST_F(DarkDialogTest, EachListSliderStepperTabAndScrollKindShowsItsDarkLook) {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    if (!std::filesystem::exists(folder + "/png/339.png")) GTEST_SKIP() << "resources not made";
    LGuiSetResourcesFolder(folder.c_str());
    ShowAt(w, 60, 60, 560, 360);
    ASSERT_TRUE(w.IsDarkThemeEnabled());

    // Placed in points.
    w.AddPullDownList(kPullDown, 20, 20, 150, 20);
    w.PDLAddString(kPullDown, "Alpha");
    w.PDLAddString(kPullDown, "Beta");
    w.PDLSetCurSel(kPullDown, 0);
    w.AddComboBox(kCombo, 200, 20, 200);
    w.CBAddString(w.GetComboBoxImpl(kCombo), "One");
    w.CBSetText(kCombo, "Alpha");
    w.AddTrackBar(kTrack, 20, 60, 200, 30);
    LCocoaTrackBarImpl* track = w.GetTrackBarImpl(kTrack);
    ASSERT_NE(track, nullptr);
    track->setMinValue(0);
    track->setMaxValue(100);
    track->setDoubleValue(100);
    w.AddScrollBar(kScrollBar, 240, 67, 150, 16);
    LCocoaScrollBarImpl* scrollBar = w.GetScrollBarImpl(kScrollBar);
    ASSERT_NE(scrollBar, nullptr);
    scrollBar->setMinValue(0);
    scrollBar->setMaxValue(500);
    scrollBar->setThumbSize(100);
    scrollBar->setKnobProportion(0.2);
    w.AddInputUpDown(kUpDown, 20, 110, 120, 22);
    w.AddVolumeSlider(kVolume, -1, -1, 200, 110, 200);
    w.AddProgressBar(kProgress, 20, 150, 300);
    w.PBSetProgress(kProgress, 0.5);
    w.AddDateTime(kDate, 20, 180, 360, 30);
    w.AddTabControl(kTabs, 20, 230, 300, 110);
    w.TABInsertTab(kTabs, "WWWW", 0);
    w.TABInsertTab(kTabs, "MMMM", 1);
    // A scroll host whose document is larger both ways: two bars and the
    // corner square between them.
    auto host = std::make_shared<LCustomCocoaScrollView>(LMakeRect(400, 150, 140, 100), kHost);
    host->setHasHorizontalScroller(true);
    host->setHasVerticalScroller(true);
    host->setSubView(std::make_shared<LNativeView>(LMakeRect(0, 0, 600, 600)));
    w.GetWindowHandle()->addSubview(host);
    LDarkThemeScrollHostInstall();
    host->enableDarkTheme(true);

    MovePointerTo(*w.GetWindowHandle(), 550, 350);
    Pump(400);
    ASSERT_TRUE(host->isHorizontalScrollerShown());
    ASSERT_TRUE(host->isVerticalScrollerShown());
    const Picture picture;
    auto at = [&](LNativeView* view, double x, double y) { return picture.AtView(*view, x, y); };
    for (int id : {kPullDown, kCombo, kTrack, kScrollBar, kUpDown, kVolume, kTabs}) {
        SCOPED_TRACE(id);
        ASSERT_NE(w.GetControlHandle(id), nullptr);
        EXPECT_TRUE(w.GetControlHandle(id)->isDarkThemeEnabled());
    }

    LNativeView* content = w.GetWindowHandle();
    EXPECT_TRUE(GreyNear(at(content, 550, 20), 75, 2)) << "the window's own grey " << Channels(at(content, 550, 20));

    // The pull-down: the grey 48 face, the arrow part's 92 over 64 gradient
    // in its rightmost 20 points, the chosen title in white from x 8.
    LNativeView* pullDown = w.GetControlHandle(kPullDown);
    EXPECT_TRUE(GreyNear(at(pullDown, 60, 10), 48, 2)) << Channels(at(pullDown, 60, 10));
    EXPECT_TRUE(GreyNear(at(pullDown, 140, 2), 89, 5)) << Channels(at(pullDown, 140, 2));
    EXPECT_TRUE(GreyNear(at(pullDown, 140, 18), 67, 5)) << Channels(at(pullDown, 140, 18));
    EXPECT_EQ(WhiteIn(picture, *pullDown, 1, 7, 2, 18), 0) << "nothing left of the title";
    EXPECT_GT(WhiteIn(picture, *pullDown, 8, 120, 2, 18), 5) << "the white title";
    const double titleHeight = InkHeight(picture, *pullDown, 8, 120, 1, 19);

    // The combo box: the same face, its arrow part in the rightmost 20.
    LNativeView* combo = w.GetControlHandle(kCombo);
    EXPECT_TRUE(GreyNear(at(combo, 100, 10.5), 48, 2)) << Channels(at(combo, 100, 10.5));
    EXPECT_TRUE(GreyNear(at(combo, 195, 2), 89, 5)) << Channels(at(combo, 195, 2));
    EXPECT_TRUE(GreyNear(at(combo, 195, 18), 67, 5)) << Channels(at(combo, 195, 18));

    // The track bar: no tick marks, the grey 64 bar, the light knob image
    // 5 points below the toolkit's knob.
    const double middle = track->frame().size.height / 2;
    EXPECT_TRUE(GreyNear(at(track, 100, middle), 64, 3)) << Channels(at(track, 100, middle));
    EXPECT_TRUE(GreyNear(at(track, 100, 3), 75, 2)) << "no tick marks above the bar";
    const LNativeRect knob = track->cell().knobRectFlipped(true);
    EXPECT_GT(at(track, knob.origin.x + knob.size.width / 2, knob.origin.y + knob.size.height / 2).r, 150)
        << "the light knob";

    // The scroll bar: the grey 64 track and the grey 100 knob.
    const LNativeRect thumb = scrollBar->rectForPartKnob();
    EXPECT_TRUE(GreyNear(at(scrollBar, 140, 8), 64, 3)) << Channels(at(scrollBar, 140, 8));
    EXPECT_TRUE(GreyNear(at(scrollBar, thumb.origin.x + thumb.size.width / 2, thumb.origin.y + thumb.size.height / 2),
                         100, 4));

    // The number input's arrows: each half runs from a lighter top to a
    // darker bottom, all dark.
    LCocoaStepperImpl* arrows = w.GetInputUpDownImpl(kUpDown)->stepper();
    const double s = arrows->frame().size.height / 23;
    for (double y : {2.5, 10.0, 12.5, 21.0}) EXPECT_LT(at(arrows, 3.5, y * s).r, 110) << y;
    EXPECT_GT(at(arrows, 3.5, 2.5 * s).r, at(arrows, 3.5, 10 * s).r + 10);
    EXPECT_GT(at(arrows, 3.5, 12.5 * s).r, at(arrows, 3.5, 21 * s).r + 10);

    // The volume slider's bar is the dark track bar's.
    LCocoaTrackBarImpl* volume = w.GetVolumeSliderImpl(kVolume)->slider();
    const LNativeRect volumeBar = volume->frame();
    EXPECT_TRUE(GreyNear(at(volume, volumeBar.size.width / 2, volumeBar.size.height / 2), 64, 3))
        << Channels(at(volume, volumeBar.size.width / 2, volumeBar.size.height / 2));

    // The progress bar: the light grey face of a key dark window, the bar
    // over it filled to the half.
    LNativeView* progress = w.GetControlHandle(kProgress);
    EXPECT_TRUE(GreyNear(at(progress, 150, 1.5), 170, 2)) << Channels(at(progress, 150, 1.5));
    bool halfFilled = false;
    for (double y = 6; y < 16; y += 0.5) {
        const Rgb filled = at(progress, 75, y), empty = at(progress, 225, y);
        halfFilled = halfFilled || std::abs(filled.r - empty.r) + std::abs(filled.g - empty.g) +
                                           std::abs(filled.b - empty.b) > 40;
    }
    EXPECT_TRUE(halfFilled);

    // The date picker in the toolkit's dark look: mostly dark, white figures.
    LNativeView* date = w.GetControlHandle(kDate);
    EXPECT_GT(DarkIn(picture, *date, 1, 359, 1, 29), HalfPointsIn(1, 359, 1, 29) * 3 / 4);
    EXPECT_GT(WhiteIn(picture, *date, 1, 359, 1, 29), 10) << "the figures";
    // The titles of the pull-down and the combo in the dialog's font at any
    // scale: "Alpha", ascender to descender, stands taller than the
    // toolkit's figures "2026".
    const double figuresHeight = InkHeight(picture, *date, 2, 40, 1, 29);
    const double comboHeight = InkHeight(picture, *combo, 2, 170, 1, 20);
    EXPECT_GT(figuresHeight, 4);
    EXPECT_GT(titleHeight, figuresHeight) << "the pull-down's title";
    EXPECT_GT(comboHeight, figuresHeight) << "the combo's text";

    // The tab row: grey 48 tabs with white labels.
    LNativeView* tabs = w.GetControlHandle(kTabs);
    int grey48 = 0;
    for (double y = 1; y < 26; y += 0.5) {
        for (double x = 2; x < 200; x += 0.5) grey48 += GreyNear(at(tabs, x, y), 48, 3);
    }
    EXPECT_GT(grey48, 200) << "grey 48 tabs";
    EXPECT_GT(WhiteIn(picture, *tabs, 2, 200, 1, 26), 20) << "white labels";

    // The scroll host: its dark bars and the grey 48 corner square between them.
    const LNativeRect corner = host->cornerView().frame();
    EXPECT_FALSE(host->cornerView().isHidden());
    const Rgb square = at(host.get(), corner.origin.x + corner.size.width / 2, corner.origin.y + corner.size.height / 2);
    EXPECT_EQ(square.r, 48);
    EXPECT_EQ(square.g, 48);
    EXPECT_EQ(square.b, 48);
    const double barWidth = zephon::ui::Widget::ScrollerWidth();
    EXPECT_TRUE(GreyNear(at(host.get(), 140 - barWidth / 2, 8), 100, 6)) << "the vertical knob at the top "
                                                                          << Channels(at(host.get(), 140 - barWidth / 2, 8));
    EXPECT_TRUE(GreyNear(at(host.get(), 140 - barWidth / 2, corner.origin.y - 4), 64, 4)) << "its track";
    EXPECT_TRUE(GreyNear(at(host.get(), 50, 40), 75, 2)) << "the dark grey behind the document";

    SaveScreenshot("DarkDialogTest.EveryKind");
}

}  // namespace dark_dialog
}  // namespace
