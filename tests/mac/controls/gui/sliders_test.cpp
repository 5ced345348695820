// Track bars, scroll bars and volume sliders of a real window, dragged with
// the pointer as a user would.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>

#include "gui_fixture.h"
#include "mac/paint/gui_resources.h"
#include "tests/test_folders.h"
#include "mac/controls/control_command_keys.h"
#include "mac/controls/inputs/edit_flags.h"
#include "mac/controls/sliders/cocoa_scroll_bar_impl.h"
#include "mac/controls/sliders/cocoa_track_bar_impl.h"
#include "mac/controls/sliders/cocoa_volume_slider_impl.h"
#include "mac/controls/statics/cocoa_image_control_impl.h"
#include "mac/controls/tips/cocoa_tooltip_impl.h"
#include "platform/ui/controls/tip_panel.h"
#include "mac/shell/custom_cocoa_scroll_view.h"
#include "platform/ui/widget.h"
#include "test_window.h"

namespace {

// Control ids of the track bar, scroll bar and volume slider. The volume slider's id is counted in
// w.commands, so these must differ from the command ids below.
constexpr int kBar = 20, kScroll = 21, kVolume = 22;
// Commands the track bar sends when a drag starts, on each change and when it ends, plus the one
// the scroll bar sends when it moves. Tests count these values in w.commands.
constexpr int kStart = 101, kChanged = 102, kEnd = 103, kScrolled = 104;

// Each test gets its own RecordingWindow. Open must run before any control is added, because it
// clears the command record that the tests later count.
class SlidersTest : public GuiTest {
protected:
    // Shows the window at 120,120, 400x300, and waits up to 2000 ms until the command value in the
    // lambda has been recorded at least once. It then pumps and clears the record, so each test
    // counts only what its own actions send.
    void Open() {
        ShowAt(w, 120, 120, 400, 300);
        WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), 0x77726479) > 0; }, 2000);
        Pump(100);
        w.commands.clear();
    }
    // Button 1 is released before closing, so a test that stops in the middle of a drag does not
    // leave the pointer pressed for the next test. Close runs only if a window exists.
    void TearDown() override {
        Button(1, false);
        if (w.GetWindowHandle() != nullptr) w.Close();
        GuiTest::TearDown();
    }
    // Adds a 200x30 bar at 20,40 with the start, change and end commands, a range of 0..100 and
    // the value 0. The pump lets GTK lay out the knob before KnobMiddle reads it. Returns null if
    // the window made no bar under kBar.
    LCocoaTrackBarImpl* AddBar() {
        w.AddTrackBar(kBar, 20, 40, 200, 30);
        LCocoaTrackBarImpl* bar = w.GetTrackBarImpl(kBar);
        if (bar == nullptr) return nullptr;
        bar->setCommandId(kStart, &keyCmdTrackBarStart);
        bar->setCommandId(kChanged, &keyCmdTrackBarChanged);
        bar->setCommandId(kEnd, &keyCmdTrackBarEnd);
        bar->setMinValue(0);
        bar->setMaxValue(100);
        bar->setDoubleValue(0);
        Pump(150);
        return bar;
    }
    // The middle of the knob as GTK lays it out, in the bar's points.
    static LNativePoint KnobMiddle(LCocoaTrackBarImpl& bar) {
        const LNativeRect k = bar.platformKnobRect();
        return LNativePoint{k.origin.x + k.size.width / 2, k.origin.y + k.size.height / 2};
    }
    // Presses on the knob, drags it right in steps (checking `during` at
    // each), and lets go.
    void Drag(LNativeView& view, LNativePoint from, double distance, const std::function<void()>& during = {}) {
        // The pointer is moved and events are pumped before the press, so the press lands on the
        // knob and not on the track.
        MovePointerTo(view, from.x, from.y);
        Pump(50);
        Button(1, true);
        Pump(100);
        // Four equal steps. With distance 100 the pointer visits +25, +50, +75 and +100, and
        // events are pumped for 80 ms after each step, so `during` sees the control in the middle
        // of the drag.
        for (int step = 1; step <= 4; ++step) {
            MovePointerTo(view, from.x + distance * step / 4, from.y);
            Pump(80);
            if (during) during();
        }
        // The 150 ms pump after the release lets the end command and the hiding of the tip happen
        // before the caller checks them.
        Button(1, false);
        Pump(150);
    }

    // The window under test: its commands and enables counters record what the controls send and
    // refresh.
    RecordingWindow w;
};

TEST_F(SlidersTest, ADragSendsStartThenChangesThenEndAndShowsTheValueUnderTheKnob) {
    Open();
    LCocoaTrackBarImpl* bar = AddBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tag(), kBar);
    bar->setShowToolTip(true);
    const LNativePoint knob = KnobMiddle(*bar);
    ASSERT_GT(bar->platformKnobRect().size.width, 0) << "the bar is laid out";

    bool tipShown = false;
    std::string tipText, valueText;
    double tipBelowKnob = -1;
    // At each step where the tip is visible, this records the tip's text and the bar's integer
    // value. tipBelowKnob becomes 1 when the tip's top is no more than a point above the knob's
    // bottom and the tip's centre is within 1 point of the knob's centre. It stays -1 if
    // rootOrigin never succeeds.
    Drag(*bar, knob, 100, [&] {
        LCocoaTooltipImpl& tip = bar->cell().valueTip();
        if (!tip.isVisible()) return;
        tipShown = true;
        tipText = tip.text();
        valueText = std::to_string(bar->intValue());
        zephon::ui::Point origin;
        if (bar->rootOrigin(origin)) {
            const LNativeRect k = bar->cell().knobBounds();
            // Knob centre in root coordinates. For example, a root origin x of 20 and knob bounds
            // of x 50, width 20 give 80, so a tip 60 wide passes only if it starts between 49 and
            // 51.
            const double middle = origin.x + k.origin.x + k.size.width / 2;
            const zephon::ui::Point at = tip.origin();
            tipBelowKnob = at.y >= origin.y + k.origin.y + k.size.height - 1 &&
                                   std::abs(at.x + tip.platformPanel().Width() / 2 - middle) <= 1
                               ? 1
                               : 0;
        }
    });
    // The end command can arrive after Drag's own pump, so this waits for it for up to 2 s.
    WaitFor([&] { return std::count(w.commands.begin(), w.commands.end(), kEnd) > 0; }, 2000);

    ASSERT_GE(w.commands.size(), 3u);
    EXPECT_EQ(w.commands.front(), kStart);
    EXPECT_EQ(w.commands.back(), kEnd);
    const auto changes = std::count(w.commands.begin(), w.commands.end(), kChanged);
    EXPECT_GE(changes, 1);
    // This holds only when the record has exactly one start and one end besides the changes. For
    // example, start, three changes and end give 3 + 2 = 5 entries.
    EXPECT_EQ(changes + 2, long(w.commands.size())) << "nothing but start, changes and end";
    EXPECT_GT(bar->doubleValue(), 0) << "the knob moved right";

    EXPECT_TRUE(tipShown) << "the tip shows while dragging";
    EXPECT_EQ(tipText, valueText) << "the tip shows the value as an integer";
    EXPECT_EQ(tipBelowKnob, 1) << "the tip hangs under the middle of the knob";
    EXPECT_FALSE(bar->cell().valueTip().isVisible()) << "letting go hides the tip";
    EXPECT_FALSE(bar->cell().isTracking());
}

TEST_F(SlidersTest, ADisabledTrackBarSendsNothingAndDoesNotMove) {
    Open();
    LCocoaTrackBarImpl* bar = AddBar();
    ASSERT_NE(bar, nullptr);
    // The bar is disabled through the window by its id, not on the view, so the window's enable
    // path is the one tested.
    w.EnableControl(kBar, false);
    Pump(50);
    Drag(*bar, KnobMiddle(*bar), 100);
    Pump(100);
    EXPECT_TRUE(w.commands.empty());
    EXPECT_EQ(bar->doubleValue(), 0);
}

TEST_F(SlidersTest, ATrackBarWithoutKeysOnlyRefreshesTheWindow) {
    Open();
    w.AddTrackBar(kBar, 20, 40, 200, 30);
    LCocoaTrackBarImpl* bar = w.GetTrackBarImpl(kBar);
    ASSERT_NE(bar, nullptr);
    bar->setMaxValue(100);
    Pump(150);
    // The bar has no command ids. The drag must still raise the window's enables counter, which
    // shows that moving it refreshes the window even though no command is recorded.
    const int enablesBefore = w.enables;
    Drag(*bar, KnobMiddle(*bar), 100);
    EXPECT_TRUE(w.commands.empty());
    EXPECT_GT(w.enables, enablesBefore);
}

TEST_F(SlidersTest, ATrackBarWithoutAWindowSendsNothingAndShowsNoTip) {
    Open();
    // The bar is built with a null window and added straight to the root view, so it sits in the
    // view tree with nowhere to send commands.
    auto bar = std::make_shared<LCocoaTrackBarImpl>(LMakeRect(20, 40, 200, 30), nullptr);
    w.GetWindowHandle()->addSubview(bar);
    bar->setCommandId(kStart, &keyCmdTrackBarStart);
    bar->setCommandId(kChanged, &keyCmdTrackBarChanged);
    bar->setCommandId(kEnd, &keyCmdTrackBarEnd);
    bar->setMaxValue(100);
    bar->setShowToolTip(true);
    Pump(150);
    bool tipShown = false;
    // tipShown latches: once any step sees the tip, it stays true.
    Drag(*bar, KnobMiddle(*bar), 100, [&] { tipShown = tipShown || bar->cell().valueTip().isVisible(); });
    EXPECT_GT(bar->doubleValue(), 0) << "the knob moved";
    EXPECT_TRUE(w.commands.empty());
    EXPECT_FALSE(tipShown);
}

TEST_F(SlidersTest, TheDarkThemeTakesTheTickMarksAwayAndLeavingItPutsTenBack) {
    Open();
    LCocoaTrackBarImpl* bar = AddBar();
    ASSERT_NE(bar, nullptr);
    const bool dark = w.IsDarkThemeEnabled();
    // In the dark theme the bar has no tick marks. Outside it, the bar has the class default.
    EXPECT_EQ(bar->numberOfTickMarks(), dark ? 0 : LCocoaTrackBarImpl::kDefaultTickMarks);
    // The 3 is set while dark, and leaving the dark theme gives 10 regardless of it.
    bar->setNumberOfTickMarks(3);
    bar->enableDarkTheme(false);
    EXPECT_EQ(bar->numberOfTickMarks(), 10);
}

TEST_F(SlidersTest, AVolumeSliderSendsItsIdWhileItsBarMoves) {
    Open();
    ASSERT_NE(w.AddVolumeSlider(kVolume, -1, -1, 20, 100, 200), nullptr);
    LCocoaVolumeSliderImpl* volume = w.GetVolumeSliderImpl(kVolume);
    ASSERT_NE(volume, nullptr);
    LCocoaTrackBarImpl* bar = volume->slider();
    ASSERT_NE(bar, nullptr);
    // The bar spans 28 to 177 in points (28 + 149). The max-volume view begins exactly where the
    // bar ends.
    EXPECT_EQ(bar->frame().origin.x, 28);
    EXPECT_EQ(bar->frame().size.width, 149);
    EXPECT_EQ(volume->viewVolMax()->frame().origin.x, 177);
    EXPECT_EQ(volume->minLevel(), 0);
    EXPECT_EQ(volume->maxLevel(), 100);
    EXPECT_EQ(bar->numberOfTickMarks(), 0);
    volume->setLevel(40);
    EXPECT_EQ(volume->level(), 40);
    Pump(150);

    Drag(*bar, KnobMiddle(*bar), 60);
    const auto sent = std::count(w.commands.begin(), w.commands.end(), kVolume);
    EXPECT_GE(sent, 2) << "once per change";
    // Every recorded command is the slider's own id, so the inner bar sends no start or end
    // commands.
    EXPECT_EQ(long(w.commands.size()), sent) << "no start or end commands";
    EXPECT_GT(volume->level(), 40);

    volume->setEnabled(false);
    EXPECT_FALSE(volume->isEnabled());
    EXPECT_FALSE(volume->viewVolMin()->isEnabled());
    EXPECT_FALSE(volume->viewVolMax()->isEnabled());

    // The size is given in pixels, scaled from 40x23 points. That leaves no room for the bar
    // between the two volume views, so the bar's width drops to 0.
    w.MoveControlPixels(kVolume, 20 * Scale(), 100 * Scale(), 40 * Scale(), 23 * Scale());
    EXPECT_EQ(bar->frame().size.width, 0) << "too narrow: the bar has no width";
}

TEST_F(SlidersTest, AScrollBarReportsMovesOnlyOnceItHasAnId) {
    Open();
    // A scroll bar made with the window but never given a tag by it, so its moves have no id to
    // report.
    auto loose = std::make_shared<LCocoaScrollBarImpl>(LMakeRect(20, 150, 300, 16), &w);
    w.GetWindowHandle()->addSubview(loose);
    loose->setCommandId(kScrolled, &keyCmdScrollBarChanged);
    // A knob a fifth of the track wide leaves room on the 300-point bar to drag it 80 points.
    loose->setKnobProportion(0.2);
    Pump(150);
    const LNativeRect knob = loose->rectForPartKnob();
    ASSERT_GT(knob.size.width, 0);
    // y 8 is the middle of the 16-point-high bar.
    Drag(*loose, LNativePoint{knob.origin.x + knob.size.width / 2, 8}, 80);
    EXPECT_GT(loose->doubleValue(), 0) << "the knob moved";
    EXPECT_TRUE(w.commands.empty()) << "no id, no action";

    // Added through the window, so this bar carries kScroll and its moves are reported.
    ASSERT_NE(w.AddScrollBar(kScroll, 20, 200, 300, 16), nullptr);
    LCocoaScrollBarImpl* bar = w.GetScrollBarImpl(kScroll);
    ASSERT_NE(bar, nullptr);
    bar->setCommandId(kScrolled, &keyCmdScrollBarChanged);
    bar->setKnobProportion(0.2);
    bar->setMinValue(0);
    bar->setMaxValue(500);
    bar->setThumbSize(100);
    Pump(150);
    const LNativeRect k = bar->rectForPartKnob();
    Drag(*bar, LNativePoint{k.origin.x + k.size.width / 2, 8}, 80);
    EXPECT_GE(std::count(w.commands.begin(), w.commands.end(), kScrolled), 1);
    // The window's range of 0..500 and thumb size of 100 keep the values set above after the drag,
    // apart from the knob proportion set on the view.
    EXPECT_EQ(bar->maxValue(), 500) << "the window's values stay as set";
    EXPECT_EQ(bar->thumbSize(), 100);
}

}  // namespace

namespace {

TEST_F(SlidersTest, ADarkTrackBarDrawsItsBarAndTheKnobImageBelowIt) {
    const std::string folder = zephon_test::BinaryDir() + "/resources";
    // Runs only when resource 339 has been built into the test's resources folder.
    if (!std::filesystem::exists(folder + "/png/339.png")) GTEST_SKIP() << "resources not made";
    LGuiSetResourcesFolder(folder.c_str());
    Open();
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    LCocoaTrackBarImpl* bar = AddBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isDarkThemeEnabled());
    bar->setDoubleValue(100);
    Pump(200);
    // The bar's vertical middle, where the grey bar is sampled, at x 100, away from the knob at
    // the right end (value 100).
    const double middle = bar->frame().size.height / 2;
    Picture picture;
    const Rgb face = picture.AtView(*bar, 100, middle);
    EXPECT_NEAR(face.r, 64, 3) << "the grey bar";
    EXPECT_NEAR(face.g, 64, 3);
    const LNativeRect platform = bar->platformKnobRect();
    const LNativeRect knob = bar->cell().knobRectFlipped(true);
    // The drawn knob is the platform's knob rect moved down by exactly 5 points.
    EXPECT_DOUBLE_EQ(knob.origin.y, platform.origin.y + 5) << "5 points lower than the platform's";
    EXPECT_GT(picture.AtView(*bar, knob.origin.x + knob.size.width / 2, knob.origin.y + knob.size.height / 2).r, 150)
        << "the light knob image";
    LGuiSetResourcesFolder(nullptr);
}

}  // namespace

namespace {

TEST_F(SlidersTest, OutsideTheDarkThemeTenHairlinesStandUnderTheBar) {
    Open();
    LCocoaTrackBarImpl* bar = AddBar();
    ASSERT_NE(bar, nullptr);
    bar->enableDarkTheme(false);
    Pump(200);
    // The ten tick positions are computed from the platform's bar rect and knob width, the same
    // inputs the drawing takes.
    const auto lines = LSliderTickLines(bar->platformBarRect(), bar->platformKnobRect().size.width, 10);
    ASSERT_EQ(lines.size(), 10u);
    Picture picture;
    const LNativeRect knob = bar->platformKnobRect();
    for (const LSliderTickLine& line : lines) {
        // At value 0 the knob sits at the left and covers any tick that starts inside it.
        if (line.x1 < knob.origin.x + knob.size.width) continue;  // under the knob at value 0
        // A hairline on a pixel edge takes the pixel on either side.
        const int ink = std::min(picture.AtView(*bar, line.x1 - 0.5, line.y1 + 1).r,
                                 picture.AtView(*bar, line.x1 + 0.5, line.y1 + 1).r);
        // The darker of the two pixels around the line must be near grey 64, within 8.
        EXPECT_NEAR(ink, 64, 8) << line.x1;
        // 3 points to the right the colour must differ from 64 by more than 8, so the mark is a
        // thin line and not a band.
        EXPECT_GT(std::abs(picture.AtView(*bar, line.x1 + 3, line.y1 + 1).r - 64), 8) << "a hairline, " << line.x1;
    }
}

}  // namespace

namespace {

TEST_F(SlidersTest, ADarkScrollHostDrawsItsScrollBarInTheDarkLook) {
    Open();
    ASSERT_TRUE(w.IsDarkThemeEnabled());
    LEditFlags flags;
    flags.SetVScroll();
    w.AddEdit(kScroll, flags, 20, 20, 200, 120);
    std::string text;
    // 60 lines overflow the 120-point edit, which forces the vertical scroller to show.
    for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\n";
    w.SetText(kScroll, text.c_str());
    auto* host = dynamic_cast<LCustomCocoaScrollView*>(w.GetControlHandle(kScroll));
    ASSERT_NE(host, nullptr);
    // The scroller appears only after the text is laid out, so this waits for it for up to 2 s.
    ASSERT_TRUE(WaitFor([&] { return host->isVerticalScrollerShown(); }, 2000));
    Pump(200);
    // The scroller's width in points. Half of it from the right edge is the scroller's centre
    // column.
    const double bar = zephon::ui::Widget::ScrollerWidth();
    const LNativeRect frame = host->frame();
    Picture picture;
    // Low on the track, below the knob that stands at the top.
    const Rgb track = picture.AtView(*host, frame.size.width - bar / 2, frame.size.height - 6);
    EXPECT_NEAR(track.r, 64, 4);
    EXPECT_NEAR(track.b, 64, 4);
    // The knob is grey 100.
    const Rgb knob = picture.AtView(*host, frame.size.width - bar / 2, 8);
    // 8 points from the top is on the knob, because the edit is scrolled to its first line.
    EXPECT_NEAR(knob.r, 100, 6);
}

}  // namespace
