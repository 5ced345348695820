// The control bases: which messages repaint, what they answer, the click
// (press and release without leaving), the checked flag of the simple
// control, the container control's enabled state, the font rule and the focus
// rectangle's pixels.

#include <cstring>
#include <gtest/gtest.h>

#include "library/view/view_control_container.h"
#include "library/view/view_control_simple.h"
#include "library/view/view_panel.h"
#include "tests/mac/paint/canvas.h"
#include "tests/mac/paint/views/view_test_host.h"

namespace view_test {
namespace {

using Leaf = LViewControlTemplate<Control, View>;

class TipControl : public LViewControlWithTipTemplate<Control> {
public:
    TipControl(Container& parent, int id, const Box& rect) : LViewControlWithTipTemplate(parent, id, rect) {}
    void Paint(LPaintContext& context) override { PaintFocusRect(context); }
};

class CheckControl : public LViewControlSimpleTemplate<Control> {
public:
    CheckControl(Container& parent, int id, const Box& rect) : LViewControlSimpleTemplate(parent, id, rect) {}
    void Paint(LPaintContext&) override {}
};

class GroupControl : public LViewControlContainerTemplate<Control> {
public:
    GroupControl(Container& parent, int id, const Box& rect) : LViewControlContainerTemplate(parent, id, rect) {}
};

struct ControlHost : Hosted {
    ControlHost() : control(surface.AddNewChildView<TipControl>(5, Box(10, 10, 50, 30))) {}
    // Returns how many updates the paint adapter recorded since the last call and clears them, so
    // each call counts only what happened in between.
    size_t Repaints() {
        const size_t n = surface.GetPaintAdapter().updates.size();
        surface.GetPaintAdapter().updates.clear();
        return n;
    }
    TipControl& control;
};

// Sends a get-bool query, fails the test unless it returns 1 (the id is printed in hex on
// failure), and returns the answer; the answer stays false if the control never writes it.
bool GetBool(View& view, int msgId) {
    bool value = false;
    EXPECT_EQ(view.MessageSendGetBool(msgId, value), 1) << std::hex << msgId;
    return value;
}

}  // namespace

// Each case's message must return 1, and afterwards exactly the given number of repaints must have
// been recorded; only a changed caption or a changed enabled state repaints.
TEST(ViewControl, OnlyAChangedCaptionOrEnabledStateRepaints) {
    ControlHost host;
    LGuiColor red(255, 0, 0);
    // A font sized in pixels, the only kind the control accepts, so the "font" case really changes
    // the font and still must not repaint.
    LFontAttributes pixels("", 20.0f, kLFontSizePixels, 0, 1.0f);
    struct Case {
        const char* what;
        // Sends one message to the control and returns the message's own return value, which every
        // case expects to be 1.
        std::function<int(TipControl&)> send;
        size_t repaints;
    };
    const Case cases[] = {
        {"new caption", [](TipControl& c) { return c.MessageSendSetString(kViewMsgSetText, "Play"); }, 1},
        {"same caption", [](TipControl& c) { return c.MessageSendSetString(kViewMsgSetText, "Play"); }, 0},
        {"disable", [](TipControl& c) { return c.MessageSendSetBool(kViewMsgSetEnabled, false); }, 1},
        {"disable again", [](TipControl& c) { return c.MessageSendSetBool(kViewMsgSetEnabled, false); }, 0},
        {"alignment x", [](TipControl& c) { return c.MessageSendSetInt(kViewMsgSetAlignmentX, 2); }, 0},
        {"alignment y", [](TipControl& c) { return c.MessageSendSetInt(kViewMsgSetAlignmentY, 0); }, 0},
        {"wrapping", [](TipControl& c) { return c.MessageSendSetInt(kViewMsgSetWrapping, 1); }, 0},
        {"trimming", [](TipControl& c) { return c.MessageSendSetInt(kViewMsgSetTrimming, 0); }, 0},
        {"font", [&](TipControl& c) { return c.MessageSendSetData(kViewMsgSetFont, pixels); }, 0},
        {"main colour", [&](TipControl& c) { return c.MessageSendSetColor(kViewMsgSetMainColor, red); }, 0},
        {"text colour", [&](TipControl& c) { return c.MessageSendSetColor(kViewMsgSetTextColor, red); }, 0},
        {"tip", [](TipControl& c) { return c.MessageSendSetString(kViewMsgSetTooltip, "Starts"); }, 0},
    };
    // Drains the updates left from building the host, so the first case counts only its own
    // repaint.
    host.Repaints();
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(host.control), 1) << c.what;
        EXPECT_EQ(host.Repaints(), c.repaints) << c.what;
    }
    // Messages that did not repaint still stored their values: alignment 2 reads back as
    // right-aligned and wrapping 1 as word wrapping.
    EXPECT_EQ(host.control.GetTextFormat().GetAlignmentX(), kLAlignRight);
    EXPECT_EQ(host.control.GetTextFormat().GetTextWrapping(), kLTextWrapWords);
    EXPECT_EQ(host.control.GetMainColor(), red);
}

TEST(ViewControl, AnswersTheCommonQuestions) {
    ControlHost host;
    TipControl& c = host.control;
    // Seeded with "x" so the check below proves the query wrote the empty caption rather than
    // leaving the buffer untouched.
    char text[kViewTextSize] = "x";
    EXPECT_EQ(c.MessageSendGetString(kViewMsgGetText, text), 1);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(GetBool(c, kViewMsgCanTakeFocus));
    EXPECT_TRUE(GetBool(c, kViewMsgGetEnabled));
    EXPECT_TRUE(GetBool(c, kViewMsgArrowNavigable));
    EXPECT_FALSE(GetBool(c, kViewMsgWantsReturn));
    EXPECT_FALSE(GetBool(c, kViewMsgWantsTab));
    EXPECT_FALSE(GetBool(c, kViewMsgWantsArrows));
    // A fresh control neither draws a focus rectangle nor has a tip; the calls below switch both
    // on.
    EXPECT_FALSE(GetBool(c, kViewMsgDrawsFocusRect));
    EXPECT_FALSE(GetBool(c, kViewMsgHasTooltip));

    c.FocusIndicatorEnable();
    EXPECT_TRUE(GetBool(c, kViewMsgDrawsFocusRect));
    c.MessageSendSetString(kViewMsgSetTooltip, "Starts playing");
    EXPECT_TRUE(GetBool(c, kViewMsgHasTooltip));
    c.MessageSendGetString(kViewMsgGetTooltip, text);
    EXPECT_STREQ(text, "Starts playing");

    // Disabled or hidden, it cannot take the focus.
    c.MessageSendSetBool(kViewMsgSetEnabled, false);
    EXPECT_FALSE(GetBool(c, kViewMsgCanTakeFocus));
    EXPECT_FALSE(GetBool(c, kViewMsgGetEnabled));
    c.MessageSendSetBool(kViewMsgSetEnabled, true);
    // Re-enabled first, so the refusal below comes from being hidden alone.
    c.MessageSendSetBool(kViewMsgSetVisible, false);
    EXPECT_FALSE(GetBool(c, kViewMsgCanTakeFocus));
    // An unknown id is nobody's.
    EXPECT_EQ(c.MessageSendSet(0x06000999), 0);
}

TEST(ViewControl, TextsAreCutAtACharacterBoundary) {
    ControlHost host;
    std::string long_text;
    // 200 characters make 400 bytes, longer than the kept length.
    for (int i = 0; i < 200; ++i) long_text += "\xC3\xA9";  // é, two bytes each
    host.control.MessageSendSetString(kViewMsgSetText, long_text.c_str());
    host.control.MessageSendSetString(kViewMsgSetTooltip, long_text.c_str());
    for (const char* text : {host.control.GetCaption(), host.control.GetTip()}) {
        // 258 bytes are exactly 129 whole two-byte characters; because the cut is even, no
        // sequence is split, which the substring check confirms byte for byte.
        EXPECT_EQ(std::strlen(text), 258u);
        EXPECT_EQ(std::string(text), long_text.substr(0, 258));
    }
    // The initial-text path cuts at the same place as the set-text message.
    host.control.InitTextSet(long_text.c_str());
    EXPECT_EQ(std::strlen(host.control.GetCaption()), 258u);
}

TEST(ViewControl, TheFontIsOneCharacterInPixelsAndTakesOnlyPixelFonts) {
    ControlHost host;
    // The default font is measured in pixels at 17, one character cell high.
    EXPECT_EQ(host.control.GetFont().SizeUnitGet(), kLFontSizePixels);
    EXPECT_EQ(host.control.GetFont().SizeGet(), 17.0f);

    LFontAttributes points("DejaVu Sans", 12.0f, kLFontSizePoints, 0, 1.0f);
    // A points font is answered with 1, yet the size stays 17: it is taken in but not applied.
    EXPECT_EQ(host.control.MessageSendSetData(kViewMsgSetFont, points), 1);
    EXPECT_EQ(host.control.GetFont().SizeGet(), 17.0f);

    LFontAttributes pixels("DejaVu Sans", 20.0f, kLFontSizePixels, 0, 1.0f);
    EXPECT_EQ(host.control.MessageSendSetData(kViewMsgSetFont, pixels), 1);
    EXPECT_EQ(host.control.GetFont().SizeGet(), 20.0f);
    EXPECT_STREQ(host.control.GetFont().GetName(), "DejaVu Sans");

    // A record of the wrong size is refused and changes nothing.
    const int notAFont = 3;
    // An int instead of an LFontAttributes record returns 6, and the stored font stays at 20 as
    // the read-back shows.
    EXPECT_EQ(host.control.MessageSendSetData(kViewMsgSetFont, notAFont), 6);
    LFontAttributes answer;
    host.control.MessageSendGetData(kViewMsgGetFont, answer);
    EXPECT_EQ(answer.SizeGet(), 20.0f);
}

TEST(ViewControl, AClickIsAPressAndAReleaseWithoutLeaving) {
    struct Step {
        int event;
        int x = 20;
        int y = 20;
    };
    // events is sent in order at (20, 20) inside the control; commands is how many commands the
    // window received, and focused whether the control ends up focused.
    struct Case {
        const char* what;
        std::vector<int> events;
        bool enabled;
        size_t commands;
        bool focused;
    };
    const Case cases[] = {
        {"press, release", {kViewEvLButtonDown, kViewEvLButtonUp}, true, 1, true},
        {"release alone", {kViewEvLButtonUp}, true, 0, false},
        {"press, out, release", {kViewEvLButtonDown, kViewEvMouseOut, kViewEvLButtonUp}, true, 0, false},
        {"press, out, in, release",
         {kViewEvLButtonDown, kViewEvMouseOut, kViewEvMouseMove, kViewEvLButtonUp},
         true,
         0,
         false},
        {"double click", {kViewEvDoubleClick}, true, 1, false},
        {"press, release, double click",
         {kViewEvLButtonDown, kViewEvLButtonUp, kViewEvDoubleClick},
         true,
         2,
         true},
        {"disabled: press, release", {kViewEvLButtonDown, kViewEvLButtonUp}, false, 1, true},
    };
    for (const Case& c : cases) {
        // A fresh host per case, so commands and focus never carry over.
        ControlHost host;
        host.control.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        for (int id : c.events) host.control.EventSendPosition(id, 20, 20);
        EXPECT_EQ(host.window.commands.size(), c.commands) << c.what;
        // Every command must carry the control's id, 5.
        for (const auto& command : host.window.commands) EXPECT_EQ(command.first, 5) << c.what;
        EXPECT_EQ(host.control.HasFocus(), c.focused) << c.what;
        // No sequence may leave the control in the pressed state.
        EXPECT_FALSE(host.control.IsPressed()) << c.what;
    }
}

TEST(ViewControlSimple, AClickFlipsTheCheckOnlyWhileEnabledAndIsReportedEither) {
    struct Case {
        const char* what;
        bool enabled;
        std::vector<int> events;
        bool checked;
        size_t commands;
    };
    // A disabled click and a double click are reported but leave the check unchanged; a press
    // cancelled by leaving does neither.
    const Case cases[] = {
        {"click", true, {kViewEvLButtonDown, kViewEvLButtonUp}, true, 1},
        {"two clicks", true, {kViewEvLButtonDown, kViewEvLButtonUp, kViewEvLButtonDown, kViewEvLButtonUp}, false, 2},
        {"disabled click", false, {kViewEvLButtonDown, kViewEvLButtonUp}, false, 1},
        {"double click", true, {kViewEvDoubleClick}, false, 1},
        {"press and leave", true, {kViewEvLButtonDown, kViewEvMouseOut, kViewEvLButtonUp}, false, 0},
    };
    for (const Case& c : cases) {
        Hosted host;
        CheckControl& check = host.surface.AddNewChildView<CheckControl>(8, Box(0, 0, 20, 20));
        check.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        for (int id : c.events) check.EventSendPosition(id, 5, 5);
        EXPECT_EQ(check.IsChecked(), c.checked) << c.what;
        EXPECT_EQ(host.window.commands.size(), c.commands) << c.what;
    }
}

TEST(ViewControlContainer, EnablingReachesEveryChildAndClicksReachTheChildren) {
    Hosted host;
    GroupControl& group = host.surface.AddNewChildView<GroupControl>(3, Box(0, 0, 200, 100));
    TipControl& a = group.AddNewChildView<TipControl>(31, Box(0, 0, 50, 20));
    TipControl& b = group.AddNewChildView<TipControl>(32, Box(60, 0, 110, 20));
    // b is disabled on its own before the group is switched off and on.
    b.MessageSendSetBool(kViewMsgSetEnabled, false);

    group.MessageSendSetBool(kViewMsgSetEnabled, false);
    EXPECT_FALSE(group.IsEnabled());
    EXPECT_FALSE(a.IsEnabled());
    group.MessageSendSetBool(kViewMsgSetEnabled, true);
    EXPECT_TRUE(a.IsEnabled());
    // Enabling the group re-enables b too, although b was disabled by itself beforehand.
    EXPECT_TRUE(b.IsEnabled());

    // (70, 10) lies inside b (x 60 to 110), so the press and release reach b through the surface's
    // adapter.
    host.surface.GetPaintAdapter().EvLButtonDown(70, 10);
    host.surface.GetPaintAdapter().EvLButtonUp(70, 10);
    // The single command comes from b's id 32 with code 0, and the focus goes to b, not to the
    // group.
    EXPECT_EQ(host.window.commands, (std::vector<std::pair<int, int>>{{32, 0}}));
    EXPECT_TRUE(b.HasFocus());
    EXPECT_FALSE(group.HasFocus());
}

namespace {

// Counts the pixels in the w by h area whose value equals colour exactly.
int CountColour(paint_test::Canvas& canvas, int w, int h, paint_test::Pixel colour) {
    int n = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) n += canvas.At(x, y) == colour ? 1 : 0;
    }
    return n;
}

struct FocusRectCase {
    const char* what;
    bool dark;
    bool byKeyboard;
    paint_test::Pixel colour;
    bool drawn;
};

}  // namespace

TEST(ViewControl, TheFocusRectangleIsDottedInsideTheControlOnceTheFocusCameByKeyboard) {
    const FocusRectCase cases[] = {
        {"dark, by keyboard", true, true, paint_test::kWhite, true},
        {"light, by keyboard", false, true, {128, 128, 128, 255}, true},
        {"dark, by click", true, false, paint_test::kWhite, false},
    };
    for (const FocusRectCase& c : cases) {
        // The theme flag is global; it is set per case and put back to dark after the case.
        darkTheme = c.dark;
        {
            ControlHost host;
            host.control.FocusIndicatorEnable();
            // A second focusable control, so Shift+Tab from it has somewhere to go back to.
            TipControl& other = host.surface.AddNewChildView<TipControl>(6, Box(100, 10, 140, 30));
            if (c.byKeyboard) {
                // The focus goes to the other control, then Shift+Tab moves it back to the tested
                // control by keyboard.
                host.surface.KeyboardFocusSet(other.GetViewHandle(), true);
                host.surface.EvKeyDownShiftTab();
            } else {
                // A click inside the control gives the focus by mouse, which must draw no
                // rectangle.
                host.control.EventSendPosition(kViewEvLButtonDown, 1, 1);
                host.control.EventSendPosition(kViewEvLButtonUp, 1, 1);
            }
            ASSERT_TRUE(host.control.HasFocus()) << c.what;
            paint_test::Canvas canvas(60, 40);
            canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 60, 40));
            host.control.Paint(canvas.ctx());
            const int dots = CountColour(canvas, 60, 40, c.colour);
            if (!c.drawn) {
                EXPECT_EQ(dots, 0) << c.what;
                continue;
            }
            // Half a character (4 px) in: the frame's lines run along
            // (12, 12)-(47, 27); a one-pixel stroke on a whole coordinate
            // takes the pixels just before it. Dotted: about half its pixels.
            int left, top, right, bottom;
            canvas.InkBounds(left, top, right, bottom);
            EXPECT_EQ(left, 11) << c.what;
            EXPECT_EQ(top, 11) << c.what;
            EXPECT_EQ(right, 47) << c.what;
            EXPECT_EQ(bottom, 27) << c.what;
            // The frame's path length: 2 × 35 + 2 × 15 = 100 pixels, so a dotted line must ink
            // more than 25 and fewer than 100 of them.
            const int perimeter = 2 * (47 - 12) + 2 * (27 - 12);
            EXPECT_GT(dots, perimeter / 4) << c.what;
            EXPECT_LT(dots, perimeter) << c.what;
            // The centre of the control stays unpainted; only the frame is drawn.
            EXPECT_NE(canvas.At(30, 20), c.colour) << c.what;
        }
        darkTheme = true;
    }
}

TEST(ViewPanel, FillsItsRectWithTheWindowBackground) {
    struct Case {
        bool dark;
        bool midnight;
        paint_test::Pixel colour;
    };
    // Dark with midnight gives (55, 56, 64), dark without it (75, 75, 75), and light gives white.
    const Case cases[] = {
        {true, true, {55, 56, 64, 255}},
        {true, false, {75, 75, 75, 255}},
        {false, true, paint_test::kWhite},
    };
    for (const Case& c : cases) {
        darkTheme = c.dark;
        midnight = c.midnight;
        {
            Hosted host;
            // The fractional left edge 5.7 still inks column 5, as the bounds check below shows.
            auto& panel = host.surface.AddNewChildView<LViewPanelTemplate<Control>>(4, Box(5.7f, 5, 15, 12));
            paint_test::Canvas canvas(20, 20);
            canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 20, 20));
            panel.Paint(canvas.ctx());
            int left, top, right, bottom;
            canvas.InkBounds(left, top, right, bottom);
            // (8, 8) lies well inside the rectangle, so it shows the fill colour.
            EXPECT_EQ(canvas.At(8, 8), c.colour);
            EXPECT_EQ(left, 5);
            EXPECT_EQ(top, 5);
            EXPECT_EQ(right, 14);  // one past the last pixel
            EXPECT_EQ(bottom, 12);
        }
        // Both globals go back to dark and midnight for the tests that follow.
        darkTheme = true;
        midnight = true;
    }
}

}  // namespace view_test
