// The check box: its click (also after the pointer left), the checked
// message, the layout of box and caption, and the painted box and tick.

#include <functional>

#include "library/viewcontrols/view_checkbox.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Checkbox = LViewCheckboxTemplate<Control>;

// A check box of 200 x 30 at (10, 10); its box is 19 pixels (1.125 characters).
struct CheckboxHost : ControlsHost {
    // Repaints() drops the repaints left by adding the control, so each test counts its own.
    CheckboxHost() : box(surface.AddNewChildView<Checkbox>(8, Box(10, 10, 210, 40))) { Repaints(); }
    Checkbox& box;
};

// Fails the test if the checked query is not answered with 1.
bool Checked(Checkbox& box) {
    bool value = false;
    EXPECT_EQ(box.MessageSendGetBool(Checkbox::kViewMsgGetChecked, value), 1);
    return value;
}

}  // namespace

// A click flips the state only while enabled, but a disabled click is still reported and still
// takes the focus. A double click alone reports once and neither flips nor focuses. Once the
// pointer leaves after the press, the release does nothing, even after the pointer comes back.
TEST(ViewCheckbox, AClickFlipsItWhileEnabledAndIsReportedEither) {
    struct Case {
        const char* what;
        bool enabled;
        std::vector<int> events;
        bool checked;
        size_t commands;
        bool focused;
    };
    const Case cases[] = {
        {"click", true, {kViewEvLButtonDown, kViewEvLButtonUp}, true, 1, true},
        {"two clicks", true, {kViewEvLButtonDown, kViewEvLButtonUp, kViewEvLButtonDown, kViewEvLButtonUp}, false, 2, true},
        {"disabled click", false, {kViewEvLButtonDown, kViewEvLButtonUp}, false, 1, true},
        {"double click", true, {kViewEvDoubleClick}, false, 1, false},
        // Leaving takes the press away: a later release is no click.
        {"press, leave, release", true, {kViewEvLButtonDown, kViewEvMouseOut, kViewEvLButtonUp}, false, 0, false},
        {"press, leave, come back, release",
         true,
         {kViewEvLButtonDown, kViewEvMouseOut, kViewEvMouseIn, kViewEvLButtonUp},
         false,
         0,
         false},
        {"release alone", true, {kViewEvLButtonUp}, false, 0, false},
    };
    for (const Case& c : cases) {
        CheckboxHost host;
        host.box.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        // Every event is at (5, 5), inside the control relative to its top-left.
        for (int id : c.events) host.box.EventSendPosition(id, 5, 5);
        EXPECT_EQ(Checked(host.box), c.checked) << c.what;
        const auto commands = host.Commands();
        EXPECT_EQ(commands.size(), c.commands) << c.what;
        // Each report is the pair of the id 8 and 0.
        for (const auto& command : commands) EXPECT_EQ(command, (std::pair<int, int>{8, 0})) << c.what;
        // Focus comes with a completed press and release: the cases that press but then leave end
        // unfocused.
        EXPECT_EQ(host.box.HasFocus(), c.focused) << c.what;
    }
}

TEST(ViewCheckbox, TheCheckedMessageRepaintsOnlyTheBoxOnAChangeAndSendsNothing) {
    CheckboxHost host;
    // Before the first paint the box has no place yet: the whole control repaints.
    EXPECT_EQ(host.box.MessageSendSetBool(Checkbox::kViewMsgSetChecked, true), 1);
    // The box has not been laid out, so this repaint covers at least the control's 200-pixel
    // width.
    ASSERT_EQ(host.surface.GetPaintAdapter().updates.size(), 1u);
    EXPECT_GE(host.surface.GetPaintAdapter().updates[0].w, 200);
    host.Repaints();
    // Setting the same value again asks for no repaint.
    EXPECT_EQ(host.box.MessageSendSetBool(Checkbox::kViewMsgSetChecked, true), 1);
    EXPECT_EQ(host.Repaints(), 0u);

    // Painting lays the box out. The change that follows then repaints only an area of at most 21
    // x 21 around the 19-pixel box, and reports no command.
    Painted painted(host.box);
    EXPECT_EQ(host.box.MessageSendSetBool(Checkbox::kViewMsgSetChecked, false), 1);
    ASSERT_EQ(host.surface.GetPaintAdapter().updates.size(), 1u);
    EXPECT_LE(host.surface.GetPaintAdapter().updates[0].w, 21);
    EXPECT_LE(host.surface.GetPaintAdapter().updates[0].h, 21);
    EXPECT_TRUE(host.Commands().empty());
    EXPECT_FALSE(Checked(host.box));
}

TEST(ViewCheckbox, CentresTheSmallerOfBoxAndFirstLineOnTheOther) {
    {
        // A small font: the caption moves down to the box's middle.
        CheckboxHost host;
        LFontAttributes small("", 8.0f, kLFontSizePixels, 0, 1.0f);
        host.box.MessageSendSetData(kViewMsgSetFont, small);
        host.box.MessageSendSetString(kViewMsgSetText, "Mute");
        Painted painted(host.box);
        // With an 8-pixel font the box is 19 pixels square at the control's top-left corner. The
        // caption starts 28 pixels from the left edge and runs to the right edge at 210.
        EXPECT_EQ(host.box.GetBoxRect(), Box(10, 10, 29, 29));
        EXPECT_EQ(host.box.GetLabelRect().GetLeft(), 10.0f + 28.0f);
        EXPECT_GT(host.box.GetLabelRect().GetTop(), 10.0f);
        EXPECT_EQ(host.box.GetLabelRect().GetRight(), 210.0f);
    }
    {
        // A caption of two lines: the box moves down by half the difference.
        ControlsHost host;
        // At 70 pixels wide the caption wraps to two lines, taller than the box.
        Checkbox& box = host.surface.AddNewChildView<Checkbox>(8, Box(10, 10, 80, 80));
        box.MessageSendSetString(kViewMsgSetText, "Reduce vocals");
        Painted painted(box);
        // The caption, being the taller, keeps the top; the box moves down by more than 5 pixels
        // yet keeps its 19-pixel height.
        EXPECT_EQ(box.GetLabelRect().GetTop(), 10.0f);
        EXPECT_GT(box.GetBoxRect().GetTop(), 10.0f + 5.0f);
        EXPECT_EQ(box.GetBoxRect().GetHeight(), 19.0f);
    }
}

TEST(ViewCheckbox, ACaptionOrRectChangeLaysItOutAgainAtTheNextPaint) {
    CheckboxHost host;
    { Painted painted(host.box); }
    EXPECT_FALSE(host.box.GetBoxRect().IsEmpty());
    host.box.MessageSendSetString(kViewMsgSetText, "Loop");
    // The caption change clears the box rect at once; only the next paint rebuilds the layout.
    EXPECT_TRUE(host.box.GetBoxRect().IsEmpty());
    { Painted painted(host.box); }
    const Box moved(50, 100, 250, 130);
    host.box.MessageSendSetData(kViewMsgSetRect, moved);
    // A rect change clears the layout the same way, seen here on the caption rect.
    EXPECT_TRUE(host.box.GetLabelRect().IsEmpty());
    { Painted painted(host.box); }
    // After the paint the box follows the moved rect's left edge.
    EXPECT_EQ(host.box.GetBoxRect().GetLeft(), 50.0f);
    EXPECT_GE(host.box.GetBoxRect().GetTop(), 100.0f);
}

TEST(ViewCheckbox, PaintsTheBoxOfItsStateTheTickAndTheCaption) {
    struct Case {
        const char* what;
        std::function<void(Checkbox&)> set;
        paint_test::Pixel fill;
        paint_test::Pixel text;
    };
    const Case cases[] = {
        {"normal", [](Checkbox&) {}, Px(LViewColorThemeControl()), Px(LViewColorThemeText())},
        {"hover", [](Checkbox& b) { b.SetMouseIn(true); }, Px(LViewColorThemeCheckboxHover()), Px(LViewColorThemeText())},
        {"disabled", [](Checkbox& b) { b.MessageSendSetBool(kViewMsgSetEnabled, false); },
         Px(LViewColorThemeControlDisabled()), Px(LViewColorThemeTextDisabled())},
    };
    for (const Case& c : cases) {
        CheckboxHost host;
        host.box.MessageSendSetString(kViewMsgSetText, "\xE2\x96\x88\xE2\x96\x88");
        c.set(host.box);
        {
            Painted painted(host.box);
            // (13, 25) lies inside the box near its left edge, where only the fill shows.
            EXPECT_EQ(painted.At(13, 25), c.fill) << c.what;
            const Box label = host.box.GetLabelRect();
            // Four pixels into the caption, at y = 20, falls on the first glyph, so it shows the
            // state's caption colour.
            EXPECT_EQ(painted.At(int(label.GetLeft()) + 4, 20), c.text) << c.what;
        }
        host.box.MessageSendSetBool(Checkbox::kViewMsgSetChecked, true);
        Painted painted(host.box);
        // The tick's second stroke crosses the box's middle right of centre.
        const paint_test::Pixel tick = painted.At(20, 20);
        const paint_test::Pixel main =
            Px(host.box.IsEnabled() ? LViewColorThemeCheckboxCheck() : LViewColorThemeCheckboxCheckDisabled());
        // The tick pixel must differ from the fill and have a red channel within 60 of the enabled
        // or disabled check colour.
        EXPECT_NEAR(tick.r, main.r, 60) << c.what;
        EXPECT_NE(tick, c.fill) << c.what;
        // The fill sample is outside the tick's strokes, so checking the box leaves it unchanged.
        EXPECT_EQ(painted.At(13, 25), c.fill) << c.what;
    }
}

}  // namespace view_test
