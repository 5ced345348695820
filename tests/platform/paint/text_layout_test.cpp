/*
 * Tests text layout against Pango as the reference and through the ink it draws. Sizes and line
 * counts are compared with a plain Pango layout in the same face and size. Most tests give the
 * layout the system font through Styled, then vary container size, line-break modes, alignment or
 * style. They read back line count, used size and character locations. Drawing tests flip the
 * bitmap's vertical axis before drawing and judge the result by ink bounds or ink counts. The last
 * tests cover the glyph-outline layout and the letter check.
 */
#include "platform/paint/text_layout.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "tests/platform/paint/support/paint_test_support.h"

namespace {

using zephon::paint::Font;
using zephon::paint::LineBreak;
using zephon::paint::Size;
using zephon::paint::TextAlignment;
using zephon::paint::TextLayout;
using zephon::paint::TextStyle;
using zephon::test::Bitmap;

// The sentence wraps onto several lines at the narrow container widths used below.
constexpr const char* kSentence = "The quick brown fox jumps over the lazy dog";

// Pango's own layout of a text in a font of `points` pixels, unhinted,
// wrapped at words when a width is given.
Size PangoSize(const char* text, double points, double width = -1, int* lines = nullptr) {
    // A 1x1 surface is enough because only the layout's measurements are used, never its drawing.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    cairo_font_options_t* options = cairo_font_options_create();
    // Metrics without hinting and unrounded glyph positions keep the extents fractional, so they
    // can be compared within a pixel.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    // The layout must be told its context changed, or it keeps the font options it was created
    // with.
    pango_layout_context_changed(layout);
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    // The absolute size is in device units times PANGO_SCALE, so `points` acts as pixels here; 13
    // becomes 13 * 1024.
    pango_font_description_set_absolute_size(description, points * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (width > 0) {
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_text(layout, text, -1);
    PangoRectangle logical;
    // Only the logical rectangle is taken; on return it is divided by PANGO_SCALE back to pixels.
    pango_layout_get_extents(layout, nullptr, &logical);
    if (lines != nullptr) *lines = pango_layout_get_line_count(layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return {double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
}

// Only the font is set, at the given size; the other style fields keep their defaults. The layout
// is returned for chaining.
TextLayout& Styled(TextLayout& layout, const char* text, double points = 13) {
    TextStyle style;
    style.font = Font::System(points, false);
    layout.SetStyle(style);
    layout.SetText(text);
    return layout;
}

TEST(TextLayout, MeasuresAsPangoDoesWithinAPixel) {
    struct Case {
        const char* text;
        double points;
        double width;
    };
    const Case cases[] = {
        {"Hello", 13, -1},
        {kSentence, 13, -1},
        {kSentence, 20, -1},
        {kSentence, 13, 120},
        {"two\nlines", 11, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout layout;
        Styled(layout, c.text, c.points);
        // A width of -1 means no wrapping: the container stays unset, and PangoSize gets no width
        // either.
        if (c.width > 0) layout.SetContainerSize({c.width, TextLayout::kUnbounded});
        int lines = 0;
        const Size expected = PangoSize(c.text, c.points, c.width, &lines);
        const Size used = layout.UsedSize();
        EXPECT_NEAR(used.width, expected.width, 1.0);
        EXPECT_NEAR(used.height, expected.height, 1.0);
        EXPECT_EQ(layout.LineCount(), lines);
    }
}

TEST(TextLayout, OnlyLinesThatFitTheHeightAreLaidOut) {
    TextLayout layout;
    Styled(layout, kSentence);
    layout.SetContainerSize({60, TextLayout::kUnbounded});
    const int all = layout.LineCount();
    // The line height is taken as the total height over the line count, which holds when every
    // line is equally high.
    const double lineHeight = layout.UsedSize().height / all;
    ASSERT_GT(all, 3);
    // 2.5 line heights of room keep two whole lines; half a line keeps none, and the used width
    // drops to 0.
    layout.SetContainerSize({60, lineHeight * 2.5});
    EXPECT_EQ(layout.LineCount(), 2);
    EXPECT_NEAR(layout.UsedSize().height, 2 * lineHeight, 0.01);
    layout.SetContainerSize({60, lineHeight * 0.5});
    EXPECT_EQ(layout.LineCount(), 0);
    EXPECT_EQ(layout.UsedSize().width, 0);

    // With two lines laid out, later characters report laidOut false and y 0. The sentence is
    // ASCII, so locations index bytes directly: index 4 is 'q' at byte offset 4.
    layout.SetContainerSize({60, lineHeight * 2.5});
    const auto locations = layout.CharacterLocations();
    ASSERT_EQ(locations.size(), std::string(kSentence).size());
    EXPECT_TRUE(locations.front().laidOut);
    EXPECT_GT(locations.front().y, 0);
    EXPECT_FALSE(locations.back().laidOut);
    EXPECT_EQ(locations.back().y, 0);
    EXPECT_EQ(locations[4].character, uint32_t('q'));
    EXPECT_EQ(locations[4].byteOffset, 4u);
}

TEST(TextLayout, AGivenLineHeightSpacesEveryLine) {
    TextLayout layout;
    Styled(layout, kSentence);
    layout.SetContainerSize({60, TextLayout::kUnbounded});
    const int lines = layout.LineCount();
    ASSERT_GT(lines, 2);
    TextStyle spaced = layout.GetStyle();
    // A fixed line height of 30 must keep the same breaks and make the height exactly lines * 30.
    spaced.lineHeight = 30;
    layout.SetStyle(spaced);
    EXPECT_EQ(layout.LineCount(), lines) << "the same breaks";
    EXPECT_NEAR(layout.UsedSize().height, 30.0 * lines, 0.5);
}

TEST(TextLayout, WordsBrokenBetweenCharactersFillTheLineWithoutAHyphen) {
    TextLayout layout;
    TextStyle style;
    style.font = *Font::FromFamily("DejaVu Sans Mono", 20, false, false, 0);
    layout.SetStyle(style);
    layout.SetText("0000000000");
    // Ten digits in a monospaced font give one advance width.
    const double advance = layout.UsedSize().width / 10;
    layout.SetText("abcdefghijklmnop");
    // Ten advances plus a quarter hold exactly ten letters. The unbroken 16-letter word is split
    // between characters: index 9 starts at 9 advances, and index 10 starts the second line at x
    // 0, with no room taken by a hyphen.
    layout.SetContainerSize({advance * 10 + 0.25, TextLayout::kUnbounded});
    EXPECT_EQ(layout.LineCount(), 2);
    const auto locations = layout.CharacterLocations();
    EXPECT_NEAR(locations[9].x, advance * 9, 0.01);
    EXPECT_EQ(locations[10].x, 0);
}

TEST(TextLayout, LineBreakModesKeepLinesInsideTheWidth) {
    struct Case {
        LineBreak paragraph;
        LineBreak container;
        bool clipped;
        int lines;
    };
    // Two lines high, 70 wide.
    const Case cases[] = {
        {LineBreak::WordWrap, LineBreak::WordWrap, false, 2},
        {LineBreak::WordWrap, LineBreak::CharWrap, false, 2},
        {LineBreak::WordWrap, LineBreak::TruncateTail, false, 2},
        {LineBreak::WordWrap, LineBreak::Clip, true, 2},
        {LineBreak::Clip, LineBreak::WordWrap, true, 1},
        {LineBreak::TruncateTail, LineBreak::WordWrap, false, 1},
        {LineBreak::CharWrap, LineBreak::WordWrap, false, 2},
    };
    for (const Case& c : cases) {
        // The trace is the paragraph mode times 10 plus the container mode.
        SCOPED_TRACE(int(c.paragraph) * 10 + int(c.container));
        TextLayout layout;
        Styled(layout, kSentence);
        // Unwrapped, the sentence is one line, so this is one line's height and the natural width.
        const double lineHeight = layout.UsedSize().height;
        const double natural = layout.UsedSize().width;
        layout.SetLineBreak(c.paragraph);
        layout.SetContainerLineBreak(c.container);
        // 2.2 line heights fit two lines but not a third.
        layout.SetContainerSize({70, lineHeight * 2.2});
        EXPECT_EQ(layout.LineCount(), c.lines);
        EXPECT_LE(layout.UsedSize().width, 70.0 + 1e-9);

        Bitmap bitmap(200, 60);
        // Flips the vertical axis: translate by the bitmap's height, then scale y by -1.
        bitmap.Context().TranslateCTM(0, 60);
        bitmap.Context().ScaleCTM(1, -1);
        layout.Draw(bitmap.Context(), {10, 5});
        int left, top, right, bottom;
        // An alpha threshold of 64 ignores the faint antialiased fringe.
        bitmap.InkBounds(left, top, right, bottom, 64);
        EXPECT_GE(left, 10);
        // Ink must stay inside the 70-wide box drawn from x 10, so the exclusive right edge is at
        // most 80. One pixel more is allowed where the mode does not clip.
        EXPECT_LE(right, 80 + (c.clipped ? 0 : 1));
        EXPECT_LT(natural, 400);
    }
}

TEST(TextLayout, AlignmentPlacesLinesInTheWidth) {
    struct Case {
        TextAlignment alignment;
        double factor;
    };
    const Case cases[] = {
        {TextAlignment::Left, 0},
        {TextAlignment::Natural, 0},
        {TextAlignment::Center, 0.5},
        {TextAlignment::Right, 1},
    };
    for (const Case& c : cases) {
        TextLayout layout;
        Styled(layout, "Hi");
        // This is the natural width of "Hi" on one line, taken before the container is set.
        const double width = layout.UsedSize().width;
        layout.SetAlignment(c.alignment);
        layout.SetContainerSize({100, TextLayout::kUnbounded});
        Bitmap bitmap(120, 30);
        bitmap.Context().TranslateCTM(0, 30);
        bitmap.Context().ScaleCTM(1, -1);
        layout.Draw(bitmap.Context(), {0, 0});
        int left, top, right, bottom;
        bitmap.InkBounds(left, top, right, bottom, 64);
        // The expected left edge is the spare width times the factor, e.g. a 15-wide text centred
        // in 100 starts at 42.5; 3 pixels of slack are allowed.
        EXPECT_NEAR(left, (100 - width) * c.factor, 3.0) << int(c.alignment);
    }
}

TEST(TextLayout, HugeAndEmptyContainersAreUnbounded) {
    TextLayout layout;
    Styled(layout, kSentence);
    const Size natural = layout.UsedSize();
    // A container of INT_MAX each way and a 0 by 0 one both leave the sentence on one line at its
    // natural width.
    layout.SetContainerSize({2147483647.0, 2147483647.0});
    EXPECT_EQ(layout.LineCount(), 1);
    layout.SetContainerSize({0, 0});
    EXPECT_EQ(layout.LineCount(), 1);
    EXPECT_DOUBLE_EQ(layout.UsedSize().width, natural.width);

    // Empty text has no width but still takes a line's height.
    Styled(layout, "");
    EXPECT_EQ(layout.UsedSize().width, 0);
    EXPECT_GT(layout.UsedSize().height, 10);
}

TEST(TextLayout, InvalidUtf8IsReplaced) {
    TextLayout layout;
    // Two bytes that are not valid UTF-8 sit between ab and cd. The stored text must validate, and
    // six locations mean each bad byte became one character.
    Styled(layout, "ab\xff\xfe" "cd");
    EXPECT_TRUE(g_utf8_validate(layout.GetText().c_str(), -1, nullptr));
    EXPECT_EQ(layout.CharacterLocations().size(), 6u);
}

TEST(TextLayout, StyleAndOutlineChangeTheInk) {
    TextLayout layout;
    // Each variant is drawn into its own bitmap and compared by the count of pixels with alpha
    // above 64.
    Styled(layout, "Ink", 20);
    Bitmap plain(80, 40);
    layout.Draw(plain.Context(), {0, 0});
    TextStyle style = layout.GetStyle();
    style.underline = true;
    style.color = {1, 0, 0, 1};
    layout.SetStyle(style);
    Bitmap underlined(80, 40);
    layout.Draw(underlined.Context(), {0, 0});
    EXPECT_GT(underlined.InkCount(64), plain.InkCount(64));
    style.underline = false;
    style.outline = true;
    style.outlineWidth = 20;
    layout.SetStyle(style);
    Bitmap outlined(80, 40);
    layout.Draw(outlined.Context(), {0, 0});
    EXPECT_GT(outlined.InkCount(64), plain.InkCount(64));
}

TEST(TextOutlines, GlyphsCarryOutlinesAndPositions) {
    // "A b\nc" gives two lines. The first run holds A, the space and b, and the space has an empty
    // outline.
    const auto lines = zephon::paint::LayOutTextOutlines(Font::System(20, false), "A b\nc");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_FALSE(lines[0].runs.empty());
    const auto& glyphs = lines[0].runs[0].glyphs;
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_FALSE(glyphs[0].outline.IsEmpty());
    EXPECT_TRUE(glyphs[1].outline.IsEmpty());
    // The third glyph starts no earlier than the first glyph's end.
    EXPECT_GT(glyphs[2].x, glyphs[0].x + glyphs[0].advance - 1e-9);
    EXPECT_TRUE(lines[0].runs[0].baseFont);
    // Upright in downward space: the glyph rises above its baseline.
    EXPECT_LT(glyphs[0].outline.BoundingBox().origin.y, -5);
    EXPECT_GT(lines[0].ascent, 10);
    // The line width matches the end of the last glyph within half a pixel.
    EXPECT_NEAR(lines[0].width, lines[0].runs[0].glyphs.back().x + glyphs.back().advance, 0.5);
}

TEST(TextOutlines, LettersAreLetters) {
    EXPECT_TRUE(zephon::paint::IsLetter('a'));
    // 0x00E9 is the Latin small e with acute, a letter outside ASCII.
    EXPECT_TRUE(zephon::paint::IsLetter(0x00E9));
    EXPECT_FALSE(zephon::paint::IsLetter(' '));
    EXPECT_FALSE(zephon::paint::IsLetter('7'));
}

}  // namespace
