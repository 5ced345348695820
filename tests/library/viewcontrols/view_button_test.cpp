// The push buttons: the click and its edges, Return, the face of each state,
// the colour and checked messages, the image and text paint steps.

#include <algorithm>
#include <functional>

#include "library/viewcontrols/view_button_with_image.h"
#include "library/viewcontrols/view_button_with_text.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using TextButton = LViewButtonWithTextTemplate<Control>;
using ImageButton = LViewButtonWithImageTemplate<Control>;

// A text button of 100 x 30 at (20, 20); one character is 8 x 17 pixels.
struct ButtonHost : ControlsHost {
    // Repaints() empties the repaint list that adding the button left, so every test counts only
    // the repaints it causes.
    ButtonHost() : button(surface.AddNewChildView<TextButton>(5, Box(20, 20, 120, 50))) { Repaints(); }
    TextButton& button;
};

// A filled image of the given size and colour.
struct Picture {
    // The bounds cover the whole canvas before the fill, so the image is one solid colour of w x h
    // pixels.
    Picture(int w, int h, const LGuiColor& colour) : canvas(w, h) {
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, w, h));
        canvas.ctx().FillRect(colour, 0, 0, w, h);
    }
    LImageBuffer& Buffer() { return canvas.Buffer(); }
    paint_test::Canvas canvas;
};

// One event of a case: its id, and a position relative to the button's top-left as
// EventSendPosition takes it.
struct Step {
    int event;
    int x;
    int y;
};

}  // namespace

TEST(ViewButton, AClickIsAPressAndAReleaseWithinOneCharacterOfTheButton) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool enabled;
        size_t commands;
    };
    const Case cases[] = {
        {"press, release", {{kViewEvLButtonDown, 10, 10}, {kViewEvLButtonUp, 10, 10}}, true, 1},
        {"release alone", {{kViewEvLButtonUp, 10, 10}}, true, 0},
        {"drag out and back",
         {{kViewEvLButtonDown, 10, 10}, {kViewEvMouseMove, -9, 10}, {kViewEvMouseMove, 10, 10}, {kViewEvLButtonUp, 10, 10}},
         true,
         0},
        {"drag out by less than a character",
         {{kViewEvLButtonDown, 10, 10}, {kViewEvMouseMove, -8, 38}, {kViewEvLButtonUp, -8, 38}},
         true,
         1},
        {"beyond the bottom", {{kViewEvLButtonDown, 10, 10}, {kViewEvMouseMove, 50, 39}, {kViewEvLButtonUp, 50, 39}}, true, 0},
        {"press, mouse out, release", {{kViewEvLButtonDown, 10, 10}, {kViewEvMouseOut, 0, 0}, {kViewEvLButtonUp, 10, 10}}, true, 0},
        {"double click", {{kViewEvLButtonDown, 10, 10}, {kViewEvLButtonUp, 10, 10}, {kViewEvDoubleClick, 10, 10}, {kViewEvLButtonUp, 10, 10}}, true, 2},
        {"disabled", {{kViewEvLButtonDown, 10, 10}, {kViewEvLButtonUp, 10, 10}}, false, 1},
    };
    for (const Case& c : cases) {
        ButtonHost host;
        // Every case sets the enabled flag, so the enabled cases also start from an explicit true.
        host.button.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        for (const Step& s : c.steps) host.button.EventSendPosition(s.event, s.x, s.y);
        const auto commands = host.Commands();
        EXPECT_EQ(commands.size(), c.commands) << c.what;
        // Each command is the pair of the button's id 5 and 0.
        for (const auto& command : commands) EXPECT_EQ(command, (std::pair<int, int>{5, 0})) << c.what;
        // Whatever the sequence, it ends with the button released and no capture left on the
        // surface.
        EXPECT_FALSE(host.button.IsPressed()) << c.what;
        EXPECT_FALSE(host.surface.IsCaptureActive()) << c.what;
    }
}

// The press captures the mouse. The up sent through the paint adapter at window point (390, 290)
// lies far outside the button at (20, 20)-(120, 50), yet still reaches it.
TEST(ViewButton, HoldsTheMouseFromThePressAndTakesTheFocusOnTheClick) {
    ButtonHost host;
    host.button.EventSendPosition(kViewEvLButtonDown, 5, 5);
    EXPECT_TRUE(host.surface.MouseIsCaptured(host.button.GetViewHandle()));
    EXPECT_TRUE(host.button.IsPressed());
    // Pressing changes the face, so the press alone asks for at least one repaint.
    EXPECT_GT(host.Repaints(), 0u);
    // Released far away, it is still the button's release.
    host.surface.GetPaintAdapter().EvLButtonUp(390, 290);
    EXPECT_FALSE(host.surface.IsCaptureActive());
    // No move took the press away, so the release far away still clicks.
    EXPECT_EQ(host.Commands().size(), 1u);
}

// Only the plain Return case is handled: EventSendKey returns 1 and one command follows. With
// Shift, or any other key, it returns 0 and nothing is sent.
TEST(ViewButton, ReturnAloneSendsTheCommand) {
    struct Case {
        const char* what;
        unsigned key;
        int result;
        size_t commands;
    };
    const Case cases[] = {
        {"Return", 0x24000000u, 1, 1},
        {"Shift+Return", 0x24000000u | LKey::kShift, 0, 0},
        {"Space", 0x31000000u, 0, 0},
        {"a", 'a', 0, 0},
    };
    for (const Case& c : cases) {
        ButtonHost host;
        EXPECT_EQ(host.button.EventSendKey(kViewEvKeyDown, LKey(c.key)), c.result) << c.what;
        EXPECT_EQ(host.Commands().size(), c.commands) << c.what;
    }
    ButtonHost host;
    bool wants = false;
    // The wants-Return query is answered with 1 and sets the flag to true.
    EXPECT_EQ(host.button.MessageSendGetBool(kViewMsgWantsReturn, wants), 1);
    EXPECT_TRUE(wants);
}

// Checked uses the clicked face whether hovered or not. Disabled wins over checked and changes
// both the face and the border colour.
TEST(ViewButton, PaintsTheFaceOfItsStateInsideItsBorder) {
    struct Case {
        const char* what;
        std::function<void(TextButton&)> set;
        paint_test::Pixel face;
        paint_test::Pixel border;
    };
    const paint_test::Pixel border = Px(LViewColorThemeControlBorder());
    const Case cases[] = {
        {"normal", [](TextButton&) {}, Px(LViewColorThemeButton()), border},
        {"hover", [](TextButton& b) { b.SetMouseIn(true); }, Px(LViewColorThemeButtonHover()), border},
        {"pressed", [](TextButton& b) { b.EventSendPosition(kViewEvLButtonDown, 5, 5); },
         Px(LViewColorThemeButtonClicked()), border},
        {"checked", [](TextButton& b) { b.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true); },
         Px(LViewColorThemeButtonClicked()), border},
        {"checked and hovered",
         [](TextButton& b) {
             b.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true);
             b.SetMouseIn(true);
         },
         Px(LViewColorThemeButtonClicked()), border},
        {"disabled and checked",
         [](TextButton& b) {
             b.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true);
             b.MessageSendSetBool(kViewMsgSetEnabled, false);
         },
         Px(LViewColorThemeButtonDisabled()), Px(LViewColorThemeControlBorderDisabled())},
    };
    for (const Case& c : cases) {
        ButtonHost host;
        c.set(host.button);
        Painted painted(host.button);
        // (70, 35) is the button's centre: 20 + 100 / 2 and 20 + 30 / 2.
        EXPECT_EQ(painted.At(70, 35), c.face) << c.what;
        // The frame lies one pixel inside the right and bottom edges.
        EXPECT_EQ(painted.At(20, 20), c.border) << c.what;
        EXPECT_EQ(painted.At(118, 48), c.border) << c.what;
        // The outermost column and row, at 119 and 49, show the face, outside the frame.
        EXPECT_EQ(painted.At(119, 49), c.face) << c.what;
        // x = 120 is the right edge itself, outside the button, so nothing is painted there.
        EXPECT_EQ(painted.At(120, 35), paint_test::kNone) << c.what;
        // One pixel in from the top-left already shows the face, so the frame is a single pixel
        // wide.
        EXPECT_EQ(painted.At(21, 21), c.face) << c.what;
    }
}

// Each colour message returns 1 and asks for no repaint, yet the next paint of the centre shows
// the new colour. The hover and clicked cases first put the button in the state whose colour they
// change.
TEST(ViewButton, ColourMessagesRepaintNothingAndShowAtTheNextPaint) {
    LGuiColor red(255, 0, 0), green(0, 255, 0);
    struct Case {
        const char* what;
        int msgId;
        std::function<void(TextButton&)> state;
    };
    const Case cases[] = {
        {"face", TextButton::kViewMsgSetFaceColor, [](TextButton&) {}},
        {"face, second id", TextButton::kViewMsgSetFaceColor2, [](TextButton&) {}},
        {"hover", TextButton::kViewMsgSetHoverColor, [](TextButton& b) { b.SetMouseIn(true); }},
        {"clicked", TextButton::kViewMsgSetClickedColor,
         [](TextButton& b) { b.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true); }},
    };
    for (const Case& c : cases) {
        ButtonHost host;
        c.state(host.button);
        // Drops the repaints caused by entering the state, so the count after the message is the
        // message's own.
        host.Repaints();
        EXPECT_EQ(host.button.MessageSendSetColor(c.msgId, red), 1) << c.what;
        EXPECT_EQ(host.Repaints(), 0u) << c.what;
        EXPECT_EQ(Painted(host.button).At(70, 35), paint_test::kRed) << c.what;
    }
    ButtonHost host;
    // The text colour behaves the same way and reads back through GetTextColor.
    EXPECT_EQ(host.button.MessageSendSetColor(kViewMsgSetTextColor, green), 1);
    EXPECT_EQ(host.Repaints(), 0u);
    EXPECT_EQ(host.button.GetTextColor(), green);
}

// Setting checked to true twice asks for two repaints, one per set, even with no change.
TEST(ViewButton, TheCheckedFlagRepaintsOnEverySet) {
    ButtonHost host;
    bool checked = true;
    // checked starts true, so reading false proves the message wrote it: a new button is
    // unchecked.
    EXPECT_EQ(host.button.MessageSendGetBool(TextButton::kViewMsgGetButtonChecked, checked), 1);
    EXPECT_FALSE(checked);
    host.button.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true);
    host.button.MessageSendSetBool(TextButton::kViewMsgSetButtonChecked, true);
    EXPECT_EQ(host.Repaints(), 2u);
    host.button.MessageSendGetBool(TextButton::kViewMsgGetButtonChecked, checked);
    EXPECT_TRUE(checked);
    // A click leaves it as it is.
    host.button.EventSendPosition(kViewEvLButtonDown, 5, 5);
    host.button.EventSendPosition(kViewEvLButtonUp, 5, 5);
    EXPECT_TRUE(host.button.IsChecked());
}

// InitButtonPrimarySet moves the normal, hover, clicked and border colours to the primary roles,
// but the disabled face stays the standard disabled colour. It also sets white text, the focus
// indicator, an image scale of 0.8, and centred, word-wrapped text.
TEST(ViewButton, PrimaryColoursKeepTheStandardDisabledFace) {
    ButtonHost host;
    host.button.InitButtonPrimarySet();
    EXPECT_EQ(host.button.GetBackgroundColor(), Role(LViewColorThemeButtonPrimary()));
    EXPECT_EQ(host.button.GetHoverColor(), Role(LViewColorThemeButtonPrimaryHover()));
    EXPECT_EQ(host.button.GetClickedColor(), Role(LViewColorThemeButtonPrimaryClicked()));
    EXPECT_EQ(host.button.GetBorderColor(), Role(LViewColorThemeButtonPrimaryBorder()));
    EXPECT_EQ(host.button.GetDisabledBackgroundColor(), Role(LViewColorThemeButtonDisabled()));
    EXPECT_EQ(host.button.GetTextColor(), LGuiColor(255, 255, 255));
    EXPECT_TRUE(host.button.IsFocusIndicatorEnabled());
    EXPECT_EQ(host.button.GetImageScale(), 0.8f);
    EXPECT_EQ(host.button.GetTextFormat().GetTextWrapping(), kLTextWrapWords);
    EXPECT_EQ(host.button.GetTextFormat().GetAlignmentX(), kLAlignCenterX);
}

TEST(ViewButtonWithText, DrawsItsCaptionInsideAndMeasuresIt) {
    struct Case {
        int alignment;
        int minLeft;
        int maxRight;
    };
    // Left and right alignments keep one character from the edge.
    const Case cases[] = {{0, 28, 120}, {1, 21, 119}, {2, 21, 112}};
    int widths[3] = {};
    for (const Case& c : cases) {
        ButtonHost host;
        host.button.MessageSendSetString(kViewMsgSetText, "\xE2\x96\x88\xE2\x96\x88");
        host.button.InitAlignmentXSet(c.alignment);
        paint_test::Canvas canvas(400, 300);
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, 400, 300));
        host.button.PaintText(canvas.ctx());
        int left, top, right, bottom;
        canvas.InkBounds(left, top, right, bottom, 128);
        // 28 is the button's left 20 plus one 8-pixel character, and 112 is its right 120 minus
        // one. A centred caption need only stay within 21..119.
        EXPECT_GE(left, c.minLeft) << c.alignment;
        EXPECT_LE(right, c.maxRight) << c.alignment;
        if (c.alignment == 0) {
            EXPECT_LE(left, 30);
        }
        if (c.alignment == 2) {
            EXPECT_GE(right, 110);
        }
        // The middle of the ink is drawn in the theme's text colour.
        EXPECT_EQ(canvas.At((left + right) / 2, (top + bottom) / 2), Px(LViewColorThemeText()));
        int width = 0;
        // The width message returns 1 and gives the caption's width, which must match the painted
        // ink within 3 pixels.
        EXPECT_EQ(host.button.MessageSendGetInt(TextButton::kViewMsgGetTextWidth, width), 1);
        widths[c.alignment] = width;
        EXPECT_NEAR(width, right - left, 3);
    }
    // The measured width does not depend on alignment, so left and right give the same number.
    EXPECT_EQ(widths[0], widths[2]);
}

TEST(ViewButtonWithImage, ScalesItsImageToFourFifthsAndShowsTheHoverImage) {
    ControlsHost host;
    ImageButton& button = host.surface.AddNewChildView<ImageButton>(6, Box(20, 20, 120, 40));
    Picture red(40, 40, LGuiColor(255, 0, 0));
    Picture blue(10, 10, LGuiColor(0, 0, 255));
    host.Repaints();
    EXPECT_EQ(button.MessageSendSetData(ImageButton::kViewMsgSetImage, red.Buffer()), 1);
    // Setting the image asks for no repaint; the image shows from the next paint.
    EXPECT_EQ(host.Repaints(), 0u);

    // Scans the whole 400 x 300 canvas for one colour. Right and bottom are exclusive (x + 1, y +
    // 1), and a colour that is not found leaves 1000 and -1.
    const auto bounds = [](Painted& painted, paint_test::Pixel colour, int& l, int& t, int& r, int& b) {
        l = t = 1000;
        r = b = -1;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                if (painted.At(x, y) == colour) {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    r = std::max(r, x + 1);
                    b = std::max(b, y + 1);
                }
    };
    int l, t, r, b;
    {
        // 100 x 20 at 0.8: at most 80 x 16, so 16 x 16, centred.
        Painted painted(button);
        bounds(painted, paint_test::kRed, l, t, r, b);
        // Centred in the 100 x 20 rect at (20, 20): left is 20 + (100 - 16) / 2 = 62 and right 78;
        // top is 20 + (20 - 16) / 2 = 22 and bottom 38.
        EXPECT_EQ(l, 62);
        EXPECT_EQ(t, 22);
        EXPECT_EQ(r, 78);
        EXPECT_EQ(b, 38);
    }
    // No hover image: the normal one also while hovered.
    button.SetMouseIn(true);
    // (70, 30) is the middle of the 16 x 16 image.
    EXPECT_EQ(Painted(button).At(70, 30), paint_test::kRed);
    button.MessageSendSetData(ImageButton::kViewMsgSetHoverImage, blue.Buffer());
    // Once a hover image is set, it replaces the normal one while the mouse is in, and the normal
    // image returns when the mouse leaves.
    EXPECT_EQ(Painted(button).At(70, 30), paint_test::kBlue);
    button.SetMouseIn(false);
    EXPECT_EQ(Painted(button).At(70, 30), paint_test::kRed);
    // Disabled: half opacity over the disabled face.
    button.MessageSendSetBool(kViewMsgSetEnabled, false);
    // Disabled, the centre is neither pure red nor the plain disabled face. Its red channel is
    // above the face's, so the image still shows through.
    const paint_test::Pixel faded = Painted(button).At(70, 30);
    EXPECT_NE(faded, paint_test::kRed);
    EXPECT_GT(faded.r, Px(LViewColorThemeButtonDisabled()).r);
}

TEST(ViewButtonWithImage, RefusesAMissingOrInvalidImageAndKeepsTheOld) {
    ControlsHost host;
    ImageButton& button = host.surface.AddNewChildView<ImageButton>(6, Box(0, 0, 100, 100));
    Picture red(10, 10, LGuiColor(255, 0, 0));
    button.MessageSendSetData(ImageButton::kViewMsgSetImage, red.Buffer());
    LImageBuffer invalid;
    // An invalid buffer is refused with 6.
    EXPECT_EQ(button.MessageSendSetData(ImageButton::kViewMsgSetImage, invalid), 6);
    const int notAnImage = 0;
    // Data of a type other than an image buffer is refused with 6 too.
    EXPECT_EQ(button.MessageSendSetData(ImageButton::kViewMsgSetHoverImage, notAnImage), 6);
    // After both refusals the normal image is still the red one set above, and the hover image is
    // still unset.
    EXPECT_TRUE(button.GetImages().normal.IsValid());
    EXPECT_FALSE(button.GetImages().hover.IsValid());
    // With no image at all only the face and the border show.
    ImageButton& bare = host.surface.AddNewChildView<ImageButton>(7, Box(0, 0, 100, 100));
    Painted painted(bare);
    // The centre shows the standard face and the corner the standard border.
    EXPECT_EQ(painted.At(50, 50), Px(LViewColorThemeButton()));
    EXPECT_EQ(painted.At(0, 0), Px(LViewColorThemeControlBorder()));
}

}  // namespace view_test
