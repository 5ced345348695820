/*
 * Checks how LGuiFont is built: from a face name with size and style flags, from a view's font
 * with per-style overrides, and from LFontAttributes through LPaintContext. Each test records
 * whether the system-font path or a named face was taken, the resulting point size, and which
 * flags survive copying. The font-size helpers convert between pixels and points through a ratio
 * measured from the system font, and they fall back to a fixed ratio when the measurement is zero.
 */
#include "mac/paint/gui_font.h"

#include <gtest/gtest.h>

#include "mac/paint/font_size.h"
#include "mac/paint/paint_context.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::FakeView;
using paint_test::ScopedWindowLayer;

TEST(GuiFont, SystemFacesGiveTheSystemFont) {
    // A null face, an empty face and the system UI face name all take the system-font path.
    // Recreating the font with bold and italic sets both flags.
    for (const char* face : {static_cast<const char*>(nullptr), "", ".AppleSystemUIFont"}) {
        LGuiFont font;
        font.CocoaFontCreate(face, 15, false, false, 0);
        ASSERT_TRUE(font.IsValid());
        EXPECT_TRUE(font.IsSystemFontPath());
        EXPECT_FALSE(font.IsBold());
        EXPECT_DOUBLE_EQ(font.GetCocoaFont()->PointSize(), 15);
        font.CocoaFontCreate(face, 15, true, true, 0);
        EXPECT_TRUE(font.IsBold());
        EXPECT_TRUE(font.IsItalic());
    }
}

TEST(GuiFont, NamedFacesResolveByFamilyThenNameThenSystem) {
    struct Case {
        const char* face;
        bool bold;
        bool italic;
        bool systemPath;
        const char* family;
    };
    // The face is tried as a family, then as a full font name, then falls back to the system font.
    // A full name containing Bold makes the font bold even when bold is not requested. GetName
    // reports the family, and on this test system the system font's family is DejaVu Sans.
    const Case cases[] = {
        {"DejaVu Serif", true, true, false, "DejaVu Serif"},
        {"DejaVuSansMono-Bold", false, false, false, "DejaVu Sans Mono"},
        {"Unknown Face", true, false, true, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        LGuiFont font;
        font.CocoaFontCreate(c.face, 12, c.bold, c.italic, 0);
        ASSERT_TRUE(font.IsValid());
        EXPECT_EQ(font.IsSystemFontPath(), c.systemPath);
        EXPECT_EQ(font.IsBold(), c.bold || std::string(c.face).find("Bold") != std::string::npos);
        EXPECT_EQ(font.IsItalic(), c.italic);
        char name[260];
        EXPECT_TRUE(font.GetName(name, sizeof(name)));
        EXPECT_STREQ(name, c.family);
    }
    char small[6];
    LGuiFont serif;
    serif.CocoaFontCreate("DejaVu Serif", 12, false, false, 0);
    // GetName truncates to the buffer size minus the terminator, so 6 bytes hold 5 characters.
    serif.GetName(small, sizeof(small));
    EXPECT_STREQ(small, "DejaV");
    LGuiFont empty;
    // A font that was never created reports failure and leaves an empty string.
    EXPECT_FALSE(empty.GetName(small, sizeof(small)));
    EXPECT_STREQ(small, "");
}

TEST(GuiFont, WeightsBecomeTheDescriptorTrait) {
    // The points fit (weight − 500) / 400: 100 gives -1, 700 gives 0.5 and 900 gives 1.
    EXPECT_FLOAT_EQ(LGuiFontWeightTrait(100), -1);
    EXPECT_FLOAT_EQ(LGuiFontWeightTrait(500), 0);
    EXPECT_FLOAT_EQ(LGuiFontWeightTrait(700), 0.5f);
    EXPECT_FLOAT_EQ(LGuiFontWeightTrait(900), 1);
    const LGuiFont heavy(20, 700, 0, false, false, "DejaVu Sans", false);
    EXPECT_TRUE(heavy.IsBold());
    EXPECT_EQ(heavy.GetCocoaFont()->Weight(), 700);
    // A weight of 0 leaves the font at regular weight.
    const LGuiFont none(20, 0, 0, false, false, "DejaVu Sans", false);
    EXPECT_EQ(none.GetCocoaFont()->Weight(), NSFont::kWeightRegular);
}

TEST(GuiFont, CopiesCarryTheFlagsAndAnIndependentFont) {
    LGuiFont font(20, true, true, false, "DejaVu Sans", true);
    EXPECT_TRUE(font.IsUnderlined());
    EXPECT_TRUE(font.IsStrikeout());
    LGuiFont copy;
    // Assignment copies the flags but gives the copy a distinct NSFont object. Clearing the
    // source's underline afterwards does not reach the copy.
    copy = font;
    EXPECT_TRUE(copy.IsUnderlined() && copy.IsStrikeout() && copy.IsBold());
    EXPECT_NE(copy.GetCocoaFont(), font.GetCocoaFont());
    EXPECT_FALSE(copy.IsSystemFontPath());
    font.SetUnderline(false);
    EXPECT_TRUE(copy.IsUnderlined());
    LGuiFont& same = copy;
    // Assigning a font to itself leaves it valid.
    copy = same;
    EXPECT_TRUE(copy.IsValid());
    // Turning the rendering hint off still reads back as on.
    copy.SetRenderingHint(false);
    EXPECT_TRUE(copy.IsRenderingHint());
    EXPECT_TRUE(LGuiFontEx(font).GetFont().IsValid());
    EXPECT_FALSE(LGuiFontEx(LGuiFont()).GetFont().IsValid());
}

TEST(GuiFont, ControlFontsAreInheritedOrOverridden) {
    ScopedWindowLayer layer;
    FakeView view;
    view.font.CocoaFontCreate("DejaVu Serif", 20, true, true, 0);
    view.font.SetUnderline(true);
    LNativeView* handle = ScopedWindowLayer::Handle(view);
    struct Case {
        LFontStyleValue bold, italic, underline;
        bool isBold, isItalic, isUnderlined;
    };
    // FromControl takes the view's bold, italic and underline, and Off clears each of them. The
    // unlisted value 5 leaves bold off. Every case forces strike-out on and scales the view's 20
    // points by 1.5, giving 30.
    const Case cases[] = {
        {kLFontStyleFromControl, kLFontStyleFromControl, kLFontStyleFromControl, true, true, true},
        {kLFontStyleOff, kLFontStyleOff, kLFontStyleOff, false, false, false},
        {LFontStyleValue(5), kLFontStyleOn, kLFontStyleOff, false, true, false},
    };
    for (const Case& c : cases) {
        LGuiFont font;
        font.CreateFromControl(handle, 1.5f, nullptr, c.bold, c.italic, c.underline, kLFontStyleOn);
        EXPECT_EQ(font.IsBold(), c.isBold);
        EXPECT_EQ(font.IsItalic(), c.isItalic);
        EXPECT_EQ(font.IsUnderlined(), c.isUnderlined);
        EXPECT_TRUE(font.IsStrikeout());
        EXPECT_DOUBLE_EQ(font.GetCocoaFont()->PointSize(), 30);
    }
    LGuiFont grown;
    // This overload adds a pixel delta to the view's size: 13 pixels become points through the
    // ratio and are added to 20. The view's family and underline are kept.
    grown.CreateFromControl(handle, 13, false, true);
    EXPECT_EQ(grown.GetCocoaFont()->FamilyName(), "DejaVu Serif");
    EXPECT_NEAR(grown.GetCocoaFont()->PointSize(), 20 + 13 / LMacFontSizeGetRatio(), 0.001);
    EXPECT_TRUE(grown.IsUnderlined());

    LGuiFont noControl;
    // Without a view, the factor 2 scales the system font size.
    noControl.CreateFromControl(nullptr, 2.0f, nullptr, kLFontStyleFromControl, kLFontStyleFromControl,
                                kLFontStyleFromControl, kLFontStyleFromControl);
    EXPECT_DOUBLE_EQ(noControl.GetCocoaFont()->PointSize(), 2 * LMacSystemFontSize());
    EXPECT_FALSE(noControl.IsBold());

    view.scale = 2;
    LGuiFont dialog;
    // With the view's scale set to 2, the dialog font is the system font at twice its size even
    // though the factor is 1. FromControl here does not pick up the view's bold.
    dialog.CreateFromDialog(handle, 1.0f, nullptr, kLFontStyleFromControl, kLFontStyleOn, kLFontStyleFromControl,
                            kLFontStyleFromControl);
    EXPECT_DOUBLE_EQ(dialog.GetCocoaFont()->PointSize(), 2 * LMacSystemFontSize());
    EXPECT_FALSE(dialog.IsBold());
    EXPECT_TRUE(dialog.IsItalic());
    LGuiFont delta;
    // A zero delta leaves that doubled system size, and the bold and underline arguments are
    // applied on the system-font path.
    delta.CreateFromDialog(handle, 0, true, true);
    EXPECT_DOUBLE_EQ(delta.GetCocoaFont()->PointSize(), 2 * LMacSystemFontSize());
    EXPECT_TRUE(delta.IsBold() && delta.IsUnderlined() && delta.IsSystemFontPath());

    LPaintContext ctx;
    ctx.SetView(handle);
    // Starting from the view's 20-point bold font, one setting gives 25 points and keeps bold, and
    // the other gives 17.
    SetFontSize(ctx, true);
    EXPECT_DOUBLE_EQ(ctx.GetFont().GetCocoaFont()->PointSize(), 25);
    EXPECT_TRUE(ctx.GetFont().IsBold());
    SetFontSize(ctx, false);
    EXPECT_NEAR(ctx.GetFont().GetCocoaFont()->PointSize(), 17, 1e-5);
}

TEST(FontSize, PixelsAndPointsTravelThroughTheRatio) {
    // With 16 pixels to 13 points, 26 pixels become 26 × 13 / 16 = 21.125 points, and 13 points
    // round back to 16 pixels.
    const float ratio = LMacFontSizeRatioFrom(16, 13);
    EXPECT_FLOAT_EQ(26 / ratio, 21.125f);
    EXPECT_EQ(int(13 * ratio + 0.5f), 16);
    // A zero in either argument gives the fallback ratio, which still maps 12 points to 16 pixels.
    EXPECT_FLOAT_EQ(LMacFontSizeRatioFrom(16, 0), kLFontSizeRatioFallback);
    EXPECT_FLOAT_EQ(LMacFontSizeRatioFrom(0, 13), kLFontSizeRatioFallback);
    EXPECT_EQ(int(12.0f * kLFontSizeRatioFallback + 0.5f), 16);

    // The measured ratio: the system font's line height over its size.
    const CGSize cell = LMacCharacterSize();
    EXPECT_GT(cell.width, 5);
    EXPECT_GT(cell.height, LMacSystemFontSize());
    // The live ratio is the measured character height divided by the system font size, and 30
    // pixels survive a round trip through it.
    EXPECT_FLOAT_EQ(LMacFontSizeGetRatio(), float(cell.height) / LMacSystemFontSize());
    EXPECT_EQ(LMacFontPixelsFromSize(LMacFontSizeFromPixels(30)), 30);

    // One inch is 25.4 millimetres and 72 points.
    EXPECT_DOUBLE_EQ(LUnitsMillimetersToPoints(25.4), 72);
    EXPECT_DOUBLE_EQ(LUnitsPointsToMillimeters(72), 25.4);
}

TEST(FontAttributes, CopiesAndStyleBits) {
    const LFontAttributes a("DejaVu Sans", 12.5f, kLFontSizePoints, kLFontStyleItalic | kLFontStyleStrikeout, 2);
    LFontAttributes b;
    // Default attributes are 1 character in size with an empty name.
    EXPECT_EQ(b.SizeGet(), 1.0f);
    EXPECT_EQ(b.SizeUnitGet(), kLFontSizeCharacters);
    EXPECT_STREQ(b.GetName(), "");
    b = a;
    EXPECT_STREQ(b.GetName(), "DejaVu Sans");
    // A size given in points comes back as the same number from the millimetre getter.
    EXPECT_EQ(b.SizeGetMillimeters(), 12.5f);
    EXPECT_EQ(b.ScaleGet(), 2.0f);
    EXPECT_TRUE(b.IsItalic() && b.IsStrikeout());
    EXPECT_FALSE(b.IsBold() || b.IsUnderline());
    b.SizeSet(3, kLFontSizeMillimeters);
    EXPECT_EQ(b.SizeUnitGet(), kLFontSizeMillimeters);
    const std::string longName(400, 'x');
    // Names are cut to 259 characters.
    EXPECT_EQ(std::string(LFontAttributes(longName.c_str(), 1, kLFontSizePoints, 0, 1).GetName()).size(), 259u);
}

}  // namespace
