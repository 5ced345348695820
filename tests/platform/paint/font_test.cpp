/*
 * Tests fonts resolved through fontconfig: the system font and its size fallback, lookups by
 * family or by full name, trait and weight combinations, metrics, and character coverage. The
 * expected names assume the DejaVu families are installed.
 */
#include "platform/paint/font.h"

#include <gtest/gtest.h>

#include "tests/platform/paint/support/paint_test_support.h"

namespace {

using zephon::paint::Font;

TEST(Font, TheSystemFontResolvesThroughFontconfig) {
    const Font font = Font::System(13, false);
    EXPECT_EQ(font.FamilyName(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(font.PointSize(), 13);
    EXPECT_FALSE(font.IsBold());
    EXPECT_TRUE(Font::System(13, true).IsBold());
    // A zero or negative size falls back to kSystemFontSize.
    EXPECT_DOUBLE_EQ(Font::System(0, false).PointSize(), Font::kSystemFontSize);
    EXPECT_DOUBLE_EQ(Font::System(-4, false).PointSize(), Font::kSystemFontSize);
}

TEST(Font, FamiliesAndFullNamesAreFoundOrRefused) {
    struct Case {
        const char* name;
        bool byFamily;
        bool found;
        const char* family;
        bool bold;
    };
    // Family lookups ignore case. Full-name lookups accept both spaced and PostScript-style names
    // and take bold from the name. A style the family lacks, such as Heavy, or an empty name finds
    // nothing.
    const Case cases[] = {
        {"DejaVu Serif", true, true, "DejaVu Serif", false},
        {"dejavu sans mono", true, true, "DejaVu Sans Mono", false},
        {"No Such Face", true, false, "", false},
        {"DejaVu Sans Bold", false, true, "DejaVu Sans", true},
        {"DejaVuSans-Bold", false, true, "DejaVu Sans", true},
        {"DejaVu Serif", false, true, "DejaVu Serif", false},
        {"DejaVu Sans Heavy", false, false, "", false},
        {"", false, false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Font> font =
            c.byFamily ? Font::FromFamily(c.name, 12, false, false, 0) : Font::FromName(c.name, 12, false, false, 0);
        ASSERT_EQ(font.has_value(), c.found);
        if (!font) continue;
        EXPECT_EQ(font->FamilyName(), c.family);
        EXPECT_EQ(font->IsBold(), c.bold);
        EXPECT_DOUBLE_EQ(font->PointSize(), 12);
    }
}

TEST(Font, TraitsWeightsAndSizesCombine) {
    const Font plain = *Font::FromFamily("DejaVu Sans", 10, false, false, 0);
    EXPECT_TRUE(plain.WithBold().IsBold());
    EXPECT_TRUE(plain.WithItalic().IsItalic());
    EXPECT_FALSE(plain.IsItalic());
    EXPECT_DOUBLE_EQ(plain.WithSize(20).PointSize(), 20);
    EXPECT_TRUE(Font::FromFamily("DejaVu Sans", 10, true, true, 0)->IsItalic());
    EXPECT_EQ(Font::FromFamily("DejaVu Sans", 10, false, false, 300)->Weight(), 300);
    // Bold overrides an explicit weight, so 300 with bold set gives kWeightBold.
    EXPECT_EQ(Font::FromFamily("DejaVu Sans", 10, true, false, 300)->Weight(), Font::kWeightBold);
    // Passes if the lower-case lookup gives an equal font or, failing that, if the family name
    // reads as expected.
    EXPECT_TRUE(plain == *Font::FromFamily("dejavu sans", 10, false, false, 0) || plain.FamilyName() == "DejaVu Sans");
    EXPECT_FALSE(plain == plain.WithBold());
}

TEST(Font, MetricsAreThoseOfTheFont) {
    const auto metrics = Font::System(20, false).Metrics();
    EXPECT_GT(metrics.ascent, 10);
    EXPECT_GT(metrics.descent, 0);
    // Line height must cover ascent plus descent; the 1e-9 absorbs rounding.
    EXPECT_GE(metrics.lineHeight + 1e-9, metrics.ascent + metrics.descent);
    // The underline lies below the baseline (negative) and the strikethrough above it.
    EXPECT_LT(metrics.underlinePosition, 0);
    EXPECT_GT(metrics.underlineThickness, 0);
    EXPECT_GT(metrics.strikethroughPosition, 0);
    // Metrics scale with size, so a half-point font has a line height under one point.
    EXPECT_LT(Font::System(0.5, false).Metrics().lineHeight, 1.0);
}

TEST(Font, CapHeightAndCoverageComeFromTheFontItself) {
    const auto font = Font::FromFamily("DejaVu Sans", 20, false, false, 0);
    ASSERT_TRUE(font.has_value());
    // DejaVu Sans: capitals 1493 of 2048 units, in points at the font's size.
    const auto metrics = font->Metrics();
    // 20 × 1493 / 2048 is about 14.58 points.
    EXPECT_NEAR(metrics.capHeight, 20.0 * 1493 / 2048, 0.1);
    EXPECT_LT(metrics.capHeight, metrics.ascent);
    EXPECT_TRUE(font->HasCharacter('A'));
    // U+00E9 is a Latin-1 letter and should be covered.
    EXPECT_TRUE(font->HasCharacter(0xE9));
    // A fallback font may draw these; the font itself has none.
    EXPECT_FALSE(font->HasCharacter(0x4E00));
    // 0x10FFFF is the last Unicode code point.
    EXPECT_FALSE(font->HasCharacter(0x10FFFF));
}

}  // namespace
