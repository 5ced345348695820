// The static text and the painted tip: which messages repaint, what they
// answer, the font rule, the disabled colour, and the tip's box and size.

#include <cstring>
#include <functional>
#include <string>

#include "library/viewcontrols/view_text.h"
#include "library/viewcontrols/view_tip.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Text = LViewTextTemplate<Control>;
using Tip = LViewTip<Control>;

struct TextHost : ControlsHost {
    // The text view covers 10..210 x 10..60. Repaints() is called once here so the first count a
    // test reads starts after construction.
    TextHost() : text(surface.AddNewChildView<Text>(5, Box(10, 10, 210, 60))) { Repaints(); }
    Text& text;
};

// A pixel fully inside the ink of a large full block is the text colour itself.
constexpr const char* kBlock = "\xE2\x96\x88\xE2\x96\x88";

}  // namespace

TEST(ViewText, RepaintsOnlyWhenAValueChanges) {
    TextHost host;
    LGuiColor red(255, 0, 0);
    // A 20-pixel font; pixels are the unit the view takes, as the font test below shows.
    LFontAttributes pixels("", 20.0f, kLFontSizePixels, 0, 1.0f);
    struct Case {
        const char* what;
        std::function<int(Text&)> send;
        size_t repaints;
    };
    // The cases run in order on one view, so each "same" case sends the value the case before it
    // just set. The count read after each case is that case's repaints alone.
    const Case cases[] = {
        {"new text", [](Text& t) { return t.MessageSendSetString(kViewMsgSetText, "Gain"); }, 1},
        {"same text", [](Text& t) { return t.MessageSendSetString(kViewMsgSetText, "Gain"); }, 0},
        {"alignment x", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetAlignmentX, 2); }, 1},
        {"same alignment x", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetAlignmentX, 2); }, 0},
        {"alignment y", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetAlignmentY, 1); }, 1},
        {"same alignment y", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetAlignmentY, 1); }, 0},
        {"wrapping", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetWrapping, 0); }, 1},
        {"same wrapping", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetWrapping, 0); }, 0},
        {"trimming", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetTrimming, 3); }, 1},
        {"same trimming", [](Text& t) { return t.MessageSendSetInt(kViewMsgSetTrimming, 3); }, 0},
        {"colour", [&](Text& t) { return t.MessageSendSetColor(kViewMsgSetTextColor, red); }, 1},
        {"same colour", [&](Text& t) { return t.MessageSendSetColor(kViewMsgSetTextColor, red); }, 0},
        {"disable", [](Text& t) { return t.MessageSendSetBool(kViewMsgSetEnabled, false); }, 1},
        {"disable again", [](Text& t) { return t.MessageSendSetBool(kViewMsgSetEnabled, false); }, 0},
        {"font", [&](Text& t) { return t.MessageSendSetData(kViewMsgSetFont, pixels); }, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(host.text), 1) << c.what;
        EXPECT_EQ(host.Repaints(), c.repaints) << c.what;
    }
    // Alignment x 2 reads back as right alignment, and trimming 3 as ellipsis trimming.
    EXPECT_EQ(host.text.GetTextFormat().GetAlignmentX(), kLAlignRight);
    EXPECT_EQ(host.text.GetTextFormat().GetTextTrimming(), kLTextTrimEllipsis);
    // The font took effect even though it caused no repaint.
    EXPECT_EQ(host.text.GetFont().SizeGet(), 20.0f);
}

TEST(ViewText, AnswersItsValuesAndIsNoFocusStop) {
    TextHost host;
    Text& t = host.text;
    t.InitTextSet("Bass");
    char answer[kViewTextSize] = "";
    EXPECT_EQ(t.MessageSendGetString(kViewMsgGetText, answer), 1);
    EXPECT_STREQ(answer, "Bass");

    bool value = true;
    // value starts true, so the false read back is the view's own answer.
    EXPECT_EQ(t.MessageSendGetBool(kViewMsgArrowNavigable, value), 1);
    EXPECT_FALSE(value);
    // The focus question is not answered: the sender's default stands.
    value = false;
    EXPECT_EQ(t.MessageSendGetBool(kViewMsgCanTakeFocus, value), 0);
    EXPECT_FALSE(value);
    // A fresh text view is enabled.
    EXPECT_EQ(t.MessageSendGetBool(kViewMsgGetEnabled, value), 1);
    EXPECT_TRUE(value);

    int width = 0;
    // The width message answers the same value MeasureTextWidth computes, as checked below for the
    // longer text.
    EXPECT_EQ(t.MessageSendGetInt(Text::kViewMsgGetTextWidth, width), 1);
    EXPECT_GT(width, 20);
    t.InitTextSet("Bass boost");
    int wider = 0;
    t.MessageSendGetInt(Text::kViewMsgGetTextWidth, wider);
    EXPECT_GT(wider, width);
    EXPECT_EQ(wider, t.MeasureTextWidth());

    // Wrapped to a narrow width, the text needs more lines.
    EXPECT_GT(t.MeasureTextHeightPixels(30), t.MeasureTextHeightPixels(400));
}

TEST(ViewText, TheFontIsOneCharacterInPixelsAndTakesOnlyPixelFonts) {
    TextHost host;
    EXPECT_EQ(host.text.GetFont().SizeUnitGet(), kLFontSizePixels);
    // The default size is one character cell's height, 17 pixels.
    EXPECT_EQ(host.text.GetFont().SizeGet(), 17.0f);
    LFontAttributes points("DejaVu Sans", 12.0f, kLFontSizePoints, 0, 1.0f);
    // A points font is answered with 1, but its size is not taken: 17 stays.
    EXPECT_EQ(host.text.MessageSendSetData(kViewMsgSetFont, points), 1);
    EXPECT_EQ(host.text.GetFont().SizeGet(), 17.0f);
    const int notAFont = 3;
    // An int is not a font record, so it is refused with 6.
    EXPECT_EQ(host.text.MessageSendSetData(kViewMsgSetFont, notAFont), 6);
    // FontSizeSet counts in character cells: 2 x 17 = 34 pixels.
    host.text.FontSizeSet(2.0f);
    EXPECT_EQ(host.text.GetFont().SizeGet(), 34.0f);
    LFontAttributes answer;
    EXPECT_EQ(host.text.MessageSendGetData(kViewMsgGetFont, answer), 1);
    EXPECT_EQ(answer.SizeGet(), 34.0f);
}

TEST(ViewText, LongTextsAreCutAtACharacterBoundary) {
    TextHost host;
    std::string long_text;
    // Each repetition adds a two-byte sequence, 400 bytes in all.
    for (int i = 0; i < 200; ++i) long_text += "\xC3\xA9";
    host.text.MessageSendSetString(kViewMsgSetText, long_text.c_str());
    // The stored text keeps 258 bytes, which is 129 whole repetitions, so no sequence is split.
    EXPECT_EQ(std::string(host.text.GetText()), long_text.substr(0, 258));
    host.text.InitTextSet(long_text.c_str());
    // InitTextSet cuts at the same length as the message.
    EXPECT_EQ(std::strlen(host.text.GetText()), 258u);
}

TEST(ViewText, PaintsInTheTextColourOrTheDisabledColourAndNothingElse) {
    struct Case {
        const char* what;
        bool enabled;
        paint_test::Pixel colour;
    };
    const Case cases[] = {
        {"enabled", true, Px(LViewColorThemeText())},
        {"disabled", false, Px(LViewColorThemeTextDisabled())},
    };
    for (const Case& c : cases) {
        TextHost host;
        // The block string, drawn at 2 x 17 = 34 pixels, gives an area of solid ink to sample.
        host.text.InitTextSet(kBlock);
        host.text.FontSizeSet(2.0f);
        host.text.MessageSendSetBool(kViewMsgSetEnabled, c.enabled);
        Painted painted(host.text);
        int left, top, right, bottom;
        // A full block's antialiased edge may reach one pixel out.
        painted.canvas.InkBounds(left, top, right, bottom, 128);
        // The view starts at x 10 and y 10, so the ink's left may lie from 9 to 11, allowing for
        // the one-pixel edge.
        EXPECT_GE(left, 9) << c.what;
        EXPECT_GE(top, 9) << c.what;
        EXPECT_LE(left, 11) << c.what;
        EXPECT_LE(right, 210) << c.what;
        // The middle of the ink is solid, so its pixel is exactly the expected colour.
        EXPECT_EQ(painted.At((left + right) / 2, (top + bottom) / 2), c.colour) << c.what;
    }
}

TEST(ViewTip, StartsHiddenAsBlackOnWhiteAndRepaintsEverySetText) {
    ControlsHost host;
    // The surface creates the tooltip child itself; it is found through the handle table from the
    // handle the surface gives.
    host.surface.InitTooltip<Tip>();
    Tip* tip = static_cast<Tip*>(View::HandleTable::GetInstance().GetItemFromHandle(host.surface.GetTooltipChild()));
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(tip->GetBackgroundColor(), LGuiColor(255, 255, 255));
    EXPECT_EQ(tip->GetTextColor(), LGuiColor(0, 0, 0));
    host.Repaints();
    // Unlike the static text, the tip repaints even when the same text is set again: two sets, two
    // repaints.
    EXPECT_EQ(tip->MessageSendSetString(kViewMsgSetText, "Level"), 1);
    EXPECT_EQ(tip->MessageSendSetString(kViewMsgSetText, "Level"), 1);
    EXPECT_EQ(host.Repaints(), 2u);

    // The container paints it last, and only once it is visible.
    const Box place(100, 100, 300, 140);
    tip->MessageSendSetData(kViewMsgSetRect, place);
    LGuiColor red(255, 0, 0);
    // The red surface background shows wherever the tip does not paint.
    host.surface.MessageSendSetColor(kViewMsgSetBackgroundColor, red);
    // (150, 135) is inside the tip's place, but a hidden tip paints nothing there.
    EXPECT_EQ(Painted(host.surface).At(150, 135), paint_test::kRed);
    tip->MessageSendSetBool(kViewMsgSetVisible, true);
    // Once the tip is visible, its white body covers the red.
    EXPECT_EQ(Painted(host.surface).At(150, 135), paint_test::kWhite);
}

TEST(ViewTip, PaintsAShadowedFramedBoxWithTheTextInside) {
    ControlsHost host;
    // Id -2, placed at 100..300 x 100..140.
    Tip& tip = host.surface.AddNewChildView<Tip>(-2, Box(100, 100, 300, 140));
    tip.InitTextSet(kBlock);
    // Disabled makes no difference to a tip.
    tip.MessageSendSetBool(kViewMsgSetEnabled, false);
    Painted painted(tip);
    int left, top, right, bottom;
    // The ink fills the whole box, shadow included.
    painted.canvas.InkBounds(left, top, right, bottom);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(right, 300);
    EXPECT_EQ(bottom, 140);
    // The shadow: two pixels along the right and bottom edges, black at alpha 92.
    EXPECT_EQ(painted.At(299, 120), (paint_test::Pixel{0, 0, 0, 92}));
    EXPECT_EQ(painted.At(200, 139), (paint_test::Pixel{0, 0, 0, 92}));
    // (299, 101) is in the right shadow column but near the top, where the shadow does not reach.
    EXPECT_EQ(painted.At(299, 101), paint_test::kNone);
    // The frame and the body.
    EXPECT_EQ(painted.At(100, 120), paint_test::kBlack);
    // The frame's right edge is at 297, and its bottom edge at 137, leaving room for the two
    // shadow pixels at 298..299 and 138..139.
    EXPECT_EQ(painted.At(297, 120), paint_test::kBlack);
    EXPECT_EQ(painted.At(200, 100), paint_test::kBlack);
    EXPECT_EQ(painted.At(200, 137), paint_test::kBlack);
    EXPECT_EQ(painted.At(102, 102), paint_test::kWhite);
    EXPECT_EQ(painted.At(295, 135), paint_test::kWhite);
    // The text starts one character unit in and a quarter unit down, in black.
    for (int y = 101; y < 137; ++y) EXPECT_EQ(painted.At(104, y), paint_test::kWhite) << y;
    // 8 pixels for one character in and 4 for a quarter of 17 down, then 4 and 12 more to land in
    // the block's ink.
    EXPECT_EQ(painted.At(100 + 8 + 4, 100 + 4 + 12), paint_test::kBlack);
}

TEST(ViewTip, MeasuresTheBoxItsTextNeedsFromTheGivenCorner) {
    ControlsHost host;
    Tip& tip = host.surface.AddNewChildView<Tip>(-2, Box(0, 0, 10, 10));
    tip.InitTextSet("Bass boost");
    // A box of zero size: only its corner is input.
    Box box(50, 60, 50, 60);
    EXPECT_EQ(tip.MessageSendGetData(Tip::kViewMsgMeasure, box), 1);
    EXPECT_EQ(box.GetLeft(), 50.0f);
    EXPECT_EQ(box.GetTop(), 60.0f);
    // One character each side and two pixels of shadow; a quarter unit above and below.
    const float padX = 2 * 8 + 2;
    const float padY = 2 * 4 + 2;
    // The bounds on width and height are loose, so any font's measure of this text passes.
    EXPECT_GT(box.GetWidth(), padX + 40.0f);
    EXPECT_LT(box.GetWidth(), padX + 120.0f);
    EXPECT_GT(box.GetHeight(), padY + 10.0f);
    EXPECT_LT(box.GetHeight(), padY + 30.0f);
    // A long text wraps at the parent's width less the margins.
    std::string words;
    // 150 characters, far more than one line can hold.
    for (int i = 0; i < 30; ++i) words += "word ";
    tip.InitTextSet(words.c_str());
    Box wide(0, 0, 0, 0);
    tip.MessageSendGetData(Tip::kViewMsgMeasure, wide);
    EXPECT_LE(wide.GetRight(), 400.0f);
    // More than two 17-pixel lines, so the text wrapped.
    EXPECT_GT(wide.GetHeight(), 2 * 17.0f);

    const int notABox = 0;
    // An int is not a box, so it is refused with 6.
    EXPECT_EQ(tip.MessageSendGetData(Tip::kViewMsgMeasure, notABox), 6);
}

}  // namespace view_test
