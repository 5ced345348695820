// Text drawing and measuring: the paint surface's text operations, the text
// manager under them and the advanced measurer.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cfloat>
#include <cmath>
#include <thread>

#include "mac/paint/advanced_text_measurer.h"
#include "mac/paint/cocoa_text_manager_impl.h"
#include "mac/paint/font_size.h"
#include "mac/paint/paint_surface.h"
#include "tests/mac/paint/canvas.h"

namespace {

using paint_test::Canvas;

// Long enough to wrap inside a 100-unit width and to overflow the 60-unit boxes of the trimming
// tests.
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog";

// Pango's own layout of the text in the font, unhinted, wrapped at words
// when a width is given.
CGSize PangoSize(const NSFont& font, const char* text, double width = -1) {
    // Each call builds and releases its own context and layout. The default font map is borrowed,
    // not owned, so it is not unreferenced. With hinted metrics off and unrounded glyph positions,
    // Pango gives fractional advances, which is why callers compare within one pixel and never
    // exactly.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    PangoLayout* layout = pango_layout_new(context);
    // The copy keeps the size change off the font's own description. An absolute size in Pango
    // units treats the point size as device units, so 13 points becomes 13 * PANGO_SCALE.
    PangoFontDescription* description = pango_font_description_copy(font.native());
    pango_font_description_set_absolute_size(description, font.PointSize() * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // The default width of -1 leaves the layout unwrapped as one line. Word-char wrapping breaks
    // at spaces and falls back to characters only when a single word is wider than the limit.
    if (width > 0) {
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text, -1);
    PangoRectangle logical;
    // Logical extents, not ink extents, so the height includes the line spacing the measurers are
    // expected to report.
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    g_object_unref(context);
    return CGSize{double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

// GetCocoaFont is dereferenced without a check, so the context must already hold a font with a
// native font behind it.
const NSFont& ContextFont(const LPaintContext& ctx) { return *ctx.GetFont().GetCocoaFont(); }

// Fixes the last constructor argument to true for every format built here, so the tests differ
// only in alignment, wrapping and trimming.
LDrawTextFormat Format(LAlignmentX x, LAlignmentY y, LTextWrapping wrap, LTextTrimming trim) {
    return LDrawTextFormat(x, y, wrap, trim, true);
}

// The outputs start at 7 so that the check proves the typographic measure writes zero for empty
// text rather than leaving the values untouched.
TEST(TextMeasure, NothingMeasuresZero) {
    LPaintContext ctx;
    EXPECT_EQ(LPaintSurface::MeasureTextWidth(ctx, nullptr), 0);
    EXPECT_EQ(ctx.MeasureTextWidth(""), 0);
    EXPECT_EQ(ctx.MeasureTextHeight(nullptr, 100), 0);
    float w = 7, h = 7;
    ctx.MeasureTextGenericTypographic(w, h, "", LBoundingBox2T<float>(0, 0, 10, 10), LDrawTextFormat());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(TextMeasure, WidthsAndHeightsAreWithinAPixelOfPango) {
    LPaintContext ctx;
    for (float points : {9.0f, 13.0f, 24.0f}) {
        LGuiFont font;
        font.CocoaFontCreate("DejaVu Sans", points, false, false, 0);
        ctx.SetFont(font);
        const CGSize single = PangoSize(ContextFont(ctx), kSentence);
        EXPECT_NEAR(ctx.MeasureTextWidth(kSentence), single.width, 1.0) << points;
        // The width must come back already rounded up to a whole unit: it equals its own ceiling.
        EXPECT_EQ(ctx.MeasureTextWidth(kSentence), int(std::ceil(ctx.MeasureTextWidth(kSentence))));
        const CGSize wrapped = PangoSize(ContextFont(ctx), kSentence, 100);
        EXPECT_NEAR(ctx.MeasureTextHeight(kSentence, 100), wrapped.height, 1.0) << points;
        EXPECT_NEAR(LPaintSurface::MeasureTextWidthBounded(ctx, kSentence, 100), wrapped.width, 1.0) << points;
        float w = 0, h = 0;
        ctx.MeasureTextGenericTypographic(w, h, kSentence, LBoundingBox2T<float>(0, 0, 100, FLT_MAX),
                                          Format(kLAlignCenterX, kLAlignTop, kLTextWrapWords, kLTextTrimNone));
        EXPECT_NEAR(w, wrapped.width, 1.0) << points;
        EXPECT_NEAR(h, wrapped.height, 1.0) << points;
    }
}

// A default-constructed box imposes no bounds, so even with word wrapping the sentence measures as
// one line: its width matches the unwrapped layout, and its height matches one line of "A".
TEST(TextMeasure, AnEmptyBoxMeasuresWithoutBounds) {
    LPaintContext ctx;
    float w = 0, h = 0;
    LPaintSurface::MeasureText(ctx, w, h, kSentence, LBoundingBox2T<float>(),
                               Format(kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone));
    EXPECT_NEAR(w, PangoSize(ContextFont(ctx), kSentence).width, 1.0);
    EXPECT_NEAR(h, PangoSize(ContextFont(ctx), "A").height, 1.0);
    // The UTF-16 text and the UTF-8 text below spell the same three characters, the last being
    // U+00E9. The two overloads must agree exactly, not just within a pixel.
    const unsigned short utf16[] = {'A', 'b', 0x00E9, 0};
    float w16 = 0, h16 = 0;
    LPaintSurface::MeasureText(ctx, w16, h16, utf16, LBoundingBox2T<float>(), LDrawTextFormat());
    LPaintSurface::MeasureText(ctx, w, h, "Ab\xC3\xA9", LBoundingBox2T<float>(), LDrawTextFormat());
    EXPECT_FLOAT_EQ(w16, w);
}

TEST(TextMeasure, FontsBelowOnePointMeasureByTheirLines) {
    LPaintContext ctx;
    LGuiFont tiny;
    // A null family at half a point, so the expected height of a single line equals the point
    // size.
    tiny.CocoaFontCreate(nullptr, 0.5f, false, false, 0);
    ctx.SetFont(tiny);
    float w = 0, h = 0;
    LPaintSurface::MeasureText(ctx, w, h, "abc", LBoundingBox2T<float>(), LDrawTextFormat());
    // One line: 1 x 0.5 + 2 x floor(0.5 / 3).
    EXPECT_FLOAT_EQ(h, 0.5f);
}

// The shared manager is reused between calls. Each round first measures with a trimming or
// wrapping format, then with plain single-line formatting, and the second result must match a
// manager that never saw the first. Settings from one call must therefore not carry into the next.
TEST(TextMeasure, AFreshManagerAndTheSharedOneAgree) {
    LPaintContext ctx;
    const LBoundingBox2T<float> narrow(0, 0, 60, 200);
    const LDrawTextFormat single = Format(kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone);
    LCocoaTextManagerImpl fresh(&ctx);
    const CGSize expected = fresh.measureText(kSentence, &ctx, &single, &narrow);
    LCocoaTextManagerImpl& shared = LCocoaTextManagerImpl::sharedTextManager();
    for (LTextTrimming trim : {kLTextTrimEllipsis, kLTextTrimCharacter}) {
        for (LTextWrapping wrap : {kLTextSingleLine, kLTextWrapWords}) {
            const LDrawTextFormat before = Format(kLAlignLeft, kLAlignTop, wrap, trim);
            shared.measureText(kSentence, &ctx, &before, &narrow);
            const CGSize after = shared.measureText(kSentence, &ctx, &single, &narrow);
            EXPECT_DOUBLE_EQ(after.width, expected.width) << int(wrap) << int(trim);
            EXPECT_DOUBLE_EQ(after.height, expected.height) << int(wrap) << int(trim);
        }
    }
}

// A zero width and a height of -1 both count as an empty box. The final draw proves the canvas
// does show ink, so a count of zero above means nothing was drawn, not that drawing is invisible.
TEST(TextDraw, NothingIsDrawnForEmptyTextOrBoxes) {
    Canvas canvas(40, 40);
    LPaintContext& ctx = canvas.ctx();
    ctx.DrawText("", 0, 0);
    ctx.DrawText(nullptr, 0, 0);
    LPaintSurface::DrawText(ctx, "Text", 0, 0, 0, 20, kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone);
    LPaintSurface::DrawText(ctx, "Text", 0, 0, 20, -1, kLAlignLeft, kLAlignTop, kLTextSingleLine, kLTextTrimNone);
    EXPECT_EQ(canvas.InkCount(), 0);
    ctx.DrawText("Text", 0, 0);
    EXPECT_GT(canvas.InkCount(), 20);
}

// The expected left edge is 10 + (100 - width) * factor. If "Hi" measured 12, centring would put
// it at 10 + 44 = 54. The 3-unit tolerance allows for the glyph's side bearing.
TEST(TextDraw, HorizontalAlignmentPlacesTheText) {
    struct Case {
        LAlignmentX alignment;
        double factor;
    };
    const Case cases[] = {{kLAlignLeft, 0}, {kLAlignCenterX, 0.5}, {kLAlignRight, 1}};
    for (const Case& c : cases) {
        Canvas canvas(120, 30);
        const int width = canvas.ctx().MeasureTextWidth("Hi");
        LPaintSurface::DrawText(canvas.ctx(), "Hi", 10, 0, 100, 30, c.alignment, kLAlignTop, kLTextWrapWords,
                                kLTextTrimNone);
        int left, top, right, bottom;
        canvas.InkBounds(left, top, right, bottom, 64);
        EXPECT_NEAR(left, 10 + (100 - width) * c.factor, 3.0) << int(c.alignment);
    }
}

// All three draw into the same 40-high box at y = 10, so only the offsets from the top-aligned ink
// matter. If a line measured 15, centring would move it down 12.5 and bottom alignment 25.
TEST(TextDraw, VerticalCentringMovesByHalfTheSpareHeight) {
    Canvas top(60, 60), centred(60, 60), bottom(60, 60);
    const int h = top.ctx().MeasureTextHeight("Hg", 60);
    LPaintSurface::DrawText(top.ctx(), "Hg", 0, 10, 60, 40, kLAlignLeft, kLAlignTop, kLTextWrapWords, kLTextTrimNone);
    LPaintSurface::DrawText(centred.ctx(), "Hg", 0, 10, 60, 40, kLAlignLeft, kLAlignCenterY, kLTextWrapWords,
                            kLTextTrimNone);
    LPaintSurface::DrawText(bottom.ctx(), "Hg", 0, 10, 60, 40, kLAlignLeft, kLAlignBottom, kLTextWrapWords,
                            kLTextTrimNone);
    int l, t0, r, b;
    top.InkBounds(l, t0, r, b, 64);
    int t1;
    centred.InkBounds(l, t1, r, b, 64);
    int t2;
    bottom.InkBounds(l, t2, r, b, 64);
    EXPECT_NEAR(t1 - t0, (40 - h) / 2.0, 1.5);
    EXPECT_NEAR(t2 - t0, 40 - h, 1.5);
}

// Each case draws the sentence on one line into the box from (10, 10) to (70, 40). The ink may
// overhang the right edge by one unit. The trace value trim * 10 + vertical names the failing
// case.
TEST(TextDraw, SingleLineTrimmingKeepsTheTextInsideItsBox) {
    struct Case {
        LTextTrimming trim;
        LAlignmentY vertical;
    };
    const Case cases[] = {
        {kLTextTrimEllipsis, kLAlignTop},
        {kLTextTrimCharacter, kLAlignTop},
        {kLTextTrimWord, kLAlignTop},
        {kLTextTrimEllipsis, kLAlignCenterY},
        {kLTextTrimEllipsis, kLAlignBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.trim) * 10 + int(c.vertical));
        Canvas canvas(100, 60);
        LPaintSurface::DrawText(canvas.ctx(), kSentence, 10, 10, 60, 30, kLAlignLeft, c.vertical, kLTextSingleLine,
                                c.trim);
        int left, top, right, bottom;
        canvas.InkBounds(left, top, right, bottom, 64);
        EXPECT_GE(left, 10);
        EXPECT_LE(right, 71);
        EXPECT_GE(top, 10);
        EXPECT_LE(bottom, 40);
    }
    // Cut text in a 60 x 40 box must end at the right edge and stay on one line: all ink above row
    // 20.
    Canvas cut(100, 40);
    LPaintSurface::DrawTextCut(cut.ctx(), kSentence, 0, 0, 60, 40);
    int left, top, right, bottom;
    cut.InkBounds(left, top, right, bottom, 64);
    EXPECT_LE(right, 61);
    EXPECT_LT(bottom, 20);
}

// The box spans x = 5 to 85 with one unit of slack, and ink more than 40 high shows the sentence
// wrapped onto several lines.
TEST(TextDraw, WrappedTextStaysInTheBoxWidth) {
    Canvas canvas(120, 120);
    LPaintSurface::DrawTextWrap(canvas.ctx(), kSentence, 5, 5, 80, 110);
    int left, top, right, bottom;
    canvas.InkBounds(left, top, right, bottom, 64);
    EXPECT_LE(right, 86);
    EXPECT_GT(bottom - top, 40);
    Canvas centred(120, 120);
    LPaintSurface::DrawTextVertHorzCenter(centred.ctx(), kSentence, 0, 0, 120, 120);
    centred.InkBounds(left, top, right, bottom, 64);
    // For centred text, the ink's midpoint must lie near the canvas centre (60, 60), so left +
    // right and top + bottom each come close to 120.
    EXPECT_NEAR(left + right, 120, 16);
    EXPECT_NEAR(top + bottom, 120, 10);
}

// Each drawing path writes into its own 20-row band. The strongest pixel in a band is the most
// opaque one, and it must be exactly that band's colour. DrawTextAA also leaves its colour as the
// context's text colour, as the check after it shows.
TEST(TextDraw, ColoursComeFromTheContextBrushOrArgument) {
    Canvas canvas(100, 80);
    LPaintContext& ctx = canvas.ctx();
    const LGuiColorAlpha red(255, 0, 0, 255);
    LPaintSurface::DrawText(ctx, "Red", LPointTemplate<float>(0, 0), &red);
    LPaintSurface::DrawTextAA(ctx, LGuiColor(0, 0, 255), "Blue", 0, 20);
    EXPECT_EQ(ctx.GetTextColor().GetBlue(), 255);
    ctx.DrawText("Green", LBoundingBox2T<float>(0, 40, 100, 60), LDrawTextFormat(),
                 LGuiSolidBrush(LGuiColorAlpha(0, 255, 0, 255)));
    const unsigned short utf16[] = {'W', 'h', 'i', 't', 'e', 0};
    LPaintSurface::DrawTextGenericTypographic(ctx, utf16, LBoundingBox2T<float>(0, 60, 100, 80), LDrawTextFormat(),
                                              LGuiSolidBrush(LGuiColor(255, 255, 255)));
    auto strongest = [&](int y0, int y1) {
        paint_test::Pixel best;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 100; ++x)
                if (canvas.At(x, y).a > best.a) best = canvas.At(x, y);
        return best;
    };
    EXPECT_EQ(strongest(0, 18), paint_test::kRed);
    EXPECT_EQ(strongest(20, 38), paint_test::kBlue);
    EXPECT_EQ(strongest(40, 58), paint_test::kGreen);
    EXPECT_EQ(strongest(60, 78), paint_test::kWhite);
}

// The two fonts differ only in the third and last constructor arguments. The decorated "mmmm" must
// add more than 20 inked pixels over the plain one.
TEST(TextDraw, UnderlineAndStrikeOutComeFromTheFont) {
    Canvas plain(100, 30), decorated(100, 30);
    decorated.ctx().SetFont(LGuiFont(20, false, true, false, nullptr, true));
    plain.ctx().SetFont(LGuiFont(20, false, false, false, nullptr, false));
    plain.ctx().DrawText("mmmm", 0, 0);
    decorated.ctx().DrawText("mmmm", 0, 0);
    EXPECT_GT(decorated.InkCount(64), plain.InkCount(64) + 20);
}

// The worker's draw finishes at join, before any comparison, and its output must match the main
// thread's pixel for pixel.
TEST(TextDraw, OtherThreadsDrawWithTheirOwnManager) {
    Canvas main(100, 30), worker(100, 30);
    main.ctx().DrawText(kSentence, 0, 0);
    std::thread([&worker] { worker.ctx().DrawText(kSentence, 0, 0); }).join();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(main.At(x, y), worker.At(x, y)) << x << "," << y;
}

// The trimming of systems without container line-break modes, in a
// monospaced font so that a box holds an exact number of characters.
class OlderSystemTrimming : public ::testing::Test {
protected:
    // Ten zeros in a monospaced font give the advance of one character and the height of one line.
    // Turning off container line-break modes on this fixture's own manager makes it trim by its
    // other path; the shared manager is left alone.
    OlderSystemTrimming() {
        LGuiFont mono;
        mono.CocoaFontCreate("DejaVu Sans Mono", 20, false, false, 0);
        ctx.SetFont(mono);
        float w = 0;
        LPaintSurface::MeasureText(ctx, w, line, "0000000000", LBoundingBox2T<float>(), LDrawTextFormat());
        advance = w / 10.0;
        manager.setContainerLineBreakModesAvailable(false);
    }

    // Returns the text the manager kept after measuring into a box of the given characters and
    // lines.
    std::string Trimmed(const char* text, int characters, int lines, LTextTrimming trim) {
        // The extra 0.25 lets exactly that many advances and lines fit despite float rounding.
        // With a 12-unit advance, 10 characters give a box 120.25 wide.
        const LBoundingBox2T<float> box(0, 0, float(advance * characters + 0.25), float(line * lines + 0.25));
        const LDrawTextFormat format = Format(kLAlignLeft, kLAlignTop, kLTextWrapWords, trim);
        manager.measureText(text, &ctx, &format, &box);
        return manager.getText();
    }

    LPaintContext ctx;
    LCocoaTextManagerImpl manager{&ctx};
    double advance = 0;
    float line = 0;
};

// In these cases, ellipsis trimming keeps "abcdef" plus three dots within ten advances. Word
// trimming of one unbroken word on one line leaves nothing. Over two lines, word trimming stops
// after "ab " while character trimming keeps twelve characters. Text that fits, or text drawn with
// no trimming, comes back unchanged.
TEST_F(OlderSystemTrimming, CutsWhereTheTextOverflows) {
    struct Case {
        const char* text;
        int characters;
        int lines;
        LTextTrimming trim;
        const char* result;
    };
    const Case cases[] = {
        {"abcdefghijklmnop", 10, 1, kLTextTrimEllipsis, "abcdef..."},
        {"abcdefghijklmnop", 10, 1, kLTextTrimCharacter, "abcdefghi"},
        {"abcdefgh", 3, 1, kLTextTrimEllipsis, "..."},
        {"abcdefghijklmnop", 10, 1, kLTextTrimWord, ""},
        {"ab cdefghijklmnop", 10, 2, kLTextTrimWord, "ab "},
        {"ab cdefghijklmnop", 10, 2, kLTextTrimCharacter, "ab cdefghijk"},
        {"fits", 10, 1, kLTextTrimEllipsis, "fits"},
        {"abcdefghijklmnop", 10, 1, kLTextTrimNone, "abcdefghijklmnop"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Trimmed(c.text, c.characters, c.lines, c.trim), c.result)
            << c.text << " " << c.characters << "x" << c.lines << " trim " << int(c.trim);
    }
}

// The measurer carries its own font and needs no window or canvas. IsValid must hold before the
// rest of the test can mean anything.
TEST(AdvancedTextMeasurer, MeasuresWithoutAWindow) {
    const LFontAttributes font("DejaVu Sans", 16, kLFontSizePoints, 0, 1);
    LPaintSurfaceAdvancedTextMeasurer measurer(font, true, false);
    ASSERT_TRUE(measurer.IsValid());
    EXPECT_NEAR(measurer.GetFont().GetCocoaFont()->PointSize(), 16, 1e-9);
    float w = -1, h = -1;
    // With 0 as the last argument the width is 0, yet the height is still that of one line.
    measurer.MeasureText(w, h, "Hello", 0);
    EXPECT_EQ(w, 0);
    EXPECT_NEAR(h, PangoSize(ContextFont(measurer), "A").height, 1.0);
    // The count is in characters, not bytes: two of "H\xC3\xA9llo" measure as "H\xC3\xA9", three
    // bytes wide in UTF-8.
    EXPECT_NEAR(measurer.MeasureTextWidth("Hello", 2), PangoSize(ContextFont(measurer), "He").width, 1.0);
    EXPECT_NEAR(measurer.MeasureTextWidth("H\xC3\xA9llo", 2), PangoSize(ContextFont(measurer), "H\xC3\xA9").width, 1.0);
    const unsigned short hello[] = {'H', 'e', 'l', 'l', 'o', 0};
    // For the UTF-16 overload, an argument of 1 gives the whole string's width and 0 gives zero.
    EXPECT_FLOAT_EQ(measurer.MeasureTextWidth(hello, 1), measurer.MeasureTextWidth("Hello", 5));
    EXPECT_EQ(measurer.MeasureTextWidth(hello, 0), 0);
    const int wrapped = measurer.MeasureTextHeight(kSentence, 80);
    EXPECT_NEAR(wrapped, PangoSize(ContextFont(measurer), kSentence, 80).height, 1.0);
    // At 80 units the sentence wraps to more than two single-line heights.
    EXPECT_GT(wrapped, 2 * h);

    // Default settings give an antialiasing measurer.
    const LPaintSurfaceAdvancedTextMeasurerSettings settings;
    const LPaintSurfaceAdvancedTextMeasurer defaults(font, settings);
    EXPECT_TRUE(defaults.IsAntialiasing());
}

}  // namespace
